#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A text that is not a whole number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts the whole text of an edit to a signed 32-bit number. Accepted: any number of leading
// blanks, then an optional "+" or "-" with one or more decimal digits inside the signed 32-bit
// range, or "$" with one or more hexadecimal digits (either case) that fit 32 bits and are taken
// as a signed value ("$FFFFFFFF" is -1). Nothing may follow the digits. Anything else raises
// EConvertError with "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
