#include "host/osc/show_commands.h"

#include "host/show/show_commands.h"
#include "host/show/show_model.h"

namespace osc {

CommandResult runCommand(ShowModel &model, const QString &id, int station, const QString &source)
{
    Q_UNUSED(source) // the table lists its runs under the controller's name
    CommandArgs args;
    args.station = station;
    args.source = ShowSource::Controller;
    const CommandRun r = model.run(id, args);
    using K = CommandResult::Kind;
    const K kind = r.result == ::CommandResult::Ran          ? K::Ran
                   : r.result == ::CommandResult::NotEnabled ? K::NotTaken
                   : r.result == ::CommandResult::BadStation ? K::BadStation
                   : r.result == ::CommandResult::BadValue   ? K::BadValue
                                                             : K::Unknown;
    return {kind, r.spec ? r.spec->caption : QString()};
}

QStringList commandIds()
{
    QStringList out;
    for (const CommandSpec &c : showcommands::all())
        if (c.needs == CommandSpec::Needs::Nothing || c.needs == CommandSpec::Needs::Points)
            out << c.id;
    return out;
}

bool commandEnabled(const ShowModel &model, const QString &id)
{
    CommandArgs args;
    return showcommands::check(model, id, args).result == ::CommandResult::Ran;
}

} // namespace osc
