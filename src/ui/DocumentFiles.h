#pragma once

#include "messages/FileMessages.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The file layer's results for the editor's documents, as what the user is to be told; the
// window shows it.

// Reads a whole document file. When it cannot be opened or is not a regular file, the message
// is openFailed; a file too large for a byte buffer is refused before it is read; an error
// while reading names the file. An empty file gives no bytes. Nothing when it was read.
std::optional<FileMessage> ReadDocumentFile(const QString& path, const char* openFailed, std::vector<std::uint8_t>& bytes);

// Replaces the file at path with bytes, atomically. Nothing when it was saved.
std::optional<FileMessage> SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes);
