#pragma once

#include <QProcess>
#include <QStringList>

// A helper program of the tests that reports on standard output, one line each.
class ReportingProcess {
public:
    ReportingProcess(const QString& program, const QStringList& arguments = {});
    ~ReportingProcess();

    // Every line reported so far.
    QStringList Lines();
    // Waits, running the event loop, for a line that starts with prefix; returns it, or an
    // empty string after the time limit.
    QString WaitFor(const QString& prefix, int timeoutMs = 10000);
    void Send(const QByteArray& line);
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};
