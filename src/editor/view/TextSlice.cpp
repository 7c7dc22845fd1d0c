#include "editor/view/TextSlice.h"

namespace view {

QString TextSlice(const TextBuffer& buffer, TextBuffer::Pos from, TextBuffer::Pos to)
{
    QString text(static_cast<qsizetype>(to - from), Qt::Uninitialized);
    buffer.Copy(from, to, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

} // namespace view
