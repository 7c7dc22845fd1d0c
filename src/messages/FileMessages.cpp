#include "messages/FileMessages.h"

#include "messages/NoteMessages.h"

#include <cerrno>
#include <cstring>

namespace {

FileMessage FileError(const std::string& path, const char* action, const char* detail)
{
    return {path + " の" + action + "中にエラーが発生しました。\n" + detail, true};
}

// Why a save was refused: the system's reason where it says it best.
std::string RefusalReason(const SaveResult& result)
{
    switch (result.failure) {
    case SaveFailure::MissingFolder:
        if (result.error == ENOENT || result.error == ENOTDIR)
            return msg::kNoFolder;
        break;
    case SaveFailure::NotAFile: return result.error == EISDIR ? msg::kTargetIsFolder : msg::kNotRegularFile;
    case SaveFailure::ReadOnlyTarget: return msg::kTargetReadOnly;
    case SaveFailure::ForeignLink: return msg::kForeignLink;
    case SaveFailure::ForeignFile: return msg::kForeignFile;
    case SaveFailure::CannotCreate:
        if (result.error == EACCES || result.error == EPERM)
            return msg::kFolderNotWritable;
        break;
    case SaveFailure::Changed: return msg::kChangedMeanwhile;
    default: break;
    }
    return std::strerror(result.error);
}

} // namespace

FileMessage ReadFailureMessage(const std::string& path, const ReadResult& result, const char* openFailed)
{
    switch (result.failure) {
    case ReadFailure::None:
    case ReadFailure::CannotOpen:
    case ReadFailure::NotRegularFile: break;
    case ReadFailure::TooLarge: return {msg::kFileTooLarge};
    case ReadFailure::ReadError: return FileError(path, "読み込み", std::strerror(result.error));
    case ReadFailure::EndedEarly: return FileError(path, "読み込み", "ファイルが途中で終わっています。");
    case ReadFailure::Changed: return {path + "\n" + msg::kChangedWhileRead + "\n" + openFailed};
    }
    return {openFailed};
}

FileMessage SaveFailureMessage(const std::string& path, const SaveResult& result)
{
    if (result.NotStarted())
        return {path + "\n" + RefusalReason(result) + "\n" + msg::kSaveFailed};
    return FileError(path, "書き込み", std::strerror(result.error));
}
