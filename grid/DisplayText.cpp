#include "grid/DisplayText.h"

#include "grid/Latin1Text.h"

TDisplayText GridDisplayText(std::string_view text)
{
    TDisplayText shown{Utf16FromLatin1(text)};
    for (char16_t& unit : shown.Text) {
        const char16_t code = unit;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            unit = u'\u00B7'; // C0, DEL and C1: a middle dot, dimmed
        else if (code == 0xA0)
            unit = u'\u2423'; // the no-break space as an open box
        else if (code == 0xAD)
            unit = u'-'; // the soft hyphen, which draws as nothing
        shown.Marked = shown.Marked || unit != code;
    }
    return shown;
}
