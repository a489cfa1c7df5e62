#include "grid/Latin1Text.h"

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string Latin1FromUtf16(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        bytes.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
    }
    return bytes;
}

std::u16string Utf16FromLatin1(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (const char byte : text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    return wide;
}
