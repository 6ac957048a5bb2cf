#include "host/show/ui/round_screen.h"

#include "common/ini_file.h"
#include "common/net_record.h"
#include "common/text_codec.h"
#include "host/buzz/score_file.h"
#include "host/media/players.h"
#include "host/media/volume.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/board_desk.h"
#include "host/show/ui/serial_desk.h"
#include "host/show/contest_control.h"
#include "host/show/ui/buzz_desk.h"
#include "host/kit/key_preview.h"
#include "host/show/ui/question_desk.h"
#include "host/kit/picture_box.h"
#include "host/show/score_bar_layout.h"

#include <QFileInfo>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

// ---------------------------------------------------------------- construction

RoundScreen::RoundScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::Round, QStringLiteral("个人必答题"), parent), m_ctx(ctx)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    team_names = QStringList(12, QString());
    build();
    followSession();
    wireControlBar();
    registerKeys();
    ensurePlayers();
    buzz = new BuzzDesk(*this);
    questions = new QuestionDesk(*this);
    boardDesk = new BoardDesk(*this);
    serial = new SerialDesk(*this);
    // Right-button presses are discarded everywhere for the whole run.
    installRightButtonDiscard();
}

RoundScreen::~RoundScreen() = default;

void RoundScreen::followSession()
{
    connect(&m_session, &RoundSession::highlightedStationChanged, this, &RoundScreen::paintHighlight);
    connect(&m_session, &RoundSession::buzzModeChanged, buzzModeDigit, &QLabel::setText);
    connect(&m_session, &RoundSession::countdownChanged, this,
            [this](int kind, int seconds) { countdownLabels()[size_t(kind)]->setText(QString::number(seconds)); });
}

void RoundScreen::wireControlBar()
{
    connect(stationSelector, &QSpinBox::valueChanged, this, &RoundScreen::stationSelectorChanged);
    connect(hideQuestionButton, &QAbstractButton::clicked, this, &RoundScreen::hideQuestion);
    connect(teamDisplayButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::TeamDisplay); });
    connect(leaderboardButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Leaderboard); });
    connect(rulesButton1, &QAbstractButton::clicked, this, [this] { openRules(1); });
    connect(rulesButton2, &QAbstractButton::clicked, this, [this] { openRules(2); });
    connect(rulesButton3, &QAbstractButton::clicked, this, [this] { openRules(3); });
    connect(countdownScreenButton, &QAbstractButton::clicked, this, [this] { keys.dispatch({Qt::Key_M, Qt::NoModifier, false, false}); });
    connect(volumeSlider, &QSlider::valueChanged, this, [this](int v) {
        if (m_ctx.volume)
            m_ctx.volume->setSlider(v);
    });
    // The answer-sound buttons repeat Shift+U, I, O, P and Shift+Q, W, E, R.
    const int rightKeys[4] = {Qt::Key_U, Qt::Key_I, Qt::Key_O, Qt::Key_P};
    const int wrongKeys[4] = {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R};
    for (int i = 0; i < 4; ++i) {
        connect(rightButtons[i], &QAbstractButton::clicked, this,
                [this, k = rightKeys[i]] { keys.dispatch({k, Qt::ShiftModifier, false, false}); });
        connect(wrongButtons[i], &QAbstractButton::clicked, this,
                [this, k = wrongKeys[i]] { keys.dispatch({k, Qt::ShiftModifier, false, false}); });
    }
    connect(sendTeamNamesButton, &QAbstractButton::clicked, this, &RoundScreen::sendTeamNames);
    connect(music1Button, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_A.mp3")); });
    connect(music2Button, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_S.mp3")); });
    connect(stopMusicButton, &QAbstractButton::clicked, this, [this] {
        if (musicPlayer)
            musicPlayer->stop();
    });
}

QList<QWidget *> RoundScreen::controlBarControls() const
{
    QList<QWidget *> out = {stationSelector, nextQuestionButton, countdownButton, revealAnswerButton, hideQuestionButton, addPointsButton, takePointsButton, teamDisplayButton,
                            leaderboardButton, rulesButton1, rulesButton2, rulesButton3, countdownScreenButton, buzzModeBox, scoringModeBox, volumeSlider};
    for (auto *b : rightButtons)
        out << b;
    for (auto *b : wrongButtons)
        out << b;
    out << sendScoresButton << sendTeamNamesButton << music1Button << music2Button << stopMusicButton << hostButton;
    return out;
}

QString RoundScreen::helpText()
{
    const QStringList items = {
        QStringLiteral("F1...F12：选择选手"),
        QStringLiteral("向上箭头：出题"),
        QStringLiteral("Shift+(+/-):加分/减分"),
        QStringLiteral("\" ' \"：开始和暂停计时"),
        QStringLiteral("\" ; \"：恢复计时"),
        QStringLiteral("回车：显示答案"),
        QStringLiteral("空格键(Space)：启动和停止抢答"),
        QStringLiteral("PageDown：分数排行"),
        QStringLiteral("PageUp：选手得分"),
        QStringLiteral("Shift+(U/I/O/P)：答对的各种音效"),
        QStringLiteral("Shift+(Q/W/E/R)：答错的各种音效"),
        QStringLiteral("Shift+L：紧张音效"),
        QStringLiteral("M：进入全屏倒计时显示"),
    };
    return items.join(QStringLiteral("；"));
}

// ---------------------------------------------------------------- panels

QList<QWidget *> RoundScreen::questionPanels() const
{
    return {choicePanel, qaPanel, matchingPanel, picturePanel, mediaPanel, animationPanel};
}

bool RoundScreen::questionShown() const
{
    for (QWidget *p : questionPanels())
        if (p->isVisibleTo(const_cast<RoundScreen *>(this)))
            return true;
    return false;
}

std::array<ShadowLabel *, 5> RoundScreen::countdownLabels() const
{
    return {choiceCountdown, qaCountdown, matchingCountdown, pictureCountdown, mediaCountdown};
}

QList<QWidget *> RoundScreen::boards() const
{
    return {board2, board7, board8, valueBoard, round6Board, drawPanel};
}

int RoundScreen::round() const { return m_ctx.state.current_round; }

void RoundScreen::hideQuestionPanels()
{
    for (QWidget *p : questionPanels())
        p->hide();
}

void RoundScreen::hideQuestion()
{
    if (rounds::hideQuestionActs(round()))
        hideQuestionPanels();
    keyFocus->setFocus();
}

void RoundScreen::showView(rounds::View v)
{
    QWidget *target = nullptr;
    switch (v) {
    case rounds::View::Home:
        break;
    case rounds::View::Board2:
        target = board2;
        break;
    case rounds::View::Draw3:
        target = drawPanel;
        break;
    case rounds::View::ValueBoard6:
        target = valueBoard;
        break;
    case rounds::View::QuestionBoard6:
        target = round6Board;
        break;
    case rounds::View::Board7:
        target = board7;
        break;
    case rounds::View::Board8:
        target = board8;
        break;
    }
    for (QWidget *b : boards())
        b->setVisible(b == target);
    if (target) {
        target->move(0, 0);
        target->raise();
        scoreBar->raise();
        helpBar->raise();
        controlBar->raise();
    }
}

rounds::View RoundScreen::currentView() const
{
    auto vis = [this](QWidget *w) { return w->isVisibleTo(const_cast<RoundScreen *>(this)); };
    if (vis(board2))
        return rounds::View::Board2;
    if (vis(drawPanel))
        return rounds::View::Draw3;
    if (vis(valueBoard))
        return rounds::View::ValueBoard6;
    if (vis(round6Board))
        return rounds::View::QuestionBoard6;
    if (vis(board7))
        return rounds::View::Board7;
    if (vis(board8))
        return rounds::View::Board8;
    return rounds::View::Home;
}

void RoundScreen::highlightStation(int station)
{
    m_session.setHighlightedStation(station);
    paintHighlight();
}

void RoundScreen::paintHighlight()
{
    const int station = m_session.highlightedStation();
    for (int i = 0; i < 12; ++i)
        scoreLabels[i]->setTransparent(i + 1 != station);
}

// ---------------------------------------------------------------- show step

void RoundScreen::addShowHook(ShowStep step, Hook hook) { m_showHooks.append({step, std::move(hook)}); }
void RoundScreen::addCloseHook(Hook hook) { m_closeHooks.append(std::move(hook)); }
void RoundScreen::addEscapeStep(std::function<bool()> step, bool first)
{
    if (first)
        m_escapeSteps.prepend(std::move(step));
    else
        m_escapeSteps.append(std::move(step));
}

void RoundScreen::runHooks(ShowStep step)
{
    for (const auto &h : m_showHooks)
        if (h.first == step && h.second)
            h.second();
}

bool RoundScreen::onShow()
{
    m_showOk = false;
    m_playbackReported.clear();
    ensurePlayers();
    // Every bad value of the whole show step is reported in one message.
    SettingsProblems problems(m_ctx.settings);
    try {
        stepSize();
        runHooks(ShowStep::Size);
        stepLoadSettings();
        runHooks(ShowStep::LoadSettings);
        stepLayoutScoreBar();
        runHooks(ShowStep::LayoutScoreBar);
        stepResetPanels();
        runHooks(ShowStep::ResetPanels);
        stepSoundNames();
        runHooks(ShowStep::SoundNames);
        stepLoadScores();
        runHooks(ShowStep::LoadScores);
        stepRoundPictures();
        runHooks(ShowStep::RoundPictures);
        stepResetQuestionArea();
        runHooks(ShowStep::ResetQuestionArea);
        stepBuzzIndicator();
        runHooks(ShowStep::BuzzIndicator);
        stepRound6Board();
        runHooks(ShowStep::Round6Board);
        stepStationSelector();
        runHooks(ShowStep::StationSelector);
        stepFirstView();
        runHooks(ShowStep::FirstView);
        stepTimerButton();
        runHooks(ShowStep::TimerButton);
    } catch (const ConversionError &e) {
        problems.add(e.message);
    }
    if (!problems.isEmpty()) {
        if (m_ctx.dialogs)
            m_ctx.dialogs->error(problems.text());
        return false; // the stack pops the screen again
    }
    m_showOk = true;
    return true;
}

void RoundScreen::stepSize()
{
    placeOnStage();
    setFixedSize(1024, 768);
}

void RoundScreen::stepLoadSettings()
{
    const int r = round();
    if (r < 1 || r > 10)
        throw ConversionError{QStringLiteral("没有选择环节（当前环节：%1）").arg(r)};
    bool random = m_session.randomOrder();
    settings = RoundSettings::load(m_ctx.settings, r, settings, random);
    m_session.setRandomOrder(random);
    const QStringList names = ScoreFile(m_ctx.folder.scoresIni()).teamNames(settings.teamCount);
    for (int i = 0; i < names.size(); ++i)
        team_names[i] = names[i];
}

void RoundScreen::stepLayoutScoreBar()
{
    const ScoreBarLayout l = ScoreBarLayout::compute(settings.teamCount);
    controlBar->move(0, l.controlTop);
    scoreBar->setGeometry(0, l.barTop, ScoreBarLayout::kBarWidth, l.barHeight);
    helpBar->move(0, l.helpTop);
    for (QWidget *p : stationPanels)
        p->hide();
    for (int k = 0; k < l.places.size(); ++k) {
        stationPanels[k]->move(l.places[k]);
        stationPanels[k]->show();
    }
    scoreBar->setVisible(settings.showScoreBar);
    controlBar->setVisible(!settings.controlBarManual);
}

void RoundScreen::stepResetPanels()
{
    for (int i = 0; i < settings.teamCount; ++i) {
        scoreLabels[i]->setText(QString::number(settings.baseScore));
        scoreLabels[i]->setTransparent(true);
    }
    if (m_session.highlightedStation() <= settings.teamCount)
        m_session.setHighlightedStation(0);
    hideQuestionPanels();
    for (QWidget *b : boards())
        b->hide();
    for (QWidget *p : {static_cast<QWidget *>(buzzResultPanel), buzzCountdownPanel, static_cast<QWidget *>(multiTimerPanel),
                       static_cast<QWidget *>(stopwatchPanel), static_cast<QWidget *>(scorePanel)})
        p->hide();
    helpBar->hide();
}

void RoundScreen::stepSoundNames() { m_ctx.state.sounds.assign(); }

void RoundScreen::stepLoadScores()
{
    const ScoreFile scores(m_ctx.folder.scoresIni());
    for (int i = 1; i <= settings.teamCount; ++i) {
        const int d = toIntOrThrow(scores.storedScoreText(i));
        scoreLabels[i - 1]->setText(QString::number(d + settings.baseScore));
    }
}

void RoundScreen::loadPicture(PictureBox *box, const QString &name)
{
    // A missing picture is skipped; the box is cleared so that no picture of
    // another round stays on screen.
    const QString path = m_ctx.folder.picture(name);
    if (!(!path.isEmpty() && QFileInfo::exists(path) && box->load(path)))
        box->clear();
}

void RoundScreen::stepRoundPictures()
{
    const int r = round();
    m_ctx.state.current_round_name = m_ctx.settings.roundName(r).trimmed();
    const rounds::Pictures pics = rounds::pictures(r);
    switch (pics.target) {
    case rounds::HomeTarget::HomeImage:
        loadPicture(homePicture, pics.home);
        break;
    case rounds::HomeTarget::Board2:
        loadPicture(board2->background, pics.home);
        break;
    case rounds::HomeTarget::Draw3:
        loadPicture(drawPanel->background, pics.home);
        break;
    case rounds::HomeTarget::Board7:
        loadPicture(board7->background, pics.home);
        break;
    case rounds::HomeTarget::Board8:
        loadPicture(board8->background, pics.home);
        break;
    case rounds::HomeTarget::Round6:
        loadPicture(valueBoard->background, pics.home);
        loadPicture(round6Board->background, pics.round6Question);
        break;
    }
    loadPicture(choicePanel->background, pics.choice);
    loadPicture(qaPanel->background, pics.qa);
    loadPicture(matchingPanel->background, pics.matching);
    if (buzzResultAnimation) {
        buzzResultAnimation->setMovie(m_ctx.folder.buzzResultAnimation());
        buzzResultAnimation->stop();
    }
    applyTitles();
}

void RoundScreen::applyTitles()
{
    const RoundTitle &t = settings.title;
    QList<ShadowLabel *> labels = {choiceTitle, qaTitle, matchingTitle};
    const QStringList extra = rounds::extraTitleLabels(round());
    for (ShadowLabel *l : {board2Title, board7Title, board8Title, valueBoardTitle, round6BoardTitle}) {
        if (extra.contains(l->objectName()))
            labels << l;
        else
            l->hide();
    }
    for (ShadowLabel *l : labels) {
        l->setFont(storedFont(t.fontName == QLatin1String("0") ? QString() : t.fontName, t.fontSize));
        l->setColor(t.color);
        l->setShadowColor(t.shadowColor);
        l->setShadowDepth(2);
        l->setTransparent(true);
        l->setText(t.text);
        l->move(t.x, t.y);
        l->setVisible(t.shown);
    }
}

void RoundScreen::stepResetQuestionArea()
{
    m_session.stopCountdown();
    m_session.setQuestionKind(QString());
    choiceQuestion->setText(QString());
    for (int i = 0; i < 6; ++i) {
        optionLabels[i]->setText(QString());
        optionLabels[i]->setTransparent(true);
        optionLabels[i]->show();
        optionPictures[i]->show();
    }
    qaQuestion->hide();
    qaAnswer->hide();
    for (QWidget *p : {matchingPanel, picturePanel, mediaPanel, animationPanel})
        p->hide();
    if (embeddedMedia)
        embeddedMedia->close();
    if (animation)
        animation->stop();
    m_session.setCountdowns(settings.countdowns);
}

void RoundScreen::stepBuzzIndicator()
{
    buzzIndicator->setColor(Qt::red);
    m_session.setBuzzerReady(true);
    m_session.setBuzzMode(settings.buzzModeText);
    hostButton->setEnabled(settings.buzzModeText == QLatin1String("4"));
    // The control bar may be on screen from the start: its boxes show the
    // configured modes.
    buzzModeBox->setCurrentText(settings.buzzModeText.trimmed());
    scoringModeBox->setCurrentText(settings.scoringModeText.trimmed());
}

void RoundScreen::stepRound6Board()
{
    const int n = settings.round6TileCount;
    for (int i = 0; i < tiles6.size(); ++i) {
        tiles6[i].frame->setVisible(i < n);
        tiles6[i].label->setVisible(i < n);
    }
}

void RoundScreen::stepStationSelector()
{
    keyFocus->setFocus();
    {
        const QSignalBlocker block(stationSelector);
        stationSelector->setValue(0);
    }
    m_session.setSelectedStation(0);
}

void RoundScreen::placeValueTiles()
{
    const auto places = rounds::valueTiles(settings.valueCount);
    for (int k = 0; k < 4; ++k) {
        valueTiles[k].frame->move(places[k].picture);
        valueTiles[k].label->move(places[k].label);
        valueTiles[k].frame->setVisible(places[k].visible);
        valueTiles[k].label->setVisible(places[k].visible);
        valueTiles[k].label->setColor(Qt::blue);
        const QString caption = m_ctx.settings.ini().read(cfg::roundSection(6), QStringLiteral("题目分值%1").arg(k + 1), QString());
        if (!caption.isEmpty())
            valueTiles[k].label->setText(caption);
        // 133-pixel digits fit the tile; a longer caption is shrunk to fit.
        QFont f = pixelFont(QStringLiteral("Times New Roman"), 133, true);
        const int room = valueTiles[k].label->width() - 8;
        while (f.pixelSize() > 24 && QFontMetrics(f).horizontalAdvance(valueTiles[k].label->text()) > room)
            f.setPixelSize(f.pixelSize() - 4);
        valueTiles[k].label->setFont(f);
    }
}

void RoundScreen::stepFirstView()
{
    const int r = round();
    if (r == 6 && settings.riskMode != 1)
        placeValueTiles();
    showView(rounds::firstView(r, settings.riskMode == 1));
}

void RoundScreen::stepTimerButton()
{
    countdownButton->setText(QStringLiteral("计时开始"));
    m_session.setSelectedStation(0);
}

// ---------------------------------------------------------------- close step

void RoundScreen::onClose()
{
    if (animation)
        animation->stop();
    if (embeddedMedia)
        embeddedMedia->close();
    if (soundPlayer)
        soundPlayer->close();
    if (musicPlayer)
        musicPlayer->close();
    for (const Hook &h : m_closeHooks) {
        try {
            if (h)
                h();
        } catch (...) {
            // Errors while closing are ignored.
        }
    }
}

// ---------------------------------------------------------------- players

void RoundScreen::ensurePlayers()
{
    // Created once, as soon as the context has a player factory.
    if (!m_ctx.players)
        return;
    auto attach = [this](auto *p) {
        if (p && m_ctx.volume)
            m_ctx.volume->attach(p);
    };
    if (!embeddedMedia) {
        embeddedMedia = m_ctx.players->createEmbeddedPlayer(mediaPanel);
        if (embeddedMedia) {
            embeddedMedia->setObjectName(QStringLiteral("media"));
            embeddedMedia->setGeometry(130, 143, 764, 476);
            attach(embeddedMedia);
            connect(embeddedMedia, &EmbeddedPlayer::errorOccurred, this, &RoundScreen::reportPlayback, Qt::QueuedConnection);
            connect(embeddedMedia, &EmbeddedPlayer::playStateChanged, this, [this](bool playing) {
                if (!playing)
                    keyFocus->setFocus();
            });
        }
    }
    if (!animation) {
        animation = m_ctx.players->createAnimationPlayer(animationPanel);
        if (animation) {
            animation->setObjectName(QStringLiteral("Flash1"));
            animation->setGeometry(0, 0, 1024, 768);
            attach(animation);
        }
    }
    if (!buzzResultAnimation) {
        buzzResultAnimation = m_ctx.players->createAnimationPlayer(buzzResultPanel);
        if (buzzResultAnimation) {
            buzzResultAnimation->setObjectName(QStringLiteral("flash_qd"));
            buzzResultAnimation->setGeometry(0, 0, 1024, 768);
            attach(buzzResultAnimation);
        }
    }
    // Errors of the players while they play reach the operator once; the box
    // comes after the player's own signal has returned.
    auto report = [this](auto *p) {
        if (p)
            connect(p, &std::remove_pointer_t<decltype(p)>::errorOccurred, this, &RoundScreen::reportPlayback,
                    Qt::QueuedConnection);
    };
    if (!soundPlayer)
        report(soundPlayer = createPlayer());
    if (!musicPlayer)
        report(musicPlayer = createPlayer());
}


void RoundScreen::toggleSound(const QString &fileName)
{
    if (const auto err = ::toggleMusic(soundPlayer, m_ctx.folder.sound(fileName)))
        reportPlayback(*err);
}

void RoundScreen::toggleMusic(const QString &fileName)
{
    if (const auto err = ::toggleMusic(musicPlayer, m_ctx.folder.sound(fileName)))
        reportPlayback(*err);
}

void RoundScreen::playSound(const QString &fileName)
{
    if (!soundPlayer)
        return;
    const QString path = m_ctx.folder.sound(fileName);
    soundPlayer->setFileName(path);
    if (soundPlayer->open())
        soundPlayer->play();
    else
        reportPlayback(soundPlayer->lastError().isEmpty() ? QStringLiteral("无法打开文件：%1").arg(path)
                                                          : soundPlayer->lastError());
}

void RoundScreen::reportPlayback(const QString &message)
{
    if (message.isEmpty() || m_playbackReported.contains(message))
        return;
    m_playbackReported.insert(message);
    if (m_ctx.dialogs)
        m_ctx.dialogs->error(message);
}

// ---------------------------------------------------------------- actions

void RoundScreen::openRules(int page)
{
    m_ctx.state.rules_round = QString::number(round());
    m_ctx.state.rules_page = QString::number(page);
    keyFocus->setFocus();
    openScreen(ScreenId::Rules);
}

void RoundScreen::sendTeamNames()
{
    if (m_ctx.broadcaster)
        m_ctx.broadcaster->broadcast(NetRecord::command(QStringLiteral("dwmc"), contest::teamNamesText(settings.teamCount, team_names)));
}

void RoundScreen::stationSelectorChanged(int value)
{
    if (m_settingStation)
        return;
    const int n = settings.teamCount;
    int v = value;
    if (v < 0)
        v = n;
    else if (v > n)
        v = 0;
    if (v != value) {
        m_settingStation = true;
        stationSelector->setValue(v);
        m_settingStation = false;
    }
    m_session.setSelectedStation(v);
    highlightStation(v >= 1 && v <= n ? v : 0);
}

void RoundScreen::selectStation(int station)
{
    m_session.setSelectedStation(station);
    if (station > settings.teamCount)
        return;
    highlightStation(station);
    const QSignalBlocker block(stationSelector);
    stationSelector->setValue(station);
}

void RoundScreen::goBack()
{
    emit goingBack();
    const int r = round();
    auto stopPlayers = [this] {
        if (embeddedMedia)
            embeddedMedia->stop();
        if (animation)
            animation->stop();
    };
    auto backTo = [&](rounds::View v) {
        showView(v);
        hideQuestionPanels();
        stopPlayers();
    };
    switch (r) {
    case 6:
        if (settings.riskMode != 1) {
            if (round6Board->isVisibleTo(this))
                showView(rounds::View::ValueBoard6);
            else if (!questionShown())
                closeScreen();
            else
                backTo(rounds::View::ValueBoard6);
        } else {
            if (valueBoard->isVisibleTo(this))
                showView(rounds::View::QuestionBoard6);
            else if (!questionShown())
                closeScreen();
            else
                backTo(rounds::View::QuestionBoard6);
        }
        return;
    case 2:
    case 7:
    case 8:
    case 9:
        if (board7->isVisibleTo(this) || board8->isVisibleTo(this)) {
            m_session.stopCountdown();
            closeScreen();
        } else if (!questionShown()) {
            closeScreen();
        } else {
            m_session.stopCountdown();
            backTo(rounds::firstView(r, false));
        }
        return;
    case 3:
        if (drawPanel->isVisibleTo(this)) {
            closeScreen();
        } else {
            drawNumber->setText(QStringLiteral("0"));
            backTo(rounds::View::Draw3);
        }
        return;
    default:
        closeScreen();
    }
}

// ---------------------------------------------------------------- keys


bool RoundScreen::handleKey(QKeyEvent *e)
{
    const KeyStroke k = KeyStroke::from(e);
    // A held key repeats its press; only the real release counts.
    if (!(k.release && k.autoRepeat))
        keys.dispatch(k);
    // Every key stops here: no control receives typed text.
    return true;
}

void RoundScreen::registerKeys()
{
    using M = RoundKeyMap::Mods;
    keys.add(QStringLiteral("escape"), {Qt::Key_Escape}, M::Any, [this](const KeyStroke &) {
        for (const auto &step : m_escapeSteps)
            if (step && step())
                return;
        goBack();
    });
    keys.add(QStringLiteral("team_display"), {Qt::Key_PageUp}, M::Any, [this](const KeyStroke &) { openScreen(ScreenId::TeamDisplay); });
    keys.add(QStringLiteral("leaderboard"), {Qt::Key_PageDown}, M::Any,
             [this](const KeyStroke &) { openScreen(ScreenId::Leaderboard); });
    keys.add(QStringLiteral("rules"), {Qt::Key_Insert}, M::Any, [this](const KeyStroke &) { openRules(1); });
    keys.add(QStringLiteral("music"), {Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F}, M::Any, [this](const KeyStroke &k) {
        toggleSound(QStringLiteral("背景音乐_%1.mp3").arg(QChar(k.key)));
    });
    keys.add(QStringLiteral("question_sound"), {Qt::Key_Z}, M::Any, [this](const KeyStroke &) { toggleSound(QStringLiteral("出题.wav")); });
    keys.add(QStringLiteral("help_bar"), {Qt::Key_H}, M::Any, [this](const KeyStroke &) {
        helpBar->setVisible(!helpBar->isVisible());
        helpBar->raise();
    });
    keys.add(QStringLiteral("control_bar"), {Qt::Key_V}, M::NoShift, [this](const KeyStroke &) {
        if (controlBar->isVisible()) {
            controlBar->hide();
            return;
        }
        scoringModeBox->setCurrentText(m_ctx.settings.text(cfg::kContest, QStringLiteral("显示单个分数屏")).trimmed());
        buzzModeBox->setCurrentText(m_session.buzzMode());
        controlBar->show();
        controlBar->raise();
    });
    keys.add(QStringLiteral("right_sound"), {Qt::Key_U, Qt::Key_I, Qt::Key_O, Qt::Key_P}, M::Any,
             [this](const KeyStroke &k) { playSound(QStringLiteral("回答正确_%1.wav").arg(QChar(k.key))); });
    keys.add(QStringLiteral("wrong_sound"), {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R}, M::Any,
             [this](const KeyStroke &k) { playSound(QStringLiteral("回答错误_%1.wav").arg(QChar(k.key))); });
    keys.add(QStringLiteral("tension"), {Qt::Key_L}, M::Shift, [this](const KeyStroke &) {
        if (soundPlayer && soundPlayer->isPlaying())
            soundPlayer->stop();
        else
            playSound(m_ctx.state.sounds.tension.isEmpty() ? QStringLiteral("紧张.wav") : m_ctx.state.sounds.tension);
    });
    keys.add(QStringLiteral("countdown_screen"), {Qt::Key_M}, M::Any, [this](const KeyStroke &) {
        if (soundPlayer)
            soundPlayer->close();
        openScreen(ScreenId::Countdown);
    });
    QList<int> fkeys;
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        fkeys << k;
    keys.add(QStringLiteral("select_station"), fkeys, M::Any,
             [this](const KeyStroke &k) { selectStation(RoundKeyMap::functionKeyNumber(k.key)); });
}
