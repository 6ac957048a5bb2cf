/*
 * Provides the start screen: four clickable tiles with painted artwork, an issue label, an exit
 * button and a background painted from code. Each tile stacks a plain TileArt, a lit TileArt shown
 * only while the mouse is over the tile, and a transparent QLabel on top that receives the mouse
 * through eventFilter. setTargets must supply the four target screens before a left-button release
 * on a tile can push one. onShow makes sure the lottery result file exists and resets the scores,
 * opens the question bank and shows one dialog for everything that went wrong. onActivate
 * refreshes the issue label.
 */
#include "host/shell/launcher.h"
#include "common/ui/looks.h"

#include <QMouseEvent>

#include "host/bank/bank.h"
#include "host/show/score_file.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

namespace {
// The x position of each tile; all four tiles are 213×214 at y = 384.
const int kTileLeft[4] = {35, 285, 523, 778};
const char *const kTileCaption[4] = {"进入比赛", "题库管理", "设备测试", "参数设置"};
const char *const kTileHint[4] = {"Contest", "Question bank", "Device test", "Settings"};

// The tile artwork: a rounded card with a caption; highlighted when hovered.
class TileArt : public QWidget {
public:
    TileArt(int index, bool lit, QWidget *parent) : QWidget(parent), m_index(index), m_lit(lit)
    {
        // The art ignores the mouse, so enter, leave and click events reach the label placed over
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (m_lit) {
            g.setColorAt(0, QColor(255, 214, 102));
            g.setColorAt(1, QColor(230, 145, 30));
        } else {
            g.setColorAt(0, QColor(38, 84, 160, 230));
            g.setColorAt(1, QColor(16, 38, 88, 230));
        }
        QPainterPath path;
        path.addRoundedRect(r, 22, 22);
        p.fillPath(path, g);
        p.setPen(QPen(m_lit ? QColor(255, 245, 200) : QColor(120, 170, 240), 3));
        p.drawPath(path);
        // A simple emblem per tile.
        p.setPen(Qt::NoPen);
        p.setBrush(m_lit ? QColor(120, 40, 0, 90) : QColor(255, 255, 255, 50));
        const QPointF c(r.center().x(), r.top() + 72);
        switch (m_index) {
        case 0: {
            QPolygonF star;
            // A ten-point star starting at the top and stepping 36°, with points alternating
            // between outer radius 44 and inner radius 18.
            for (int i = 0; i < 10; ++i) {
                const double a = -M_PI / 2 + i * M_PI / 5;
                const double rad = (i % 2) ? 18 : 44;
                star << c + QPointF(std::cos(a) * rad, std::sin(a) * rad);
            }
            p.drawPolygon(star);
            break;
        }
        case 1:
            // Three stacked bars 26 px apart.
            for (int i = 0; i < 3; ++i)
                p.drawRoundedRect(QRectF(c.x() - 40, c.y() - 36 + i * 26, 80, 18), 5, 5);
            break;
        case 2:
            // A ring: a filled disc with a smaller disc in a contrasting colour over it.
            p.drawEllipse(c, 42, 42);
            p.setBrush(m_lit ? QColor(255, 240, 200) : QColor(30, 70, 140));
            p.drawEllipse(c, 20, 20);
            break;
        default:
            for (int i = 0; i < 3; ++i) {
                p.drawRect(QRectF(c.x() - 44, c.y() - 30 + i * 26, 88, 6));
                p.drawEllipse(QPointF(c.x() - 30 + i * 28, c.y() - 27 + i * 26), 10, 10);
            }
        }
        p.setPen(m_lit ? QColor(70, 25, 0) : QColor(240, 246, 255));
        p.setFont(pixelFont(QStringLiteral("黑体"), 30, true));
        p.drawText(QRectF(r.left(), r.top() + 128, r.width(), 40), Qt::AlignCenter, QString::fromUtf8(kTileCaption[m_index]));
        p.setFont(pixelFont(QStringLiteral("Arial"), 14));
        p.drawText(QRectF(r.left(), r.top() + 168, r.width(), 24), Qt::AlignCenter, QString::fromUtf8(kTileHint[m_index]));
    }

private:
    int m_index;
    bool m_lit;
};
} // namespace

LauncherScreen::LauncherScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::Launcher, QStringLiteral("主界面"), parent), m_ctx(ctx)
{
    // paintBackground fills the whole rect, so Qt can skip clearing the widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < 4; ++i) {
        const QRect g(kTileLeft[i], 384, 213, 214);
        // The unlit art stays visible all the time; the lit copy is shown over it while the mouse
        // is over the tile.
        auto *base = new TileArt(i, false, this);
        base->setGeometry(g);
        auto *lit = new TileArt(i, true, this);
        lit->setObjectName(QStringLiteral("Image%1").arg(i + 2));
        lit->setGeometry(g);
        lit->hide();
        highlights[i] = lit;
        // The label is created last, so it sits above both pieces of art and catches the mouse.
        auto *tile = new QLabel(this);
        tile->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        tile->setAttribute(Qt::WA_TranslucentBackground);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMouseTracking(true);
        tile->installEventFilter(this);
        tile->setGeometry(g);
        tiles[i] = tile;
    }

    lab_qs = new ShadowLabel(this);
    lab_qs->setObjectName(QStringLiteral("lab_qs"));
    lab_qs->setGeometry(781, 654, 201, 37);
    lab_qs->setFont(pixelFont(QStringLiteral("黑体"), 35, true));
    lab_qs->setColor(QColor(0, 0, 255));
    lab_qs->setShadowColor(QColor(220, 220, 230));
    lab_qs->setShadowDepth(2);
    lab_qs->setAlignment(Qt::AlignCenter);

    Button_exit = new QPushButton(QStringLiteral("退出"), this);
    Button_exit->setObjectName(QStringLiteral("Button_exit"));
    Button_exit->setFlat(true);
    Button_exit->setGeometry(940, 14, 68, 30);
    Button_exit->setCursor(Qt::PointingHandCursor);
    Button_exit->setStyleSheet(looks::sheet(Look::LauncherExitButton));
    connect(Button_exit, &QPushButton::clicked, this, &LauncherScreen::exitRequested);
}

void LauncherScreen::setTargets(Screen *contest, Screen *bank, Screen *deviceTest, Screen *settings)
{
    m_targets = {contest, bank, deviceTest, settings};
}

void LauncherScreen::openTile(int index)
{
    // Indexes outside 0–3, a target that setTargets never supplied, and a screen with no stack are
    // all ignored.
    if (index < 0 || index > 3 || !m_targets[index] || !stack())
        return;
    // The lit art is hidden before the push, so the tile is not still lit when the launcher shows
    // again.
    highlights[index]->hide();
    stack()->push(m_targets[index]);
}

bool LauncherScreen::eventFilter(QObject *o, QEvent *e)
{
    for (int i = 0; i < 4; ++i) {
        if (o != tiles[i])
            continue;
        switch (e->type()) {
        case QEvent::Enter:
            highlights[i]->show();
            // Raising the label keeps it above the lit art that was just shown.
            tiles[i]->raise();
            break;
        case QEvent::Leave:
            highlights[i]->hide();
            break;
        case QEvent::MouseButtonRelease:
            // Only a left click opens a tile (right presses are discarded
            // program-wide, but their releases still arrive).
            if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
                return true;
            openTile(i);
            return true;
        default:
            break;
        }
    }
    // Enter, Leave and every other event, and events on other objects, continue to the base
    // filter.
    return ShowScreen::eventFilter(o, e);
}

bool LauncherScreen::onShow()
{
    // placeOnStage is skipped while the screen has no window.
    if (window())
        placeOnStage(); // also before the window is shown
    QStringList problems;
    // The lottery result file keeps the winners of earlier runs (a restart
    // after a crash must not wipe them; every draw is headed by its date and
    // time). It and its folder are created when missing.
    const QString result = m_ctx.folder.lotteryResult();
    // Opening in Append mode creates the file when it is missing and never truncates it. mkpath
    // creates the folder first.
    QDir().mkpath(QFileInfo(result).absolutePath());
    QFile f(result);
    if (!f.open(QIODevice::Append))
        problems << QStringLiteral("无法打开抽奖结果文件 %1：%2").arg(result, f.errorString());
    // The file is only opened to make sure it exists; nothing is written to it.
    f.close();

    // A settings file that is missing, empty or unusable is said once, here;
    // every screen then runs on the defaults.
    const QString configProblem = m_ctx.settings.fileProblem();
    if (!configProblem.isEmpty())
        problems << configProblem;

    // Every launch starts with zero scores for the configured teams.
    try {
        ScoreFile scores(m_ctx.folder.scoresIni());
        if (!scores.resetScores(m_ctx.settings.teamCount()))
            problems << scores.lastError();
    } catch (const ConversionError &e) {
        problems << e.message;
    }

    // Any tile still lit from before is turned off.
    for (QWidget *h : highlights)
        h->hide();

    if (m_ctx.bank) {
        // The result is stored in the context as bankOpen, for use elsewhere.
        m_ctx.bankOpen = m_ctx.bank->open(m_ctx.folder.database());
        if (!m_ctx.bankOpen)
            problems << m_ctx.bank->lastError();
    }
    QStringList notices;
    // The bank's creation notice is shown only when the bank actually opened.
    if (m_ctx.bankOpen && !m_ctx.bank->createdNotice().isEmpty())
        notices << m_ctx.bank->createdNotice();
    // When there are problems, the notices are added after them in one error dialog. When there
    // are none, the notices get an info dialog instead. Entries are separated by blank lines.
    if (!problems.isEmpty() && m_ctx.dialogs)
        m_ctx.dialogs->error((problems + notices).join(QStringLiteral("\n\n")));
    else if (!notices.isEmpty() && m_ctx.dialogs)
        m_ctx.dialogs->info(notices.join(QStringLiteral("\n\n")));
    onActivate();
    return true;
}

void LauncherScreen::onActivate()
{
    // A blank issue is written back to the state as "0", so the label never shows an empty number.
    // For example, an issue of " 12 " is shown trimmed as 12.
    if (m_ctx.state.current_issue.trimmed().isEmpty())
        m_ctx.state.current_issue = QStringLiteral("0");
    lab_qs->setText(QStringLiteral("第") + m_ctx.state.current_issue.trimmed() + QStringLiteral("期题目"));
}

void LauncherScreen::paintBackground(QPainter &p)
{
    // The drawing uses fixed 1024×768 coordinates.
    QLinearGradient g(0, 0, 0, 768);
    g.setColorAt(0, QColor(8, 22, 58));
    g.setColorAt(0.55, QColor(22, 56, 128));
    g.setColorAt(1, QColor(6, 16, 40));
    p.fillRect(rect(), g);
    // Stage light beams.
    p.setPen(Qt::NoPen);
    // Five faint beams at x = 120, 320, …, 920, each 320 px wide at the bottom. Where neighbouring
    // beams overlap, the area is brighter.
    for (int i = 0; i < 5; ++i) {
        QPolygonF beam;
        const double x = 120 + i * 200;
        beam << QPointF(x, -10) << QPointF(x - 160, 768) << QPointF(x + 160, 768);
        p.setBrush(QColor(255, 255, 255, 10));
        p.drawPolygon(beam);
    }
    p.setPen(QColor(255, 214, 102));
    p.setFont(pixelFont(QStringLiteral("黑体"), 64, true));
    p.drawText(QRect(0, 120, 1024, 90), Qt::AlignCenter, QStringLiteral("知识竞赛控制台"));
    p.setPen(QColor(190, 210, 245));
    p.setFont(pixelFont(QStringLiteral("黑体"), 22));
    p.drawText(QRect(0, 215, 1024, 40), Qt::AlignCenter, QStringLiteral("quizdesk · 抢答 · 计时 · 记分"));
    p.setPen(QPen(QColor(255, 214, 102, 160), 2));
    // A 500 px rule centred on the 1024 px width, under the subtitle.
    p.drawLine(262, 270, 762, 270);
}
