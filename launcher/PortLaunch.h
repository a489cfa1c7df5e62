#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

// The port-access launcher: the one program that holds CAP_SYS_RAWIO. It refuses root and every
// caller outside the port group, asks for the parallel port's three registers, drops every
// capability, forbids new privileges and only then replaces itself with the window program, with
// an environment of its own choosing. The I/O permission survives execve, and since Linux 5.5 a
// forked child shares it too (the kernel's io_bitmap_share), so the window and every process it
// forks hold the ports: nothing the caller chooses may run in them.

// The launcher's name in its messages.
inline constexpr const char* LauncherName = "lptremote-launch";

// The launcher will not start the window for this caller, or will not start this file. It
// carries the line it says, without the launcher's name.
class ELaunchRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the launcher asks for the ports: ioperm's arguments and answer (0, or -1 with errno set).
using TGrantPorts = std::function<int(unsigned long first, unsigned long count, int turnOn)>;

// The system's ioperm.
int SystemGrantPorts(unsigned long first, unsigned long count, int turnOn);

// How the launcher finds a group's id by its name: nothing where the machine has no such group.
using TFindGroup = std::function<std::optional<gid_t>(const std::string& name)>;

// The system's group database. Throws std::system_error when it cannot be read.
std::optional<gid_t> SystemFindGroup(const std::string& name);

struct TLaunch {
    // The window program: an absolute path fixed when the launcher is built, never the caller's.
    std::string Program;
    // The group whose members may drive the port, fixed when the launcher is built.
    std::string PortGroup;
    // Tests answer in place of the system.
    TGrantPorts GrantPorts = SystemGrantPorts;
    TFindGroup FindGroup = SystemFindGroup;
    // The file whose owner may own the window program besides root: the launcher's own.
    std::string LauncherFile = "/proc/self/exe";
    // Runs after the window program's file has been checked and before it is executed; tests
    // replace the file at its path there.
    std::function<void()> AfterWindowChecked = {};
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

// The part of `environment` that reaches the window, as "NAME=value" texts: the display, the
// session bus, the runtime folder, the home folder, the locale and a platform of Qt's own, each
// at its first occurrence; then a fixed PATH. Whatever else the caller sets stays behind.
std::vector<std::string> WindowEnvironment(const char* const* environment);

// The launch:
// 1. refuses a real or effective user id 0 (ELaunchRefused);
// 2. refuses a caller whose real group id and supplementary groups do not hold PortGroup's id
//    (ELaunchRefused);
// 3. asks for the ports and, when they are refused, writes RefusalMessage's line to standard
//    error and goes on;
// 4. drops every capability (DropEveryCapability);
// 5. opens Program without following a link and refuses it unless it is a regular file owned by
//    root or by LauncherFile's owner that neither its group nor others may write
//    (ELaunchRefused, "cannot start PROGRAM: REASON");
// 6. executes exactly the file it checked, in this process, with the arguments that followed the
//    launcher's own name and with WindowEnvironment(environment), keeping the standard streams.
// Returns only by an exception: a refusal, or std::system_error when a step fails.
[[noreturn]] void LaunchWindow(const TLaunch& launch, const char* const* arguments, const char* const* environment);
