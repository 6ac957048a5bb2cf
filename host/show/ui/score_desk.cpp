/*
 * Turns score-bar clicks, control-bar buttons and the score window into changes on the engine's
 * score book, and mirrors the book back onto the twelve score labels whenever the engine reports
 * new scores. The scoring mode picks the path a control-bar add takes: mode 2 opens the window so
 * the host types the amount, mode 3 shows the window, applies the step after a second and hides it
 * two seconds later, and any other mode applies the step at once. Mode-3 steps are chained through
 * one single-shot timer holding one pending callback, which finishWait, skipWait and closeWindow
 * can run early.
 */
#include "host/show/ui/score_desk.h"

#include "common/text_codec.h"
#include "host/config/settings.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/shadow_label.h"
#include "host/show/show_model.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/score_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

ScoreDesk::ScoreDesk(RoundScreen &screen, const BuzzDeskViews &views, QObject *parent)
    : QObject(parent), m_screen(screen), m_views(views)
{
    window = new ScoreWindowView(views.shells.score, this);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    // The callback is moved out and cleared before it runs because it may call wait() and store
    // the next step in m_next.
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        auto next = std::move(m_next);
        m_next = nullptr;
        if (next)
            next();
    });

    connect(views.addPointsButton, &QAbstractButton::clicked, this, [this] { scoreButton(+1); });
    connect(views.takePointsButton, &QAbstractButton::clicked, this, [this] { scoreButton(-1); });
    connect(views.sendScoresButton, &QAbstractButton::clicked, this, [this] { broadcast(); });
    connect(views.scoringModeBox, &QComboBox::activated, this,
            [this](int i) { chooseMode(m_views.scoringModeBox->itemText(i)); });
    // The filter only watches releases and never consumes them, so the labels still get every
    // event.
    for (ShadowLabel *l : views.scoreBar.scoreLabels)
        l->installEventFilter(this);
    connect(window, &ScoreWindowView::entryFocusChanged, this, [this](bool focused) { m_screen.setKeyPreview(!focused); });
    connect(window, &ScoreWindowView::entered, this, &ScoreDesk::applyTyped);
    connect(window, &ScoreWindowView::hideClicked, this, &ScoreDesk::closeWindow);
    connect(&screen.session(), &RoundSession::highlightedStationChanged, this,
            [this] { engine().setSelectedStation(m_screen.highlightedStation()); });
    // The labels show the engine's book, whoever changed it.
    connect(&engine(), &ShowEngine::scoresShown, this, &ScoreDesk::syncLabels);
}

ShowEngine &ScoreDesk::engine() const { return *m_screen.ctx().engine; }

void ScoreDesk::report(const ScoreChange &change)
{
    if (!change.error.isEmpty() && m_screen.ctx().dialogs)
        m_screen.ctx().dialogs->error(change.error);
}

// Stations outside 1..teamCount are ignored; the station is highlighted first, then the typed text
// is added with a positive sign.
void ScoreDesk::enterPoints(int station, const QString &typed, ShowSource source)
{
    if (station < 1 || station > m_screen.settings.teamCount)
        return;
    m_screen.selectStation(station);
    report(engine().addTyped(source, QStringLiteral("typed"), station, typed, +1));
}

bool ScoreDesk::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        for (int i = 0; i < 12; ++i) {
            if (o == m_views.scoreBar.scoreLabels[i]) {
                labelReleased(i + 1, m->button(), m->modifiers());
                break;
            }
        }
    }
    return QObject::eventFilter(o, e);
}

void ScoreDesk::applySettings() { m_mode = m_screen.settings.scoringMode; }

void ScoreDesk::load()
{
    AppContext &ctx = m_screen.ctx();
    engine().setSelectedStation(m_screen.highlightedStation());
    // The selected station is set on the engine before the book is loaded from the scores file
    // with the base score, team count and names.
    engine().loadScores(ctx.folder.scoresIni(), m_screen.settings.baseScore, m_screen.settings.teamCount, m_screen.teamNames,
                        ctx.broadcaster);
}

void ScoreDesk::syncLabels()
{
    const ScoreBook &book = engine().scores();
    // All twelve labels are written whatever the team count; the book gives the text for each
    // station.
    for (int i = 1; i <= 12; ++i)
        m_views.scoreBar.scoreLabels[i - 1]->setText(book.scoreText(i));
}

void ScoreDesk::broadcast() { engine().broadcastScores(); }

void ScoreDesk::addPoints(int sign, bool withSound, ShowSource source)
{
    // The highlighted station, not the control-bar selector, receives the change; nothing happens
    // when none is highlighted.
    const int h = m_screen.highlightedStation();
    if (h < 1)
        return;
    if (withSound)
        m_screen.playSound(sign > 0 ? QStringLiteral("加分.wav") : QStringLiteral("减分.wav"));
    if (m_mode == 2) {
        m_windowStation = h;
        openWindow(sign);
        return;
    }
    // An empty result means the question's point value is not an integer, so the error names that
    // value and no score changes.
    const auto amount = ScoreBook::stepAmount(m_screen.round(), m_screen.session().pointValue(), m_screen.settings.pointStep);
    if (!amount) {
        if (m_screen.ctx().dialogs)
            m_screen.ctx().dialogs->error(notAnIntegerMessage(m_screen.session().pointValue()));
        return;
    }
    const QString command = sign > 0 ? QStringLiteral("plus") : QStringLiteral("minus");
    if (m_mode == 3) {
        // A second add while the window shows completes the first at once.
        finishWait();
        window->open(engine().scores().teamName(h), engine().scores().score(h), false);
        // The amount is captured by value and multiplied as a 64-bit number; for example sign -1
        // and amount 20 give -20 after one second, then the window hides after two more.
        wait(1000, [this, h, sign, source, command, a = *amount] {
            const ScoreChange c = engine().add(source, command, h, qint64(sign) * a);
            window->setScore(engine().scores().score(h));
            report(c);
            wait(2000, [this] { window->hideWindow(); });
        });
        return;
    }
    report(engine().add(source, command, h, qint64(sign) * *amount));
}

void ScoreDesk::scoreButton(int sign)
{
    // The selector value only gates the action; the sound plays here, so addPoints is told not to
    // play it again.
    const int n = m_views.stationSelector->value();
    if (m_screen.highlightedStation() < 1 || n < 1 || n > m_screen.settings.teamCount)
        return;
    m_screen.playSound(sign > 0 ? QStringLiteral("加分.wav") : QStringLiteral("减分.wav"));
    addPoints(sign, false, ShowSource::RoundBar);
}

void ScoreDesk::openWindow(int sign)
{
    m_sign = sign;
    const int h = m_windowStation;
    window->open(engine().scores().teamName(h), engine().scores().score(h), true);
}

// A typed entry that is not applied leaves the text and focus in place so the host can correct it;
// an applied one updates the shown score and clears the entry.
void ScoreDesk::applyTyped(const QString &text)
{
    const ScoreChange c = engine().addTyped(ShowSource::ScoreWindow, QStringLiteral("typed"), m_windowStation, text, m_sign);
    report(c);
    if (!c.applied)
        return;
    window->setScore(engine().scores().score(m_windowStation));
    window->scoreEntry->clear();
    window->hideButton->setFocus(Qt::OtherFocusReason);
}

void ScoreDesk::wait(int ms, std::function<void()> next)
{
    m_next = std::move(next);
    m_waitTimer->start(ms);
}

void ScoreDesk::finishWait()
{
    // Looping rather than stopping once runs every chained step: the mode-3 add schedules the
    // hide, so a single call both applies the change and hides the window.
    while (m_waitTimer->isActive()) {
        m_waitTimer->stop();
        auto next = std::move(m_next);
        m_next = nullptr;
        if (next)
            next();
    }
}

// Unlike finishWait this runs only the current step, and its result tells the caller whether a
// step was pending.
bool ScoreDesk::skipWait()
{
    if (!m_waitTimer->isActive())
        return false;
    m_waitTimer->stop();
    auto next = std::move(m_next);
    m_next = nullptr;
    if (next)
        next();
    return true;
}

void ScoreDesk::closeWindow()
{
    // Hiding the window ends a mode-3 change at once (the score is kept).
    finishWait();
    window->hideWindow();
    m_screen.setKeyPreview(true);
    m_views.keyFocus->setFocus(Qt::OtherFocusReason);
}

void ScoreDesk::labelReleased(int station, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // Shift with any button resends the scores; otherwise left adds and right takes away the
    // configured step regardless of scoring mode, and other buttons do nothing.
    if (mods & Qt::ShiftModifier) {
        broadcast();
        return;
    }
    const int step = m_screen.settings.pointStep;
    if (button == Qt::LeftButton)
        report(engine().add(ShowSource::ScoreLabel, QStringLiteral("plus"), station, step));
    else if (button == Qt::RightButton)
        report(engine().add(ShowSource::ScoreLabel, QStringLiteral("minus"), station, -qint64(step)));
}

void ScoreDesk::chooseMode(const QString &mode)
{
    AppContext &ctx = m_screen.ctx();
    if (!ctx.settings.setScoringMode(mode)) {
        // The chosen mode still holds for this show; the file keeps the old one.
        if (ctx.dialogs)
            ctx.dialogs->error(QStringLiteral("记分模式没有写入设置文件，本场仍按所选的模式 %1 进行：%2")
                                   .arg(mode, ctx.settings.lastError()));
        // If the text is not a whole number the previous mode stays in force, but modeChanged is
        // still emitted.
        if (const auto m = parseIntStrict(mode))
            m_mode = *m;
        m_views.keyFocus->setFocus(Qt::OtherFocusReason);
        emit modeChanged(m_mode);
        return;
    }
    try {
        // When the stored mode cannot be read back, the error is shown and the previous mode is
        // kept.
        m_mode = ctx.settings.scoringMode();
    } catch (const ConversionError &e) {
        if (ctx.dialogs)
            ctx.dialogs->error(e.message);
    }
    m_views.keyFocus->setFocus(Qt::OtherFocusReason);
    emit modeChanged(m_mode);
}
