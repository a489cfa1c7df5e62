#include "ui/Latin1.h"

std::string ToLatin1(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        bytes.push_back(unit.unicode() <= 0xFF ? static_cast<char>(unit.unicode()) : '?');
        // A character outside the basic plane is two UTF-16 units but one character.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return bytes;
}

QString FromLatin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
