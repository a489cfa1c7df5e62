#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/AtomicFile.h"
#include "cli/CliErrors.h"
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
    EXPECT_THROW(Scan({"--port", " 888"}), EBadArgument) << "nothing may stand before the number";
}

TEST(DemoOption, CountsOnlyTheFlagItselfBeforeADoubleDash)
{
    const auto demo = [](std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "lptremote-cli");
        return DemoOption(static_cast<int>(arguments.size()), arguments.data());
    };
    EXPECT_TRUE(demo({"--demo", "read", "0", "8"}));
    EXPECT_TRUE(demo({"read", "0", "8", "--demo"}));
    EXPECT_FALSE(demo({"read", "0", "8"}));
    EXPECT_FALSE(demo({"print", "0", "0", "--", "--demo"}));
    EXPECT_FALSE(demo({"read", "0", "8", "--demo-state", "target.bin", "--demo-silent-at-step=3"}));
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

class AtomicFileTest : public ::testing::Test {
protected:
    std::size_t Files() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()));
    }

    TTempFolder Temporary{"lpt-file"};
    const fs::path& Folder = Temporary.Path;
};

TEST_F(AtomicFileTest, WritesTheWholeFileAndKeepsAnExistingFilesMode)
{
    const fs::path file = Folder / "block.bin";
    WriteWholeFile(file, std::string("\x00\xFF", 2));
    EXPECT_EQ(ReadWholeFile(file), std::string("\x00\xFF", 2));
    chmod(file.c_str(), 0640);
    WriteWholeFile(file, "new");
    EXPECT_EQ(ReadWholeFile(file), "new");
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Files(), 1u);
}

TEST_F(AtomicFileTest, AFailureNamesTheFileAndLeavesNothingBehind)
{
    const fs::path file = Folder / "missing" / "block.bin";
    try {
        WriteWholeFile(file, "bytes");
        FAIL() << "no error";
    } catch (const EBadArgument& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + file.string() + ": No such file or directory");
    }
    // A folder in the file's place cannot be replaced: the temporary file goes again.
    fs::create_directory(Folder / "taken");
    EXPECT_THROW(WriteWholeFile(Folder / "taken", "bytes"), EBadArgument);
    EXPECT_EQ(Files(), 1u);
    EXPECT_THROW(ReadWholeFile(Folder / "none"), EBadArgument);
}

} // namespace
