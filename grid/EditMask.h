#pragma once

#include <optional>
#include <string>
#include <string_view>

// An edit mask of the in-place editor: an optional case sign ('>' upper case, '<' lower case)
// followed by one character per position: 'A' or 'a' a letter or digit, 'L' or 'l' a letter,
// '0' or '9' a digit. An empty mask means no mask.
class TEditMask {
public:
    TEditMask() = default;
    explicit TEditMask(std::string_view mask);

    bool Empty() const { return Positions.empty(); }
    std::size_t Length() const { return Positions.size(); }

    // The character as position `index` stores it (case applied), or nothing if it does not fit.
    std::optional<char> Accept(std::size_t index, char typed) const;

    // A text in the mask's shape: one character per position, a blank where it holds nothing.
    std::string Shape(std::string_view text) const;

private:
    enum class TCase { Keep, Upper, Lower };
    TCase Case = TCase::Keep;
    std::string Positions;
};
