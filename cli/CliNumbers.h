#pragma once

#include <cstdint>
#include <string_view>

// A number of the command line, read as the window reads its edits (decimal, or hexadecimal
// after "$") and also as hexadecimal after "0x", which script writers expect. A text that is no
// number raises EBadArgument naming `what` and the text.
std::int32_t CliNumber(std::string_view text, std::string_view what);

// The same, and inside minimum .. maximum; otherwise EBadArgument naming the range.
std::int32_t CliNumberIn(std::string_view text, std::string_view what, std::int32_t minimum, std::int32_t maximum);

// A number of seconds of the command line ("30", "0.5", "1e3"): finite and above 0; otherwise
// EBadArgument naming `what`, the text and the range.
double CliSeconds(std::string_view text, std::string_view what);
