#pragma once

#include <string_view>

// Writes `text` to `descriptor` only where that does not wait: where poll() finds the descriptor
// writable at once, in one write(2). Returns whether the text went out. Meant for a short line
// (far below a pipe's atomic size), which a writable pipe or terminal takes whole. The
// descriptor's file status flags stay as they are, since every process holding the same open
// file shares them.
bool WriteIfReady(int descriptor, std::string_view text);

// Writes all of `text` to `descriptor`, waiting where it is busy; a failure drops the rest.
void WriteAll(int descriptor, std::string_view text);
