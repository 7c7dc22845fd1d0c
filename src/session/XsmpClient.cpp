#include "session/XsmpClient.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// The library's own handler ends the process when the manager's connection breaks. Returning
// lets IceProcessMessages report the break, and the client drops the connection.
void KeepRunningOnBrokenConnection(IceConn)
{}

void SetProperty(SmcConn connection, const char* name, const char* type, std::initializer_list<std::string> values)
{
    std::vector<SmPropValue> propValues;
    for (const std::string& value : values)
        propValues.push_back({int(value.size()), const_cast<char*>(value.data())});
    SmProp prop{const_cast<char*>(name), const_cast<char*>(type), int(propValues.size()), propValues.data()};
    SmProp* props[] = {&prop};
    SmcSetProperties(connection, 1, props);
}

} // namespace

XsmpClient::XsmpClient(const std::string& address, SessionEndingWindow& window, QObject* parent)
    : QObject(parent), m_window(window)
{
    IceSetIOErrorHandler(KeepRunningOnBrokenConnection);
    if (address.empty())
        return;

    SmcCallbacks callbacks{};
    callbacks.save_yourself.callback = &XsmpClient::OnSaveYourself;
    callbacks.save_yourself.client_data = this;
    callbacks.die.callback = &XsmpClient::OnDie;
    callbacks.die.client_data = this;
    callbacks.save_complete.callback = &XsmpClient::OnSaveComplete;
    callbacks.save_complete.client_data = this;
    callbacks.shutdown_cancelled.callback = &XsmpClient::OnShutdownCancelled;
    callbacks.shutdown_cancelled.client_data = this;

    std::string networkIds = address;
    char* clientId = nullptr;
    std::array<char, 256> error{};
    m_connection = SmcOpenConnection(networkIds.data(), nullptr, SmProtoMajor, SmProtoMinor,
                                     SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask
                                         | SmcShutdownCancelledProcMask,
                                     &callbacks, nullptr, &clientId, int(error.size()), error.data());
    std::free(clientId);
    if (m_connection == nullptr)
        return;
    SetProperties();
    m_notifier = new QSocketNotifier(IceConnectionNumber(SmcGetIceConnection(m_connection)), QSocketNotifier::Read,
                                     this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XsmpClient::ProcessMessages);
}

XsmpClient::~XsmpClient()
{
    Disconnect();
}

// The properties every client gives. The program keeps nothing between runs, so the manager
// does not start it again with the next session.
void XsmpClient::SetProperties()
{
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    SetProperty(m_connection, SmProgram, SmARRAY8, {program});
    SetProperty(m_connection, SmRestartCommand, SmLISTofARRAY8, {program});
    SetProperty(m_connection, SmCloneCommand, SmLISTofARRAY8, {program});
    if (const passwd* user = getpwuid(geteuid()))
        SetProperty(m_connection, SmUserID, SmARRAY8, {user->pw_name});
    const char never = SmRestartNever;
    SmPropValue hint{1, const_cast<char*>(&never)};
    SmProp prop{const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &hint};
    SmProp* props[] = {&prop};
    SmcSetProperties(m_connection, 1, props);
}

void XsmpClient::ProcessMessages()
{
    if (IceProcessMessages(SmcGetIceConnection(m_connection), nullptr, nullptr) != IceProcessMessagesSuccess)
        Disconnect();
}

void XsmpClient::Disconnect()
{
    if (m_connection == nullptr)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    SmcCloseConnection(m_connection, 0, nullptr);
    m_connection = nullptr;
    m_phase = Phase::Idle;
}

void XsmpClient::OnSaveYourself(_SmcConn* connection, void* client, int /*saveType*/, int shutdown, int interactStyle,
                                int /*fast*/)
{
    auto* self = static_cast<XsmpClient*>(client);
    self->m_bUserLetsEnd = false;
    self->m_bDied = false;
    // Only the end of the session can lose the text; a checkpoint or a manager that allows no
    // questions is answered at once.
    if (shutdown && interactStyle == SmInteractStyleAny && self->m_window.HasUnsavedChanges()
        && SmcInteractRequest(connection, SmDialogNormal, &XsmpClient::OnInteract, client)) {
        self->m_phase = Phase::WaitingToInteract;
        return;
    }
    SmcSaveYourselfDone(connection, True);
}

void XsmpClient::OnInteract(_SmcConn* /*connection*/, void* client)
{
    auto* self = static_cast<XsmpClient*>(client);
    if (self->m_phase != Phase::WaitingToInteract)
        return;
    self->m_phase = Phase::Interacting;
    // Asked from the event loop, not from inside the library's message processing.
    QMetaObject::invokeMethod(
        self, [self] { self->m_window.AskBeforeSessionEnds([self](bool bMayEnd) { self->Answer(bMayEnd); }); },
        Qt::QueuedConnection);
}

void XsmpClient::Answer(bool bMayEnd)
{
    // The shutdown was cancelled, or the manager went away, while the user was asked.
    if (m_phase != Phase::Interacting)
        return;
    m_phase = Phase::Idle;
    m_bUserLetsEnd = bMayEnd;
    if (m_bDied) {
        // The manager stopped waiting for the answer.
        if (bMayEnd)
            m_window.EndWithSession();
        return;
    }
    SmcInteractDone(m_connection, bMayEnd ? False : True);
    SmcSaveYourselfDone(m_connection, bMayEnd ? True : False);
}

void XsmpClient::OnDie(_SmcConn* /*connection*/, void* client)
{
    auto* self = static_cast<XsmpClient*>(client);
    self->m_bDied = true;
    if (self->m_phase == Phase::Interacting)
        return;
    self->m_phase = Phase::Idle;
    QMetaObject::invokeMethod(
        self,
        [self] {
            if (self->m_bUserLetsEnd || !self->m_window.HasUnsavedChanges())
                self->m_window.EndWithSession();
            else
                self->m_window.RequestClose();
        },
        Qt::QueuedConnection);
}

void XsmpClient::OnSaveComplete(_SmcConn* /*connection*/, void* /*client*/)
{}

void XsmpClient::OnShutdownCancelled(_SmcConn* /*connection*/, void* client)
{
    auto* self = static_cast<XsmpClient*>(client);
    // A question still open stays, but its answer no longer goes to the manager.
    self->m_phase = Phase::Idle;
    self->m_bUserLetsEnd = false;
}
