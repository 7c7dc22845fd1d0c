#include "EditHistory.h"

#include <utility>

bool EditHistory::JoinsLast(std::size_t position, SecretText& removed, std::u16string_view added)
{
    if (m_steps.empty())
        return false;
    Step& last = m_steps.back();
    switch (m_open) {
    case EditKind::Typing:
        if (removed.size() != 0 || last.position + last.added.size() != position)
            return false;
        last.added.Append(added);
        return true;
    case EditKind::DeleteForward:
        if (!added.empty() || last.position != position)
            return false;
        last.removed.Append(removed.view());
        return true;
    case EditKind::DeleteBackward:
        if (!added.empty() || position + removed.size() != last.position)
            return false;
        removed.Append(last.removed.view());
        last.removed = std::move(removed);
        last.position = position;
        return true;
    case EditKind::Other:
        break;
    }
    return false;
}

void EditHistory::Record(std::size_t position, SecretText&& removed, std::u16string_view added, EditKind kind)
{
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    if (kind == m_open && JoinsLast(position, removed, added))
        return;
    Step step{position, std::move(removed), {}};
    step.added.Append(added);
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    m_open = kind;
}

void EditHistory::Clear() noexcept
{
    std::vector<Step>().swap(m_steps);
    m_done = 0;
    m_open = EditKind::Other;
}

void EditHistory::Undone()
{
    --m_done;
    m_open = EditKind::Other;
}

void EditHistory::Redone()
{
    ++m_done;
    m_open = EditKind::Other;
}
