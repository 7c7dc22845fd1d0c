#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Shows one of the editor's messages with an OK button.
void ShowMessage(const char* text);

// Opens and reads a whole document file, showing openFailed when it cannot be opened and
// refusing a file too large for a byte buffer before reading it. An empty file gives no bytes.
bool ReadDocumentFile(const QString& path, const char* openFailed, std::vector<std::uint8_t>& bytes);

// Replaces the file at path with bytes, atomically. False when nothing was saved; the user
// has then been told why.
bool SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes);
