#pragma once

#include "res/ResourceTypes.h"

#include <QFont>

// Maps the face names used by the resources to installed faces with the same metrics.
void InstallFontSubstitutions();

// The font a dialog template asks for.
QFont FontFromTemplate(const DialogFontTemplate& font);
