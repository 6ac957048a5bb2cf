#pragma once
// The show's message log: every notice, warning and error of the show, with
// its time and the part of the program that raised it. On one screen the
// message boxes of the screens stay as they are and the log only keeps a
// record; with an operator console the console lists the log and the stage
// shows no box at all.
//
// Owned by the shell; GUI thread only (other threads post through a queued
// call). Bounded: the oldest entries give way beyond kCap.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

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
    explicit MessageLog(QObject *parent = nullptr);

    // Appends and announces one message; returns it as stored.
    ShowMessage post(ShowMessage::Level level, const QString &source, const QString &text);
    // From any thread: queued to the log's thread.
    void postQueued(ShowMessage::Level level, const QString &source, const QString &text);
    const QList<ShowMessage> &messages() const { return m_messages; }
    void clear();

signals:
    void posted(const ShowMessage &message);
    void cleared();

private:
    QList<ShowMessage> m_messages;
};
