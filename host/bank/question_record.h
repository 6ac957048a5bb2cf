#pragma once
// Questions and bank lists as read from an import source (a legacy .mdb bank,
// another sys_main.db, a spreadsheet), before they are written to the bank.
// Every column keeps what the source held: a null QString is a NULL value, so
// "no option E" and "an empty option E" stay apart.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace qcol {
// The 34 columns of table tiku, in the order of the spreadsheet template.
enum Column {
    Qs, Ctsx, Bshj, Tmfz, Th, Tmlx, Tmmc, Tmfont, Tmsize, Tmcolor, Tmbjs,
    Da1, Da2, Da3, Da4, Da5, Da6, Zqda, Danr,
    Lxz1, Lxz2, Lxz3, Lxz4, Lxz5, Lxy1, Lxy2, Lxy3, Lxy4, Lxy5,
    Dafont, Dasize, Dacolor, Dabjs, Tmyes,
    Count
};
// SQL column name ("qs", "da1", ...).
QString name(int column);
// Caption of the column on grids and in spreadsheet headers ("期数", "答案A", ...).
QString caption(int column);
// Column of a header cell: its caption or its column name (any case); -1 if none.
int fromHeader(const QString &header);
// Long texts keep their blanks and line breaks on import; every other value is trimmed.
bool isLongText(int column);
// Columns that hold whole numbers or number texts.
bool isNumber(int column);
} // namespace qcol

// The five kinds of question.
const QStringList &questionKinds();
bool isQuestionKind(const QString &kind);
// Columns that carry content for a kind (besides the group keys and tmlx), the
// columns an import or export copies. Empty for an unknown kind.
const QList<int> &contentColumns(const QString &kind);
// Columns holding media file names for a kind (picture: tmmc, danr; multimedia: tmmc).
QList<int> mediaColumns(const QString &kind);

struct QuestionRecord {
    std::array<QString, qcol::Count> v; // text of every column, null = NULL
    int sourceRow = 0;                  // row in the source (spreadsheet rows count the header)

    const QString &operator[](int c) const { return v[size_t(c)]; }
    QString &operator[](int c) { return v[size_t(c)]; }
    int qs() const { return v[qcol::Qs].toInt(); }
    int ctsx() const { return v[qcol::Ctsx].toInt(); } // 0 when none
    bool used() const { return v[qcol::Tmyes] == QLatin1String("1"); }
};

// What makes two questions the same question: kind, question text and answer
// (without surrounding spaces), correct options, options and matching items.
// A NULL value and an empty one count the same. The maintenance list's
// duplicates and the import's use this one notion.
namespace twin {
// The columns compared, in order.
const QList<int> &columns();
// Columns compared without surrounding spaces (question text and answer).
bool spaceTrimmed(int column);
// The SQL expression a column is compared by, e.g. "trim(coalesce(tmmc,''))".
QString sqlExpression(int column);
// The same comparison in C++: two records are twins when their keys are equal.
QString key(const QuestionRecord &r);
} // namespace twin

struct RoundNameRow {
    QString slot; // "第一环节".."第十环节"
    QString name;
};

struct RulesPageRecord {
    QString bshj, gzbz, gznr, ziti, yanse, daxiao, yinying, bjtppath;
};

// A source read whole. Spreadsheets hold questions only.
struct SourceBank {
    enum class Kind { LegacyMdb, BankDb, Spreadsheet };
    QString file;
    Kind kind = Kind::Spreadsheet;
    QList<QuestionRecord> questions; // in stored order
    QList<RoundNameRow> rounds;
    QList<RulesPageRecord> rules;
    QStringList presets; // countdown lengths, as stored
    QStringList ignoredColumns; // spreadsheet headers that are no column of the bank
    bool isWholeBank() const { return kind != Kind::Spreadsheet; }
};

// A problem with a source: the message names the file, and the row and column
// where one is known.
struct SourceProblem {
    QString file;
    int row = 0;      // 0 = the file as a whole
    QString column;   // caption or cell reference; empty when none
    QString reason;
    QString message() const;
};
