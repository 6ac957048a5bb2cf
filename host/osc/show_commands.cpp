/*
 * Runs commands of the show's table on behalf of an outside controller and reports the outcome in
 * the link's own terms. Each command that ran is listed in the show's message list.
 */
#include "host/osc/show_commands.h"

#include "common/message_log.h"
#include "host/show/show_commands.h"
#include "host/show/show_model.h"

namespace osc {

CommandResult runCommand(ShowModel &model, const QString &id, int station, const QString &source)
{
    CommandArgs args;
    args.station = station;
    args.source = ShowSource::Controller;
    const CommandRun r = model.run(id, args);
    using K = CommandResult::Kind;
    // Only the four results named here keep their meaning. Any other result from the model, such
    // as an unknown id, becomes Unknown.
    const K kind = r.result == ::CommandResult::Ran          ? K::Ran
                   : r.result == ::CommandResult::NotEnabled ? K::NotTaken
                   : r.result == ::CommandResult::BadStation ? K::BadStation
                   : r.result == ::CommandResult::BadValue   ? K::BadValue
                                                             : K::Unknown;
    const QString caption = r.spec ? r.spec->caption : QString();
    // Listed as the presenter's phone lists its presses.
    if (kind == K::Ran && model.messages()) {
        QString text = source + QStringLiteral("：") + caption;
        // A station of 1 or more is named after the caption; 0 adds nothing.
        if (r.station >= 1)
            text += QStringLiteral(" %1号").arg(r.station);
        model.messages()->postQueued(ShowMessage::Level::Notice, QStringLiteral("外部控制"), text);
    }
    return {kind, caption};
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
    const CommandSpec *c = showcommands::find(id);
    // Returns false for an unknown id and for a command without an enabled rule.
    return c && c->enabled && c->enabled(model);
}

} // namespace osc
