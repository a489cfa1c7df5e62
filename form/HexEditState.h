#pragma once

#include "memblock/MemBlock.h"

// What the Hex Edit tab offers at a moment, decided from the block alone; the window follows it
// after every change of the block (TMemBlock::OnChanged).
//
// After a read or a load the grids show the earlier block until "Button2" lays the new one out:
// while they do, a byte typed, copied or gone to would be the new block's at the place of a cell
// that shows the old one's. So the grids take no typing then and are drawn dimmed, and the
// actions on the grids' bytes wait for the grids to show the block. Before the first layout the
// grids show no block at all: typing there goes on as ever (it reaches no byte), but there is
// nothing to copy or go to.
struct THexEditState {
    bool GridsTakeTyping = true;
    // Drawn dimmed: the grids show an earlier block.
    bool GridsDimmed = false;
    bool Copy = false;
    bool GoTo = false;
    bool Undo = false;
    bool Redo = false;
    bool operator==(const THexEditState&) const = default;
};

THexEditState HexEditStateOf(const TMemBlock& block);

// What dimmed grids tell a user who asks (a tooltip, assistive technology).
inline constexpr const char* EarlierBlockNote =
    "These grids show the block from before the last read or load: \"Button2\" shows the new one.";
