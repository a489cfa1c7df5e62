#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/ParallelPorts.h"

// The lines in which the programs refuse a choice of port, without the program's name.

// A text that is no port base (ParsePortBase).
inline std::string NoPortBase(const std::string& text)
{
    return "'" + text + "' is no port base: give a number from 0 to 0xFFFD, decimal, or hexadecimal after $ or 0x";
}

// A base below 0x100, such as 0x0 (CheckParallelPort).
inline std::string SystemBoardsPorts(const std::string& base)
{
    return "The I/O ports at " + base + " belong to the system board (DMA, interrupt and timer chips, keyboard, "
           "clock), not to a parallel port: a port that the kernel lists below 0x100, such as a USB adapter's at 0, "
           "has no I/O registers";
}

// What the programs say of `base` where `ports` are the parallel ports (CheckParallelPort): why
// they refuse it, or that it is taken.
inline std::string PortChoice(std::uint16_t base, const std::vector<TParallelPort>& ports)
{
    try {
        CheckParallelPort(base, ports);
    } catch (const EPortChoice& error) {
        return error.what();
    }
    return "the parallel port at " + PortBaseText(base) + " is taken";
}

// The same on this machine, whose kernel may list parallel ports of its own.
inline std::string MachinesPortChoice(std::uint16_t base)
{
    return PortChoice(base, ParallelPorts());
}
