#pragma once

#include <array>
#include <functional>

#include "memblock/EditHistory.h"

// The answer to the question whether to save an edited block before it is given up.
enum class TSaveAnswer { Save, Discard, Cancel };

// The question, as both windows ask it, with one button for each answer.
inline constexpr const char* SaveChangesQuestion =
    "The block has been edited since it was last read, loaded or saved. Save it?";

// One answer of a question: its button's caption and whether the caption's first letter is the
// button's access key.
struct TQuestionAnswer {
    TSaveAnswer Answer;
    const char* Word;
    bool AccessKey;
};

// A question as both windows ask it: in a box titled with the program's name, as the error
// display's boxes are, with its text and one button for each answer in their order. The first
// answer is the default button; closing the box (its close box, Escape) gives the answer on
// closing, which is the last button's.
struct TWindowQuestion {
    const char* Text;
    std::array<TQuestionAnswer, 3> Answers;
    TSaveAnswer OnClose;
};

// Whether to save an edited block before it is given up.
inline constexpr TWindowQuestion SaveChangesBox{
    SaveChangesQuestion,
    {{{TSaveAnswer::Save, "Save", true}, {TSaveAnswer::Discard, "Discard", true}, {TSaveAnswer::Cancel, "Cancel", false}}},
    TSaveAnswer::Cancel,
};
static_assert(SaveChangesBox.Answers.back().Answer == SaveChangesBox.OnClose,
              "a box of three buttons gives its last one's answer when it is closed");

// The caption of an answer's button: "Save", "Discard" or "Cancel".
const char* SaveAnswerWord(TSaveAnswer answer);

// Whether a block may be given up (the window closes, a read or a load replaces it). A block
// without unsaved edits may, without a question; otherwise the user is asked: Save saves it
// first and goes on only when the save was made (a cancelled save stays, a failed one throws),
// Discard goes on, Cancel stays.
bool MayGiveUpBlock(const TEditHistory& history, const std::function<TSaveAnswer()>& ask,
                    const std::function<bool()>& save);
