#include "cli/TerminalWrite.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <windows.h>

// The lines are the progress bar's, of ASCII alone, which WriteFile gives a console in any of its
// code pages, and a pipe or a file as they are.

namespace {

// Whether a thread is still writing a text that WriteIfReady handed to it. Only one writes at a
// time, so that the lines go out in their order. An atomic flag outlives everything at the
// program's end, where a thread that a console still holds may be writing.
std::atomic<bool> Writing{false};

void WriteNow(TTerminal terminal, std::string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
        if (!WriteFile(terminal, text.data(), chunk, &written, nullptr) || written == 0)
            return;
        text.remove_prefix(written);
    }
}

// Waits until no thread writes, and writes no more. It polls: only the bar's last line waits so,
// after the transfer, and the C++ library's atomic wait of this compiler can miss a wake-up on
// Windows, which would hang the program at its end.
void TakeWriting()
{
    for (bool idle = false; !Writing.compare_exchange_weak(idle, true); idle = false)
        Sleep(1);
}

void ReleaseWriting()
{
    Writing = false;
}

} // namespace

TTerminal StandardErrorTerminal()
{
    return GetStdHandle(STD_ERROR_HANDLE);
}

bool WriteIfReady(TTerminal terminal, std::string_view text)
{
    std::string line(text);
    bool idle = false;
    if (!Writing.compare_exchange_strong(idle, true))
        return false;
    try {
        std::thread([terminal, line = std::move(line)] {
            WriteNow(terminal, line);
            ReleaseWriting();
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started: the text is missed like one that the console cannot take.
        ReleaseWriting();
        return false;
    }
    return true;
}

void WriteAll(TTerminal terminal, std::string_view text)
{
    TakeWriting();
    WriteNow(terminal, text);
    ReleaseWriting();
}
