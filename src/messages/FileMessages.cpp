#include "messages/FileMessages.h"

#include "messages/NoteMessages.h"

#include <cstring>

namespace {

FileMessage FileError(const std::string& path, const char* action, const char* detail)
{
    return {path + " の" + action + "中にエラーが発生しました。\n" + detail, true};
}

} // namespace

FileMessage ReadFailureMessage(const std::string& path, const ReadResult& result, const char* openFailed)
{
    switch (result.failure) {
    case ReadFailure::None:
    case ReadFailure::CannotOpen:
    case ReadFailure::NotRegularFile:
        break;
    case ReadFailure::TooLarge:
        return {msg::kFileTooLarge};
    case ReadFailure::ReadError:
        return FileError(path, "読み込み", std::strerror(result.error));
    case ReadFailure::EndedEarly:
        return FileError(path, "読み込み", "ファイルが途中で終わっています。");
    }
    return {openFailed};
}

FileMessage SaveFailureMessage(const std::string& path, const SaveResult& result)
{
    if (result.NotStarted())
        return {msg::kSaveFailed};
    return FileError(path, "書き込み", std::strerror(result.error));
}
