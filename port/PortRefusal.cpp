#include "port/PortRefusal.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

#include "port/HardwarePort.h"
#include "port/ParallelPorts.h"

namespace {

constexpr std::array<std::pair<TPortRefusal, std::string_view>, 9> Codes{{
    {TPortRefusal::NotInGroup, "not-in-group"},
    {TPortRefusal::HelperClosed, "helper-closed"},
    {TPortRefusal::NoCapability, "no-capability"},
    {TPortRefusal::NoKernelPorts, "no-kernel-ports"},
    {TPortRefusal::KernelRefuses, "kernel-refuses"},
    {TPortRefusal::GrantFailed, "grant-failed"},
    {TPortRefusal::NoInpOutLibrary, "no-inpout-library"},
    {TPortRefusal::InpOutUnusable, "inpout-unusable"},
    {TPortRefusal::InpOutDriverClosed, "inpout-driver-closed"},
}};

// The mode in brackets, as in "none [integrity] confidentiality"; empty where none is marked.
std::string SelectedLockdown(const std::string& state)
{
    const auto open = state.find('[');
    const auto close = state.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return state.substr(open + 1, close - open - 1);
}

constexpr const char* Capabilities = "cap_setpcap,cap_sys_rawio+ep";

#if defined(_WIN32)
// Every Windows reason begins with the port driver, the route that needs no library.
std::string NoPortDriver()
{
    return std::string("the port driver ") + PortDeviceName + " does not open, and ";
}
#endif

} // namespace

std::string_view PortRefusalCode(TPortRefusal refusal)
{
    for (const auto& [reason, code] : Codes)
        if (reason == refusal)
            return code;
    return {};
}

std::optional<TPortRefusal> PortRefusalOfCode(std::string_view code)
{
    for (const auto& [reason, known] : Codes)
        if (known == code)
            return reason;
    return std::nullopt;
}

std::string PortRefusalReason(TPortRefusal refusal, const TRefusalFacts& facts)
{
    switch (refusal) {
    case TPortRefusal::NotInGroup:
        return "only members of the group " + facts.Group + " may use the parallel port; join it with: sudo usermod "
               "-aG " + facts.Group + " \"$USER\", then log in anew: a membership counts from the next login on";
    case TPortRefusal::HelperClosed:
        return "the members of the group " + facts.Group + " may not execute " + facts.HolderFile
               + ", which takes the port; give it to them with: sudo dpkg-statoverride --update --add root "
               + facts.Group + " 0750 " + facts.HolderFile + ", then its capabilities with: sudo setcap "
               + Capabilities + " " + facts.HolderFile;
    case TPortRefusal::NoCapability:
        return facts.Holder + " lacks the capability CAP_SYS_RAWIO; give it with: sudo setcap " + Capabilities + " "
               + facts.HolderFile;
    case TPortRefusal::NoKernelPorts:
        return "this kernel has no I/O port permissions (it was built without CONFIG_X86_IOPL_IOPERM)";
    case TPortRefusal::KernelRefuses: {
        const std::string mode = SelectedLockdown(facts.Lockdown);
        if (!mode.empty() && mode != "none")
            return "the kernel is in lockdown (" + mode + "), which forbids port access even with CAP_SYS_RAWIO";
        return "the kernel refuses it even with CAP_SYS_RAWIO, as a kernel in Secure Boot lockdown does";
    }
    case TPortRefusal::GrantFailed:
        return facts.Error == 0 ? std::string("ioperm failed")
                                : std::string("ioperm failed: ") + std::strerror(facts.Error);
#if defined(_WIN32)
    case TPortRefusal::NoInpOutLibrary:
        return NoPortDriver() + "no " + InpOutLibraryFile
               + " stands beside the program (README-WINDOWS.txt says how to get one)";
    case TPortRefusal::InpOutUnusable:
        return NoPortDriver() + "the " + InpOutLibraryFile
               + " beside the program does not load or lacks IsInpOutDriverOpen, Inp32 or Out32 (README-WINDOWS.txt "
                 "says which library to use)";
    case TPortRefusal::InpOutDriverClosed:
        return NoPortDriver() + "the InpOut driver of the " + InpOutLibraryFile
               + " beside the program is not open: run the program once as administrator, which installs it "
                 "(README-WINDOWS.txt says more)";
#else
    case TPortRefusal::NoInpOutLibrary:
    case TPortRefusal::InpOutUnusable:
    case TPortRefusal::InpOutDriverClosed:
        break;
#endif
    }
    return "the port is refused";
}

std::string PortRefusalLine(std::string_view program, std::uint16_t base, std::string_view reason)
{
    const std::string rest = "o access to the parallel port at " + PortBaseText(base) + ": " + std::string(reason);
    return program.empty() ? "N" + rest : std::string(program) + ": n" + rest;
}

std::string KernelLockdown()
{
#if defined(_WIN32)
    return {};
#else
    std::ifstream file("/sys/kernel/security/lockdown");
    std::string state;
    std::getline(file, state);
    return state;
#endif
}
