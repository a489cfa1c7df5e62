#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "port/PortIo.h"
#include "link/Talk64.h"

// A port that records every access and answers reads from a script: each register has a queue
// of values to return, and once that is empty it keeps returning its idle value. As on the real
// port, a control read gives bits 1 and 3 from the script and the other bits as last written.
class TScriptedPort final : public TPortIo {
public:
    std::uint8_t In(std::uint16_t port) override
    {
        const TRegister reg = RegisterOf(port);
        std::uint8_t value = Idle[reg];
        auto& queue = Script[reg];
        if (!queue.empty()) {
            value = queue.front();
            queue.pop_front();
        }
        if (reg == TRegister::Control)
            value = static_cast<std::uint8_t>((Written[reg] & ~ControlTargetBits) | (value & ControlTargetBits));
        Trace.push_back({reg, TDirection::Read, value});
        return value;
    }

    void Out(std::uint16_t port, std::uint8_t value) override
    {
        const TRegister reg = RegisterOf(port);
        Trace.push_back({reg, TDirection::Write, value});
        Written[reg] = value;
    }

    void Answer(TRegister reg, std::initializer_list<std::uint8_t> values)
    {
        Script[reg].insert(Script[reg].end(), values);
    }

    std::size_t Reads(TRegister reg) const
    {
        std::size_t count = 0;
        for (const auto& access : Trace)
            count += access.Register == reg && access.Direction == TDirection::Read;
        return count;
    }

    std::map<TRegister, std::uint8_t> Idle{{TRegister::Data, 0}, {TRegister::Status, 0}, {TRegister::Control, 0}};
    std::map<TRegister, std::uint8_t> Written;
    std::vector<TPortAccess> Trace;

private:
    static TRegister RegisterOf(std::uint16_t port) { return static_cast<TRegister>(port - DefaultPortBase); }

    std::map<TRegister, std::deque<std::uint8_t>> Script;
};

// Short spellings for expected traces.
inline TPortAccess WriteD(std::uint8_t v) { return {TRegister::Data, TDirection::Write, v}; }
inline TPortAccess WriteC(std::uint8_t v) { return {TRegister::Control, TDirection::Write, v}; }
inline TPortAccess ReadC(std::uint8_t v) { return {TRegister::Control, TDirection::Read, v}; }
inline TPortAccess ReadS(std::uint8_t v) { return {TRegister::Status, TDirection::Read, v}; }

inline std::ostream& operator<<(std::ostream& out, const TPortAccess& access)
{
    static const char* names[] = {"D", "S", "C"};
    return out << names[static_cast<int>(access.Register)]
               << (access.Direction == TDirection::Read ? " -> " : " <- ") << std::hex << "0x"
               << static_cast<int>(access.Value) << std::dec;
}
