#include "grid/DisplayText.h"

TDisplayText GridDisplayText(std::string_view text)
{
    TDisplayText shown;
    shown.Text.reserve(text.size());
    for (const char byte : text) {
        const auto code = static_cast<char16_t>(static_cast<unsigned char>(byte));
        char16_t unit = code;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            unit = u'\u00B7'; // C0, DEL and C1: a middle dot, dimmed
        else if (code == 0xA0)
            unit = u'\u2423'; // the no-break space as an open box
        else if (code == 0xAD)
            unit = u'-'; // the soft hyphen, which draws as nothing
        shown.Marked = shown.Marked || unit != code;
        shown.Text.push_back(unit);
    }
    return shown;
}
