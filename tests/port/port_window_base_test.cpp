// The parallel port that the window programs take from PortBaseVariable (WindowPortBase): the
// legacy default, a parallel port's base, and the refusals in the words of the Linux window's line
// and the launcher's, which the Windows window shows in its box.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/ParallelPorts.h"
#include "link/Talk64.h"
#include "support/CaseTables.h"
#include "support/PortChoiceTexts.h"

namespace {

using ::PrintTo;

// The ports that Windows offers: the legacy bases alone, as ParallelPorts gives them there.
const std::vector<TParallelPort> LegacyPorts{{0x378, "", true}, {0x278, "", true}, {0x3BC, "", true}};
// A Linux machine whose kernel lists a card besides the legacy bases.
const std::vector<TParallelPort> PortsWithACard{
    {0x378, "parport0", true}, {0x278, "", true}, {0x3BC, "", true}, {0xD000, "parport1", false}};

const std::string NoParallelPortAt0x3F8 =
    "The I/O ports at 0x3F8 are no parallel port: the parallel ports here are 0x378, 0x278 and 0x3BC";

struct TPortBaseCase {
    std::string Name;
    std::optional<std::string> Variable;
    std::vector<TParallelPort> Ports;
    // The base taken, or nothing where Refusal is the message.
    std::optional<std::uint16_t> Base;
    std::string Refusal;
};

class WindowPortBaseTest : public ::testing::TestWithParam<TPortBaseCase> {};

TEST_P(WindowPortBaseTest, TakesAParallelPortsBaseAndRefusesEveryOtherText)
{
    const TPortBaseCase& item = GetParam();
    const std::optional<std::string_view> named =
        item.Variable ? std::optional<std::string_view>(*item.Variable) : std::nullopt;
    if (item.Base) {
        EXPECT_EQ(WindowPortBase(named, item.Ports), *item.Base);
        return;
    }
    try {
        const std::uint16_t base = WindowPortBase(named, item.Ports);
        ADD_FAILURE() << "taken: " << PortBaseText(base);
    } catch (const EPortChoice& error) {
        EXPECT_EQ(std::string(error.what()), item.Refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variables, WindowPortBaseTest,
    ::testing::Values(
        TPortBaseCase{"UnsetIsTheLegacy0x378", std::nullopt, LegacyPorts, DefaultPortBase, ""},
        TPortBaseCase{"ALegacyBase", "0x278", LegacyPorts, 0x278, ""},
        TPortBaseCase{"ALegacyBaseAfterADollar", "$3BC", LegacyPorts, 0x3BC, ""},
        TPortBaseCase{"ALegacyBaseInDecimal", "888", LegacyPorts, 0x378, ""},
        TPortBaseCase{"ACardThatTheKernelLists", "0xD000", PortsWithACard, 0xD000, ""},
        TPortBaseCase{"HexadecimalWithoutItsMark", "3F8", LegacyPorts, std::nullopt, NoPortBase("3F8")},
        TPortBaseCase{"SetButEmpty", "", LegacyPorts, std::nullopt, NoPortBase("")},
        TPortBaseCase{"ABlankBefore", " 0x278", LegacyPorts, std::nullopt, NoPortBase(" 0x278")},
        TPortBaseCase{"ABlankAfter", "0x278 ", LegacyPorts, std::nullopt, NoPortBase("0x278 ")},
        TPortBaseCase{"PastThePortSpace", "0xFFFE", LegacyPorts, std::nullopt, NoPortBase("0xFFFE")},
        TPortBaseCase{"ASerialPort", "0x3F8", LegacyPorts, std::nullopt, NoParallelPortAt0x3F8},
        TPortBaseCase{"ACardThatNoListNames", "0xD000", LegacyPorts, std::nullopt,
                      "The I/O ports at 0xD000 are no parallel port: the parallel ports here are 0x378, 0x278 and "
                      "0x3BC"},
        TPortBaseCase{"TheSystemBoards", "0", PortsWithACard, std::nullopt, SystemBoardsPorts("0x0")}),
    CaseName);

} // namespace
