#pragma once

#include <functional>
#include <string>

// The port-access launcher: the one program that holds CAP_SYS_RAWIO. It asks for the parallel
// port's three registers, drops every capability, forbids new privileges and only then replaces
// itself with the window program. The I/O permission survives execve (a forked child would not
// keep it), so the window inherits that permission and nothing else.

// The launcher's name in its messages.
inline constexpr const char* LauncherName = "lptremote-launch";

// How the launcher asks for the ports: ioperm's arguments and answer (0, or -1 with errno set).
using TGrantPorts = std::function<int(unsigned long first, unsigned long count, int turnOn)>;

// The system's ioperm.
int SystemGrantPorts(unsigned long first, unsigned long count, int turnOn);

struct TLaunch {
    // The window program: an absolute path fixed when the launcher is built, never the caller's.
    std::string Program;
    // Tests answer in place of the system.
    TGrantPorts GrantPorts = SystemGrantPorts;
};

// What the launcher knows when the ports were refused.
struct TGrantRefusal {
    // ioperm's errno.
    int Error = 0;
    // Whether CAP_SYS_RAWIO was effective when the ports were asked for.
    bool HoldsRawIo = false;
    // The kernel's lockdown state as /sys/kernel/security/lockdown shows it ("none [integrity]
    // confidentiality"), or empty where it cannot be read.
    std::string Lockdown;
    // The launcher's own path, for the command that gives it the capability.
    std::string Launcher;
};

// The one line, without its line end, that tells why the ports were refused.
std::string RefusalMessage(const TGrantRefusal& refusal);

// Empties the bounding set, then the ambient, inheritable, permitted and effective sets, and sets
// no-new-privileges, so that no program executed afterwards can gain a capability. The bounding
// set can be emptied only with CAP_SETPCAP effective; without it, it stays as it is, which
// no-new-privileges makes harmless. Throws std::system_error when a step fails.
void DropEveryCapability();

// The launch: asks for the ports and, when they are refused, writes RefusalMessage's line to
// standard error; drops every capability; then executes Program in this process with the
// arguments that followed the launcher's own name and with `environment`, keeping the standard
// streams. Returns only by std::system_error, when the drop or the execution fails.
[[noreturn]] void LaunchWindow(const TLaunch& launch, const char* const* arguments, const char* const* environment);
