#pragma once

#include <functional>

class QWidget;

// Runs action from the event loop once window is shown and no dialog of its own stands above
// it, so that a request from outside never opens a question over a save in progress.
void RunWhenWindowTakesInput(QWidget* window, std::function<void()> action);
