#pragma once

#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// lptremote-cli's text on Windows, whose narrow arguments and console output follow a code page
// that holds only some of the characters of a file's name. The program takes its arguments as
// UTF-16 and works in UTF-8 (as on Linux, where CLI11 and the messages meet bytes alone); a
// console gets its messages as UTF-16 again.

// The arguments of `commandLine`, as GetCommandLineW gives it, split as CommandLineToArgvW splits
// them (the C runtime's rules), each in UTF-8.
std::vector<std::string> Utf8Arguments(const wchar_t* commandLine);

// UTF-8 text as UTF-16, and back; a byte that is no UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// A text of the command line (UTF-8) as the system's 8-bit text, by the windows' own rule
// (grid/Latin1Text): one byte per character, and "?" for a character that Latin-1 cannot hold,
// so that the text keeps its length. So a text prints on Windows as the window prints it, and the byte 0xFF
// (U+00FF) stays the byte that ends a text on the link.
std::string Latin1FromUtf8(std::string_view text);

// A stream buffer that writes UTF-8 text to a console (a HANDLE) with WriteConsoleW, so that the
// console shows every character that its font has, whatever its code page. What it holds goes
// out at each flush, up to the last whole character.
std::unique_ptr<std::streambuf> ConsoleTextBuffer(void* console);
