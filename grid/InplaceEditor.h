#pragma once

#include <string>

#include "grid/EditMask.h"

// The string grid's in-place cell editor: closed, or open on one cell with a text, a caret and a
// selection, and perhaps an edit mask. It only edits its text; the grid decides when it opens
// and closes and raises the events.
class TInplaceEditor {
public:
    enum class TLoad { SelectAll, CaretAtEnd };
    enum class TCaretMove { Left, Right, Home, End };

    bool Open = false;
    int Col = 0;
    int Row = 0;

    const std::string& Text() const { return Content; }
    std::size_t SelStart() const { return SelectionStart; }
    std::size_t SelLength() const { return SelectionLength; }
    const TEditMask& Mask() const { return EditMask; }

    // Puts a cell's text into the editor. A masked editor shows it as it is until the first edit
    // gives it the mask's shape, so that opening and closing the editor changes no cell.
    void Load(const std::string& text, const std::string& mask, TLoad load);

    // Each returns true when the text changed.
    bool Insert(char typed);
    bool EraseBackward();
    bool EraseForward();

    void MoveCaret(TCaretMove move);

private:
    void ShapeForMask();
    std::size_t Caret() const { return SelectionStart + SelectionLength; }
    void PlaceCaret(std::size_t position);
    bool BlankSelection();

    std::string Content;
    TEditMask EditMask;
    std::size_t SelectionStart = 0;
    std::size_t SelectionLength = 0;
};
