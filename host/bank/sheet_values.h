#pragma once
// How question values read in a spreadsheet: colours by name ("红色") or as
// #RRGGBB instead of the stored Windows colour number (0x00BBGGRR in
// decimal), and the joins of a matching question as "1-3" instead of "13".
// A sheet written with these forms imports back to the same stored values;
// the stored forms still import as they always did.
#include "host/bank/question_record.h"

#include <QList>
#include <QRgb>
#include <optional>

struct NamedColor {
    const char *name; // "黑色", "红色", ...
    QRgb rgb;
};
// The colours the editor and the maintenance screen offer by name.
const QList<NamedColor> &namedColors();

namespace sheet_values {
// Columns holding a colour (tmcolor, tmbjs, dacolor, dabjs).
bool isColor(int column);
// A stored colour as the sheet shows it: the name of a named colour, else
// #RRGGBB; a value that is no colour number stays as it is.
QString colorForSheet(const QString &stored);
// A cell back to the stored decimal: a colour name, #RRGGBB or the number
// itself. nullopt for anything else.
std::optional<QString> colorFromSheet(const QString &cell);
// A stored join ("13": left item 1 to right item 3) as "1-3"; any other
// value stays as it is.
QString pairForSheet(const QString &stored);
// "1-3" (blanks and a full-width dash allowed) back to "13"; any other value
// stays as it is.
QString pairFromSheet(const QString &cell);
// A question as a sheet row: its colours and, for a matching question, its
// joins in the readable forms.
QuestionRecord forSheet(const QuestionRecord &stored);
} // namespace sheet_values
