#pragma once

class QScrollBar;
class QWidget;

// Holds back the repaint of a widget beside the text (a scroll bar, the character count) until
// the repaint already asked for has reached the screen: after a key, the user waits for the
// caret's line, and the rest may follow a moment later. The widget's state changes at once;
// only its drawing waits, and it is then drawn whole. Call it before the change that would
// repaint the widget.
void RepaintAfterText(QWidget* widget);

// Sets a scroll bar's value or range, its repaint held back as above when the bar changes.
void SetScrollValueAfterText(QScrollBar* bar, int value);
void SetScrollRangeAfterText(QScrollBar* bar, int maximum, int pageStep);
