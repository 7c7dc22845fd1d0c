#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/buffer/TextBuffer.h"

// The text buffer's behaviour done the slow, obvious way: a plain string, line starts found by a
// full scan, the history as whole copies of the text. Tests and the fuzzer drive a TextBuffer and
// this side by side.
class TextModel {
public:
    void Set(std::u16string text);
    // As TextBuffer::Replace; a typed insert joins the step before when it continues it, and
    // inside a group every edit joins the group's step. A step that leaves the text as it was
    // before it goes.
    bool Replace(std::size_t from, std::size_t to, const std::u16string& text, bool typing);
    // Groups do not nest here. The model drops a group that leaves the text as it was, wherever
    // its edits were: the buffer does so for edits in one place, so only those are fed to both.
    void BeginGroup();
    bool EndGroup();
    bool Undo();
    bool Redo();
    void CloseUndoStep() { m_typingEnd = kNone; }
    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done + 1 < m_states.size(); }

    const std::u16string& Text() const { return m_text; }
    std::vector<std::size_t> LineStarts() const;
    std::size_t LongestLineSeen() const { return m_longestSeen; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    void NoteLines();

    std::u16string m_text;
    std::vector<std::u16string> m_states; // the text before each step, then the current text
    std::size_t m_done = 0;
    std::size_t m_typingEnd = kNone; // where open typing continues
    bool m_inGroup = false;
    bool m_groupHasStep = false; // the open group's step is the last state
    std::size_t m_longestSeen = 0;
};

// One thing done to the text: tests and the fuzzer make these at random.
struct Edit {
    enum class Kind { Replace, Undo, Redo, CloseUndoStep, Adopt, Assign, BeginGroup, EndGroup };
    Kind kind = Kind::Replace;
    std::size_t from = 0; // Replace: clamped to the text
    std::size_t to = 0;
    std::u16string text; // Replace, Adopt, Assign
    bool typing = false;
};

// Does the edit to both; empty when the buffer then agrees with the model in every way the
// view can see (results, the change for undo and redo, text, lines), else the first difference.
std::string ApplyToBoth(const Edit& edit, TextBuffer& buffer, TextModel& model);

// Empty when the buffer shows exactly the model's text, lines and longest line; else the first
// difference, described.
std::string Differences(const TextBuffer& buffer, const TextModel& model);

// What a view sees of a change: the text before it with [position, position + removed) replaced
// by the `added` units of the text after it. Empty when that gives the text after, else why not.
std::string ChangeMismatch(const std::u16string& before, const std::u16string& after, const TextBuffer::Change& change);

// Empty when the edited lines the buffer reported say truly what the edit did to the lines of
// before to give after: lines before fromLine as they were, later lines those that were shift
// lines earlier, moved by the units the edit added; else what is wrong.
std::string EditedLinesMismatch(const std::u16string& before, const std::u16string& after,
                                const TextBuffer::EditedLines& edited);
