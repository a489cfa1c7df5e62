#include "cli/LinesCommand.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "cli/CheckedOutput.h"
#include "link/FailedWait.h"
#include "protocol/ConnectorLines.h"

namespace {

// The value of the register behind `line`, where the command reads it.
std::optional<std::uint8_t> ValueOf(const TConnectorLine& line, const TLineRegisters& registers)
{
    switch (line.Register) {
    case TRegister::Status:
        return registers.Status;
    case TRegister::Control:
        return registers.Control;
    case TRegister::Data:
        break;
    }
    return std::nullopt;
}

const char* LevelText(const TConnectorLine& line, std::uint8_t value)
{
    return LineHigh(line, value) ? "high" : "low";
}

// Whether two readings show the same levels on every line: the registers' other bits are none.
bool SameLines(const TLineRegisters& first, const TLineRegisters& second)
{
    constexpr std::uint8_t status = LineBits(TRegister::Status);
    constexpr std::uint8_t control = LineBits(TRegister::Control);
    return (first.Status & status) == (second.Status & status)
           && (first.Control & control) == (second.Control & control);
}

std::string Footer(const TLineRegisters& registers)
{
    return "status register " + ByteText(registers.Status) + ", control register " + ByteText(registers.Control)
           + "; the data lines are the PC's own and are not read\n";
}

} // namespace

std::string LinesTable(const TLineRegisters& registers)
{
    std::string table = "pin  line         level  register bit          used for\n";
    for (const TConnectorLine& line : ConnectorLines) {
        const std::optional<std::uint8_t> value = ValueOf(line, registers);
        const std::string bit = std::string(RegisterName(line.Register)) + " "
                                + std::to_string(std::countr_zero(line.Bit))
                                + (line.Sense == TLineSense::Inverted ? " (inverted)" : "");
        char row[160];
        std::snprintf(row, sizeof row, "%3d  %-11s  %-5s  %-20s  %s\n", line.Pin, line.Name,
                      value ? LevelText(line, *value) : "-", bit.c_str(), line.Use);
        table += row;
    }
    table += std::to_string(FirstGroundPin) + "-" + std::to_string(LastGroundPin) + "  ground\n";
    return table + Footer(registers);
}

std::string LinesChange(double seconds, const TLineRegisters& registers, const std::optional<TLineRegisters>& before)
{
    char start[64];
    std::snprintf(start, sizeof start, "%.3f s  status %s  control %s", seconds, ByteText(registers.Status).c_str(),
                  ByteText(registers.Control).c_str());
    std::string text = start;
    for (const TConnectorLine& line : ConnectorLines) {
        const std::optional<std::uint8_t> value = ValueOf(line, registers);
        if (!value)
            continue;
        if (before) {
            const std::uint8_t old = *ValueOf(line, *before);
            if (LineHigh(line, old) == LineHigh(line, *value))
                continue;
        }
        text += std::string("  ") + line.Name + " " + LevelText(line, *value);
    }
    return text + "\n";
}

void RunLines(TRemote64& remote, TLinesMode mode, std::ostream& out, bool terminal, const TLinesWatch& watch)
{
    remote.OpenPortDriver();
    TTalk64& talk = remote.Talk;
    const auto read = [&talk] {
        TLineRegisters registers;
        registers.Status = talk.PortIn(static_cast<std::uint16_t>(talk.PortBase + StatusRegister));
        registers.Control = talk.PortIn(static_cast<std::uint16_t>(talk.PortBase + ControlRegister));
        return registers;
    };
    TLineRegisters registers = read();
    if (mode == TLinesMode::Once) {
        out << LinesTable(registers);
        FinishOutput(out, "standard output");
        return;
    }
    // The first look shows every line, each later one that differs in a line shows the change:
    // on a terminal the table again over itself, up to its first line and each line wiped as it
    // goes; elsewhere one line.
    const std::string table = LinesTable(registers);
    const auto height = static_cast<int>(std::count(table.begin(), table.end(), '\n'));
    const auto show = [&](const TLineRegisters& now, const std::optional<TLineRegisters>& before) {
        if (!terminal) {
            out << LinesChange(watch.Seconds(), now, before);
        } else if (!before) {
            out << LinesTable(now);
        } else {
            std::string redrawn = "\x1b[" + std::to_string(height) + "F";
            for (char c : LinesTable(now))
                redrawn += c == '\n' ? std::string("\x1b[K\n") : std::string(1, c);
            out << redrawn;
        }
        FinishOutput(out, "standard output");
    };
    show(registers, std::nullopt);
    while (watch.KeepWatching()) {
        watch.Pause();
        const TLineRegisters now = read();
        if (SameLines(now, registers))
            continue;
        show(now, registers);
        registers = now;
    }
}
