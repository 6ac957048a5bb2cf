/*
 * Keeps one open window per source and key. post() lists the first message at once and counts
 * repeats. flush(), run at the start of every post() and by the caller, lists one summary row for
 * each window older than kWindowMs that saw repeats.
 */
#include "host/osc/gathered_rows.h"

void GatheredRows::post(ShowMessage::Level level, const QString &source, const QString &key, const QString &text, qint64 nowMs)
{
    flush(nowMs);
    const QString k = source + QLatin1Char('\n') + key;
    auto it = m_open.find(k);
    if (it != m_open.end()) {
        ++it->more;
        return;
    }
    m_open.insert(k, {nowMs, 0, level, source, text});
    if (m_log)
        m_log->post(level, source, text);
}

void GatheredRows::flush(qint64 nowMs)
{
    for (auto it = m_open.begin(); it != m_open.end();) {
        if (nowMs - it->startMs < kWindowMs) {
            ++it;
            continue;
        }
        if (it->more > 0 && m_log)
            m_log->post(it->level, it->source,
                        it->text + QStringLiteral("（此后 %1 秒内又有 %2 次）").arg(kWindowMs / 1000).arg(it->more));
        it = m_open.erase(it);
    }
}
