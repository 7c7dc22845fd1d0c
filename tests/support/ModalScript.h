#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

// Answers the modal dialogs that the code under test opens, one step per dialog, in order.
// Every dialog is logged as "Class: title: text"; one that comes when no step is left is
// logged as unexpected and cancelled, so that a test fails instead of hanging.
class ModalScript : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript();
    ~ModalScript() override;

    ModalScript& Then(Step step);
    // A password the note has not had: typed, confirmed in the message, and typed again.
    ModalScript& ThenNewPassword(const QString& password);
    // Stops answering; later dialogs are left to other scripts.
    void Stop() { m_timer.stop(); }

    bool AllStepsUsed() const { return m_steps.empty(); }
    const QStringList& Log() const { return m_log; }
    const QStringList& Unexpected() const { return m_unexpected; }

    // Common steps.
    static Step Press(QMessageBox::StandardButton button);
    static Step Cancel();
    static Step TypePassword(const QString& password); // and press OK
    static Step ChooseFile(const QString& path);       // type the name and accept

private:
    void Poll();
    static QString Describe(QWidget* widget);

    QTimer m_timer;
    std::deque<Step> m_steps;
    QList<QPointer<QWidget>> m_handled;
    QStringList m_log;
    QStringList m_unexpected;
};

// Checks that a script ran exactly: every step used and nothing unexpected.
#define VERIFY_SCRIPT(script)                                                                                          \
    do {                                                                                                               \
        (script).Stop();                                                                                               \
        QVERIFY2((script).Unexpected().isEmpty(), qPrintable((script).Unexpected().join(" | ")));                      \
        QVERIFY2((script).AllStepsUsed(), qPrintable((script).Log().join(" | ")));                                     \
    } while (false)
