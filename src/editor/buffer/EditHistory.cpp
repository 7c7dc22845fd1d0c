#include "EditHistory.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool ChangesNothing(const EditHistory::Part& part)
{
    return part.removed.view() == part.added.view();
}

// Joins an edit of the text that part left, touching or overlapping what part added, into
// part: one replacement of the text before part, over both. Typing on, a run of Deletes and
// the end of a selection typed over grow the part in place.
void Merge(EditHistory::Part& part, std::size_t position, const SecretText& removed, std::u16string_view added)
{
    const std::size_t partEnd = part.position + part.added.size();
    const std::size_t end = position + removed.size();
    // Before: the edit's removed units outside what part added, around what part removed.
    if (end > partEnd)
        part.removed.Append(removed.view().substr(partEnd - position));
    if (position < part.position) {
        SecretText before;
        before.Append(removed.view().substr(0, part.position - position));
        before.Append(part.removed.view());
        part.removed = std::move(before);
    }
    // After: what part added outside the edit's range, around what the edit added.
    if (position >= part.position && end >= partEnd) {
        part.added.Truncate(position - part.position);
        part.added.Append(added);
    } else {
        SecretText after;
        if (position > part.position)
            after.Append(part.added.view().substr(0, position - part.position));
        after.Append(added);
        if (partEnd > end)
            after.Append(part.added.view().substr(end - part.position));
        part.added = std::move(after);
    }
    part.position = std::min(part.position, position);
}

// Folds one more replacement, done in the text the span left, into the span.
void Cover(std::optional<EditHistory::Span>& span, std::size_t position, std::size_t removed, std::size_t added)
{
    if (!span) {
        span = EditHistory::Span{position, removed, added};
        return;
    }
    const std::size_t from = std::min(span->position, position);
    const std::size_t to = std::max(span->position + span->added, position + removed);
    span->removed += (to - from) - span->added;
    span->added = (to - from) - removed + added;
    span->position = from;
}

} // namespace

bool EditHistory::JoinsLast(std::size_t position, std::size_t removed, std::u16string_view added) const
{
    if (m_steps.empty())
        return false;
    const Part& last = m_steps.back().parts.back();
    const std::size_t lastEnd = last.position + last.added.size();
    if (m_groupDepth > 0)
        return m_groupHasStep && position <= lastEnd && position + removed >= last.position;
    switch (m_open) {
    case EditKind::Typing: return removed == 0 && position == lastEnd;
    case EditKind::DeleteForward: return added.empty() && position == last.position;
    case EditKind::DeleteBackward: return added.empty() && position + removed == last.position;
    case EditKind::Other: break;
    }
    return false;
}

void EditHistory::Record(std::size_t position, SecretText&& removed, std::u16string_view added, EditKind kind)
{
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    if ((m_groupDepth > 0 || kind == m_open) && JoinsLast(position, removed.size(), added)) {
        Merge(m_steps.back().parts.back(), position, removed, added);
        DropLastIfNothing();
        return;
    }
    Part part{position, std::move(removed), {}};
    part.added.Append(added);
    if (m_groupDepth > 0 && m_groupHasStep) {
        m_steps.back().parts.push_back(std::move(part));
        return;
    }
    Step step;
    step.parts.push_back(std::move(part));
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    m_open = kind;
    m_groupHasStep = m_groupDepth > 0;
}

// A part whose edits undid each other goes; so does a step left with no part.
void EditHistory::DropLastIfNothing()
{
    std::vector<Part>& parts = m_steps.back().parts;
    if (!ChangesNothing(parts.back()))
        return;
    parts.pop_back();
    if (!parts.empty())
        return;
    m_steps.pop_back();
    m_done = m_steps.size();
    m_open = EditKind::Other;
    m_groupHasStep = false;
}

void EditHistory::BeginGroup()
{
    if (m_groupDepth++ == 0)
        m_groupHasStep = false;
}

bool EditHistory::EndGroup()
{
    if (--m_groupDepth > 0)
        return m_groupHasStep;
    const bool kept = m_groupHasStep;
    m_groupHasStep = false;
    m_open = EditKind::Other;
    return kept;
}

void EditHistory::Clear() noexcept
{
    std::vector<Step>().swap(m_steps);
    m_done = 0;
    m_open = EditKind::Other;
    m_groupHasStep = false;
}

void EditHistory::Undone()
{
    --m_done;
    m_open = EditKind::Other;
    m_groupHasStep = false;
}

void EditHistory::Redone()
{
    ++m_done;
    m_open = EditKind::Other;
    m_groupHasStep = false;
}

EditHistory::Span EditHistory::UndoSpan(const Step& step)
{
    std::optional<Span> span;
    for (auto part = step.parts.rbegin(); part != step.parts.rend(); ++part)
        Cover(span, part->position, part->added.size(), part->removed.size());
    return *span;
}

EditHistory::Span EditHistory::RedoSpan(const Step& step)
{
    std::optional<Span> span;
    for (const Part& part : step.parts)
        Cover(span, part.position, part.removed.size(), part.added.size());
    return *span;
}
