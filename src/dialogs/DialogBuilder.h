#pragma once

#include "res/ResourceTypes.h"

class QMenuBar;
class QWidget;

// Makes the widgets that the resources describe, each named as its template names it. Sizes
// and positions are left to the dialog, which knows its dialog units.

QWidget* BuildControl(const ControlTemplate& control, QWidget* parent);

// The menu bar, its items as actions named as the template names them, not yet connected.
QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent);
