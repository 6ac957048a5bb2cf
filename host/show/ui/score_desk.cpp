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
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        auto next = std::move(m_next);
        m_next = nullptr;
        if (next)
            next();
    });
    book.setBroadcaster(screen.ctx().broadcaster);

    connect(views.addPointsButton, &QAbstractButton::clicked, this, [this] { scoreButton(+1); });
    connect(views.takePointsButton, &QAbstractButton::clicked, this, [this] { scoreButton(-1); });
    connect(views.sendScoresButton, &QAbstractButton::clicked, this, [this] { broadcast(); });
    connect(views.scoringModeBox, &QComboBox::activated, this,
            [this](int i) { chooseMode(m_views.scoringModeBox->itemText(i)); });
    for (ShadowLabel *l : views.scoreBar.scoreLabels)
        l->installEventFilter(this);
    connect(window, &ScoreWindowView::entryFocusChanged, this, [this](bool focused) { m_screen.setKeyPreview(!focused); });
    connect(window, &ScoreWindowView::entered, this, &ScoreDesk::applyTyped);
    connect(window, &ScoreWindowView::hideClicked, this, &ScoreDesk::closeWindow);
    connect(&screen.session(), &RoundSession::highlightedStationChanged, this, &ScoreDesk::publish);
}

void ScoreDesk::publish()
{
    if (ShowModel *m = m_screen.ctx().show) {
        std::array<int, ShowModel::kStations> scores{};
        for (int i = 1; i <= ShowModel::kStations; ++i)
            scores[size_t(i - 1)] = book.score(i);
        m->setScores(scores, m_screen.highlightedStation());
    }
}

void ScoreDesk::enterPoints(int station, const QString &typed)
{
    if (station < 1 || station > m_screen.settings.teamCount)
        return;
    m_screen.selectStation(station);
    book.setHighlighted(station);
    if (const auto err = book.applyTyped(typed, +1)) {
        if (m_screen.ctx().dialogs)
            m_screen.ctx().dialogs->error(*err);
        return;
    }
    syncLabels();
    reportSave();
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
    book.setPath(m_screen.ctx().folder.scoresIni());
    book.setBroadcaster(m_screen.ctx().broadcaster);
    book.load(m_screen.settings.baseScore, m_screen.settings.teamCount);
    if (ShowModel *m = m_screen.ctx().show)
        m->setTeams(m_screen.settings.teamCount, m_screen.settings.baseScore, m_screen.teamNames);
    syncLabels();
}

void ScoreDesk::syncLabels()
{
    for (int i = 1; i <= 12; ++i)
        m_views.scoreBar.scoreLabels[i - 1]->setText(book.scoreText(i));
    publish();
}

void ScoreDesk::reportSave()
{
    if (!book.lastError().isEmpty() && m_screen.ctx().dialogs)
        m_screen.ctx().dialogs->error(book.lastError());
}

void ScoreDesk::broadcast() { book.broadcast(); }

void ScoreDesk::addPoints(int sign, bool withSound)
{
    const int h = m_screen.highlightedStation();
    if (h < 1)
        return;
    if (withSound)
        m_screen.playSound(sign > 0 ? QStringLiteral("加分.wav") : QStringLiteral("减分.wav"));
    book.setHighlighted(h);
    if (m_mode == 2) {
        openWindow(sign);
        return;
    }
    const auto amount = ScoreBook::stepAmount(m_screen.round(), m_screen.session().pointValue(), m_screen.settings.pointStep);
    if (!amount) {
        if (m_screen.ctx().dialogs)
            m_screen.ctx().dialogs->error(notAnIntegerMessage(m_screen.session().pointValue()));
        return;
    }
    if (m_mode == 3) {
        // A second add while the window shows completes the first at once.
        finishWait();
        window->open(book.teamName(h), book.score(h), false);
        wait(1000, [this, h, sign, a = *amount] {
            book.setHighlighted(h);
            book.addToHighlighted(qint64(sign) * a);
            syncLabels();
            window->setScore(book.score(h));
            reportSave();
            wait(2000, [this] { window->hideWindow(); });
        });
        return;
    }
    book.addToHighlighted(qint64(sign) * *amount);
    syncLabels();
    reportSave();
}

void ScoreDesk::scoreButton(int sign)
{
    const int n = m_views.stationSelector->value();
    if (m_screen.highlightedStation() < 1 || n < 1 || n > m_screen.settings.teamCount)
        return;
    m_screen.playSound(sign > 0 ? QStringLiteral("加分.wav") : QStringLiteral("减分.wav"));
    addPoints(sign, false);
}

void ScoreDesk::openWindow(int sign)
{
    m_sign = sign;
    const int h = book.highlighted();
    window->open(book.teamName(h), book.score(h), true);
}

void ScoreDesk::applyTyped(const QString &text)
{
    const auto err = book.applyTyped(text, m_sign);
    if (err) {
        if (m_screen.ctx().dialogs)
            m_screen.ctx().dialogs->error(*err);
        return;
    }
    syncLabels();
    if (book.highlighted() >= 1)
        window->setScore(book.score(book.highlighted()));
    reportSave();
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
    while (m_waitTimer->isActive()) {
        m_waitTimer->stop();
        auto next = std::move(m_next);
        m_next = nullptr;
        if (next)
            next();
    }
}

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
    if (mods & Qt::ShiftModifier) {
        broadcast();
        return;
    }
    const int step = m_screen.settings.pointStep;
    if (button == Qt::LeftButton)
        book.addToStation(station, step);
    else if (button == Qt::RightButton)
        book.addToStation(station, -qint64(step));
    else
        return;
    syncLabels();
    reportSave();
}

void ScoreDesk::chooseMode(const QString &mode)
{
    AppContext &ctx = m_screen.ctx();
    if (!ctx.settings.setScoringMode(mode)) {
        // The chosen mode still holds for this show; the file keeps the old one.
        if (ctx.dialogs)
            ctx.dialogs->error(QStringLiteral("记分模式没有写入设置文件，本场仍按所选的模式 %1 进行：%2")
                                   .arg(mode, ctx.settings.lastError()));
        if (const auto m = parseIntStrict(mode))
            m_mode = *m;
        m_views.keyFocus->setFocus(Qt::OtherFocusReason);
        emit modeChanged(m_mode);
        return;
    }
    try {
        m_mode = ctx.settings.scoringMode();
    } catch (const ConversionError &e) {
        if (ctx.dialogs)
            ctx.dialogs->error(e.message);
    }
    m_views.keyFocus->setFocus(Qt::OtherFocusReason);
    emit modeChanged(m_mode);
}
