#pragma once

#include <cstdint>
#include <string>

// The arguments that the program looks at before it drops its privilege, each anywhere before a
// "--" (after which every argument is a command's text).

// The port's base, from "--port BASE" or "--port=BASE", read as the launcher reads it
// (ParsePortBase). The default base where there is none; EBadArgument where it is given twice,
// has no value or is no base.
std::uint16_t PortOption(int argc, const char* const* argv);

// Whether the command runs on the emulated target ("--demo"), which needs no port.
bool DemoOption(int argc, const char* const* argv);
