#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher/PortGrant.h"

// The port-access launcher: the one program that holds CAP_SYS_RAWIO for the window. It refuses
// a base that is no parallel port, root and every caller outside the port group, asks for the
// parallel port's three registers, drops every capability, forbids new privileges (TakePort) and
// only then replaces itself with the window program, with an environment of its own choosing.
// The I/O permission survives execve, and since Linux 5.5 a forked child shares it too (the
// kernel's io_bitmap_share), so the window and every process it forks hold the ports: nothing the
// caller chooses may run in them.

struct TLaunch {
    // The window program: an absolute path fixed when the launcher is built, never the caller's.
    std::string Program;
    // The group whose members may drive the port, fixed when the launcher is built.
    std::string PortGroup;
    // Tests answer in place of the system.
    TGrantPorts GrantPorts = SystemGrantPorts;
    TFindGroup FindGroup = SystemFindGroup;
    // Where the kernel lists its parallel ports (TPortRequest::ProcRoot).
    std::filesystem::path ProcRoot = "/proc";
    // The file whose owner may own the window program besides root: the launcher's own.
    std::string LauncherFile = "/proc/self/exe";
    // Runs after the window program's file has been checked and before it is executed; tests
    // replace the file at its path there.
    std::function<void()> AfterWindowChecked = {};
};

// An argument that the launcher does not take, or a base that is no number: refused before
// anything is granted.
class ELaunchArgument : public ELaunchRefused {
public:
    using ELaunchRefused::ELaunchRefused;
};

// How the launcher ends where it starts no window: the command line's statuses, so that a script
// tells a bad argument from a port that may not be used.
enum class TLaunchStatus : int {
    // An argument that the launcher does not take, or a base that is no number.
    BadArgument = 2,
    // Any other refusal or failure: the base is no parallel port, the caller may not use it, or
    // the window cannot be started with the port.
    PortRefused = 3,
};

// The part of `environment` that reaches the window, as "NAME=value" texts: the display, the
// session bus where its address is a local socket's, the runtime folder, the home folder, the
// locale and a desktop platform of Qt's (xcb, wayland, offscreen), each at its first occurrence;
// then a fixed PATH. Whatever else the caller sets stays behind.
std::vector<std::string> WindowEnvironment(const char* const* environment);

// The end of the launch, where the port has been taken or refused: builds the window's
// environment (WindowEnvironment(environment), then PortBaseVariable with `base` as PortBaseText
// writes it where one is given, then PortRefusalVariable with `refusal`'s code where one is given),
// and opens and executes Program as LaunchWindow's steps 4 and 5 say. Returns only by an
// exception.
[[noreturn]] void StartWindow(const TLaunch& launch, std::optional<std::uint16_t> base,
                              std::optional<TPortRefusal> refusal, const char* const* environment);

// The launch:
// 1. reads the launcher's arguments: none, or its one option, "--port BASE" or "--port=BASE",
//    BASE as ParsePortBase reads it. Any other argument, a missing or a malformed base is refused
//    (ELaunchArgument); without the option the base is DefaultPortBase;
// 2. takes the port at that base for a caller who is not root (TakePort with Root Refuse): a base
//    that is no parallel port, root and callers outside PortGroup are refused before anything is
//    granted; where the kernel refuses the ports, writes the outcome's line to standard error
//    and goes on; every capability is dropped;
// 3. builds the window's environment: WindowEnvironment(environment), then, where --port was
//    given, PortBaseVariable with the base as PortBaseText writes it, then, where the kernel
//    refused the ports, PortRefusalVariable with the reason's code;
// 4. opens Program without following a link and refuses it unless it is a regular file owned by
//    root or by LauncherFile's owner that neither its group nor others may write or read
//    (ELaunchRefused, "cannot start PROGRAM: REASON"): the kernel starts an execute-only program
//    non-dumpable;
// 5. executes exactly the file it checked, in this process, with Program as its one argument
//    and with that environment, keeping the standard streams.
// Returns only by an exception: a refusal, or std::system_error when a step fails.
[[noreturn]] void LaunchWindow(const TLaunch& launch, const char* const* arguments, const char* const* environment);

// The launcher program: LaunchWindow, and where that returns by an exception, its one line on
// standard error ("lptremote-launch: REASON") and the status that tells what failed
// (TLaunchStatus).
int RunLauncher(const TLaunch& launch, const char* const* arguments, const char* const* environment);

// The window's front program, lptremote: what every user may run, with no capability.
struct TWindowFront {
    // The window program, the launcher that starts it with the port, and the port group: fixed
    // when the front is built.
    std::string Window;
    std::string Launcher;
    std::string PortGroup;
    TFindGroup FindGroup = SystemFindGroup;
};

// The front's name in its messages.
inline constexpr const char* WindowFrontName = "lptremote";

// The front: answers its help and its version; refuses an argument that the launcher would
// refuse (its line, TLaunchStatus::BadArgument) and a base that is no parallel port (its line,
// TLaunchStatus::PortRefused); then, where the caller may execute the launcher,
// replaces itself with it, with the same arguments and environment (DecideFront). Where the caller
// may not, it says why in one line on standard error ("lptremote: REASON") and starts the window
// itself, with the port refused and the reason's code (StartWindow, the base where --port named
// one). Returns the status of a failure, after its line.
int RunWindowFront(const TWindowFront& front, const char* const* arguments, const char* const* environment);
