#pragma once

#include "res/ResourceTypes.h"

// Texts of the window's furniture that are not messages: the window menu, the password
// dialog's show/hide button, the file dialogs' type lists and proposed name.
namespace res {

inline constexpr const char* kWindowMenuMinimize = "最小化(&N)";
inline constexpr const char* kWindowMenuClose = "閉じる(&C)";

// The show/hide button shows a picture; a screen reader tells what it does, a toggle whose name
// stays as it is while its state (checked: the password shown) changes.
inline constexpr const char* kEyeCaptionMasked = "👁";
inline constexpr const char* kEyeCaptionShown = "🙈";
inline constexpr const char* kEyeName = "パスワードを表示";

inline constexpr FileFilter kOpenFilters[] = {
    {"対応ファイル (*.txt;*.enc)", "*.txt *.enc"},
    {"テキストファイル (*.txt)", "*.txt"},
    {"暗号化ファイル (*.enc)", "*.enc"},
    {"すべてのファイル (*.*)", "*.*"},
};
inline constexpr FileFilter kSaveAsFilters[] = {
    {"テキストファイル (*.txt)", "*.txt"},
    {"すべてのファイル (*.*)", "*.*"},
};
inline constexpr FileFilter kEncryptedFilters[] = {
    {"暗号化ファイル (*.enc)", "*.enc"},
    {"すべてのファイル (*.*)", "*.*"},
};
inline constexpr const char* kUntitledFileName = "無題.txt";

} // namespace res
