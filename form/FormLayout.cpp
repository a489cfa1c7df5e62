#include "form/FormLayout.h"

#include "memblock/ByteInspector.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using enum TControlKind;
using enum TScrollStyle;

constexpr TControlLayout Controls[] = {
    {.Name = "PageControl1", .Kind = TabControl, .Parent = "Form1", .Left = 8, .Top = 16, .Width = 625,
     .Height = 449, .TabOrder = 0},
    {.Name = "TabSheetPrint", .Kind = TabSheet, .Parent = "PageControl1", .Text = "Print"},
    {.Name = "TabSheetRead", .Kind = TabSheet, .Parent = "PageControl1", .Text = "Read"},
    {.Name = "TabSheetEdit", .Kind = TabSheet, .Parent = "PageControl1", .Text = "Hex Edit"},
    {.Name = "TabSheetText", .Kind = TabSheet, .Parent = "PageControl1", .Text = "ASC Text"},

    // The Print tab.
    {.Name = "Panel1", .Kind = Panel, .Parent = "TabSheetPrint", .Left = 16, .Top = 16, .Width = 185, .Height = 169,
     .TabOrder = 0},
    {.Name = "Label1", .Kind = Label, .Parent = "Panel1", .Left = 8, .Top = 8, .Width = 34, .Height = 13,
     .Text = "X Pos :", .LabelFor = "EditPrintX"},
    {.Name = "EditPrintX", .Kind = Edit, .Parent = "Panel1", .Left = 48, .Top = 8, .Width = 65, .Height = 21,
     .Text = "5", .TabOrder = 0},
    {.Name = "Label2", .Kind = Label, .Parent = "Panel1", .Left = 8, .Top = 40, .Width = 34, .Height = 13,
     .Text = "Y Pos :", .LabelFor = "EditPrintY"},
    {.Name = "EditPrintY", .Kind = Edit, .Parent = "Panel1", .Left = 48, .Top = 40, .Width = 65, .Height = 21,
     .Text = "5", .TabOrder = 1},
    {.Name = "EditPrintString", .Kind = Edit, .Parent = "Panel1", .Left = 8, .Top = 88, .Width = 169, .Height = 21,
     .Text = "HELLO WORLD!", .TabOrder = 2},
    {.Name = "ButtonPrintPrint", .Kind = Button, .Parent = "Panel1", .Left = 24, .Top = 120, .Width = 137,
     .Height = 33, .Text = "Print", .TabOrder = 3},
    {.Name = "Panel2", .Kind = Panel, .Parent = "TabSheetPrint", .Left = 208, .Top = 16, .Width = 137, .Height = 97,
     .TabOrder = 1},
    {.Name = "ButtonPrintFill", .Kind = Button, .Parent = "Panel2", .Left = 24, .Top = 8, .Width = 97, .Height = 41,
     .Text = "Fill Screen", .TabOrder = 0},
    {.Name = "Label3", .Kind = Label, .Parent = "Panel2", .Left = 8, .Top = 64, .Width = 53, .Height = 13,
     .Text = "With Char :", .LabelFor = "EditFill"},
    {.Name = "EditFill", .Kind = Edit, .Parent = "Panel2", .Left = 64, .Top = 64, .Width = 65, .Height = 21,
     .Text = "32", .TabOrder = 1},

    // The Read tab.
    {.Name = "Label4", .Kind = Label, .Parent = "TabSheetRead", .Left = 152, .Top = 24, .Width = 38, .Height = 13,
     .Text = "Address", .LabelFor = "EditReadAddress"},
    {.Name = "Label5", .Kind = Label, .Parent = "TabSheetRead", .Left = 152, .Top = 56, .Width = 33, .Height = 13,
     .Text = "Length", .LabelFor = "EditReadLength"},
    {.Name = "ButtonReadRead", .Kind = Button, .Parent = "TabSheetRead", .Left = 160, .Top = 88, .Width = 105,
     .Height = 33, .Text = "Read", .TabOrder = 0},
    {.Name = "EditReadAddress", .Kind = Edit, .Parent = "TabSheetRead", .Left = 192, .Top = 24, .Width = 65,
     .Height = 21, .Text = "0", .TabOrder = 1},
    {.Name = "EditReadLength", .Kind = Edit, .Parent = "TabSheetRead", .Left = 192, .Top = 56, .Width = 65,
     .Height = 21, .Text = "1024", .TabOrder = 2},

    // The Hex Edit tab: its panel is flat, and so are the grids on it. Row 0 of both grids holds
    // the offsets, which label the columns.
    {.Name = "PanelEditHex", .Kind = Panel, .Parent = "TabSheetEdit", .Left = 0, .Top = 56, .Width = 617,
     .Height = 313, .TabOrder = 0, .Flat = true},
    {.Name = "StringGridHex", .Kind = Grid, .Parent = "PanelEditHex", .Left = 8, .Top = 16, .Width = 417,
     .Height = 273, .TabOrder = 0, .ScrollBars = ssBoth, .HeaderRows = 1},
    {.Name = "StringGridASC", .Kind = Grid, .Parent = "PanelEditHex", .Left = 424, .Top = 16, .Width = 193,
     .Height = 273, .TabOrder = 1, .ScrollBars = ssNone, .HeaderRows = 1},
    {.Name = "Button2", .Kind = Button, .Parent = "TabSheetEdit", .Left = 152, .Top = 8, .Width = 105, .Height = 41,
     .Text = "Button2", .TabOrder = 1},
    // The byte at the cursor of either grid, read as numbers and a character, in the room right of
    // Button2 and above the grids' panel: its caption beside its three lines, which show whole.
    {.Name = "LabelInspector", .Kind = Label, .Parent = "TabSheetEdit", .Left = 272, .Top = 4, .Width = 26,
     .Height = 13, .Text = "Byte:", .LabelFor = "MemoInspector"},
    {.Name = "MemoInspector", .Kind = Memo, .Parent = "TabSheetEdit", .Left = 304, .Top = 2, .Width = 305,
     .Height = 52, .Text = NoByteAtCursor, .TabOrder = 2, .Wrapped = true, .ReadOnly = true,
     .ScrollBars = ssNone},

    // The ASC Text tab.
    {.Name = "MemoAsc", .Kind = Memo, .Parent = "TabSheetText", .Left = 64, .Top = 104, .Width = 393, .Height = 281,
     .TabOrder = 0, .Wrapped = true, .ScrollBars = ssVertical},
    {.Name = "ButtonAscAsc", .Kind = Button, .Parent = "TabSheetText", .Left = 72, .Top = 32, .Width = 153,
     .Height = 33, .Text = "Asc", .TabOrder = 1},
};

// The layout was made for "MS Sans Serif" at 11 pixels, the grids' cells for "Courier New" at 11.
constexpr TFormLayout Form1{
    .Name = "Form1",
    .Caption = "Form1",
    .Left = 83,
    .Top = 42,
    .OuterWidth = 646,
    .OuterHeight = 514,
    .Font = {"MS Sans Serif", 11, false},
    .GridFont = {"Courier New", 11, true},
    .StartTab = "TabSheetText",
    .Controls = Controls,
};

// Appends the controls on `parent` that Tab reaches, in its walk.
void AppendTabChain(std::string_view parent, std::vector<const TControlLayout*>& chain)
{
    std::vector<const TControlLayout*> controls = ControlsOn(parent);
    // The tab sheets keep the table's order, the tab control's; every other control its tab order.
    std::erase_if(controls, [](const TControlLayout* control) {
        return control->Kind != TabSheet && control->TabOrder == NoTabOrder;
    });
    std::stable_sort(controls.begin(), controls.end(), [](const TControlLayout* a, const TControlLayout* b) {
        return a->TabOrder < b->TabOrder;
    });
    for (const TControlLayout* control : controls) {
        if (control->Kind == TabControl || !HoldsControls(control->Kind))
            chain.push_back(control);
        if (HoldsControls(control->Kind))
            AppendTabChain(control->Name, chain);
    }
}

} // namespace

const TFormLayout& Form1Layout()
{
    return Form1;
}

const TControlLayout& ControlLayout(std::string_view name)
{
    for (const TControlLayout& control : Form1.Controls)
        if (control.Name == name)
            return control;
    throw std::out_of_range("The window has no control " + std::string(name));
}

std::vector<const TControlLayout*> ControlsOn(std::string_view parent)
{
    std::vector<const TControlLayout*> controls;
    for (const TControlLayout& control : Form1.Controls)
        if (control.Parent == parent)
            controls.push_back(&control);
    return controls;
}

bool HoldsControls(TControlKind kind)
{
    return kind == TabControl || kind == TabSheet || kind == Panel;
}

std::vector<const TControlLayout*> TabChain()
{
    std::vector<const TControlLayout*> chain;
    AppendTabChain(Form1.Name, chain);
    return chain;
}
