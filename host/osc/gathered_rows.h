#pragma once
// Rows of the message list gathered per source and key: the first of a kind
// is listed at once, the ones after it within the window are counted and
// listed as one row when the window ends, so a flood of refusals is a few
// rows, never one per packet.
//
// GUI thread (it posts to the message log). Time is given by the caller
// (milliseconds of any monotonic clock); flush() ends the windows that are due.
#include "common/message_log.h"

#include <QHash>
#include <QPointer>
#include <QString>

class GatheredRows {
public:
    static constexpr qint64 kWindowMs = 10000;
    void setLog(MessageLog *log) { m_log = log; }
    void post(ShowMessage::Level level, const QString &source, const QString &key, const QString &text, qint64 nowMs);
    void flush(qint64 nowMs);
    bool pending() const { return !m_open.isEmpty(); }
    int openCount() const { return int(m_open.size()); }
    bool isOpen(const QString &source, const QString &key) const { return m_open.contains(source + QLatin1Char('\n') + key); }

private:
    struct Window {
        qint64 startMs = 0;
        int more = 0; // after the first row
        ShowMessage::Level level = ShowMessage::Level::Notice;
        QString source, text;
    };
    QPointer<MessageLog> m_log;
    QHash<QString, Window> m_open;
};
