#pragma once
// The show model: one widget-free picture of the running show that every view
// (the stage's screens, the operator console, later the phone pages) reads
// and subscribes to, and one door through which every view's commands reach
// the stage's screens.
//
// Publishers: the screens and desks of the stage put their facts here as they
// change them (the screen on top, the round, the question on screen and the
// next one, the answer countdown, the buzz window, the scores); the buzz gate,
// the station registry and the message log are parts of the model and are
// followed directly.
//
// Commands: a view never calls into another view. It asks the model
// (trigger(), toggleBuzzWindow(), addPoints(), ...), the model announces the
// request (commandRequested) and the screen on top runs it through the same
// function its own key or button runs, so a console button and a key can
// never follow different rules.
//
// Owned by the shell; GUI thread only (the gate's reports are queued here).
#include "common/message_log.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/show/all_answer_round.h"
#include "host/show/board_engine.h"
#include "host/show/question_texts.h"
#include "host/show/show_commands.h"
#include "host/show/show_source.h"
#include <functional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

// One control of the control bar of the screen on top: the object name the
// stage's control has (and the console's copy takes), its caption and whether
// the stage would take it now. A button is clicked; a choice (combo box)
// holds the index of its entry, a number (spin box) its value in
// minimum..maximum; the volume is the program's one volume, which a view
// binds to directly.
struct ShowAction {
    enum class Kind { Button, Choice, Number, Volume };
    QString name;
    QString caption;
    bool enabled = true;
    Kind kind = Kind::Button;
    QStringList items; // Choice: the entries
    int value = 0;     // Choice: the entry shown (-1 none); Number: the number
    int minimum = 0;   // Number
    int maximum = 0;
    bool operator==(const ShowAction &o) const
    {
        return name == o.name && caption == o.caption && enabled == o.enabled && kind == o.kind && items == o.items
            && value == o.value && minimum == o.minimum && maximum == o.maximum;
    }
};

// A request from a view, run by the screen on top.
struct ShowCommand {
    enum class Kind {
        Action,             // the control-bar button `action` of the screen on top
        ToggleBuzzWindow,   // Space
        StartCountdownOnly, // Shift+Space
        HideBuzzResult,     // Home
        SelectStation,      // F1..F12
        AddPoints,          // select `station`, then =
        TakePoints,         // select `station`, then -
        EnterPoints,        // `typed` points (signed) for `station`, as the score window takes them
        Choose,             // the choice or number `action` of the control bar set to `value`
        PickTile,           // tile place `value` of the board on the stage, as a click on it
        PickValue,          // round-6 value tile `value` (1..4), as a click on it
        DrawStart,          // round 3's "开始"
        DrawStop,           // round 3's "停止"
        DrawOpen,           // a click on round 3's drawn number
        AllAnswerToggle,    // T / "全员作答": open or close every team's answering
        AllAnswerEnter,     // the operator's answer `typed` for `station` (a station without a phone)
        AllAnswerMark,      // `station`'s answer marked: `value` 1 right, 0 wrong, -1 not yet
        AllAnswerScore,     // "记分": the revealed answers are scored
        CloseDisplay,       // Esc on the leaderboard or team display over the round
        UndoScore,          // "撤销计分": the latest score change taken back (whatever screen is on top)
        ExportScores,       // "导出成绩": the standings written to 成绩/ (whatever screen is on top)
    };
    Kind kind = Kind::Action;
    QString action;
    int station = 0;
    QString typed;
    int value = 0;
    ShowSource source = ShowSource::Console; // who asked (scores carry it into their history)
};
Q_DECLARE_METATYPE(ShowCommand)

class ShowModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kStations = 12;

    // The question on the stage.
    struct Question {
        ShownQuestion shown;   // kind "" = none on screen
        bool revealed = false; // the answer is on the stage
        bool hidden = false;   // loaded, but its panel is off the stage ("隐藏题目", the buzz window, Esc)
        int number = 0;        // questions shown in this round so far, this one included
    };
    // The question board of the round (rounds 2, 6, 7/9, 8): its shown tiles
    // and whether the board is on the stage now.
    struct Tile {
        int place = 0; // 1-based, as the board counts them
        QString caption;
        TileColour colour = TileColour::Lime;
        bool takes = false; // a click on it would act now
        bool operator==(const Tile &o) const
        {
            return place == o.place && caption == o.caption && colour == o.colour && takes == o.takes;
        }
    };
    // Round 3: the draw of question numbers. The number on display is
    // published when the roll starts and stops, not at every step of it.
    struct Draw {
        bool shown = false;   // the draw panel is on the stage
        bool rolling = false;
        QString display;      // the drawn number ("0": none yet)
        int left = 0;         // numbers still in the draw
        bool opens = false;   // a click on the number would open its question
        bool operator==(const Draw &o) const
        {
            return shown == o.shown && rolling == o.rolling && display == o.display && left == o.left && opens == o.opens;
        }
    };
    struct Board {
        int round = 0;      // 0: the round has no tile board
        bool shown = false; // the board is on the stage
        QList<Tile> tiles;
        // Round 6: the point-value tiles (place k = value k, caption its
        // points) and whether the value board is on the stage.
        bool valuesShown = false;
        QList<Tile> values;
        Draw draw; // round 3 (round stays 0: the draw has no tiles)
        bool operator==(const Board &o) const
        {
            return round == o.round && shown == o.shown && tiles == o.tiles && valuesShown == o.valuesShown && values == o.values
                && draw == o.draw;
        }
    };
    // What "出题" would bring next, looked up without marking anything used.
    struct NextQuestion {
        enum class State { None, Known, Random, Chosen, Empty };
        State state = State::None; // None: no round; Chosen: the board or draw decides
        QString kind;
        QString title;
    };
    enum class BuzzPhase { Closed, Open, Countdown, Decided };
    struct Buzz {
        BuzzPhase phase = BuzzPhase::Closed;
        int mode = 1;
        int window = 0;          // the gate's window number
        int decidedStation = -1; // the station that decided the window (-1 none)
        bool foul = false;
        QString countdownText;   // "3", "2", "1", "开始" while the start countdown shows
    };
    struct Countdown {
        int seconds = -1; // the value of the kind on screen (-1: no question)
        bool running = false;
    };
    struct Scores {
        int teamCount = 0;
        int baseScore = 0;
        QStringList teamNames;   // 12 entries
        std::array<int, kStations> scores{};
        int highlighted = 0;     // the station scores go to (0 none)
    };

    explicit ShowModel(QObject *parent = nullptr);

    // ---- The model's parts (may be null in a test without them).
    void setParts(BuzzGate *gate, StationRegistry *stations, MessageLog *messages);
    BuzzGate *gate() const { return m_gate; }
    StationRegistry *stations() const { return m_stations; }
    MessageLog *messages() const { return m_messages; }

    // ---- Published by the stage.
    // The screen on top (object name, caption); its actions are cleared until
    // it publishes its own.
    void setScreen(const QString &name, const QString &caption);
    const QString &screen() const { return m_screen; }
    const QString &screenCaption() const { return m_screenCaption; }
    void setActions(const QString &screen, const QList<ShowAction> &actions);
    const QList<ShowAction> &actions() const { return m_actions; }
    // The round screen is on top (its bar carries "加分"): the buzz window,
    // the result and the points belong to it.
    bool roundOnTop() const;
    // The choices, numbers and volume of a screen's control bar, each as the
    // screen's own state has it (kept per screen: a screen publishes them
    // while it is shown, whether or not it is on top yet).
    void setChoices(const QString &screen, const QList<ShowAction> &choices);
    QList<ShowAction> choices() const { return m_choices.value(m_screen); }

    void setRound(int round, const QString &name);
    int round() const { return m_round; }
    const QString &roundName() const { return m_roundName; }

    void setQuestion(const ShownQuestion &q);
    void setAnswerRevealed(bool revealed);
    void setQuestionHidden(bool hidden);
    const Question &question() const { return m_question; }
    void setNextQuestion(const NextQuestion &next);
    const NextQuestion &nextQuestion() const { return m_next; }

    void setBoard(const Board &board);
    const Board &board() const { return m_board; }

    void setCountdown(int seconds, bool running);
    const Countdown &countdown() const { return m_countdown; }

    // Reads the buzz window's state from the gate (after the stage changed
    // it); countdownText: the start countdown's step on screen (null: the
    // step published last, while the countdown shows).
    void refreshBuzz(const QString &countdownText = QString());
    const Buzz &buzz() const { return m_buzz; }
    // The presses of the current window as the gate judged them.
    const QList<BuzzPress> &buzzLog() const { return m_log; }

    void setTeams(int teamCount, int baseScore, const QStringList &names);
    void setScores(const std::array<int, kStations> &scores, int highlighted);
    const Scores &scores() const { return m_scores; }

    // ---- Commands from any view.
    // A command of the show's command table by its id (show_commands.h): the
    // show engine checks its rule and runs it (Unknown without an engine).
    using CommandRunner = std::function<CommandRun(const QString &, const CommandArgs &)>;
    void setCommandRunner(CommandRunner runner) { m_runner = std::move(runner); }
    CommandRun run(const QString &id, const CommandArgs &args = {}) { return m_runner ? m_runner(id, args) : CommandRun{}; }
    void trigger(const QString &action);
    void nextQuestionCommand() { trigger(QStringLiteral("but_chuti")); }
    void revealAnswerCommand() { trigger(QStringLiteral("SpeedButton7")); }
    void toggleCountdownCommand() { trigger(QStringLiteral("but_time")); }
    void toggleBuzzWindow() { request({ShowCommand::Kind::ToggleBuzzWindow, {}, 0, {}}); }
    void startCountdownOnly() { request({ShowCommand::Kind::StartCountdownOnly, {}, 0, {}}); }
    void hideBuzzResult() { request({ShowCommand::Kind::HideBuzzResult, {}, 0, {}}); }
    void selectStation(int station);
    void addPoints(int station, ShowSource source = ShowSource::Console);
    void takePoints(int station, ShowSource source = ShowSource::Console);
    void enterPoints(int station, const QString &typed, ShowSource source = ShowSource::Console);
    // A control-bar choice or number of the screen on top (refused when the
    // screen has no such control, has it disabled, or the value is outside it).
    void choose(const QString &name, int value);
    // A tile of the board on the stage (refused unless a click on it would act).
    void pickTile(int place);
    // A round-6 value tile, the same way.
    void pickValue(int k);
    // Round 3's draw: "开始", "停止" and a click on the drawn number, each
    // refused unless the stage would take it now.
    void startDraw();
    void stopDraw();
    void openDrawn();

    // ---- Every team answers at once (all_answer_round.h): the engine is part
    // of the model; the round screen drives it, phones hand in through it.
    AllAnswerRound &allAnswer() { return m_allAnswer; }
    const AllAnswerRound &allAnswer() const { return m_allAnswer; }
    void toggleAllAnswer() { request({ShowCommand::Kind::AllAnswerToggle, {}, 0, {}}); }
    void enterAllAnswer(int station, const QString &answer);
    void markAllAnswer(int station, int mark);
    void scoreAllAnswer() { request({ShowCommand::Kind::AllAnswerScore, {}, 0, {}}); }
    // The leaderboard or the team display on top closes, as Esc closes it.
    void closeDisplay() { request({ShowCommand::Kind::CloseDisplay, {}, 0, {}}); }
    // "撤销计分" and "导出成绩", asked from source.
    void undoScore(ShowSource source) { request({ShowCommand::Kind::UndoScore, {}, 0, {}, 0, source}); }
    void exportScores(ShowSource source) { request({ShowCommand::Kind::ExportScores, {}, 0, {}, 0, source}); }
    // A phone's answer: held = the station its device holds, claimed = the
    // one its frame names (0: the held one). Call on the model's thread (the
    // web thread queues it).
    Q_INVOKABLE void submitPhoneAnswer(int held, int claimed, const QString &answer);

    static QString buzzPhaseText(BuzzPhase phase);

signals:
    // The gate, the registry or the log were set (at the program start).
    void partsChanged();
    void screenChanged(const QString &name);
    void actionsChanged();
    void choicesChanged();
    void roundChanged();
    void questionChanged();
    void nextQuestionChanged();
    void boardChanged();
    void countdownChanged();
    void buzzChanged();
    void buzzLogChanged();
    void scoresChanged();
    // The all-answer engine's state changed (answering, answers, marks, scores).
    void allAnswerChanged();
    // The screen on top runs it (or ignores it when it has no such command).
    void commandRequested(const ShowCommand &command);

private:
    void request(const ShowCommand &c) { emit commandRequested(c); }
    void onJudged(const BuzzPress &press);
    bool stationInRange(int station) const { return station >= 1 && station <= m_scores.teamCount; }

    QPointer<BuzzGate> m_gate;
    QPointer<StationRegistry> m_stations;
    QPointer<MessageLog> m_messages;
    QString m_screen, m_screenCaption;
    QList<ShowAction> m_actions;
    QHash<QString, QList<ShowAction>> m_choices;
    Board m_board;
    int m_round = 0;
    QString m_roundName;
    Question m_question;
    QString m_counted; // the question counted last in this round
    NextQuestion m_next;
    Countdown m_countdown;
    Buzz m_buzz;
    QList<BuzzPress> m_log;
    Scores m_scores;
    AllAnswerRound m_allAnswer;
    CommandRunner m_runner;
};
