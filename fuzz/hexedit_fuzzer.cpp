// Random sequences of a user's actions on the Hex Edit tab, through the window's own handlers.
// Each input gets a window of its own (TForm1 in the program's application object, offscreen,
// the Hex Edit tab shown) on an emulated target, so that every finding replays from its input
// alone. The input is decoded into actions: Button2 (the fill), a character typed into either
// grid, a key pressed in either grid, a click at a pixel position of either grid (also outside
// its cells), a scroll of either grid to any top row, a paste into either grid's open editor, and
// a read of a new block through the Read tab's edits and button. After every action the fuzzer
// checks the tab's rules, and a broken rule aborts with a message that names it:
//
// 1. The block changes only through the two stores. After an action other than a read, at most
//    the byte behind the edited cell differs from before, and only to the value typed: the
//    character grid's current cell for a character typed there (the character), the hex
//    editor's cell for what was typed or pasted into that editor (its pair of digits), also
//    when a move closes the editor. A read replaces the block with the target's memory at its
//    address and changes nothing past its length. After a read that follows a fill, until the
//    next fill, the grids show the earlier block and take no typing: no action changes a byte.
// 2. Both grids show the block's bytes, while the grids were last laid out by Button2 from the
//    current block: every data cell whose position holds a byte shows it, the character cell as
//    the one-character string of the byte, the hex cell as its two upper-case digits, unless it
//    is the open editor's own cell of its grid; every other data cell shows "**", except that a
//    character typed (or pasted alone) into a "**" cell of the character grid stands there. Row 0
//    and the address column may be typed over.
// 3. The cursors stay inside the cells, the hex grid's never in its address column; an editor is
//    open only on its grid's current cell; no grid scrolls past its last full page.
// 4. SelectSync is true between actions.
// 5. No exception leaves an action but EGridIndex, and that only for a character typed into the
//    character grid's last column while the grids have only row 0 (before the first fill).
//
// The input is a sequence of actions, each an opcode byte (its value modulo 12) and operands:
//   0 Button2                    1, 2 a character typed into the hex, character grid: 1 byte
//   3, 4 a key in the hex, character grid: 1 byte, modulo 12, of Up, Down, Left, Right, PageUp,
//        PageDown, Home, End, Tab, ShiftTab, F2, Delete
//   5, 6 a click on the hex, character grid: x, y as signed 16-bit words, in the view's pixels
//   7, 8 a scroll of the hex, character grid: the top row as a signed 16-bit word, whose
//        extremes stand for the extremes of int
//   9, 10 a paste into the hex, character grid: a length byte (modulo 64), then the text
//   11 a read: the address as a 32-bit word, the length as a word modulo 1024, a signed byte
//        added to it times 65536 (so that only its low 16 bits count), and a byte whose bits 0
//        and 1 write address and length in hexadecimal with "$" instead of in decimal

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QString>
#include <QTabWidget>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "fuzz/FuzzSupport.h"
#include "grid/StringGrid.h"
#include "memblock/MemBlock.h"
#include "remote/Remote64.h"
#include "ui/Application.h"
#include "ui/Form1.h"

namespace {

// The character grid's columns, and the hex grid's after its address column.
constexpr int ByteColumns = 16;
constexpr int MaxReadLength = 1023;
constexpr std::size_t MaxPasteLength = 63;

enum class TAction : std::uint8_t {
    Fill,
    TypeHex,
    TypeChars,
    KeyHex,
    KeyChars,
    ClickHex,
    ClickChars,
    ScrollHex,
    ScrollChars,
    PasteHex,
    PasteChars,
    Read,
    Count
};

constexpr std::array<TGridKey, 12> Keys{TGridKey::Up,     TGridKey::Down,     TGridKey::Left, TGridKey::Right,
                                        TGridKey::PageUp, TGridKey::PageDown, TGridKey::Home, TGridKey::End,
                                        TGridKey::Tab,    TGridKey::ShiftTab, TGridKey::F2,   TGridKey::Delete};
constexpr std::array<const char*, 12> KeyNames{"Up",   "Down", "Left", "Right",    "PageUp", "PageDown",
                                               "Home", "End",  "Tab",  "ShiftTab", "F2",     "Delete"};

std::string CodeOf(char key)
{
    return std::to_string(static_cast<unsigned char>(key));
}

std::string ByteDigits(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

std::optional<std::uint8_t> DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

// The byte that a text of the hex editor stands for: two hex digits first.
std::optional<std::uint8_t> PairValue(const std::string& text)
{
    if (text.size() < 2)
        return std::nullopt;
    const auto high = DigitValue(text[0]);
    const auto low = DigitValue(text[1]);
    if (!high || !low)
        return std::nullopt;
    return static_cast<std::uint8_t>(*high * 16 + *low);
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code < 127 && c != '"' && c != '\\')
            quoted += c;
        else
            quoted += "\\x" + ByteDigits(code);
    }
    return quoted + "\"";
}

struct TEditorState {
    int Col = 0;
    int Row = 0;
    std::string Text;
    bool operator==(const TEditorState&) const = default;
};

std::optional<TEditorState> EditorOf(const TStringGrid& grid)
{
    if (!grid.EditorOpen())
        return std::nullopt;
    return TEditorState{grid.Editor().Col, grid.Editor().Row, grid.Editor().Text()};
}

// One window, its target and the rules' memory of what came before.
class THexEditSession {
public:
    THexEditSession()
    {
        Port.Tracing = false;
        Port.Target().LogBytes = false;
        // A read over an edited block asks first: the edits go, and the read goes on.
        Form.AskSaveChanges = [] { return TSaveAnswer::Discard; };
        Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);
        Form.show();
        LetViewsFollow();
        TakeShadow();
        Action = "opening the window";
        CheckGrids();
    }

    void Run(TInputReader& input)
    {
        while (!input.AtEnd()) {
            ++Step;
            Do(input);
        }
    }

private:
    struct TShadow {
        std::array<std::uint8_t, MemBlockCapacity> Data{};
        std::uint16_t StartAddress = 0;
        std::uint16_t BlockSize = 0;
    };

    [[noreturn]] void Broken(const std::string& rule) const
    {
        Finding("action " + std::to_string(Step) + " (" + Action + ") broke the rule: " + rule);
    }

    TStringGrid& GridOf(bool hex) { return hex ? Hex : Chars; }
    static const char* NameOf(bool hex) { return hex ? "hex grid" : "character grid"; }

    // The index in the block of the byte at character column `col` of data row `row`, by the
    // block's own rule: adjacent bytes swapped in pairs aligned on even target addresses.
    std::optional<std::size_t> ByteAt(int col, int row) const
    {
        const TMemBlock& block = *Form.MemBlock;
        if (row < 1 || col < 0 || col >= block.BytesPerRow)
            return std::nullopt;
        const std::int64_t position = static_cast<std::int64_t>(row - 1) * block.BytesPerRow + col;
        const std::int64_t index = position + (((block.StartAddress + position) & 1) != 0 ? -1 : +1);
        if (index < 0 || index >= block.BlockSize)
            return std::nullopt;
        return static_cast<std::size_t>(index);
    }

    void Do(TInputReader& input)
    {
        const auto action = static_cast<TAction>(input.Byte() % static_cast<int>(TAction::Count));
        const int charCol = Chars.Col();
        const int charRow = Chars.Row();
        const std::optional<TEditorState> hexEditorBefore = EditorOf(Hex);
        const std::string hexCellBefore = Hex.Cell(Hex.Col(), Hex.Row());
        const std::optional<TEditorState> hexTypedBefore = HexTyped;
        // A character typed into the character grid and the byte it may go to.
        std::optional<char> typedChar;
        bool gridIndexAllowed = false;
        bool hexEdit = false;
        std::optional<std::pair<std::uint16_t, std::uint16_t>> read;

        try {
            switch (action) {
            case TAction::Fill:
                Action = "Button2";
                Form.Button2Click();
                break;
            case TAction::TypeHex:
            case TAction::TypeChars: {
                const bool hex = action == TAction::TypeHex;
                const char key = static_cast<char>(input.Byte());
                Action = "typing character " + CodeOf(key) + " into the " + NameOf(hex);
                if (hex) {
                    hexEdit = true;
                } else {
                    typedChar = key;
                    gridIndexAllowed = Chars.RowCount() == 1 && Chars.Col() == ByteColumns - 1;
                }
                GridOf(hex).TypeChar(key);
                break;
            }
            case TAction::KeyHex:
            case TAction::KeyChars: {
                const bool hex = action == TAction::KeyHex;
                const std::size_t key = input.Byte() % Keys.size();
                Action = std::string("pressing ") + KeyNames[key] + " in the " + NameOf(hex);
                hexEdit = hex;
                GridOf(hex).PressKey(Keys[key]);
                break;
            }
            case TAction::ClickHex:
            case TAction::ClickChars: {
                const bool hex = action == TAction::ClickHex;
                const auto x = static_cast<std::int16_t>(input.Word());
                const auto y = static_cast<std::int16_t>(input.Word());
                TStringGrid& grid = GridOf(hex);
                const auto cell = grid.CellAt(x, y);
                Action = std::string("a click on the ") + NameOf(hex) + " at (" + std::to_string(x) + ", "
                         + std::to_string(y) + ")"
                         + (cell ? ", cell (" + std::to_string(cell->Col) + ", " + std::to_string(cell->Row) + ")"
                                 : ", outside the cells");
                if (cell)
                    grid.ClickCell(cell->Col, cell->Row);
                break;
            }
            case TAction::ScrollHex:
            case TAction::ScrollChars: {
                const bool hex = action == TAction::ScrollHex;
                const auto raw = static_cast<std::int16_t>(input.Word());
                const int top = raw == INT16_MIN ? INT_MIN : raw == INT16_MAX ? INT_MAX : raw;
                Action = std::string("scrolling the ") + NameOf(hex) + " to top row " + std::to_string(top);
                GridOf(hex).SetTopRow(top);
                break;
            }
            case TAction::PasteHex:
            case TAction::PasteChars: {
                const bool hex = action == TAction::PasteHex;
                const std::string text = input.Text(input.Byte() % (MaxPasteLength + 1));
                Action = "pasting " + Quoted(text) + " into the " + NameOf(hex);
                hexEdit = hex;
                GridOf(hex).Paste(text);
                break;
            }
            case TAction::Read:
            case TAction::Count: {
                const auto address = static_cast<std::int32_t>(input.Long());
                const int length = input.Word() % (MaxReadLength + 1);
                const auto high = static_cast<std::int8_t>(input.Byte());
                const std::uint8_t format = input.Byte();
                const auto lengthNumber = static_cast<std::int32_t>(length + std::int64_t{high} * 65536);
                const std::string addressText = NumberText(address, (format & 1) != 0);
                const std::string lengthText = NumberText(lengthNumber, (format & 2) != 0);
                Action = "a read with address " + addressText + " and length " + lengthText;
                read = std::pair{static_cast<std::uint16_t>(address & 0xFFFF), static_cast<std::uint16_t>(length)};
                Form.EditReadAddress->setText(QString::fromStdString(addressText));
                Form.EditReadLength->setText(QString::fromStdString(lengthText));
                Form.ButtonReadReadClick();
                break;
            }
            }
        } catch (const EGridIndex& error) {
            if (!gridIndexAllowed)
                Broken(std::string("5, only a character typed into the character grid's last column before the first "
                                   "fill may fail, and this failed with \"")
                       + error.what() + "\"");
            if (std::string(error.what()) != "Grid index out of range")
                Broken(std::string("5, EGridIndex with the message \"") + error.what() + "\"");
        } catch (const std::exception& error) {
            Broken(std::string("5, the action failed with ") + typeid(error).name() + " \"" + error.what() + "\"");
        } catch (...) {
            Broken("5, the action failed with something that is no std::exception");
        }
        LetViewsFollow();

        // What the user typed into the hex editor and is still in it.
        const std::optional<TEditorState> hexEditor = EditorOf(Hex);
        if (hexEdit && hexEditor) {
            const std::string& loaded = hexEditorBefore && hexEditorBefore->Col == hexEditor->Col
                                                && hexEditorBefore->Row == hexEditor->Row
                                            ? hexEditorBefore->Text
                                            : hexCellBefore;
            if (hexEditor->Text != loaded)
                HexTyped = hexEditor;
        }

        if (read) {
            CheckRead(read->first, read->second);
            GridsCurrent = false;
        } else {
            std::vector<std::pair<std::size_t, std::uint8_t>> allowed;
            // Grids that show an earlier block take no typing: no byte may change.
            const bool gridsShowEarlierBlock = FilledOnce && !GridsCurrent;
            if (typedChar && !gridsShowEarlierBlock) {
                if (const auto index = ByteAt(charCol, charRow))
                    allowed.emplace_back(*index, static_cast<std::uint8_t>(*typedChar));
                else if (GridsCurrent && charRow >= 1)
                    TypedOnMarks[{charCol, charRow}] = *typedChar;
            }
            for (const auto& typed : {hexTypedBefore, HexTyped})
                if (typed && !gridsShowEarlierBlock)
                    if (const auto index = ByteAt(typed->Col - 1, typed->Row))
                        if (const auto value = PairValue(typed->Text))
                            allowed.emplace_back(*index, *value);
            CheckStores(allowed);
        }
        // A single character pasted into the character grid's editor on a "**" cell stands there
        // as a typed one does.
        if (action == TAction::PasteChars && GridsCurrent && Chars.EditorOpen()) {
            const int col = Chars.Editor().Col;
            const int row = Chars.Editor().Row;
            if (row >= 1 && !ByteAt(col, row) && Chars.Editor().Text().size() == 1)
                TypedOnMarks[{col, row}] = Chars.Editor().Text()[0];
        }
        if (action == TAction::Fill) {
            GridsCurrent = true;
            FilledOnce = true;
            TypedOnMarks.clear();
        }
        if (HexTyped && HexTyped != hexEditor)
            HexTyped.reset();
        TakeShadow();
        CheckGrids();
    }

    static std::string NumberText(std::int32_t value, bool hexadecimal)
    {
        if (!hexadecimal)
            return std::to_string(value);
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (auto rest = static_cast<std::uint32_t>(value); rest != 0 || text.empty(); rest >>= 4)
            text.insert(text.begin(), digits[rest & 0x0F]);
        return "$" + text;
    }

    // The views' own work that Qt queues (a scroll bar shown or hidden changes the rows a view
    // shows), and any failure of the views' handlers, which reaches the error display.
    void LetViewsFollow()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QEvent probe(QEvent::User);
        QCoreApplication::sendEvent(&Form, &probe);
    }

    void TakeShadow()
    {
        Shadow.Data = Form.MemBlock->Data;
        Shadow.StartAddress = Form.MemBlock->StartAddress;
        Shadow.BlockSize = Form.MemBlock->BlockSize;
    }

    void CheckRead(std::uint16_t address, std::uint16_t length)
    {
        const TMemBlock& block = *Form.MemBlock;
        if (block.StartAddress != address || block.BlockSize != length)
            Broken("1, a read of " + std::to_string(length) + " bytes from " + std::to_string(address) + " gave a block of "
                   + std::to_string(block.BlockSize) + " bytes from " + std::to_string(block.StartAddress));
        const auto& memory = Port.Target().Memory;
        for (std::size_t i = 0; i < block.Data.size(); ++i) {
            const std::uint8_t expected =
                i < length ? memory[(address + i) & 0xFFFF] : Shadow.Data[i];
            if (block.Data[i] != expected)
                Broken("1, after a read byte " + std::to_string(i) + " of the block is " + std::to_string(block.Data[i])
                       + " instead of " + std::to_string(expected)
                       + (i < length ? ", the target's byte" : ", which it was before the read"));
        }
    }

    void CheckStores(const std::vector<std::pair<std::size_t, std::uint8_t>>& allowed) const
    {
        const TMemBlock& block = *Form.MemBlock;
        if (block.StartAddress != Shadow.StartAddress || block.BlockSize != Shadow.BlockSize)
            Broken("1, the block's address or size changed without a read");
        for (std::size_t i = 0; i < block.Data.size(); ++i) {
            if (block.Data[i] == Shadow.Data[i])
                continue;
            bool typed = false;
            for (const auto& [index, value] : allowed)
                typed = typed || (index == i && value == block.Data[i]);
            if (!typed)
                Broken("1, byte " + std::to_string(i) + " of the block changed from " + std::to_string(Shadow.Data[i])
                       + " to " + std::to_string(block.Data[i]) + ", which is no value typed into its cell");
        }
    }

    void CheckGrids() const
    {
        CheckCursor(Hex, "hex grid", 1);
        CheckCursor(Chars, "character grid", 0);
        if (!Form.SelectSync)
            Broken("4, SelectSync is false between actions");
        if (!GridsCurrent)
            return;
        const TMemBlock& block = *Form.MemBlock;
        const int rows = block.BlockSize / ByteColumns + 2;
        if (Hex.RowCount() != rows || Chars.RowCount() != rows)
            Broken("2, the grids have " + std::to_string(Hex.RowCount()) + " and " + std::to_string(Chars.RowCount())
                   + " rows for a block of " + std::to_string(block.BlockSize) + " bytes");
        const bool hexEditorOpen = Hex.EditorOpen();
        const bool charEditorOpen = Chars.EditorOpen();
        for (int row = 1; row < rows; ++row) {
            for (int col = 0; col < ByteColumns; ++col) {
                const auto index = ByteAt(col, row);
                const std::string hexShown = Hex.Cell(col + 1, row);
                const std::string charShown = Chars.Cell(col, row);
                const bool hexEditorHere = hexEditorOpen && Hex.Editor().Col == col + 1 && Hex.Editor().Row == row;
                const std::string hexExpected = index ? ByteDigits(block.Data[*index]) : NoByteMark;
                if (!hexEditorHere && hexShown != hexExpected)
                    Broken("2, hex cell (" + std::to_string(col + 1) + ", " + std::to_string(row) + ") shows "
                           + Quoted(hexShown) + " instead of " + Quoted(hexExpected));
                std::string charExpected = index ? std::string(1, static_cast<char>(block.Data[*index])) : NoByteMark;
                if (!index) {
                    const auto typed = TypedOnMarks.find({col, row});
                    if (typed != TypedOnMarks.end() && charShown == std::string(1, typed->second))
                        charExpected = charShown;
                }
                const bool charEditorHere = charEditorOpen && Chars.Editor().Col == col && Chars.Editor().Row == row;
                if (!charEditorHere && charShown != charExpected)
                    Broken("2, character cell (" + std::to_string(col) + ", " + std::to_string(row) + ") shows "
                           + Quoted(charShown) + " instead of " + Quoted(charExpected));
            }
        }
    }

    void CheckCursor(const TStringGrid& grid, const std::string& name, int firstCol) const
    {
        if (grid.Col() < firstCol || grid.Col() >= grid.ColCount() || grid.Row() < 0 || grid.Row() >= grid.RowCount())
            Broken("3, the " + name + "'s cursor stands at (" + std::to_string(grid.Col()) + ", "
                   + std::to_string(grid.Row()) + ") in " + std::to_string(grid.ColCount()) + " columns and "
                   + std::to_string(grid.RowCount()) + " rows");
        if (grid.EditorOpen() && (grid.Editor().Col != grid.Col() || grid.Editor().Row != grid.Row()))
            Broken("3, the " + name + "'s editor is open on (" + std::to_string(grid.Editor().Col) + ", "
                   + std::to_string(grid.Editor().Row) + ") while its cursor stands at (" + std::to_string(grid.Col())
                   + ", " + std::to_string(grid.Row()) + ")");
        const int lastFullPage = std::max(0, grid.RowCount() - grid.VisibleRowCount());
        if (grid.TopRow() < 0 || grid.TopRow() > lastFullPage)
            Broken("3, the " + name + " shows top row " + std::to_string(grid.TopRow()) + " of "
                   + std::to_string(grid.RowCount()) + " rows with " + std::to_string(grid.VisibleRowCount())
                   + " in view: past its last full page, top row " + std::to_string(lastFullPage));
    }

    TEmulatedPort Port;
    TForm1 Form{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
    TStringGrid& Hex = Form.HexGrid();
    TStringGrid& Chars = Form.CharGrid();

    int Step = 0;
    std::string Action;
    TShadow Shadow;
    // The grids were last laid out by Button2 from the block as it is now (no read since).
    bool GridsCurrent = false;
    // Button2 has laid a block out at least once.
    bool FilledOnce = false;
    // Characters typed into "**" cells of the character grid since the last fill.
    std::map<std::pair<int, int>, char> TypedOnMarks;
    // The hex editor while it holds a text that the user typed or pasted into it.
    std::optional<TEditorState> HexTyped;
};

TApplication* Application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application lives as long as the process, as the program's own does.
    static int applicationArgc = 1;
    static char* applicationArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    Application = new TApplication(applicationArgc, applicationArgv);
    Application->SetErrorDisplay([](const QString& caption, const QString& text) {
        Finding("5, the error display showed \"" + caption.toStdString() + "\": \"" + text.toStdString() + "\"");
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInputReader input(data, size);
    THexEditSession session;
    session.Run(input);
    return 0;
}
