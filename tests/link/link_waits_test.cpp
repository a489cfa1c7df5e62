/*
 * Checks the link's two basic waits, WaitSet and WaitClear, and its single port accesses on a
 * scripted port. The local Wait function picks one of the two, so the same table and loops cover
 * both directions. The number of status reads that the port recorded is the main evidence: it
 * shows when a wait stopped and how it took its bound, which may be positive, zero or negative.
 */
#include <gtest/gtest.h>

#include "link/LinkErrors.h"
#include "link/Talk64.h"
#include "support/ScriptedPort.h"

namespace {

constexpr std::uint16_t Status = DefaultPortBase + 1;

enum class TWait { Set, Clear };

void Wait(TTalk64& talk, TWait wait, std::uint8_t mask, std::int32_t tries)
{
    if (wait == TWait::Set)
        talk.WaitSet(Status, mask, tries);
    else
        talk.WaitClear(Status, mask, tries);
}

// Value is what each status read returns, and Passes whether it satisfies the wait on bit 7.
struct TWaitCase {
    TWait Wait;
    std::uint8_t Value;
    bool Passes;
};

void PrintTo(const TWaitCase& c, std::ostream* out)
{
    *out << (c.Wait == TWait::Set ? "WaitSet" : "WaitClear") << " on " << int(c.Value);
}

class WaitTest : public ::testing::TestWithParam<TWaitCase> {};

TEST_P(WaitTest, OneReadDecidesAgainstMask80)
{
    const TWaitCase c = GetParam();
    TScriptedPort port;
    port.Idle[TRegister::Status] = c.Value;
    TTalk64 talk(port);
    if (c.Passes) {
        // A value that passes must end the wait at the first of its three tries; one that fails
        // must use up all three.
        Wait(talk, c.Wait, 0x80, 3);
        EXPECT_EQ(port.Reads(TRegister::Status), 1u);
    } else {
        EXPECT_THROW(Wait(talk, c.Wait, 0x80, 3), EPortTimeout);
        EXPECT_EQ(port.Reads(TRegister::Status), 3u);
    }
}

// 0x7F and 0x80 differ from 0xFF and 0x00 in the bits outside the mask, which shows that only bit
// 7 decides.
INSTANTIATE_TEST_SUITE_P(Values, WaitTest,
                         ::testing::Values(TWaitCase{TWait::Set, 0x80, true}, TWaitCase{TWait::Set, 0xFF, true},
                                           TWaitCase{TWait::Set, 0x7F, false}, TWaitCase{TWait::Set, 0x00, false},
                                           TWaitCase{TWait::Clear, 0x7F, true}, TWaitCase{TWait::Clear, 0x00, true},
                                           TWaitCase{TWait::Clear, 0x80, false}, TWaitCase{TWait::Clear, 0xFF, false}));

TEST(WaitBounds, RunsOutAfterExactlyPortTriesReadsWithTheLinkMessage)
{
    for (TWait wait : {TWait::Set, TWait::Clear}) {
        TScriptedPort port;
        // Chosen so that bit 3 never reaches the level waited for.
        port.Idle[TRegister::Status] = wait == TWait::Set ? 0x00 : 0x08;
        TTalk64 talk(port);
        try {
            Wait(talk, wait, 0x08, PortTries);
            FAIL() << "the wait should have run out";
        } catch (const EPortTimeout& error) {
            EXPECT_STREQ(error.what(), "Error waiting for port response");
        }
        EXPECT_EQ(port.Reads(TRegister::Status), static_cast<std::size_t>(PortTries));
    }
}

// Nine reads miss and the tenth passes with a bound of 10, so the value of the last read is tested
// before the wait gives up.
TEST(WaitBounds, TheLastAllowedReadStillCounts)
{
    TScriptedPort port;
    for (int i = 0; i < 9; ++i)
        port.Answer(TRegister::Status, {0x00});
    port.Answer(TRegister::Status, {0x80});
    TTalk64 talk(port);
    talk.WaitSet(Status, 0x80, 10);
    EXPECT_EQ(port.Reads(TRegister::Status), 10u);
}

// Zero means no bound: the 1000 scripted reads miss, and read 1001 gets the idle 0x00 and passes.
TEST(WaitBounds, ZeroTriesReadsUntilTheTestHolds)
{
    TScriptedPort port;
    for (int i = 0; i < 1000; ++i)
        port.Answer(TRegister::Status, {0x80});
    port.Idle[TRegister::Status] = 0x00;
    TTalk64 talk(port);
    talk.WaitClear(Status, 0x80, 0);
    EXPECT_EQ(port.Reads(TRegister::Status), 1001u);
}

TEST(WaitBounds, NegativeTriesFailAtOnceWithoutReading)
{
    for (TWait wait : {TWait::Set, TWait::Clear}) {
        TScriptedPort port;
        // The register already holds the level waited for, so a single read would have let the
        // wait pass; the timeout shows that none was made.
        port.Idle[TRegister::Status] = wait == TWait::Set ? 0x80 : 0x00;
        TTalk64 talk(port);
        EXPECT_THROW(Wait(talk, wait, 0x80, -1), EPortTimeout);
        EXPECT_TRUE(port.Trace.empty());
    }
}

// PortIn and PortOut take full addresses and add no access of their own, such as a read before a
// write.
TEST(PortAccess, EachCallIsOneAccessOfTheGivenPort)
{
    TScriptedPort port;
    port.Answer(TRegister::Status, {0x5A});
    TTalk64 talk(port);
    EXPECT_EQ(talk.PortBase, 0x378);
    EXPECT_EQ(talk.PortIn(DefaultPortBase + 1), 0x5A);
    talk.PortOut(DefaultPortBase, 0x33);
    EXPECT_EQ(port.Trace, (std::vector<TPortAccess>{ReadS(0x5A), WriteD(0x33)}));
}

} // namespace
