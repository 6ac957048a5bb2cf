/*
 * Implements four show screens on the shared backdrop: round title, award ceremony, publicity and
 * rules. Each follows the same cycle. The constructor builds the widgets. onShow places the screen
 * on the stage, loads its content from the context's state, settings, program folder or question
 * bank, and takes focus. onClose, where a screen has one, stops whatever must not outlast it.
 * handleKey returns true for every event and acts only on a few keys. Playback failures go to the
 * context's dialogs through reportPlayback.
 */
#include "host/screens/ui/ceremony_screens.h"
#include "common/ui/looks.h"

#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/screens/ui/stage_art.h"
#include "host/media/players.h"
#include "host/media/volume.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/kit/picture_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {
void reportPlayback(AppContext &ctx, const std::optional<QString> &error)
{
    // Does nothing when there is no error or no dialogs object, so a caller can pass a toggle's
    // result straight through.
    if (error && ctx.dialogs)
        ctx.dialogs->error(*error);
}

// A music setting that names no file: empty or the settings' default "0".
bool noFileNamed(const QString &name)
{
    const QString t = name.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}
} // namespace

// ---------------------------------------------------------------------------
// Round title

TitleScreen::TitleScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::RoundTitle, QStringLiteral("环节标题"), parent)
{
    // Both fallback labels stay empty unless onShow finds no animation for the round; the round
    // word sits above the round name.
    m_fallback = new ShadowLabel(this);
    m_fallback->setObjectName(QStringLiteral("lab_title"));
    m_fallback->setGeometry(0, 210, 1024, 160);
    m_fallback->setAlignment(Qt::AlignCenter);
    m_fallback->setFont(pixelFont(QStringLiteral("黑体"), 120, true));
    m_fallback->setColor(stage::kGold);
    m_fallback->setShadowColor(QColor(0, 0, 0, 160));
    m_fallback->setShadowDepth(5);
    m_fallbackName = new ShadowLabel(this);
    m_fallbackName->setObjectName(QStringLiteral("lab_title_name"));
    m_fallbackName->setGeometry(0, 400, 1024, 120);
    m_fallbackName->setAlignment(Qt::AlignCenter);
    m_fallbackName->setFont(pixelFont(QStringLiteral("黑体"), 84, true));
    m_fallbackName->setColor(Qt::white);
    m_fallbackName->setShadowColor(QColor(0, 0, 0, 160));
    m_fallbackName->setShadowDepth(4);
    focusHolder();
}

void TitleScreen::ensurePlayers()
{
    // The animation player is made on the first show and attached to the volume once. When the
    // context has no player factory, the screen runs without an animation.
    if (!m_animation && ctx().players) {
        m_animation = ctx().players->createAnimationPlayer(this);
        m_animation->setObjectName(QStringLiteral("ShockwaveFlash1"));
        m_animation->setFocusPolicy(Qt::NoFocus);
        if (ctx().volume)
            ctx().volume->attach(m_animation);
    }
    if (!m_music)
        m_music = player();
}

bool TitleScreen::onShow()
{
    placeOnStage();
    ensurePlayers();
    const int round = ctx().state.current_round;
    // Only rounds 1 to 10 are shown. Any other value leaves the labels empty, the animation
    // stopped and hidden, round 1's accent and no music.
    const bool known = round >= 1 && round <= 10;
    // The labels are cleared first so a previous round's text never shows under a new animation.
    m_fallback->setText({});
    m_fallbackName->setText({});
    backdrop()->setAccent(stage::accentFor(known ? round : 1));
    if (m_animation) {
        m_animation->stop();
        m_animation->hide();
    }
    if (!known) {
        takeFocus();
        return true;
    }
    const QString musicName = ctx().settings.titleMusic();
    // A title music setting that is empty or "0" means no music. A file that fails to open is
    // reported, and the animation still plays.
    if (m_music && !noFileNamed(musicName)) {
        m_music->setFileName(ctx().folder.sound(musicName));
        if (m_music->open())
            m_music->play();
        else
            reportPlayback(ctx(), QStringLiteral("无法播放环节动画音乐 %1：%2").arg(musicName, m_music->lastError()));
    }
    if (m_animation) {
        m_animation->setGeometry(0, 0, 1024, 768);
        m_animation->setLoop(false);
        m_animation->setMovie(ctx().folder.roundTitleAnimation(round));
        m_animation->show();
        m_animation->raise();
        m_animation->play();
    }
    // An empty resolvedFile() means the round has no animation, so the stage text stands in. A
    // round name of "0" counts as unset, and then only the round word shows.
    if (!m_animation || m_animation->resolvedFile().isEmpty()) {
        // No animation for this round: the round's word and name on the stage.
        m_fallback->setText(ProgramFolder::roundPrefix(round));
        QString name = ctx().settings.roundName(round).trimmed();
        m_fallbackName->setText(name == QLatin1String("0") ? QString() : name);
    }
    takeFocus();
    return true;
}

void TitleScreen::onClose()
{
    // The music plays on into the round; the animation stops.
    if (m_animation)
        m_animation->stop();
}

bool TitleScreen::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return true;
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        closeScreen();
        return true;
    }
    // F1 to F10 pick rounds 1 to 10, so F3 sets round 3. The round is set and the stack and round
    // screen are fetched before this screen closes; the round screen is pushed only when both
    // exist.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        ctx().state.current_round = key - Qt::Key_F1 + 1;
        ScreenStack *st = stack();
        Screen *round = ctx().screens.get(ScreenId::Round);
        closeScreen();
        if (st && round)
            st->push(round);
        return true;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Award

AwardScreen::AwardScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::Award, QStringLiteral("颁奖界面"), parent, stage::kGold, QStringLiteral("颁 奖 典 礼"))
{
    // Unlike the title screen, the award animation player is created once, here.
    if (ctx().players) {
        m_animation = ctx().players->createAnimationPlayer(this);
        m_animation->setObjectName(QStringLiteral("ShockwaveFlash1"));
        m_animation->setGeometry(0, 0, 1024, 768);
        m_animation->setFocusPolicy(Qt::NoFocus);
        if (ctx().volume)
            ctx().volume->attach(m_animation);
    }
    const QString style = looks::sheet(Look::AwardControls);
    auto *small = new QLabel(QStringLiteral("小"), this);
    small->setGeometry(986, 168, 30, 24);
    small->setAlignment(Qt::AlignCenter);
    small->setStyleSheet(style);
    auto *large = new QLabel(QStringLiteral("大"), this);
    large->setGeometry(986, 566, 30, 24);
    large->setAlignment(Qt::AlignCenter);
    large->setStyleSheet(style);
    m_volume = new QSlider(Qt::Vertical, this);
    m_volume->setObjectName(QStringLiteral("Track1"));
    m_volume->setRange(0, 255);
    // "小" at the top: the top end is 0.
    m_volume->setInvertedAppearance(true);
    m_volume->setValue(255);
    m_volume->setGeometry(990, 196, 22, 366);
    m_volume->setFocusPolicy(Qt::NoFocus);
    // The slider shows the program's one volume and follows the other sliders.
    if (ctx().volume)
        ctx().volume->bind(m_volume);
    m_play = new QPushButton(QStringLiteral("播放"), this);
    m_play->setObjectName(QStringLiteral("but_play"));
    m_play->setGeometry(928, 716, 80, 32);
    m_play->setFocusPolicy(Qt::NoFocus);
    m_play->setStyleSheet(style);
    // The End key runs the same toggle as this button.
    connect(m_play, &QPushButton::clicked, this, &AwardScreen::toggleMusic);
    focusHolder();
}

bool AwardScreen::onShow()
{
    placeOnStage();
    if (m_animation) {
        const QString movie = ctx().folder.awardAnimation();
        m_animation->stop();
        // The award animation loops. It is lowered first and the backdrop after it, which leaves
        // the backdrop beneath the animation and both beneath the controls.
        m_animation->setLoop(true);
        m_animation->setMovie(movie);
        // With no award animation file, the animation stays hidden and the backdrop shows.
        if (!m_animation->resolvedFile().isEmpty()) {
            m_animation->show();
            m_animation->play();
        } else {
            m_animation->hide();
        }
        m_animation->lower();
        backdrop()->lower();
    }
    // onClose closes the player, so each show starts with the "播放" caption.
    m_play->setText(QStringLiteral("播放"));
    takeFocus();
    return true;
}

void AwardScreen::onClose()
{
    if (m_animation)
        m_animation->stop();
    // Closing the player ends the award music along with the screen.
    if (MediaPlayer *p = player())
        p->close();
    updateCaption();
}

void AwardScreen::toggleMusic()
{
    // The path is read from the award music setting on each press, so a changed setting applies on
    // the next press; the caption then follows the player's playing state.
    const QString path = ctx().folder.sound(ctx().settings.awardMusic());
    reportPlayback(ctx(), ::toggleMusic(player(), path, true));
    updateCaption();
    takeFocus();
}

void AwardScreen::updateCaption()
{
    m_play->setText(player() && player()->isPlaying() ? QStringLiteral("停止") : QStringLiteral("播放"));
}

bool AwardScreen::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return true;
    switch (e->key()) {
    case Qt::Key_Escape:
        closeScreen();
        return true;
    case Qt::Key_End:
        toggleMusic();
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Publicity

PublicityScreen::PublicityScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::Publicity, QStringLiteral("宣传"), parent,
                     QColor(0xff, 0x70, 0x50), QStringLiteral("知 识 竞 赛"))
{
    backdrop()->picture()->setObjectName(QStringLiteral("Image1"));
    focusHolder();
}

bool PublicityScreen::onShow()
{
    placeOnStage();
    // The heading is restored before loading, so it shows whenever the picture is missing and is
    // cleared only when the picture loads.
    backdrop()->setHeading(QStringLiteral("知 识 竞 赛"));
    if (backdrop()->load(ctx().folder.picture(QStringLiteral("宣传口号.jpg"))))
        backdrop()->setHeading({});
    takeFocus();
    return true;
}

void PublicityScreen::onClose()
{
    // The music belongs to this screen: it ends with it.
    if (MediaPlayer *p = player())
        p->close();
}

bool PublicityScreen::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return true;
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        closeScreen();
        return true;
    }
    // A, S, D and F each toggle the music that ProgramFolder::musicName gives for that letter;
    // every other key does nothing.
    const QChar letter = key == Qt::Key_A ? QLatin1Char('A')
                         : key == Qt::Key_S ? QLatin1Char('S')
                         : key == Qt::Key_D ? QLatin1Char('D')
                         : key == Qt::Key_F ? QLatin1Char('F')
                                            : QChar();
    if (!letter.isNull())
        reportPlayback(ctx(), ::toggleMusic(player(), ctx().folder.sound(ProgramFolder::musicName(letter))));
    return true;
}

// ---------------------------------------------------------------------------
// Rules

RulesScreen::RulesScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::Rules, QStringLiteral("规则"), parent)
{
    backdrop()->picture()->setObjectName(QStringLiteral("Image1"));
    m_text = new ShadowLabel(this);
    m_text->setObjectName(QStringLiteral("lab_gznr"));
    m_text->setGeometry(80, 64, 865, 680);
    m_text->setWordWrap(true);
    m_text->setTransparent(true);
    m_text->setShadowColor(Qt::black);
    m_text->setShadowDepth(2);
    focusHolder();
}

bool RulesScreen::onShow()
{
    placeOnStage();
    const QString group = ctx().state.rules_round.trimmed();
    const QString page = ctx().state.rules_page.trimmed();
    std::optional<RulesPage> found;
    // A page is looked up only when both the group and page names are set and the bank is open.
    if (!group.isEmpty() && !page.isEmpty() && ctx().bank && ctx().bankOpen)
        found = ctx().bank->rulesPage(group, page);
    if (!found) {
        // No such page: an empty stage rather than the previous page.
        m_text->setText({});
        backdrop()->clear();
        takeFocus();
        return true;
    }
    m_text->setText(found->gznr);
    // A size that is not a positive integer falls back to 24, so a daxiao of "0" or "abc" gives
    // 24. A colour that does not parse falls back to white.
    const auto size = parseIntStrict(found->daxiao);
    m_text->setFont(storedFont(found->ziti.trimmed(), size && *size > 0 ? *size : 24));
    const auto color = colorFromText(found->yanse);
    m_text->setColor(color ? *color : QColor(Qt::white));
    backdrop()->load(ctx().folder.rulesPicture(found->bjtppath.trimmed()));
    takeFocus();
    return true;
}

bool RulesScreen::handleKey(QKeyEvent *e)
{
    // Escape is the only key that acts here.
    if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Escape)
        closeScreen();
    return true;
}
