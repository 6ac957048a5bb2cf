#include "common/message_log.h"

#include <QMetaObject>

MessageLog::MessageLog(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ShowMessage>("ShowMessage");
}

ShowMessage MessageLog::post(ShowMessage::Level level, const QString &source, const QString &text)
{
    ShowMessage m;
    m.time = QDateTime::currentDateTime();
    m.level = level;
    m.source = source;
    m.text = text;
    if (m_messages.size() >= kCap)
        m_messages.remove(0, m_messages.size() - kCap + 1);
    m_messages.append(m);
    emit posted(m);
    return m;
}

void MessageLog::postQueued(ShowMessage::Level level, const QString &source, const QString &text)
{
    QMetaObject::invokeMethod(
        this, [this, level, source, text] { post(level, source, text); }, Qt::QueuedConnection);
}

void MessageLog::clear()
{
    m_messages.clear();
    emit cleared();
}
