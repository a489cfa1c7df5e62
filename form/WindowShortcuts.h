#pragma once

#include <optional>

#include "form/WindowActions.h"

// Where the window's shortcuts act, decided without a toolkit from the table of the window's
// actions (WindowActions): Save, Load and Read again anywhere in the window, Go to, Undo, Redo,
// Find with its next and previous and the next change only while the focus is on the Hex Edit
// tab, whose actions they are, and a grid's copy and paste while that grid has the focus. A text
// edit with the focus keeps the keys of its own editing (its Ctrl+Z undoes its typing), and where
// a key acts nowhere it stays with the focus.

// The actions that shortcuts reach are the window's actions.
using TBlockShortcut = TWindowAction;

// The grid that has the focus, if one has.
enum class TFocusGrid { None, Hex, Char };

// Where the focus is as a key is pressed: on the Hex Edit tab (one of its controls), and in a
// text edit that edits its own text (a grid's editor, whose keys go to its grid, is none).
struct TShortcutFocus {
    bool OnHexEditTab = false;
    bool InTextEdit = false;
    TFocusGrid Grid = TFocusGrid::None;
};

// Whether a text edit keeps a key for its own editing: the keys of the text edit's actions
// (undo and redo, cut, copy, paste and select all).
bool TextEditKeepsKey(TShortcutKey key);

// The action that a key triggers where the focus is; nothing where it triggers none there.
std::optional<TBlockShortcut> ShortcutAction(TShortcutKey key, TShortcutFocus focus);
