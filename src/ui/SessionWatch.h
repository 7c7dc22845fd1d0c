#pragma once

#include "session/XsmpClient.h"

#include <QObject>

#include <memory>
#include <string>

class CSorikaiDlg;
class LogoutInhibitor;
class TerminationSignals;

// What ends the window from outside, and what it tells the desktop meanwhile: the session
// manager's logout, the termination signals as the window's close request, and the desktop's
// logout inhibitor while the note has unsaved changes.
class SessionWatch : public QObject, public SessionEndingWindow {
    Q_OBJECT
public:
    // sessionManager: the manager's address, empty when the desktop runs none.
    SessionWatch(CSorikaiDlg& window, const std::string& sessionManager);
    ~SessionWatch() override;

    bool HasUnsavedChanges() const override;
    void AskBeforeSessionEnds(std::function<void(bool bMayEnd)> answer) override;
    void EndWithSession() override;
    void RequestClose() override;

    const XsmpClient& Client() const { return *m_client; }

private:
    void OnSignal(int signal);
    void HoldInhibitor(bool bModified);

    CSorikaiDlg& m_window;
    std::unique_ptr<XsmpClient> m_client;
    std::unique_ptr<LogoutInhibitor> m_inhibitor;
    std::unique_ptr<TerminationSignals> m_signals;
    // The signal whose close request is waiting or asking; 0 when none is.
    int m_closingSignal = 0;
};
