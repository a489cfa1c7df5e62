// The window's logic on the emulated target, without any window: its start, and the commands of
// the Print, Read and ASC Text tabs as their buttons run them, through a seat that records what
// the logic reads and shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/FormLayout.h"
#include "form/FormLogic.h"
#include "port/HardwarePort.h"
#include "port/PortRefusal.h"
#include "remote/Remote64.h"
#include "support/CaseTables.h"
#include "support/CountedTarget.h"
#include "support/RecordingSeat.h"

#if !defined(_WIN32)
#include <sys/io.h>
#endif

namespace {

// The logic on the counted emulated target, through a recording seat, created as a window
// creates it.
class FormLogic : public ::testing::Test, protected TCountedTarget {
protected:
    // The body runs after Seat and Logic are built, so the tests on this fixture begin with the
    // grids and MemBlock already set up, and a test never calls FormCreate itself.
    FormLogic() { Logic.FormCreate(); }

    // A command's failure does not leave RunCommand as an exception: it lands in Seat.Failures. A
    // test must therefore compare that list, with an empty one for success, or a failed command
    // would pass unnoticed.
    void Run(TFormCommand command) { Logic.RunCommand(command); }
    // Stores the text without checking it; the logic reads it when a command runs. Edits that a
    // test leaves alone keep the seat's starting texts, on which the plain Print below relies.
    void SetEdit(TFormEdit edit, const std::string& text) { Seat.Edits[edit] = text; }

    // Must stay declared before Logic: members are built in the order of declaration, and Logic's
    // initializer takes Seat.
    TRecordingSeat Seat;
    // The lambda runs when a command asks for a connection, not when Logic is built, so
    // Seat.BusyDepth is the depth at that moment. Exactly 1 means that the busy pointer is shown,
    // and shown once.
    TFormLogic Logic{Seat, [this] { return NewRemote(Seat.BusyDepth == 1); }};
};

using TMessages = std::vector<std::string>;

// ---- The start ----------------------------------------------------------------------------------

// Every grid of the window's table has its model in the logic, found by the grid's name.
TEST_F(FormLogic, EachGridOfTheTableHasItsModelAndNoOtherNameHasOne)
{
    // Addresses are compared, not contents: GridNamed must hand out the logic's own model, since a
    // change to a copy would never reach HexGrid.
    EXPECT_EQ(&Logic.GridNamed("StringGridHex"), &Logic.HexGrid);
    EXPECT_EQ(&Logic.GridNamed("StringGridASC"), &Logic.CharGrid);
    for (const TControlLayout& control : Form1Layout().Controls) {
        // Walking the table rather than a fixed pair of names makes this fail when a grid is added
        // to the layout without a model in the logic.
        if (control.Kind == TControlKind::Grid) {
            EXPECT_NO_THROW(Logic.GridNamed(control.Name)) << control.Name;
        }
    }
    // MemoAsc is a control of the table but no grid, so being in the table is not enough to be
    // found.
    EXPECT_THROW(Logic.GridNamed("MemoAsc"), std::out_of_range);
}

TEST_F(FormLogic, TheGridsStartWithTheirSettingsAndOneRow)
{
    const TStringGrid& hex = Logic.HexGrid;
    const TStringGrid& chars = Logic.CharGrid;
    // One fixed column and 16 others; the character grid has the same 16 without a fixed one, so
    // column n there stands beside column n + 1 here.
    EXPECT_EQ(hex.ColCount(), 17);
    EXPECT_EQ(hex.RowCount(), 1);
    EXPECT_EQ(hex.FixedCols(), 1);
    EXPECT_EQ(hex.DefaultColWidth, 21);
    EXPECT_EQ(hex.DefaultRowHeight, 16);
    EXPECT_TRUE(hex.HasOption(TGridOption::goEditing));
    EXPECT_TRUE(hex.HasOption(TGridOption::goTabs));
    // Column 0 is fixed, so the selection starts on the first column after it; the character grid
    // has no fixed column and starts at 0.
    EXPECT_EQ(hex.Col(), 1);
    EXPECT_EQ(hex.Row(), 0);
    EXPECT_EQ(chars.ColCount(), 16);
    EXPECT_EQ(chars.RowCount(), 1);
    EXPECT_EQ(chars.FixedCols(), 0);
    EXPECT_EQ(chars.DefaultColWidth, 10);
    EXPECT_EQ(chars.DefaultRowHeight, 16);
    EXPECT_TRUE(chars.HasOption(TGridOption::goEditing));
    EXPECT_FALSE(chars.HasOption(TGridOption::goTabs));
    EXPECT_EQ(chars.Col(), 0);
    EXPECT_EQ(chars.Row(), 0);
    for (int col = 0; col < 17; ++col)
        EXPECT_EQ(hex.Cell(col, 0), "");
    EXPECT_FALSE(hex.EditorOpen());
    EXPECT_FALSE(chars.EditorOpen());
}

TEST_F(FormLogic, FormCreateMakesASwappingEmptyBlockAndArmsTheSelectionGuard)
{
    ASSERT_NE(Logic.MemBlock, nullptr);
    // The swapping shows later in the Asc test, where the characters of each pair change places.
    EXPECT_TRUE(Logic.MemBlock->SwapPairs);
    EXPECT_EQ(Logic.MemBlock->BlockSize, 0);
    EXPECT_EQ(Logic.MemBlock->StartAddress, 0);
    EXPECT_TRUE(Logic.SelectSync);
    EXPECT_EQ(Port.Trace.size(), 0u) << "nothing reaches the port before a command";
    // The window shows from the start what the block allows: typing, and nothing to act on.
    EXPECT_EQ(Seat.State, (THexEditState{true, false, false, false, false, false}));
    EXPECT_EQ(Seat.Memo, "");
    EXPECT_EQ(Seat.MemoSettings, 0);
}

// ---- How a command runs -------------------------------------------------------------------------

TEST_F(FormLogic, ACommandShowsTheBusyPointerWhileItRunsAndEndsWithTheNoticeFailedOrNot)
{
    // No edit is set here, so the seat's starting texts are printed: the 12 characters of HELLO
    // WORLD! from column 5 of row 5, counted from 0.
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, TMessages{});
    EXPECT_EQ(ScreenRow(5).substr(5, 12), "HELLO WORLD!");
    EXPECT_EQ(ConnectionsMade, 1);
    // MostLive is the peak of connections open at once, so it would catch a second one opened
    // before the first was closed, which the count of live ones at the end cannot show.
    EXPECT_EQ(Counting.MostLive, 1);
    EXPECT_EQ(LiveConnections, 0);
    EXPECT_TRUE(BusyWhileConnecting);
    EXPECT_EQ(Seat.BusyShown, 1);
    EXPECT_EQ(Seat.BusyDepth, 0);
    EXPECT_EQ(Seat.CommandEnds, 1);

    // A failure ends the busy pointer too, and the notice still follows.
    Target.Faults.SilentAtSyncStep = 6;
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, TMessages{"Error waiting for port response."});
    EXPECT_EQ(Seat.BusyDepth, 0);
    EXPECT_EQ(Seat.CommandEnds, 2);
    EXPECT_EQ(LiveConnections, 0);
    // The fault is still set, and the outcome of these three does not matter here: with the two
    // prints before them they must bring both counters to 2 + 3 = 5, Asc included, although it
    // needs no connection.
    for (const TFormCommand command : {TFormCommand::FillScreen, TFormCommand::Read, TFormCommand::Asc})
        Run(command);
    EXPECT_EQ(Seat.BusyShown, 5);
    EXPECT_EQ(Seat.CommandEnds, 5);
}

// The notice at a command's end (the demo refreshes its target window there) runs after every
// command; a failure in it is shown after the command's own and ends nothing.
TEST_F(FormLogic, AFailureAtACommandsEndIsShownAfterTheCommandsOwnAndTheWindowGoesOn)
{
    int ends = 0;
    // The handler throws at the end of each command, so both runs below meet a failing notice: the
    // first after a failed command, the second after a successful one.
    Seat.OnCommandEnd = [this, &ends] {
        ++ends;
        EXPECT_EQ(Seat.BusyDepth, 0) << "the pointer is back before the notice";
        // Thrown without a full stop but expected with one below: the logic completes the sentence
        // before it shows it.
        throw std::runtime_error("The end notice failed");
    };
    Target.Faults.SilentAtSyncStep = 6;
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, (TMessages{"Error waiting for port response.", "The end notice failed."}));

    // Zero takes the fault away, so the second print succeeds and the notice's failure stands
    // alone in the list.
    Target.Faults.SilentAtSyncStep = 0;
    Seat.Failures.clear();
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, TMessages{"The end notice failed."});
    EXPECT_EQ(ScreenRow(5).substr(5, 12), "HELLO WORLD!");
    // Proves that the notice ran again after its first failure, and once per command.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(LiveConnections, 0);
}

// ---- Print --------------------------------------------------------------------------------------

TEST_F(FormLogic, PrintPositionsAreTheNumbersLowBytesYFirst)
{
    // 300 is 256 + 44 and goes out as 44; -1 has the low byte 255. Neither is refused for lying
    // off the screen. The expected bytes are Y, X, the text and the end byte $FF.
    SetEdit(TFormEdit::PrintX, "300");
    SetEdit(TFormEdit::PrintY, "-1");
    SetEdit(TFormEdit::PrintString, "Z");
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, TMessages{});
    EXPECT_EQ(SentAfterHeader(), (std::vector<std::uint8_t>{255, 44, 'Z', 0xFF}));
}

// Both numbers are bad, so the one named in the message tells which was read first.
TEST_F(FormLogic, PrintReadsYBeforeXAfterTheSync)
{
    SetEdit(TFormEdit::PrintX, "abc");
    SetEdit(TFormEdit::PrintY, "xyz");
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, TMessages{"'xyz' is not a valid integer value."});
    EXPECT_GT(Port.Trace.size(), 0u) << "the port was synchronised";
    // The trace shows port accesses while no byte arrived: the failure falls between the
    // synchronisation and the command's first byte. A bad number in Print thus costs a
    // synchronisation, unlike a bad fill code.
    EXPECT_EQ(Target.BytesFromPc.size(), 0u) << "no byte of a command";
    EXPECT_EQ(LiveConnections, 0);
    EXPECT_EQ(Seat.BusyDepth, 0);
}

TEST_F(FormLogic, AnEmptyNumberNamesNothing)
{
    // Y keeps its valid starting text; as it is read first, a bad Y would hide the message about
    // X.
    SetEdit(TFormEdit::PrintX, "");
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, TMessages{"'' is not a valid integer value."});
}

TEST_F(FormLogic, ATextOverThePrintLimitIsRefusedBeforeAnyByteOfTheCommand)
{
    // Well over the limit of 32767; the limit itself is covered by ThePrintLimitItselfIsPrinted.
    SetEdit(TFormEdit::PrintString, std::string(40000, 'A'));
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures,
              TMessages{"A text of 40000 characters is too long to print: the limit is 32767 characters."});
    EXPECT_EQ(Target.BytesFromPc.size(), 0u);
    EXPECT_EQ(LiveConnections, 0);
}

// Shared by the Print and the Fill Screen tests: both commands send their characters as a text
// closed by $FF, so both must refuse that byte with the same words.
const std::string EndMarkMessage = "Character $FF cannot be printed: it ends a text on the link, so the target would "
                                   "print only what stands before it.";

TEST_F(FormLogic, ATextHoldingTheEndByteIsRefusedBeforeThePortIsTouched)
{
    // The second literal is split after \xFF because a hex escape takes in all hex digits that
    // follow: written in one piece, C and D would become part of the escape. The two cases put the
    // byte alone and in the middle of a text.
    for (const std::string& text : {std::string("\xFF"), std::string("AB\xFF" "CD")}) {
        Seat.Failures.clear();
        SetEdit(TFormEdit::PrintString, text);
        Run(TFormCommand::Print);
        EXPECT_EQ(Seat.Failures, TMessages{EndMarkMessage}) << text.size();
        EXPECT_EQ(Port.Trace.size(), 0u);
        // The text is checked before a connection is even asked for, earlier than the fill code,
        // whose refusal comes after the connection is made.
        EXPECT_EQ(ConnectionsMade, 0);
    }
    EXPECT_EQ(Target.PrintsDone, 0);
}

TEST_F(FormLogic, ThePrintLimitItselfIsPrinted)
{
    SetEdit(TFormEdit::PrintString, std::string(32767, 'A'));
    Run(TFormCommand::Print);
    EXPECT_EQ(Seat.Failures, TMessages{});
    // Two position bytes, the text and one end byte: 32770 bytes in all, so nothing was cut off at
    // the limit.
    EXPECT_EQ(SentAfterHeader().size(), 2u + 32767u + 1u);
}

TEST_F(FormLogic, AnotherPrintAnswerIsATimeout)
{
    // The target does answer, but with a byte that the print does not accept. The message is the
    // same as for silence and does not name the byte, unlike a refused read.
    Target.Faults.PrintAnswer = 0xA0;
    Run(TFormCommand::FillScreen);
    EXPECT_EQ(Seat.Failures, TMessages{"Error waiting for port response."});
    EXPECT_EQ(Target.PrintsDone, 0);
}

// ---- Fill Screen --------------------------------------------------------------------------------

struct TFillCase {
    // The text as typed into the edit, so that decimal, $ hexadecimal and negative forms all go
    // through the logic's own number parsing.
    const char* Code;
    std::uint8_t Byte;
};

// Joins the fixture with the parameter, so the test body can use Run, SetEdit and the emulated
// target beside GetParam.
class FillLogic : public FormLogic, public ::testing::WithParamInterface<TFillCase> {};

TEST_P(FillLogic, FillsTheWholeScreenWithTheCodesLowByte)
{
    SetEdit(TFormEdit::Fill, GetParam().Code);
    Run(TFormCommand::FillScreen);
    EXPECT_EQ(Seat.Failures, TMessages{});
    // A fill is a print from position 0, 0 of as many equal characters as the screen has cells,
    // closed by the end byte. Both the bytes sent and the resulting screen are checked.
    std::vector<std::uint8_t> expected{0, 0};
    expected.insert(expected.end(), ScreenCells, GetParam().Byte);
    expected.push_back(0xFF);
    EXPECT_EQ(SentAfterHeader(), expected);
    EXPECT_EQ(ScreenText(), std::string(ScreenCells, static_cast<char>(GetParam().Byte)));
}

// 321 is 256 + 65 and -191 is -256 + 65, so both give 65, the letter A, as $41 does. Code 0 is an
// ordinary character here: it must not end the text early.
INSTANTIATE_TEST_SUITE_P(Codes, FillLogic,
                         ::testing::Values(TFillCase{"32", ' '}, TFillCase{"321", 'A'}, TFillCase{"$41", 'A'},
                                           TFillCase{"0", 0}, TFillCase{"-191", 'A'}));

TEST_F(FormLogic, ABadFillCodeFailsBeforeAnyPortAccess)
{
    SetEdit(TFormEdit::Fill, "abc");
    Run(TFormCommand::FillScreen);
    EXPECT_EQ(Seat.Failures, TMessages{"'abc' is not a valid integer value."});
    EXPECT_EQ(Port.Trace.size(), 0u);
    // The code is parsed after the connection is made but before the first port access. Print
    // differs: it synchronises first and parses its numbers after that.
    EXPECT_EQ(ConnectionsMade, 1) << "the connection was made and its driver opened";
    EXPECT_EQ(LiveConnections, 0);
}

TEST_F(FormLogic, AFillWithTheEndByteIsRefusedBeforeAnyPortAccess)
{
    // All four have the low byte 255: -1 is -256 + 255 and 511 is 256 + 255. The check must look
    // at the byte that would be sent, not at the number typed.
    for (const char* code : {"255", "$FF", "-1", "511"}) {
        Seat.Failures.clear();
        SetEdit(TFormEdit::Fill, code);
        Run(TFormCommand::FillScreen);
        EXPECT_EQ(Seat.Failures, TMessages{EndMarkMessage}) << code;
        EXPECT_EQ(Port.Trace.size(), 0u) << code;
        EXPECT_EQ(LiveConnections, 0);
    }
    EXPECT_EQ(Target.PrintsDone, 0);
}

// ---- Read and Asc -------------------------------------------------------------------------------

TEST_F(FormLogic, ReadTakesTheBlockIntoMemBlockAndChangesNothingOnScreen)
{
    // A mark in the grid: it must still stand after the read, which shows that Read fills MemBlock
    // and leaves the showing to other steps.
    Logic.HexGrid.SetCell(1, 0, "x");
    // Leading blanks are accepted in a number; a trailing one is refused, as a test below shows.
    SetEdit(TFormEdit::ReadAddress, "  $1000");
    SetEdit(TFormEdit::ReadLength, "16");
    Run(TFormCommand::Read);
    EXPECT_EQ(Seat.Failures, TMessages{});
    EXPECT_EQ(Logic.MemBlock->StartAddress, 0x1000);
    EXPECT_EQ(Logic.MemBlock->BlockSize, 16);
    // The last of the 16 bytes, read from $1000 + 15 = $100F; its expected value is the low byte
    // of that address.
    EXPECT_EQ(Logic.MemBlock->Data[15], 0x0F);
    EXPECT_EQ(Seat.MemoSettings, 0);
    EXPECT_EQ(Logic.HexGrid.Cell(1, 0), "x");
    EXPECT_EQ(Logic.HexGrid.RowCount(), 1);
    EXPECT_EQ(LiveConnections, 0);
}

// The two texts as typed, and the 16-bit values that must stand in MemBlock after the read.
struct TReadCase {
    const char* Address;
    const char* Length;
    std::uint16_t StartAddress;
    std::uint16_t BlockSize;
};

class ReadNumbersLogic : public FormLogic, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(ReadNumbersLogic, UsesTheLow16Bits)
{
    SetEdit(TFormEdit::ReadAddress, GetParam().Address);
    SetEdit(TFormEdit::ReadLength, GetParam().Length);
    Run(TFormCommand::Read);
    EXPECT_EQ(Seat.Failures, TMessages{});
    EXPECT_EQ(Logic.MemBlock->StartAddress, GetParam().StartAddress);
    EXPECT_EQ(Logic.MemBlock->BlockSize, GetParam().BlockSize);
}

// 65536 wraps to 0 and -1 to $FFFF. A length of 65536 therefore becomes 0, and the read succeeds
// with an empty block. 34001 is the largest length that the block holds, so it must pass.
INSTANTIATE_TEST_SUITE_P(Numbers, ReadNumbersLogic,
                         ::testing::Values(TReadCase{"   16", "8", 16, 8}, TReadCase{"65536", "4", 0, 4},
                                           TReadCase{"65535", "2", 0xFFFF, 2}, TReadCase{"-1", "65536", 0xFFFF, 0},
                                           TReadCase{"0", "34001", 0, 34001}));

TEST_F(FormLogic, ANumberWithATrailingBlankIsRefusedBeforeAnythingElse)
{
    SetEdit(TFormEdit::ReadAddress, "16 ");
    Run(TFormCommand::Read);
    EXPECT_EQ(Seat.Failures, TMessages{"'16 ' is not a valid integer value."});
    // Read parses its numbers before it asks for a connection, so a typing error costs no access
    // to the port.
    EXPECT_EQ(ConnectionsMade, 0);
    EXPECT_EQ(Port.Trace.size(), 0u);
}

TEST_F(FormLogic, AReadLongerThanTheBlockIsRefusedAndChangesNothing)
{
    // One byte more than the block holds. Only the length is changed, so the refusal cannot come
    // from the address.
    SetEdit(TFormEdit::ReadLength, "34002");
    Run(TFormCommand::Read);
    EXPECT_EQ(Seat.Failures, TMessages{"A read of 34002 bytes does not fit the block: it holds at most 34001 bytes."});
    EXPECT_EQ(Logic.MemBlock->BlockSize, 0);
    EXPECT_EQ(Port.Trace.size(), 0u);
}

TEST_F(FormLogic, ARefusedReadShowsTheRefusalByte)
{
    // $A3 is 10 * 16 + 3 = 163, the number that the message must show in brackets.
    Target.Faults.ReadAnswer = 0xA3;
    // A mark in the block's data: together with BlockSize it shows that a refused read leaves the
    // block as it was.
    Logic.MemBlock->Data[0] = 0x77;
    Run(TFormCommand::Read);
    EXPECT_EQ(Seat.Failures, TMessages{"(163) Error waiting for port response."});
    EXPECT_EQ(Logic.MemBlock->BlockSize, 0);
    EXPECT_EQ(Logic.MemBlock->Data[0], 0x77);
}

TEST_F(FormLogic, AscBeforeAnyReadLeavesTheMemoEmpty)
{
    Run(TFormCommand::Asc);
    EXPECT_EQ(Seat.Failures, TMessages{});
    // The memo is set once, with an empty text, rather than left alone: otherwise a text from an
    // earlier Asc could stay on show for an empty block.
    EXPECT_EQ(Seat.MemoSettings, 1);
    EXPECT_EQ(Seat.Memo, "");
    // Asc works from MemBlock alone and needs no target.
    EXPECT_EQ(ConnectionsMade, 0);
}

TEST_F(FormLogic, AscShowsThePrintedTextReadBackFromTheScreen)
{
    // Position 0, 0 is the start of the screen, which the read then finds at address 0; the 8
    // characters of the text match the read length of 8.
    SetEdit(TFormEdit::PrintX, "0");
    SetEdit(TFormEdit::PrintY, "0");
    SetEdit(TFormEdit::PrintString, "Hi there");
    Run(TFormCommand::Print);
    SetEdit(TFormEdit::ReadAddress, "0");
    SetEdit(TFormEdit::ReadLength, "8");
    Run(TFormCommand::Read);
    EXPECT_EQ(Seat.MemoSettings, 0) << "a read shows nothing";
    Run(TFormCommand::Asc);
    EXPECT_EQ(Seat.Failures, TMessages{});
    // The pairs are swapped on the screen's even addresses.
    EXPECT_EQ(Seat.Memo, "iHt eher");
}

// ---- The machine's port refused ----------------------------------------------------------------

#if !defined(_WIN32)
using ::PrintTo;


// The window on the machine's own port, which this process may not use: its first access faults.
// Where the program that started the window told it why (the reason's code), the box says so on
// its second line, in the words of the command line; "Privileged instruction." stays the first.
struct TRefusedPortCase {
    // Name labels the case, Code is what the port is told, and Text is the whole message expected,
    // with its line break.
    std::string Name;
    std::string Code;
    std::string Text;
};

// Does not build on the counted target: here the logic must meet the machine's own port, with no
// emulation in between.
class FormLogicOnARefusedPort : public ::testing::TestWithParam<TRefusedPortCase> {
protected:
    void SetUp() override
    {
        // Asks the kernel for the three ports from the base on. If it grants them, they are given
        // back at once and the test is skipped, since the print would otherwise reach real
        // hardware.
        if (ioperm(DefaultPortBase, 3, 1) == 0) {
            ioperm(DefaultPortBase, 3, 0);
            GTEST_SKIP() << "this machine grants the ports; no test drives a real port";
        }
        // Without the handler the faulting port instruction would end the test program instead of
        // becoming an exception that the logic can show.
        InstallPortFaultHandler();
    }
    // The port object outlives the test, so a reason left in it would show up in the next case,
    // such as the one that expects none.
    void TearDown() override { HardwarePort().TellRefusal({}); }
};

// The part common to the cases that have a reason; each appends its own sentence to the second
// line.
constexpr const char* Start = "Privileged instruction.\nNo access to the parallel port at 0x378: ";

TEST_P(FormLogicOnARefusedPort, ShowsTheReasonUnderPrivilegedInstruction)
{
    // The same facts go in for all cases, and the code selects which of them the message uses. In
    // Lockdown the word in square brackets is the mode in force, which is why the message says
    // integrity.
    HardwarePort().TellRefusalCode(GetParam().Code,
                                   TRefusalFacts{.Group = "lp",
                                                 .Holder = "the launcher",
                                                 .HolderFile = "/usr/libexec/lptremote/lptremote-launch",
                                                 .Lockdown = "none [integrity] confidentiality"});
    TRecordingSeat seat;
    // The remote is built on the hardware port, with a callback that does nothing.
    TFormLogic logic(seat, [] { return std::make_unique<TRemote64>(HardwarePort(), [](int) {}); });
    logic.FormCreate();
    logic.RunCommand(TFormCommand::Print);
    EXPECT_EQ(seat.Failures, std::vector<std::string>{GetParam().Text});
}

// An unknown code must leave no trace in the box: its text is not repeated, and the message is the
// same as with no code at all. The other cases pin the full wording, as the commands in it are
// meant to be typed as shown.
INSTANTIATE_TEST_SUITE_P(
    Reasons, FormLogicOnARefusedPort,
    ::testing::Values(
        TRefusedPortCase{"NoCodeSaysNoReason", "", "Privileged instruction."},
        TRefusedPortCase{"AnUnknownCodeSaysNoReason", "you may; run rm -rf", "Privileged instruction."},
        TRefusedPortCase{"NotInTheGroup", "not-in-group",
                         std::string(Start) + "only members of the group lp may use the parallel port; join it with: "
                                              "sudo usermod -aG lp \"$USER\", then log in anew: a membership counts "
                                              "from the next login on."},
        TRefusedPortCase{"TheLauncherLacksItsCapability", "no-capability",
                         std::string(Start) + "the launcher lacks the capability CAP_SYS_RAWIO; give it with: sudo "
                                              "setcap cap_setpcap,cap_sys_rawio+ep "
                                              "/usr/libexec/lptremote/lptremote-launch."},
        TRefusedPortCase{"TheGroupMayNotExecuteTheLauncher", "helper-closed",
                         std::string(Start) + "the members of the group lp may not execute "
                                              "/usr/libexec/lptremote/lptremote-launch, which takes the port; give it "
                                              "to them with: sudo dpkg-statoverride --update --add root lp 0750 "
                                              "/usr/libexec/lptremote/lptremote-launch, then its capabilities with: "
                                              "sudo setcap cap_setpcap,cap_sys_rawio+ep "
                                              "/usr/libexec/lptremote/lptremote-launch."},
        TRefusedPortCase{"TheKernelGrantsNoPorts", "no-kernel-ports",
                         std::string(Start) + "this kernel has no I/O port permissions (it was built without "
                                              "CONFIG_X86_IOPL_IOPERM)."},
        TRefusedPortCase{"TheKernelIsInLockdown", "kernel-refuses",
                         std::string(Start) + "the kernel is in lockdown (integrity), which forbids port access even "
                                              "with CAP_SYS_RAWIO."}),
    CaseName);
#else
// Under Wine neither the port driver's device opens nor stands an InpOut library beside this
// program: the first access faults, and the port's first grant found why.
TEST(FormLogicOnARefusedPort, ShowsTheReasonThatTheFirstGrantFoundUnderPrivilegedInstruction)
{
    // Needed before the print, as the test counts on the first port access faulting and being
    // reported rather than ending the program.
    InstallPortFaultHandler();
    TRecordingSeat seat;
    TFormLogic logic(seat, [] { return std::make_unique<TRemote64>(HardwarePort(), [](int) {}); });
    logic.FormCreate();
    logic.RunCommand(TFormCommand::Print);
    // No reason is told to the port here, unlike in the Linux test: it must come from the port
    // itself. The library named follows the program's pointer size, 8 bytes for the 64-bit one.
    EXPECT_EQ(seat.Failures,
              std::vector<std::string>{std::string("Privileged instruction.\nNo access to the parallel port at 0x378: "
                                                   "the port driver \\\\.\\giveio does not open, and no ")
                                       + (sizeof(void*) == 8 ? "inpoutx64.dll" : "inpout32.dll")
                                       + " stands beside the program (README-WINDOWS.txt says how to get one)."});
}
#endif

} // namespace
