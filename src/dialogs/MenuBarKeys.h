#pragma once

class QMenuBar;
class QWidget;

// The menu bar from the keyboard, as the desktops have it and nothing more: F10 anywhere in the
// window opens the first menu, and Alt pressed and released alone (the toolkit's own) puts the
// focus on the bar, whose current menu is then drawn highlighted. No mnemonics.
void EnableMenuBarKeys(QMenuBar* menuBar, QWidget* window);
