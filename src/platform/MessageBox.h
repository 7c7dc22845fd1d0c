#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The application's message box: its caption is the application name, its owner the
// active modal window or else the main window. A box of type MB_OK without an icon of
// its own gets the exclamation icon. Returns IDOK, IDYES, IDNO or IDCANCEL.
int AfxMessageBox(const QString& text, UINT type = MB_OK);
