#include "ui/Latin1.h"

#include <QStringView>

#include "grid/Latin1Text.h"

std::string ToLatin1(const QString& text)
{
    return Latin1FromUtf16(Utf16Of(text));
}

QString FromLatin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string_view Utf16Of(const QString& text)
{
    const QStringView units(text);
    return {units.utf16(), static_cast<std::size_t>(units.size())};
}
