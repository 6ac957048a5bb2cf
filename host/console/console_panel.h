#pragma once
// The operator console's content: a view of the show model for the
// operator's screen (designed for 1366 x 768). It shows the control bar of
// the screen on top (the same actions under the same object names), the
// question on the stage with its answer before the audience sees it, the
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
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class ShowModel;
class StationRegistry;
class MessageLog;
struct ShowMessage;

class ConsolePanel : public QWidget {
    Q_OBJECT
public:
    explicit ConsolePanel(ShowModel &model, QWidget *parent = nullptr);

    static constexpr int kStations = 12;

private:
    void build();
    QWidget *buildQuestionBox();
    QWidget *buildTimingBox();
    QWidget *buildStationBox();
    QWidget *buildMessageBox();

    void showScreen();
    void showActions();
    void showQuestion();
    void showNext();
    void showCountdown();
    void showBuzz();
    void showBuzzLog();
    void showScores();
    void showStation(int station);
    void addMessage(const ShowMessage &m);
    void showAllMessages();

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
    QLabel *m_questionKind = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_options = nullptr;
    QLabel *m_answer = nullptr;
    QLabel *m_next = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_buzzState = nullptr;
    QTableWidget *m_buzzLog = nullptr;
    std::array<StationRow, kStations> m_rows{};
    QTableWidget *m_messages = nullptr;
};
