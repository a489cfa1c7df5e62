#pragma once

#include <functional>

#include "memblock/EditHistory.h"

// The answer to the question whether to save an edited block before it is given up.
enum class TSaveAnswer { Save, Discard, Cancel };

// The question, as both windows ask it, with one button for each answer.
inline constexpr const char* SaveChangesQuestion =
    "The block has been edited since it was last read, loaded or saved. Save it?";

// The caption of an answer's button: "Save", "Discard" or "Cancel".
const char* SaveAnswerWord(TSaveAnswer answer);

// Whether a block may be given up (the window closes, a read or a load replaces it). A block
// without unsaved edits may, without a question; otherwise the user is asked: Save saves it
// first and goes on only when the save was made (a cancelled save stays, a failed one throws),
// Discard goes on, Cancel stays.
bool MayGiveUpBlock(const TEditHistory& history, const std::function<TSaveAnswer()>& ask,
                    const std::function<bool()>& save);
