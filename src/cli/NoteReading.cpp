#include "cli/NoteReading.h"

#include "crypto/NoteContainer.h"
#include "messages/EarlierContainerMessage.h"
#include "messages/NoteMessages.h"
#include "text/Utf8Encoding.h"

NoteReading::NoteReading(Format format, NoteInput& input, std::u16string_view password)
{
    if (format == Format::Earlier)
        m_earlier.emplace(kEarlierKeyIterations, input.Size(), input.Reader(), password);
    else
        m_current.emplace(ShippedNoteCryptoParams(), input.Size(), input.Reader(), password);
}

NotePassResult NoteReading::Pass(const PieceSink& sink) const
{
    if (m_current)
        return {m_current->Pass(sink), msg::kDecryptFailed};
    SecureBytes window(SecureBytes::kLockedSizeLimit);
    return OfEarlier(m_earlier->Pass(sink ? InUtf8(sink, window) : nullptr));
}

NotePassResult NoteReading::Authenticate()
{
    return m_current ? NotePassResult{m_current->Authenticate(), msg::kDecryptFailed}
                     : OfEarlier(m_earlier->Authenticate());
}

NotePassResult NoteReading::PassAuthenticated(const PieceSink& sink) const
{
    if (m_current)
        return {m_current->PassAuthenticated(sink), msg::kDecryptFailed};
    SecureBytes window(SecureBytes::kLockedSizeLimit);
    return OfEarlier(m_earlier->PassAuthenticated(InUtf8(sink, window)));
}

TextSink NoteReading::InUtf8(const PieceSink& sink, SecureBytes& window) const
{
    return [&sink, &window](std::u16string_view text) {
        return ForEachUtf8Window(TextPieces(&text, 1), window.Span(), sink);
    };
}

NotePassResult NoteReading::OfEarlier(EarlierContainerStatus status) const
{
    switch (status) {
    case EarlierContainerStatus::Ok: return {NotePass::Ok};
    case EarlierContainerStatus::ReadFailed: return {NotePass::ReadFailed};
    case EarlierContainerStatus::Stopped: return {NotePass::Stopped};
    case EarlierContainerStatus::Changed: return {NotePass::Changed};
    default: return {NotePass::BadNote, EarlierContainerMessage(status)};
    }
}
