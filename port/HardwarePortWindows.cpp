#include "port/HardwarePort.h"

#include "port/PortInstructions.h"

#if LPT_PORT_INSTRUCTIONS && defined(_WIN32)

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <windows.h>

namespace {

bool HandlerInstalled = false;

// Where a faulting instruction resumes, or nothing where the address is not one of ours.
const void* ResumeAfter(const void* address)
{
    if (address == lpt_port_in_insn)
        return lpt_port_in_done;
    if (address == lpt_port_out_insn)
        return lpt_port_out_done;
    return nullptr;
}

// A port instruction without permission raises EXCEPTION_PRIV_INSTRUCTION. Exactly that
// exception, at one of our two instructions, is turned into a result of -1; every other one goes
// on to the next handler, and so stays a crash where it was one.
LONG CALLBACK OnException(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_PRIV_INSTRUCTION)
        return EXCEPTION_CONTINUE_SEARCH;
    const void* resume = ResumeAfter(record.ExceptionAddress);
    if (resume == nullptr)
        return EXCEPTION_CONTINUE_SEARCH;
    CONTEXT& context = *exception->ContextRecord;
#if defined(__x86_64__)
    context.Rax = static_cast<DWORD64>(-1);
    context.Rip = reinterpret_cast<DWORD64>(resume);
#else
    context.Eax = static_cast<DWORD>(-1);
    context.Eip = reinterpret_cast<DWORD>(resume);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Windows keeps handles within 32 bits, so that they may be truncated and sign-extended again.
int HandleAnswer(HANDLE handle)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

HANDLE AnswerHandle(int answer)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(answer));
}

} // namespace

TPortRefusal InpOutRefusal(TInpOutState state)
{
    switch (state) {
    case TInpOutState::Unusable:
        return TPortRefusal::InpOutUnusable;
    case TInpOutState::DriverClosed:
        return TPortRefusal::InpOutDriverClosed;
    case TInpOutState::Missing:
    case TInpOutState::Open:
        break;
    }
    return TPortRefusal::NoInpOutLibrary;
}

TPortRoutes FindPortRoutes(const char* portDevice)
{
    const DWORD lastError = GetLastError();
    TPortRoutes routes;
    const HANDLE device = CreateFileA(portDevice, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    routes.PortDeviceOpens = device != INVALID_HANDLE_VALUE;
    if (routes.PortDeviceOpens)
        CloseHandle(device);
    routes.InpOut = TInpOutLibrary::Find().State;
    SetLastError(lastError);
    return routes;
}

void InstallPortFaultHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] { HandlerInstalled = AddVectoredExceptionHandler(1, OnException) != nullptr; });
}

int THardwarePort::GrantAccess(std::uint16_t first, std::uint16_t)
{
    if (!HandlerInstalled)
        throw std::logic_error(FaultHandlerMissingMessage);
    LatestBase = first;
    // Opening the device is what grants the port instructions; the ports are not named.
    const HANDLE device = CreateFileA(PortDevice, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The first grant chooses the way to the ports. A device that does not open (it cannot load
    // on 64-bit Windows) leaves the instructions without permission; the InpOut library is the
    // way there, where the user has put it beside the program. A library whose driver is not
    // open counts as no library: its accesses would reach no port, while the instructions fault
    // and so say "Privileged instruction" at the first access, as without any library.
    // Where neither route opens, the reason is kept for the faults that follow.
    if (!AccessChosen) {
        AccessChosen = true;
        if (device == INVALID_HANDLE_VALUE) {
            TInpOutFound found = TInpOutLibrary::Find();
            InpOut = std::move(found.Library);
            if (!InpOut)
                Reason = PortRefusalReason(InpOutRefusal(found.State), {});
        }
    }
    const int answer = HandleAnswer(device);
    Answers.push_back(answer);
    return answer;
}

void THardwarePort::RevokeAccess(std::uint16_t, std::uint16_t)
{
    if (Answers.empty())
        return;
    const HANDLE device = AnswerHandle(Answers.back());
    Answers.pop_back();
    if (device != INVALID_HANDLE_VALUE)
        CloseHandle(device);
}

#endif
