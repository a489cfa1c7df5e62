#include "launcher/PortLaunch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/capability.h>
#include <sys/io.h>
#include <sys/prctl.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "link/Talk64.h"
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

bool HoldsEffective(cap_value_t capability)
{
    const TCapabilities current(cap_get_proc());
    cap_flag_value_t value = CAP_CLEAR;
    return current && cap_get_flag(current.get(), capability, CAP_EFFECTIVE, &value) == 0 && value == CAP_SET;
}

std::string ReadLockdown()
{
    std::ifstream file("/sys/kernel/security/lockdown");
    std::string state;
    std::getline(file, state);
    return state;
}

std::string OwnPath()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return LauncherName;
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

std::string PortsText()
{
    std::ostringstream text;
    text << "0x" << std::hex << DefaultPortBase;
    return text.str();
}

} // namespace

int SystemGrantPorts(unsigned long first, unsigned long count, int turnOn)
{
    return ioperm(first, count, turnOn);
}

std::string RefusalMessage(const TGrantRefusal& refusal)
{
    std::string reason;
    if (refusal.Error == ENOSYS) {
        reason = "this kernel has no I/O port permissions (it was built without CONFIG_X86_IOPL_IOPERM)";
    } else if (refusal.Error == EPERM && !refusal.HoldsRawIo) {
        reason = "the launcher lacks the capability CAP_SYS_RAWIO; give it with: sudo setcap "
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
    return std::string(LauncherName) + ": no access to the parallel port at " + PortsText() + ": " + reason;
}

void DropEveryCapability()
{
    // The bounding set first, while CAP_SETPCAP is still effective.
    if (HoldsEffective(CAP_SETPCAP)) {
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

void LaunchWindow(const TLaunch& launch, const char* const* arguments, const char* const* environment)
{
    if (launch.GrantPorts(DefaultPortBase, RegisterCount, 1) != 0) {
        const int error = errno;
        const TGrantRefusal refusal{error, HoldsEffective(CAP_SYS_RAWIO), ReadLockdown(), OwnPath()};
        std::fprintf(stderr, "%s\n", RefusalMessage(refusal).c_str());
        std::fflush(stderr);
    }
    DropEveryCapability();

    // The window's own name first, then whatever followed the launcher's.
    std::vector<char*> windowArguments{const_cast<char*>(launch.Program.c_str())};
    if (arguments != nullptr && arguments[0] != nullptr)
        for (const char* const* argument = arguments + 1; *argument != nullptr; ++argument)
            windowArguments.push_back(const_cast<char*>(*argument));
    windowArguments.push_back(nullptr);
    execve(launch.Program.c_str(), windowArguments.data(), const_cast<char* const*>(environment));
    throw std::system_error(errno, std::generic_category(), "cannot start " + launch.Program);
}
