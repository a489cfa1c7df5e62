#include "cli/WindowsText.h"

#include "grid/Latin1Text.h"

#include <algorithm>
#include <windows.h>
#include <shellapi.h>

std::wstring WideFromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string Latin1FromUtf8(std::string_view text)
{
    const std::wstring wide = WideFromUtf8(text);
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");
    return Latin1FromUtf16({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
}

std::vector<std::string> Utf8Arguments(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(commandLine, &count);
    if (wide == nullptr)
        return {};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

namespace {

class TConsoleTextBuffer : public std::streambuf {
public:
    explicit TConsoleTextBuffer(HANDLE console) : Console(console) {}
    ~TConsoleTextBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            Pending += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        Pending.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override
    {
        // A character whose bytes have not all come yet waits for the rest.
        std::size_t whole = Pending.size();
        std::size_t back = 0;
        while (back < 3 && back < whole && (static_cast<unsigned char>(Pending[whole - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < whole) {
            const auto lead = static_cast<unsigned char>(Pending[whole - 1 - back]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back + 1)
                whole -= back + 1;
        }
        const std::wstring wide = WideFromUtf8(std::string_view(Pending).substr(0, whole));
        Pending.erase(0, whole);
        for (std::size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            if (!WriteConsoleW(Console, wide.data() + done, chunk, &written, nullptr) || written == 0)
                return -1;
            done += written;
        }
        return 0;
    }

private:
    HANDLE Console;
    std::string Pending;
};

} // namespace

std::unique_ptr<std::streambuf> ConsoleTextBuffer(void* console)
{
    return std::make_unique<TConsoleTextBuffer>(console);
}
