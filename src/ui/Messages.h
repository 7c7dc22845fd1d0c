#pragma once

#include "messages/NoteMessages.h"

// Texts that only the editor shows; those it shares with sorikai-cli come with the include.
namespace msg {

inline constexpr const char* kCountFormat = "文字数：%1文字";
inline constexpr const char* kSaveChangesQuestion = "変更内容を保存しますか？";
inline constexpr const char* kEnterPassword = "パスワードを入力してください。";
inline constexpr const char* kEncryptSaved = "暗号化して保存しました。";

// What the desktop's logout dialog says of the program while the note has unsaved changes.
inline constexpr const char* kUnsavedChangesReason = "保存していない変更があります";

// Before a note is saved back onto its file, which was replaced or written to since this
// window opened or saved it; %1 is the file. The default answer is No.
inline constexpr const char* kReplaceChangedFileQuestion =
    "%1\nこのファイルは、開いた後か保存した後に、ほかのプログラムによって変更されています。\n上書きして保存しますか？";
// A password other than the note's on saving it back: the new one is asked a second time.
inline constexpr const char* kConfirmNewPassword = "このメモを開いたときと違うパスワードが入力されました。\n新しいパス"
                                                   "ワードにする場合は、確認のためもう一度入力してください。";
// A note's first password, before it is asked a second time.
inline constexpr const char* kConfirmFirstPassword = "確認のため、同じパスワードをもう一度入力してください。";
inline constexpr const char* kPasswordsDiffer = "入力したパスワードが一致しません。\n保存していません。";

} // namespace msg
