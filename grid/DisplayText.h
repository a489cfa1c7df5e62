#pragma once

#include <string>
#include <string_view>

// What a view draws for a cell's 8-bit text, read as Latin-1, in UTF-16 code units: one unit per
// byte. Codes without a glyph of their own become marks: the control codes 0 to 31 and 127 to
// 159 a middle dot (the fonts at hand have no control pictures and draw those codes as empty
// boxes), the no-break space 160 an open box and the soft hyphen 173 a hyphen. The grid's text
// itself stays as it is.
struct TDisplayText {
    std::u16string Text;
    // The text holds a mark, so that it is drawn dimmer and cannot be taken for the character
    // it stands for.
    bool Marked = false;
};

TDisplayText GridDisplayText(std::string_view text);
