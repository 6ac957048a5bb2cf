/*
 * Drives two clock screens, each a huge label redrawn from a clock object that a one-second QTimer
 * advances. The screens hold no time of their own. Keys and the preset list call into the clock,
 * then the label is redrawn from the clock's text. The countdown also plays every sound a tick
 * returns through the screen's player. Each show stops the timer and resets the clock, and closing
 * stops both.
 */
#include "host/screens/ui/countdown_screen.h"
#include "common/ui/looks.h"

#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/screens/ui/stage_art.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
// Shared by both clock screens: a centred label covering most of the 1024x768 stage, red digits
// with a yellow shadow; only the pixel size differs (400 for the countdown, 300 for the count-up).
ShadowLabel *bigDigits(QWidget *parent, int pixelSize)
{
    auto *l = new ShadowLabel(parent);
    l->setObjectName(QStringLiteral("lab_djs"));
    l->setGeometry(0, 110, 1024, 520);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(pixelFont(QStringLiteral("Times New Roman"), pixelSize, true));
    l->setColor(QColor(0xff, 0x10, 0x10));
    l->setShadowColor(QColor(0xff, 0xff, 0x00));
    l->setShadowDepth(6);
    return l;
}
} // namespace

CountdownScreen::CountdownScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::Countdown, QStringLiteral("倒计时"), parent,
                     stage::accentFor(4), QStringLiteral("倒 计 时"))
{
    m_display = bigDigits(this, 400);
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("combox_djs"));
    m_presets->setGeometry(904, 728, 110, 30);
    m_presets->setFont(pixelFont(QStringLiteral("黑体"), 18, true));
    // Click focus only, so the list never takes the keyboard by itself and keys keep reaching
    // handleKey through the focus holder.
    m_presets->setFocusPolicy(Qt::ClickFocus);
    m_presets->setStyleSheet(looks::sheet(Look::CountdownPresets));
    // activated fires only on a user's choice, so the clear, refill and setCurrentIndex(-1) in
    // onShow never choose a preset.
    connect(m_presets, &QComboBox::activated, this, &CountdownScreen::choosePreset);
    m_focus = focusHolder();
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CountdownScreen::tick);
}

bool CountdownScreen::onShow()
{
    placeOnStage();
    // The timer is stopped before the reset so no leftover tick from an earlier show lands on the
    // fresh clock.
    m_timer->stop();
    m_presets->clear();
    // Stored presets come only from a bank that exists and is open; otherwise an empty list goes
    // to wholePresets.
    const QStringList stored = ctx().bank && ctx().bankOpen ? ctx().bank->presets() : QStringList();
    m_presets->addItems(StageCountdown::wholePresets(stored));
    // Index -1 with the "0" placeholder shows no preset as chosen until one is picked.
    m_presets->setCurrentIndex(-1);
    m_presets->setPlaceholderText(QStringLiteral("0"));
    m_clock.reset();
    // The round's sound threshold; before any round, only the step to 0 ticks.
    int soundFrom = 0;
    // Only rounds 1 to 10 have a threshold; a setting that fails to convert falls back to 0 as
    // well.
    if (ctx().state.current_round >= 1 && ctx().state.current_round <= 10) {
        try {
            soundFrom = ctx().settings.countdownSoundFrom(ctx().state.current_round);
        } catch (const ConversionError &) {
            soundFrom = 0;
        }
    }
    m_clock.setSoundFrom(soundFrom);
    backdrop()->setHeading(QStringLiteral("倒 计 时"));
    // The painted heading stays only when the picture fails to load, because the picture carries
    // its own.
    if (backdrop()->load(ctx().folder.picture(QStringLiteral("倒计时.jpg"))))
        backdrop()->setHeading({});
    refresh();
    m_focus->setFocus();
    return true;
}

void CountdownScreen::onClose()
{
    if (MediaPlayer *p = player())
        p->close();
    m_timer->stop();
    m_clock.stop();
}

void CountdownScreen::refresh()
{
    m_display->setText(m_clock.displayText());
}

void CountdownScreen::choosePreset(int index)
{
    const auto v = parseIntStrict(m_presets->itemText(index));
    // Item text that does not parse as an integer leaves the clock and the timer untouched.
    if (!v)
        return;
    // Stopping first means a new start never runs on by itself; "'" must start it again.
    m_timer->stop();
    m_clock.choose(*v);
    refresh();
    m_focus->setFocus();
}

void CountdownScreen::tick()
{
    const StageCountdown::Tick t = m_clock.tick();
    // The timer also stops when the clock reports it is no longer running, not only on the stopped
    // flag.
    if (t.stopped || !m_clock.running())
        m_timer->stop();
    refresh();
    if (!t.sounds.isEmpty()) {
        if (MediaPlayer *p = player()) {
            // One player: the time-up sound replaces the last tick.
            for (const QString &s : t.sounds) {
                p->setFileName(ctx().folder.sound(s));
                if (p->open())
                    p->play();
            }
        }
    }
}

bool CountdownScreen::handleKey(QKeyEvent *e)
{
    // Keys aimed at the open preset list stay with the list.
    if (m_presets->view() && m_presets->view()->isVisible())
        return false;
    if (e->type() != QEvent::KeyPress)
        return true;
    switch (e->key()) {
    case Qt::Key_Escape:
        m_timer->stop();
        m_clock.stop();
        closeScreen();
        return true;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        m_clock.restore();
        refresh();
        return true;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        // toggle returns whether the clock now runs, and the timer follows that state.
        if (m_clock.toggle())
            m_timer->start();
        else
            m_timer->stop();
        return true;
    case Qt::Key_Z:
        // Both are stopped so the countdown does not tick on behind the count-up screen.
        m_timer->stop();
        m_clock.stop();
        openScreen(ScreenId::CountUp);
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------

CountUpScreen::CountUpScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::CountUp, QStringLiteral("正计时"), parent,
                     stage::accentFor(3), QStringLiteral("正 计 时"))
{
    m_display = bigDigits(this, 300);
    m_display->setObjectName(QStringLiteral("lab_zjs"));
    // The returned holder is not kept; onShow reaches it through takeFocus.
    focusHolder();
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CountUpScreen::tick);
}

bool CountUpScreen::onShow()
{
    placeOnStage();
    m_timer->stop();
    m_clock.reset();
    m_display->setText(m_clock.text());
    takeFocus();
    return true;
}

void CountUpScreen::onClose()
{
    m_timer->stop();
    m_clock.stop();
}

void CountUpScreen::tick()
{
    m_clock.tick();
    m_display->setText(m_clock.text());
}

bool CountUpScreen::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return true;
    switch (e->key()) {
    case Qt::Key_Escape:
        closeScreen();
        return true;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        m_clock.restore();
        m_display->setText(m_clock.text());
        return true;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        if (m_clock.toggle())
            m_timer->start();
        else
            m_timer->stop();
        return true;
    default:
        return true;
    }
}
