#include "ReportingProcess.h"

#include <QTest>

ReportingProcess::ReportingProcess(const QString& program, const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments);
    m_process.waitForStarted();
}

ReportingProcess::~ReportingProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QStringList ReportingProcess::Lines()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
    return m_lines;
}

QString ReportingProcess::WaitFor(const QString& prefix, int timeoutMs)
{
    QString found;
    QTest::qWaitFor(
        [&] {
            for (const QString& line : Lines())
                if (line.startsWith(prefix)) {
                    found = line;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

void ReportingProcess::Send(const QByteArray& line)
{
    m_process.write(line + '\n');
    m_process.waitForBytesWritten();
}
