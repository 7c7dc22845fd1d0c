#pragma once

#include "cli/NoteInput.h"
#include "crypto/EarlierContainer.h"
#include "crypto/NoteContainer.h"
#include "crypto/SecureBytes.h"

#include <optional>
#include <string_view>

// How a pass over a note ended, and for a bad note the message that says why.
struct NotePassResult {
    NotePass pass;
    const char* failure = nullptr;
};

// A note of either format read where it lies, a piece at a time. Its plaintext is UTF-8: an
// earlier note's text is decoded leniently, as the editor opens it, and given in UTF-8 again
// (U+FFFD for each ill-formed part), as the editor would save it.
class NoteReading {
public:
    enum class Format { Current, Earlier };
    // Reads what comes before the ciphertext and derives the key.
    NoteReading(Format format, NoteInput& input, std::u16string_view password);

    // One pass as NoteContainerReading::Pass makes it, for either format: what it gives sink
    // is not authenticated until it ends Ok.
    NotePassResult Pass(const PieceSink& sink = nullptr) const;

    // The two passes of a command that gives the text out, as NoteContainerReading's
    // Authenticate and PassAuthenticated make them.
    NotePassResult Authenticate();
    NotePassResult PassAuthenticated(const PieceSink& sink) const;

private:
    NotePassResult OfEarlier(EarlierContainerStatus status) const;
    TextSink InUtf8(const PieceSink& sink, SecureBytes& window) const;

    std::optional<NoteContainerReading> m_current;
    std::optional<EarlierContainerReading> m_earlier;
};
