#pragma once

#include "cli/CliOptions.h"
#include "crypto/NoteContainer.h"
#include "storage/FileRead.h"
#include "text/Pieces.h"

#include <cstdint>
#include <functional>
#include <span>

enum class TextInputFailure {
    None,
    Lossy,      // reading the bytes would lose some of them
    Unreadable, // no decoder gave any text
    ReadFailed, // the input could not be read
    Changed,    // the bytes read the second time were not those checked the first
    Stopped,    // the sink stopped
};

struct TextInputResult {
    TextInputFailure failure = TextInputFailure::None;
    bool readAsCp932 = false;
    ReadResult read; // why reading failed
};

// Reads the input from its start in pieces through buffer, as FileForReading::ReadInPieces does.
using InputPieces = std::function<ReadResult(std::span<std::uint8_t> buffer, const PieceTake& take)>;

// A text file to encrypt, read where it lies in two passes through a few small buffers, so that
// its size costs no memory. The first pass decides how it is read, as the editor reads it (UTF-8
// after a mark, strict UTF-8, else code page 932), and whether that is lossy: the text, written
// back in the encoding it was read in, would not give the same bytes (ill-formed UTF-8, or
// bytes that code page 932 does not define). Lossy input is refused unless allowLossy; then such
// bytes become U+FFFD, and Detect keeps UTF-8 for text that is mostly UTF-8 (a stray byte does
// not make it code page 932). The second pass gives the text's UTF-8 form, checking the bytes
// again as it goes. Every buffer is wiped.
class TextInput {
public:
    TextInput(InputPieces read, InputEncoding encoding, bool allowLossy);

    TextInputResult Check();
    // After a Check that found no failure: hands the UTF-8 form of the text to sink.
    TextInputResult GiveUtf8(const PieceSink& sink) const;

private:
    InputPieces m_read;
    InputEncoding m_encoding;
    bool m_allowLossy;
    bool m_wellFormed = false; // UTF-8, after a mark, with nothing lost
};
