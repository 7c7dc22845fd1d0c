#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextPieces.h"

// Reads the bytes of a plain text file: UTF-8 after a leading EF BB BF (read
// leniently), else the whole buffer as strict UTF-8, else as code page 932.
// Returns bDecoded: false exactly when no decoder yields a character; text is
// then empty. An empty buffer is not decoded.
bool DecodeTextBytes(std::span<const std::uint8_t> bytes, std::u16string& text);

// The same rule for a file read in pieces, decoded straight into text: no whole copy of the
// file's bytes is needed beside the text.
class Cp932Decoder;
class TextFileDecoder {
public:
    // Empties text and gives it room for a file of size bytes (one unit per byte at most).
    TextFileDecoder(std::u16string& text, std::size_t size);
    ~TextFileDecoder();
    TextFileDecoder(const TextFileDecoder&) = delete;
    TextFileDecoder& operator=(const TextFileDecoder&) = delete;

    enum class Next {
        Piece,     // go on with the next piece
        FromStart, // the bytes are not UTF-8: give them again from the start, read as code page 932
        Failed,    // no converter, or a piece too long; text is empty
    };
    // Takes the file's next piece and sets used to how many of its bytes it decoded; the rest
    // (the start of a character cut off by the piece's end, at most three bytes) comes again
    // at the front of the next piece.
    Next Take(std::span<const std::uint8_t> piece, bool last, std::size_t& used);
    // After the last piece: DecodeTextBytes's result. When false, text has been wiped and emptied.
    bool Finish();

private:
    enum class Rule { Undecided, Utf8AfterMark, StrictUtf8, Cp932 };
    std::u16string& m_text;
    Rule m_rule = Rule::Undecided;
    std::unique_ptr<Cp932Decoder> m_cp932;
};

// Replaces the bytes of a plain text file with the UTF-8 form of the text that
// DecodeTextBytes reads from them, without decoding where they already are that form.
// False, with bytes emptied, exactly when DecodeTextBytes returns false. Every buffer
// given up on the way is wiped: the bytes may be a private note.
bool TextBytesToUtf8(std::vector<std::uint8_t>& bytes);

// EF BB BF followed by the lenient UTF-8 form of text (U+FFFD for an unpaired
// surrogate). If the text cannot be converted the result is the mark alone. A text in pieces is
// encoded from where it lies.
std::vector<std::uint8_t> EncodeTextBytes(std::u16string_view text);
std::vector<std::uint8_t> EncodeTextBytes(TextPieces text);
