#pragma once

class QWidget;

// Centres a dialog on its screen when it has no visible owner, as in the start-up open
// before the main window shows. Over a visible owner the toolkit centres it already.
void CentreWithoutVisibleOwner(QWidget* dialog);
