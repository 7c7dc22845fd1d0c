#pragma once

#include "platform/DialogEx.h"

// The About box: icon, name and version, OK.
class CAboutDlg : public CDialogEx {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
