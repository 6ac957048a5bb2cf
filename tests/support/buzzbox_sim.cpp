/*
 * Runs the built buzzbox-sim as a child process. It talks to the child over stdin and reads its
 * stdout. Output is split into whole lines, and each line is trimmed and queued in m_lines.
 * waitLine and takeLines both consume from that queue, so a line returned or skipped by one is
 * gone for the other.
 */
#include "tests/support/buzzbox_sim.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>

QString BuzzboxSim::program() { return QStringLiteral(QD_BINARY_DIR "/buzzbox-sim"); }

bool BuzzboxSim::start(const QStringList &extraArgs)
{
    m_lines.clear();
    m_partial.clear();
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
    // The simulator is told the link path to create, and extra arguments follow.
    m_proc.start(program(), QStringList{QStringLiteral("--link"), m_link} + extraArgs);
    if (!m_proc.waitForStarted(5000))
        return false;
    // Ready means the simulator printed its "buzzbox-sim:" line and the link path now exists as a
    // symbolic link.
    return !waitLine(QStringLiteral("buzzbox-sim:")).isEmpty() && QFileInfo(m_link).isSymLink();
}

void BuzzboxSim::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    m_proc.terminate();
    // A polite end first. It is killed if it has not gone within three seconds.
    if (!m_proc.waitForFinished(3000)) {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
}

void BuzzboxSim::send(const QString &line)
{
    m_proc.write(line.toUtf8() + '\n');
    m_proc.waitForBytesWritten(1000);
}

void BuzzboxSim::pull()
{
    // Bytes after the last newline stay in m_partial until a later read completes the line.
    m_partial += m_proc.readAllStandardOutput();
    qsizetype nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(nl)).trimmed();
        m_partial.remove(0, nl + 1);
    }
}

QString BuzzboxSim::waitLine(const QString &prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        pull();
        while (!m_lines.isEmpty()) {
            const QString l = m_lines.takeFirst();
            if (l.startsWith(prefix))
                return l;
        }
        // An empty string also comes back at once if the simulator has exited.
        if (deadline.hasExpired() || m_proc.state() == QProcess::NotRunning)
            return {};
        // qWait runs the event loop, so servers in the test process keep working while this polls.
        QTest::qWait(5);
    }
}

QStringList BuzzboxSim::takeLines()
{
    pull();
    QStringList out = m_lines;
    m_lines.clear();
    return out;
}
