#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/CliErrors.h"
#include "cli/CliFiles.h"
#include "cli/CliNumbers.h"
#include "cli/PortOption.h"
#include "cli/ProgressBar.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(CliNumber, TakesTheWindowsFormsAndHexAfter0x)
{
    struct TCase {
        const char* Text;
        std::int32_t Value;
    };
    for (const TCase& c : {TCase{"888", 888}, TCase{"$378", 0x378}, TCase{"0x378", 0x378}, TCase{"0XdC00", 0xDC00},
                           TCase{"  0x10", 16}, TCase{"-1", -1}, TCase{"0xFFFFFFFF", -1}, TCase{"0", 0}})
        EXPECT_EQ(CliNumber(c.Text, "N"), c.Value) << c.Text;
    for (const char* bad : {"", "0x", "x10", "0x1g", "10 ", "$", "1e3", "0x100000000"}) {
        try {
            CliNumber(bad, "LENGTH");
            ADD_FAILURE() << "taken: '" << bad << "'";
        } catch (const EBadArgument& error) {
            EXPECT_EQ(std::string(error.what()), "LENGTH: '" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

std::uint16_t Scan(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "lptremote-cli");
    return PortOption(static_cast<int>(arguments.size()), arguments.data());
}

TEST(PortOption, FindsTheBaseWhereverItStandsBeforeADoubleDash)
{
    EXPECT_EQ(Scan({"read", "0", "8"}), 0x378);
    EXPECT_EQ(Scan({"--port", "0xD000", "read", "0", "8"}), 0xD000);
    EXPECT_EQ(Scan({"read", "0", "8", "--port=$278"}), 0x278);
    EXPECT_EQ(Scan({"print", "0", "0", "--", "--port", "1"}), 0x378);
    EXPECT_THROW(Scan({"--port", "0x378", "--port", "0x278"}), EBadArgument);
    EXPECT_THROW(Scan({"read", "--port"}), EBadArgument);
    EXPECT_THROW(Scan({"--port", "0xFFFE"}), EBadArgument) << "three registers must fit below 0x10000";
}

TEST(ProgressBar, TellsBytesRateAndTimeLeftAndWipesItsLine)
{
    EXPECT_EQ(TProgressBar::Line(0, 34001, 0), "      0/34001 bytes");
    // 10240 bytes in 2 s: 5 KiB/s, and 23761 bytes to go take about 4.6 s.
    EXPECT_EQ(TProgressBar::Line(10240, 34001, 2.0), "  10240/34001 bytes  5.0 KiB/s  0:05 left");

    std::ostringstream out;
    {
        TProgressBar bar(out);
        const auto start = TProgressBar::TClock::now();
        bar.Begin(start);
        bar.Update(256, 1024, start + std::chrono::milliseconds(1));
        bar.Update(512, 1024, start + std::chrono::milliseconds(2)); // too soon to draw again
        bar.Update(1024, 1024, start + std::chrono::milliseconds(3)); // the end is always drawn
    }
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4) << text;
    EXPECT_EQ(text.find("512/"), std::string::npos);
    EXPECT_NE(text.find("1024/1024 bytes"), std::string::npos);
    EXPECT_EQ(text.back(), '\r');
}

// The command line's words for a file it cannot write; files_test has the writer itself.
TEST(NamedFile, AFailureToWriteNamesTheFileAndTheReason)
{
    const TTempFolder temporary("lpt-file");
    const fs::path file = temporary.Path / "missing" / "block.bin";
    try {
        WriteNamedFile(file, "bytes");
        FAIL() << "no error";
    } catch (const EBadArgument& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + file.string() + ": No such file or directory");
    }
    WriteNamedFile(temporary.Path / "block.bin", "bytes");
    EXPECT_EQ(fs::file_size(temporary.Path / "block.bin"), 5u);
}

} // namespace
