#include "win32/Latin1.h"

#include "grid/Latin1Text.h"

// The rule is grid/Latin1Text's, which every window's crossing follows; here only the wide
// characters of Windows, which are UTF-16 code units, become its char16_t and back.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

std::string ToLatin1(std::wstring_view text)
{
    return Latin1FromUtf16({reinterpret_cast<const char16_t*>(text.data()), text.size()});
}

std::wstring WideFromLatin1(std::string_view text)
{
    const std::u16string wide = Utf16FromLatin1(text);
    return {reinterpret_cast<const wchar_t*>(wide.data()), wide.size()};
}
