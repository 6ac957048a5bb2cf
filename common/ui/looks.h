#pragma once
// The fixed looks (style sheets) of quizdesk and buzzpad. Every look is
// written once, as a named section of the resource looks.qss beside this
// file; screens ask for it by its Look instead of carrying their own copy.
// Looks with %1, %2 ... are completed by the caller (object names, sizes) or
// by coloured() (colours chosen by the operator or computed at run time).
#include <QColor>
#include <QString>
#include <QStringList>

enum class Look {
    TextWhiteOnShow,
    TextEmptyNotice,
    TextInkOnGrey,
    KitPlaceholderCaption,
    KitControlBar,
    LauncherExitButton,
    SettingsScreensHint,
    SettingsRulesEditor,
    MaintenanceScreen,
    MaintenanceArrowButton,
    MaintenanceHelp,
    EditorTopPanel,
    EditorSmallCaption,
    EditorHint,
    EditorTextBox,
    EditorOptionBox,
    EditorLeftJoinButton,
    EditorRightJoinButton,
    EditorPlayArea,
    EditorPreviewCaption,
    ImportCaption,
    ImportSteps,
    ImportGrid,
    ImportConfirmPanel,
    ImportConfirmTitle,
    ExportPanel,
    DeviceTestStationDigit,
    DeviceTestSerialLine,
    AwardControls,
    CountdownPresets,
    LotteryTitleEditor,
    LotteryBar,
    LotteryStatus,
    LotteryNotice,
    ControlHelpBar,
    ControlIssueBox,
    RoundHelpBar,
    RoundHelpLine,
    RoundControlBarFields,
    RoundCountdownBox,
    RoundValueCaptionBox,
    RoundDrawCount,
    RoundDrawButton,
    RoundScoreBar,
    RoundStationPanel,
    RoundStationNumber,
    RoundBuzzModeDigit,
    RoundSerialNotice,
    RoundMatchingNumber,
    BuzzpadWindow,
    BuzzpadQuestionPanel,
    BuzzpadRedFigures,
    BuzzpadQuestion,
    BuzzpadAnswer,
    BuzzpadTeamScreen,
    ConsolePanel,
};

namespace looks {
// The style sheet of that look. A look missing from the resource (a build
// without it) gives an empty sheet and a warning, never a crash.
QString sheet(Look look);
// A look whose %1 is the text colour and %2, where it has one, the paper.
QString coloured(Look look, const QColor &ink, const QColor &paper = {});
// The name of each look and the names of the resource's sections, for checks.
QString name(Look look);
QList<Look> all();
QStringList sectionNames();
} // namespace looks
