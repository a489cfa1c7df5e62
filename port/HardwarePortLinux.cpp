#include "port/HardwarePort.h"

#include "port/PortInstructions.h"

#if LPT_PORT_INSTRUCTIONS && defined(__linux__)

#include <csignal>
#include <mutex>
#include <stdexcept>
#include <sys/io.h>
#include <ucontext.h>

namespace {

#if defined(__x86_64__)
constexpr int ProgramCounter = REG_RIP;
constexpr int Result = REG_RAX;
#else
constexpr int ProgramCounter = REG_EIP;
constexpr int Result = REG_EAX;
#endif

struct sigaction PreviousAction {};

// A port instruction without permission faults with SIGSEGV from the kernel. Exactly that fault,
// at one of our two instructions, is turned into a result of -1; every other fault goes on to
// whatever handled it before, and so stays a crash where it was one.
void OnSegv(int signal, siginfo_t* info, void* context)
{
    auto* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const auto pc = static_cast<greg_t>(registers[ProgramCounter]);
    if (info->si_code == SI_KERNEL) {
        if (pc == reinterpret_cast<greg_t>(lpt_port_in_insn)) {
            registers[Result] = -1;
            registers[ProgramCounter] = reinterpret_cast<greg_t>(lpt_port_in_done);
            return;
        }
        if (pc == reinterpret_cast<greg_t>(lpt_port_out_insn)) {
            registers[Result] = -1;
            registers[ProgramCounter] = reinterpret_cast<greg_t>(lpt_port_out_done);
            return;
        }
    }
    if (PreviousAction.sa_flags & SA_SIGINFO) {
        PreviousAction.sa_sigaction(signal, info, context);
    } else if (PreviousAction.sa_handler != SIG_DFL && PreviousAction.sa_handler != SIG_IGN) {
        PreviousAction.sa_handler(signal);
    } else {
        // The fault was never ours to handle: let the previous disposition end the process.
        sigaction(SIGSEGV, &PreviousAction, nullptr);
        raise(signal);
    }
}

bool FaultHandlerInstalled()
{
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnSegv;
}

} // namespace

void InstallPortFaultHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = OnSegv;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &PreviousAction);
    });
}

int THardwarePort::GrantAccess(std::uint16_t first, std::uint16_t count)
{
    // Without the handler a missing permission would crash the process at the first access. The
    // check costs one system call per connection; the accesses themselves stay bare instructions.
    if (!FaultHandlerInstalled())
        throw std::logic_error(FaultHandlerMissingMessage);
    LatestBase = first;
    const int answer = ioperm(first, count, 1);
    Answers.push_back(answer);
    return answer;
}

void THardwarePort::RevokeAccess(std::uint16_t first, std::uint16_t count)
{
    if (Answers.empty())
        return;
    const int answer = Answers.back();
    Answers.pop_back();
    // Only a grant of our own is taken back: after a refusal the ports may still be granted from
    // before the program started, and they must stay so.
    if (answer == 0)
        ioperm(first, count, 0);
}

#endif
