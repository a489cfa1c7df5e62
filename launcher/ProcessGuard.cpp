#include "launcher/ProcessGuard.h"

#include <cerrno>
#include <memory>
#include <seccomp.h>
#include <sys/prctl.h>
#include <system_error>

namespace {

struct TFilterRelease {
    void operator()(scmp_filter_ctx filter) const { seccomp_release(filter); }
};
using TFilter = std::unique_ptr<void, TFilterRelease>;

// libseccomp's calls answer 0, or a negative errno.
void Check(int result, const char* what)
{
    if (result < 0)
        throw std::system_error(-result, std::generic_category(), what);
}

} // namespace

void ForbidTracing()
{
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the process non-dumpable");
}

void ForbidStartingPrograms()
{
    // Every other call is allowed; a call of another system call ABI (such as the 32-bit one)
    // ends the thread, libseccomp's default, so that no other entry to execve is left open.
    const TFilter filter(seccomp_init(SCMP_ACT_ALLOW));
    if (!filter)
        throw std::system_error(ENOMEM, std::generic_category(), "cannot make the filter that forbids starting programs");
    constexpr const char* What = "cannot forbid starting programs";
    // The filter reaches every thread there is, not only this one.
    Check(seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1), What);
    Check(seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EPERM), SCMP_SYS(execve), 0), What);
    Check(seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EPERM), SCMP_SYS(execveat), 0), What);
    Check(seccomp_load(filter.get()), What);
}
