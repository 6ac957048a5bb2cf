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
    connect(&m_session, &RoundSession::buzzModeChanged, lab_qdms_bz, &QLabel::setText);
    connect(&m_session, &RoundSession::countdownChanged, this,
            [this](int kind, int seconds) { countdownLabels()[size_t(kind)]->setText(QString::number(seconds)); });
}

void RoundScreen::wireControlBar()
{
    connect(ed_th, &QSpinBox::valueChanged, this, &RoundScreen::stationSelectorChanged);
    connect(SpeedButton5, &QAbstractButton::clicked, this, &RoundScreen::hideQuestion);
    connect(but_defen, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::TeamDisplay); });
    connect(but_paihangbang, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::Leaderboard); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { openRules(1); });
    connect(SpeedButton6, &QAbstractButton::clicked, this, [this] { openRules(2); });
    connect(SpeedButton8, &QAbstractButton::clicked, this, [this] { openRules(3); });
    connect(but_mjs, &QAbstractButton::clicked, this, [this] { keys.dispatch({Qt::Key_M, Qt::NoModifier, false, false}); });
    connect(Track1, &QSlider::valueChanged, this, [this](int v) {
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
    connect(SpeedButton20, &QAbstractButton::clicked, this, &RoundScreen::sendTeamNames);
    connect(SpeedButton13, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_A.mp3")); });
    connect(SpeedButton15, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_S.mp3")); });
    connect(SpeedButton16, &QAbstractButton::clicked, this, [this] {
        if (musicPlayer)
            musicPlayer->stop();
    });
}

QList<QWidget *> RoundScreen::controlBarControls() const
{
    QList<QWidget *> out = {ed_th, but_chuti, but_time, SpeedButton7, SpeedButton5, but_jiafen, but_jianfen, but_defen,
                            but_paihangbang, SpeedButton3, SpeedButton6, SpeedButton8, but_mjs, combo_qdms, combo_jfms, Track1};
    for (auto *b : rightButtons)
        out << b;
    for (auto *b : wrongButtons)
        out << b;
    out << SpeedButton4 << SpeedButton20 << SpeedButton13 << SpeedButton15 << SpeedButton16 << but_zcr;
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
    return {Panel_xzt, panel_wendati, Panel_lianxianti, Panel_tupianti, Panel_duomeiti, Panel_flash};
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
    return {lab_time, lab_wdttime, lab_lxttime, lab_tpttime, lab_mediatime};
}

QList<QWidget *> RoundScreen::boards() const
{
    return {Panel_xztm2, Panel_xztm7, Panel_xztm8, Panel_zhyb_xzfz, Panel_zhyb_xztm, panel_chouti};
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
    Edit1->setFocus();
}

void RoundScreen::showView(rounds::View v)
{
    QWidget *target = nullptr;
    switch (v) {
    case rounds::View::Home:
        break;
    case rounds::View::Board2:
        target = Panel_xztm2;
        break;
    case rounds::View::Draw3:
        target = panel_chouti;
        break;
    case rounds::View::ValueBoard6:
        target = Panel_zhyb_xzfz;
        break;
    case rounds::View::QuestionBoard6:
        target = Panel_zhyb_xztm;
        break;
    case rounds::View::Board7:
        target = Panel_xztm7;
        break;
    case rounds::View::Board8:
        target = Panel_xztm8;
        break;
    }
    for (QWidget *b : boards())
        b->setVisible(b == target);
    if (target) {
        target->move(0, 0);
        target->raise();
        Panel1->raise();
        panel_help->raise();
        Panel_kongzhitai->raise();
    }
}

rounds::View RoundScreen::currentView() const
{
    auto vis = [this](QWidget *w) { return w->isVisibleTo(const_cast<RoundScreen *>(this)); };
    if (vis(Panel_xztm2))
        return rounds::View::Board2;
    if (vis(panel_chouti))
        return rounds::View::Draw3;
    if (vis(Panel_zhyb_xzfz))
        return rounds::View::ValueBoard6;
    if (vis(Panel_zhyb_xztm))
        return rounds::View::QuestionBoard6;
    if (vis(Panel_xztm7))
        return rounds::View::Board7;
    if (vis(Panel_xztm8))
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
        lab_fz[i]->setTransparent(i + 1 != station);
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
    Panel_kongzhitai->move(0, l.controlTop);
    Panel1->setGeometry(0, l.barTop, ScoreBarLayout::kBarWidth, l.barHeight);
    panel_help->move(0, l.helpTop);
    for (QWidget *p : Panel_dw)
        p->hide();
    for (int k = 0; k < l.places.size(); ++k) {
        Panel_dw[k]->move(l.places[k]);
        Panel_dw[k]->show();
    }
    Panel1->setVisible(settings.showScoreBar);
    Panel_kongzhitai->setVisible(!settings.controlBarManual);
}

void RoundScreen::stepResetPanels()
{
    for (int i = 0; i < settings.teamCount; ++i) {
        lab_fz[i]->setText(QString::number(settings.baseScore));
        lab_fz[i]->setTransparent(true);
    }
    if (m_session.highlightedStation() <= settings.teamCount)
        m_session.setHighlightedStation(0);
    hideQuestionPanels();
    for (QWidget *b : boards())
        b->hide();
    for (QWidget *p : {static_cast<QWidget *>(panel_qiangda), panel_qddjs, static_cast<QWidget *>(Panel_jishi),
                       static_cast<QWidget *>(Panel_dgjishi), static_cast<QWidget *>(Panel_jifen)})
        p->hide();
    panel_help->hide();
}

void RoundScreen::stepSoundNames() { m_ctx.state.sounds.assign(); }

void RoundScreen::stepLoadScores()
{
    const ScoreFile scores(m_ctx.folder.scoresIni());
    for (int i = 1; i <= settings.teamCount; ++i) {
        const int d = toIntOrThrow(scores.storedScoreText(i));
        lab_fz[i - 1]->setText(QString::number(d + settings.baseScore));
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
        loadPicture(image_sy, pics.home);
        break;
    case rounds::HomeTarget::Board2:
        loadPicture(Panel_xztm2->background, pics.home);
        break;
    case rounds::HomeTarget::Draw3:
        loadPicture(panel_chouti->background, pics.home);
        break;
    case rounds::HomeTarget::Board7:
        loadPicture(Panel_xztm7->background, pics.home);
        break;
    case rounds::HomeTarget::Board8:
        loadPicture(Panel_xztm8->background, pics.home);
        break;
    case rounds::HomeTarget::Round6:
        loadPicture(Panel_zhyb_xzfz->background, pics.home);
        loadPicture(Panel_zhyb_xztm->background, pics.round6Question);
        break;
    }
    loadPicture(Panel_xzt->background, pics.choice);
    loadPicture(panel_wendati->background, pics.qa);
    loadPicture(Panel_lianxianti->background, pics.matching);
    if (flash_qd) {
        flash_qd->setMovie(m_ctx.folder.buzzResultAnimation());
        flash_qd->stop();
    }
    applyTitles();
}

void RoundScreen::applyTitles()
{
    const RoundTitle &t = settings.title;
    QList<ShadowLabel *> labels = {lab_xzt, lab_wdt, lab_lxt};
    const QStringList extra = rounds::extraTitleLabels(round());
    for (ShadowLabel *l : {lab_2_bt, lab_7_bt, lab_8_bt, lab_6_xf, lab_6_xt}) {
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
    lab_xzttm->setText(QString());
    for (int i = 0; i < 6; ++i) {
        lab_opt[i]->setText(QString());
        lab_opt[i]->setTransparent(true);
        lab_opt[i]->show();
        Image_opt[i]->show();
    }
    ed_wendati->hide();
    ed_wendatida->hide();
    for (QWidget *p : {Panel_lianxianti, Panel_tupianti, Panel_duomeiti, Panel_flash})
        p->hide();
    if (media)
        media->close();
    if (Flash1)
        Flash1->stop();
    m_session.setCountdowns(settings.countdowns);
}

void RoundScreen::stepBuzzIndicator()
{
    Shape_qdxs->setColor(Qt::red);
    m_session.setBuzzerReady(true);
    m_session.setBuzzMode(settings.buzzModeText);
    but_zcr->setEnabled(settings.buzzModeText == QLatin1String("4"));
    // The control bar may be on screen from the start: its boxes show the
    // configured modes.
    combo_qdms->setCurrentText(settings.buzzModeText.trimmed());
    combo_jfms->setCurrentText(settings.scoringModeText.trimmed());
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
    Edit1->setFocus();
    {
        const QSignalBlocker block(ed_th);
        ed_th->setValue(0);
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
    but_time->setText(QStringLiteral("计时开始"));
    m_session.setSelectedStation(0);
}

// ---------------------------------------------------------------- close step

void RoundScreen::onClose()
{
    if (Flash1)
        Flash1->stop();
    if (media)
        media->close();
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
    if (!media) {
        media = m_ctx.players->createEmbeddedPlayer(Panel_duomeiti);
        if (media) {
            media->setObjectName(QStringLiteral("media"));
            media->setGeometry(130, 143, 764, 476);
            attach(media);
            connect(media, &EmbeddedPlayer::errorOccurred, this, &RoundScreen::reportPlayback, Qt::QueuedConnection);
            connect(media, &EmbeddedPlayer::playStateChanged, this, [this](bool playing) {
                if (!playing)
                    Edit1->setFocus();
            });
        }
    }
    if (!Flash1) {
        Flash1 = m_ctx.players->createAnimationPlayer(Panel_flash);
        if (Flash1) {
            Flash1->setObjectName(QStringLiteral("Flash1"));
            Flash1->setGeometry(0, 0, 1024, 768);
            attach(Flash1);
        }
    }
    if (!flash_qd) {
        flash_qd = m_ctx.players->createAnimationPlayer(panel_qiangda);
        if (flash_qd) {
            flash_qd->setObjectName(QStringLiteral("flash_qd"));
            flash_qd->setGeometry(0, 0, 1024, 768);
            attach(flash_qd);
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
    Edit1->setFocus();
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
        ed_th->setValue(v);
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
    const QSignalBlocker block(ed_th);
    ed_th->setValue(station);
}

void RoundScreen::goBack()
{
    emit goingBack();
    const int r = round();
    auto stopPlayers = [this] {
        if (media)
            media->stop();
        if (Flash1)
            Flash1->stop();
    };
    auto backTo = [&](rounds::View v) {
        showView(v);
        hideQuestionPanels();
        stopPlayers();
    };
    switch (r) {
    case 6:
        if (settings.riskMode != 1) {
            if (Panel_zhyb_xztm->isVisibleTo(this))
                showView(rounds::View::ValueBoard6);
            else if (!questionShown())
                closeScreen();
            else
                backTo(rounds::View::ValueBoard6);
        } else {
            if (Panel_zhyb_xzfz->isVisibleTo(this))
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
        if (Panel_xztm7->isVisibleTo(this) || Panel_xztm8->isVisibleTo(this)) {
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
        if (panel_chouti->isVisibleTo(this)) {
            closeScreen();
        } else {
            lab_ctnum->setText(QStringLiteral("0"));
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
        panel_help->setVisible(!panel_help->isVisible());
        panel_help->raise();
    });
    keys.add(QStringLiteral("control_bar"), {Qt::Key_V}, M::NoShift, [this](const KeyStroke &) {
        if (Panel_kongzhitai->isVisible()) {
            Panel_kongzhitai->hide();
            return;
        }
        combo_jfms->setCurrentText(m_ctx.settings.text(cfg::kContest, QStringLiteral("显示单个分数屏")).trimmed());
        combo_qdms->setCurrentText(m_session.buzzMode());
        Panel_kongzhitai->show();
        Panel_kongzhitai->raise();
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
