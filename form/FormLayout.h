#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "grid/GridScrolling.h"

// The window described once, as data: the form with its place, size and fonts, and every
// control under it with its kind, parent, place, text and tab order. Both skins build their
// window by walking this table, each with one maker per kind, so that a control added here
// appears in both windows, where the table puts it. Positions and sizes are in pixels at 96
// pixels per inch; left and top are relative to the control's parent.

// What a control of the table is, each kind made by a maker of each skin's own.
enum class TControlKind {
    TabControl, // the tabs; its sheets are its children
    TabSheet,   // one tab's page, which fills the tab control's page area; its text is the tab's caption
    Panel,      // holds controls; raised, or flat without a 3-D border
    Label,      // a caption; it grows to its text where the font runs wider than the layout's
    Edit,       // a single-line edit without a length limit of its own
    Button,
    Memo,       // many lines, editable, or only read where ReadOnly
    Grid,       // a string grid over one of the window's two grids' models
};

// A font by its family and its character height in pixels; a fixed-pitch font is asked for as
// one, so that a stand-in for a missing family is one too.
struct TFontLayout {
    std::string_view Family{};
    int PixelHeight = 0;
    bool FixedPitch = false;
};

// The tab order of a control that Tab does not reach.
inline constexpr int NoTabOrder = -1;

struct TControlLayout {
    // The control's name: its object name in the Qt window, the name that the Win32 window finds
    // it by.
    std::string_view Name{};
    TControlKind Kind = TControlKind::Label;
    // The form's name for a control that lies on the form itself.
    std::string_view Parent{};
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // The caption of a label, button or tab sheet, the first text of an edit or memo.
    std::string_view Text{};
    // The order in which Tab walks its parent's controls, from 0; NoTabOrder for a label or a tab
    // sheet, which Tab does not reach (the tab control shows its sheets in the table's order).
    int TabOrder = NoTabOrder;
    // A panel without a 3-D border.
    bool Flat = false;
    // A memo that wraps its long lines to its width.
    bool Wrapped = false;
    // A memo that the window writes and the user only reads (the byte at the cursor).
    bool ReadOnly = false;
    // The scroll bars of a memo or a grid.
    TScrollStyle ScrollBars = TScrollStyle::ssNone;
    // A grid's rows that label its columns (the offsets), drawn as headers.
    int HeaderRows = 0;
    // A label's control: the edit or memo that it names, for assistive technology too.
    std::string_view LabelFor{};
};

struct TFormLayout {
    std::string_view Name{};
    std::string_view Caption{};
    // The outer place and size, frame included; the window shows at that place, not centred.
    int Left = 0;
    int Top = 0;
    int OuterWidth = 0;
    int OuterHeight = 0;
    // The font of the window and every control on it but the grids.
    TFontLayout Font{};
    // The font of the grids' cells and their editors.
    TFontLayout GridFont{};
    // The tab sheet shown when the window opens.
    std::string_view StartTab{};
    // Every control, each after its parent. Each parent's controls that Tab reaches stand in
    // their tab order, so that a skin whose Tab walks the controls in the order they were made
    // (Win32's dialog keys) walks them in the table's order too.
    std::span<const TControlLayout> Controls{};
};

// The tool's one window, "Form1".
const TFormLayout& Form1Layout();

// The control of that name in the window's table; throws std::out_of_range where none has it.
const TControlLayout& ControlLayout(std::string_view name);

// The controls on a parent (the form's name for those on the form), in the table's order.
std::vector<const TControlLayout*> ControlsOn(std::string_view parent);

// Whether a control holds others: the tab control, a tab sheet or a panel.
bool HoldsControls(TControlKind kind);

// The controls that Tab reaches in the whole window, in the order it walks them: each parent's
// controls in their tab order, a control that holds others followed by those it holds (the tab
// sheets in their order), the tab control first of all.
std::vector<const TControlLayout*> TabChain();
