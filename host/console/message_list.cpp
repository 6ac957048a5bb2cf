#include "host/console/message_list.h"

#include "common/message_log.h"
#include "host/console/console_section.h"

#include <QHeaderView>

MessageList::MessageList(QWidget *parent) : QTableWidget(0, 3, parent)
{
    setObjectName(QStringLiteral("console_messages"));
    setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("来源"), QStringLiteral("内容")});
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setStretchLastSection(true);
    // Sizes are measured per new row, never over the whole list: a header in
    // ResizeToContents mode measures every row at each insert, which made a
    // long show's list slower with every message.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    horizontalHeader()->resizeSection(0, fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16);
    horizontalHeader()->resizeSection(1, fontMetrics().horizontalAdvance(QStringLiteral("来源")) + 16);
    // A message is read whole: long ones wrap onto more lines.
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void MessageList::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // The text column's width changed: wrapped rows take new heights.
    resizeRowsToContents();
}

void MessageList::setLog(MessageLog *log)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_log = log;
    if (log) {
        m_connections << connect(log, &MessageLog::posted, this, &MessageList::add);
        m_connections << connect(log, &MessageLog::cleared, this, &MessageList::showAll);
    }
    showAll();
}

void MessageList::add(const ShowMessage &m)
{
    const int row = rowCount();
    insertRow(row);
    const QStringList cells = {m.time.toString(QStringLiteral("HH:mm:ss")), m.source, console::oneLine(m.text)};
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (c == 2)
            item->setToolTip(m.text);
        if (m.level == ShowMessage::Level::Error)
            item->setForeground(QColor(255, 120, 120));
        else if (m.level == ShowMessage::Level::Warning)
            item->setForeground(QColor(255, 210, 110));
        setItem(row, c, item);
    }
    const int sourceWidth = fontMetrics().horizontalAdvance(m.source) + 16;
    if (sourceWidth > columnWidth(1))
        setColumnWidth(1, sourceWidth);
    resizeRowToContents(row);
    // The log keeps a bounded number; so does the list.
    while (rowCount() > MessageLog::kCap)
        removeRow(0);
    scrollToBottom();
}

void MessageList::showAll()
{
    setRowCount(0);
    if (m_log)
        for (const ShowMessage &m : m_log->messages())
            add(m);
}
