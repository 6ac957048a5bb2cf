#pragma once
// The show's command table as outside controllers reach it: every use of the
// table by the OSC link goes through these three functions, so the link
// follows the table wherever it lives.
//
// GUI thread (they read and drive the show model).
#include <QString>
#include <QStringList>

class ShowModel;

namespace osc {

struct CommandResult {
    enum class Kind { Ran, Unknown, NotTaken, BadStation, BadValue };
    Kind kind = Kind::Unknown;
    QString caption; // the command's caption ("" for an unknown id)
};

// Runs command `id` (station 0: the one the table chooses) with the same
// enabled rule as every other view; `source` names the controller in the
// message list.
CommandResult runCommand(ShowModel &model, const QString &id, int station, const QString &source);

// The ids a button deck can bind, and whether the stage would take each now.
QStringList commandIds();
bool commandEnabled(const ShowModel &model, const QString &id);

} // namespace osc
