// The table of the window's controls that both skins build from: what a skin relies on when it
// walks it (each parent before its controls, names unique, every control inside its parent, the
// tab orders complete and in the table's order), and the walk of Tab through the whole window.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "form/FormLayout.h"

namespace {

std::vector<std::string> NamesOf(const std::vector<const TControlLayout*>& controls)
{
    std::vector<std::string> names;
    for (const TControlLayout* control : controls)
        names.emplace_back(control->Name);
    return names;
}

TEST(FormLayout, NamesAreUniqueAndEachParentComesBeforeItsControlsAndHoldsControls)
{
    const TFormLayout& form = Form1Layout();
    std::set<std::string_view> seen{form.Name};
    for (const TControlLayout& control : form.Controls) {
        SCOPED_TRACE(std::string(control.Name));
        EXPECT_TRUE(seen.contains(control.Parent));
        EXPECT_TRUE(seen.insert(control.Name).second);
        if (control.Parent != form.Name) {
            EXPECT_TRUE(HoldsControls(ControlLayout(control.Parent).Kind));
        }
        // A tab sheet lies on the tab control alone, and nothing else does.
        EXPECT_EQ(control.Kind == TControlKind::TabSheet,
                  control.Parent != form.Name && ControlLayout(control.Parent).Kind == TControlKind::TabControl);
    }
}

// A tab sheet fills its tab control's page area, which lies inside the tab control: its controls
// lie inside the tab control's size.
TEST(FormLayout, EveryControlLiesInsideItsParent)
{
    const TFormLayout& form = Form1Layout();
    for (const TControlLayout& control : form.Controls) {
        if (control.Kind == TControlKind::TabSheet)
            continue;
        SCOPED_TRACE(std::string(control.Name));
        int width = form.OuterWidth;
        int height = form.OuterHeight;
        if (control.Parent != form.Name) {
            const TControlLayout* parent = &ControlLayout(control.Parent);
            if (parent->Kind == TControlKind::TabSheet)
                parent = &ControlLayout(parent->Parent);
            width = parent->Width;
            height = parent->Height;
        }
        EXPECT_GT(control.Width, 0);
        EXPECT_GT(control.Height, 0);
        EXPECT_GE(control.Left, 0);
        EXPECT_GE(control.Top, 0);
        EXPECT_LE(control.Left + control.Width, width);
        EXPECT_LE(control.Top + control.Height, height);
    }
}

// Each parent's controls that Tab reaches have the orders 0, 1, 2... and stand in that order in
// the table, which is the order in which the Win32 window makes them and its dialog keys walk
// them. Labels and tab sheets have none; every other control has one.
TEST(FormLayout, EachParentsTabOrdersRunFromZeroWithoutAGapInTheTablesOrder)
{
    const TFormLayout& form = Form1Layout();
    std::vector<std::string_view> parents{form.Name};
    for (const TControlLayout& control : form.Controls)
        parents.push_back(control.Name);
    for (const std::string_view parent : parents) {
        SCOPED_TRACE(std::string(parent));
        int next = 0;
        for (const TControlLayout* control : ControlsOn(parent)) {
            const bool reached = control->Kind != TControlKind::Label && control->Kind != TControlKind::TabSheet;
            EXPECT_EQ(control->TabOrder, reached ? next : NoTabOrder) << control->Name;
            next += reached ? 1 : 0;
        }
    }
}

TEST(FormLayout, TabWalksTheTabControlThenEachTabsControlsInTheirOrder)
{
    const std::vector<std::string> expected{
        "PageControl1",   "EditPrintX",    "EditPrintY",    "EditPrintString", "ButtonPrintPrint",
        "ButtonPrintFill", "EditFill",     "ButtonReadRead", "EditReadAddress", "EditReadLength",
        "StringGridHex",  "StringGridASC", "Button2",       "MemoInspector",   "MemoAsc",
        "ButtonAscAsc"};
    EXPECT_EQ(NamesOf(TabChain()), expected);
}

// The inspector and its label stand in the room of the Hex Edit tab right of Button2 and above
// the grids' panel, inside the tab's page, and overlap no control of the layout.
TEST(FormLayout, TheInspectorStandsInTheFreeRoomRightOfButton2OverNoControl)
{
    struct TBox {
        int Left, Top, Right, Bottom;
    };
    auto box = [](const TControlLayout& c) { return TBox{c.Left, c.Top, c.Left + c.Width, c.Top + c.Height}; };
    auto overlap = [](TBox a, TBox b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    const TBox button = box(ControlLayout("Button2"));
    const TBox panel = box(ControlLayout("PanelEditHex"));
    const TControlLayout& pages = ControlLayout("PageControl1");
    for (const char* name : {"LabelInspector", "MemoInspector"}) {
        SCOPED_TRACE(name);
        const TControlLayout& inspector = ControlLayout(name);
        EXPECT_EQ(inspector.Parent, "TabSheetEdit");
        const TBox room = box(inspector);
        EXPECT_GE(room.Left, button.Right);
        EXPECT_GE(room.Top, 0);
        EXPECT_LE(room.Bottom, panel.Top);
        // The page lies inside the tab control's frame, a few pixels narrower than it.
        EXPECT_LE(room.Right, pages.Width - 8);
        for (const TControlLayout* other : ControlsOn("TabSheetEdit")) {
            if (other != &inspector) {
                EXPECT_FALSE(overlap(room, box(*other))) << other->Name;
            }
        }
    }
    EXPECT_TRUE(ControlLayout("MemoInspector").ReadOnly);
}

TEST(FormLayout, TheFormHasItsCaptionPlaceSizeFontsAndStartTab)
{
    const TFormLayout& form = Form1Layout();
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(form.Caption, "Form1");
    EXPECT_EQ(form.Left, 83);
    EXPECT_EQ(form.Top, 42);
    EXPECT_EQ(form.OuterWidth, 646);
    EXPECT_EQ(form.OuterHeight, 514);
    EXPECT_EQ(form.Font.Family, "MS Sans Serif");
    EXPECT_EQ(form.Font.PixelHeight, 11);
    EXPECT_FALSE(form.Font.FixedPitch);
    EXPECT_EQ(form.GridFont.Family, "Courier New");
    EXPECT_EQ(form.GridFont.PixelHeight, 11);
    EXPECT_TRUE(form.GridFont.FixedPitch);
    EXPECT_EQ(ControlLayout(form.StartTab).Kind, TControlKind::TabSheet);
    EXPECT_EQ(ControlLayout(form.StartTab).Text, "ASC Text");
    EXPECT_EQ(NamesOf(ControlsOn("PageControl1")),
              (std::vector<std::string>{"TabSheetPrint", "TabSheetRead", "TabSheetEdit", "TabSheetText"}));
}

// Each label names the edit (or the memo) beside it on its own parent.
TEST(FormLayout, EachLabelNamesAnEditOnItsParent)
{
    for (const TControlLayout& control : Form1Layout().Controls) {
        if (control.Kind != TControlKind::Label)
            continue;
        SCOPED_TRACE(std::string(control.Name));
        ASSERT_FALSE(control.LabelFor.empty());
        const TControlLayout& edit = ControlLayout(control.LabelFor);
        EXPECT_TRUE(edit.Kind == TControlKind::Edit || edit.Kind == TControlKind::Memo);
        EXPECT_EQ(edit.Parent, control.Parent);
    }
}

TEST(FormLayout, AnUnknownNameIsRefused)
{
    EXPECT_THROW(ControlLayout("Button3"), std::out_of_range);
    EXPECT_TRUE(ControlsOn("Button3").empty());
}

} // namespace
