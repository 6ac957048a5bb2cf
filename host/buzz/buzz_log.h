#pragma once
// The buzz log: every press of a buzz window with its time relative to "开始"
// (or to the window's opening when the window has no go signal yet), as lines
// of text for the host's log view and for the day's log file in the program
// folder (ProgramFolder::buzzLogFile), to which each press is appended as it
// is judged.
#include "host/buzz/buzz_gate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace buzzlog {
// "+0.012 秒" (a lead or a time after the reference), "-0.150 秒" before it.
QString secondsText(qint64 ns);
QString verdictText(const BuzzPress &p);
QString sourceText(BuzzSource s);
// "开始后 +0.012 秒", "开始前 -0.150 秒" or "开窗后 +1.250 秒".
QString relativeText(const BuzzPress &p);
// "接近（±12 ms）" for a close call (BuzzPress::closeNs), else empty.
QString closeCallText(const BuzzPress &p);
// One line of the log view: "#3  4号  开始后 +0.012 秒  抢答成功  网络"; a
// phone press judged at its corrected time adds "  误差 ±0.004 秒  到达 +0.061 秒",
// an implausible claim "  时间不可信", a close call "  接近（±12 ms）".
QString viewLine(const BuzzPress &p);
// One line of the day file, with the wall-clock time of the press and its window.
QString fileLine(const BuzzPress &p, const QDateTime &pressedAt);
// The wall-clock time of a press stamped on the monotonic clock.
QDateTime wallTime(qint64 stampNs);
} // namespace buzzlog

// Appends lines to a day file, creating its folder. Failures are kept for the
// caller to report once; nothing is retried.
class BuzzLogFile {
public:
    bool append(const QString &path, const QStringList &lines);
    QString lastError() const { return m_error; }

private:
    QString m_error;
};
