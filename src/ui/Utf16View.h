#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

// The text's own UTF-16 code units, for the core's encoders without copying a long note.
inline std::u16string_view Utf16View(const QString& text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}
