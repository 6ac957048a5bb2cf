#pragma once
// The show's message log: every notice, warning and error of the show, with
// its time and the part of the program that raised it. On one screen the
// message boxes of the screens stay as they are and the log only keeps a
// record; with an operator console the console lists it and the stage shows
// no box at all.
//
// Owned by the shell. post() runs on the log's (GUI) thread; postQueued() and
// postGathered() may be called from any thread. Bounded in memory: the
// oldest entries give way beyond kCap.
//
// On disk: with a day file set (setDayFile), every row is also appended to
// that day's file as one UTF-8 line "yyyy-MM-dd HH:mm:ss<TAB>level<TAB>source
// <TAB>text", flushed per row, so the file is whole after a kill and a crew
// can read after the show what the console said. A file that cannot be
// written is reported once in the list and the list carries on.
//
// Gathered rows (postGathered): what the hall can repeat at will (bad frames,
// refused sockets, refused packets from one address) must not flood the
// list. Rows of one source and group key are gathered per kGatherMs: the
// first posts a row at once, those that follow within kGatherMs are counted
// and posted as one row when the period ends ("127.0.0.1：格式错误 57 次"),
// which opens the next period; a period with nothing counted ends the group.
// So one source and key give at most one row per kGatherMs plus the first.
// The periods end on the log's own timer; tests set the clock (setClock) and
// call flushGathered() instead of waiting.
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

struct ShowMessage {
    enum class Level { Notice, Warning, Error };
    QDateTime time;
    Level level = Level::Notice;
    QString source; // which screen or service raised it ("题库", "网络", ...)
    QString text;
};
Q_DECLARE_METATYPE(ShowMessage)

class MessageLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kCap = 2000;
    static constexpr qint64 kGatherMs = 10000;
    using Clock = std::function<QDateTime()>;
    using DayFile = std::function<QString(const QDate &)>;

    explicit MessageLog(QObject *parent = nullptr);
    ~MessageLog() override;

    // Appends and announces one message; returns it as stored.
    ShowMessage post(ShowMessage::Level level, const QString &source, const QString &text);
    // From any thread: queued to the log's thread.
    void postQueued(ShowMessage::Level level, const QString &source, const QString &text);
    // From any thread: one occurrence of something that is summarised per
    // source and groupKey (an address and a reason, say). text names it
    // without a count ("127.0.0.1：格式错误"); the rows read "text N 次".
    void postGathered(ShowMessage::Level level, const QString &source, const QString &groupKey, const QString &text);
    // Posts the counts of gathering periods that have ended by now (the
    // log's timer calls it; tests call it after moving the clock).
    void flushGathered();

    const QList<ShowMessage> &messages() const { return m_messages; }
    void clear();

    // The file of each day's rows (ProgramFolder::messageLogFile); empty:
    // rows are kept in memory only.
    void setDayFile(DayFile dayFile);
    // The time rows are stamped with (default: the wall clock).
    void setClock(Clock clock);

    static QString levelText(ShowMessage::Level level);
    // One row as its line in the day file (without the line end).
    static QString fileLine(const ShowMessage &m);

signals:
    void posted(const ShowMessage &message);
    void cleared();

private:
    struct Group {
        ShowMessage::Level level = ShowMessage::Level::Notice;
        QString source, text;
        QDateTime periodStart;
        int pending = 0; // counted since the group's last row
    };
    QDateTime now() const;
    void writeToDisk(const ShowMessage &m);
    void postOnThread(ShowMessage::Level level, const QString &source, const QString &text);
    void armTimer(qint64 inMs);

    QList<ShowMessage> m_messages;
    Clock m_clock;
    DayFile m_dayFile;
    QFile m_file;
    QDate m_fileDay;
    bool m_diskFailed = false;
    QTimer *m_gatherTimer = nullptr;
    mutable QMutex m_gatherMutex; // guards m_groups and m_clock
    QHash<QString, Group> m_groups; // by source + '\n' + key
};
