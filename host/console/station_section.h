#pragma once
// Every station in a row: its number, team, link and online state, score with
// - and + and a typed entry. The columns are listed in one place (columns()):
// a new column is a widget in Row, made in makeRow(), listed there, and
// filled in showStation() or showScores().
#include "host/console/console_section.h"

#include <QMetaObject>
#include <array>
#include <functional>

class QLineEdit;

class StationSection : public ConsoleSection {
    Q_OBJECT
public:
    explicit StationSection(ShowModel &model, QWidget *parent = nullptr);

    static constexpr int kStations = 12;

private:
    struct Row {
        QLabel *number = nullptr;
        QLabel *name = nullptr;
        QLabel *link = nullptr;
        QLabel *roundTrip = nullptr; // a phone's round trip as the host measured it
        QLabel *score = nullptr;
        QToolButton *take = nullptr;
        QToolButton *add = nullptr;
        QLineEdit *entry = nullptr;
    };
    struct Column {
        QString head;
        std::function<QWidget *(const Row &)> cell;
        int stretch = 0;
    };
    static QList<Column> columns();
    void makeRow(int station, QWidget *box);
    // Follows the registry the model has now.
    void followStations();
    void showScores();
    void showStation(int station);
    void enableCommands();
    void showJoining();

    std::array<Row, kStations> m_rows{};
    QMetaObject::Connection m_registry;
    QMetaObject::Connection m_joiningLink;
    // "开放加入": new phones may take stations while it is down (it also
    // comes up when the join screen closes).
    QToolButton *m_joining = nullptr;
};
