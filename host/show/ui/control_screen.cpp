#include "host/show/ui/control_screen.h"

#include "common/ini_file.h"
#include "common/net_record.h"
#include "host/buzz/score_file.h"
#include "host/media/players.h"
#include "host/media/volume.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/show/contest_control.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/round_screen.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>


ControlScreen::ControlScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::Control, QStringLiteral("比赛控制台"), parent), m_ctx(ctx)
{
    team_names = QStringList(12, QString());
    round_hotkeys = QStringList(10, QStringLiteral("0"));

    Image1 = addBackgroundPicture(QStringLiteral("Image1"));

    Panel_help = addBar(QStringLiteral("Panel_help"), QRect(0, 718, 1024, 50),
                        QStringLiteral("QWidget#Panel_help{background:#fff8d0;} QLabel{color:#202020;font-size:14px;}"));
    lab_help = addBarLine(Panel_help, QStringLiteral("lab_help"),
                          QStringLiteral("F1:初露锋芒 F2:争分夺秒 F3:心有灵犀 F4:露一小手F5:眼疾手快 F6:最后一搏  Shift+?：恢复上次得分  Shift+H：显示帮助条"),
                          QRect(8, 4, 1008, 20));
    lab_help2 = addBarLine(Panel_help, QStringLiteral("lab_help2"),
                           QStringLiteral("PageUp：显示当前分数 ；PageDown：显示分数排行榜 ；1......8：首先进入各个环节的片头；End：开始和停止播放颁奖音乐"),
                           QRect(8, 26, 1008, 20));
    lab_help2->hide();

    buildControlBar();
    Edit1 = focusHolder();
}

// The painted stand-in for "主界面.jpg" when the program folder has none.
void ControlScreen::paintBackground(QPainter &p)
{
    QRadialGradient g(QPointF(512, 300), 700);
    g.setColorAt(0, QColor(150, 20, 30));
    g.setColorAt(0.6, QColor(70, 6, 20));
    g.setColorAt(1, QColor(20, 0, 8));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 214, 102));
    p.setFont(pixelFont(QStringLiteral("黑体"), 72, true));
    p.drawText(QRect(0, 230, 1024, 110), Qt::AlignCenter, QStringLiteral("知识竞赛"));
    p.setPen(QColor(255, 236, 190));
    p.setFont(pixelFont(QStringLiteral("黑体"), 26));
    p.drawText(QRect(0, 350, 1024, 50), Qt::AlignCenter, QStringLiteral("F1…F10 进入环节　·　H 帮助　·　V 控制台"));
}

void ControlScreen::buildControlBar()
{
    Panel_kongzhitai = addBar(QStringLiteral("Panel_kongzhitai"), QRect(0, 723, 1024, 45),
                              controlBarStyle(QStringLiteral("Panel_kongzhitai"), 13, 14, 2));
    BarBuilder bar(Panel_kongzhitai, 12, 22);
    auto button = [&](const char *name, const QString &caption, int w, int top = 7, int h = 31) {
        return bar.buttonAt(QLatin1String(name), caption, w, top, h);
    };
    bar.label(QStringLiteral("第"), 18);
    ed_qs1 = new QSpinBox(Panel_kongzhitai);
    ed_qs1->setObjectName(QStringLiteral("ed_qs1"));
    ed_qs1->setRange(0, 10);
    ed_qs1->setGeometry(bar.x(), 7, 52, 31);
    ed_qs1->setFont(pixelFont(QStringLiteral("黑体"), 16, true));
    ed_qs1->setStyleSheet(QStringLiteral("QSpinBox{color:red;background:#ffffe1;}"));
    bar.skip(52);
    bar.label(QStringLiteral("环节"), 36);
    SpeedButton8 = button("SpeedButton8", QStringLiteral("进 入"), 50);
    bar.skip(54);
    struct B {
        QAbstractButton **slot;
        const char *name;
        const char *caption;
        int w;
    };
    const B row[] = {{&SpeedButton3, "SpeedButton3", "总体规则", 62}, {&but_defen, "but_defen", "显示得分", 62},
                     {&but_paihangbang, "but_paihangbang", "排行榜", 52}, {&SpeedButton4, "SpeedButton4", "进入抽奖", 62},
                     {&SpeedButton1, "SpeedButton1", "恢复分数", 62},  {&SpeedButton2, "SpeedButton2", "进入颁奖", 62},
                     {&SpeedButton5, "SpeedButton5", "进入宣传", 62}};
    for (const B &b : row) {
        *b.slot = button(b.name, QString::fromUtf8(b.caption), b.w);
        bar.skip(b.w + 3);
    }
    SpeedButton20 = button("SpeedButton20", QStringLiteral("刷新队伍名称"), 86, 2, 20);
    SpeedButton7 = button("SpeedButton7", QStringLiteral("刷新基础分数"), 86, 23, 20);
    bar.skip(89);
    const B music[] = {{&but_scyx, "but_scyx", "上场音乐", 60}, {&but_bjyy1, "but_bjyy1", "背景音乐1", 64},
                       {&but_bjyy2, "but_bjyy2", "背景音乐2", 64}, {&but_bjyy3, "but_bjyy3", "背景音乐3", 64},
                       {&SpeedButton6, "SpeedButton6", "停止播放", 60}};
    for (const B &b : music) {
        *b.slot = button(b.name, QString::fromUtf8(b.caption), b.w);
        bar.skip(b.w + 3);
    }
    bar.label(QStringLiteral("小"), 16);
    Track1 = new QSlider(Qt::Horizontal, Panel_kongzhitai);
    Track1->setObjectName(QStringLiteral("Track1"));
    Track1->setRange(0, 255);
    Track1->setValue(130);
    Track1->setFocusPolicy(Qt::NoFocus);
    Track1->setGeometry(bar.x(), 10, std::max(40, 1024 - bar.x() - 60), 26);
    bar.skip(Track1->width());
    bar.label(QStringLiteral("音量 大"), 56);

    connect(SpeedButton8, &QAbstractButton::clicked, this, [this] {
        enterTypedRound();
        Edit1->setFocus();
    });
    connect(SpeedButton3, &QAbstractButton::clicked, this, &ControlScreen::openOverallRules);
    connect(but_defen, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::TeamDisplay); });
    connect(but_paihangbang, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Leaderboard); });
    connect(SpeedButton4, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Lottery); });
    connect(SpeedButton1, &QAbstractButton::clicked, this, &ControlScreen::restoreScores);
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Award); });
    connect(SpeedButton5, &QAbstractButton::clicked, this, &ControlScreen::startPublicity);
    connect(SpeedButton20, &QAbstractButton::clicked, this, &ControlScreen::sendTeamNames);
    connect(SpeedButton7, &QAbstractButton::clicked, this, &ControlScreen::sendBaseScore);
    connect(but_scyx, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("上场音乐.mp3")); });
    connect(but_bjyy1, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_A.mp3")); });
    connect(but_bjyy2, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_S.mp3")); });
    connect(but_bjyy3, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_D.mp3")); });
    connect(SpeedButton6, &QAbstractButton::clicked, this, &ControlScreen::stopMusic);
    connect(Track1, &QSlider::valueChanged, this, [this](int v) {
        if (m_ctx.volume)
            m_ctx.volume->setSlider(v);
    });
    connect(ed_qs1, &QSpinBox::valueChanged, this, [this] {
        if (Edit1)
            Edit1->setFocus();
    });
}

QList<QAbstractButton *> ControlScreen::controlButtons() const
{
    return {SpeedButton8, SpeedButton3, but_defen, but_paihangbang, SpeedButton4, SpeedButton1, SpeedButton2, SpeedButton5,
            SpeedButton20, SpeedButton7, but_scyx, but_bjyy1, but_bjyy2, but_bjyy3, SpeedButton6};
}

bool ControlScreen::onShow()
{
    // 1. Place, hide the bars, round box from the current issue, background.
    placeOnStage();
    Panel_kongzhitai->move(0, 723);
    Panel_kongzhitai->hide();
    {
        const QSignalBlocker block(ed_qs1);
        const auto issue = parseIntStrict(m_ctx.state.current_issue);
        // The box only holds 0..10; any other issue reads as 0, which enters nothing.
        ed_qs1->setValue(issue && *issue >= 0 && *issue <= 10 ? *issue : 0);
    }
    showBackground(m_ctx.folder.picture(QStringLiteral("主界面.jpg")));
    Panel_help->hide();
    if (MediaPlayer *p = player(); p && !m_playerWatched) {
        // An error while the music plays reaches the operator.
        connect(p, &MediaPlayer::errorOccurred, this, [this](const QString &m) { reportError(m); }, Qt::QueuedConnection);
        m_playerWatched = true;
    }

    // 2. Hot keys and the control bar's mode.
    for (int i = 1; i <= 10; ++i)
        round_hotkeys[i - 1] = m_ctx.settings.roundHotKey(i);
    Panel_kongzhitai->setVisible(!m_ctx.settings.controlBarManual());

    // 3. Base score, team count and team names.
    baseScore = m_ctx.settings.baseScoreText();
    try {
        teamCount = m_ctx.settings.teamCount();
    } catch (const ConversionError &e) {
        // The screen still opens (music, rules, rounds); restore and the
        // broadcasts work with no teams until the count is corrected.
        teamCount = 0;
        reportError(e.message);
    }
    const QStringList names = ScoreFile(m_ctx.folder.scoresIni()).teamNames(teamCount);
    for (int i = 0; i < names.size(); ++i)
        team_names[i] = names[i];

    Edit1->setFocus();
    return true;
}

void ControlScreen::onClose()
{
    if (MediaPlayer *p = player())
        p->close();
}

bool ControlScreen::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = e->key();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Escape:
        closeScreen();
        return true;
    case Qt::Key_PageUp:
        openScreen(ScreenId::TeamDisplay);
        return true;
    case Qt::Key_PageDown:
        openScreen(ScreenId::Leaderboard);
        return true;
    case Qt::Key_End:
        toggleAwardMusic();
        return true;
    case Qt::Key_A:
        toggleMusic(QStringLiteral("背景音乐_A.mp3"));
        return true;
    case Qt::Key_S:
        toggleMusic(QStringLiteral("背景音乐_S.mp3"));
        return true;
    case Qt::Key_D:
        toggleMusic(QStringLiteral("背景音乐_D.mp3"));
        return true;
    case Qt::Key_F:
        toggleMusic(QStringLiteral("背景音乐_F.mp3"));
        return true;
    case Qt::Key_H:
        Panel_help->setVisible(!Panel_help->isVisible());
        return true;
    case Qt::Key_V:
        Panel_kongzhitai->setVisible(!Panel_kongzhitai->isVisible());
        return true;
    case Qt::Key_F12:
        openScreen(ScreenId::Lottery);
        return true;
    case Qt::Key_Comma:
        openScreen(ScreenId::Publicity);
        return true;
    case Qt::Key_Period:
        openScreen(ScreenId::Award);
        return true;
    case Qt::Key_Question:
    case Qt::Key_Slash:
        if (shift || key == Qt::Key_Question)
            restoreScores();
        return true;
    default:
        break;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        enterThroughTitle(key - Qt::Key_0);
        return true;
    }
    if (key == Qt::Key_0) {
        enterThroughTitle(10);
        return true;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        enterRoundsForKey(QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1));
        return true;
    }
    // Every other key does nothing; the round box's own arrows still work.
    return e->text().isEmpty() ? false : true;
}

void ControlScreen::enterRoundsForKey(const QString &functionKey)
{
    enterRounds(contest::roundsForHotKey(round_hotkeys, functionKey));
}

void ControlScreen::enterRounds(QList<int> rounds)
{
    if (rounds.isEmpty())
        return;
    Screen *target = m_ctx.screens.get(ScreenId::Round);
    auto *round = qobject_cast<RoundScreen *>(target);
    if (!target || !stack())
        return;
    m_ctx.state.current_round = rounds.takeFirst();
    // The next round of the same key opens when this one closes; a round whose
    // show step failed ends the walk.
    stack()->push(target, [this, round, rounds] {
        if (round && !round->lastShowSucceeded())
            return;
        enterRounds(rounds);
    });
}

void ControlScreen::enterTypedRound()
{
    const int r = contest::roundFromEntry(ed_qs1->text());
    if (r > 0)
        enterRounds({r});
}

void ControlScreen::enterThroughTitle(int round)
{
    m_ctx.state.current_round = round;
    openScreen(ScreenId::RoundTitle);
}

void ControlScreen::openOverallRules()
{
    m_ctx.state.rules_round = QStringLiteral("0");
    m_ctx.state.rules_page = QStringLiteral("1");
    openScreen(ScreenId::Rules);
}

void ControlScreen::restoreScores()
{
    try {
        ScoreFile scores(m_ctx.folder.scoresIni());
        if (!scores.restoreBackup(m_ctx.settings.teamCount())) {
            reportError(scores.lastError());
            return;
        }
    } catch (const ConversionError &e) {
        reportError(e.message);
        return;
    }
    if (m_ctx.dialogs)
        m_ctx.dialogs->info(QStringLiteral("分数已经成功恢复！"));
}

void ControlScreen::sendTeamNames()
{
    if (m_ctx.broadcaster)
        m_ctx.broadcaster->broadcast(NetRecord::command(QStringLiteral("dwmc"), contest::teamNamesText(teamCount, team_names)));
}

void ControlScreen::sendBaseScore()
{
    const auto text = contest::baseScoreText(teamCount, baseScore);
    if (text && m_ctx.broadcaster)
        m_ctx.broadcaster->broadcast(NetRecord::command(QStringLiteral("ORDER"), *text));
}

void ControlScreen::toggleMusic(const QString &fileName)
{
    if (const auto err = ::toggleMusic(player(), m_ctx.folder.sound(fileName)))
        reportError(*err);
}

void ControlScreen::toggleAwardMusic()
{
    const QString path = m_ctx.folder.sound(m_ctx.settings.awardMusic());
    if (const auto err = ::toggleMusic(player(), path, true))
        reportError(*err);
}

void ControlScreen::stopMusic()
{
    if (MediaPlayer *p = player())
        p->stop();
}

void ControlScreen::startPublicity()
{
    const QString file = m_ctx.folder.publicityFile();
    if (!QFileInfo::exists(file)) {
        reportError(QStringLiteral("找不到宣传资料：%1").arg(file));
        return;
    }
    const auto cmd = contest::presentationCommand(m_ctx.settings.presentationProgram(), file);
    const QString exe = QFileInfo(cmd.program).isAbsolute() ? cmd.program : QStandardPaths::findExecutable(cmd.program);
    if (exe.isEmpty() || !QFileInfo(exe).isExecutable()) {
        reportError(QStringLiteral("找不到演示程序：%1").arg(cmd.program));
        return;
    }
    if (!QProcess::startDetached(exe, cmd.arguments))
        reportError(QStringLiteral("无法启动演示程序：%1").arg(cmd.program));
}
