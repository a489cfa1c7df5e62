#pragma once

#include <functional>
#include <optional>

// The start of lptremote-cli, before it reads the rest of the command line: `start` checks the
// port's base and, where the system has such a step, takes the port. Where it fails, the reason
// is told on standard error in one line and the exit status is returned: a bad argument for
// EBadArgument, the port refused for any other failure. Nothing where it succeeds.
std::optional<int> FailedStart(const std::function<void()>& start);
