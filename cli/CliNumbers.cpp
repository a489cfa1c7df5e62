#include "cli/CliNumbers.h"

#include <string>

#include "cli/CliErrors.h"
#include "ui/StrToInt.h"

std::int32_t CliNumber(std::string_view text, std::string_view what)
{
    std::string windowText(text);
    const auto start = windowText.find_first_not_of(' ');
    if (start != std::string::npos && windowText.compare(start, 2, "0x") == 0)
        windowText.replace(start, 2, "$");
    else if (start != std::string::npos && windowText.compare(start, 2, "0X") == 0)
        windowText.replace(start, 2, "$");
    try {
        return StrToInt(windowText);
    } catch (const EConvertError&) {
        throw EBadArgument(std::string(what) + ": '" + std::string(text) + "' is not a valid integer value");
    }
}

std::int32_t CliNumberIn(std::string_view text, std::string_view what, std::int32_t minimum, std::int32_t maximum)
{
    const std::int32_t value = CliNumber(text, what);
    if (value < minimum || value > maximum)
        throw EBadArgument(std::string(what) + ": " + std::string(text) + " is outside " + std::to_string(minimum)
                           + " to " + std::to_string(maximum));
    return value;
}
