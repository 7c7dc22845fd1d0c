#include "cli/TextInput.h"

#include "crypto/SecureBytes.h"
#include "text/Cp932Decoding.h"
#include "text/LargeBuffer.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Encoding.h"
#include "text/Utf8Validation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

constexpr std::array<std::uint8_t, 3> kByteOrderMark{0xEF, 0xBB, 0xBF};
constexpr std::size_t kPieceSize = SecureBytes::kLockedSizeLimit;

// The bytes the mark at the start of the input takes, given the first piece.
std::size_t MarkLength(std::span<const std::uint8_t> first)
{
    const bool marked = first.size() >= kByteOrderMark.size()
        && std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), first.begin());
    return marked ? kByteOrderMark.size() : 0;
}

// Well-formed multi-byte characters, and bytes that are no part of a well-formed character.
struct Utf8Census {
    std::uint64_t multiByte = 0;
    std::uint64_t illFormed = 0;
};

// Counts the piece's characters into census; a character cut by the end of a piece that is not
// the last is left to come again.
std::size_t CountUtf8(std::span<const std::uint8_t> bytes, bool last, Utf8Census& census)
{
    const std::size_t end = last ? bytes.size() : WholeUtf8Prefix(bytes);
    std::size_t at = 0;
    while (at < end) {
        const std::uint8_t lead = bytes[at];
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 1) {
            ++at;
        } else if (length <= end - at && IsWellFormedUtf8(bytes.subspan(at, length))) {
            ++census.multiByte;
            at += length;
        } else {
            ++census.illFormed;
            ++at;
        }
    }
    return end;
}

// A decoder of pieces into one small text that never moves, wiped before each piece.
class PieceText {
public:
    PieceText() { m_text.reserve(kPieceSize); }
    ~PieceText() { WipeAndClear(m_text); }
    PieceText(const PieceText&) = delete;
    PieceText& operator=(const PieceText&) = delete;

    std::u16string& Fresh()
    {
        WipeAndClear(m_text);
        return m_text;
    }
    // Hands the text's UTF-8 form to sink through a small locked window.
    bool GiveUtf8(const PieceSink& sink)
    {
        const std::u16string_view text = m_text;
        return ForEachUtf8Window(TextPieces(&text, 1), m_window.Span(), sink);
    }

private:
    std::u16string m_text;
    SecureBytes m_window{kPieceSize};
};

} // namespace

TextInput::TextInput(InputPieces read, InputEncoding encoding, bool allowLossy)
    : m_read(std::move(read)), m_encoding(encoding), m_allowLossy(allowLossy)
{}

TextInputResult TextInput::Check()
{
    SecureBytes buffer(kPieceSize);
    // What UTF-8 says of the input, in one pass; code page 932 is read only when needed.
    bool first = true;
    bool any = false;
    bool wellFormed = true;
    Utf8Census census;
    std::size_t mark = 0;
    ReadResult read = m_read(buffer.Span(), [&](std::span<const std::uint8_t> piece, bool last, std::size_t& used) {
        const std::size_t skip = first ? MarkLength(piece) : 0;
        if (first) {
            any = !piece.empty();
            mark = skip;
            first = false;
        }
        piece = piece.subspan(skip);
        const std::size_t whole = last ? piece.size() : WholeUtf8Prefix(piece);
        wellFormed = wellFormed && IsWellFormedUtf8(piece.first(whole));
        if (m_allowLossy)
            CountUtf8(piece, last, census);
        used = skip + whole;
        return true;
    });
    if (!read.Ok())
        return {TextInputFailure::ReadFailed, false, read};
    // An empty file is the empty text.
    if (!any)
        return {};

    std::uint64_t cp932Losses = 0;
    bool cp932Read = true;
    bool cp932Counted = false;
    const auto countCp932Losses = [&] {
        cp932Counted = true;
        Cp932Decoder decoder;
        PieceText text;
        read = m_read(buffer.Span(), [&](std::span<const std::uint8_t> piece, bool last, std::size_t& used) {
            std::u16string& decoded = text.Fresh();
            const std::optional<std::size_t> taken = decoder.Append(piece, last, decoded);
            cp932Read = taken.has_value();
            used = taken.value_or(0);
            cp932Losses += static_cast<std::uint64_t>(std::count(decoded.begin(), decoded.end(), u'\uFFFD'));
            return cp932Read;
        });
        return read.Ok();
    };

    InputEncoding encoding = m_encoding;
    if (encoding == InputEncoding::Detect) {
        encoding = mark > 0 || wellFormed ? InputEncoding::Utf8 : InputEncoding::Cp932;
        // When losses are taken, UTF-8 stays when its well-formed multi-byte characters are at
        // least as many as its ill-formed bytes, or when it loses no more than code page 932 would.
        if (encoding == InputEncoding::Cp932 && m_allowLossy) {
            if (census.multiByte >= census.illFormed)
                encoding = InputEncoding::Utf8;
            else if (!countCp932Losses())
                return {TextInputFailure::ReadFailed, false, read};
            else if (!cp932Read || census.illFormed <= cp932Losses)
                encoding = InputEncoding::Utf8;
        }
    }
    m_encoding = encoding;
    if (encoding == InputEncoding::Utf8) {
        m_wellFormed = wellFormed;
        return {wellFormed || m_allowLossy ? TextInputFailure::None : TextInputFailure::Lossy, false};
    }
    if (!cp932Counted && !countCp932Losses())
        return {TextInputFailure::ReadFailed, true, read};
    if (!cp932Read)
        return {TextInputFailure::Unreadable, true};
    return {cp932Losses == 0 || m_allowLossy ? TextInputFailure::None : TextInputFailure::Lossy, true};
}

TextInputResult TextInput::GiveUtf8(const PieceSink& sink) const
{
    SecureBytes buffer(kPieceSize);
    PieceText text;
    Cp932Decoder cp932;
    bool first = true;
    bool changed = false;
    bool stopped = false;
    const ReadResult read = m_read(
        buffer.Span(), [&](std::span<const std::uint8_t> piece, bool last, std::size_t& used) {
            const std::size_t mark = first && m_encoding == InputEncoding::Utf8 ? MarkLength(piece) : 0;
            first = false;
            piece = piece.subspan(mark);
            std::optional<std::size_t> taken;
            if (m_encoding == InputEncoding::Cp932) {
                std::u16string& decoded = text.Fresh();
                taken = cp932.Append(piece, last, decoded);
                // Bytes lost now that were not before: the input changed.
                changed = !taken || (!m_allowLossy && decoded.find(u'\uFFFD') != std::u16string::npos);
                stopped = !changed && !text.GiveUtf8(sink);
            } else if (m_wellFormed) {
                const std::size_t whole = last ? piece.size() : WholeUtf8Prefix(piece);
                changed = !IsWellFormedUtf8(piece.first(whole));
                stopped = !changed && !sink(piece.first(whole));
                taken = whole;
            } else {
                taken = AppendUtf8Piece(piece, last, Utf8Rule::Lenient, text.Fresh());
                changed = !taken;
                stopped = !changed && !text.GiveUtf8(sink);
            }
            used = mark + taken.value_or(0);
            return !changed && !stopped;
        });
    if (changed)
        return {TextInputFailure::Changed};
    if (stopped)
        return {TextInputFailure::Stopped};
    if (!read.Ok())
        return {read.failure == ReadFailure::Changed ? TextInputFailure::Changed : TextInputFailure::ReadFailed, false,
                read};
    return {};
}
