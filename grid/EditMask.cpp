#include "grid/EditMask.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

TEditMask::TEditMask(std::string_view mask)
{
    if (!mask.empty() && (mask.front() == '>' || mask.front() == '<')) {
        Case = mask.front() == '>' ? TCase::Upper : TCase::Lower;
        mask.remove_prefix(1);
    }
    Positions = mask;
}

std::optional<char> TEditMask::Accept(std::size_t index, char typed) const
{
    if (index >= Positions.size())
        return std::nullopt;
    bool fits = false;
    switch (Positions[index]) {
    case 'A':
    case 'a':
        fits = IsLetter(typed) || IsDigit(typed);
        break;
    case 'L':
    case 'l':
        fits = IsLetter(typed);
        break;
    case '0':
    case '9':
        fits = IsDigit(typed);
        break;
    default:
        fits = typed == Positions[index];
        break;
    }
    if (!fits)
        return std::nullopt;
    if (Case == TCase::Upper && typed >= 'a' && typed <= 'z')
        return static_cast<char>(typed - 'a' + 'A');
    if (Case == TCase::Lower && typed >= 'A' && typed <= 'Z')
        return static_cast<char>(typed - 'A' + 'a');
    return typed;
}

std::string TEditMask::Shape(std::string_view text) const
{
    std::string shaped(Positions.size(), ' ');
    for (std::size_t i = 0; i < shaped.size() && i < text.size(); ++i)
        if (auto accepted = Accept(i, text[i]))
            shaped[i] = *accepted;
    return shaped;
}
