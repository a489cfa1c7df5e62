#pragma once

#include <string_view>

#include "grid/StringGrid.h"

// How a view hands its toolkit's keys to a grid, the same for every view: each view only names
// the key; which keys extend the range and which characters pass are decided here.

enum class TShiftKey { Released, Held };

// What the view does once the grid has had the key.
enum class TKeyOutcome { Taken, FocusNext, FocusPrevious };

// A key without a character. Shift with a key that moves keeps the range and extends it; Tab and
// Shift+Tab are keys of their own, and F2 and Delete do not move. A Tab that the grid does not
// take (a grid without goTabs) moves the focus on, or back for Shift+Tab.
TKeyOutcome PressGridKey(TStringGrid& grid, TGridKey key, TShiftKey shift);

// Typed text, as the toolkit reports it in UTF-16 code units: each Latin-1 character but the
// control codes 0 to 31 and 127 goes to the grid as a typed character (Backspace, Enter and
// Escape come as keys of their own); any other unit (a character that Latin-1 cannot hold, half
// of a pair) is dropped.
void TypeGridText(TStringGrid& grid, std::u16string_view typed);
