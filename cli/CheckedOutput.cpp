#include "cli/CheckedOutput.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/CliErrors.h"

void FinishOutput(std::ostream& out, std::string_view name)
{
    out.flush();
    if (out)
        return;
    // The stream keeps no reason of its own: the failed write(2) under it left one in errno,
    // since a stream in a failed state makes no further calls.
    std::string message = "cannot write " + std::string(name);
    if (errno != 0)
        message += std::string(": ") + std::strerror(errno);
    throw EOutputFailed(message);
}
