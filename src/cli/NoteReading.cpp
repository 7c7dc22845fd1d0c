#include "cli/NoteReading.h"

#include "crypto/NoteContainer.h"
#include "crypto/SecureBytes.h"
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
    TextSink inUtf8;
    if (sink) {
        inUtf8 = [&](std::u16string_view text) { return ForEachUtf8Window(TextPieces(&text, 1), window.Span(), sink); };
    }
    switch (const EarlierContainerStatus status = m_earlier->Pass(inUtf8)) {
    case EarlierContainerStatus::Ok: return {NotePass::Ok};
    case EarlierContainerStatus::ReadFailed: return {NotePass::ReadFailed};
    case EarlierContainerStatus::Stopped: return {NotePass::Stopped};
    default: return {NotePass::BadNote, EarlierContainerMessage(status)};
    }
}
