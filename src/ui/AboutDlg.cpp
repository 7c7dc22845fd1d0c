#include "ui/AboutDlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogEx(IDD_ABOUTBOX, parent) {}
