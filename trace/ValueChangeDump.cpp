#include "trace/ValueChangeDump.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "protocol/ConnectorLines.h"

namespace {

// A wire's identifier: one printable character, a letter, which no reader confuses with a
// keyword or a value.
char Identifier(std::size_t line)
{
    return static_cast<char>('a' + line);
}
static_assert(ConnectorLines.size() <= 26);

// The comment's bytes, safe inside "$comment ... $end": printable ASCII stays,
// every other byte becomes \xHH, and a "$" that would start the word "$end" becomes \x24.
std::string CommentText(std::string_view comment)
{
    std::string text;
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const auto byte = static_cast<unsigned char>(comment[i]);
        const bool printable = byte >= 0x20 && byte < 0x7F;
        if (printable && !(byte == '$' && comment.substr(i + 1, 3) == "end")) {
            text += static_cast<char>(byte);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        text += escaped;
    }
    return text;
}

void AppendNumber(std::string& out, std::uint64_t number)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

// A line's level as the dump writes it: '0', '1', or 'x' where no access has shown it yet.
char Level(const TConnectorLine& line, const TRegisterLevels& levels)
{
    if ((levels.Known & line.Bit) == 0)
        return 'x';
    return LineHigh(line, levels.Value) ? '1' : '0';
}

} // namespace

std::string ValueChangeDump(TPortTrace& trace, std::string_view comment)
{
    trace.Finish();
    std::string out;
    // A change costs one time stamp and a level or two: about 20 bytes.
    out.reserve(1024 + trace.Changes() * 20);
    out += "$comment\n";
    for (std::size_t start = 0; start <= comment.size();) {
        const std::size_t end = std::min(comment.find('\n', start), comment.size());
        out += "  " + CommentText(comment.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    out += "$end\n$timescale 1 ns $end\n$scope module parallel_port $end\n";
    for (std::size_t line = 0; line < ConnectorLines.size(); ++line) {
        out += "$var wire 1 ";
        out += Identifier(line);
        out += ' ';
        out += ConnectorLines[line].Name;
        out += " $end\n";
    }
    out += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";

    std::array<char, ConnectorLines.size()> shown{};
    for (std::size_t line = 0; line < ConnectorLines.size(); ++line) {
        shown[line] = 'x';
        out += 'x';
        out += Identifier(line);
        out += '\n';
    }
    out += "$end\n";

    // The lines of each register, by their place in the dump.
    std::array<std::array<std::size_t, 8>, RegisterCount> linesOf{};
    std::array<std::size_t, RegisterCount> lineCount{};
    for (std::size_t line = 0; line < ConnectorLines.size(); ++line) {
        const auto reg = static_cast<std::size_t>(ConnectorLines[line].Register);
        linesOf[reg][lineCount[reg]++] = line;
    }

    TRegisterLevels levels[RegisterCount];
    std::uint64_t lastTime = 0;
    for (const TTracedAccess& access : trace) {
        const auto reg = static_cast<std::size_t>(access.Register);
        levels[reg].Apply(access.Register, access.Direction, access.Value);
        bool stamped = false;
        for (std::size_t i = 0; i < lineCount[reg]; ++i) {
            const std::size_t line = linesOf[reg][i];
            const char level = Level(ConnectorLines[line], levels[reg]);
            if (level == shown[line])
                continue;
            if (!stamped) {
                const std::uint64_t time = std::max(trace.Clock().Nanoseconds(access.Ticks), lastTime + 1);
                out += '#';
                AppendNumber(out, time);
                out += '\n';
                lastTime = time;
                stamped = true;
            }
            shown[line] = level;
            out += level;
            out += Identifier(line);
            out += '\n';
        }
    }
    // The end of the command: the lines keep their last levels up to here.
    out += '#';
    AppendNumber(out, std::max(trace.Clock().EndNanoseconds(), lastTime + 1));
    out += '\n';
    return out;
}
