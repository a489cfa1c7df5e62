#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "port/InpOutLibrary.h"
#include "port/ParallelPorts.h"
#include "port/PortErrors.h"
#include "port/PortIo.h"
#include "port/PortRefusal.h"

// Installs the handler that turns the fault of a port instruction without permission into
// EPrivilege. Linux: a SIGSEGV handler that passes every other fault on to the action it
// replaced. Windows: a vectored exception handler, first in line, that leaves every other
// exception to the handlers after it. Every program that may use the hardware port calls it at
// its start, before anything else installs a handler for these faults. It installs once; later
// calls change nothing, and do not undo a handler installed over it.
void InstallPortFaultHandler();

#if defined(_WIN32)
// What GrantAccess says when that handler was never installed.
inline constexpr const char* FaultHandlerMissingMessage =
    "The port fault handler is not installed: call InstallPortFaultHandler() at the program's start";

// The device whose opening grants the process the port instructions. Its driver is not part of
// this system.
inline constexpr const char* PortDeviceName = "\\\\.\\giveio";

// The reason of a refused port where the port driver does not open and the InpOut library
// beside the program was found in `state` (other than Open).
TPortRefusal InpOutRefusal(TInpOutState state);

// What each way to the port finds now: whether the port driver's device opens (opening it opens
// the ports to this process, as any grant does), and what stands beside the program of the
// InpOut library (TInpOutLibrary::Find, which asks its driver whether it is open).
struct TPortRoutes {
    bool PortDeviceOpens = false;
    TInpOutState InpOut = TInpOutState::Missing;
};
TPortRoutes FindPortRoutes(const char* portDevice = PortDeviceName);
#else
// What GrantAccess says when that handler is not the installed SIGSEGV action.
inline constexpr const char* FaultHandlerMissingMessage =
    "The port fault handler is not the installed SIGSEGV action: call InstallPortFaultHandler() at "
    "the program's start, and install no other SIGSEGV handler after it";
#endif

// The machine's own I/O ports, reached with the processor's port instructions. Without the
// process's permission an access raises EPrivilege ("Privileged instruction"), never a crash.
// On processors without port instructions every access raises it. On Windows, where the port
// device does not open, the accesses go through the InpOut library beside the program instead
// (TInpOutLibrary), where there is one whose driver is open.
class THardwarePort final : public TPortIo {
public:
#if defined(_WIN32)
    THardwarePort() = default;
    // Opens another device in place of PortDeviceName: the tests name one that always opens.
    explicit THardwarePort(const char* portDevice) : PortDevice(portDevice) {}
#endif

    // One port instruction each, or one call of the InpOut library each where the first grant
    // chose it. They rely on the check of GrantAccess, which every connection makes before its
    // first access.
    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;

    // Asks for the ports and returns the system's answer unchanged. Linux: ioperm's result.
    // Windows: the handle that CreateFileA gives for the port device (INVALID_HANDLE_VALUE, -1,
    // when it cannot be opened); Windows keeps its handles within 32 bits, so an int holds one.
    // First it makes sure that the port fault handler is in place, and throws std::logic_error
    // (FaultHandlerMissingMessage) before any port instruction where it is not. On Windows the
    // first grant also chooses how the accesses go, for as long as this port lives: the port
    // instructions where the device opened, the InpOut library where it did not and
    // TInpOutLibrary::Open finds one, and the instructions again (which then fault) where it
    // finds none. The answer and the system's last error stay those of the device's opening.
    int GrantAccess(std::uint16_t first, std::uint16_t count) override;

    // Gives back what the latest grant not yet given back obtained: the ports after a granted
    // ioperm, the device's handle after an opened device, nothing after a refusal. A process
    // whose ports were granted before it started (by the port-access launcher) keeps them. On
    // Windows the closed handle gives no port back: the driver has opened every I/O port to the
    // process for as long as it runs.
    void RevokeAccess(std::uint16_t first, std::uint16_t count) override;

    // Why the port is refused, where the program knows it before any access (the window, from
    // the code that the program which started it gave): an access that faults then raises
    // EPrivilege with the reason's line, for the latest grant's base. On Windows the first grant
    // finds the reason itself where neither the port driver nor the InpOut library opens, and
    // keeps it in place of one told before.
    void TellRefusal(std::string reason) { Reason = std::move(reason); }
    // The same from a reason's code as PortRefusalVariable carries it, in the words that `facts`
    // complete; a text that is no code tells nothing.
    void TellRefusalCode(std::string_view code, const TRefusalFacts& facts);
    const std::string& RefusalReason() const { return Reason; }

private:
    // What an access that faults raises.
    EPrivilege Refused() const;

    std::string Reason;
    std::uint16_t LatestBase = DefaultPortBase;
    // The answers of the grants not yet given back, latest last. Connections are made one at a
    // time, and each gives its grants back when it is released.
    std::vector<int> Answers;
#if defined(_WIN32)
    const char* PortDevice = PortDeviceName;
    // Whether the first grant has chosen the way to the ports, and the library it chose, if any.
    bool AccessChosen = false;
    std::unique_ptr<TInpOutLibrary> InpOut;
#endif
};

// The process's one hardware port.
THardwarePort& HardwarePort();
