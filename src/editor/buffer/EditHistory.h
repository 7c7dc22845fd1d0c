#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "EditKind.h"
#include "SecretText.h"

// The undo history: each step holds the text an edit removed and the text it added, in memory
// that is wiped when the step is dropped.
class EditHistory {
public:
    struct Step {
        std::size_t position = 0;
        SecretText removed;
        SecretText added;
    };

    // Typing that goes on where the last typed step ended joins that step; so does a Backspace
    // just before a run of Backspaces, and a Delete where a run of Deletes took its text.
    void Record(std::size_t position, SecretText&& removed, std::u16string_view added, EditKind kind);
    void CloseStep() { m_open = EditKind::Other; }
    void Clear() noexcept;

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    // The step to undo or redo next; the caller applies it, then calls Undone or Redone.
    const Step& NextUndo() const { return m_steps[m_done - 1]; }
    const Step& NextRedo() const { return m_steps[m_done]; }
    void Undone();
    void Redone();

private:
    std::vector<Step> m_steps;
    std::size_t m_done = 0;  // steps applied; those after are the redo branch
    EditKind m_open = EditKind::Other;  // the run the last step may still take in

    bool JoinsLast(std::size_t position, SecretText& removed, std::u16string_view added);
};
