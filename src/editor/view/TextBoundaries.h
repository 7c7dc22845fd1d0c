#pragma once

#include "editor/buffer/TextBuffer.h"

#include <utility>

namespace view {

// Caret stops as the toolkit's own fields have them, found over a stretch of the line around
// the position (never the whole text). A line break is one stop; a CR LF is never split.
using Pos = TextBuffer::Pos;

Pos NextGrapheme(const TextBuffer& buffer, Pos pos);
Pos PreviousGrapheme(const TextBuffer& buffer, Pos pos);
Pos NextWordStart(const TextBuffer& buffer, Pos pos);
Pos PreviousWordStart(const TextBuffer& buffer, Pos pos);
// The word (or run of spaces or punctuation) at pos, for a double-click.
std::pair<Pos, Pos> WordAt(const TextBuffer& buffer, Pos pos);

} // namespace view
