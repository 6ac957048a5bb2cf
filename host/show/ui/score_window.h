#pragma once
// Panel_jifen, the full-screen score window of scoring modes 2 and 3: the team
// name, the big score and (mode 2 only) the entry box with its "隐 藏" button.
#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class ScoreWindowView : public QObject {
    Q_OBJECT
public:
    explicit ScoreWindowView(QWidget *panel, QObject *parent = nullptr);
    QWidget *panel() const { return m_panel; }
    QLabel *teamLabel = nullptr;
    QLabel *scoreLabel = nullptr;
    QLineEdit *scoreEntry = nullptr;
    QPushButton *hideButton = nullptr; // "隐 藏"

    // Shows the window for a team; withEntry: the box and the button (mode 2),
    // the box cleared and focused.
    void open(const QString &teamName, int score, bool withEntry);
    void setScore(int score);
    void hideWindow();
    bool isShown() const;

signals:
    // The entry box got or lost the keyboard focus (the key map is off while
    // it has it).
    void entryFocusChanged(bool focused);
    void entered(const QString &text); // Enter in the box
    void hideClicked();                // "隐 藏"

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *m_panel;
};
