#pragma once
// The table of the show's commands. Every view binds to a command by its id:
// the round screen's bar and keys, the operator console, the presenter's
// phone and outside controllers. A row says what the command is called, when
// it is enabled (a rule over the show model) and what it runs (through the
// show engine: its own calls, or the stage port for what the round screen's
// desks still do). ShowEngine::run(id, ...) checks the rule and runs it.
//
// Adding a command: one row in show_commands.cpp (id, caption, the round
// bar's button if it has one, its place on the presenter's pad, the rule and
// the run), plus the engine or stage-port call it needs.
#include "host/show/show_source.h"

#include <QList>
#include <QString>
#include <functional>

class ShowEngine;
class ShowModel;

// What a command is run with.
struct CommandArgs {
    static constexpr int kNoValue = -99;
    int station = 0;       // points: 0 = the default station; marks and "station": 1..team count
    int value = kNoValue;  // "mark": 1 right, 0 wrong, -1 not yet
    ShowSource source = ShowSource::Console;
};

struct CommandSpec {
    // What a command needs besides its id.
    enum class Needs {
        Nothing,
        Points,  // a station: the one named, else the default one (defaultStation)
        Station, // a station 1..team count, no default
        Mark,    // a station of the all-teams round and a mark value
    };
    QString id;
    QString caption;
    QString stageName; // the round bar's button of this command (its object name), "" none
    int padRow = 0;    // the presenter's pad: 1 the large buttons, 2 sounds and screens, 0 not on the pad
    bool presenter = true; // the presenter's phone may send it
    Needs needs = Needs::Nothing;
    std::function<bool(const ShowModel &)> enabled;
    std::function<void(ShowEngine &, const CommandArgs &)> run;
};

// What asking for a command came to.
enum class CommandResult { Ran, Unknown, NotEnabled, BadStation, BadValue };
struct CommandRun {
    CommandResult result = CommandResult::Unknown;
    const CommandSpec *spec = nullptr;
    int station = 0; // the station a points or mark command goes to
};

namespace showcommands {
// Every command, in the presenter pad's order.
const QList<CommandSpec> &all();
const CommandSpec *find(const QString &id);
// The command whose round-bar button has this object name (nullptr none).
const CommandSpec *byStageName(const QString &name);
// Whether the command would run now: its rule, then its station (a points
// command without one gets the default station, written into args) and its
// value. Ran means it may run; nothing is run here.
CommandRun check(const ShowModel &model, const QString &id, CommandArgs &args);
// The station points go to when none is named: the station that decided the
// buzz window, else the one selected on the stage (0 none).
int defaultStation(const ShowModel &model);
// Whether `station`'s all-teams answer can be marked now (the round screen on top).
bool canMarkAllAnswer(const ShowModel &model, int station);
} // namespace showcommands
