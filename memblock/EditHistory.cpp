#include "memblock/EditHistory.h"

#include <algorithm>

void TEditHistory::Record(std::size_t Index, std::uint8_t Before, std::uint8_t After)
{
    RecordStep({{Index, Before, After}});
}

void TEditHistory::RecordStep(std::vector<TByteEdit> Edits)
{
    std::erase_if(Edits, [](const TByteEdit& edit) { return edit.Before == edit.After; });
    if (Edits.empty())
        return;
    Steps.resize(Done);
    // A clean state among the dropped steps can no longer be reached.
    if (Clean && *Clean > Done)
        Clean.reset();
    Steps.push_back(std::move(Edits));
    Done = Steps.size();
}

std::vector<TByteEdit> TEditHistory::Undo()
{
    if (!CanUndo())
        return {};
    // Taken back last byte first, so that a byte stored twice in one step gets its first Before.
    std::vector<TByteEdit> step = Steps[--Done];
    std::reverse(step.begin(), step.end());
    return step;
}

std::vector<TByteEdit> TEditHistory::Redo()
{
    if (!CanRedo())
        return {};
    return Steps[Done++];
}

void TEditHistory::Clear()
{
    Steps.clear();
    Done = 0;
    Clean = 0;
}
