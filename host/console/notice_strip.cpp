/*
 * Paints the log's newest message as a one-line clickable strip. setLog swaps the signal
 * connections and counts the errors already in the log as unseen. Each later error post adds one
 * to that count, and clearing the log or opening the list sets it back to zero. showNewest
 * rebuilds the text and tooltip after every such change, and paintEvent draws it in red and bold
 * while the count is above zero.
 */
#include "host/console/notice_strip.h"

#include "common/message_log.h"
#include "host/console/message_list.h"

#include <QDialog>
#include <QPainter>
#include <QVBoxLayout>

NoticeStrip::NoticeStrip(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("NoticeStrip"));
    // Keys typed on the console belong to the show.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // An ignored horizontal policy keeps a long notice from widening the console window;
    // paintEvent elides the text instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &NoticeStrip::openList);
    showNewest();
}

void NoticeStrip::setLog(MessageLog *log)
{
    // The old log's connections are dropped, so its posts and clears no longer reach this strip.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_log = log;
    m_unseenErrors = 0;
    if (log) {
        m_connections << connect(log, &MessageLog::posted, this, &NoticeStrip::posted);
        // A cleared log has no errors left to count.
        m_connections << connect(log, &MessageLog::cleared, this, [this] {
            m_unseenErrors = 0;
            showNewest();
        });
        // Errors posted before the console took the log are not seen either.
        for (const ShowMessage &m : log->messages())
            if (m.level == ShowMessage::Level::Error)
                ++m_unseenErrors;
    }
    showNewest();
}

void NoticeStrip::posted(const ShowMessage &m)
{
    if (m.level == ShowMessage::Level::Error)
        ++m_unseenErrors;
    showNewest();
}

void NoticeStrip::showNewest()
{
    if (!m_log || m_log->messages().isEmpty()) {
        setText(QStringLiteral("没有消息"));
        setToolTip(QString());
    } else {
        const ShowMessage &m = m_log->messages().last();
        // Only '\n' is replaced here; '\r' stays in the line.
        QString line = QStringLiteral("%1  %2  %3").arg(m.time.toString(QStringLiteral("HH:mm:ss")), m.source,
                                                         QString(m.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (m_unseenErrors > 0)
            line = QStringLiteral("【%1 条错误未看】 ").arg(m_unseenErrors) + line;
        setText(line);
        setToolTip(m.text + QStringLiteral("\n（点击查看全部消息）"));
    }
    update();
}

void NoticeStrip::openList()
{
    // The dialog is built once and reused. If it has been deleted, the QPointer is null and a new
    // one is built.
    if (!m_listWindow) {
        auto *w = new QDialog(window());
        w->setObjectName(QStringLiteral("console_message_window"));
        w->setWindowTitle(QStringLiteral("消息"));
        auto *v = new QVBoxLayout(w);
        v->addWidget(new MessageList(w));
        w->resize(760, 420);
        m_listWindow = w;
    }
    // The list is rebound on every open, so it follows the strip's current log and fills its rows
    // again.
    m_listWindow->findChild<MessageList *>()->setLog(m_log);
    m_listWindow->show();
    m_listWindow->raise();
    m_listWindow->activateWindow();
    // Opening the list counts every error as seen, which turns the strip back from red.
    m_unseenErrors = 0;
    showNewest();
}

QSize NoticeStrip::sizeHint() const
{
    const QFontMetrics fm(font());
    // The 16 pixels match the 8-pixel inset on each side in paintEvent.
    return {fm.horizontalAdvance(text()) + 16, fm.height() + 10};
}

void NoticeStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool alarm = m_unseenErrors > 0;
    const bool empty = !m_log || m_log->messages().isEmpty();
    p.fillRect(rect(), alarm ? QColor(178, 34, 34) : QColor(37, 44, 55));
    // Text is white on red while errors wait, grey when there is no message, and light otherwise.
    p.setPen(alarm ? QColor(255, 255, 255) : empty ? QColor(138, 147, 163) : QColor(230, 233, 239));
    QFont f = font();
    f.setBold(alarm);
    p.setFont(f);
    const QRect r = rect().adjusted(8, 0, -8, 0);
    // Elision is measured with the same font used for drawing, which is bold in the alarm case.
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(text(), Qt::ElideRight, r.width()));
}
