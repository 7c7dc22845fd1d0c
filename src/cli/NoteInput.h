#pragma once

#include "crypto/NoteContainer.h"
#include "storage/FileIdentity.h"
#include "storage/FileRead.h"
#include "storage/UniqueFd.h"

#include <cstdint>
#include <string>
#include <vector>

// A note that a command reads where it lies, a piece at a time, so that its size costs no
// memory: a regular file, or standard input when it is one (from where a password line left
// it). Any other standard input (a pipe) is held whole, as it cannot be read twice.
class NoteInput {
public:
    // Opens path, "-" for standard input; on failure tells why, as ReadInput does.
    bool Open(const std::string& path, const char* openFailed);

    std::uint64_t Size() const { return m_size; }
    // Whether the note is in the earlier format, by its name and its first bytes.
    bool IsEarlierNote();
    // Reads from the note; after a failure, ComplainOfReadFailure tells why.
    ContainerReader Reader();
    void ComplainOfReadFailure() const;
    // Tells that the note changed while it was read.
    void ComplainOfChange() const;

    // The file as it was opened.
    const FileIdentity& Identity() const { return m_identity; }

private:
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> into);

    std::string m_path;
    const char* m_openFailed = nullptr;
    int m_fd = -1; // m_opened's, or standard input's
    UniqueFd m_opened;
    std::uint64_t m_start = 0;
    std::uint64_t m_size = 0;
    std::vector<std::uint8_t> m_held; // ciphertext: nothing to wipe
    bool m_isHeld = false;
    FileIdentity m_identity;
    ReadResult m_readFailure;
};
