#include "cli/PortOption.h"

#include <optional>
#include <string_view>

#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "link/Talk64.h"

std::uint16_t PortOption(int argc, const char* const* argv)
{
    std::optional<std::string_view> value;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--")
            break;
        std::optional<std::string_view> found;
        if (argument == "--port") {
            if (index + 1 >= argc)
                throw EBadArgument("--port: a base is missing");
            found = argv[++index];
        } else if (argument.starts_with("--port=")) {
            found = argument.substr(7);
        }
        if (!found)
            continue;
        if (value)
            throw EBadArgument("--port: given more than once");
        value = found;
    }
    if (!value)
        return DefaultPortBase;
    return static_cast<std::uint16_t>(CliNumberIn(*value, "--port", 0, 0xFFFF - 2));
}
