#include "memblock/EditHistory.h"

void TEditHistory::Record(std::size_t Index, std::uint8_t Before, std::uint8_t After)
{
    if (Before == After)
        return;
    Steps.resize(Done);
    // A clean state among the dropped steps can no longer be reached.
    if (Clean && *Clean > Done)
        Clean.reset();
    Steps.push_back({Index, Before, After});
    Done = Steps.size();
}

std::optional<TByteEdit> TEditHistory::Undo()
{
    if (!CanUndo())
        return std::nullopt;
    return Steps[--Done];
}

std::optional<TByteEdit> TEditHistory::Redo()
{
    if (!CanRedo())
        return std::nullopt;
    return Steps[Done++];
}

void TEditHistory::Clear()
{
    Steps.clear();
    Done = 0;
    Clean = 0;
}
