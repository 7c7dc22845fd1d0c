#pragma once

#include "editor/buffer/TextBuffer.h"

#include <QString>

namespace view {

// The units [from, to) of a line as they are drawn: control characters, separators and
// noncharacters become visible symbols, one unit for one, so positions stay the same.
QString DisplayText(const TextBuffer& buffer, TextBuffer::Pos from, TextBuffer::Pos to);

} // namespace view
