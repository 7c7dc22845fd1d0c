#pragma once

// Texts that only sorikai-cli shows; those it shares with the editor are in messages/.
namespace climsg {

inline constexpr const char* kProgram = "sorikai-cli";
inline constexpr const char* kSeeHelp = "使い方は sorikai-cli --help で確かめてください。";

inline constexpr const char* kNoCommand = "コマンドを指定してください。";
inline constexpr const char* kUnknownCommand = "不明なコマンドです: ";
inline constexpr const char* kUnknownOption = "不明なオプションです: ";
inline constexpr const char* kOptionNotForCommand = "このコマンドには使えないオプションです: ";
inline constexpr const char* kMissingValue = "オプションに値がありません: ";
inline constexpr const char* kBadDescriptor = "ファイル記述子の番号が正しくありません: ";
inline constexpr const char* kTwoPasswordSources = "パスワードの入力元は一つだけ指定してください。";
inline constexpr const char* kWrongFileCount = "ファイルの数が正しくありません。";

inline constexpr const char* kPrompt = "パスワード: ";
inline constexpr const char* kPromptAgain = "パスワード（確認）: ";
inline constexpr const char* kPromptCurrent = "現在のパスワード: ";
inline constexpr const char* kPromptNew = "新しいパスワード: ";
inline constexpr const char* kPromptNewAgain = "新しいパスワード（確認）: ";
inline constexpr const char* kNoTerminal =
    "パスワードを入力する端末がありません。--password-fd か --password-file を指定してください。";
inline constexpr const char* kPasswordUnreadable = "パスワードを読み込めませんでした。";
inline constexpr const char* kPasswordNotUtf8 = "パスワードが UTF-8 ではありません。";
inline constexpr const char* kPasswordTooLong = "パスワードが長すぎます。";
inline constexpr const char* kPasswordMismatch = "パスワードが一致しません。";

inline constexpr const char* kExists = " は既にあります。上書きするには --force を付けてください。";
inline constexpr const char* kBinaryToTerminal =
    "暗号化したデータは端末に出力しません。-o でファイルを指定するか、-o - を付けてください。";
inline constexpr const char* kEarlierFormatForPasswd =
    "以前の形式 (SRK1) のメモです。先に sorikai-cli convert で変換してください。";
inline constexpr const char* kStandardInput = "標準入力";
inline constexpr const char* kStandardOutput = "標準出力";
inline constexpr const char* kVerified = "OK";

inline constexpr const char* kHelp = R"(使い方: sorikai-cli コマンド [オプション] ファイル...

Sorikai の暗号化メモ (.enc) をコマンドラインで扱います。

コマンド:
  decrypt [-o 出力] [-f] ファイル
      メモ (.enc、または "SRK1" で始まる以前の形式 .srk) を復号し、本文を
      UTF-8 (BOM なし) で標準出力か出力ファイルに書き出します。
  encrypt [-o 出力] [-f] [ファイル|-]
      テキストファイル (UTF-8、BOM 付き UTF-8、またはシフト JIS (CP932)) を
      暗号化します。出力の既定はファイル名に .enc を付けた名前、
      入力が標準入力 (-) のときは標準出力です。
  passwd [--new-password-fd N | --new-password-file パス] ファイル
      メモのパスワードを変更し、その場で保存します。
  convert [-o 出力] [-f] 以前のメモ.srk
      以前の形式のメモを同じパスワードのまま現在の形式 (.enc) に変換します。
      出力の既定は .srk を .enc に替えた名前です。
  verify ファイル...
      各メモのパスワードと改ざん検知タグを確かめ、ファイルごとに一行表示します。
      本文は出力しません。パスワードはすべてのファイルに共通です。

オプション:
  -o, --output 出力       出力ファイル。- は標準出力 (端末にも書き出します)。
  -f, --force             既にある出力ファイルを置き換えます。
  --password-fd N         パスワードをファイル記述子 N の最初の行から読みます。
  --password-file パス    パスワードをファイルの最初の行から読みます。
  --new-password-fd N     passwd の新しいパスワードを記述子 N から読みます。
  --new-password-file パス passwd の新しいパスワードをファイルから読みます。
  -h, --help              この説明を表示します。
  --version               版を表示します。

パスワードはコマンドラインや環境変数からは受け取りません。既定では端末から
エコーなしで尋ね、encrypt と passwd の新しいパスワードは二度尋ねます。

保存は一時ファイルへの書き込み、fsync、置き換え、フォルダーの fsync の順で
行い、置き換えるファイルの権限・所有者・拡張属性を保ちます。新しいファイル
の権限は 0600 です。

終了ステータス:
  0  成功
  1  パスワードが違うか、メモが壊れている
  2  使い方の誤り
  3  ファイルを読み書きできない
)";

} // namespace climsg
