#pragma once

#include <string>
#include <string_view>

// The text that the error display shows for a failure: its message and a full stop, which is
// added even when the message already ends with one.
inline std::string ErrorText(std::string_view message)
{
    return std::string(message) + ".";
}
