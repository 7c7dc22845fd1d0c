/*
 * Runs the toolkit's font chooser on a logical font description, converting it to a QFont and
 * back.
 */
#include "platform/FontDialog.h"

#include "platform/WinTypes.h"

#include <QFontDialog>
#include <QFontInfo>

CFontDialog::CFontDialog(const LOGFONT* initial, unsigned /*flags*/, QWidget* parent)
    : m_logFont(initial != nullptr ? *initial : LOGFONT{}), m_parent(parent)
{
}

int CFontDialog::DoModal()
{
    QFont initial = FontFromLogFont(m_logFont);
    // Start on the face that is really drawn, so the list shows it selected.
    initial.setFamily(QFontInfo(initial).family());

    QFontDialog dialog(initial, m_parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setOption(QFontDialog::NoButtons, false);
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    // Reached only on confirmation; after a cancel, GetCurrentFont() still returns the description
    // given at construction, or a default one if that was null.
    m_logFont = LogFontFromFont(dialog.selectedFont());
    return IDOK;
}

void CFontDialog::GetCurrentFont(LOGFONT* logFont) const
{
    *logFont = m_logFont;
}
