#pragma once

#include "platform/textbuffer/TextBuffer.h"

#include <QString>

#include <string_view>

namespace textview {

// The units [from, to) of a line as they are drawn: control characters, separators and
// noncharacters become visible symbols, one unit for one, so positions stay the same.
QString DisplayText(const TextBuffer& buffer, TextBuffer::Pos from, TextBuffer::Pos to);

// Units [from, to) of the text, unchanged.
QString TextSlice(const TextBuffer& buffer, TextBuffer::Pos from, TextBuffer::Pos to);

// A string's own UTF-16 code units, without a copy.
std::u16string_view Units(const QString& text);

// Overwrites a string's units before it is freed, when no other string shares them.
void WipeString(QString& text);

} // namespace textview
