#include "cli/TerminalWrite.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

TTerminal StandardErrorTerminal()
{
    return STDERR_FILENO;
}

bool WriteIfReady(TTerminal descriptor, std::string_view text)
{
    pollfd ready{descriptor, POLLOUT, 0};
    if (poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0)
        return false;
    return write(descriptor, text.data(), text.size()) > 0;
}

void WriteAll(TTerminal descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}
