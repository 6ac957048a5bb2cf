#pragma once
// The answer countdown, the buzz window's state with its three commands, and
// the window's log of presses. The log's table grows by the presses judged
// since it was last shown; it is filled afresh only for a new window.
#include "host/console/console_section.h"

struct BuzzPress;

class BuzzSection : public ConsoleSection {
    Q_OBJECT
public:
    explicit BuzzSection(ShowModel &model, QWidget *parent = nullptr);

private:
    void showCountdown();
    void showBuzz();
    void showBuzzLog();
    void showPress(int row, const BuzzPress &press, qint64 firstNs);

    QLabel *m_countdown;
    QLabel *m_state;
    QList<QToolButton *> m_commands;
    QTableWidget *m_log;
    // What the table shows: the window and how many of its presses; rows
    // whose press may still change (the decision's), shown again each time.
    int m_logWindow = -1;
    QList<int> m_openRows;
};
