/*
 * Describes the bank's question columns by their qcol index: names, captions, which columns hold
 * long text or numbers, which columns each kind's content uses and which hold media file names.
 * fromHeader maps a header caption or a column name back to its index. The twin functions build a
 * content key for spotting duplicate questions: sqlExpression gives a column's SQL form, and key
 * builds the matching value from a record in C++, trimming the same columns.
 */
#include "host/bank/question_record.h"

#include <QHash>

namespace qcol {
namespace {
struct ColumnInfo {
    const char *name;
    const char *caption;
};
// Captions of the grid columns (期数 .. 出题) and of the editor's settings.
const ColumnInfo kColumns[Count] = {
    {"qs", "期数"},         {"ctsx", "出题顺序"},      {"bshj", "环节名称"},     {"tmfz", "分值类型"},
    {"th", "题号"},         {"tmlx", "题目类型"},      {"tmmc", "题目名称"},     {"tmfont", "题目字体"},
    {"tmsize", "题目字号"}, {"tmcolor", "题目颜色"},   {"tmbjs", "题目字体背景色"},
    {"da1", "答案A"},       {"da2", "答案B"},          {"da3", "答案C"},         {"da4", "答案D"},
    {"da5", "答案E"},       {"da6", "答案F"},          {"zqda", "正确答案"},     {"danr", "答案内容"},
    {"lxz1", "左项1"},      {"lxz2", "左项2"},         {"lxz3", "左项3"},        {"lxz4", "左项4"},
    {"lxz5", "左项5"},      {"lxy1", "右项1"},         {"lxy2", "右项2"},        {"lxy3", "右项3"},
    {"lxy4", "右项4"},      {"lxy5", "右项5"},         {"dafont", "答案字体"},   {"dasize", "答案字号"},
    {"dacolor", "答案颜色"}, {"dabjs", "答案字体背景色"}, {"tmyes", "出题"},
};
} // namespace

QString name(int c) { return c >= 0 && c < Count ? QString::fromLatin1(kColumns[c].name) : QString(); }

QString caption(int c) { return c >= 0 && c < Count ? QString::fromUtf8(kColumns[c].caption) : QString(); }

int fromHeader(const QString &header)
{
    // Built once, keyed by lowercased captions and by names as they are. The header is trimmed and
    // lowercased before lookup, so " qs " finds Qs, and any other text gives -1.
    static const QHash<QString, int> byText = [] {
        QHash<QString, int> h;
        for (int c = 0; c < Count; ++c) {
            h.insert(caption(c).toLower(), c);
            h.insert(name(c), c);
        }
        return h;
    }();
    return byText.value(header.trimmed().toLower(), -1);
}

// The range test relies on Da1..Da6 being consecutive in the enum.
bool isLongText(int c) { return c == Tmmc || c == Danr || (c >= Da1 && c <= Da6); }

bool isNumber(int c)
{
    switch (c) {
    case Qs: case Ctsx: case Tmfz: case Th: case Tmsize: case Tmcolor: case Tmbjs:
    case Dasize: case Dacolor: case Dabjs:
        return true;
    default:
        return false;
    }
}
} // namespace qcol

const QStringList &questionKinds()
{
    static const QStringList k = {QStringLiteral("选择题"), QStringLiteral("问答题"), QStringLiteral("连线题"),
                                  QStringLiteral("图片题"), QStringLiteral("多媒体题")};
    return k;
}

bool isQuestionKind(const QString &kind) { return questionKinds().contains(kind); }

const QList<int> &contentColumns(const QString &kind)
{
    using namespace qcol;
    static const QList<int> choice = {Tmmc, Tmfont, Tmsize, Tmcolor, Tmbjs, Da1, Da2, Da3, Da4, Da5, Da6, Zqda,
                                      Dafont, Dasize, Dacolor, Dabjs};
    static const QList<int> qa = {Tmmc, Tmfont, Tmsize, Tmcolor, Tmbjs, Danr, Dafont, Dasize, Dacolor, Dabjs};
    static const QList<int> matching = {Tmmc, Tmfont, Tmsize, Tmcolor, Tmbjs, Danr, Da1, Da2, Da3, Da4, Da5,
                                        Lxz1, Lxz2, Lxz3, Lxz4, Lxz5, Lxy1, Lxy2, Lxy3, Lxy4, Lxy5,
                                        Dafont, Dasize, Dacolor, Dabjs};
    static const QList<int> picture = {Tmmc, Danr};
    static const QList<int> media = {Tmmc};
    static const QList<int> none;
    // The switch relies on questionKinds() order; an unknown kind gets the empty list.
    const int i = questionKinds().indexOf(kind);
    switch (i) {
    case 0: return choice;
    case 1: return qa;
    case 2: return matching;
    case 3: return picture;
    case 4: return media;
    default: return none;
    }
}

QList<int> mediaColumns(const QString &kind)
{
    // Index 3 is the picture kind and index 4 the multimedia kind in questionKinds().
    if (kind == questionKinds()[3])
        return {qcol::Tmmc, qcol::Danr};
    if (kind == questionKinds()[4])
        return {qcol::Tmmc};
    return {};
}

QString SourceProblem::message() const
{
    QString where = file;
    // The row and column are added only when given. For example, file "a.xls", row 3, column 题目名称
    // gives "a.xls，第 3 行，“题目名称”列：" followed by the reason.
    if (row > 0)
        where += QStringLiteral("，第 %1 行").arg(row);
    if (!column.isEmpty())
        where += QStringLiteral("，“%1”列").arg(column);
    return where + QStringLiteral("：") + reason;
}

namespace twin {
const QList<int> &columns()
{
    using namespace qcol;
    static const QList<int> cols = {Tmlx, Tmmc, Danr, Zqda, Da1, Da2, Da3, Da4, Da5, Da6,
                                    Lxz1, Lxz2, Lxz3, Lxz4, Lxz5, Lxy1, Lxy2, Lxy3, Lxy4, Lxy5};
    return cols;
}

bool spaceTrimmed(int column) { return column == qcol::Tmmc || column == qcol::Danr; }

QString sqlExpression(int column)
{
    const QString n = qcol::name(column);
    // Tmlx is compared as stored. Other columns map null to '', so a NULL and an empty value give
    // the same key.
    if (column == qcol::Tmlx)
        return n;
    const QString v = QStringLiteral("coalesce(%1,'')").arg(n);
    return spaceTrimmed(column) ? QStringLiteral("trim(%1)").arg(v) : v;
}

QString key(const QuestionRecord &r)
{
    QString out;
    for (int c : columns()) {
        QStringView v(r[c]);
        if (spaceTrimmed(c)) {
            // As SQL's trim(): spaces only, line breaks stay.
            while (v.startsWith(QLatin1Char(' ')))
                v = v.mid(1);
            while (v.endsWith(QLatin1Char(' ')))
                v.chop(1);
        }
        out += v;
        // The 0x1f character ends each value, so "ab" then "c" gives a different key from "a" then
        // "bc".
        out += QChar(0x1f);
    }
    return out;
}
} // namespace twin
