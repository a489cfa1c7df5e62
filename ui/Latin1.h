#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one crossing between Qt's texts and the system's 8-bit texts, which are Latin-1: one byte
// per character. The rule is grid/Latin1Text's, which every window's crossing follows: a
// character that Latin-1 cannot hold becomes "?", so that a text keeps its length and nothing
// is dropped silently.
std::string ToLatin1(const QString& text);
QString FromLatin1(std::string_view text);

// A Qt text as the UTF-16 code units that the toolkit-free rules take (grid/Latin1Text,
// grid/GridInput); the view lives as long as the text.
std::u16string_view Utf16Of(const QString& text);
