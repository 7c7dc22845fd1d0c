#pragma once

#include <QFont>

#include <optional>

class QWidget;

// The font chooser over owner, started on current; lists the screen fonts with their effects.
// Gives the chosen face, size, weight, italic, underline and strike-out (no colour), or nothing
// when the user cancelled.
std::optional<QFont> ChooseFont(QWidget* owner, const QFont& current);
