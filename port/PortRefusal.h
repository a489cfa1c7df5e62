#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Why the machine's port was refused to a program, in one set of words for every program of the
// tool: the command line says them after its "Privileged instruction.", and the window under its
// own in the box. A program that learns the reason from another (the window from the program that
// started it) learns it as a code, through PortRefusalVariable, and builds the words itself from
// what it knows: no text of its caller's ever reaches a box.

enum class TPortRefusal {
    // Linux: the caller is no member of the port group.
    NotInGroup,
    // Linux: the members of the port group may not execute the privileged program.
    HelperClosed,
    // Linux: the privileged program holds no CAP_SYS_RAWIO.
    NoCapability,
    // Linux: the kernel was built without I/O port permissions (ioperm answers ENOSYS).
    NoKernelPorts,
    // Linux: the kernel refuses the ports despite the capability (lockdown).
    KernelRefuses,
    // Linux: ioperm failed for another reason.
    GrantFailed,
    // Windows: the port driver does not open, and no InpOut library stands beside the program.
    NoInpOutLibrary,
    // Windows: the library beside the program cannot be loaded or lacks one of its functions.
    InpOutUnusable,
    // Windows: the library stands there, and its driver is not open.
    InpOutDriverClosed,
};

// The variable through which a program that starts the window tells it the reason's code
// ("LPTREMOTE_PORT_REFUSAL=not-in-group"). The window takes only the codes that it knows.
inline constexpr const char* PortRefusalVariable = "LPTREMOTE_PORT_REFUSAL";

// The code of a reason, as PortRefusalVariable carries it, and the reason of a code (nothing for
// a text that is no code).
std::string_view PortRefusalCode(TPortRefusal refusal);
std::optional<TPortRefusal> PortRefusalOfCode(std::string_view code);

// What the words name besides the reason: the port group, the privileged program that takes the
// port (its name, which says that it lacks the capability, and its file, which the commands
// name), the kernel's lockdown state as /sys/kernel/security/lockdown shows it ("none
// [integrity] confidentiality"), and ioperm's errno for GrantFailed.
struct TRefusalFacts {
    std::string Group = {};
    std::string Holder = {};
    std::string HolderFile = {};
    std::string Lockdown = {};
    int Error = 0;
};

// The words that say why, without a full stop: what the user can do, where there is something.
std::string PortRefusalReason(TPortRefusal refusal, const TRefusalFacts& facts);

// "PROGRAM: no access to the parallel port at BASE: REASON", or "No access to the parallel port
// at BASE: REASON" where no program is named (the window's box).
std::string PortRefusalLine(std::string_view program, std::uint16_t base, std::string_view reason);

// The kernel's lockdown state, for TRefusalFacts::Lockdown; empty where it cannot be read (and on
// Windows).
std::string KernelLockdown();

// The InpOut library's file name for this program's processor, as the words name it.
#if defined(_WIN32)
#if defined(_WIN64)
inline constexpr const char* InpOutLibraryFile = "inpoutx64.dll";
#else
inline constexpr const char* InpOutLibraryFile = "inpout32.dll";
#endif
#endif
