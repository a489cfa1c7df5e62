#include "port/HardwarePort.h"

#include "port/PortErrors.h"
#include "port/PortInstructions.h"

// The accesses are the same on every system; granting them and handling their fault are each
// system's own (HardwarePortLinux.cpp, HardwarePortWindows.cpp).

EPrivilege THardwarePort::Refused() const
{
    if (Reason.empty())
        return EPrivilege();
    return EPrivilege(PortRefusalLine("", LatestBase, Reason), Reason);
}

void THardwarePort::TellRefusalCode(std::string_view code, const TRefusalFacts& facts)
{
    if (const std::optional<TPortRefusal> reason = PortRefusalOfCode(code))
        TellRefusal(PortRefusalReason(*reason, facts));
}

#if LPT_PORT_INSTRUCTIONS

std::uint8_t THardwarePort::In(std::uint16_t port)
{
#if defined(_WIN32)
    if (InpOut)
        return InpOut->In(port);
#endif
    const int value = lpt_port_in(port);
    if (value < 0)
        throw Refused();
    return static_cast<std::uint8_t>(value);
}

void THardwarePort::Out(std::uint16_t port, std::uint8_t value)
{
#if defined(_WIN32)
    if (InpOut) {
        InpOut->Out(port, value);
        return;
    }
#endif
    if (lpt_port_out(port, value) < 0)
        throw Refused();
}

#else

// No port instructions on this processor or system: every access lacks the permission, and no
// fault needs handling.
void InstallPortFaultHandler() {}

std::uint8_t THardwarePort::In(std::uint16_t)
{
    throw Refused();
}

void THardwarePort::Out(std::uint16_t, std::uint8_t)
{
    throw Refused();
}

int THardwarePort::GrantAccess(std::uint16_t first, std::uint16_t)
{
    LatestBase = first;
    return -1;
}

void THardwarePort::RevokeAccess(std::uint16_t, std::uint16_t) {}

#endif

THardwarePort& HardwarePort()
{
    static THardwarePort port;
    return port;
}
