#pragma once

#include <optional>

// The window's shortcuts for the block's actions, and where each of them acts, decided without a
// toolkit: Save and Load anywhere in the window, Go to, Undo and Redo only while the focus is on
// the Hex Edit tab, whose actions they are. A text edit with the focus keeps the keys of its own
// editing (its Ctrl+Z undoes its typing), and where a key acts nowhere it stays with the focus.

enum class TBlockShortcut { Save, Load, GoTo, Undo, Redo };

// Where a shortcut acts: anywhere in the window, or while the focus is on the Hex Edit tab.
enum class TShortcutScope { Window, HexEditTab };

// A key pressed with Ctrl held: its letter, in upper case, and whether Shift was held too.
struct TControlKey {
    char Letter;
    bool Shift = false;
    bool operator==(const TControlKey&) const = default;
};

struct TWindowShortcut {
    TControlKey Key;
    TBlockShortcut Action;
    TShortcutScope Scope;
};

inline constexpr TWindowShortcut WindowShortcuts[] = {
    {{'S'}, TBlockShortcut::Save, TShortcutScope::Window},
    {{'O'}, TBlockShortcut::Load, TShortcutScope::Window},
    {{'G'}, TBlockShortcut::GoTo, TShortcutScope::HexEditTab},
    {{'Z'}, TBlockShortcut::Undo, TShortcutScope::HexEditTab},
    {{'Z', true}, TBlockShortcut::Redo, TShortcutScope::HexEditTab},
    {{'Y'}, TBlockShortcut::Redo, TShortcutScope::HexEditTab},
};

// Where the focus is as a key is pressed: on the Hex Edit tab (one of its controls), and in a
// text edit that edits its own text (a grid's editor, whose keys go to its grid, is none).
struct TShortcutFocus {
    bool OnHexEditTab = false;
    bool InTextEdit = false;
};

// Whether a text edit keeps a key for its own editing: undo and redo, cut, copy, paste and
// select all.
bool TextEditKeepsKey(TControlKey key);

// The action that a key triggers where the focus is; nothing where it triggers none there.
std::optional<TBlockShortcut> ShortcutAction(TControlKey key, TShortcutFocus focus);
