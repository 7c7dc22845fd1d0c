#include "ui/WhenWindowTakesInput.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

// How often a waiting request looks again; the dialog above it is waiting for the user.
constexpr int kRetryMs = 100;

bool TakesInput(const QWidget* window)
{
    const QWidget* top = QApplication::activeModalWidget();
    return window->isVisible() && (top == nullptr || top == window);
}

} // namespace

void RunWhenWindowTakesInput(QWidget* window, std::function<void()> action)
{
    QTimer::singleShot(0, window, [window, action = std::move(action)]() mutable {
        if (TakesInput(window))
            action();
        else
            QTimer::singleShot(kRetryMs, window, [window, action = std::move(action)]() mutable {
                RunWhenWindowTakesInput(window, std::move(action));
            });
    });
}
