#pragma once

#include "res/ResourceTypes.h"

#include <QString>

#include <span>

class QWidget;

// The open and save file dialogs, owned by owner. The first type of the list is preselected.
// A dialog opens in the folder of the file last chosen while the program runs; the folders it
// visits are kept out of the user's settings. Each returns the path chosen, or an empty string
// when the user cancelled.

// An existing file.
QString ChooseFileToOpen(QWidget* owner, std::span<const FileFilter> filters);
// A name to save under: defaultSuffix is added to a name typed without one, proposedName fills
// the name field, and replacing an existing file is asked about first.
QString ChooseFileToSave(QWidget* owner, std::span<const FileFilter> filters, const QString& defaultSuffix,
                         const QString& proposedName = {});
