#include "link/HardwarePort.h"

#include "link/LinkErrors.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#define LPT_PORT_INSTRUCTIONS 1
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <sys/io.h>
#include <ucontext.h>
#endif

#if LPT_PORT_INSTRUCTIONS

// The two port instructions live in small functions of their own, so that the fault handler can
// recognise them by address. Each returns -1 when the instruction faulted for lack of permission:
// the handler then skips the instruction and sets the result.
extern "C" {
int lpt_port_in(unsigned port);
int lpt_port_out(unsigned port, unsigned value);
extern const char lpt_port_in_insn[], lpt_port_in_done[];
extern const char lpt_port_out_insn[], lpt_port_out_done[];
}

#if defined(__x86_64__)
#define LPT_LOAD_PORT "movl %edi, %edx\n"
#define LPT_LOAD_VALUE "movl %esi, %eax\n"
#define LPT_PC REG_RIP
#define LPT_RESULT REG_RAX
#else
#define LPT_LOAD_PORT "movl 4(%esp), %edx\n"
#define LPT_LOAD_VALUE "movl 8(%esp), %eax\n"
#define LPT_PC REG_EIP
#define LPT_RESULT REG_EAX
#endif

asm(".pushsection .text\n"
    ".globl lpt_port_in, lpt_port_in_insn, lpt_port_in_done\n"
    ".type lpt_port_in, @function\n"
    "lpt_port_in:\n" LPT_LOAD_PORT
    "xorl %eax, %eax\n"
    "lpt_port_in_insn:\n"
    "inb %dx, %al\n"
    "lpt_port_in_done:\n"
    "ret\n"
    ".size lpt_port_in, . - lpt_port_in\n"

    ".globl lpt_port_out, lpt_port_out_insn, lpt_port_out_done\n"
    ".type lpt_port_out, @function\n"
    "lpt_port_out:\n" LPT_LOAD_PORT LPT_LOAD_VALUE
    "lpt_port_out_insn:\n"
    "outb %al, %dx\n"
    "xorl %eax, %eax\n"
    "lpt_port_out_done:\n"
    "ret\n"
    ".size lpt_port_out, . - lpt_port_out\n"
    ".popsection\n");

namespace {

struct sigaction PreviousAction {};

// A port instruction without permission faults with SIGSEGV from the kernel. Exactly that fault,
// at one of our two instructions, is turned into a result of -1; every other fault goes on to
// whatever handled it before, and so stays a crash where it was one.
void OnSegv(int signal, siginfo_t* info, void* context)
{
    auto* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const auto pc = static_cast<greg_t>(registers[LPT_PC]);
    if (info->si_code == SI_KERNEL) {
        if (pc == reinterpret_cast<greg_t>(lpt_port_in_insn)) {
            registers[LPT_RESULT] = -1;
            registers[LPT_PC] = reinterpret_cast<greg_t>(lpt_port_in_done);
            return;
        }
        if (pc == reinterpret_cast<greg_t>(lpt_port_out_insn)) {
            registers[LPT_RESULT] = -1;
            registers[LPT_PC] = reinterpret_cast<greg_t>(lpt_port_out_done);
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

std::uint8_t THardwarePort::In(std::uint16_t port)
{
    const int value = lpt_port_in(port);
    if (value < 0)
        throw EPrivilege();
    return static_cast<std::uint8_t>(value);
}

void THardwarePort::Out(std::uint16_t port, std::uint8_t value)
{
    if (lpt_port_out(port, value) < 0)
        throw EPrivilege();
}

int THardwarePort::GrantAccess(std::uint16_t first, std::uint16_t count)
{
    // Without the handler a missing permission would crash the process at the first access. The
    // check costs one system call per connection; the accesses themselves stay bare instructions.
    if (!FaultHandlerInstalled())
        throw std::logic_error(FaultHandlerMissingMessage);
    return ioperm(first, count, 1);
}

void THardwarePort::RevokeAccess(std::uint16_t first, std::uint16_t count)
{
    ioperm(first, count, 0);
}

#else

// No port instructions on this processor or system: every access lacks the permission, and no
// fault needs handling.
void InstallPortFaultHandler() {}

std::uint8_t THardwarePort::In(std::uint16_t)
{
    throw EPrivilege();
}

void THardwarePort::Out(std::uint16_t, std::uint8_t)
{
    throw EPrivilege();
}

int THardwarePort::GrantAccess(std::uint16_t, std::uint16_t)
{
    return -1;
}

void THardwarePort::RevokeAccess(std::uint16_t, std::uint16_t) {}

#endif

THardwarePort& HardwarePort()
{
    static THardwarePort port;
    return port;
}
