#include "link/ProcessGuard.h"

#include <cerrno>
#include <sys/prctl.h>
#include <system_error>

void ForbidTracing()
{
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the process non-dumpable");
}
