#pragma once
// The round screen: every round of a contest is played on it. It builds the
// screen (all panels at their designed places, the score bar, the help and
// control bars: round_screen_layout.cpp), runs the show step in its fixed
// order, the close step, the
// station selector, "隐藏题目", the rules buttons and the key map frame.
// Question presentation, boards, buzz-in, timing and scores extend it through
// the public panels, the key map (keys) and the show/close hooks.
#include "host/kit/show_screen.h"
#include "host/kit/picture_box.h"
#include "host/show/round_keys.h"
#include "host/show/round_session.h"
#include "host/show/round_settings.h"
#include "host/show/round_views.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>

struct AppContext;
class AnimationPlayer;
class EmbeddedPlayer;
class MediaPlayer;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QSpinBox;
class ShadowLabel;
class BuzzDesk;
class QuestionDesk;
class BoardDesk;
class SerialDesk;

// The buzz indicator: a small filled circle (red = window closed, lime = open).
class ShapeDot : public QWidget {
    Q_OBJECT
public:
    explicit ShapeDot(QWidget *parent = nullptr);
    void setColor(const QColor &c);
    QColor color() const { return m_color; }
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QColor m_color = Qt::red;
};

// A board tile: its frame picture and the label with the tile's name.
struct BoardTile {
    PictureBox *frame = nullptr;
    ShadowLabel *label = nullptr;
};

class RoundScreen : public ShowScreen {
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
    bool lastShowSucceeded() const { return m_showOk; }

    // ---- Round state shared with question, board, buzz and score code.
    int round() const;
    RoundSettings settings;      // what the show step loaded
    // The round in play (selected station, question kind, buzz mode,
    // countdown values, point value and level, random order); the labels that
    // show these values follow its signals.
    RoundSession &session() { return m_session; }
    const RoundSession &session() const { return m_session; }
    QStringList team_names;      // 12 entries, fenshu.ini [参赛队伍]
    RoundKeyMap keys;

    // ---- Players (null when the context has no player factory).
    MediaPlayer *soundPlayer = nullptr; // sound effects, A/S/D/F/Z
    MediaPlayer *musicPlayer = nullptr; // control-bar background music
    EmbeddedPlayer *embeddedMedia = nullptr;    // multimedia question panel
    AnimationPlayer *animation = nullptr;  // animation question panel
    AnimationPlayer *buzzResultAnimation = nullptr;// buzz result animation

    // ---- Home picture and content panels (1024 x 768 at 0, 0).
    PictureBox *homePicture = nullptr;
    ShowPanel *choicePanel = nullptr;
    ShadowLabel *choiceTitle = nullptr, *choiceQuestion = nullptr, *choiceCountdown = nullptr;
    std::array<ShadowLabel *, 6> optionLabels{};   // lab_a .. lab_f
    std::array<PictureBox *, 6> optionPictures{};  // Image_a .. Image_f
    ShowPanel *qaPanel = nullptr;
    ShadowLabel *qaTitle = nullptr, *qaQuestion = nullptr, *qaAnswer = nullptr, *qaCountdown = nullptr;
    ShowPanel *matchingPanel = nullptr;
    ShadowLabel *matchingTitle = nullptr, *matchingQuestion = nullptr, *matchingCountdown = nullptr;
    std::array<ShadowLabel *, 5> matchingLeftItems{}, matchingRightItems{};
    ShowPanel *picturePanel = nullptr;
    PictureBox *questionPicture = nullptr;
    ShadowLabel *pictureCountdown = nullptr;
    ShowPanel *mediaPanel = nullptr;
    QAbstractButton *mediaPlayButton = nullptr, *mediaPauseButton = nullptr, *mediaStopButton = nullptr;
    ShadowLabel *mediaCountdown = nullptr;
    ShowPanel *animationPanel = nullptr;
    // The six question panels (choice, question-and-answer, matching, picture,
    // multimedia, animation).
    QList<QWidget *> questionPanels() const;
    bool questionShown() const;
    // The five countdown labels in kind order (choice .. multimedia).
    std::array<ShadowLabel *, 5> countdownLabels() const;

    // ---- Boards.
    ShowPanel *board2 = nullptr;
    ShadowLabel *board2Title = nullptr;
    QList<BoardTile> tiles2;  // lab_2_tm1..25, Image_2_tm1..25
    ShowPanel *board7 = nullptr;
    ShadowLabel *board7Title = nullptr;
    QList<BoardTile> tiles7;  // lab_tm1..25, Image_tm1..25
    ShowPanel *board8 = nullptr;
    ShadowLabel *board8Title = nullptr;
    QList<BoardTile> tiles8;  // lab_8_tm1..56, Image_8_tm1..56
    ShowPanel *valueBoard = nullptr;
    ShadowLabel *valueBoardTitle = nullptr;
    QList<BoardTile> valueTiles; // image_fz1/Image_fz2..4 with lab_zhyb_1..4
    ShowPanel *round6Board = nullptr;
    ShadowLabel *round6BoardTitle = nullptr;
    QList<BoardTile> tiles6;  // lab_xztm_1..25, Image_tk1..25
    QWidget *valueCaptionBox = nullptr;
    ShadowLabel *valueCaption = nullptr;
    ShowPanel *drawPanel = nullptr;
    ShadowLabel *drawNumber = nullptr;
    QListWidget *drawList = nullptr;
    QLabel *drawCount = nullptr;
    QAbstractButton *drawStartButton = nullptr, *drawStopButton = nullptr; // "开始", "停止"
    QList<QWidget *> boards() const;

    // ---- Buzz, timer and score panels (shells filled by their owners).
    ShowPanel *buzzResultPanel = nullptr;
    QWidget *buzzCountdownPanel = nullptr;
    ShowPanel *multiTimerPanel = nullptr;
    ShowPanel *stopwatchPanel = nullptr;
    ShowPanel *scorePanel = nullptr;

    // ---- Score bar.
    QWidget *scoreBar = nullptr;
    std::array<QWidget *, 12> stationPanels{};   // Panel_dw1..12
    std::array<ShadowLabel *, 12> scoreLabels{}; // lab_fz1..12
    QLabel *buzzModeDigit = nullptr;
    ShapeDot *buzzIndicator = nullptr;
    // Highlight (opaque) one station's score label, 0 = none.
    void highlightStation(int station);
    int highlightedStation() const { return m_session.highlightedStation(); }

    // ---- Help bar and control bar.
    QWidget *helpBar = nullptr;
    QLabel *helpLine = nullptr;
    QWidget *controlBar = nullptr;
    QSpinBox *stationSelector = nullptr;
    QAbstractButton *nextQuestionButton = nullptr, *countdownButton = nullptr, *revealAnswerButton = nullptr, *hideQuestionButton = nullptr;
    QAbstractButton *addPointsButton = nullptr, *takePointsButton = nullptr, *teamDisplayButton = nullptr, *leaderboardButton = nullptr;
    QAbstractButton *rulesButton1 = nullptr, *rulesButton2 = nullptr, *rulesButton3 = nullptr, *countdownScreenButton = nullptr;
    QComboBox *buzzModeBox = nullptr, *scoringModeBox = nullptr;
    QSlider *volumeSlider = nullptr;
    std::array<QAbstractButton *, 4> rightButtons{}; // SpeedButton9..12: 正确1..4
    std::array<QAbstractButton *, 4> wrongButtons{}; // SpeedButton17, 14, 18, 19: 错误1..4
    QAbstractButton *sendScoresButton = nullptr, *sendTeamNamesButton = nullptr, *music1Button = nullptr;
    QAbstractButton *music2Button = nullptr, *stopMusicButton = nullptr, *hostButton = nullptr;
    // Controls of the control bar from left to right.
    QList<QWidget *> controlBarControls() const;
    QLineEdit *keyFocus = nullptr;

    // ---- Actions of this part.
    void hideQuestion();              // "隐藏题目"
    void hideQuestionPanels();
    void openRules(int page);         // "规则1".."规则3"
    void showView(rounds::View v);    // one board / draw panel or the home picture
    rounds::View currentView() const; // what is on screen besides question panels
    void goBack();                    // Esc: close the round or back to its board
    void selectStation(int station);  // F1..F12
    void toggleSound(const QString &fileName); // A/S/D/F/Z rule on the sound player
    void playSound(const QString &fileName);
    // A file that cannot be played (missing, or the player's error while
    // playing): each distinct message is reported once per round shown, so a
    // missing file does not stop the show again at every key.
    void reportPlayback(const QString &message);
    void toggleMusic(const QString &fileName); // control-bar music player
    void sendTeamNames();

    // Buzz-in, answer countdown, timing panels and scores (made at creation).
    BuzzDesk *buzz = nullptr;
    // Question presentation, answer reveal and their keys (made at creation).
    QuestionDesk *questions = nullptr;
    // Question selection boards and the round-3 draw (made at creation).
    BoardDesk *boardDesk = nullptr;
    // The wired buzzer box on the serial line (made at creation).
    SerialDesk *serial = nullptr;

    static QString helpText();

signals:
    // Esc is about to go back within the round (or close it): what waits to
    // open a question is dropped.
    void goingBack();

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
    void placeValueTiles();
    void loadPicture(PictureBox *box, const QString &name);
    void stationSelectorChanged(int value);
    void followSession();
    void paintHighlight();
    void ensurePlayers();

    AppContext &m_ctx;
    RoundSession m_session;
    QList<QPair<ShowStep, Hook>> m_showHooks;
    QList<Hook> m_closeHooks;
    QList<std::function<bool()>> m_escapeSteps;
    bool m_showOk = false;
    bool m_settingStation = false;
    QSet<QString> m_playbackReported;
};
