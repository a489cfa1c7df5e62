#include "form/UnsavedEdits.h"

const char* SaveAnswerWord(TSaveAnswer answer)
{
    for (const TQuestionAnswer& entry : SaveChangesBox.Answers)
        if (entry.Answer == answer)
            return entry.Word;
    return SaveAnswerWord(SaveChangesBox.OnClose);
}

bool MayGiveUpBlock(const TEditHistory& history, const std::function<TSaveAnswer()>& ask,
                    const std::function<bool()>& save)
{
    if (!history.Modified())
        return true;
    switch (ask()) {
    case TSaveAnswer::Save: return save();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: return false;
    }
    return false;
}
