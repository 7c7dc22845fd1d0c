#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Where the editor turns the file layer's results into message boxes.

// Shows one of the editor's messages with an OK button.
void ShowMessage(const char* text);

// Reads a whole document file. When it cannot be opened or is not a regular file, shows
// openFailed; a file too large for a byte buffer is refused before it is read; an error
// while reading is shown naming the file. An empty file gives no bytes.
bool ReadDocumentFile(const QString& path, const char* openFailed, std::vector<std::uint8_t>& bytes);

// Reads a plain text document straight into text (storage/TextFileRead.h). When it cannot be
// read, shows why as ReadDocumentFile does with openFailed and returns false. bUnreadable:
// it has bytes but no decoder yields a character from them; text is then empty.
bool ReadTextDocument(const QString& path, const char* openFailed, std::u16string& text, bool& bUnreadable);

// Replaces the file at path with bytes, atomically. False when nothing was saved; the user
// has then been told why.
bool SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes);
