#pragma once
// The round screen: every round of a contest is played on it. It builds the
// screen (all panels at their designed places, the score bar, the help and
// control bars: round_screen_layout.cpp), runs the show step in its fixed
// order, the close step, the
// station selector, "隐藏题目", the rules buttons and the key map frame.
// Question presentation, boards, buzz-in, timing and scores live in desks the
// screen makes at creation: each desk gets the widgets it drives (the groups
// of round_screen_views.h) and extends the screen through the round session,
// the key map (keys), the show/close hooks and the services below. The
// widgets themselves are private; tests find them by their object names.
#include "host/kit/show_screen.h"
#include "host/kit/picture_box.h"
#include "host/show/round_keys.h"
#include "host/show/round_session.h"
#include "host/show/round_settings.h"
#include "host/show/round_views.h"
#include "host/show/stage_port.h"
#include "host/stageviews/question_panels.h"
#include "host/show/ui/round_screen_views.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>

struct AppContext;
class BuzzDesk;
class QuestionDesk;
class BoardDesk;
class SerialDesk;
class AllAnswerDesk;

// The round screen is the show engine's stage port (stage_port.h): the
// command table runs "出题", the reveal, the countdown, the cues, ... through it.
class RoundScreen : public ShowScreen, public StagePort {
    Q_OBJECT
public:
    explicit RoundScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~RoundScreen() override;

    // ---- The show step, in its order. Each step runs its hooks after itself.
    enum class ShowStep {
        Size = 1,          // 1. 1024 x 768 at (0, 0)
        LoadSettings,      // 2. general settings, the round's section, team names
        LayoutScoreBar,    // 3. score bar layout
        ResetPanels,       // 4. score labels to the base score, panels hidden
        SoundNames,        // 5. the seventeen sound names
        LoadScores,        // 6. saved scores from fenshu.ini
        RoundPictures,     // 7. round name, pictures, buzz result animation
        ResetQuestionArea, // 8. question area cleared, countdown labels set
        BuzzIndicator,     // 9. indicator red, buzzer_ready
        Round6Board,       // 10. round-6 question board tiles
        StationSelector,   // 11. focus, stationSelector = 0, selected_station = 0
        FirstView,         // 12. the round's first view
        TimerButton,       // 13. "计时开始", selected_station = 0
    };
    using Hook = std::function<void()>;
    // Runs after the screen's own work of that step; a hook may throw
    // ConversionError to stop the show with its message.
    void addShowHook(ShowStep step, Hook hook);
    // Runs during the close step, after the players are closed (errors ignored).
    void addCloseHook(Hook hook);
    // Esc: steps run in order before the screen's own "go back" step; the first
    // that returns true ends the Esc handling. A step added with first = true
    // runs before those added so far.
    void addEscapeStep(std::function<bool()> step, bool first = false);

    bool onShow() override;
    void onClose() override;
    void onConsoleChanged() override;
    bool lastShowSucceeded() const { return m_showOk; }

    // ---- Round state shared with question, board, buzz and score code.
    int round() const;
    RoundSettings settings;      // what the show step loaded
    // The round in play (selected station, question kind, buzz mode,
    // countdown values, point value and level, random order); the labels that
    // show these values follow its signals.
    RoundSession &session() { return m_session; }
    const RoundSession &session() const { return m_session; }
    QStringList teamNames;       // 12 entries, fenshu.ini [参赛队伍]
    RoundKeyMap keys;

    // Whether a question panel is on screen.
    bool questionShown() const;
    // Highlight (opaque) one station's score label, 0 = none.
    void highlightStation(int station);
    int highlightedStation() const { return m_session.highlightedStation(); }

    // ---- Actions of this part.
    void hideQuestion();              // "隐藏题目"
    void hideQuestionPanels();
    void openRules(int page);         // "规则1".."规则3"
    void showView(rounds::View v);    // one board / draw panel or the home picture
    // Puts w over the question panels and boards, under the score, help and
    // control bars.
    void raiseOverlay(QWidget *w);
    rounds::View currentView() const; // what is on screen besides question panels
    void goBack();                    // Esc: close the round or back to its board
    void selectStation(int station) override; // F1..F12

    // ---- The stage port: what the command table runs on the stage.
    void presentNext() override;
    void revealAnswer() override;
    void toggleCountdown() override;
    void toggleBuzzWindow() override;
    void hideBuzzResult() override;
    void playCue(bool right, int n) override;
    void stopMusic() override;
    void openLeaderboard() override;
    void toggleAllAnswer() override;
    void scoreAllAnswer() override;
    void markAllAnswer(int station, int mark) override;
    void addPoints(int station, int sign, ShowSource source) override;
    void toggleSound(const QString &fileName); // A/S/D/F/Z rule on the sound player
    void playSound(const QString &fileName);
    // A file that cannot be played (missing, or the player's error while
    // playing): each distinct message is reported once per round shown, so a
    // missing file does not stop the show again at every key.
    void reportPlayback(const QString &message);
    void toggleMusic(const QString &fileName); // control-bar music player
    void sendTeamNames();

    static QString helpText();

signals:
    // Esc is about to go back within the round (or close it): what waits to
    // open a question is dropped.
    void goingBack();
    // showView() put a board, the draw or the home picture on the stage.
    void viewShown();

protected:
    bool handleKey(QKeyEvent *e) override;
    void paintBackground(QPainter &) override {} // the home panel covers the stage

private:
    void build();
    void buildQuestionPanels();
    void buildBoards();
    void buildShells();
    void buildScoreBar();
    void buildControlBar();
    void wireControlBar();
    void registerKeys();
    void runHooks(ShowStep step);

    void stepSize();
    void stepLoadSettings();
    void stepLayoutScoreBar();
    void stepResetPanels();
    void stepSoundNames();
    void stepLoadScores();
    void stepRoundPictures();
    void stepResetQuestionArea();
    void stepBuzzIndicator();
    void stepRound6Board();
    void stepStationSelector();
    void stepFirstView();
    void stepTimerButton();

    void applyTitles();
    void loadPicture(PictureBox *box, const QString &name);
    void stationSelectorChanged(int value);
    void followSession();
    void paintHighlight();
    void ensurePlayers();

    BuzzDeskViews buzzDeskViews() const;

    AppContext &m_ctx;
    RoundSession m_session;

    // ---- Widgets (round_screen_layout.cpp) and players.
    PictureBox *m_homePicture = nullptr;           // image_sy
    QuestionPanels m_question;                     // the six question panels
    ShadowLabel *m_choiceTitle = nullptr;          // lab_xzt
    ShadowLabel *m_qaTitle = nullptr;              // lab_wdt
    ShadowLabel *m_matchingTitle = nullptr;        // lab_lxt
    BoardViews m_boards;
    BuzzShells m_shells;
    ScoreBarViews m_scoreBar;
    QWidget *m_helpBar = nullptr;                  // panel_help
    QLabel *m_helpLine = nullptr;                  // lab_help
    ControlBarViews m_controls;
    QLineEdit *m_keyFocus = nullptr;               // Edit1
    RoundPlayers m_players;

    // ---- Desks (made at creation), each with the widgets it drives.
    BuzzDesk *m_buzz = nullptr;          // buzz-in, answer countdown, timing panels, scores
    QuestionDesk *m_questions = nullptr; // question presentation, answer reveal and their keys
    BoardDesk *m_boardDesk = nullptr;    // question selection boards, the round-3 draw
    SerialDesk *m_serial = nullptr;      // the wired buzzer box on the serial line
    AllAnswerDesk *m_allAnswer = nullptr; // every team answering at once

    QList<QPair<ShowStep, Hook>> m_showHooks;
    QList<Hook> m_closeHooks;
    QList<std::function<bool()>> m_escapeSteps;
    bool m_showOk = false;
    bool m_settingStation = false;
    QSet<QString> m_playbackReported;
};
