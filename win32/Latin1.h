#pragma once

#include <string>
#include <string_view>

// The one crossing between the Win32 window's wide texts (UTF-16) and the system's 8-bit texts,
// which are Latin-1: one byte per character. A character that Latin-1 cannot hold becomes "?",
// so that a text keeps its length and nothing is dropped silently. The window uses the wide API
// alone, so the system's code page changes nothing.
std::string ToLatin1(std::wstring_view text);
std::wstring WideFromLatin1(std::string_view text);
