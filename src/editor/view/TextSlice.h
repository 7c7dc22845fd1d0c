#pragma once

#include "editor/buffer/TextBuffer.h"

#include <QString>

namespace view {

// Units [from, to) of the text, unchanged.
QString TextSlice(const TextBuffer& buffer, TextBuffer::Pos from, TextBuffer::Pos to);

} // namespace view
