#include "form/FormLogic.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "numbers/StrToInt.h"

namespace {

// The busy pointer for as long as it lives, also when the command in its scope fails.
class TBusyScope {
public:
    explicit TBusyScope(TFormSeat& seat) : Seat(seat) { Seat.BeginBusy(); }
    ~TBusyScope() { Seat.EndBusy(); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TFormSeat& Seat;
};

} // namespace

TFormLogic::TFormLogic(TFormSeat& seat, TRemoteFactory newRemote) : Seat(seat), NewRemote(std::move(newRemote))
{
    SetUpGrids();
    ConnectGridEvents();
}

// The grids' settings that the Hex Edit tab's behaviour rests on; how they are drawn (scroll
// bars, fonts, header rows) is each skin's.
void TFormLogic::SetUpGrids()
{
    HexGrid.SetFixedCols(1);
    HexGrid.DefaultColWidth = 21;
    HexGrid.DefaultRowHeight = 16;
    HexGrid.SetOption(TGridOption::goEditing, true);
    HexGrid.SetOption(TGridOption::goTabs, true);
    CharGrid.DefaultColWidth = 10;
    CharGrid.DefaultRowHeight = 16;
    CharGrid.SetOption(TGridOption::goEditing, true);
}

void TFormLogic::ConnectGridEvents()
{
    HexGrid.OnTopLeftChanged = [this](TStringGrid&) { StringGridHexTopLeftChanged(); };
    HexGrid.OnSelectCell = [this](TStringGrid&, int col, int row, bool& canSelect) {
        StringGridHexSelectCell(col, row, canSelect);
    };
    HexGrid.OnGetEditMask = [this](TStringGrid&, int col, int row, std::string& value) {
        StringGridHexGetEditMask(col, row, value);
    };
    HexGrid.OnKeyPress = [this](TStringGrid&, char& key) { StringGridHexKeyPress(key); };
    HexGrid.OnSetEditText = [this](TStringGrid&, int col, int row, const std::string& value) {
        StringGridHexSetEditText(col, row, value);
    };
    CharGrid.OnTopLeftChanged = [this](TStringGrid&) { StringGridASCTopLeftChanged(); };
    CharGrid.OnSelectCell = [this](TStringGrid&, int col, int row, bool& canSelect) {
        StringGridASCSelectCell(col, row, canSelect);
    };
    CharGrid.OnKeyPress = [this](TStringGrid&, char& key) { StringGridASCKeyPress(key); };
    CharGrid.OnSetEditText = [this](TStringGrid&, int col, int row, const std::string& value) {
        StringGridASCSetEditText(col, row, value);
    };
}

TStringGrid& TFormLogic::GridNamed(std::string_view name)
{
    if (name == "StringGridHex")
        return HexGrid;
    if (name == "StringGridASC")
        return CharGrid;
    throw std::out_of_range("The window has no grid " + std::string(name));
}

void TFormLogic::FormCreate()
{
    MemBlock = std::make_unique<TMemBlock>(NewRemote);
    MemBlock->SwapPairs = true;
    SelectSync = true;
    // The grids and the seat follow the block from here on.
    MemBlock->OnChanged = [this] { FollowBlock(); };
    FollowBlock();
}

void TFormLogic::RunCommand(TFormCommand command)
{
    Seat.RunGuarded([this, command] {
        const TBusyScope busy(Seat);
        switch (command) {
        case TFormCommand::Print: ButtonPrintPrintClick(); break;
        case TFormCommand::FillScreen: ButtonPrintFillClick(); break;
        case TFormCommand::Read: ButtonReadReadClick(); break;
        case TFormCommand::Asc: ButtonAscAscClick(); break;
        }
    });
    Seat.RunGuarded([this] { Seat.CommandEnded(); });
}

bool TFormLogic::MayClose()
{
    bool close = false;
    Seat.RunGuarded([this, &close] { close = MayGiveUpBlock(); });
    return close;
}

bool TFormLogic::MayGiveUpBlock()
{
    return ::MayGiveUpBlock(
        MemBlock->History, [this] { return Seat.AskSaveChanges(); }, [this] { return SaveBlock(); });
}

void TFormLogic::FollowBlock()
{
    const THexEditState state = HexEditStateOf(*MemBlock);
    // Turning editing off closes an open editor; its handler then stores nothing, since no cell
    // holds a byte of the block any more.
    HexGrid.SetOption(TGridOption::goEditing, state.GridsTakeTyping);
    CharGrid.SetOption(TGridOption::goEditing, state.GridsTakeTyping);
    Seat.ShowHexEditState(state);
}

std::int32_t TFormLogic::NumberIn(TFormEdit edit)
{
    return StrToInt(Seat.EditText(edit));
}
