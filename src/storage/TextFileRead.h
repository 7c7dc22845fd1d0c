#pragma once

#include "storage/FileRead.h"

#include <string>

// What reading a plain text file gave.
struct TextFileResult {
    ReadResult read;
    // The file has bytes but no decoder yields a character from them (text is empty).
    bool bUnreadable = false;
};

// Reads a plain text file straight into text, by the rule of DecodeTextBytes (text/TextCodec.h),
// in pieces through one small buffer that is wiped at the end: the file's bytes are never held
// whole beside the text, and the text is sized once, from the file's size. A file that is not
// UTF-8 is read a second time, from its start, as code page 932: the same open file, whose size
// must be the same when each reading ends. On any failure text is empty; every buffer that held
// part of the file has been wiped. identity, when given, receives the file's identity and state
// as it was read.
TextFileResult ReadTextFile(const std::string& path, std::u16string& text, FileIdentity* identity = nullptr);
