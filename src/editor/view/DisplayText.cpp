#include "editor/view/DisplayText.h"

#include "editor/view/TextSlice.h"

#include <algorithm>

namespace view {

namespace {

char16_t Visible(char16_t c)
{
    if (c < 0x20 && c != u'\t')
        return static_cast<char16_t>(0x2400 + c); // control pictures
    if (c == 0x7F)
        return u'\u2421';
    if (c >= 0x80 && c < 0xA0)
        return u'\uFFFD';
    if (c == 0x2028)
        return u'\u21B5';
    if (c == 0x2029)
        return u'\u00B6';
    if ((c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF)
        return u'\uFFFD';
    return c;
}

} // namespace

QString DisplayText(const TextBuffer& buffer, TextBuffer::Pos from, TextBuffer::Pos to)
{
    QString text = TextSlice(buffer, from, to);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    std::transform(units, units + text.size(), units, Visible);
    return text;
}

} // namespace view
