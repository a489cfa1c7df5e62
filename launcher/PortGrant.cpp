#include "launcher/PortGrant.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <memory>
#include <sys/capability.h>
#include <sys/io.h>
#include <sys/prctl.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "port/ParallelPorts.h"
#include "protocol/WireProtocol.h"

namespace {

struct TCapabilitiesFree {
    void operator()(void* capabilities) const { cap_free(capabilities); }
};
using TCapabilities = std::unique_ptr<std::remove_pointer_t<cap_t>, TCapabilitiesFree>;

void Check(int result, const char* what)
{
    if (result != 0)
        throw std::system_error(errno, std::generic_category(), what);
}

constexpr const char* UnreadableCapabilities = "cannot read the process's capabilities";

// The capabilities that the process holds now. Where they cannot be read, no check of them may be
// skipped and no step of dropping them left out on a guess: that throws std::system_error.
TCapabilities CurrentCapabilities()
{
    TCapabilities current(cap_get_proc());
    if (!current)
        throw std::system_error(errno, std::generic_category(), UnreadableCapabilities);
    return current;
}

// Whether `capabilities` hold `capability` in one of their sets (CAP_EFFECTIVE, CAP_PERMITTED).
bool Holds(const TCapabilities& capabilities, cap_value_t capability, cap_flag_t flag)
{
    cap_flag_value_t value = CAP_CLEAR;
    if (cap_get_flag(capabilities.get(), capability, flag, &value) != 0)
        throw std::system_error(errno, std::generic_category(), UnreadableCapabilities);
    return value == CAP_SET;
}

// The program's own file, or its name where the link cannot be read.
std::string OwnPath(const std::string& name)
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return name;
    return std::string(path.data(), static_cast<std::size_t>(length));
}

// ---- Who asks ----------------------------------------------------------------------------------

bool IsRoot()
{
    return getuid() == 0 || geteuid() == 0;
}

// A window that runs as user id 0 owns every file of root's, capabilities or not.
void RefuseRoot()
{
    if (IsRoot())
        throw ELaunchRefused("refusing to run as root: a window running as user id 0 owns every file of root's even "
                             "without a capability; start it as an ordinary user");
}

std::vector<gid_t> SupplementaryGroups()
{
    const int count = getgroups(0, nullptr);
    if (count < 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the caller's groups");
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgroups(count, groups.data()) != count)
        throw std::system_error(errno, std::generic_category(), "cannot read the caller's groups");
    return groups;
}

// The port is the port group's, as /dev/parport* is: the caller's real group or one of its
// supplementary groups must be that group.
void RefuseOutsiders(const TPortRequest& request)
{
    const std::string& name = request.PortGroup;
    const std::optional<bool> member = CallerInGroup(name, request.FindGroup);
    if (!member)
        throw ELaunchRefused("the group " + name + ", whose members may use the parallel port, does not exist on "
                             "this machine");
    if (!*member)
        throw ELaunchRefused(PortRefusalReason(TPortRefusal::NotInGroup, TRefusalFacts{.Group = name}));
}

// Who may take the port: never root for the window; for the command line root, and anyone where
// the process holds no CAP_SYS_RAWIO (`held`) and so can be granted nothing; else the port group
// alone.
void CheckCaller(const TPortRequest& request, const TCapabilities& held)
{
    if (request.Root == TPortRequest::TRoot::Refuse) {
        RefuseRoot();
        RefuseOutsiders(request);
        return;
    }
    if (IsRoot())
        return;
    if (Holds(held, CAP_SYS_RAWIO, CAP_PERMITTED) || Holds(held, CAP_SYS_RAWIO, CAP_EFFECTIVE))
        RefuseOutsiders(request);
}

} // namespace

std::optional<bool> CallerInGroup(const std::string& name, const TFindGroup& findGroup)
{
    const std::optional<gid_t> group = findGroup(name);
    if (!group)
        return std::nullopt;
    const std::vector<gid_t> groups = SupplementaryGroups();
    return getgid() == *group || std::ranges::find(groups, *group) != groups.end();
}

int SystemGrantPorts(unsigned long first, unsigned long count, int turnOn)
{
    return ioperm(first, count, turnOn);
}

std::optional<gid_t> SystemFindGroup(const std::string& name)
{
    // Large enough for any group of a few hundred members; grown where one is larger.
    std::vector<char> buffer(16384);
    for (;;) {
        struct group entry {};
        struct group* found = nullptr;
        const int error = getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0)
            throw std::system_error(error, std::generic_category(), "cannot look up the group " + name);
        if (found == nullptr)
            return std::nullopt;
        return found->gr_gid;
    }
}

TPortRefusal GrantRefusal(const TGrantRefusal& refusal)
{
    if (refusal.Error == ENOSYS)
        return TPortRefusal::NoKernelPorts;
    if (refusal.Error == EPERM)
        return refusal.HoldsRawIo ? TPortRefusal::KernelRefuses : TPortRefusal::NoCapability;
    return TPortRefusal::GrantFailed;
}

TRefusalFacts GrantRefusalFacts(const TGrantRefusal& refusal)
{
    return TRefusalFacts{.Holder = refusal.Program == LauncherName ? "the launcher" : refusal.Program,
                         .HolderFile = refusal.Launcher,
                         .Lockdown = refusal.Lockdown,
                         .Error = refusal.Error};
}

std::string RefusalMessage(const TGrantRefusal& refusal)
{
    return PortRefusalLine(refusal.Program, refusal.Base,
                           PortRefusalReason(GrantRefusal(refusal), GrantRefusalFacts(refusal)));
}

void DropEveryCapability()
{
    // The bounding set first, while CAP_SETPCAP is still effective.
    if (Holds(CurrentCapabilities(), CAP_SETPCAP, CAP_EFFECTIVE)) {
        for (cap_value_t capability = 0; capability < cap_max_bits(); ++capability)
            if (CAP_IS_SUPPORTED(capability))
                Check(cap_drop_bound(capability), "cannot empty the capability bounding set");
    }
    if (CAP_AMBIENT_SUPPORTED())
        Check(cap_reset_ambient(), "cannot clear the ambient capabilities");
    const TCapabilities none(cap_init());
    if (!none)
        throw std::system_error(errno, std::generic_category(), "cannot make an empty capability set");
    Check(cap_set_proc(none.get()), "cannot drop the capabilities");
    Check(cap_prctlw(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0, 0), "cannot forbid new privileges");
}

TPortGrantOutcome TakePort(const TPortRequest& request)
{
    // Only a parallel port, whoever asks: a free choice of base would hand out any device's ports.
    CheckParallelPort(request.Base, ParallelPorts(request.ProcRoot));
    // What the process holds, read before anything is granted: a program that cannot read them
    // ends here, before the grant.
    const TCapabilities held = CurrentCapabilities();
    // Who asks, before anything is granted.
    CheckCaller(request, held);

    TPortGrantOutcome outcome{.Base = request.Base};
    if (request.GrantPorts(request.Base, RegisterCount, 1) != 0) {
        const int error = errno;
        const TGrantRefusal refusal{.Error = error,
                                    .HoldsRawIo = Holds(held, CAP_SYS_RAWIO, CAP_EFFECTIVE),
                                    .Lockdown = KernelLockdown(),
                                    .Launcher = OwnPath(request.Program),
                                    .Base = request.Base,
                                    .Program = request.Program};
        outcome.Refusal = RefusalMessage(refusal);
        outcome.Reason = GrantRefusal(refusal);
    }
    DropEveryCapability();
    return outcome;
}

TPortGrantOutcome ForgoPort(const TPortRequest& request)
{
    CheckParallelPort(request.Base, ParallelPorts(request.ProcRoot));
    DropEveryCapability();
    return TPortGrantOutcome{.Base = request.Base};
}
