#pragma once

#include <string>
#include <string_view>

// The system's 8-bit texts are Latin-1, one byte per character. A window's wide text (UTF-16
// code units, as both toolkits hold them) crosses to them by this rule: a character that
// Latin-1 cannot hold becomes "?", so that a text keeps its length and nothing is dropped
// silently; a character outside the basic plane, two code units, is one "?".
std::string Latin1FromUtf16(std::u16string_view text);
// Every byte is the character of the same code.
std::u16string Utf16FromLatin1(std::string_view text);
