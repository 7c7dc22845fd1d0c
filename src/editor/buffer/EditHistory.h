#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "EditKind.h"
#include "SecretText.h"

// The undo history: each step holds the text its edits removed and the text they added, in
// memory that is wiped when the step is dropped. A step that leaves the text as it was is not
// kept.
class EditHistory {
public:
    // One replacement: at position, removed went and added came, in the text the parts before
    // it in the step left.
    struct Part {
        std::size_t position = 0;
        SecretText removed;
        SecretText added;
    };
    // An undo step: its parts in the order they were done. Most steps have one; a group's edits
    // in different places (a move by drag and drop) have several.
    struct Step {
        std::vector<Part> parts;
    };
    // One replacement that covers a whole step: in the text before it, [position, position +
    // removed) became the `added` units at position.
    struct Span {
        std::size_t position = 0;
        std::size_t removed = 0;
        std::size_t added = 0;
    };

    // Typing that goes on where the last typed step ended joins that step; so does a Backspace
    // just before a run of Backspaces, and a Delete where a run of Deletes took its text. Inside
    // a group every edit joins the group's step.
    void Record(std::size_t position, SecretText&& removed, std::u16string_view added, EditKind kind);
    void CloseStep() { m_open = EditKind::Other; }
    // Groups nest; the outermost one makes the step. EndGroup says whether the group kept a step.
    void BeginGroup();
    bool EndGroup();
    void Clear() noexcept;

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    // The step to undo or redo next; the caller applies it, then calls Undone or Redone.
    const Step& NextUndo() const { return m_steps[m_done - 1]; }
    const Step& NextRedo() const { return m_steps[m_done]; }
    void Undone();
    void Redone();

    // What undoing or redoing the step does, as one replacement.
    static Span UndoSpan(const Step& step);
    static Span RedoSpan(const Step& step);

private:
    std::vector<Step> m_steps;
    std::size_t m_done = 0;            // steps applied; those after are the redo branch
    EditKind m_open = EditKind::Other; // the run the last step may still take in
    int m_groupDepth = 0;
    bool m_groupHasStep = false; // the open group's step is the last one

    bool JoinsLast(std::size_t position, std::size_t removed, std::u16string_view added) const;
    void DropLastIfNothing();
};
