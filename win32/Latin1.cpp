#include "win32/Latin1.h"

namespace {

bool IsHighSurrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string ToLatin1(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        bytes.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
        // A character outside the basic plane is two UTF-16 units but one character.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
    }
    return bytes;
}

std::wstring WideFromLatin1(std::string_view text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (const char byte : text)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    return wide;
}
