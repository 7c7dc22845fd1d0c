#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "EditKind.h"

// The edit field's text, kept exactly as it was given: every code unit, every kind of line
// break, U+0000 and a leading U+FEFF included. It lives in memory that this class owns and
// overwrites before freeing, the undo history too. Positions and lengths count UTF-16 code units.
//
// Lines are separated by CR LF, LF or CR; a CR LF is one break. Other separators (U+2028,
// U+2029, ...) are ordinary characters here: the view decides how to draw them.
class TextBuffer {
public:
    using Pos = std::int64_t;
    using Line = std::int64_t;

    // One step of the history as one replacement, as the view needs it to place the caret and
    // tell a screen reader: a step of edits in several places covers the text between them.
    struct Change {
        Pos position = 0;
        Pos removed = 0; // units removed at position
        Pos added = 0;   // units inserted at position
    };

    using EditKind = ::EditKind;

    // What an edit did to the lines, for a view that keeps something per line (KTextEditor's
    // fromLine, toLine, shift): lines [fromLine, toLine] of the text now are new or changed;
    // those before are as they were; each later line is the line `shift` lines before it was,
    // its units moved by units.added - units.removed. Replacing the whole text makes every line new.
    struct EditedLines {
        Line fromLine = 0;
        Line toLine = 0;
        Line shift = 0;
        Change units;
    };

    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Replaces the whole text. Adopt takes over the string's memory without copying it; both
    // wipe the old text and the whole undo history.
    void Adopt(std::u16string&& text);
    void Assign(std::u16string_view text);

    Pos Length() const;
    char16_t At(Pos pos) const;
    // Copies [from, to) to out, which has room for to - from units.
    void Copy(Pos from, Pos to, char16_t* out) const;
    std::u16string Text(Pos from, Pos to) const;
    // The whole text as two pieces that follow each other, read in place without a copy: for
    // saving it. A surrogate pair may be split between them. Valid until the next change.
    std::array<std::u16string_view, 2> Pieces() const;

    Line LineCount() const; // breaks + 1
    Pos LineStart(Line line) const;
    Pos LineEnd(Line line) const; // where the line's break starts, or Length() for the last
    Line LineOf(Pos pos) const;   // the line whose [start, end] holds pos; inside a CR LF: its line
    // Length of the longest line seen since the text was set; may stay high after it shrank.
    Pos LongestLineLength() const;

    // Replaces [from, to) with text. Returns false and records nothing when that leaves the
    // text as it was (the same units put back), true when the text changed. Typing that puts
    // back what the step it joins took leaves no step.
    bool Replace(Pos from, Pos to, std::u16string_view text, EditKind kind = EditKind::Other);

    // The edits between BeginGroup and EndGroup are one undo step, whatever their kinds and
    // places (a move by drag and drop, a reading that replaced a selection). Groups nest; the
    // outermost makes the step. EndGroup says whether the group left a step: edits that undo
    // each other in one place leave none. No undo or redo while a group is open.
    void BeginGroup();
    bool EndGroup();

    bool CanUndo() const;
    bool CanRedo() const;
    std::optional<Change> Undo();
    std::optional<Change> Redo();
    // What the next Undo or Redo would do, doing nothing: the units it removes can be read first.
    std::optional<Change> NextUndo() const;
    std::optional<Change> NextRedo() const;
    // The next edit starts a new undo step even if it is typing (the caret moved, say).
    void CloseUndoStep();

    // Told after every change of the text (edits, undo, redo, the whole text replaced).
    void SetEditListener(std::function<void(const EditedLines&)> listener);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
