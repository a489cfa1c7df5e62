#pragma once

#include <cstdint>

#include "port/PortIo.h"
#include "link/Talk64.h"
#include "protocol/WireProtocol.h"

// A port whose far end answers every wait of the link at once and says nothing else: control
// bit 1 follows the strobe, control bit 3 answers bit 2, status bit 7 follows data bit 7, and
// the status lines carry the nibble `Nibble`. It measures the link's own cost, without a target.
class TEchoPort final : public TPortIo {
public:
    explicit TEchoPort(std::uint16_t base = DefaultPortBase) : Base(base) {}

    std::uint8_t In(std::uint16_t port) override
    {
        if (port == Base + ControlRegister) {
            const bool strobe = (Control & ControlStrobe) != 0;
            const bool syncHandshake = (Control & ControlSyncHandshake) != 0;
            return static_cast<std::uint8_t>((Control & ~ControlTargetBits) | (strobe ? ControlSendAcknowledge : 0)
                                             | (syncHandshake ? 0 : ControlSyncAnswer));
        }
        return static_cast<std::uint8_t>((Data & ReceiveHandshake) | (Nibble << StatusNibbleShift));
    }

    void Out(std::uint16_t port, std::uint8_t value) override
    {
        if (port == Base + DataRegister)
            Data = value;
        else
            Control = value;
    }

    std::uint8_t Nibble = 0x0A;

private:
    std::uint16_t Base;
    std::uint8_t Data = 0;
    std::uint8_t Control = 0;
};
