#include "cli/CliNumbers.h"

#include <charconv>
#include <cmath>
#include <string>

#include "cli/CliErrors.h"
#include "numbers/StrToInt.h"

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

double CliSeconds(std::string_view text, std::string_view what)
{
    // from_chars reads the same in every locale; it takes "nan" and "inf" too, which the range
    // refuses, and refuses a text whose value lies past a double's range.
    double seconds = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    if (error != std::errc() || stop != end || !std::isfinite(seconds) || seconds <= 0)
        throw EBadArgument(std::string(what) + ": '" + std::string(text)
                           + "' is not a number of seconds above 0 (finite, such as 0.5 or 30)");
    return seconds;
}
