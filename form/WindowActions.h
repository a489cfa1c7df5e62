#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "form/HexEditState.h"

// The window's actions, once for both windows, as data: each action's caption, its shortcuts,
// where it acts, the context menus that list it and when it is enabled. A skin builds its
// shortcuts (accelerators), its context menus and their greying by walking this table and runs
// an action by its name alone; it names no caption, key or menu entry of its own, so that an
// entry added here appears in both windows.

enum class TWindowAction {
    // The grids' copies: each grid copies its own range, as hex digits or as text; and each
    // grid's paste, of hex pairs or of characters, from the clipboard.
    HexCopyHex,
    HexCopyText,
    HexPaste,
    ASCCopyHex,
    ASCCopyText,
    ASCPaste,
    // The Hex Edit tab's actions on the block.
    GoTo,
    Undo,
    Redo,
    Find,
    FindNext,
    FindPrevious,
    NextChange,
    // A text edit's own editing, as the memo's menu lists it.
    TextUndo,
    TextRedo,
    TextCut,
    TextCopy,
    TextPaste,
    TextDelete,
    TextSelectAll,
    // The block's files and a new read of it, anywhere in the window.
    ReadAgain,
    Save,
    Load,
};

// A shortcut's key: a letter pressed with Ctrl held, or a function key, each with or without
// Ctrl and Shift. The key of no shortcut is all zero.
struct TShortcutKey {
    // 'A' to 'Z', in upper case; 0 for a function key.
    char Letter = 0;
    // 1 to 12 for F1 to F12; 0 for a letter.
    int Function = 0;
    bool Ctrl = false;
    bool Shift = false;
    bool operator==(const TShortcutKey&) const = default;
};

inline constexpr int LastFunctionKey = 12;

// A letter with Ctrl, and with Shift too where `shift` is true: CtrlKey('Z', true) is Ctrl+Shift+Z.
constexpr TShortcutKey CtrlKey(char letter, bool shift = false)
{
    return {letter, 0, true, shift};
}

// A function key, alone or with Ctrl or Shift: FunctionKey(3) is F3.
constexpr TShortcutKey FunctionKey(int number, bool ctrl = false, bool shift = false)
{
    return {0, number, ctrl, shift};
}

// Where an action acts, and so where its shortcut is taken: anywhere in the window, while the
// focus is on the Hex Edit tab, while one grid has the focus, or in the text edit with the focus,
// whose keys are its own (the window binds none of them; the edit acts on them itself).
enum class TActionPlace { Window, HexEditTab, HexGrid, CharGrid, TextEdit };

// The context menus, as a set of bits: an action lists the menus that offer it.
enum TActionMenu : unsigned {
    HexGridMenu = 1u << 0,
    CharGridMenu = 1u << 1,
    MemoMenu = 1u << 2,
};

// What a text edit offers at a moment, as its control tells it.
struct TTextEditState {
    bool Editable = true;
    bool CanUndo = false;
    bool CanRedo = false;
    bool Selected = false;
    // Text on the clipboard to paste.
    bool CanPaste = false;
    bool HoldsText = false;
};

// When an action is enabled: always, or as the Hex Edit tab (THexEditState) or the text edit
// (TTextEditState) offers it.
enum class TActionEnabled {
    Always,
    BlockCopy,
    BlockGoTo,
    // Paste, the searches and the move to a change: the grids show the block's bytes, as for Go to.
    BlockBytes,
    BlockUndo,
    BlockRedo,
    TextUndo,
    TextRedo,
    // Cut and Delete: a selection in an editable text.
    TextChangeSelection,
    TextCopySelection,
    TextPaste,
    TextSelectAll,
};

struct TWindowActionEntry {
    TWindowAction Action;
    // The action's name, under which a skin names its objects ("Action" and this, for Qt).
    const char* Name;
    // The caption in menus; "&" marks the access key.
    const char* Caption;
    // Its shortcuts, the first of them the one that menus show; unused ones are {0}.
    std::array<TShortcutKey, 2> Keys;
    TActionPlace Place;
    unsigned Menus;
    // Entries of one menu stand in the table's order; a separator parts two groups.
    int MenuGroup;
    TActionEnabled Enabled;
};

inline constexpr TWindowActionEntry WindowActions[] = {
    {TWindowAction::HexCopyHex, "HexCopyHex", "Copy as hex", {{CtrlKey('C')}}, TActionPlace::HexGrid, HexGridMenu, 0,
     TActionEnabled::BlockCopy},
    {TWindowAction::HexCopyText, "HexCopyText", "Copy as text", {}, TActionPlace::HexGrid, HexGridMenu, 0,
     TActionEnabled::BlockCopy},
    {TWindowAction::HexPaste, "HexPaste", "Paste hex", {{CtrlKey('V')}}, TActionPlace::HexGrid, HexGridMenu, 0,
     TActionEnabled::BlockBytes},
    {TWindowAction::ASCCopyHex, "ASCCopyHex", "Copy as hex", {}, TActionPlace::CharGrid, CharGridMenu, 0,
     TActionEnabled::BlockCopy},
    {TWindowAction::ASCCopyText, "ASCCopyText", "Copy as text", {{CtrlKey('C')}}, TActionPlace::CharGrid,
     CharGridMenu, 0, TActionEnabled::BlockCopy},
    {TWindowAction::ASCPaste, "ASCPaste", "Paste text", {{CtrlKey('V')}}, TActionPlace::CharGrid, CharGridMenu, 0,
     TActionEnabled::BlockBytes},
    {TWindowAction::GoTo, "GoTo", "Go to address...", {{CtrlKey('G')}}, TActionPlace::HexEditTab,
     HexGridMenu | CharGridMenu, 1, TActionEnabled::BlockGoTo},
    {TWindowAction::Undo, "Undo", "Undo", {{CtrlKey('Z')}}, TActionPlace::HexEditTab, HexGridMenu | CharGridMenu, 1,
     TActionEnabled::BlockUndo},
    {TWindowAction::Redo, "Redo", "Redo", {{CtrlKey('Z', true), CtrlKey('Y')}}, TActionPlace::HexEditTab,
     HexGridMenu | CharGridMenu, 1, TActionEnabled::BlockRedo},
    {TWindowAction::Find, "Find", "Find...", {{CtrlKey('F')}}, TActionPlace::HexEditTab, HexGridMenu | CharGridMenu,
     6, TActionEnabled::BlockBytes},
    {TWindowAction::FindNext, "FindNext", "Find next", {{FunctionKey(3)}}, TActionPlace::HexEditTab,
     HexGridMenu | CharGridMenu, 6, TActionEnabled::BlockBytes},
    {TWindowAction::FindPrevious, "FindPrevious", "Find previous", {{FunctionKey(3, false, true)}},
     TActionPlace::HexEditTab, HexGridMenu | CharGridMenu, 6, TActionEnabled::BlockBytes},
    {TWindowAction::NextChange, "NextChange", "Next change", {{FunctionKey(3, true)}}, TActionPlace::HexEditTab,
     HexGridMenu | CharGridMenu, 6, TActionEnabled::BlockBytes},
    {TWindowAction::TextUndo, "TextUndo", "&Undo", {{CtrlKey('Z')}}, TActionPlace::TextEdit, MemoMenu, 2,
     TActionEnabled::TextUndo},
    {TWindowAction::TextRedo, "TextRedo", "&Redo", {{CtrlKey('Z', true), CtrlKey('Y')}}, TActionPlace::TextEdit,
     MemoMenu, 2, TActionEnabled::TextRedo},
    {TWindowAction::TextCut, "TextCut", "Cu&t", {{CtrlKey('X')}}, TActionPlace::TextEdit, MemoMenu, 3,
     TActionEnabled::TextChangeSelection},
    {TWindowAction::TextCopy, "TextCopy", "&Copy", {{CtrlKey('C')}}, TActionPlace::TextEdit, MemoMenu, 3,
     TActionEnabled::TextCopySelection},
    {TWindowAction::TextPaste, "TextPaste", "&Paste", {{CtrlKey('V')}}, TActionPlace::TextEdit, MemoMenu, 3,
     TActionEnabled::TextPaste},
    {TWindowAction::TextDelete, "TextDelete", "&Delete", {}, TActionPlace::TextEdit, MemoMenu, 3,
     TActionEnabled::TextChangeSelection},
    {TWindowAction::TextSelectAll, "TextSelectAll", "Select &All", {{CtrlKey('A')}}, TActionPlace::TextEdit, MemoMenu,
     4, TActionEnabled::TextSelectAll},
    {TWindowAction::ReadAgain, "ReadAgain", "Read again", {{FunctionKey(5)}}, TActionPlace::Window,
     HexGridMenu | CharGridMenu, 7, TActionEnabled::Always},
    {TWindowAction::Save, "Save", "Save block...", {{CtrlKey('S')}}, TActionPlace::Window,
     HexGridMenu | CharGridMenu | MemoMenu, 5, TActionEnabled::Always},
    {TWindowAction::Load, "Load", "Load block...", {{CtrlKey('O')}}, TActionPlace::Window,
     HexGridMenu | CharGridMenu | MemoMenu, 5, TActionEnabled::Always},
};

// An action's entry in the table.
const TWindowActionEntry& WindowActionEntry(TWindowAction action);

// The shortcuts of an entry that are in use.
std::span<const TShortcutKey> ShortcutsOf(const TWindowActionEntry& entry);

// Whether the window binds an entry's keys as its shortcuts: every place but a text edit's, whose
// keys the edit acts on itself. A menu shows the key of such an entry only.
bool WindowBindsKeys(const TWindowActionEntry& entry);

// The key as menus show it: "Ctrl+S", "Ctrl+Shift+Z", "F3", "Shift+F3", "Ctrl+F3".
std::array<char, 16> KeyText(TShortcutKey key);

// One entry of a context menu as a skin builds it: an action, or a separator before the next.
struct TMenuItem {
    const TWindowActionEntry* Entry = nullptr; // nullptr: a separator
};

// The entries that a menu lists, in the table's order, with a separator between two groups.
std::span<const TMenuItem> MenuItems(TActionMenu menu);

// Whether an action is enabled now, as the Hex Edit tab and the text edit offer it.
bool ActionEnabled(const TWindowActionEntry& entry, const THexEditState& block, const TTextEditState& text = {});
