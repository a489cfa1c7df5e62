#include "cli/PortOption.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "cli/CliErrors.h"
#include "link/ParallelPorts.h"
#include "link/Talk64.h"

namespace {

// The program's arguments up to a "--", without its name.
std::span<const char* const> LeadingArguments(int argc, const char* const* argv)
{
    const std::span<const char* const> arguments(argv + std::min(argc, 1), argv + argc);
    const auto end = std::ranges::find_if(arguments, [](const char* argument) { return std::string_view(argument) == "--"; });
    return arguments.first(static_cast<std::size_t>(end - arguments.begin()));
}

} // namespace

std::uint16_t PortOption(int argc, const char* const* argv)
{
    const std::span<const char* const> arguments = LeadingArguments(argc, argv);
    std::optional<std::string_view> value;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        std::optional<std::string_view> found;
        if (argument == "--port") {
            if (index + 1 >= arguments.size())
                throw EBadArgument("--port: a base is missing");
            found = arguments[++index];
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
    try {
        return ParsePortBase(*value);
    } catch (const EPortChoice& error) {
        throw EBadArgument(std::string("--port: ") + error.what());
    }
}

bool DemoOption(int argc, const char* const* argv)
{
    return std::ranges::any_of(LeadingArguments(argc, argv),
                               [](const char* argument) { return std::string_view(argument) == "--demo"; });
}
