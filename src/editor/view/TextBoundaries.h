#pragma once

#include "editor/buffer/TextBuffer.h"

#include <utility>

namespace view {

// Caret stops and the units a screen reader asks for, found over a stretch of the line around
// the position (never the whole text; a long line in cells that all questions share). A line break is one stop; a CR LF
// is never split. Words follow ICU's word rule for the user's locale, which splits Japanese by its dictionary
// (東京|都|に|...): the same words for moves, deletes, double-clicks and the screen reader.
using Pos = TextBuffer::Pos;

Pos NextGrapheme(const TextBuffer& buffer, Pos pos);
Pos PreviousGrapheme(const TextBuffer& buffer, Pos pos);
// Where Backspace before pos starts deleting: the last code point of the cluster before pos, so
// that a typist mends the last keystroke of a syllable (Devanagari, conjoining jamo, a letter
// with marks), as the toolkit's own fields do; but a cluster that is one symbol (an emoji with
// its modifiers and joiners, a flag, a keycap, anything with a variation selector) and a line
// break go whole.
Pos BackspaceStart(const TextBuffer& buffer, Pos pos);
// Word moves stop at the start of each word or punctuation mark (never inside spaces) and at
// the line's end.
Pos NextWordStart(const TextBuffer& buffer, Pos pos);
Pos PreviousWordStart(const TextBuffer& buffer, Pos pos);
// The word, run of spaces or punctuation mark at pos within its line; at the line's end the
// one before it. For a double-click and the screen reader.
std::pair<Pos, Pos> WordAt(const TextBuffer& buffer, Pos pos);

// The units a screen reader reads by. A line break is a character, word and sentence of its
// own; a line holds its break; a line longer than a few thousand units comes in pieces.
enum class TextUnit { Character, Word, Sentence, Line };

// The unit holding pos (at the end of the text: the last line, or nothing for the others); the
// one ending where that starts; the one starting where that ends. Where there is none: empty.
std::pair<Pos, Pos> UnitAt(const TextBuffer& buffer, Pos pos, TextUnit unit);
std::pair<Pos, Pos> UnitBefore(const TextBuffer& buffer, Pos pos, TextUnit unit);
std::pair<Pos, Pos> UnitAfter(const TextBuffer& buffer, Pos pos, TextUnit unit);

} // namespace view
