#pragma once
// The operator console's content: a view of the show model for the
// operator's screen (designed for 1366 x 768). It shows the control bar of
// the screen on top (the same buttons, boxes and volume slider under the same
// object names), the tiles of the round's board while the board is on the
// stage, the question on the stage (or loaded but hidden from the audience)
// with its answer before the audience sees it, the
// title of the next question, the answer countdown, the buzz window and its
// log, every station with its link and online state, the scores with + / -
// and a typed entry per team, and the show's message list.
//
// Every button asks the show model, which has the stage run the same code
// its key or button runs; the panel never touches the stage's widgets and
// never keeps a fact of its own.
#include <QWidget>
#include <array>

class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class ShowModel;
class StationRegistry;
class MessageLog;
class Volume;
struct ShowMessage;

class ConsolePanel : public QWidget {
    Q_OBJECT
public:
    // volume: the program's one volume, which the bar's volume slider shows
    // and sets (none: the slider is left out).
    explicit ConsolePanel(ShowModel &model, Volume *volume = nullptr, QWidget *parent = nullptr);

    static constexpr int kStations = 12;

private:
    void build();
    // Follows the registry and the log the model has now.
    void followParts();
    QWidget *buildQuestionBox();
    QWidget *buildTimingBox();
    QWidget *buildStationBox();
    QWidget *buildMessageBox();

    void showScreen();
    void showActions();
    void showChoices();
    void showBoard();
    void showQuestion();
    void showNext();
    void showCountdown();
    void showBuzz();
    void showBuzzLog();
    void showScores();
    void showStation(int station);
    void addMessage(const ShowMessage &m);
    void showAllMessages();
    // The round's commands (buzz window, points) are offered while the screen
    // on top scores stations: its control bar has "加分".
    bool roundOnTop() const;
    void enableRoundCommands();

    struct StationRow {
        QLabel *number = nullptr;
        QLabel *name = nullptr;
        QLabel *link = nullptr;
        QLabel *score = nullptr;
        QToolButton *take = nullptr;
        QToolButton *add = nullptr;
        QLineEdit *entry = nullptr;
    };

    ShowModel &m_model;
    QLabel *m_screen = nullptr;
    QLabel *m_round = nullptr;
    QWidget *m_actionsBox = nullptr;
    QGridLayout *m_actionsGrid = nullptr;
    QList<QToolButton *> m_actionButtons;
    Volume *m_volume = nullptr;
    QWidget *m_choicesBox = nullptr;
    QHBoxLayout *m_choicesRow = nullptr;
    QList<QWidget *> m_choiceWidgets; // captions and controls, in the bar's order
    QWidget *m_boardBox = nullptr;
    QGridLayout *m_boardGrid = nullptr;
    QList<QToolButton *> m_tileButtons;
    // Round 3's draw while its panel is on the stage.
    QWidget *m_drawBox = nullptr;
    QToolButton *m_drawNumber = nullptr;
    QToolButton *m_drawStart = nullptr;
    QToolButton *m_drawStop = nullptr;
    QLabel *m_drawLeft = nullptr;
    QLabel *m_questionKind = nullptr;
    QLabel *m_hiddenMark = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_options = nullptr;
    QLabel *m_answer = nullptr;
    QLabel *m_next = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_buzzState = nullptr;
    QTableWidget *m_buzzLog = nullptr;
    QList<QToolButton *> m_buzzButtons;
    std::array<StationRow, kStations> m_rows{};
    QTableWidget *m_messages = nullptr;
    QList<QMetaObject::Connection> m_partConnections;
};
