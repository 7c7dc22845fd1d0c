#pragma once

#include "editor/buffer/TextBuffer.h"

#include <QAccessible>
#include <QString>

// Makes the edit field known to assistive technology through its own text interface. Safe to
// call more than once.
void InstallTextEditorAccessibility();

// A screen reader's question about the unit at, before or after an offset, answered over a
// stretch of the offset's line: the toolkit's own answer reads the whole text and, for some
// texts, never returns. Gives the unit's text and sets its range.
enum class UnitSide { At, Before, After };
QString AccessibleUnit(const TextBuffer& buffer, int offset, QAccessible::TextBoundaryType type, UnitSide side,
                       int* start, int* end);
