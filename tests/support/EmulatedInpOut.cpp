#include "support/EmulatedInpOut.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <windows.h>

#include "emulator/EmulatedPort.h"

namespace {

// The port keeps no trace: only its count of accesses is asked for.
struct TUntracedPort {
    TUntracedPort() { Port.Tracing = false; }
    TEmulatedPort Port;
};

TEmulatedPort& Port()
{
    static TUntracedPort port;
    return port.Port;
}

std::uint64_t DriverChecks = 0;

// No exception may cross into the caller, which knows nothing of this library's runtime: an
// access that the emulated port refuses (a port that is none of its registers) ends the test
// program loudly.
[[noreturn]] void Refused(const std::exception& error)
{
    std::fprintf(stderr, "emulated InpOut library: %s\n", error.what());
    std::abort();
}

} // namespace

extern "C" {

__declspec(dllexport) BOOL __stdcall IsInpOutDriverOpen()
{
    ++DriverChecks;
    char state[16] = {};
    const DWORD length = GetEnvironmentVariableA(DriverStateVariable, state, sizeof state);
    return length > 0 && length < sizeof state && std::strcmp(state, DriverClosed) == 0 ? FALSE : TRUE;
}

__declspec(dllexport) short __stdcall Inp32(short port)
{
    try {
        return Port().In(static_cast<std::uint16_t>(port));
    } catch (const std::exception& error) {
        Refused(error);
    }
}

__declspec(dllexport) void __stdcall Out32(short port, short value)
{
    try {
        Port().Out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
    } catch (const std::exception& error) {
        Refused(error);
    }
}

__declspec(dllexport) std::uint64_t EmulatedInpOutDriverChecks()
{
    return DriverChecks;
}

__declspec(dllexport) std::uint64_t EmulatedInpOutAccesses()
{
    return Port().AccessCount;
}
}
