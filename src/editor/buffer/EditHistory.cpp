#include "EditHistory.h"

#include <utility>

void EditHistory::Record(std::size_t position, SecretText&& removed, std::u16string_view added, bool typing)
{
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    if (typing && m_typingOpen && removed.size() == 0) {
        Step& last = m_steps.back();
        if (last.position + last.added.size() == position) {
            last.added.Append(added);
            return;
        }
    }
    Step step{position, std::move(removed), {}};
    step.added.Append(added);
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    m_typingOpen = typing;
}

void EditHistory::Clear() noexcept
{
    std::vector<Step>().swap(m_steps);
    m_done = 0;
    m_typingOpen = false;
}

void EditHistory::Undone()
{
    --m_done;
    m_typingOpen = false;
}

void EditHistory::Redone()
{
    ++m_done;
    m_typingOpen = false;
}
