#include "qtsupport/QStringUnits.h"

#include <string.h>

void WipeString(QString& text)
{
    if (text.isDetached())
        explicit_bzero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text = QString();
}
