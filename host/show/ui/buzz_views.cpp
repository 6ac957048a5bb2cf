/*
 * Builds the widgets of the buzz panels and keeps them in step with the engines handed to them: a
 * start countdown, a result panel whose team name blinks, a log of presses, a twelve-station
 * timing grid and a stopwatch. Each view fills a shell panel given by the round screen or, when
 * given none, makes its own parentless widget with a fixed geometry. The views keep no game state
 * beyond the blink colour. Their render methods copy everything from the MultiTimer or Stopwatch
 * passed in, and callers decide when each panel shows or hides.
 */
#include "host/show/ui/buzz_views.h"

#include "host/buzz/multi_timer.h"
#include "host/media/players.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// With no shell, a parentless widget is made with the given geometry; an existing shell is
// returned unchanged.
QWidget *ensurePanel(QWidget *panel, const QRect &geometry)
{
    if (!panel) {
        panel = new QWidget;
        panel->setGeometry(geometry);
        panel->setAutoFillBackground(true);
    }
    return panel;
}

QFont pixelFontOf(const QString &family, int px, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The bottom-left buttons of the timing panels.
QPushButton *panelButton(QWidget *panel, const QString &name, const QString &caption, int left)
{
    // All three buttons sit on the row at y 731, placed by their callers at 8, 88 and 168. NoFocus
    // keeps a click from taking keyboard focus from the screen.
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(name);
    b->setGeometry(left, 731, 75, 25);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

class BoxWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(255, 250, 230));
        g.setColorAt(1, QColor(255, 214, 120));
        p.setBrush(g);
        p.setPen(QPen(QColor(200, 120, 0), 6));
        // The 6 px pen is centred on the outline, so an inset of 3 on each side keeps the whole
        // stroke inside the widget.
        p.drawRoundedRect(rect().adjusted(3, 3, -3, -3), 24, 24);
    }
};
} // namespace

// ---- Start countdown.

BuzzStartView::BuzzStartView(QWidget *panel) : m_panel(ensurePanel(panel, QRect(120, 80, 785, 569)))
{
    // Set again because a shell passed in keeps its own geometry through ensurePanel.
    m_panel->setGeometry(120, 80, 785, 569);
    countdownLabel = new ShadowLabel(m_panel);
    countdownLabel->setObjectName(QStringLiteral("lab_qddjs"));
    countdownLabel->setGeometry(16, 64, 762, 449);
    countdownLabel->setColor(Qt::yellow);
    countdownLabel->setShadowColor(QColor(80, 40, 0));
    countdownLabel->setShadowDepth(5);
    countdownLabel->setAlignment(Qt::AlignCenter);
    // Clicks pass through the label to the panel under it.
    countdownLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel->hide();
}

void BuzzStartView::showStep(const QString &text, bool bigDigits)
{
    // 350 pt and 200 pt on the designed 96-dpi screen, as pixels so the
    // digits fill the panel whatever the platform's dpi.
    QFont f(bigDigits ? QStringLiteral("times new roman") : QStringLiteral("黑体"));
    // 350 pt × 96 / 72 ≈ 466.7 px and 200 pt × 96 / 72 ≈ 266.7 px, rounded to 467 and 267.
    f.setPixelSize(bigDigits ? 467 : 267);
    countdownLabel->setFont(f);
    countdownLabel->setText(text);
}

void BuzzStartView::setVisible(bool on)
{
    if (on) {
        // Showing moves the panel back to its place and raises it above the other panels sharing
        // the screen.
        m_panel->move(120, 80);
        m_panel->raise();
    }
    m_panel->setVisible(on);
}

// ---- Result panel.

BuzzResultView::BuzzResultView(QWidget *panel, AnimationPlayer *flash, QObject *parent)
    : QObject(parent), m_panel(ensurePanel(panel, QRect(0, 0, 1024, 768))), m_flash(flash)
{
    // The animation player is moved into the panel and covers it; the box made after it is stacked
    // above it.
    if (m_flash) {
        m_flash->setParent(m_panel);
        m_flash->setGeometry(0, 0, 1024, 768);
    }
    box = new BoxWidget(m_panel);
    box->setObjectName(QStringLiteral("box_qiangda"));
    box->setGeometry(187, 208, 664, 366);
    nameLabel = new ShadowLabel(box);
    nameLabel->setObjectName(QStringLiteral("lab_qiangda"));
    nameLabel->setGeometry(0, 85, 653, 270);
    nameLabel->setFont(pixelFontOf(QStringLiteral("黑体"), 87));
    nameLabel->setColor(QColor(0, 0, 128));
    nameLabel->setShadowColor(QColor(160, 160, 160));
    nameLabel->setShadowDepth(2);
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setWordWrap(true);
    leadLabel = new ShadowLabel(box);
    leadLabel->setObjectName(QStringLiteral("lab_qdsjc"));
    leadLabel->setGeometry(0, 296, 653, 56);
    leadLabel->setFont(pixelFontOf(QStringLiteral("黑体"), 40));
    leadLabel->setColor(QColor(128, 0, 0));
    leadLabel->setShadowColor(QColor(160, 160, 160));
    leadLabel->setShadowDepth(1);
    leadLabel->setAlignment(Qt::AlignCenter);
    leadLabel->hide();
    // Parented to this object, so the timer goes with the view.
    blinkTimer = new QTimer(this);
    blinkTimer->setObjectName(QStringLiteral("time_qdxg"));
    blinkTimer->setInterval(kBlinkMs);
    connect(blinkTimer, &QTimer::timeout, this, &BuzzResultView::blink);
    m_panel->hide();
}

void BuzzResultView::showResult(const QString &teamName)
{
    nameLabel->setText(teamName);
    // Reset to navy with m_red false, so the first tick turns the name red.
    nameLabel->setColor(QColor(0, 0, 128));
    leadLabel->hide();
    m_red = false;
    m_panel->setGeometry(0, 0, 1024, 768);
    m_panel->raise();
    m_panel->show();
    // Raised after the panel is shown so the box stays above the flash animation.
    box->raise();
    blinkTimer->start();
}

void BuzzResultView::showLead(const QString &text)
{
    leadLabel->setText(text);
    leadLabel->show();
    leadLabel->raise();
}

void BuzzResultView::hideResult()
{
    blinkTimer->stop();
    leadLabel->hide();
    m_panel->hide();
}

// ---- Buzz log.

BuzzLogView::BuzzLogView(QWidget *parent) : m_panel(new QWidget(parent))
{
    m_panel->setObjectName(QStringLiteral("Panel_qdjl"));
    m_panel->setGeometry(162, 134, 700, 500);
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    m_panel->setPalette(pal);
    heading = new QLabel(m_panel);
    heading->setObjectName(QStringLiteral("lab_qdjl"));
    heading->setTextFormat(Qt::PlainText);
    heading->setGeometry(10, 6, 680, 44);
    heading->setWordWrap(true);
    heading->setFont(pixelFontOf(QStringLiteral("宋体"), 15, true));
    pressLog = new QPlainTextEdit(m_panel);
    pressLog->setObjectName(QStringLiteral("pressLog"));
    pressLog->setGeometry(10, 52, 680, 438);
    pressLog->setReadOnly(true);
    pressLog->setFocusPolicy(Qt::NoFocus);
    pressLog->setFont(pixelFontOf(QStringLiteral("宋体"), 15));
    m_panel->hide();
}

void BuzzLogView::setHeading(int window, int count, const QString &problem)
{
    // A window number of 0 or less means no window has opened yet, and the count is left out. A
    // file problem, if any, goes on a second line.
    QString head = window > 0 ? QStringLiteral("抢答记录：第 %1 次抢答，%2 次按键（Shift+V 关闭）").arg(window).arg(count)
                              : QStringLiteral("抢答记录：尚未开始抢答（Shift+V 关闭）");
    if (!problem.isEmpty())
        head += QLatin1Char('\n') + problem;
    heading->setText(head);
}

void BuzzLogView::setLines(int window, const QStringList &lines, const QString &problem)
{
    // The heading's count is the number of lines given.
    setHeading(window, int(lines.size()), problem);
    pressLog->setPlainText(lines.join(QLatin1Char('\n')));
}

void BuzzLogView::appendLine(int window, int count, const QString &line, const QString &problem)
{
    setHeading(window, count, problem);
    // The caller supplies the count; the text already shown is kept as it is.
    pressLog->appendPlainText(line);
}

bool BuzzResultView::isShown() const { return !m_panel->isHidden(); }
bool BuzzResultView::blinking() const { return blinkTimer->isActive(); }

void BuzzResultView::blink()
{
    m_red = !m_red;
    // Alternates every kBlinkMs for as long as the timer runs.
    nameLabel->setColor(m_red ? QColor(Qt::red) : QColor(0, 0, 128));
}

// ---- Multi-station timing panel.

MultiTimerView::MultiTimerView(QWidget *panel) : m_panel(ensurePanel(panel, QRect(0, 0, 1024, 768)))
{
    static const int lefts[4] = {15, 261, 508, 754};
    static const int nameTops[3] = {35, 254, 473};
    static const int picTops[3] = {92, 310, 529};
    for (int i = 0; i < 12; ++i) {
        // Stations fill rows of four: index 5 (station 6) is column 1, row 1, so its picture is at
        // (261, 310) and its name panel at (302, 254).
        const int col = i % 4, row = i / 4;
        auto *name = new QLabel(m_panel);
        name->setObjectName(QStringLiteral("Panel_js%1").arg(i + 1));
        // 41 px in from the picture's left, the 155 px name panel sits near the middle of the 238
        // px picture width.
        name->setGeometry(lefts[col] + 41, nameTops[row], 155, 57);
        name->setAlignment(Qt::AlignCenter);
        name->setFont(pixelFontOf(QStringLiteral("黑体"), 48));
        name->setAutoFillBackground(true);
        stationPanels[i] = name;
        auto *pic = new QWidget(m_panel);
        pic->setObjectName(QStringLiteral("Image_js%1").arg(i + 1));
        pic->setGeometry(lefts[col], picTops[row], 238, 138);
        pic->setAutoFillBackground(true);
        QPalette pp = pic->palette();
        pp.setColor(QPalette::Window, QColor(225, 235, 250));
        pic->setPalette(pp);
        stationPictures[i] = pic;
        // The time label is a child of the picture and ignores the mouse, so clicks reach the
        // picture.
        auto *t = new QLabel(QStringLiteral("0"), pic);
        t->setObjectName(QStringLiteral("lab_js%1").arg(i + 1));
        t->setGeometry(23, 15, 192, 107);
        t->setAlignment(Qt::AlignCenter);
        t->setFont(pixelFontOf(QStringLiteral("Times New Roman"), 87));
        QPalette tp = t->palette();
        tp.setColor(QPalette::WindowText, Qt::blue);
        t->setPalette(tp);
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        timeLabels[i] = t;
    }
    masterCount = new QLabel(QStringLiteral("0"), m_panel);
    masterCount->setObjectName(QStringLiteral("lab_jsnum"));
    masterCount->setGeometry(8, 8, 60, 20);
    QPalette np = masterCount->palette();
    np.setColor(QPalette::WindowText, Qt::white);
    masterCount->setPalette(np);
    resetButton = panelButton(m_panel, QStringLiteral("Button2"), QStringLiteral("初始化"), 8);
    scanButton = panelButton(m_panel, QStringLiteral("Button3"), QStringLiteral("开始扫描"), 88);
    clockButton = panelButton(m_panel, QStringLiteral("Button4"), QStringLiteral("开始计时"), 168);
    m_panel->hide();
}

void MultiTimerView::setCaptions(const QStringList &captions)
{
    for (int i = 0; i < 12; ++i)
        stationPanels[i]->setText(captions.value(i).trimmed());
}

void MultiTimerView::render(const MultiTimer &t)
{
    for (int i = 0; i < 12; ++i) {
        // Only the first t.shown() stations are visible, but every one gets its time text updated.
        const bool shown = i < t.shown();
        stationPanels[i]->setVisible(shown);
        stationPictures[i]->setVisible(shown);
        timeLabels[i]->setText(t.timeText(i + 1));
        QPalette p = stationPanels[i]->palette();
        // A painted station shows red on black, and any other shows red on white.
        p.setColor(QPalette::Window, t.painted(i + 1) ? Qt::black : Qt::white);
        p.setColor(QPalette::WindowText, Qt::red);
        stationPanels[i]->setPalette(p);
    }
    masterCount->setText(QString::number(t.master()));
    clockButton->setText(t.clockCaption());
}

// ---- Stopwatch panel.

StopwatchView::StopwatchView(QWidget *panel) : m_panel(ensurePanel(panel, QRect(0, 0, 1024, 768)))
{
    // Both big labels share this set-up: 133 px 黑体 on white, right-aligned. They differ only in
    // name, rect and text colour.
    auto big = [&](const QString &name, const QRect &r, const QColor &c) {
        auto *l = new QLabel(m_panel);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setFont(pixelFontOf(QStringLiteral("黑体"), 133));
        l->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
        return l;
    };
    timeLabel = big(QStringLiteral("Label_dg1"), QRect(128, 302, 546, 133), Qt::black);
    subSecondLabel = big(QStringLiteral("Label_dg2"), QRect(701, 302, 138, 133), Qt::red);
    // The sub-second label overrides the right alignment set by big.
    subSecondLabel->setAlignment(Qt::AlignCenter);
    secondsCounter = new QLabel(QStringLiteral("0"), m_panel);
    secondsCounter->setObjectName(QStringLiteral("Label_dg3"));
    // Kept hidden with no geometry; render still writes the seconds into it.
    secondsCounter->hide();
    resetButton = panelButton(m_panel, QStringLiteral("Button_dgcsh"), QStringLiteral("初始化"), 8);
    scanButton = panelButton(m_panel, QStringLiteral("Button_dgtzsm"), QStringLiteral("开始扫描"), 88);
    clockButton = panelButton(m_panel, QStringLiteral("Button_dgtzjs"), QStringLiteral("开始计时"), 168);
    m_panel->hide();
}

void StopwatchView::render(const Stopwatch &w)
{
    timeLabel->setText(w.mainText());
    subSecondLabel->setText(w.subText());
    secondsCounter->setText(QString::number(w.seconds()));
    clockButton->setText(w.caption());
}
