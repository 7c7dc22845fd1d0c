#include "ui/SessionWatch.h"

#include "session/LogoutInhibitor.h"
#include "session/TerminationSignals.h"
#include "ui/Messages.h"
#include "ui/SorikaiDlg.h"
#include "ui/WhenWindowTakesInput.h"

#include <QGuiApplication>

namespace {

QString WindowIdForPortal(QWidget& window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QStringLiteral("x11:%1").arg(window.winId(), 0, 16);
    return {};
}

} // namespace

SessionWatch::SessionWatch(CSorikaiDlg& window, const std::string& sessionManager)
    : m_window(window), m_client(std::make_unique<XsmpClient>(sessionManager, *this)),
      m_inhibitor(std::make_unique<LogoutInhibitor>(QString::fromUtf8(msg::kUnsavedChangesReason))),
      m_signals(std::make_unique<TerminationSignals>())
{
    connect(&window, &CSorikaiDlg::ModifiedChanged, this, &SessionWatch::HoldInhibitor);
    HoldInhibitor(window.m_bModified);
    // Queued: the question runs from the event loop, where a second signal still arrives.
    connect(m_signals.get(), &TerminationSignals::Received, this, &SessionWatch::OnSignal, Qt::QueuedConnection);
}

SessionWatch::~SessionWatch() = default;

bool SessionWatch::HasUnsavedChanges() const
{
    return m_window.m_bModified;
}

void SessionWatch::AskBeforeSessionEnds(std::function<void(bool bMayEnd)> answer)
{
    RunWhenWindowTakesInput(&m_window, [this, answer = std::move(answer)] { answer(m_window.ConfirmDiscardOrSave()); });
}

void SessionWatch::EndWithSession()
{
    m_window.EndWithSession();
}

void SessionWatch::RequestClose()
{
    RunWhenWindowTakesInput(&m_window, [this] { m_window.close(); });
}

// A second signal of the kind whose question is still waiting ends the program as the signal
// always did, so that a system's stop is never held longer than it allows.
void SessionWatch::OnSignal(int signal)
{
    if (m_closingSignal == signal)
        TerminationSignals::EndAsUnhandled(signal);
    if (m_closingSignal != 0)
        return;
    m_closingSignal = signal;
    RunWhenWindowTakesInput(&m_window, [this] {
        m_window.close();
        m_closingSignal = 0;
    });
}

void SessionWatch::HoldInhibitor(bool bModified)
{
    m_inhibitor->SetHeld(bModified, bModified ? WindowIdForPortal(m_window) : QString());
}
