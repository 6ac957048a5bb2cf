/*
 * Gives each Look a section name and fetches its style sheet from the looks.qss resource. The
 * resource is read once, split into named sections on first use, and kept for the life of the
 * program. sheet() goes from a Look through name() to that section, and coloured() then fills %1
 * with the ink and %2 with the paper as "#rrggbb" names. all() and sectionNames() expose both
 * sides, so the table and the resource can be compared.
 */
#include "common/ui/looks.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtDebug>

#include <utility>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level function, which
// readSections calls before opening the resource.
static void initLooksResource() { Q_INIT_RESOURCE(looks); }

namespace {

// A Look missing from this table gets an empty name, and sheet() then warns and returns an empty
// sheet.
const std::pair<Look, const char *> kNames[] = {
    {Look::TextWhiteOnShow, "text.whiteOnShow"},
    {Look::TextEmptyNotice, "text.emptyNotice"},
    {Look::TextInkOnGrey, "text.inkOnGrey"},
    {Look::KitPlaceholderCaption, "kit.placeholderCaption"},
    {Look::KitControlBar, "kit.controlBar"},
    {Look::LauncherExitButton, "launcher.exitButton"},
    {Look::SettingsScreensHint, "settings.screensHint"},
    {Look::SettingsRulesEditor, "settings.rulesEditor"},
    {Look::MaintenanceScreen, "maintenance.screen"},
    {Look::MaintenanceArrowButton, "maintenance.arrowButton"},
    {Look::MaintenanceHelp, "maintenance.help"},
    {Look::EditorTopPanel, "editor.topPanel"},
    {Look::EditorSmallCaption, "editor.smallCaption"},
    {Look::EditorHint, "editor.hint"},
    {Look::EditorTextBox, "editor.textBox"},
    {Look::EditorOptionBox, "editor.optionBox"},
    {Look::EditorLeftJoinButton, "editor.leftJoinButton"},
    {Look::EditorRightJoinButton, "editor.rightJoinButton"},
    {Look::EditorPlayArea, "editor.playArea"},
    {Look::EditorPreviewCaption, "editor.previewCaption"},
    {Look::ImportCaption, "import.caption"},
    {Look::ImportSteps, "import.steps"},
    {Look::ImportGrid, "import.grid"},
    {Look::ImportConfirmPanel, "import.confirmPanel"},
    {Look::ImportConfirmTitle, "import.confirmTitle"},
    {Look::ExportPanel, "export.panel"},
    {Look::DeviceTestStationDigit, "deviceTest.stationDigit"},
    {Look::DeviceTestSerialLine, "deviceTest.serialLine"},
    {Look::AwardControls, "award.controls"},
    {Look::CountdownPresets, "countdown.presets"},
    {Look::LotteryTitleEditor, "lottery.titleEditor"},
    {Look::LotteryBar, "lottery.bar"},
    {Look::LotteryStatus, "lottery.status"},
    {Look::LotteryNotice, "lottery.notice"},
    {Look::ControlHelpBar, "control.helpBar"},
    {Look::ControlIssueBox, "control.issueBox"},
    {Look::RoundHelpBar, "round.helpBar"},
    {Look::RoundHelpLine, "round.helpLine"},
    {Look::RoundControlBarFields, "round.controlBarFields"},
    {Look::RoundCountdownBox, "round.countdownBox"},
    {Look::RoundValueCaptionBox, "round.valueCaptionBox"},
    {Look::RoundDrawCount, "round.drawCount"},
    {Look::RoundDrawButton, "round.drawButton"},
    {Look::RoundScoreBar, "round.scoreBar"},
    {Look::RoundStationPanel, "round.stationPanel"},
    {Look::RoundStationNumber, "round.stationNumber"},
    {Look::RoundBuzzModeDigit, "round.buzzModeDigit"},
    {Look::RoundSerialNotice, "round.serialNotice"},
    {Look::RoundMatchingNumber, "round.matchingNumber"},
    {Look::BuzzpadWindow, "buzzpad.window"},
    {Look::BuzzpadQuestionPanel, "buzzpad.questionPanel"},
    {Look::BuzzpadRedFigures, "buzzpad.redFigures"},
    {Look::BuzzpadQuestion, "buzzpad.question"},
    {Look::BuzzpadAnswer, "buzzpad.answer"},
    {Look::BuzzpadTeamScreen, "buzzpad.teamScreen"},
    {Look::ConsolePanel, "console.panel"},
};

struct Sections {
    // text maps a section name to its sheet; order keeps the header names as they appear in the
    // file, repeats included.
    QHash<QString, QString> text;
    QStringList order;
};

// Splits looks.qss at its "/* == name == */" lines; comment lines inside a
// section are left out, the rest is the section's sheet.
Sections readSections()
{
    initLooksResource();
    Sections s;
    QFile f(QStringLiteral(":/looks/looks.qss"));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("looks: the style sheet resource is missing");
        return s;
    }
    static const QRegularExpression header(QStringLiteral(R"(^/\*\s*==\s*([A-Za-z.]+)\s*==\s*\*/$)"));
    QString current;
    QStringList lines;
    auto finish = [&] {
        if (!current.isEmpty())
            s.text.insert(current, lines.join(QLatin1Char('\n')).trimmed());
        lines.clear();
    };
    // Lines before the first header are dropped, and every kept line is trimmed. Only comments
    // that open and close on one line are skipped. A section named twice keeps only its last body.
    const QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : all) {
        const QString line = raw.trimmed();
        const QRegularExpressionMatch m = header.match(line);
        if (m.hasMatch()) {
            finish();
            current = m.captured(1);
            s.order << current;
        } else if (!current.isEmpty() && !(line.startsWith(QLatin1String("/*")) && line.endsWith(QLatin1String("*/")))) {
            lines << line;
        }
    }
    finish();
    return s;
}

const Sections &sections()
{
    // As a function-local static, the resource is read at the first call only; a missing resource
    // leaves both tables empty from then on.
    static const Sections s = readSections();
    return s;
}

} // namespace

namespace looks {

QString name(Look look)
{
    for (const auto &[l, n] : kNames)
        if (l == look)
            return QLatin1String(n);
    return {};
}

QList<Look> all()
{
    QList<Look> out;
    for (const auto &entry : kNames)
        out << entry.first;
    return out;
}

QStringList sectionNames() { return sections().order; }

QString sheet(Look look)
{
    const QString key = name(look);
    const auto it = sections().text.constFind(key);
    if (it == sections().text.constEnd()) {
        qWarning("looks: no style sheet named %s", qPrintable(key));
        return {};
    }
    return *it;
}

QString coloured(Look look, const QColor &ink, const QColor &paper)
{
    const QString s = sheet(look);
    // Without a valid paper, only the lowest place marker, %1, is filled with the ink.
    return paper.isValid() ? s.arg(ink.name(), paper.name()) : s.arg(ink.name());
}

} // namespace looks
