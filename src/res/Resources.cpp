#include "res/Resources.h"

#include "platform/WinTypes.h"
#include "res/resource.h"

namespace {

const DialogFontTemplate kMinchoFont{"ＭＳ Ｐ明朝", 12, 400, false, 128};

const DialogTemplate kAboutBox{
    IDD_ABOUTBOX, "Sorikai について", 0x80C800C8, 0, 0, 0, 170, 62, 0,
    {"MS UI Gothic", 9, 0, false, 1},
    {
        {-1, ControlKind::Static, "", WS_CHILD | WS_VISIBLE | SS_ICON, 14, 14, 21, 20, IDR_MAINFRAME},
        {-1, ControlKind::Static, "Sorikai、バージョン 1.0", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOPREFIX, 42, 14, 114, 8},
        {-1, ControlKind::Static, "パスワードで暗号化できるメモ帳", WS_CHILD | WS_VISIBLE | WS_GROUP, 42, 26, 114, 8},
        {IDOK, ControlKind::Button, "OK", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 113, 41, 50, 14},
    },
    {}};

const DialogTemplate kMainDialog{
    IDD_MAIN_DIALOG, "Sorikai 暗号化できるメモ帳", 0x90CE0040, WS_EX_APPWINDOW, 0, 0, 184, 115, IDR_MAIN_MENU,
    kMinchoFont,
    {
        {IDC_STATIC_COUNT, ControlKind::Static, "文字数：0文字", 0x50020001, 7, 100, 108, 8},
        {IDC_EDIT_TEXT, ControlKind::Edit, "", 0x50B110C4, 7, 7, 170, 92},
    },
    // The window places both controls itself when its size changes.
    {}};

const DialogTemplate kPasswordDialog{
    IDD_PASSWORD, "パスワード入力", 0x80C800C0, 0, 0, 0, 131, 47, 0,
    kMinchoFont,
    {
        {IDC_EDIT_PASSWORD, ControlKind::Edit, "", 0x508100A0, 7, 7, 85, 14},
        {IDC_BUTTON_EYE, ControlKind::Button, "👁", 0x50010000, 96, 7, 28, 14},
        {IDOK, ControlKind::Button, "OK", 0x50010000, 7, 25, 50, 14},
        {IDCANCEL, ControlKind::Button, "キャンセル", 0x50010000, 70, 26, 50, 14},
    },
    {}};

const MenuTemplate kMainMenu{
    IDR_MAIN_MENU,
    {
        {"ファイル",
         {{"新規", ID_FILE_NEW},
          {"開く", ID_FILE_OPEN},
          {"名前を付けて保存", ID_FILE_SAVE_AS},
          {"暗号化して保存", ID_FILE_ENCRYPT_SAVE},
          {"終了", ID_FILE_EXIT}}},
        {"編集",
         {{"元に戻す", ID_EDIT_UNDO},
          {"切り取り", ID_EDIT_CUT},
          {"コピー", ID_EDIT_COPY},
          {"貼り付け", ID_EDIT_PASTE}}},
        {"書式", {{"フォント", ID_FORMAT_FONT}}},
        {"表示", {{"文字数を表示", ID_VIEW_CHAR_COUNT}}},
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
