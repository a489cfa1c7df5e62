#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One stored byte: where in the block, what it held and what it holds since.
struct TByteEdit {
    std::size_t Index = 0;
    std::uint8_t Before = 0;
    std::uint8_t After = 0;
    bool operator==(const TByteEdit&) const = default;
};

// The history of a block's byte edits, for undo and redo: one step per byte that a store
// changed, or one step for all the bytes of a paste. A store that leaves the byte as it was is
// no step, so a pair stored twice (on its second digit and again when the editor closes) counts
// once. A new step drops the steps that
// were undone. The history also knows whether the block differs from its last clean state (a
// read, a load or a save): undoing back to that state makes it clean again.
class TEditHistory {
public:
    // A store of After over Before at Index.
    void Record(std::size_t Index, std::uint8_t Before, std::uint8_t After);
    // Stores of several bytes at once, which undo and redo take as one step; the bytes that keep
    // their value are left out of it, and a step of none is no step.
    void RecordStep(std::vector<TByteEdit> Edits);

    // The step to take back (write each Before, in the order given), and the step to take again
    // (write each After); empty when there is none.
    std::vector<TByteEdit> Undo();
    std::vector<TByteEdit> Redo();
    bool CanUndo() const { return Done > 0; }
    bool CanRedo() const { return Done < Steps.size(); }

    // A new history, with the block clean: after a read or a load.
    void Clear();
    // The block as it is now counts as clean: after a save.
    void MarkClean() { Clean = Done; }
    // Whether the block differs by any step from its clean state.
    bool Modified() const { return Clean != Done; }

private:
    std::vector<std::vector<TByteEdit>> Steps;
    // Steps[0 .. Done - 1] are in the block; the rest were undone.
    std::size_t Done = 0;
    // The number of steps done at the clean state; nothing once that state cannot come back.
    std::optional<std::size_t> Clean = 0;
};
