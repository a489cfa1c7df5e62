#pragma once

#include <cstdint>
#include <string>

// The one argument that the program looks at before it drops its privilege: the port's base,
// from "--port BASE" or "--port=BASE" anywhere before a "--". The default base where there is
// none; EBadArgument where it is given twice, has no value or is no number of 0 to 0xFFFD.
std::uint16_t PortOption(int argc, const char* const* argv);
