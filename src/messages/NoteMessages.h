#pragma once

// Texts that the editor and sorikai-cli both show, in one place.
namespace msg {

inline constexpr const char* kEncryptedOpenFailed = "暗号化ファイルを開けませんでした。";
inline constexpr const char* kDecryptFailed = "復号に失敗しました。\nパスワードが正しいか確認してください。";
inline constexpr const char* kOpenFailed = "ファイルを開けませんでした。";
inline constexpr const char* kUnreadableEncoding = "ファイルの文字コードを読み込めませんでした。";
inline constexpr const char* kSaveFailed = "ファイルを保存できませんでした。";
inline constexpr const char* kFileTooLarge = "ファイルが大きすぎます。";
inline constexpr const char* kEncryptFailed = "暗号化に失敗しました。";

// Why a save was refused, shown above kSaveFailed with the file's name.
inline constexpr const char* kNoFolder = "保存先のフォルダーがありません。";
inline constexpr const char* kFolderNotWritable = "保存先のフォルダーに書き込む権限がありません。";
inline constexpr const char* kTargetIsFolder = "保存先はフォルダーです。";
inline constexpr const char* kNotRegularFile = "通常のファイルではありません。";
inline constexpr const char* kTargetReadOnly = "保存先のファイルは書き込みが禁止されています。";
inline constexpr const char* kForeignLink = "共有フォルダーにある他のユーザーのシンボリックリンクはたどりません。";
inline constexpr const char* kForeignFile = "共有フォルダーにある他のユーザーのファイルは置き換えません。";
inline constexpr const char* kChangedMeanwhile = "保存の間に、ほかのプログラムがファイルを変更しました。";
// Why a read was given up, shown above the message that the file could not be opened.
inline constexpr const char* kChangedWhileRead = "読み込みの間に、ほかのプログラムがファイルを変更しました。";

// Reader of the earlier container, one message per failing step.
inline constexpr const char* kEarlierBadFormat = "暗号化ファイルの形式が正しくありません。";
inline constexpr const char* kEarlierNotANote = "このファイルは暗号化メモではありません。";
inline constexpr const char* kEarlierPasswordConversion = "パスワードの変換に失敗しました。";
inline constexpr const char* kEarlierHashInit = "SHA-256を初期化できませんでした。";
inline constexpr const char* kEarlierKeyDerivation = "暗号鍵の作成に失敗しました。";
inline constexpr const char* kEarlierCipherInit = "AESを初期化できませんでした。";
inline constexpr const char* kEarlierCipherMode = "AES-GCMを設定できませんでした。";
inline constexpr const char* kEarlierCipherKey = "AES鍵を作成できませんでした。";
inline constexpr const char* kEarlierDecryptFailed =
    "復号できませんでした。\n\nパスワードが間違っているか、ファイルが壊れている可能性があります。";
inline constexpr const char* kEarlierUnreadablePlaintext = "復号した文章を読み込めませんでした.";

} // namespace msg
