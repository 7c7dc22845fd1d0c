#pragma once

#include <QObject>

#include <functional>
#include <string>

class QSocketNotifier;
struct _SmcConn;

// What the session's end asks of the program's window.
class SessionEndingWindow {
public:
    virtual ~SessionEndingWindow() = default;
    // Whether ending now would lose something the user has not saved.
    virtual bool HasUnsavedChanges() const = 0;
    // Asks the user before the session ends, as the window does before it ends; answer(true)
    // lets the session end, answer(false) keeps it.
    virtual void AskBeforeSessionEnds(std::function<void(bool bMayEnd)> answer) = 0;
    // The session is over and the user has answered for it: end without a question.
    virtual void EndWithSession() = 0;
    // The session is over but nobody was asked: the window's own close request.
    virtual void RequestClose() = 0;
};

// The program's client of an X session manager (XSMP). A shutdown that lets the program
// interact gets the window's question while the manager waits; a checkpoint, a save without
// interaction, or one with nothing unsaved is answered at once. When the manager goes away the
// program goes on without one.
class XsmpClient : public QObject {
    Q_OBJECT
public:
    // Registers with the manager at address; an empty or unreachable address leaves the
    // client unconnected.
    XsmpClient(const std::string& address, SessionEndingWindow& window, QObject* parent = nullptr);
    ~XsmpClient() override;

    bool Connected() const { return m_connection != nullptr; }

private:
    enum class Phase { Idle, WaitingToInteract, Interacting };

    static void OnSaveYourself(_SmcConn* connection, void* client, int saveType, int shutdown, int interactStyle,
                               int fast);
    static void OnInteract(_SmcConn* connection, void* client);
    static void OnDie(_SmcConn* connection, void* client);
    static void OnSaveComplete(_SmcConn* connection, void* client);
    static void OnShutdownCancelled(_SmcConn* connection, void* client);

    void SetProperties();
    void ProcessMessages();
    void Answer(bool bMayEnd);
    void Disconnect();

    SessionEndingWindow& m_window;
    _SmcConn* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    Phase m_phase = Phase::Idle;
    // The user let this shutdown end the window.
    bool m_bUserLetsEnd = false;
    // The manager told the program to end while the user was asked.
    bool m_bDied = false;
};
