#include "host/console/buzz_section.h"

#include "host/buzz/buzz_log.h"
#include "host/show/show_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The log's times without their unit: the column heads say it.
QString seconds(const QString &text) { return QString(text).remove(QStringLiteral(" 秒")); }

// The verdict, marked when it was a photo finish or the page's time was not
// believed.
QString resultText(const BuzzPress &p)
{
    QString text = buzzlog::verdictText(p);
    if (p.closeNs >= 0)
        text += QStringLiteral(" ") + buzzlog::closeCallText(p);
    if (p.untrusted)
        text += QStringLiteral(" 时间不可信");
    return text;
}
} // namespace

BuzzSection::BuzzSection(ShowModel &model, QWidget *parent) : ConsoleSection(model, parent)
{
    QGroupBox *box = frame(QStringLiteral("计时与抢答"));
    auto *v = new QVBoxLayout(box);
    v->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_countdown = console::plainLabel(QStringLiteral("console_countdown"), box);
    m_countdown->setProperty("role", QStringLiteral("countdown"));
    m_countdown->setMinimumWidth(96);
    m_countdown->setAlignment(Qt::AlignCenter);
    m_state = console::plainLabel(QStringLiteral("console_buzz_state"), box, true);
    m_state->setProperty("role", QStringLiteral("buzz"));
    top->addWidget(m_countdown);
    top->addWidget(m_state, 1);
    v->addLayout(top);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    auto *toggle = console::button(QStringLiteral("console_buzz_window"), QStringLiteral("开/关抢答 (空格)"), box);
    auto *countOnly = console::button(QStringLiteral("console_buzz_countdown"), QStringLiteral("仅倒计时"), box);
    auto *hide = console::button(QStringLiteral("console_buzz_hide"), QStringLiteral("隐藏结果"), box);
    connect(toggle, &QToolButton::clicked, &model, [&model] { model.run(QStringLiteral("buzz")); });
    connect(countOnly, &QToolButton::clicked, &model, &ShowModel::startCountdownOnly);
    connect(hide, &QToolButton::clicked, &model, [&model] { model.run(QStringLiteral("hide")); });
    for (QToolButton *b : {toggle, countOnly, hide}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
        m_commands << b;
    }
    v->addLayout(buttons);

    m_log = console::table(QStringLiteral("console_buzz_log"),
                           {QStringLiteral("顺序"), QStringLiteral("台号"), QStringLiteral("来源"), QStringLiteral("相差(秒)"),
                            QStringLiteral("时刻(秒)"), QStringLiteral("结果")},
                           box);
    // Every column in view: the time and result columns share what is left
    // and elide, rather than a scroll bar hiding the last rows.
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *heads = m_log->horizontalHeader();
    heads->setStretchLastSection(false);
    heads->setSectionResizeMode(4, QHeaderView::Stretch);
    heads->setSectionResizeMode(5, QHeaderView::ResizeToContents);
    // Columns fit the rows in view: a window of thousands of presses is not
    // measured whole on each press.
    heads->setResizeContentsPrecision(0);
    v->addWidget(m_log, 1);

    follow([this] { showCountdown(); }, &ShowModel::countdownChanged);
    follow([this] { showBuzz(); }, &ShowModel::buzzChanged);
    follow([this] { showBuzzLog(); }, &ShowModel::buzzLogChanged);
    follow(
        [this] {
            for (QToolButton *b : std::as_const(m_commands))
                b->setEnabled(roundOnTop());
        },
        &ShowModel::actionsChanged);
}

void BuzzSection::showCountdown()
{
    const ShowModel::Countdown &c = model().countdown();
    m_countdown->setText(c.seconds >= 0 ? QString::number(c.seconds) : QStringLiteral("—"));
    m_countdown->setToolTip(c.running ? QStringLiteral("答题计时进行中") : QStringLiteral("答题计时停止"));
    console::restyle(m_countdown, "running", c.running);
}

void BuzzSection::showBuzz()
{
    const ShowModel::Buzz &b = model().buzz();
    QString text = QStringLiteral("%1    模式 %2").arg(ShowModel::buzzPhaseText(b.phase)).arg(b.mode);
    if (b.phase == ShowModel::BuzzPhase::Countdown && !b.countdownText.isEmpty())
        text += QStringLiteral("    ") + b.countdownText;
    if (b.phase == ShowModel::BuzzPhase::Decided && b.decidedStation >= 1) {
        const QString name = model().scores().teamNames.value(b.decidedStation - 1);
        text += QStringLiteral("\n%1号 %2 %3").arg(b.decidedStation).arg(name, b.foul ? QStringLiteral("犯规") : QStringLiteral("抢答成功"));
    }
    m_state->setText(text);
    console::restyle(m_state, "phase", int(b.phase));
}

void BuzzSection::showBuzzLog()
{
    const QList<BuzzPress> &log = model().buzzLog();
    const int window = model().buzz().window;
    // A new window (or a log that shrank) starts the table afresh; otherwise
    // the rows shown stay and the new presses are appended.
    if (window != m_logWindow || log.size() < m_log->rowCount()) {
        m_log->setRowCount(0);
        m_openRows.clear();
        m_logWindow = window;
    }
    // The gap: how long after the window's first press each press came.
    const qint64 firstNs = log.isEmpty() ? 0 : log.first().stampNs;
    for (int row : std::as_const(m_openRows))
        showPress(row, log[row], firstNs);
    const int shown = m_log->rowCount();
    m_log->setRowCount(int(log.size()));
    for (int i = shown; i < log.size(); ++i) {
        showPress(i, log[i], firstNs);
        // The deciding press may still learn its lead or a close call.
        if (log[i].decisive())
            m_openRows << i;
    }
    if (log.size() > shown)
        m_log->scrollToBottom();
}

void BuzzSection::showPress(int row, const BuzzPress &p, qint64 firstNs)
{
    const QStringList cells = {
        QString::number(p.seq),
        p.station == 0 ? QStringLiteral("主持人") : QStringLiteral("%1号").arg(p.station),
        buzzlog::sourceText(p.source),
        row == 0 ? QStringLiteral("首按") : seconds(buzzlog::secondsText(p.stampNs - firstNs)),
        seconds(buzzlog::relativeText(p)),
        resultText(p),
    };
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem *item = m_log->item(row, c);
        if (!item) {
            item = new QTableWidgetItem(cells[c]);
            if (p.decisive())
                item->setForeground(p.verdict == BuzzWindow::Verdict::Foul ? QColor(255, 120, 120) : QColor(120, 230, 120));
            m_log->setItem(row, c, item);
        } else if (item->text() != cells[c]) {
            item->setText(cells[c]);
        }
    }
}
