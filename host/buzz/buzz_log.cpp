/*
 * Turns judged presses into text for the log view and the day file, and appends such lines to a
 * file. viewLine joins the station, relativeText, verdictText and sourceText, then adds the
 * phone's error bound and travel time, the untrusted mark and closeCallText when the press carries
 * them. fileLine puts the wall time, window and mode in front of that line. Every time is
 * formatted by secondsText in whole milliseconds, and BuzzLogFile keeps the error of its last
 * append for lastError.
 */
#include "host/buzz/buzz_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace buzzlog {

QString secondsText(qint64 ns)
{
    // Rounds to the nearest millisecond, halves away from zero: 12,600,000 ns gives 13,100,000 /
    // 1,000,000 = 13, shown as "+0.013 秒", and -150,400,000 ns gives -150, shown as "-0.150 秒".
    // The sign is taken from ns, so -200,000 ns shows as "-0.000 秒".
    const qint64 ms = (ns >= 0 ? ns + 500000 : ns - 500000) / 1000000;
    const qint64 a = ms < 0 ? -ms : ms;
    return QStringLiteral("%1%2.%3 秒")
        .arg(ns < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(a / 1000)
        .arg(a % 1000, 3, 10, QLatin1Char('0'));
}

QString verdictText(const BuzzPress &p)
{
    using V = BuzzWindow::Verdict;
    switch (p.verdict) {
    case V::Success:
        return QStringLiteral("抢答成功");
    case V::Foul:
        return QStringLiteral("犯规");
    case V::Mark:
        return QStringLiteral("提前按键，已标记");
    case V::Ignore:
        return QStringLiteral("已标记，不计");
    case V::IndicatorOnly:
        return QStringLiteral("主持人键");
    case V::Refused:
        break;
    }
    if (p.afterDecision)
        if (p.leadOf < 0)
            return QStringLiteral("已有结果");
        // A negative lead is shown as it is: this press arrived first but
        // reached the judgement after the decision.
        return p.leadNs >= 0 ? QStringLiteral("已有结果（落后 %1）").arg(secondsText(p.leadNs).mid(1))
                             : QStringLiteral("已有结果（早到 %1，判定在后）").arg(secondsText(p.leadNs).mid(1));
    return QStringLiteral("无效");
}

QString sourceText(BuzzSource s)
{
    switch (s) {
    case BuzzSource::Network:
        return QStringLiteral("网络");
    case BuzzSource::Serial:
        return QStringLiteral("有线");
    case BuzzSource::Debug:
        return QStringLiteral("调试键");
    case BuzzSource::HostKey:
        return QStringLiteral("主持人键");
    case BuzzSource::Phone:
        return QStringLiteral("手机");
    }
    return {};
}

QString relativeText(const BuzzPress &p)
{
    // A known go time is the reference. A press stamped before it gets a negative offset labelled
    // as before the start. Without a go time the window's opening is used instead.
    if (p.goAtNs > 0) {
        const qint64 d = p.stampNs - p.goAtNs;
        return (d < 0 ? QStringLiteral("开始前 ") : QStringLiteral("开始后 ")) + secondsText(d);
    }
    if (p.openedAtNs > 0)
        return QStringLiteral("开窗后 ") + secondsText(p.stampNs - p.openedAtNs);
    return QStringLiteral("窗口未开");
}

static QString stationText(int station)
{
    return station == 0 ? QStringLiteral("khd0") : QStringLiteral("%1号").arg(station);
}

QString closeCallText(const BuzzPress &p)
{
    if (p.closeNs < 0)
        return {};
    // Rounded to whole milliseconds but never below 1, so a closeNs of 300,000 ns, which rounds to
    // 0, is shown as ±1 ms.
    return QStringLiteral("接近（±%1 ms）").arg(qMax<qint64>(1, (p.closeNs + 500000) / 1000000));
}

QString viewLine(const BuzzPress &p)
{
    QString line = QStringLiteral("#%1  %2  %3  %4  %5")
                       .arg(p.seq)
                       .arg(stationText(p.station), relativeText(p), verdictText(p), sourceText(p.source));
    // A phone press judged at its corrected touch time: its error bound and
    // how long it was on its way.
    if (p.boundNs >= 0)
        line += QStringLiteral("  误差 ±%1 秒  到达 %2")
                    .arg(QString::number(double(p.boundNs) / 1e9, 'f', 3), secondsText(p.arrivalNs - p.stampNs));
    // A claimed touch time the host's own round trip rules out: judged at
    // its arrival.
    if (p.untrusted)
        line += QStringLiteral("  时间不可信");
    if (p.closeNs >= 0)
        line += QStringLiteral("  ") + closeCallText(p);
    return line;
}

QString fileLine(const BuzzPress &p, const QDateTime &pressedAt)
{
    return QStringLiteral("%1  窗口%2  模式%3  %4")
        .arg(pressedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
        .arg(p.window)
        .arg(p.mode)
        .arg(viewLine(p));
}

QDateTime wallTime(qint64 stampNs)
{
    // Subtracts the stamp's age, truncated to whole milliseconds, from the current wall time: a
    // stamp 2,500,400,000 ns old gives 2,500 ms before now. A wall-clock change since the stamp
    // shifts the result with it.
    const qint64 agoMs = (monotonicNs() - stampNs) / 1000000;
    return QDateTime::currentDateTime().addMSecs(-agoMs);
}

} // namespace buzzlog

bool BuzzLogFile::append(const QString &path, const QStringList &lines)
{
    // Cleared first so that lastError describes only this call. An empty path or an empty list
    // writes nothing and counts as success.
    m_error.clear();
    if (path.isEmpty() || lines.isEmpty())
        return true;
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("抢答记录文件夹无法建立：%1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        m_error = QStringLiteral("抢答记录无法写入：%1（%2）").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    // Every line, the last one included, ends with a newline, so the next append starts on a fresh
    // line.
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (f.write(bytes) != bytes.size()) {
        m_error = QStringLiteral("抢答记录无法写入：%1（%2）").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}
