#pragma once

#include "messages/NoteMessages.h"

// Texts that only the editor shows; those it shares with sorikai-cli come with the include.
namespace msg {

inline constexpr const char* kCountFormat = "文字数：%1文字";
inline constexpr const char* kSaveChangesQuestion = "変更内容を保存しますか？";
inline constexpr const char* kEnterPassword = "パスワードを入力してください。";
inline constexpr const char* kEncryptSaved = "暗号化して保存しました。";

} // namespace msg
