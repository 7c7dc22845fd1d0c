#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// Reading a whole file, and replacing a file atomically. Errors after a file was opened are
// reported to the user here, in one message box with the stop icon that names the file.

class CFileReader {
public:
    CFileReader();
    ~CFileReader();
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    // Opens an existing file for reading. False when it cannot be opened.
    bool Open(const QString& path);
    std::uint64_t GetLength() const;
    // Reads the whole file. On an error it reports it and returns false.
    bool ReadAll(std::vector<std::uint8_t>& bytes);
    void Close();

private:
    struct Impl;
    Impl* m_impl;
};

enum class SaveResult {
    Saved,
    // The file cannot be created or written: it is missing its folder, read-only or not ours.
    CannotOpen,
    // Writing or committing failed after the open; already reported. The old file is unchanged.
    Failed,
};

// Writes bytes to path through a temporary file in the same folder that then replaces the
// target, so a failure at any point leaves the old file exactly as it was. A read-only
// target is refused, never replaced.
SaveResult SaveFileAtomically(const QString& path, std::span<const std::uint8_t> bytes);

// The one largest file that the text and container readers take.
inline constexpr std::uint64_t kMaxFileLength = 0x7FFFFFFF;
