/*
 * Builds the control console screen: a painted or loaded background, a hidden help bar and a
 * control bar of buttons with a volume slider, all driven by keys or clicks that open other
 * screens, enter rounds, play music, restore scores and broadcast team data. onShow reloads the
 * round box, round hot keys, base score, team count and team names from the current state,
 * settings and scores file, then loads the scores into the engine. Rounds bound to one function
 * key run one after another, each pushed when the previous one closes. The round box is published
 * to the show model as a choice, and Choose commands coming back from views set it again.
 */
#include "host/show/ui/control_screen.h"

#include "host/show/show_engine.h"
#include "host/show/show_model.h"

#include "common/ui/looks.h"
#include "common/ini_file.h"
#include "common/net_record.h"
#include "host/show/score_file.h"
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
    // Twelve empty team-name slots and ten hot-key slots of "0"; onShow overwrites the hot keys
    // for rounds 1..10 from settings and the first name slots from the scores file.
    teamNames = QStringList(12, QString());
    roundHotkeys = QStringList(10, QStringLiteral("0"));

    backgroundPicture = addBackgroundPicture(QStringLiteral("Image1"));

    // Sits at the bottom of the 1024x768 stage; onShow hides it and H toggles it.
    helpBar = addBar(QStringLiteral("Panel_help"), QRect(0, 718, 1024, 50),
                        looks::sheet(Look::ControlHelpBar));
    helpLine = addBarLine(helpBar, QStringLiteral("lab_help"),
                          QStringLiteral("F1:初露锋芒 F2:争分夺秒 F3:心有灵犀 F4:露一小手F5:眼疾手快 F6:最后一搏  Shift+?：恢复上次得分  Shift+H：显示帮助条"),
                          QRect(8, 4, 1008, 20));
    secondHelpLine = addBarLine(helpBar, QStringLiteral("lab_help2"),
                           QStringLiteral("PageUp：显示当前分数 ；PageDown：显示分数排行榜 ；1......8：首先进入各个环节的片头；End：开始和停止播放颁奖音乐"),
                           QRect(8, 26, 1008, 20));
    // Only the first help line is visible when the bar is shown.
    secondHelpLine->hide();

    buildControlBar();
    // Buttons and the round box hand focus back to this holder after use, so the next key press
    // goes back to the screen's key handling.
    keyFocus = focusHolder();
}

// The painted stand-in for "主界面.jpg" when the program folder has none.
void ControlScreen::paintBackground(QPainter &p)
{
    // Centred at (512, 300) with radius 700, the fill runs from red at the centre to near black at
    // the edges.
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
    // The bar overlaps the help bar's area (y 723 versus 718), so both compete for the bottom
    // strip when shown.
    controlBar = addBar(QStringLiteral("Panel_kongzhitai"), QRect(0, 723, 1024, 45),
                              controlBarStyle(QStringLiteral("Panel_kongzhitai"), 13, 14, 2));
    // Widgets are placed at the builder's running x and skip() advances it, so the call order
    // below is the left-to-right order on the bar.
    BarBuilder bar(controlBar, 12, 22);
    auto button = [&](const char *name, const QString &caption, int w, int top = 7, int h = 31) {
        return bar.buttonAt(QLatin1String(name), caption, w, top, h);
    };
    bar.label(QStringLiteral("第"), 18);
    roundEntry = new QSpinBox(controlBar);
    roundEntry->setObjectName(QStringLiteral("ed_qs1"));
    // The 0..10 range matches the clamp in onShow; 0 is the value that enters nothing.
    roundEntry->setRange(0, 10);
    roundEntry->setGeometry(bar.x(), 7, 52, 31);
    roundEntry->setFont(pixelFont(QStringLiteral("黑体"), 16, true));
    roundEntry->setStyleSheet(looks::sheet(Look::ControlIssueBox));
    bar.skip(52);
    bar.label(QStringLiteral("环节"), 36);
    enterButton = button("SpeedButton8", QStringLiteral("进 入"), 50);
    bar.skip(54);
    // Each row entry ties a member pointer to its object name, caption and width; the loop stores
    // the new button through the pointer and advances by the width plus a 3-pixel gap.
    struct B {
        QAbstractButton **slot;
        const char *name;
        const char *caption;
        int w;
    };
    const B row[] = {{&rulesButton, "SpeedButton3", "总体规则", 62}, {&teamDisplayButton, "but_defen", "显示得分", 62},
                     {&leaderboardButton, "but_paihangbang", "排行榜", 52}, {&lotteryButton, "SpeedButton4", "进入抽奖", 62},
                     {&restoreScoresButton, "SpeedButton1", "恢复分数", 62},  {&awardButton, "SpeedButton2", "进入颁奖", 62},
                     {&publicityButton, "SpeedButton5", "进入宣传", 62}};
    for (const B &b : row) {
        *b.slot = button(b.name, QString::fromUtf8(b.caption), b.w);
        bar.skip(b.w + 3);
    }
    // The two refresh buttons share one 86-wide column, one at top 2 and one at top 23, each 20
    // high; the skip of 89 is that width plus the gap.
    sendTeamNamesButton = button("SpeedButton20", QStringLiteral("刷新队伍名称"), 86, 2, 20);
    sendBaseScoreButton = button("SpeedButton7", QStringLiteral("刷新基础分数"), 86, 23, 20);
    bar.skip(89);
    // The music buttons and "手机加入" go in stacked pairs, as the two refresh
    // buttons do, so that the volume slider still fits on the stage: "上场音乐"
    // over "背景音乐1", "背景音乐2" over "背景音乐3", "停止播放" over "手机加入".
    const struct {
        B top, bottom;
    } pairs[] = {{{&entranceMusicButton, "but_scyx", "上场音乐", 64}, {&music1Button, "but_bjyy1", "背景音乐1", 64}},
                 {{&music2Button, "but_bjyy2", "背景音乐2", 64}, {&music3Button, "but_bjyy3", "背景音乐3", 64}},
                 {{&stopMusicButton, "SpeedButton6", "停止播放", 64}, {&joinButton, "but_sjjr", "手机加入", 64}},
                 {{&stationCheckButton, "but_sbjc", "设备检测", 64}, {&exportScoresButton, "but_dccj", "导出成绩", 64}}};
    // Both buttons of a pair share one column, so the bar advances only once, by the top button's
    // width plus 3.
    for (const auto &p : pairs) {
        *p.top.slot = button(p.top.name, QString::fromUtf8(p.top.caption), p.top.w, 2, 20);
        *p.bottom.slot = button(p.bottom.name, QString::fromUtf8(p.bottom.caption), p.bottom.w, 23, 20);
        bar.skip(p.top.w + 3);
    }
    // "小 音量 大": the caption over the slider, the two ends beside it.
    QLabel *low = bar.label(QStringLiteral("小"), 16);
    low->setGeometry(low->x(), 19, 16, 24);
    volumeSlider = new QSlider(Qt::Horizontal, controlBar);
    volumeSlider->setObjectName(QStringLiteral("Track1"));
    // Full range 0..255, starting at the maximum.
    volumeSlider->setRange(0, 255);
    volumeSlider->setValue(255);
    volumeSlider->setFocusPolicy(Qt::NoFocus);
    // The slider takes whatever width is left after the current x, a 4-pixel right margin and the
    // 16-pixel "大" label, so adding buttons before it narrows it.
    const int sliderWidth = 1024 - 4 - 16 - bar.x();
    volumeSlider->setGeometry(bar.x(), 20, sliderWidth, 22);
    auto *volumeCaption = new QLabel(QStringLiteral("音量"), controlBar);
    volumeCaption->setAlignment(Qt::AlignCenter);
    volumeCaption->setGeometry(bar.x(), 2, sliderWidth, 18);
    bar.skip(sliderWidth);
    QLabel *high = bar.label(QStringLiteral("大"), 16);
    high->setGeometry(high->x(), 19, 16, 24);

    // Enters the round typed in the box, then returns focus so keys keep working.
    connect(enterButton, &QAbstractButton::clicked, this, [this] {
        enterTypedRound();
        keyFocus->setFocus();
    });
    connect(rulesButton, &QAbstractButton::clicked, this, &ControlScreen::openOverallRules);
    connect(teamDisplayButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::TeamDisplay); });
    connect(leaderboardButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Leaderboard); });
    connect(lotteryButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Lottery); });
    connect(restoreScoresButton, &QAbstractButton::clicked, this, &ControlScreen::restoreScores);
    connect(awardButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Award); });
    connect(publicityButton, &QAbstractButton::clicked, this, &ControlScreen::startPublicity);
    connect(sendTeamNamesButton, &QAbstractButton::clicked, this, &ControlScreen::sendTeamNames);
    connect(sendBaseScoreButton, &QAbstractButton::clicked, this, &ControlScreen::sendBaseScore);
    connect(entranceMusicButton, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("上场音乐.mp3")); });
    connect(music1Button, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_A.mp3")); });
    connect(music2Button, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_S.mp3")); });
    connect(music3Button, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_D.mp3")); });
    connect(stopMusicButton, &QAbstractButton::clicked, this, &ControlScreen::stopMusic);
    // The slider shows the program's one volume and follows the other sliders.
    if (m_ctx.volume)
        m_ctx.volume->bind(volumeSlider);
    connect(joinButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Join); });
    connect(stationCheckButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::DeviceTest); });
    connect(exportScoresButton, &QAbstractButton::clicked, this, [this] {
        // Export goes through the show model's "export" command, flagged with no value and the
        // round bar as its source.
        if (m_ctx.show)
            m_ctx.show->run(QStringLiteral("export"), {0, CommandArgs::kNoValue, ShowSource::RoundBar});
        keyFocus->setFocus();
    });
    // Fires on typing, arrow clicks and runCommand alike, and each time republishes the bar so
    // views show the same round.
    connect(roundEntry, &QSpinBox::valueChanged, this, [this](int round) {
        if (keyFocus)
            keyFocus->setFocus();
        publishBar(round);
    });
    // Commands from views reach runCommand only when a show model exists at build time.
    if (ShowModel *m = m_ctx.show)
        connect(m, &ShowModel::commandRequested, this, &ControlScreen::runCommand);
}

// Publishes two actions under the screen's object name: the round box as a number bounded by the
// box's own range, and the volume slider.
void ControlScreen::publishBar(int typedRound)
{
    ShowModel *m = m_ctx.show;
    if (!m)
        return;
    using K = ShowAction::Kind;
    m->setChoices(objectName(), {ShowAction{QStringLiteral("ed_qs1"), QStringLiteral("环节:"), true, K::Number, {}, typedRound,
                                            roundEntry->minimum(), roundEntry->maximum()},
                                 ShowAction{QStringLiteral("Track1"), QStringLiteral("音量"), true, K::Volume}});
}

// Acts only while this screen is on top; setting the value fires valueChanged, which republishes
// the bar, while an unchanged value fires nothing.
void ControlScreen::runCommand(const ShowCommand &c)
{
    // The round box set from a view runs what typing into it runs; "进 入"
    // then enters that round.
    if (c.kind == ShowCommand::Kind::Choose && c.action == QLatin1String("ed_qs1") && isOnTop())
        roundEntry->setValue(c.value);
}

// Each button built in buildControlBar, in bar order with the top of a stacked pair before its
// bottom; the round box and slider are not included.
QList<QAbstractButton *> ControlScreen::controlButtons() const
{
    return {enterButton, rulesButton, teamDisplayButton, leaderboardButton, lotteryButton, restoreScoresButton, awardButton, publicityButton,
            sendTeamNamesButton, sendBaseScoreButton, entranceMusicButton, music1Button, music2Button, music3Button, stopMusicButton,
            joinButton, stationCheckButton, exportScoresButton};
}

bool ControlScreen::onShow()
{
    // 1. Place, hide the bars, round box from the current issue, background.
    placeOnStage();
    controlBar->move(0, 723);
    controlBar->hide();
    {
        // Blocks valueChanged so setting the box here neither steals focus nor publishes twice;
        // publishBar is called explicitly below.
        const QSignalBlocker block(roundEntry);
        const auto issue = parseIntStrict(m_ctx.state.current_issue);
        // The box only holds 0..10; any other issue reads as 0, which enters nothing.
        const int round = issue && *issue >= 0 && *issue <= 10 ? *issue : 0;
        roundEntry->setValue(round);
        publishBar(round);
    }
    showBackground(m_ctx.folder.picture(QStringLiteral("主界面.jpg")));
    helpBar->hide();
    // The flag keeps the error connection from being added again on every show; the queued
    // connection reports the error after the player's own call returns.
    if (MediaPlayer *p = player(); p && !m_playerWatched) {
        // An error while the music plays reaches the operator.
        connect(p, &MediaPlayer::errorOccurred, this, [this](const QString &m) { reportError(m); }, Qt::QueuedConnection);
        m_playerWatched = true;
    }

    // 2. Hot keys and the control bar's mode.
    for (int i = 1; i <= 10; ++i)
        roundHotkeys[i - 1] = m_ctx.settings.roundHotKey(i);
    // Runs after the bar was hidden above and decides whether it comes back.
    onConsoleChanged();

    // 3. Base score, team count and team names.
    baseScore = m_ctx.settings.baseScoreText();
    // teamCount() throws ConversionError on a bad setting, which is caught here so the screen
    // still opens.
    try {
        teamCount = m_ctx.settings.teamCount();
    } catch (const ConversionError &e) {
        // The screen still opens (music, rules, rounds); restore and the
        // broadcasts work with no teams until the count is corrected.
        teamCount = 0;
        reportError(e.message);
    }
    const QStringList names = ScoreFile(m_ctx.folder.scoresIni()).teamNames(teamCount);
    // Only as many slots as names returned are overwritten; later slots keep what they held.
    for (int i = 0; i < names.size(); ++i)
        teamNames[i] = names[i];

    // Loads the scores with the names and count just read, so this must stay after step 3.
    publishScores();
    keyFocus->setFocus();
    return true;
}

void ControlScreen::publishScores()
{
    ShowEngine *engine = m_ctx.engine;
    if (!engine)
        return;
    // The base score text is trimmed first, so " 100 " gives 100; anything that fails to parse
    // counts as 0.
    const int base = parseIntStrict(baseScore.trimmed()).value_or(0);
    // The selected station is reset to 0 before the scores are loaded.
    engine->setSelectedStation(0);
    engine->loadScores(m_ctx.folder.scoresIni(), base, teamCount, teamNames, m_ctx.broadcaster);
}

void ControlScreen::onClose()
{
    if (MediaPlayer *p = player())
        p->close();
}

bool ControlScreen::handleKey(QKeyEvent *e)
{
    // Only presses are handled; releases and other events return false and pass on.
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = e->key();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Escape:
        // Escape closes the presenter card first when it is showing, and closes the screen only
        // when it is not.
        if (m_presenterCard && m_presenterCard->isVisible())
            m_presenterCard->hide();
        else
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
        helpBar->setVisible(!helpBar->isVisible());
        return true;
    case Qt::Key_V:
        controlBar->setVisible(!controlBar->isVisible());
        return true;
    case Qt::Key_J:
        if (shift)
            togglePresenterCard();
        else
            openScreen(ScreenId::Join);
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
    // Restores on "?" or Shift+/; a plain "/" is consumed and does nothing.
    case Qt::Key_Question:
    case Qt::Key_Slash:
        if (shift || key == Qt::Key_Question)
            restoreScores();
        return true;
    default:
        break;
    }
    // Digits go through the round title screen: Key_1 minus Key_0 is 1, so 1..9 map to rounds
    // 1..9, and 0 below maps to round 10.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        enterThroughTitle(key - Qt::Key_0);
        return true;
    }
    if (key == Qt::Key_0) {
        enterThroughTitle(10);
        return true;
    }
    // F1..F10 become the names "F1".."F10" for the hot-key lookup; F12 was already handled above
    // and F11 falls through.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        enterRoundsForKey(QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1));
        return true;
    }
    // Every other key does nothing; the round box's own arrows still work.
    return e->text().isEmpty() ? false : true;
}

void ControlScreen::enterRoundsForKey(const QString &functionKey)
{
    // Maps the function key, through the hot keys read in onShow, to the list of rounds bound to
    // it.
    enterRounds(contest::roundsForHotKey(roundHotkeys, functionKey));
}

void ControlScreen::enterRounds(QList<int> rounds)
{
    if (rounds.isEmpty())
        return;
    Screen *target = m_ctx.screens.get(ScreenId::Round);
    auto *round = qobject_cast<RoundScreen *>(target);
    // With no round screen or no stack, nothing happens and current_round is left untouched.
    if (!target || !stack())
        return;
    // The first round becomes current and the rest travel by value in the close callback.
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
    // Only a positive round number enters; 0 or an unparsed entry does nothing.
    const int r = contest::roundFromEntry(roundEntry->text());
    if (r > 0)
        enterRounds({r});
}

void ControlScreen::enterThroughTitle(int round)
{
    // The title screen reads current_round, so it must be set before the screen opens.
    m_ctx.state.current_round = round;
    openScreen(ScreenId::RoundTitle);
}

void ControlScreen::openOverallRules()
{
    // Round "0" and page "1" open the overall rules at their first page.
    m_ctx.state.rules_round = QStringLiteral("0");
    m_ctx.state.rules_page = QStringLiteral("1");
    openScreen(ScreenId::Rules);
}

void ControlScreen::restoreScores()
{
    // The team count is read first; when it cannot be converted, the error is reported and nothing
    // is restored.
    int teams = 0;
    try {
        teams = m_ctx.settings.teamCount();
    } catch (const ConversionError &e) {
        reportError(e.message);
        return;
    }
    // The scores are loaded from the scores file both before and after restoreBackup, and a failed
    // restore stops before the second load and the success dialog.
    publishScores();
    if (m_ctx.engine) {
        const ScoreChange c = m_ctx.engine->restoreBackup(teams);
        if (!c.applied) {
            reportError(c.error);
            return;
        }
    }
    publishScores();
    if (m_ctx.dialogs)
        m_ctx.dialogs->info(QStringLiteral("分数已经成功恢复！"));
}

void ControlScreen::sendTeamNames()
{
    // Broadcasts the team names under "dwmc" for the current team count.
    if (m_ctx.broadcaster)
        m_ctx.broadcaster->broadcast(NetRecord::command(QStringLiteral("dwmc"), contest::teamNamesText(teamCount, teamNames)));
}

void ControlScreen::sendBaseScore()
{
    // baseScoreText may yield nothing, in which case nothing is sent.
    const auto text = contest::baseScoreText(teamCount, baseScore);
    if (text && m_ctx.broadcaster)
        m_ctx.broadcaster->broadcast(NetRecord::command(QStringLiteral("ORDER"), *text));
}

void ControlScreen::toggleMusic(const QString &fileName)
{
    // Calls the free toggleMusic on the shared player with the file from the sound folder; a
    // returned error is reported.
    if (const auto err = ::toggleMusic(player(), m_ctx.folder.sound(fileName)))
        reportError(*err);
}

void ControlScreen::toggleAwardMusic()
{
    // The award music file name comes from settings and is resolved in the sound folder.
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
    // A missing publicity file is reported before any program lookup.
    if (!QFileInfo::exists(file)) {
        reportError(QStringLiteral("找不到宣传资料：%1").arg(file));
        return;
    }
    const auto cmd = contest::presentationCommand(m_ctx.settings.presentationProgram(), file);
    // An absolute program path is used as given; a bare name is searched on the system path, and
    // an empty or non-executable result is reported.
    const QString exe = QFileInfo(cmd.program).isAbsolute() ? cmd.program : QStandardPaths::findExecutable(cmd.program);
    if (exe.isEmpty() || !QFileInfo(exe).isExecutable()) {
        reportError(QStringLiteral("找不到演示程序：%1").arg(cmd.program));
        return;
    }
    // The presentation runs detached, so closing this screen does not end it.
    if (!QProcess::startDetached(exe, cmd.arguments))
        reportError(QStringLiteral("无法启动演示程序：%1").arg(cmd.program));
}

void ControlScreen::setPresenterCard(QWidget *card)
{
    m_presenterCard = card;
    if (!card)
        return;
    // Reparented to this screen and hidden; x 222 centres its 580 width on the 1024-wide stage,
    // since (1024 − 580) / 2 = 222.
    card->setParent(this);
    card->hide();
    card->setGeometry(222, 90, 580, 520);
}

void ControlScreen::togglePresenterCard()
{
    if (!m_presenterCard)
        return;
    if (m_presenterCard->isVisible()) {
        m_presenterCard->hide();
        return;
    }
    // With a console the address stays off the stage: the console shows it.
    if (consoleHoldsControls()) {
        if (MessageLog *log = m_ctx.messages)
            log->post(ShowMessage::Level::Notice, QStringLiteral("主持人手机"),
                      QStringLiteral("主持人手机的地址在操作台的“主持人手机”按钮里，舞台上不显示"));
        return;
    }
    m_presenterCard->show();
    m_presenterCard->raise();
}

void ControlScreen::onConsoleChanged()
{
    // Switching to a console hides a card that was already on stage.
    if (m_presenterCard && consoleHoldsControls())
        m_presenterCard->hide();
    // The bar starts shown unless the settings ask for it by V only; with an
    // operator console the buttons are there and the stage shows none (V
    // still shows them on the stage).
    controlBar->setVisible(!m_ctx.settings.controlBarManual() && !consoleHoldsControls());
}
