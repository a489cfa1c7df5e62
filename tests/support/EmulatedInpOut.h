#pragma once

#include <cstdint>

// The tests' stand-in for the InpOut driver's library: a library of the same three functions
// (IsInpOutDriverOpen, Inp32, Out32) over an emulated port in its own memory, with the emulated
// target at the default base on its far end. The tests build it under the library's name for
// their processor and put it beside a test program, or in a test program's current folder.
// These functions of its own let the tests see what reached it.
extern "C" {
// How many times IsInpOutDriverOpen was called, and how many Inp32 and Out32 calls reached the
// port, since the library was loaded.
using TEmulatedInpOutCount = std::uint64_t (*)();
}
inline constexpr const char* DriverChecksFunction = "EmulatedInpOutDriverChecks";
inline constexpr const char* AccessesFunction = "EmulatedInpOutAccesses";

// Where this variable says "closed", IsInpOutDriverOpen answers 0, as where the library's driver
// did not install.
inline constexpr const char* DriverStateVariable = "EMULATED_INPOUT_DRIVER";
inline constexpr const char* DriverClosed = "closed";
