#include "storage/TextFileRead.h"

#include "text/LargeBuffer.h"
#include "text/TextCodec.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// Small enough to stay in the cache between the read and the decoding.
constexpr std::size_t kPieceBytes = 256 * 1024;

} // namespace

TextFileResult ReadTextFile(const std::string& path, std::u16string& text, FileIdentity* identity)
{
    TextFileResult result;
    FileForReading file;
    if (result.read = file.Open(path); !result.read.Ok()) {
        WipeAndClear(text);
        return result;
    }
    std::vector<std::uint8_t> piece(kPieceBytes);
    std::optional<TextFileDecoder> decoder;
    std::size_t fileSize = 0;
    TextFileDecoder::Next next = TextFileDecoder::Next::Piece;
    const auto sized = [&](std::size_t size) {
        fileSize = size;
        if (!decoder)
            decoder.emplace(text, size);
    };
    const auto take = [&](std::span<const std::uint8_t> bytes, bool last, std::size_t& used) {
        next = decoder->Take(bytes, last, used);
        return next == TextFileDecoder::Next::Piece;
    };
    result.read = file.ReadInPieces(piece, sized, take);
    // Bytes that are not UTF-8 are read again from the start as code page 932, from the same
    // open file: a file put under the name meanwhile is not read.
    if (result.read.Ok() && next == TextFileDecoder::Next::FromStart)
        result.read = file.ReadInPieces(piece, sized, take);
    WipeAndRelease(piece);
    if (!result.read.Ok() || next == TextFileDecoder::Next::Failed) {
        WipeAndClear(text);
        result.bUnreadable = result.read.Ok();
        return result;
    }
    result.bUnreadable = !decoder->Finish() && fileSize > 0;
    if (identity)
        *identity = file.Identity();
    return result;
}
