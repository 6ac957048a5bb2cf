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
        StationSelector,   // 11. focus, ed_th = 0, selected_station = 0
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
    EmbeddedPlayer *media = nullptr;    // multimedia question panel
    AnimationPlayer *Flash1 = nullptr;  // animation question panel
    AnimationPlayer *flash_qd = nullptr;// buzz result animation

    // ---- Home picture and content panels (1024 x 768 at 0, 0).
    PictureBox *image_sy = nullptr;
    ShowPanel *Panel_xzt = nullptr;
    ShadowLabel *lab_xzt = nullptr, *lab_xzttm = nullptr, *lab_time = nullptr;
    std::array<ShadowLabel *, 6> lab_opt{};   // lab_a .. lab_f
    std::array<PictureBox *, 6> Image_opt{};  // Image_a .. Image_f
    ShowPanel *panel_wendati = nullptr;
    ShadowLabel *lab_wdt = nullptr, *ed_wendati = nullptr, *ed_wendatida = nullptr, *lab_wdttime = nullptr;
    ShowPanel *Panel_lianxianti = nullptr;
    ShadowLabel *lab_lxt = nullptr, *lab_lianxianti_tm = nullptr, *lab_lxttime = nullptr;
    std::array<ShadowLabel *, 5> lab_lianxianti_daz{}, lab_lianxianti_day{};
    ShowPanel *Panel_tupianti = nullptr;
    PictureBox *image_tupianti = nullptr;
    ShadowLabel *lab_tpttime = nullptr;
    ShowPanel *Panel_duomeiti = nullptr;
    QAbstractButton *but_play = nullptr, *but_pause = nullptr, *but_stop = nullptr;
    ShadowLabel *lab_mediatime = nullptr;
    ShowPanel *Panel_flash = nullptr;
    // The six question panels (choice, question-and-answer, matching, picture,
    // multimedia, animation).
    QList<QWidget *> questionPanels() const;
    bool questionShown() const;
    // The five countdown labels in kind order (choice .. multimedia).
    std::array<ShadowLabel *, 5> countdownLabels() const;

    // ---- Boards.
    ShowPanel *Panel_xztm2 = nullptr;
    ShadowLabel *lab_2_bt = nullptr;
    QList<BoardTile> tiles2;  // lab_2_tm1..25, Image_2_tm1..25
    ShowPanel *Panel_xztm7 = nullptr;
    ShadowLabel *lab_7_bt = nullptr;
    QList<BoardTile> tiles7;  // lab_tm1..25, Image_tm1..25
    ShowPanel *Panel_xztm8 = nullptr;
    ShadowLabel *lab_8_bt = nullptr;
    QList<BoardTile> tiles8;  // lab_8_tm1..56, Image_8_tm1..56
    ShowPanel *Panel_zhyb_xzfz = nullptr;
    ShadowLabel *lab_6_xf = nullptr;
    QList<BoardTile> valueTiles; // image_fz1/Image_fz2..4 with lab_zhyb_1..4
    ShowPanel *Panel_zhyb_xztm = nullptr;
    ShadowLabel *lab_6_xt = nullptr;
    QList<BoardTile> tiles6;  // lab_xztm_1..25, Image_tk1..25
    QWidget *Shape1 = nullptr;
    ShadowLabel *lab_zhyb_tmfzlx = nullptr;
    ShowPanel *panel_chouti = nullptr;
    ShadowLabel *lab_ctnum = nullptr;
    QListWidget *listbox_ct = nullptr;
    QLabel *Label9 = nullptr;
    QAbstractButton *but_ctks = nullptr, *but_cttz = nullptr; // "开始", "停止"
    QList<QWidget *> boards() const;

    // ---- Buzz, timer and score panels (shells filled by their owners).
    ShowPanel *panel_qiangda = nullptr;
    QWidget *panel_qddjs = nullptr;
    ShowPanel *Panel_jishi = nullptr;
    ShowPanel *Panel_dgjishi = nullptr;
    ShowPanel *Panel_jifen = nullptr;

    // ---- Score bar.
    QWidget *Panel1 = nullptr;
    std::array<QWidget *, 12> Panel_dw{};   // Panel_dw1..12
    std::array<ShadowLabel *, 12> lab_fz{}; // lab_fz1..12
    QLabel *lab_qdms_bz = nullptr;
    ShapeDot *Shape_qdxs = nullptr;
    // Highlight (opaque) one station's score label, 0 = none.
    void highlightStation(int station);
    int highlightedStation() const { return m_session.highlightedStation(); }

    // ---- Help bar and control bar.
    QWidget *panel_help = nullptr;
    QLabel *lab_help = nullptr;
    QWidget *Panel_kongzhitai = nullptr;
    QSpinBox *ed_th = nullptr;
    QAbstractButton *but_chuti = nullptr, *but_time = nullptr, *SpeedButton7 = nullptr, *SpeedButton5 = nullptr;
    QAbstractButton *but_jiafen = nullptr, *but_jianfen = nullptr, *but_defen = nullptr, *but_paihangbang = nullptr;
    QAbstractButton *SpeedButton3 = nullptr, *SpeedButton6 = nullptr, *SpeedButton8 = nullptr, *but_mjs = nullptr;
    QComboBox *combo_qdms = nullptr, *combo_jfms = nullptr;
    QSlider *Track1 = nullptr;
    std::array<QAbstractButton *, 4> rightButtons{}; // SpeedButton9..12: 正确1..4
    std::array<QAbstractButton *, 4> wrongButtons{}; // SpeedButton17, 14, 18, 19: 错误1..4
    QAbstractButton *SpeedButton4 = nullptr, *SpeedButton20 = nullptr, *SpeedButton13 = nullptr;
    QAbstractButton *SpeedButton15 = nullptr, *SpeedButton16 = nullptr, *but_zcr = nullptr;
    // Controls of the control bar from left to right.
    QList<QWidget *> controlBarControls() const;
    QLineEdit *Edit1 = nullptr;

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
