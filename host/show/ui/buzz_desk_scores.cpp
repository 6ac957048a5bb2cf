/*
 * Changes team scores from the buzz desk. Key and button presses add or take one point step from
 * the highlighted station, and releases on a score label change that label's station directly. The
 * scoring mode decides how the change lands: at once by default, through an amount typed into the
 * score window in mode 2, or after a timed show in that window in mode 3. Each change that lands
 * ends with syncScoreLabels and reportSave. Mode-3 changes are chained scoreWait steps that share
 * one timer and one pending callback, which finishScoreWait or skipWait can run early.
 */
#include "host/show/ui/buzz_desk.h"

// Scores of the buzz desk: keys and buttons that add or take points, the
// three scoring modes with the score window, and clicks on the score labels.

#include "common/net_record.h"
#include "common/text_codec.h"
#include "host/config/settings.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/buzz_views.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/score_window.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

void BuzzDesk::syncScoreLabels()
{
    // Stations are numbered 1..12 while the label array starts at 0, so station i goes to label i
    // - 1.
    for (int i = 1; i <= 12; ++i)
        m_views.scoreBar.scoreLabels[i - 1]->setText(scores.scoreText(i));
}

void BuzzDesk::reportSave()
{
    // The error is shown only when the score book reports one and a dialog service exists.
    if (!scores.lastError().isEmpty() && m_screen.ctx().dialogs)
        m_screen.ctx().dialogs->error(scores.lastError());
}

void BuzzDesk::broadcastScores() { scores.broadcast(); }

void BuzzDesk::addPoints(int sign, bool withSound)
{
    // Points go to the highlighted station; below 1 nothing is highlighted, and the press does
    // nothing, not even the sound.
    const int h = m_screen.highlightedStation();
    if (h < 1)
        return;
    if (withSound)
        m_screen.playSound(sign > 0 ? QStringLiteral("加分.wav") : QStringLiteral("减分.wav"));
    scores.setHighlighted(h);
    if (m_scoringMode == 2) {
        openScoreWindow(sign);
        return;
    }
    // stepAmount gives no value when the session's point value is not an integer; the error names
    // that value and no score changes.
    const auto amount = ScoreBook::stepAmount(m_screen.round(), session().pointValue(),
                                              m_screen.settings.pointStep);
    if (!amount) {
        if (m_screen.ctx().dialogs)
            m_screen.ctx().dialogs->error(notAnIntegerMessage(session().pointValue()));
        return;
    }
    if (m_scoringMode == 3) {
        // A second add while the window shows completes the first at once.
        finishScoreWait();
        scoreWindow->open(scores.teamName(h), scores.score(h), false);
        // The window first shows the old score; 1000 ms later the points land and the new score
        // shows, and 2000 ms after that the window hides. The highlight is set again inside the
        // step so the points land on h even if it moved meanwhile.
        scoreWait(1000, [this, h, sign, a = *amount] {
            scores.setHighlighted(h);
            scores.addToHighlighted(qint64(sign) * a);
            syncScoreLabels();
            scoreWindow->setScore(scores.score(h));
            reportSave();
            scoreWait(2000, [this] { scoreWindow->hideWindow(); });
        });
        return;
    }
    // Sign times step, widened to 64 bits: a step of 10 with sign -1 takes 10 points.
    scores.addToHighlighted(qint64(sign) * *amount);
    syncScoreLabels();
    reportSave();
}

void BuzzDesk::scoreButton(int sign)
{
    const int n = m_views.stationSelector->value();
    // The points still go to the highlighted station; the selector only has to hold a number from
    // 1 to the team count.
    if (m_screen.highlightedStation() < 1 || n < 1 || n > m_screen.settings.teamCount)
        return;
    m_screen.playSound(sign > 0 ? QStringLiteral("加分.wav") : QStringLiteral("减分.wav"));
    addPoints(sign, false);
}

void BuzzDesk::openScoreWindow(int sign)
{
    // Kept for applyTyped, which applies the typed amount with this sign.
    m_scoreSign = sign;
    const int h = scores.highlighted();
    scoreWindow->open(scores.teamName(h), scores.score(h), true);
}

void BuzzDesk::applyTyped(const QString &text)
{
    const auto err = scores.applyTyped(text, m_scoreSign);
    if (err) {
        if (m_screen.ctx().dialogs)
            m_screen.ctx().dialogs->error(*err);
        return;
    }
    syncScoreLabels();
    if (scores.highlighted() >= 1)
        scoreWindow->setScore(scores.score(scores.highlighted()));
    reportSave();
    scoreWindow->ed_fenshu->clear();
    scoreWindow->Button1->setFocus(Qt::OtherFocusReason);
}

void BuzzDesk::scoreWait(int ms, std::function<void()> next)
{
    m_scoreNext = std::move(next);
    m_scoreTimer->start(ms);
}

void BuzzDesk::finishScoreWait()
{
    // A loop, not one call: the first mode-3 step starts the 2000 ms hide wait from inside its
    // callback, so the loop runs that one too and the whole chain ends here.
    while (m_scoreTimer->isActive()) {
        m_scoreTimer->stop();
        auto next = std::move(m_scoreNext);
        m_scoreNext = nullptr;
        if (next)
            next();
    }
}

// Only the pending step runs, so a mode-3 chain goes on to its next wait; otherwise the remaining
// result steps run at once. Returns whether anything was waiting.
bool BuzzDesk::skipWait()
{
    if (m_scoreTimer->isActive()) {
        m_scoreTimer->stop();
        auto next = std::move(m_scoreNext);
        m_scoreNext = nullptr;
        if (next)
            next();
        return true;
    }
    if (m_stepTimer->isActive()) {
        m_stepTimer->stop();
        runSteps();
        return true;
    }
    return false;
}

void BuzzDesk::closeScoreWindow()
{
    // Hiding the window ends a mode-3 change at once (the score is kept).
    finishScoreWait();
    scoreWindow->hideWindow();
    m_screen.setKeyPreview(true);
    m_views.keyFocus->setFocus(Qt::OtherFocusReason);
}

void BuzzDesk::scoreLabelReleased(int station, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // Shift with any button only sends the scores out, without changing them.
    if (mods & Qt::ShiftModifier) {
        broadcastScores();
        return;
    }
    const int step = m_screen.settings.pointStep;
    // With a step of 10, a left release adds 10 and a right release takes 10; other buttons change
    // nothing.
    if (button == Qt::LeftButton)
        scores.addToStation(station, step);
    else if (button == Qt::RightButton)
        scores.addToStation(station, -qint64(step));
    else
        return;
    syncScoreLabels();
    reportSave();
}

void BuzzDesk::chooseScoringMode(const QString &mode)
{
    AppContext &ctx = m_screen.ctx();
    // When the settings file cannot take the mode, the text is parsed here; a text that is not an
    // integer leaves the mode as it was.
    if (!ctx.settings.setScoringMode(mode)) {
        // The chosen mode still holds for this show; the file keeps the old one.
        if (ctx.dialogs)
            ctx.dialogs->error(QStringLiteral("记分模式没有写入设置文件，本场仍按所选的模式 %1 进行：%2")
                                   .arg(mode, ctx.settings.lastError()));
        if (const auto m = parseIntStrict(mode))
            m_scoringMode = *m;
        m_views.keyFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // A value that cannot be converted keeps the old mode and shows the error.
        m_scoringMode = ctx.settings.scoringMode();
    } catch (const ConversionError &e) {
        if (ctx.dialogs)
            ctx.dialogs->error(e.message);
    }
    m_views.keyFocus->setFocus(Qt::OtherFocusReason);
}
