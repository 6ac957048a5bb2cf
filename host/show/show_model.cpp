/*
 * Holds the facts the views show: the screen with its actions and choices, the round and its
 * question count, the board, the countdown, the buzz state and the scores. It turns the views'
 * requests into ShowCommand requests only after checking them against those facts. Most setters
 * emit their signal only on a real difference; setQuestion, setNextQuestion and setTeams always
 * emit. ShowEngine refreshes the command states from these signals. The buzz state is read from
 * the BuzzGate given to setParts and refreshed on each judgement, while the owned all-teams round
 * forwards its changes and logs its refusals.
 */
#include "host/show/show_model.h"

#include "common/message_log.h"
#include "host/buzz/station_registry.h"

ShowModel::ShowModel(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ShowCommand>();
    // Until setTeams and setScores arrive, every station shows 1000 and has an empty name.
    m_scores.teamNames = QStringList(kStations, QString());
    m_scores.scores.fill(1000);
    connect(&m_allAnswer, &AllAnswerRound::changed, this, &ShowModel::allAnswerChanged);
    // Every refused answer is on record.
    connect(&m_allAnswer, &AllAnswerRound::refused, this, [this](int station, AllAnswerRound::Refusal r, const QString &answer) {
        // A refusal is logged only when setParts has supplied a message log. The answer is cut to
        // its first 40 characters.
        if (m_messages)
            m_messages->post(ShowMessage::Level::Warning, QStringLiteral("全员作答"),
                             (station >= 1 ? QStringLiteral("%1号的答案").arg(station) : QStringLiteral("未占台号的手机的答案"))
                                 + QStringLiteral("“%1”未收下：%2").arg(answer.left(40), AllAnswerRound::refusalText(r)));
    });
}

void ShowModel::enterAllAnswer(int station, const QString &answer)
{
    // A station out of range is dropped without a message.
    if (station >= 1 && station <= kStations)
        request({ShowCommand::Kind::AllAnswerEnter, {}, station, answer});
}

void ShowModel::markAllAnswer(int station, int mark)
{
    // The mark must be -1, 0 or 1, the same range CommandArgs uses for a mark.
    if (station >= 1 && station <= kStations && mark >= -1 && mark <= 1)
        request({ShowCommand::Kind::AllAnswerMark, {}, station, {}, mark});
}

void ShowModel::submitPhoneAnswer(int held, int claimed, const QString &answer)
{
    // The held and claimed stations go unchecked to the round, which decides and reports any
    // refusal.
    m_allAnswer.submit(held, claimed, answer);
}

void ShowModel::setParts(BuzzGate *gate, StationRegistry *stations, MessageLog *messages)
{
    // The old gate's connections to this model are cut before it is replaced, so a swapped gate no
    // longer drives onJudged.
    if (m_gate)
        disconnect(m_gate, nullptr, this, nullptr);
    m_gate = gate;
    m_stations = stations;
    m_messages = messages;
    // From the network thread the report is queued to this one.
    if (m_gate)
        connect(m_gate, &BuzzGate::judged, this, &ShowModel::onJudged);
    emit partsChanged();
    // Refreshing here makes the buzz state follow the new gate, or fall back to the defaults when
    // the gate is null.
    refreshBuzz();
}

void ShowModel::setScreen(const QString &name, const QString &caption)
{
    if (name == m_screen && caption == m_screenCaption)
        return;
    m_screen = name;
    m_screenCaption = caption;
    // The old actions belonged to the previous screen. The new screen must send setActions before
    // trigger() accepts anything.
    m_actions.clear();
    emit screenChanged(name);
    emit actionsChanged();
    // choicesChanged fires because choices are kept per screen and the screen on top changed.
    emit choicesChanged();
}

void ShowModel::setActions(const QString &screen, const QList<ShowAction> &actions)
{
    // Only the screen on top speaks for the control bar.
    if (screen != m_screen || actions == m_actions)
        return;
    m_actions = actions;
    emit actionsChanged();
}

bool ShowModel::roundOnTop() const
{
    // The round screen is recognised by the presence of the action but_jiafen among the top
    // screen's actions.
    for (const ShowAction &a : m_actions)
        if (a.name == QLatin1String("but_jiafen"))
            return true;
    return false;
}

void ShowModel::setChoices(const QString &screen, const QList<ShowAction> &choices)
{
    // contains() is needed because value() of a missing screen gives an empty list, which would
    // equal a first, empty list of choices.
    if (m_choices.value(screen) == choices && m_choices.contains(screen))
        return;
    m_choices.insert(screen, choices);
    if (screen == m_screen)
        emit choicesChanged();
}

void ShowModel::setRound(int round, const QString &name)
{
    if (round == m_round && name == m_roundName)
        return;
    // A new round resets the count and the counted key, so its first question counts as 1 even if
    // it repeats the last one. A change of name alone keeps the count.
    if (round != m_round) {
        m_question.number = 0;
        m_counted.clear();
    }
    m_round = round;
    m_roundName = name;
    emit roundChanged();
}

void ShowModel::setQuestion(const ShownQuestion &q)
{
    m_question.shown = q;
    m_question.revealed = false;
    // A question is published more than once while it is put on the stage;
    // it counts once.
    if (!q.kind.isEmpty()) {
        // Kind, text and options are joined by newlines into one key. Example: the same question
        // published twice keeps number at 1, and a different one makes it 2. The reveal is reset
        // on every call.
        const QString key = q.kind + QLatin1Char('\n') + q.question + QLatin1Char('\n') + q.options.join(QLatin1Char('\n'));
        if (key != m_counted) {
            m_counted = key;
            ++m_question.number;
        }
    }
    emit questionChanged();
}

void ShowModel::setAnswerRevealed(bool revealed)
{
    if (m_question.revealed == revealed)
        return;
    m_question.revealed = revealed;
    emit questionChanged();
}

void ShowModel::setQuestionHidden(bool hidden)
{
    if (m_question.hidden == hidden)
        return;
    m_question.hidden = hidden;
    emit questionChanged();
}

void ShowModel::setBoard(const Board &board)
{
    if (board == m_board)
        return;
    m_board = board;
    emit boardChanged();
}

void ShowModel::setNextQuestion(const NextQuestion &next)
{
    m_next = next;
    emit nextQuestionChanged();
}

void ShowModel::setCountdown(int seconds, bool running)
{
    if (seconds == m_countdown.seconds && running == m_countdown.running)
        return;
    m_countdown = {seconds, running};
    emit countdownChanged();
}

// Builds a fresh Buzz, so without a gate every field returns to its default. The countdown text is
// kept only while the window shows a countdown; otherwise it is empty.
void ShowModel::refreshBuzz(const QString &countdownText)
{
    Buzz b;
    if (m_gate) {
        const BuzzWindow w = m_gate->state();
        const GatePhase phase = m_gate->phase();
        b.mode = phase.mode;
        b.window = phase.window;
        b.decidedStation = phase.decidedStation;
        b.foul = phase.foul;
        switch (phase.kind) {
        case GatePhase::Kind::Decided: b.phase = BuzzPhase::Decided; break;
        case GatePhase::Kind::Countdown: b.phase = BuzzPhase::Countdown; break;
        case GatePhase::Kind::Open: b.phase = BuzzPhase::Open; break;
        case GatePhase::Kind::Closed: b.phase = BuzzPhase::Closed; break;
        }
        // A null text keeps the step shown last.
        if (w.countdownShown())
            b.countdownText = countdownText.isNull() ? m_buzz.countdownText : countdownText;
        const QList<BuzzPress> log = m_gate->windowLog();
        // The log is announced again when its length changes or a new window starts, even if the
        // length happens to match.
        if (log.size() != m_log.size() || b.window != m_buzz.window) {
            m_log = log;
            emit buzzLogChanged();
        }
    }
    if (b.phase != m_buzz.phase || b.mode != m_buzz.mode || b.window != m_buzz.window
        || b.decidedStation != m_buzz.decidedStation || b.foul != m_buzz.foul || b.countdownText != m_buzz.countdownText) {
        m_buzz = b;
        emit buzzChanged();
    }
}

void ShowModel::onJudged(const BuzzPress &press)
{
    // Passing the current text keeps the countdown step shown last.
    Q_UNUSED(press)
    // The gate's log is the record; a report overtaken by a new window only
    // refreshes what is current.
    refreshBuzz(m_buzz.countdownText);
}

void ShowModel::setTeams(int teamCount, int baseScore, const QStringList &names)
{
    // The team count is clamped to 0..kStations, and the names are cut or padded to kStations.
    // Example: three names become three names followed by empty strings.
    m_scores.teamCount = qBound(0, teamCount, kStations);
    m_scores.baseScore = baseScore;
    QStringList n = names.mid(0, kStations);
    while (n.size() < kStations)
        n << QString();
    m_scores.teamNames = n;
    emit scoresChanged();
}

void ShowModel::setScores(const std::array<int, kStations> &scores, int highlighted)
{
    if (scores == m_scores.scores && highlighted == m_scores.highlighted)
        return;
    m_scores.scores = scores;
    m_scores.highlighted = highlighted;
    emit scoresChanged();
}

void ShowModel::trigger(const QString &action)
{
    // A name the screen on top does not offer, or offers disabled, is no
    // request at all.
    for (const ShowAction &a : m_actions)
        if (a.name == action) {
            if (a.enabled)
                request({ShowCommand::Kind::Action, action, 0, {}});
            return;
        }
}

void ShowModel::selectStation(int station)
{
    if (station >= 1 && station <= kStations)
        request({ShowCommand::Kind::SelectStation, {}, station, {}});
}

void ShowModel::addPoints(int station, ShowSource source)
{
    if (stationInRange(station))
        request({ShowCommand::Kind::AddPoints, {}, station, {}, 0, source});
}

void ShowModel::takePoints(int station, ShowSource source)
{
    if (stationInRange(station))
        request({ShowCommand::Kind::TakePoints, {}, station, {}, 0, source});
}

void ShowModel::enterPoints(int station, const QString &typed, ShowSource source)
{
    if (stationInRange(station))
        request({ShowCommand::Kind::EnterPoints, {}, station, typed, 0, source});
}

void ShowModel::choose(const QString &name, int value)
{
    for (const ShowAction &a : choices()) {
        if (a.name != name)
            continue;
        // A Choice takes an index into its items, so three items allow 0..2. A Number takes
        // minimum..maximum inclusive. Any other kind is never requested.
        const bool inside = a.kind == ShowAction::Kind::Choice   ? value >= 0 && value < a.items.size()
                            : a.kind == ShowAction::Kind::Number ? value >= a.minimum && value <= a.maximum
                                                                 : false;
        if (a.enabled && inside)
            request({ShowCommand::Kind::Choose, name, 0, {}, value});
        return;
    }
}

void ShowModel::pickTile(int place)
{
    if (!m_board.shown)
        return;
    // Only the first tile with that place is considered, and it must accept a pick.
    for (const Tile &t : m_board.tiles)
        if (t.place == place) {
            if (t.takes)
                request({ShowCommand::Kind::PickTile, {}, 0, {}, place});
            return;
        }
}

void ShowModel::pickValue(int k)
{
    if (!m_board.valuesShown)
        return;
    for (const Tile &t : m_board.values)
        if (t.place == k) {
            if (t.takes)
                request({ShowCommand::Kind::PickValue, {}, 0, {}, k});
            return;
        }
}

void ShowModel::startDraw()
{
    const Draw &d = m_board.draw;
    // A draw can start only while it is shown, not already rolling and with draws left.
    if (d.shown && !d.rolling && d.left > 0)
        request({ShowCommand::Kind::DrawStart, {}, 0, {}});
}

void ShowModel::stopDraw()
{
    if (m_board.draw.shown && m_board.draw.rolling)
        request({ShowCommand::Kind::DrawStop, {}, 0, {}});
}

void ShowModel::openDrawn()
{
    if (m_board.draw.shown && m_board.draw.opens)
        request({ShowCommand::Kind::DrawOpen, {}, 0, {}});
}

QString ShowModel::buzzPhaseText(BuzzPhase phase)
{
    switch (phase) {
    case BuzzPhase::Closed:
        return QStringLiteral("抢答关闭");
    case BuzzPhase::Open:
        return QStringLiteral("抢答开放");
    case BuzzPhase::Countdown:
        return QStringLiteral("抢答倒计时");
    case BuzzPhase::Decided:
        return QStringLiteral("抢答已决出");
    }
    return QString();
}
