#pragma once

#include <QFont>

#include <cstdint>

// A logical font description: height in pixels (negative: character height, positive: cell
// height, 0: default), weight 0 to 1000 (0: default), face name of up to 31 characters.
struct LOGFONT {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};

LOGFONT LogFontFromFont(const QFont& font);
QFont FontFromLogFont(const LOGFONT& logFont);
