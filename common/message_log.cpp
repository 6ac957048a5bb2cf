/*
 * Keeps a capped in-memory list of show messages, copies each row to a per-day file, and folds
 * repeated occurrences into periodic count rows. post() is the single path for a row: stamp it,
 * trim the list, append, write to disk, emit posted(). Calls from other threads are queued onto
 * the log's thread with invokeMethod. The gathering state (m_groups) and the clock are shared
 * under m_gatherMutex, and the single-shot gather timer calls flushGathered().
 */
#include "common/message_log.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>

MessageLog::MessageLog(QObject *parent) : QObject(parent)
{
    // The registration lets ShowMessage travel through queued signal connections.
    qRegisterMetaType<ShowMessage>("ShowMessage");
    m_gatherTimer = new QTimer(this);
    m_gatherTimer->setSingleShot(true);
    connect(m_gatherTimer, &QTimer::timeout, this, &MessageLog::flushGathered);
}

MessageLog::~MessageLog() = default;

QDateTime MessageLog::now() const
{
    // Locked because postGathered() reads the clock from any thread.
    QMutexLocker lock(&m_gatherMutex);
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void MessageLog::setClock(Clock clock)
{
    QMutexLocker lock(&m_gatherMutex);
    m_clock = std::move(clock);
}

void MessageLog::setDayFile(DayFile dayFile)
{
    // Closing the file and clearing the day makes the next row reopen through the new function.
    // Clearing m_diskFailed lets a new failure be reported again.
    m_dayFile = std::move(dayFile);
    m_file.close();
    m_fileDay = QDate();
    m_diskFailed = false;
}

QString MessageLog::levelText(ShowMessage::Level level)
{
    switch (level) {
    case ShowMessage::Level::Notice:
        return QStringLiteral("提示");
    case ShowMessage::Level::Warning:
        return QStringLiteral("警告");
    case ShowMessage::Level::Error:
        return QStringLiteral("错误");
    }
    // A level outside the enum gives an empty string.
    return QString();
}

QString MessageLog::fileLine(const ShowMessage &m)
{
    // One row, one line: line breaks and tabs of the text become spaces.
    auto flat = [](QString s) {
        for (QChar &c : s)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        return s;
    };
    return m.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t') + levelText(m.level)
           + QLatin1Char('\t') + flat(m.source) + QLatin1Char('\t') + flat(m.text);
}

void MessageLog::writeToDisk(const ShowMessage &m)
{
    if (!m_dayFile)
        return;
    const QDate day = m.time.date();
    // The file switches by the row's stamped date, not the wall clock: a row at 23:59:59 and the
    // next at 00:00:01 go to different files.
    if (!m_file.isOpen() || day != m_fileDay) {
        m_file.close();
        m_fileDay = day;
        const QString path = m_dayFile(day);
        // An empty path or a folder that cannot be made counts as a failure.
        bool ok = !path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath());
        if (ok) {
            m_file.setFileName(path);
            ok = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
        }
        if (!ok) {
            // Only the first failure is listed until a successful open resets the flag. The error
            // row is appended directly, not through post(), so it is never written to disk and
            // never recurses.
            if (!m_diskFailed) {
                m_diskFailed = true;
                // Said once in the list; the rows are still kept in memory.
                ShowMessage e;
                e.time = m.time;
                e.level = ShowMessage::Level::Error;
                e.source = QStringLiteral("消息记录");
                e.text = QStringLiteral("消息记录无法写入：%1").arg(path);
                m_messages.append(e);
                emit posted(e);
            }
            return;
        }
        m_diskFailed = false;
    }
    const QByteArray line = fileLine(m).toUtf8() + '\n';
    // A short write or a failed flush closes the file, so the !isOpen() test above makes the next
    // row try to open it again.
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        m_file.close(); // tried again with the next row
        if (!m_diskFailed) {
            m_diskFailed = true;
            ShowMessage e;
            e.time = m.time;
            e.level = ShowMessage::Level::Error;
            e.source = QStringLiteral("消息记录");
            e.text = QStringLiteral("消息记录无法写入：%1").arg(m_file.fileName());
            m_messages.append(e);
            emit posted(e);
        }
    }
}

ShowMessage MessageLog::post(ShowMessage::Level level, const QString &source, const QString &text)
{
    ShowMessage m;
    m.time = now();
    m.level = level;
    m.source = source;
    m.text = text;
    // With 2000 rows held, 1 is removed before the append. If error rows pushed the list to 2001,
    // 2 are removed.
    if (m_messages.size() >= kCap)
        m_messages.remove(0, m_messages.size() - kCap + 1);
    m_messages.append(m);
    writeToDisk(m);
    emit posted(m);
    return m;
}

void MessageLog::postQueued(ShowMessage::Level level, const QString &source, const QString &text)
{
    // The call is queued even on the log's own thread, so the row appears after the current event.
    // The arguments are captured by copy.
    QMetaObject::invokeMethod(
        this, [this, level, source, text] { post(level, source, text); }, Qt::QueuedConnection);
}

void MessageLog::postOnThread(ShowMessage::Level level, const QString &source, const QString &text)
{
    // On the log's thread the row is posted at once, so the first gathered row comes before any
    // later count.
    if (QThread::currentThread() == thread())
        post(level, source, text);
    else
        postQueued(level, source, text);
}

// The timer is only ever brought forward, never pushed back. With 8000 ms left, a request of 10000
// leaves it alone and a request of 3000 restarts it at 3000. Requests are clamped to 1..kGatherMs.
void MessageLog::armTimer(qint64 inMs)
{
    // On the log's thread: due at the earliest period end.
    if (QThread::currentThread() == thread()) {
        inMs = qBound<qint64>(1, inMs, kGatherMs);
        if (!m_gatherTimer->isActive() || m_gatherTimer->remainingTime() > inMs)
            m_gatherTimer->start(int(inMs));
    } else {
        QMetaObject::invokeMethod(this, [this, inMs] { armTimer(inMs); }, Qt::QueuedConnection);
    }
}

void MessageLog::postGathered(ShowMessage::Level level, const QString &source, const QString &groupKey,
                              const QString &text)
{
    const QDateTime t = now();
    const QString key = source + QLatin1Char('\n') + groupKey;
    bool first = false;
    {
        QMutexLocker lock(&m_gatherMutex);
        auto it = m_groups.find(key);
        if (it == m_groups.end()) {
            Group g;
            g.level = level;
            g.source = source;
            g.text = text;
            g.periodStart = t;
            m_groups.insert(key, g);
            first = true;
        } else {
            // A repeat is only counted, and the group takes the most severe level seen (Notice <
            // Warning < Error).
            ++it->pending;
            it->level = std::max(it->level, level);
        }
    }
    if (first) {
        // The first occurrence is posted at once with count 1 and opens a full period.
        postOnThread(level, source, text + QStringLiteral(" 1 次"));
        armTimer(kGatherMs);
    } else {
        // A period may have ended while the timer was not yet due.
        flushGathered();
    }
}

void MessageLog::flushGathered()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { flushGathered(); }, Qt::QueuedConnection);
        return;
    }
    // This runs only on the log's thread, since it posts and touches the timer.
    const QDateTime t = now();
    QList<Group> rows;
    qint64 nextDue = -1;
    // due keeps the shortest wait until any open period ends.
    auto due = [&](qint64 ms) { nextDue = nextDue < 0 ? ms : std::min(nextDue, ms); };
    {
        QMutexLocker lock(&m_gatherMutex);
        for (auto it = m_groups.begin(); it != m_groups.end();) {
            // With a period started at 10:00:00 and a flush at 10:00:04, age is 4000 and the group
            // is due again in 6000 ms.
            if (const qint64 age = it->periodStart.msecsTo(t); age < kGatherMs) {
                due(kGatherMs - age);
                ++it;
                continue;
            }
            if (it->pending == 0) {
                // After the erase, the next occurrence of this key posts "1" at once again.
                it = m_groups.erase(it); // a quiet period ends the group
                continue;
            }
            // The copy keeps the count before it is reset, and the new period starts now.
            rows << *it;
            it->pending = 0;
            it->periodStart = t;
            due(kGatherMs);
            ++it;
        }
    }
    // Posting happens after the lock is released, because post() calls now(), which takes the same
    // non-recursive mutex.
    for (const Group &g : std::as_const(rows))
        post(g.level, g.source, g.text + QStringLiteral(" %1 次").arg(g.pending));
    if (nextDue >= 0)
        armTimer(nextDue);
}

void MessageLog::clear()
{
    // Only the in-memory list is cleared; the day file and the gathering groups stay as they are.
    m_messages.clear();
    emit cleared();
}
