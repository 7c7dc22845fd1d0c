#include "text/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/Cp932Decoding.h"
#include "text/LargeBuffer.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Encoding.h"
#include "text/Utf8Validation.h"

namespace {

constexpr std::array<std::uint8_t, 3> kUtf8ByteOrderMark{0xEF, 0xBB, 0xBF};

bool StartsWithByteOrderMark(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kUtf8ByteOrderMark.size()
        && std::equal(kUtf8ByteOrderMark.begin(), kUtf8ByteOrderMark.end(), bytes.begin());
}

} // namespace

TextFileDecoder::TextFileDecoder(std::u16string& text, std::size_t size) : m_text(text)
{
    WipeAndClear(m_text);
    ReserveLargeText(m_text, size);
}

TextFileDecoder::~TextFileDecoder() = default;

TextFileDecoder::Next TextFileDecoder::Take(std::span<const std::uint8_t> piece, bool last, std::size_t& used)
{
    used = 0;
    if (m_rule == Rule::Undecided) {
        if (piece.size() < kUtf8ByteOrderMark.size() && !last)
            return Next::Piece;
        m_rule = StartsWithByteOrderMark(piece) ? Rule::Utf8AfterMark : Rule::StrictUtf8;
        if (m_rule == Rule::Utf8AfterMark) {
            used = kUtf8ByteOrderMark.size();
            piece = piece.subspan(used);
        }
    }
    std::optional<std::size_t> decoded;
    if (m_rule == Rule::Cp932) {
        decoded = m_cp932->Append(piece, last, m_text);
    } else {
        decoded = AppendUtf8Piece(piece, last, m_rule == Rule::StrictUtf8 ? Utf8Rule::Strict : Utf8Rule::Lenient,
                                  m_text);
        if (!decoded && m_rule == Rule::StrictUtf8) {
            m_rule = Rule::Cp932;
            m_cp932 = std::make_unique<Cp932Decoder>();
            return Next::FromStart;
        }
    }
    if (!decoded)
        return Next::Failed;
    used += *decoded;
    return Next::Piece;
}

bool TextFileDecoder::Finish()
{
    // A file of the mark alone is the empty text; otherwise a decoder must yield a character.
    if (m_rule == Rule::Utf8AfterMark || !m_text.empty())
        return true;
    WipeAndClear(m_text);
    return false;
}

bool DecodeTextBytes(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    TextFileDecoder decoder(text, bytes.size());
    std::size_t used = 0;
    TextFileDecoder::Next next = decoder.Take(bytes, true, used);
    if (next == TextFileDecoder::Next::FromStart)
        next = decoder.Take(bytes, true, used);
    if (next == TextFileDecoder::Next::Failed) {
        WipeAndClear(text);
        return false;
    }
    return decoder.Finish();
}

std::vector<std::uint8_t> EncodeTextBytes(std::u16string_view text)
{
    return EncodeTextBytes(TextPieces(&text, 1));
}

std::vector<std::uint8_t> EncodeTextBytes(TextPieces text)
{
    std::vector<std::uint8_t> bytes(kUtf8ByteOrderMark.begin(), kUtf8ByteOrderMark.end());
    AppendUtf8Lenient(text, bytes);
    return bytes;
}

bool TextBytesToUtf8(std::vector<std::uint8_t>& bytes)
{
    const std::span<const std::uint8_t> all(bytes);
    const std::size_t skip = StartsWithByteOrderMark(all) ? kUtf8ByteOrderMark.size() : 0;
    // Well-formed UTF-8 after the mark, or a non-empty whole, is already its text's form.
    if ((skip > 0 || !bytes.empty()) && IsWellFormedUtf8(all.subspan(skip))) {
        std::memmove(bytes.data(), bytes.data() + skip, bytes.size() - skip);
        explicit_bzero(bytes.data() + bytes.size() - skip, skip);
        bytes.resize(bytes.size() - skip);
        return true;
    }
    std::u16string text;
    const bool decoded = DecodeTextBytes(bytes, text);
    WipeAndRelease(bytes);
    const bool converted = decoded && AppendUtf8Lenient(text, bytes);
    WipeAndClear(text);
    return converted;
}
