#pragma once

#include "platform/LogFont.h"

class QWidget;

// Flags of the font chooser.
inline constexpr unsigned CF_SCREENFONTS = 0x0001;
inline constexpr unsigned CF_EFFECTS = 0x0100;

// The font chooser, started from a logical font description. It always lists the
// screen fonts with their effects, which is all the flags can ask for here.
class CFontDialog {
public:
    CFontDialog(const LOGFONT* initial, unsigned flags, QWidget* parent);

    // IDOK when the user confirmed a font, IDCANCEL otherwise.
    int DoModal();
    void GetCurrentFont(LOGFONT* logFont) const;

private:
    LOGFONT m_logFont;
    QWidget* m_parent;
};
