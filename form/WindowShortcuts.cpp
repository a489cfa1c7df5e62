#include "form/WindowShortcuts.h"

#include <algorithm>
#include <iterator>

bool TextEditKeepsKey(TControlKey key)
{
    constexpr TControlKey kept[] = {{'Z'}, {'Z', true}, {'Y'}, {'X'}, {'C'}, {'V'}, {'A'}};
    return std::ranges::find(kept, key) != std::end(kept);
}

std::optional<TBlockShortcut> ShortcutAction(TControlKey key, TShortcutFocus focus)
{
    if (focus.InTextEdit && TextEditKeepsKey(key))
        return std::nullopt;
    for (const TWindowShortcut& shortcut : WindowShortcuts)
        if (shortcut.Key == key && (shortcut.Scope == TShortcutScope::Window || focus.OnHexEditTab))
            return shortcut.Action;
    return std::nullopt;
}
