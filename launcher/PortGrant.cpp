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

std::string ReadLockdown()
{
    std::ifstream file("/sys/kernel/security/lockdown");
    std::string state;
    std::getline(file, state);
    return state;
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

// The mode in brackets, as in "none [integrity] confidentiality"; empty where none is marked.
std::string SelectedLockdown(const std::string& state)
{
    const auto open = state.find('[');
    const auto close = state.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return state.substr(open + 1, close - open - 1);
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
    const std::optional<gid_t> group = request.FindGroup(name);
    if (!group)
        throw ELaunchRefused("the group " + name + ", whose members may use the parallel port, does not exist on "
                             "this machine");
    const std::vector<gid_t> groups = SupplementaryGroups();
    if (getgid() == *group || std::ranges::find(groups, *group) != groups.end())
        return;
    throw ELaunchRefused("only members of the group " + name + " may use the parallel port; join it with: sudo "
                         "usermod -aG " + name + " \"$USER\", then log in anew: a membership counts from the next "
                         "login on");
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

std::string RefusalMessage(const TGrantRefusal& refusal)
{
    std::string reason;
    if (refusal.Error == ENOSYS) {
        reason = "this kernel has no I/O port permissions (it was built without CONFIG_X86_IOPL_IOPERM)";
    } else if (refusal.Error == EPERM && !refusal.HoldsRawIo) {
        const std::string lacking = refusal.Program == LauncherName ? "the launcher" : refusal.Program;
        reason = lacking + " lacks the capability CAP_SYS_RAWIO; give it with: sudo setcap "
                           "cap_setpcap,cap_sys_rawio+ep "
                 + refusal.Launcher;
    } else if (refusal.Error == EPERM) {
        const std::string mode = SelectedLockdown(refusal.Lockdown);
        if (!mode.empty() && mode != "none")
            reason = "the kernel is in lockdown (" + mode + "), which forbids port access even with CAP_SYS_RAWIO";
        else
            reason = "the kernel refuses it even with CAP_SYS_RAWIO, as a kernel in Secure Boot lockdown does";
    } else {
        reason = std::string("ioperm failed: ") + std::strerror(refusal.Error);
    }
    return refusal.Program + ": no access to the parallel port at " + PortBaseText(refusal.Base) + ": " + reason;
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
        outcome.Refusal = RefusalMessage(TGrantRefusal{.Error = error,
                                                       .HoldsRawIo = Holds(held, CAP_SYS_RAWIO, CAP_EFFECTIVE),
                                                       .Lockdown = ReadLockdown(),
                                                       .Launcher = OwnPath(request.Program),
                                                       .Base = request.Base,
                                                       .Program = request.Program});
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
