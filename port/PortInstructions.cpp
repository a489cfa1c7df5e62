#include "port/PortInstructions.h"

#if LPT_PORT_INSTRUCTIONS

// The one source of the two instructions for every system and both x86 variants. Only the way
// the arguments arrive differs: in registers on x86-64 (edi and esi on Linux, ecx and edx on
// Windows), on the stack on 32-bit x86.
#if defined(__x86_64__) && defined(_WIN32)
#define LPT_LOAD_PORT "movl %ecx, %edx\n"
#define LPT_LOAD_PORT_AND_VALUE "movl %edx, %eax\nmovl %ecx, %edx\n"
#elif defined(__x86_64__)
#define LPT_LOAD_PORT "movl %edi, %edx\n"
#define LPT_LOAD_PORT_AND_VALUE "movl %esi, %eax\nmovl %edi, %edx\n"
#else
#define LPT_LOAD_PORT "movl 4(%esp), %edx\n"
#define LPT_LOAD_PORT_AND_VALUE "movl 8(%esp), %eax\nmovl 4(%esp), %edx\n"
#endif

// ELF carries a type and a size for each function, which debuggers and profilers use, and keeps
// a stack of sections. Windows' object format has neither; there the code goes to .text, which
// is all this file holds.
#if defined(__ELF__)
#define LPT_CODE_START ".pushsection .text\n"
#define LPT_CODE_END ".popsection\n"
#define LPT_FUNCTION_START(name) ".type " name ", @function\n"
#define LPT_FUNCTION_END(name) ".size " name ", . - " name "\n"
#else
#define LPT_CODE_START ".text\n"
#define LPT_CODE_END
#define LPT_FUNCTION_START(name)
#define LPT_FUNCTION_END(name)
#endif

asm(LPT_CODE_START
    ".globl lpt_port_in, lpt_port_in_insn, lpt_port_in_done\n"
    LPT_FUNCTION_START("lpt_port_in")
    "lpt_port_in:\n" LPT_LOAD_PORT
    "xorl %eax, %eax\n"
    "lpt_port_in_insn:\n"
    "inb %dx, %al\n"
    "lpt_port_in_done:\n"
    "ret\n"
    LPT_FUNCTION_END("lpt_port_in")

    ".globl lpt_port_out, lpt_port_out_insn, lpt_port_out_done\n"
    LPT_FUNCTION_START("lpt_port_out")
    "lpt_port_out:\n" LPT_LOAD_PORT_AND_VALUE
    "lpt_port_out_insn:\n"
    "outb %al, %dx\n"
    "xorl %eax, %eax\n"
    "lpt_port_out_done:\n"
    "ret\n"
    LPT_FUNCTION_END("lpt_port_out")
    LPT_CODE_END);

#endif
