#pragma once

#include "storage/SaveResult.h"
#include "storage/FileRead.h"

#include <string>

// A failed read or save as the user is told of it. A failure after the file was opened is
// a file error: the editor shows it with the stop icon, naming the file and the system's
// reason.
struct FileMessage {
    std::string text;
    bool fileError = false;
};

// openFailed is the message of the route that reads the file; a file that changed while it
// was read is named, with why, above it. A refused save names the
// file and the reason, above the message that it could not be saved.
FileMessage ReadFailureMessage(const std::string& path, const ReadResult& result, const char* openFailed);
FileMessage SaveFailureMessage(const std::string& path, const SaveResult& result);
