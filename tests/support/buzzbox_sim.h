#pragma once
// The built buzzbox-sim, started as a child process on a link path in a
// temporary folder: tests send it command lines and wait for the lines it
// prints (frames the host wrote, stamps of the frames it sent).
#include <QProcess>
#include <QString>
#include <QStringList>

class BuzzboxSim {
public:
    explicit BuzzboxSim(QString linkPath) : m_link(std::move(linkPath)) {}
    ~BuzzboxSim() { stop(); }
    // Starts the simulator and waits until its terminal is linked.
    bool start(const QStringList &extraArgs = {});
    // Ends it (SIGTERM, then kill): the host's end of the line goes away.
    void stop();
    bool running() const { return m_proc.state() == QProcess::Running; }
    void send(const QString &line);
    // Waits (event loop running) for a printed line that starts with prefix,
    // returns it, or an empty string after timeoutMs. Lines before it are
    // consumed.
    QString waitLine(const QString &prefix, int timeoutMs = 5000);
    QStringList takeLines();
    QString linkPath() const { return m_link; }
    static QString program();

private:
    void pull();
    QString m_link;
    QProcess m_proc;
    QByteArray m_partial;
    QStringList m_lines;
};
