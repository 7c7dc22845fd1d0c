#pragma once

#include "cli/CliIo.h"
#include "crypto/CiphertextReading.h"
#include "storage/FileIdentity.h"
#include "storage/FileRead.h"

#include <cstdint>
#include <string>
#include <vector>

// A note, or a text to encrypt, that a command reads where it lies, a piece at a time, so that
// its size costs no memory: a regular file, or standard input when it is one (from where a
// password line left it), each read only while it is as it was opened. Any other standard
// input (a pipe) is held whole, as it cannot be read twice.
class NoteInput {
public:
    // Opens path, "-" for standard input; on failure tells why, as ReadInput does.
    bool Open(const std::string& path, const char* openFailed);

    std::uint64_t Size() const { return m_isHeld ? m_held.bytes.size() : m_file.Size(); }
    // Whether the note is in the earlier format, by its name and its first bytes.
    bool IsEarlierNote();
    // Reads from the note; after a failure, ComplainOfReadFailure tells why.
    ContainerReader Reader();
    // Reads it whole from its start in pieces through buffer, as FileForReading::ReadInPieces does.
    ReadResult ReadInPieces(std::span<std::uint8_t> buffer, const PieceTake& take) const;
    void ComplainOfReadFailure() const;
    void ComplainOfRead(const ReadResult& result) const;
    // Tells that the note changed while it was read.
    void ComplainOfChange() const;

    // The file as it was opened.
    const FileIdentity& Identity() const { return m_file.Identity(); }

private:
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> into);

    std::string m_path;
    const char* m_openFailed = nullptr;
    FileForReading m_file;
    WipedBytes m_held; // it may be a text
    bool m_isHeld = false;
    ReadResult m_readFailure;
};
