/*
 * Builds a grid with one row per station (number, team, link, round trip, score, − and + buttons,
 * a typed entry), plus a row of join, undo and export buttons under it. The grid's columns come
 * from columns(), and each column picks its widget out of a Row. Three model signals drive the
 * refreshes: a change of parts reconnects to the station registry and redraws every link, a change
 * of scores redraws names and scores, and a change of actions re-enables the score commands. Score
 * edits leave only through the model's run() with a command name and station number, or through
 * enterPoints(). The commands are enabled only while a round is on top, and only for stations that
 * have a team.
 */
#include "host/console/station_section.h"

#include "host/buzz/station_registry.h"
#include "host/show/show_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
QString linkText(const StationHold &h)
{
    // A free hold shows "未连接". Any other hold shows the link's name plus " 在线" or " 离线", so a
    // phone that is online reads as its link name followed by " 在线".
    if (h.isFree())
        return QStringLiteral("未连接");
    // The address goes to the tooltip: the column has room for the link only.
    return stationLinkName(h.link) + (h.online ? QStringLiteral(" 在线") : QStringLiteral(" 离线"));
}
} // namespace

StationSection::StationSection(ShowModel &model, QWidget *parent) : ConsoleSection(model, parent)
{
    QGroupBox *box = frame(QStringLiteral("台号、连接与得分"));
    auto *g = new QGridLayout(box);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    const QList<Column> cols = columns();
    // The rows must exist before the column loop below, because each column's cell function reads
    // its widget pointer out of m_rows.
    for (int station = 1; station <= kStations; ++station)
        makeRow(station, box);
    // Column c goes to grid column c, with its head in row 0 and station i+1 in row i+1. For
    // example, station 12's score widget lands in row 12, column 4.
    for (int c = 0; c < cols.size(); ++c) {
        auto *h = new QLabel(cols[c].head, box);
        h->setProperty("role", QStringLiteral("head"));
        g->addWidget(h, 0, c);
        for (int i = 0; i < kStations; ++i)
            g->addWidget(cols[c].cell(m_rows[size_t(i)]), i + 1, c);
        // A stretch of 0 leaves the column at its natural width, so spare width goes to the team
        // and link columns in the ratio 2:3.
        if (cols[c].stretch)
            g->setColumnStretch(c, cols[c].stretch);
    }
    // The empty row 13 takes all spare height, which keeps the button row at the bottom of the
    // box.
    g->setRowStretch(kStations + 1, 1);
    m_joining = console::button(QStringLiteral("console_open_joining"), QStringLiteral("开放加入"), box);
    m_joining->setCheckable(true);
    m_joining->setToolTip(QStringLiteral("新手机只在开放加入时（或加入二维码在舞台上时）能选台号"));
    // The button's new checked state goes straight to the registry. Without a registry the click
    // changes nothing there, and showJoining() keeps the button disabled.
    connect(m_joining, &QToolButton::clicked, this, [this](bool on) {
        if (StationRegistry *r = this->model().stations())
            r->setJoiningOpen(on);
    });
    auto *undo = console::button(QStringLiteral("UndoScoreButton"), QStringLiteral("撤销计分"), box);
    undo->setToolTip(QStringLiteral("撤销最近一次计分（可连续撤销）"));
    // Undo and export are show commands run by name through the model, just as the − and + buttons
    // run theirs.
    connect(undo, &QToolButton::clicked, this, [this] { this->model().run(QStringLiteral("undo")); });
    auto *exportScores = console::button(QStringLiteral("ExportScoresButton"), QStringLiteral("导出成绩"), box);
    exportScores->setToolTip(QStringLiteral("把各队各环节成绩和全部得分记录写到“成绩”文件夹"));
    connect(exportScores, &QToolButton::clicked, this, [this] { this->model().run(QStringLiteral("export")); });
    auto *row = new QHBoxLayout;
    row->addWidget(m_joining);
    row->addWidget(undo);
    row->addWidget(exportScores);
    row->addStretch(1);
    // The button row sits below the empty stretch row and spans every column (eight).
    g->addLayout(row, kStations + 2, 0, 1, int(cols.size()));

    // Each refresh is tied to the model signal that changes the data it shows.
    follow([this] { followStations(); }, &ShowModel::partsChanged);
    follow([this] { showScores(); }, &ShowModel::scoresChanged);
    follow([this] { enableCommands(); }, &ShowModel::actionsChanged);
}

QList<StationSection::Column> StationSection::columns()
{
    // The list order is the grid's column order. The − and + columns have an empty head, and only
    // the team (2) and link (3) columns stretch.
    return {
        {QStringLiteral("台"), [](const Row &r) { return r.number; }},
        {QStringLiteral("队伍"), [](const Row &r) { return r.name; }, 2},
        {QStringLiteral("连接"), [](const Row &r) { return r.link; }, 3},
        {QStringLiteral("往返"), [](const Row &r) { return r.roundTrip; }},
        {QStringLiteral("得分"), [](const Row &r) { return r.score; }},
        {QString(), [](const Row &r) { return r.take; }},
        {QString(), [](const Row &r) { return r.add; }},
        {QStringLiteral("输入分数"), [](const Row &r) { return r.entry; }},
    };
}

void StationSection::makeRow(int station, QWidget *box)
{
    // Stations are numbered from 1 and m_rows from 0, so station 1 fills m_rows[0].
    Row &r = m_rows[size_t(station - 1)];
    // Each widget's object name carries the station number, e.g. console_score_3, so every cell
    // can be found by name.
    r.number = console::plainLabel(QStringLiteral("console_station_%1").arg(station), box);
    r.number->setText(QString::number(station));
    r.name = console::plainLabel(QStringLiteral("console_team_%1").arg(station), box);
    r.link = console::plainLabel(QStringLiteral("console_link_%1").arg(station), box);
    r.roundTrip = console::plainLabel(QStringLiteral("console_round_trip_%1").arg(station), box);
    r.roundTrip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.roundTrip->setToolTip(QStringLiteral("手机的往返时间，由主机自己测得"));
    r.score = console::plainLabel(QStringLiteral("console_score_%1").arg(station), box);
    r.score->setProperty("role", QStringLiteral("score"));
    r.score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.score->setMinimumWidth(56);
    r.take = console::button(QStringLiteral("console_take_%1").arg(station), QStringLiteral("−"), box);
    r.add = console::button(QStringLiteral("console_add_%1").arg(station), QStringLiteral("+"), box);
    r.entry = new QLineEdit(box);
    r.entry->setObjectName(QStringLiteral("console_entry_%1").arg(station));
    r.entry->setPlaceholderText(QStringLiteral("±分 回车"));
    r.entry->setMaximumWidth(80);
    // The station is captured by value, so each row's button sends its own number. Pressing + in
    // row 3 runs "plus" with {3}.
    connect(r.take, &QToolButton::clicked, this, [this, station] { model().run(QStringLiteral("minus"), {station}); });
    connect(r.add, &QToolButton::clicked, this, [this, station] { model().run(QStringLiteral("plus"), {station}); });
    // The raw text goes to the model, which reads the points, and the field is emptied for the
    // next entry.
    connect(r.entry, &QLineEdit::returnPressed, this, [this, station, e = r.entry] {
        model().enterPoints(station, e->text());
        e->clear();
        // Enter ends the entry: the show's keys reach the stage again.
        e->clearFocus();
    });
}

void StationSection::followStations()
{
    // The old registry connections are dropped first, so a registry that is swapped or removed
    // leaves no stale or doubled connections behind.
    disconnect(m_registry);
    disconnect(m_joiningLink);
    if (StationRegistry *r = model().stations()) {
        // Claims come from the network threads: shown on this one.
        m_registry = connect(r, &StationRegistry::changed, this, &StationSection::showStation, Qt::QueuedConnection);
        m_joiningLink = connect(r, &StationRegistry::joiningChanged, this, &StationSection::showJoining,
                                Qt::QueuedConnection);
    }
    // The registry just followed may already hold claims, so every row and the join button are
    // redrawn once now.
    for (int s = 1; s <= kStations; ++s)
        showStation(s);
    showJoining();
}

void StationSection::showScores()
{
    const ShowModel::Scores &s = model().scores();
    for (int i = 0; i < kStations; ++i) {
        Row &r = m_rows[size_t(i)];
        // Stations past the team count stay visible but blank and grayed. With teamCount 8,
        // stations 9 to 12 show no score, and their number and name are disabled.
        const bool plays = i < s.teamCount;
        // value() returns an empty name for a missing index, so a short name list clears the
        // remaining rows.
        r.name->setText(s.teamNames.value(i));
        r.score->setText(plays ? QString::number(s.scores[size_t(i)]) : QString());
        // highlighted is a station number counted from 1, so highlighted 3 marks m_rows[2].
        console::restyle(r.score, "selected", i + 1 == s.highlighted);
        r.number->setEnabled(plays);
        r.name->setEnabled(plays);
        // The link cell is redrawn along with the score, so the whole row stays current.
        showStation(i + 1);
    }
    // The team count may have changed, and it bounds which rows may take commands.
    enableCommands();
}

void StationSection::showStation(int station)
{
    // Station numbers outside 1 to 12 from the registry are ignored rather than indexing past
    // m_rows.
    if (station < 1 || station > kStations)
        return;
    Row &r = m_rows[size_t(station - 1)];
    // Without a registry a default-constructed hold is shown.
    const StationHold h = model().stations() ? model().stations()->hold(station) : StationHold{};
    r.link->setText(linkText(h));
    // The address appears only as a tooltip, and only for a held station that reported one.
    r.link->setToolTip(h.isFree() || h.address.isEmpty() ? QString() : h.address);
    // The "online" style property is set only for a held station that is online.
    console::restyle(r.link, "online", !h.isFree() && h.online);
    // The round trip shows only for phone links with a non-negative time, rounded to whole ms:
    // 12.6 reads "13 ms". Any other case leaves the cell blank.
    r.roundTrip->setText(h.link == StationLink::Phone && h.roundTripMs >= 0
                             ? QStringLiteral("%1 ms").arg(qRound(h.roundTripMs))
                             : QString());
}

void StationSection::showJoining()
{
    const StationRegistry *r = model().stations();
    // The button is usable only while a registry exists, and it shows as down only when that
    // registry reports joining open.
    m_joining->setEnabled(r != nullptr);
    m_joining->setChecked(r && r->joiningOpen());
}

void StationSection::enableCommands()
{
    const bool round = roundOnTop();
    const int teams = model().scores().teamCount;
    for (int i = 0; i < kStations; ++i) {
        // Both conditions must hold. With a round on top and 6 teams, rows 1 to 6 take −, + and
        // entry; rows 7 to 12, and every row when no round is on top, do not.
        const bool on = round && i < teams;
        m_rows[size_t(i)].take->setEnabled(on);
        m_rows[size_t(i)].add->setEnabled(on);
        m_rows[size_t(i)].entry->setEnabled(on);
    }
}
