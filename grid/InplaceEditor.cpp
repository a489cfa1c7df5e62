#include "grid/InplaceEditor.h"

#include <algorithm>

void TInplaceEditor::Load(const std::string& text, const std::string& mask, TLoad load)
{
    Content = text;
    EditMask = TEditMask(mask);
    if (load == TLoad::SelectAll) {
        SelectionStart = 0;
        SelectionLength = Content.size();
    } else {
        PlaceCaret(Content.size());
    }
}

void TInplaceEditor::ShapeForMask()
{
    if (EditMask.Empty())
        return;
    Content = EditMask.Shape(Content);
    SelectionStart = std::min(SelectionStart, Content.size());
    SelectionLength = std::min(SelectionLength, Content.size() - SelectionStart);
}

void TInplaceEditor::PlaceCaret(std::size_t position)
{
    SelectionStart = std::min(position, Content.size());
    SelectionLength = 0;
}

// A masked editor keeps one character per position: erasing blanks positions.
bool TInplaceEditor::BlankSelection()
{
    if (SelectionLength == 0)
        return false;
    if (EditMask.Empty())
        Content.erase(SelectionStart, SelectionLength);
    else
        std::fill_n(Content.begin() + static_cast<std::ptrdiff_t>(SelectionStart), SelectionLength, ' ');
    PlaceCaret(SelectionStart);
    return true;
}

bool TInplaceEditor::Insert(char typed)
{
    if (EditMask.Empty()) {
        BlankSelection();
        Content.insert(Content.begin() + static_cast<std::ptrdiff_t>(SelectionStart), typed);
        PlaceCaret(SelectionStart + 1);
        return true;
    }
    ShapeForMask();
    const std::size_t position = SelectionStart;
    const auto accepted = EditMask.Accept(position, typed);
    if (!accepted)
        return false; // not a character for this position, or past the last position
    BlankSelection();
    Content[position] = *accepted;
    PlaceCaret(position + 1);
    return true;
}

bool TInplaceEditor::EraseBackward()
{
    ShapeForMask();
    if (BlankSelection())
        return true;
    if (SelectionStart == 0)
        return false;
    SelectionStart -= 1;
    SelectionLength = 1;
    return BlankSelection();
}

bool TInplaceEditor::EraseForward()
{
    ShapeForMask();
    if (BlankSelection())
        return true;
    if (SelectionStart >= Content.size())
        return false;
    SelectionLength = 1;
    return BlankSelection();
}

void TInplaceEditor::MoveCaret(TCaretMove move)
{
    const std::size_t caret = Caret();
    switch (move) {
    case TCaretMove::Left:
        PlaceCaret(SelectionLength > 0 ? SelectionStart : (caret == 0 ? 0 : caret - 1));
        break;
    case TCaretMove::Right:
        PlaceCaret(SelectionLength > 0 ? caret : caret + 1);
        break;
    case TCaretMove::Home:
        PlaceCaret(0);
        break;
    case TCaretMove::End:
        PlaceCaret(Content.size());
        break;
    }
}
