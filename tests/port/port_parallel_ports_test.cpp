#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <string>

#include "port/ParallelPorts.h"
#include "support/PortChoiceTexts.h"
#include "support/TempFolder.h"
#include "support/ProcTree.h"

namespace {

namespace fs = std::filesystem;

// A proc tree of the test's own, with the parport entries that it writes.
class ParallelPortsTest : public ::testing::Test {
protected:
    void Port(const std::string& name, const std::string& baseAddr) { AddParallelPort(Root, name, baseAddr); }

    TTempFolder Folder{"lpt-proc"};
    const fs::path& Root = Folder.Path;
};

TEST_F(ParallelPortsTest, WithoutAnyListedPortOnlyTheLegacyBasesStandUnlisted)
{
    const auto ports = ParallelPorts(Root);
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0], (TParallelPort{0x378, "", true}));
    EXPECT_EQ(ports[1], (TParallelPort{0x278, "", true}));
    EXPECT_EQ(ports[2], (TParallelPort{0x3BC, "", true}));
}

#if defined(_WIN32)
// Windows lists no parallel ports: a folder where Linux's kernel lists them is not looked at.
TEST_F(ParallelPortsTest, OnWindowsTheLegacyBasesAloneWhateverAProcTreeHolds)
{
    Port("parport0", "888\t1912\n");
    Port("parport1", "53248\t53256\n");
    const auto ports = ParallelPorts(Root);
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0], (TParallelPort{0x378, "", true}));
    EXPECT_THROW(CheckParallelPort(0xD000, ports), EPortChoice);
}
#else
TEST_F(ParallelPortsTest, TheKernelsPortsComeWithTheirNamesAndCardsAfterTheLegacyBases)
{
    Port("parport0", "888\t1912\n");
    Port("parport2", "56320\t56328\n"); // 0xDC00, a card
    Port("parport1", "53248\t53256\n"); // 0xD000
    Port("parport3", "-1\t-1\n");       // no base: left out
    Port("parport4", "garbage\n");
    fs::create_directories(Root / "sys" / "dev" / "parport" / "default");
    const auto ports = ParallelPorts(Root);
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(ports[0], (TParallelPort{0x378, "parport0", true}));
    EXPECT_FALSE(ports[1].Listed());
    EXPECT_EQ(ports[3], (TParallelPort{0xD000, "parport1", false}));
    EXPECT_EQ(ports[4], (TParallelPort{0xDC00, "parport2", false}));
}

TEST_F(ParallelPortsTest, OnlyAParallelPortsBaseIsTaken)
{
    Port("parport1", "53248 53256");
    const auto ports = ParallelPorts(Root);
    EXPECT_EQ(CheckParallelPort(0x378, ports), 0x378);
    EXPECT_EQ(CheckParallelPort(0x3BC, ports), 0x3BC);
    EXPECT_EQ(CheckParallelPort(0xD000, ports), 0xD000);
    for (const std::uint16_t other : {0x100, 0x379, 0xD001, 0x3F8}) {
        EXPECT_EQ(PortChoice(other, ports), "The I/O ports at " + PortBaseText(other)
                                                + " are no parallel port: the parallel ports here are "
                                                  "0x378, 0x278, 0x3BC and 0xD000");
    }
}

// USB parallel adapters are listed at base 0 and have no I/O registers; the ports below 0x100 are
// the system board's (0x000 to 0x002 the DMA controller's).
TEST_F(ParallelPortsTest, NoBaseBelowTheSystemBoardsEndIsTakenWhateverTheKernelLists)
{
    Port("parport0", "888\t1912\n");
    Port("parport1", "0\t0\n");
    Port("parport2", "255\t0\n");
    const auto ports = ParallelPorts(Root);
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(ports[3], (TParallelPort{0x0, "parport1", false}));
    EXPECT_FALSE(ports[3].Drivable());
    EXPECT_FALSE(ports[4].Drivable());
    EXPECT_TRUE(ports[0].Drivable());
    for (const std::uint16_t low : {0x0, 0x2, 0x60, 0xFF})
        EXPECT_EQ(PortChoice(low, ports), SystemBoardsPorts(PortBaseText(low)));
    // Nor are they named among the ports there are.
    EXPECT_EQ(PortChoice(0x3F8, ports),
              "The I/O ports at 0x3F8 are no parallel port: the parallel ports here are 0x378, 0x278 and 0x3BC");
}

#endif

struct TPortBaseCase {
    const char* Text;
    // The base it stands for, or -1 where it is no base.
    int Base;
};

TEST(ParsePortBase, TakesDecimalAndBothHexadecimalFormsUpToTheHighestBase)
{
    const TPortBaseCase cases[] = {
        {"888", 0x378},      {"$378", 0x378},   {"0x378", 0x378},   {"0X378", 0x378}, {"$d000", 0xD000},
        {"0xDc00", 0xDC00},  {"0", 0},          {"$0", 0},          {"000888", 0x378}, {"65533", 0xFFFD},
        {"0xFFFD", 0xFFFD},  {"$0000FFFD", 0xFFFD},
        // The last two ports would lie past the port space; the rest is no number of these forms.
        {"65534", -1},       {"0xFFFE", -1},    {"$10000", -1},     {"99999999999999999999", -1},
        {"", -1},            {"$", -1},         {"0x", -1},         {"x378", -1},     {"-1", -1},
        {"+888", -1},        {" 888", -1},      {"888 ", -1},       {"0x-1", -1},     {"$$378", -1},
        {"0x0x378", -1},     {"378h", -1},      {"0b1", -1},        {"$37G", -1},     {"8.88", -1},
    };
    for (const TPortBaseCase& item : cases) {
        if (item.Base >= 0) {
            EXPECT_EQ(ParsePortBase(item.Text), item.Base) << item.Text;
            continue;
        }
        try {
            ParsePortBase(item.Text);
            ADD_FAILURE() << "taken: '" << item.Text << "'";
        } catch (const EPortChoice& error) {
            EXPECT_EQ(std::string(error.what()), NoPortBase(item.Text));
        }
    }
}

} // namespace
