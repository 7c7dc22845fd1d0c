#include "ui/AboutDlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg(QWidget* owner) : TemplateDialog(IDD_ABOUTBOX, owner)
{}
