#pragma once

#include "res/ResourceTypes.h"

// Lookup of the program's resources by id. An unknown id gives nullptr.
const DialogTemplate* FindDialogTemplate(int id);
const MenuTemplate* FindMenuTemplate(int id);
const char* FindStringResource(int id);
// Qt resource path of an icon's image.
const char* FindIconResource(int id);
