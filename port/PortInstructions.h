#pragma once

// The processor's two port instructions, for the hardware backend only. x86 processors have them
// on Linux and on Windows alike; each system's part of the backend grants them and turns their
// fault into EPrivilege.
#if (defined(__linux__) || defined(_WIN32)) && (defined(__x86_64__) || defined(__i386__))
#define LPT_PORT_INSTRUCTIONS 1

// Each instruction lives in a small function of its own, so that the fault handler can recognise
// it by address. Each function returns -1 when its instruction faulted for lack of permission:
// the handler then skips the instruction and sets that result. The assembler names are given
// explicitly, so that they are the same on every system, with or without a leading underscore.
extern "C" {
int lpt_port_in(unsigned port) __asm__("lpt_port_in");
int lpt_port_out(unsigned port, unsigned value) __asm__("lpt_port_out");
// The address of each instruction, and of the instruction after it where a faulted one resumes.
extern const char lpt_port_in_insn[] __asm__("lpt_port_in_insn");
extern const char lpt_port_in_done[] __asm__("lpt_port_in_done");
extern const char lpt_port_out_insn[] __asm__("lpt_port_out_insn");
extern const char lpt_port_out_done[] __asm__("lpt_port_out_done");
}

#endif
