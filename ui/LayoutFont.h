#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "form/FormLayout.h"

// A text of the window's table (form/FormLayout), which is Latin-1, as Qt's.
inline QString LayoutText(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A font of the window's table: its family at its character height in pixels, a fixed-pitch one
// with the hint that makes a stand-in fixed-pitch too.
inline QFont LayoutFont(const TFontLayout& layout)
{
    QFont font(LayoutText(layout.Family));
    font.setPixelSize(layout.PixelHeight);
    if (layout.FixedPitch)
        font.setStyleHint(QFont::TypeWriter);
    return font;
}
