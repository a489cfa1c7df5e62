#include "numbers/StrToInt.h"

#include <optional>

#include "numbers/Digits.h"

namespace {

// The digits of `text` in `base`, all of them, as long as the value stays within `limit`.
std::optional<std::uint64_t> Digits(std::string_view text, unsigned base, std::uint64_t limit)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = DigitValueOf(c, base);
        if (!digit)
            return std::nullopt;
        // Leading zeros never overflow; any other digit past the limit ends the conversion.
        value = value * base + *digit;
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> Convert(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '$') {
        const auto value = Digits(text.substr(1), 16, 0xFFFFFFFFu);
        if (!value)
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    const auto value = Digits(text, 10, limit);
    if (!value)
        return std::nullopt;
    const auto magnitude = static_cast<std::int64_t>(*value);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::int32_t StrToInt(std::string_view text)
{
    if (const auto value = Convert(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}
