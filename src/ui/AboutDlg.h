#pragma once

#include "dialogs/TemplateDialog.h"

// The About box: icon, name and version, OK.
class CAboutDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* owner);
};
