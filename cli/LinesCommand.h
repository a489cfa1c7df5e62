#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "remote/Remote64.h"

// What the lines command reads: the two registers whose lines both ends drive.
struct TLineRegisters {
    std::uint8_t Status = 0;
    std::uint8_t Control = 0;
};

// Every line of the connector as a table, by pin: its name, its level on the connector, the
// register bit behind it, and what the protocol uses it for. The data lines show no level:
// they are the PC's own, and the command reads only the status and control registers.
std::string LinesTable(const TLineRegisters& registers);

// One line of a watch on a pipe: the seconds since the watch started, both registers, and the
// level of each line that differs from `before` (of every line read, where there is none).
std::string LinesChange(double seconds, const TLineRegisters& registers, const std::optional<TLineRegisters>& before);

// How a watch goes on: whether to look again (false once the user has ended it), the pause
// between two looks, and the seconds since the watch started.
struct TLinesWatch {
    std::function<bool()> KeepWatching;
    std::function<void()> Pause;
    std::function<double()> Seconds;
};

// How the command shows the lines: once, or on every change until the watch ends.
enum class TLinesMode { Once, Watch };

// lines: asks for the port, reads its status and control registers, and writes the table to
// `out`. A watch reads them again after every pause; on a terminal it draws the table again in
// place on every change, elsewhere it writes one line per change. Nothing is written to the port.
void RunLines(TRemote64& remote, TLinesMode mode, std::ostream& out, bool terminal, const TLinesWatch& watch);
