#pragma once

// Identifiers of the editor's resources. Templates, the menu, the string and the icon are
// looked up by number; controls and menu actions are found by their object names.

// Dialog templates
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN_DIALOG = 102;
inline constexpr int IDD_PASSWORD = 131;

// Strings, icons, menus
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_MAIN_MENU = 130;

// Controls
inline constexpr const char* IDC_EDIT_TEXT = "editText";
inline constexpr const char* IDC_STATIC_COUNT = "staticCount";
inline constexpr const char* IDC_EDIT_PASSWORD = "editPassword";
inline constexpr const char* IDC_BUTTON_EYE = "buttonEye";
inline constexpr const char* IDC_BUTTON_OK = "buttonOk";
inline constexpr const char* IDC_BUTTON_CANCEL = "buttonCancel";

// Window menu
inline constexpr const char* IDM_MINIMIZE = "actionMinimize";
inline constexpr const char* IDM_CLOSE = "actionClose";
inline constexpr const char* IDM_ABOUTBOX = "actionAbout";

// Menu actions
inline constexpr const char* ID_FILE_NEW = "actionFileNew";
inline constexpr const char* ID_FILE_OPEN = "actionFileOpen";
inline constexpr const char* ID_FILE_SAVE_AS = "actionFileSaveAs";
inline constexpr const char* ID_FILE_ENCRYPT_SAVE = "actionFileEncryptSave";
inline constexpr const char* ID_FILE_EXIT = "actionFileExit";
inline constexpr const char* ID_EDIT_UNDO = "actionEditUndo";
inline constexpr const char* ID_EDIT_CUT = "actionEditCut";
inline constexpr const char* ID_EDIT_COPY = "actionEditCopy";
inline constexpr const char* ID_EDIT_PASTE = "actionEditPaste";
inline constexpr const char* ID_FORMAT_FONT = "actionFormatFont";
inline constexpr const char* ID_VIEW_CHAR_COUNT = "actionViewCharCount";
