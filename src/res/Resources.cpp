#include "res/Resources.h"

#include "res/resource.h"

namespace {

const DialogFontTemplate kMinchoFont{"ＭＳ Ｐ明朝", 12, 400, false, 128};

const DialogTemplate kAboutBox{
    IDD_ABOUTBOX,
    "Sorikai について",
    kWindowMenu,
    170,
    62,
    0,
    {"MS UI Gothic", 9, 0, false, 1},
    {
        {"iconAbout", ControlKind::Icon, "", 0, 14, 14, 21, 20, nullptr, nullptr, IDR_MAINFRAME},
        {"staticVersion", ControlKind::Label, "Sorikai、バージョン 1.0", 0, 42, 14, 114, 8},
        {"staticNotice", ControlKind::Label, "パスワードで暗号化できるメモ帳", 0, 42, 26, 114, 8},
        {IDC_BUTTON_OK, ControlKind::PushButton, "OK", kTabStop | kDefaultButton | kEndsWithOk, 113, 41, 50, 14},
    }};

const DialogTemplate kMainDialog{
    IDD_MAIN_DIALOG,
    "Sorikai 暗号化できるメモ帳",
    kWindowMenu | kResizable | kMinimizeBox | kAppWindow,
    184,
    115,
    IDR_MAIN_MENU,
    kMinchoFont,
    {
        {IDC_STATIC_COUNT, ControlKind::Label, "文字数：0文字", kCentred, 7, 100, 108, 8},
        {IDC_EDIT_TEXT, ControlKind::TextEditor, "", 0, 7, 7, 170, 92, "本文", "メモの本文を入力する欄"},
    }};

const DialogTemplate kPasswordDialog{
    IDD_PASSWORD,
    "パスワード入力",
    kWindowMenu,
    131,
    47,
    0,
    kMinchoFont,
    {
        {IDC_EDIT_PASSWORD, ControlKind::LineEdit, "", kMasked, 7, 7, 85, 14, "パスワード"},
        {IDC_BUTTON_EYE, ControlKind::PushButton, "👁", kTabStop, 96, 7, 28, 14},
        {IDC_BUTTON_OK, ControlKind::PushButton, "OK", kTabStop | kEndsWithOk, 7, 25, 50, 14},
        {IDC_BUTTON_CANCEL, ControlKind::PushButton, "キャンセル", kTabStop | kEndsWithCancel, 70, 25, 50, 14},
    }};

const MenuTemplate kMainMenu{IDR_MAIN_MENU,
                             {
                                 {"ファイル",
                                  {{ID_FILE_NEW, "新規"},
                                   {ID_FILE_OPEN, "開く"},
                                   {ID_FILE_SAVE_AS, "名前を付けて保存"},
                                   {ID_FILE_ENCRYPT_SAVE, "暗号化して保存"},
                                   {ID_FILE_EXIT, "終了"}}},
                                 {"編集",
                                  {{ID_EDIT_UNDO, "元に戻す"},
                                   {ID_EDIT_CUT, "切り取り"},
                                   {ID_EDIT_COPY, "コピー"},
                                   {ID_EDIT_PASTE, "貼り付け"}}},
                                 {"書式", {{ID_FORMAT_FONT, "フォント"}}},
                                 {"表示", {{ID_VIEW_CHAR_COUNT, "文字数を表示"}}},
                             }};

} // namespace

const DialogTemplate* FindDialogTemplate(int id)
{
    for (const DialogTemplate* t : {&kAboutBox, &kMainDialog, &kPasswordDialog})
        if (t->id == id)
            return t;
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(int id)
{
    return id == IDR_MAIN_MENU ? &kMainMenu : nullptr;
}

const char* FindStringResource(int id)
{
    return id == IDS_ABOUTBOX ? "Sorikaiについて(&A)..." : nullptr;
}

const char* FindIconResource(int id)
{
    return id == IDR_MAINFRAME ? ":/res/sorikai.png" : nullptr;
}
