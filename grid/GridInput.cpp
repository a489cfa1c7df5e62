#include "grid/GridInput.h"

namespace {

bool IsPrintableLatin1(char16_t unit)
{
    return unit >= 0x20 && unit != 0x7F && unit <= 0xFF;
}

bool MovesCursor(TGridKey key)
{
    return key != TGridKey::Tab && key != TGridKey::ShiftTab && key != TGridKey::F2 && key != TGridKey::Delete;
}

} // namespace

TKeyOutcome PressGridKey(TStringGrid& grid, TGridKey key, TShiftKey shift)
{
    if (shift == TShiftKey::Held && MovesCursor(key)) {
        grid.ExtendKey(key);
        return TKeyOutcome::Taken;
    }
    if (grid.PressKey(key))
        return TKeyOutcome::Taken;
    return key == TGridKey::ShiftTab ? TKeyOutcome::FocusPrevious : TKeyOutcome::FocusNext;
}

void TypeGridText(TStringGrid& grid, std::u16string_view typed)
{
    for (const char16_t unit : typed)
        if (IsPrintableLatin1(unit))
            grid.TypeChar(static_cast<char>(unit));
}
