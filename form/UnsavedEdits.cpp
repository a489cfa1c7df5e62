#include "form/UnsavedEdits.h"

const char* SaveAnswerWord(TSaveAnswer answer)
{
    switch (answer) {
    case TSaveAnswer::Save: return "Save";
    case TSaveAnswer::Discard: return "Discard";
    case TSaveAnswer::Cancel: return "Cancel";
    }
    return "Cancel";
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
