// buzzbox-sim: the wired buzzer box's side of the serial line, on a
// pseudo-terminal. quizdesk opens the terminal through a link (default
// /tmp/buzzbox) named by [系统设置] "串口设备".
//
// At a keyboard: keys 1..9, 0, -, = press stations 1..12; c runs the box's
// start countdown (3, 2, 1, 0 at 600 ms steps); m switches the report between
// presses and stop reports; q quits. From a pipe or --script FILE, one command
// a line:
//   press N [N..]     one press frame (type 1) for the stations together
//   press2 N [N..]    the same as type 2
//   stop N [N..]      stop report (type 3) for the stations
//   port P            stop report naming wired port P (device test screen)
//   N                 press station N as the current report mode says
//   count [V]         the whole start countdown, or one countdown frame V
//   mode press|stop   what a bare station number and the keys send
//   raw HEX           any bytes
//   flood N [S]       N presses of station S (default 1) back to back
//   wait MS           pause the script
//   board             print the score board
//   quit
// Frames from the host are printed as they arrive: "SCAN START", "SCAN STOP",
// "BOARD <station> <three digits>" followed by the whole board, or
// "HOST <hex>". With --stamp every write is printed as
// "SENT <monotonic ns just before the write> <hex>".
#include "host/buzz/buzzer_frame.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace buzzer;

namespace {

QByteArray g_linkPath;
termios g_keyboardSaved{};
bool g_keyboardRaw = false;

void restoreKeyboard()
{
    if (g_keyboardRaw)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_keyboardSaved);
    g_keyboardRaw = false;
}

void removeLink()
{
    if (!g_linkPath.isEmpty())
        ::unlink(g_linkPath.constData());
}

void onSignal(int)
{
    restoreKeyboard();
    removeLink();
    _exit(0);
}

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class Box : public QObject {
public:
    Box(int master, bool stamp) : m_master(master), m_stamp(stamp)
    {
        m_board.fill(QStringLiteral("   "));
        auto *n = new QSocketNotifier(master, QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this] { readHost(); });
        m_step = new QTimer(this);
        m_step->setSingleShot(true);
        connect(m_step, &QTimer::timeout, this, [this] { runQueue(); });
    }

    void addLines(const QStringList &lines)
    {
        for (const QString &l : lines)
            m_queue.push_back(l);
        if (!m_step->isActive())
            runQueue();
    }

    void key(char c)
    {
        static const char keys[] = "1234567890-=";
        if (const char *p = strchr(keys, c); p && c) {
            sendStation(int(p - keys) + 1);
        } else if (c == 'c') {
            addLines({QStringLiteral("count")});
        } else if (c == 'm') {
            m_stopMode = !m_stopMode;
            say(m_stopMode ? "MODE stop (stop reports)" : "MODE press");
        } else if (c == 'b') {
            printBoard();
        } else if (c == 'q' || c == 4) {
            QCoreApplication::quit();
        }
    }

private:
    void say(const QString &s)
    {
        QTextStream out(stdout);
        out << s << (g_keyboardRaw ? "\r\n" : "\n");
        out.flush();
    }

    void send(const Frame &f) { sendBytes(toBytes(f)); }
    void sendBytes(const QByteArray &b)
    {
        const qint64 at = monotonicNs(); // taken just before the write
        qsizetype done = 0;
        while (done < b.size()) {
            const ssize_t w = ::write(m_master, b.constData() + done, size_t(b.size() - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += w;
        }
        if (m_stamp)
            say(QStringLiteral("SENT %1 %2").arg(at).arg(QString::fromLatin1(b.toHex().toUpper())));
    }

    void sendStation(int s)
    {
        if (s < 1 || s > kStations)
            return;
        send(m_stopMode || m_scanning ? stopReportFrame(1 << (s - 1)) : pressFrame(kPress, 1 << (s - 1)));
        say(QStringLiteral("%1 %2").arg(m_stopMode || m_scanning ? "STOP" : "PRESS").arg(s));
    }

    static int maskOf(const QStringList &words, bool *ok)
    {
        int mask = 0;
        *ok = words.size() > 1;
        for (int i = 1; i < words.size(); ++i) {
            const int s = words[i].toInt(ok);
            if (!*ok || s < 0 || s > 16)
                return (*ok = false), 0;
            if (s >= 1)
                mask |= 1 << (s - 1);
        }
        return mask;
    }

    void runQueue()
    {
        while (!m_queue.empty()) {
            const QString line = m_queue.front().trimmed();
            m_queue.pop_front();
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (w.isEmpty() || w[0].startsWith(QLatin1Char('#')))
                continue;
            const QString cmd = w[0].toLower();
            bool ok = false;
            if (cmd == QLatin1String("wait")) {
                m_step->start(w.value(1).toInt());
                return;
            }
            if (cmd == QLatin1String("count") && w.size() == 1) {
                // The whole countdown, one value every 600 ms.
                std::deque<QString> rest(m_queue.begin(), m_queue.end());
                m_queue.clear();
                for (const char *l : {"count 3", "wait 600", "count 2", "wait 600", "count 1", "wait 600", "count 0"})
                    m_queue.push_back(QLatin1String(l));
                m_queue.insert(m_queue.end(), rest.begin(), rest.end());
                continue;
            }
            if (cmd == QLatin1String("count")) {
                send(countdownFrame(w[1].toInt()));
                say(QStringLiteral("COUNT %1").arg(w[1].toInt()));
            } else if (cmd == QLatin1String("press") || cmd == QLatin1String("press2")) {
                const int mask = maskOf(w, &ok);
                if (ok) {
                    send(pressFrame(cmd == QLatin1String("press") ? kPress : kPressOrCount, mask));
                    say(QStringLiteral("PRESS %1").arg(w.mid(1).join(QLatin1Char(' '))));
                }
            } else if (cmd == QLatin1String("stop")) {
                const int mask = maskOf(w, &ok);
                if (ok) {
                    send(stopReportFrame(mask));
                    say(QStringLiteral("STOP %1").arg(w.mid(1).join(QLatin1Char(' '))));
                }
            } else if (cmd == QLatin1String("port")) {
                send(portReportFrame(w.value(1).toInt()));
                say(QStringLiteral("PORT %1").arg(w.value(1).toInt()));
            } else if (cmd == QLatin1String("mode")) {
                m_stopMode = w.value(1) == QLatin1String("stop");
                say(QStringLiteral("MODE %1").arg(m_stopMode ? "stop" : "press"));
            } else if (cmd == QLatin1String("raw")) {
                sendBytes(QByteArray::fromHex(w.mid(1).join(QString()).toLatin1()));
            } else if (cmd == QLatin1String("flood")) {
                const int n = w.value(1).toInt();
                const int s = w.size() > 2 ? w[2].toInt() : 1;
                QByteArray all;
                for (int i = 0; i < n; ++i)
                    all += toBytes(pressFrame(kPress, 1 << ((s - 1) & 15)));
                sendBytes(all);
                say(QStringLiteral("FLOOD %1").arg(n));
            } else if (cmd == QLatin1String("board")) {
                printBoard();
            } else if (cmd == QLatin1String("quit")) {
                QCoreApplication::quit();
                return;
            } else if (const int s = cmd.toInt(&ok); ok) {
                sendStation(s);
            } else {
                say(QStringLiteral("? %1").arg(line));
            }
        }
    }

    void readHost()
    {
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return;
        for (const MatchedFrame &m : m_matcher.feed(QByteArray(buf, int(n))))
            hostFrame(m.bytes);
    }

    void hostFrame(const Frame &f)
    {
        if (!isValid(f)) {
            say(QStringLiteral("HOST %1 (check fails)").arg(hexText(f)));
        } else if (f[1] == kScanStart) {
            m_scanning = true;
            say(QStringLiteral("SCAN START"));
        } else if (f[1] == kScanStop) {
            m_scanning = false;
            say(QStringLiteral("SCAN STOP"));
        } else if (f[1] == kScoreBoard && f[2] >= 1 && f[2] <= kStations) {
            const BoardShow b = decodeBoard(f);
            m_board[b.station - 1] = b.digits;
            say(QStringLiteral("BOARD %1 %2").arg(b.station).arg(b.digits));
            printBoard();
        } else {
            say(QStringLiteral("HOST %1").arg(hexText(f)));
        }
    }

    void printBoard()
    {
        QString line = QStringLiteral("记分屏");
        for (int i = 0; i < kStations; ++i)
            line += QStringLiteral(" %1[%2]").arg(i + 1).arg(m_board[i]);
        say(line);
    }

    int m_master;
    bool m_stamp;
    bool m_stopMode = false;
    bool m_scanning = false;
    FrameMatcher m_matcher{{QByteArray("Q")}};
    std::array<QString, kStations> m_board;
    std::deque<QString> m_queue;
    QTimer *m_step;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("buzzbox-sim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("The wired buzzer box on a pseudo-terminal, for rehearsals and tests."));
    p.addHelpOption();
    QCommandLineOption linkOpt(QStringLiteral("link"), QStringLiteral("Path of the link to the terminal (default /tmp/buzzbox)."),
                               QStringLiteral("PATH"), QStringLiteral("/tmp/buzzbox"));
    QCommandLineOption scriptOpt(QStringLiteral("script"), QStringLiteral("Run the commands of FILE first."), QStringLiteral("FILE"));
    QCommandLineOption stampOpt(QStringLiteral("stamp"), QStringLiteral("Print every frame sent with its monotonic time."));
    QCommandLineOption modeOpt(QStringLiteral("stop-reports"), QStringLiteral("Stations send stop reports (device test screen)."));
    p.addOptions({linkOpt, scriptOpt, stampOpt, modeOpt});
    p.process(app);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        fprintf(stderr, "buzzbox-sim: cannot open a pseudo-terminal: %s\n", strerror(errno));
        return 1;
    }
    const QByteArray slaveName = ptsname(master);
    // Keep one end of the terminal open here, raw, so nothing is echoed back
    // and the line stays up until the host opens it.
    const int slave = ::open(slaveName.constData(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        fprintf(stderr, "buzzbox-sim: cannot open %s: %s\n", slaveName.constData(), strerror(errno));
        return 1;
    }
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);

    g_linkPath = QFile::encodeName(p.value(linkOpt));
    const QFileInfo li(p.value(linkOpt));
    if (li.exists() && !li.isSymLink()) {
        fprintf(stderr, "buzzbox-sim: %s exists and is not a link; choose another --link\n", g_linkPath.constData());
        return 1;
    }
    ::unlink(g_linkPath.constData());
    if (::symlink(slaveName.constData(), g_linkPath.constData()) != 0) {
        fprintf(stderr, "buzzbox-sim: cannot create %s: %s\n", g_linkPath.constData(), strerror(errno));
        return 1;
    }
    std::atexit(removeLink);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    Box box(master, p.isSet(stampOpt));
    if (p.isSet(modeOpt))
        box.addLines({QStringLiteral("mode stop")});
    printf("buzzbox-sim: %s -> %s\n", g_linkPath.constData(), slaveName.constData());
    fflush(stdout);

    if (p.isSet(scriptOpt)) {
        QFile f(p.value(scriptOpt));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            fprintf(stderr, "buzzbox-sim: cannot read %s\n", qPrintable(p.value(scriptOpt)));
            return 1;
        }
        box.addLines(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')));
    }

    const bool keyboard = isatty(STDIN_FILENO);
    if (keyboard) {
        tcgetattr(STDIN_FILENO, &g_keyboardSaved);
        termios k = g_keyboardSaved;
        k.c_lflag &= ~tcflag_t(ICANON | ECHO);
        k.c_cc[VMIN] = 1;
        k.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &k);
        g_keyboardRaw = true;
        printf("keys: 1..9 0 - = press stations 1..12, c countdown, m press/stop reports, b board, q quit\r\n");
        fflush(stdout);
    }
    QByteArray pendingLine;
    QSocketNotifier in(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&in, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // End of input: keep the line up while a script or a wait runs.
            in.setEnabled(false);
            return;
        }
        if (keyboard) {
            for (ssize_t i = 0; i < n; ++i)
                box.key(buf[i]);
            return;
        }
        pendingLine.append(buf, int(n));
        const qsizetype nl = pendingLine.lastIndexOf('\n');
        if (nl < 0)
            return;
        const QStringList lines = QString::fromUtf8(pendingLine.left(nl)).split(QLatin1Char('\n'));
        pendingLine.remove(0, nl + 1);
        box.addLines(lines);
    });
    const int rc = app.exec();
    restoreKeyboard();
    ::close(slave);
    ::close(master);
    return rc;
}
