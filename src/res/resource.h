#pragma once

// Resource and command identifiers of the editor.

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_MAIN_DIALOG 102
#define IDD_PASSWORD 131

// Strings, icons, menus
#define IDS_ABOUTBOX 101
#define IDR_MAINFRAME 128
#define IDR_MAIN_MENU 130

// Controls
#define IDC_EDIT_TEXT 1000
#define IDC_STATIC_COUNT 1001
#define IDC_EDIT_PASSWORD 1002
#define IDC_BUTTON_EYE 1003

// Window menu
#define IDM_ABOUTBOX 0x0010

// Menu commands
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_SAVE_AS 32781
#define ID_FILE_EXIT 32782
#define ID_VIEW_CHAR_COUNT 32784
#define ID_FILE_ENCRYPT_SAVE 32785
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_UNDO 57643
#define ID_FORMAT_FONT 57696
