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
inline constexpr const char* kUnknownEncoding = "文字コードは utf-8 か cp932 で指定してください: ";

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
inline constexpr const char* kPasswordContainsNul = "パスワードに NUL 文字が含まれています。";
inline constexpr const char* kPasswordTrailingSpace =
    "警告: パスワードの末尾に空白があります。空白も含めてパスワードとして使います。";
inline constexpr const char* kEmptyPassword =
    "パスワードが空です。空のパスワードを使うには --allow-empty-password を付けてください。";

inline constexpr const char* kExists = " は既にあります。上書きするには --force を付けてください。";
inline constexpr const char* kBinaryToTerminal =
    "暗号化したデータは端末に出力しません。-o でファイルを指定するか、-o - を付けてください。";
inline constexpr const char* kEarlierFormatForPasswd =
    "以前の形式 (SRK1) のメモです。先に sorikai-cli convert で変換してください。";
inline constexpr const char* kOutputIsInput = "出力先が入力と同じファイルです。";
inline constexpr const char* kReadAsCp932 = " はシフト JIS (CP932) として読みました。";
inline constexpr const char* kLossyInput =
    " には文字として読めないバイトがあり、暗号化すると失われます。"
    "--encoding で文字コードを指定するか、失われてよければ --lossy を付けてください。";
inline constexpr const char* kStandardInput = "標準入力";
inline constexpr const char* kStandardOutput = "標準出力";
inline constexpr const char* kVerified = "OK";

inline constexpr const char* kHelp = R"(使い方: sorikai-cli コマンド [オプション] ファイル...

Sorikai の暗号化メモ (.enc) をコマンドラインで扱います。

コマンド:
  decrypt [-o 出力] [-f] ファイル
      メモ (.enc、または "SRK1" で始まる以前の形式 .srk) を復号し、本文を
      UTF-8 (BOM なし) で標準出力か出力ファイルに書き出します。
  encrypt [-o 出力] [-f] [--encoding 文字コード] [--lossy] [ファイル|-]
      テキストファイル (UTF-8、BOM 付き UTF-8、またはシフト JIS (CP932)) を
      暗号化します。出力の既定はファイル名に .enc を付けた名前、
      入力が標準入力 (-) のときは標準出力です。UTF-8 でないときは、どの
      文字コードで読んだかを標準エラー出力に書きます。読むとバイトが失われる
      入力は暗号化しません。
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
  --allow-empty-password  encrypt と passwd で空のパスワードを受け付けます。
  --encoding 文字コード   encrypt の入力を utf-8 か cp932 として読みます。
  --lossy                 encrypt で、選んだ文字コードで読めないバイトだけを U+FFFD に
                          置き換えて暗号化します。ほとんどが UTF-8 の入力は、はぐれた
                          バイトがあっても CP932 ではなく UTF-8 として読みます。
  -h, --help              この説明を表示します。
  --version               版を表示します。

パスワードはコマンドラインや環境変数からは受け取りません。既定では端末から
エコーなしで尋ね、encrypt と passwd の新しいパスワードは二度尋ねます。記述子や
ファイルが端末のときも同じです。ファイルの先頭の BOM は除き、NUL を含むものは
受け付けません。末尾の空白はそのまま使い、警告します。encrypt と passwd は
空のパスワードを --allow-empty-password なしでは受け付けません。

保存は自分だけが読める一時ファイルへの書き込み、fsync、置き換え、フォルダーの
fsync の順で行い、置き換えるファイルの権限・所有者・拡張属性を保ちます。新しい
ファイルの権限は 0600 です。入力と同じファイルには出力しません。

終了ステータス:
  0  成功
  1  パスワードが違うか、メモが壊れている
  2  使い方の誤り、または使えないパスワード
  3  ファイルを読み書きできない、または読むとバイトが失われる入力
)";

} // namespace climsg
