#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one crossing between Qt's texts and the system's 8-bit texts, which are Latin-1: one byte
// per character. A character that Latin-1 cannot hold becomes "?", so that a text keeps its
// length and nothing is dropped silently.
std::string ToLatin1(const QString& text);
QString FromLatin1(std::string_view text);
