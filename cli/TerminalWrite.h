#pragma once

#include <string_view>

// Where a read's progress is drawn: a terminal's file descriptor, or on Windows a console's
// handle (a HANDLE).
#if defined(_WIN32)
using TTerminal = void*;
#else
using TTerminal = int;
#endif

// Standard error's terminal: STDERR_FILENO, or on Windows the handle that GetStdHandle gives.
TTerminal StandardErrorTerminal();

// Writes `text` to `terminal` only where that does not wait, and returns whether it went out.
// Meant for a short line (far below a pipe's atomic size), which a writable pipe or terminal takes
// whole.
//
// POSIX: where poll() finds the descriptor writable at once, in one write(2). The descriptor's
// file status flags stay as they are, since every process holding the same open file shares
// them.
//
// Windows has no call that tells whether a console would take a write at once, and a console
// holds every write while its user selects text in it: the text is handed to a thread of its own
// that writes it, where the thread that wrote the text before is done. Where it is not, the text
// does not go out.
bool WriteIfReady(TTerminal terminal, std::string_view text);

// Writes all of `text` to `terminal`, waiting where it is busy (on Windows also for the text
// that WriteIfReady handed on before); a failure drops the rest.
void WriteAll(TTerminal terminal, std::string_view text);
