#include "form/HexEditState.h"

THexEditState HexEditStateOf(const TMemBlock& block)
{
    const bool earlier = block.GridsShow() == TGridsShow::EarlierBlock;
    const bool current = block.GridsShow() == TGridsShow::CurrentBlock;
    THexEditState state;
    state.GridsTakeTyping = !earlier;
    state.GridsDimmed = earlier;
    state.Copy = current;
    // An empty block has no address to go to.
    state.GoTo = current && block.BlockSize > 0;
    state.Undo = current && block.History.CanUndo();
    state.Redo = current && block.History.CanRedo();
    return state;
}
