#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>

#include "port/ParallelPorts.h"
#include "port/PortRefusal.h"

// The privileged start that every program of the tool which reaches the machine's port makes: it
// checks the base it is asked for and who asks, takes the parallel port's three registers, and
// drops every capability before it reads any other input. The port-access launcher makes it for
// the window, and the command line for itself.

// The launcher's name in its messages.
inline constexpr const char* LauncherName = "lptremote-launch";

// The program will not take the port for this caller, or the launcher will not start this file.
// It carries the line it says, without the program's name.
class ELaunchRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the program asks for the ports: ioperm's arguments and answer (0, or -1 with errno set).
using TGrantPorts = std::function<int(unsigned long first, unsigned long count, int turnOn)>;

// The system's ioperm.
int SystemGrantPorts(unsigned long first, unsigned long count, int turnOn);

// How the program finds a group's id by its name: nothing where the machine has no such group.
using TFindGroup = std::function<std::optional<gid_t>(const std::string& name)>;

// The system's group database. Throws std::system_error when it cannot be read.
std::optional<gid_t> SystemFindGroup(const std::string& name);

// Whether the caller's real group or one of its supplementary groups is the group of this name;
// nothing where the machine has no such group. Throws std::system_error where the groups cannot
// be read.
std::optional<bool> CallerInGroup(const std::string& name, const TFindGroup& findGroup = SystemFindGroup);

// What the program knows when the ports were refused.
struct TGrantRefusal {
    // ioperm's errno.
    int Error = 0;
    // Whether CAP_SYS_RAWIO was effective when the ports were asked for.
    bool HoldsRawIo = false;
    // The kernel's lockdown state as /sys/kernel/security/lockdown shows it ("none [integrity]
    // confidentiality"), or empty where it cannot be read.
    std::string Lockdown;
    // The program's own path, for the command that gives it the capability.
    std::string Launcher;
    // The base that was asked for.
    std::uint16_t Base = DefaultPortBase;
    // The program's name, which begins the line; where it is not the launcher's, the line names
    // it as the program that lacks the capability.
    std::string Program = LauncherName;
};

// The reason's code of a refusal: ENOSYS the kernel's, EPERM without CAP_SYS_RAWIO the
// capability's, EPERM with it the kernel's lockdown, any other error ioperm's own.
TPortRefusal GrantRefusal(const TGrantRefusal& refusal);

// The facts that the reason's words name: the program that lacks the capability ("the
// launcher", or the program's own name) and its file.
TRefusalFacts GrantRefusalFacts(const TGrantRefusal& refusal);

// The one line, without its line end, that tells why the ports were refused:
// "PROGRAM: no access to the parallel port at BASE: REASON" (PortRefusalLine, PortRefusalReason).
std::string RefusalMessage(const TGrantRefusal& refusal);

// Empties the bounding set, then the ambient, inheritable, permitted and effective sets, and sets
// no-new-privileges, so that no program executed afterwards can gain a capability. The bounding
// set can be emptied only with CAP_SETPCAP effective; without it, it stays as it is, which
// no-new-privileges makes harmless. Throws std::system_error when a step fails, and when the
// process's capabilities cannot be read.
void DropEveryCapability();

// What a program asks for at its privileged start.
struct TPortRequest {
    // The parallel port's first register.
    std::uint16_t Base = DefaultPortBase;
    // The group whose members may drive the port, fixed at build time (LPT_PORT_GROUP).
    std::string PortGroup;
    // The launcher refuses root, whose window would own every file of root's; the command line
    // allows it.
    enum class TRoot { Refuse, Allow } Root = TRoot::Refuse;
    // Tests answer in place of ioperm and of the group database.
    TGrantPorts GrantPorts = SystemGrantPorts;
    TFindGroup FindGroup = SystemFindGroup;
    // Where the kernel lists its parallel ports (sys/dev/parport/parportN/base-addr); tests give
    // a tree of their own.
    std::filesystem::path ProcRoot = "/proc";
    // The program's name in the refusal line (TGrantRefusal::Program).
    std::string Program = LauncherName;
};

// The outcome: the base granted, or why the kernel refused it (RefusalMessage's line, empty
// where the ports were granted).
struct TPortGrantOutcome {
    std::uint16_t Base = DefaultPortBase;
    std::string Refusal = {};
    // The refusal's code, which the launcher gives the window; nothing where the ports were
    // granted.
    std::optional<TPortRefusal> Reason = {};
};

// The privileged start, in this order:
// 1. refuses a base that is no parallel port of ParallelPorts(ProcRoot) (EPortChoice), before
//    anything else, whoever asks;
// 2. reads the process's capabilities, and ends where it cannot (std::system_error): no check
//    is skipped and nothing is granted on a guess;
// 3. where Root is Refuse, refuses a real or effective user id 0 (ELaunchRefused);
// 4. refuses a caller whose real group id and supplementary groups do not hold PortGroup's id
//    (ELaunchRefused). Root passes where Root is Allow; and where Root is Allow the check is made
//    only when the process holds CAP_SYS_RAWIO, permitted or effective: without it nothing can be
//    granted, and the kernel itself guards the port;
// 5. asks for exactly Base .. Base + 2 (ioperm(Base, 3, 1)); when they are refused, the outcome
//    carries RefusalMessage's line, and the start goes on;
// 6. drops every capability and sets no-new-privileges (DropEveryCapability).
// Throws std::system_error when a step of the system's fails.
TPortGrantOutcome TakePort(const TPortRequest& request);

// The start of a program that drives no port (the command line on its emulated target): it
// refuses a base that is no parallel port as TakePort does, so that a command runs on the
// emulated target only where it would run on the port, then drops every capability and sets
// no-new-privileges. It asks for nothing and checks nobody: a port that is never asked for needs
// no permission. Throws std::system_error when a step of the system's fails.
TPortGrantOutcome ForgoPort(const TPortRequest& request);
