#include "cli/ProgramStart.h"

#include <cstdio>
#include <exception>

#include "cli/CliErrors.h"

std::optional<int> FailedStart(const std::function<void()>& start)
{
    try {
        start();
        return std::nullopt;
    } catch (const EBadArgument& error) {
        std::fprintf(stderr, "lptremote-cli: %s\n", error.what());
        return static_cast<int>(TExitStatus::BadArgument);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lptremote-cli: %s\n", error.what());
        return static_cast<int>(TExitStatus::PortRefused);
    }
}
