#include "form/WindowShortcuts.h"

#include <algorithm>

namespace {

bool HasKey(const TWindowActionEntry& entry, TShortcutKey key)
{
    return std::ranges::find(ShortcutsOf(entry), key) != ShortcutsOf(entry).end();
}

bool ActsAt(TActionPlace place, TShortcutFocus focus)
{
    switch (place) {
    case TActionPlace::Window: return true;
    case TActionPlace::HexEditTab: return focus.OnHexEditTab;
    case TActionPlace::HexGrid: return focus.Grid == TFocusGrid::Hex;
    case TActionPlace::CharGrid: return focus.Grid == TFocusGrid::Char;
    case TActionPlace::TextEdit: return false;
    }
    return false;
}

} // namespace

bool TextEditKeepsKey(TShortcutKey key)
{
    return std::ranges::any_of(WindowActions, [key](const TWindowActionEntry& entry) {
        return !WindowBindsKeys(entry) && HasKey(entry, key);
    });
}

std::optional<TBlockShortcut> ShortcutAction(TShortcutKey key, TShortcutFocus focus)
{
    if (focus.InTextEdit && TextEditKeepsKey(key))
        return std::nullopt;
    for (const TWindowActionEntry& entry : WindowActions)
        if (WindowBindsKeys(entry) && HasKey(entry, key) && ActsAt(entry.Place, focus))
            return entry.Action;
    return std::nullopt;
}
