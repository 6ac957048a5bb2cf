/*
 * Copies questions between a source and the bank's tiku table, and reads bank rows back as
 * QuestionRecord lists. importGroup brings in one group (qs, round and optionally tmfz) by
 * appending or replacing. importWholeBank brings in every group plus round names, rules pages and
 * countdown presets, and exportToGroup copies bank rows into a target group. Each opens a
 * BankTransaction, writes through one Writer, which keeps the prepared insert and per-group caches
 * of the highest ctsx and known twin keys, and returns before commit on a failure. A
 * TransferReport collects counts, skipped rows and twins; summary and notes turn it into message
 * lines.
 */
#include "host/bank/question_transfer.h"
#include "host/bank/bank_transaction.h"
#include "host/bank/contest_tables.h"
#include "host/bank/question_draft.h"
#include "host/bank/question_store.h"
#include "common/text_codec.h"
#include "host/config/program_folder.h"
#include "host/config/settings.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <algorithm>
#include <climits>
#include <memory>

namespace {
// Statements of this file; fixed texts, every value bound by name.
const char *const kInsertRow =
    "insert into tiku (qs,bshj,tmfz,th,ctsx,tmlx,tmmc,tmfont,tmsize,tmcolor,tmbjs,da1,da2,da3,da4,da5,da6,zqda,danr,"
    "lxz1,lxz2,lxz3,lxz4,lxz5,lxy1,lxy2,lxy3,lxy4,lxy5,dafont,dasize,dacolor,dabjs,tmyes) values "
    "(:qs,:bshj,:tmfz,:th,:ctsx,:tmlx,:tmmc,:tmfont,:tmsize,:tmcolor,:tmbjs,:da1,:da2,:da3,:da4,:da5,:da6,:zqda,:danr,"
    ":lxz1,:lxz2,:lxz3,:lxz4,:lxz5,:lxy1,:lxy2,:lxy3,:lxy4,:lxy5,:dafont,:dasize,:dacolor,:dabjs,0)";
// select * lets recordOf pick each column by name, whatever the column order.
const char *const kRowById = "select * from tiku where rowid=:ls";
const char *const kHasPreset = "select count(*) from djs where js=:ls";
// Rounds follow the smallest rowid of a bshjsz row whose hjmc equals their bshj, or 1000000 when
// there is none. They are then ordered by bshj, and within a round by tmfz, th, ctsx and rowid.
const char *const kIssueRows =
    "select * from tiku where (qs=:ls) order by coalesce((select min(rowid) from bshjsz where hjmc=tiku.bshj), 1000000),"
    " bshj, tmfz, th, ctsx, rowid";

// Comparison of key texts as the bank compares them: number texts by value
// (the bank stores them as numbers), anything else as trimmed text.
bool sameKey(const QString &a, const QString &b)
{
    // Texts equal after trimming match; otherwise both must parse as integers of the same value.
    const QString x = a.trimmed(), y = b.trimmed();
    if (x == y)
        return true;
    const auto nx = parseIntStrict(x), ny = parseIntStrict(y);
    return nx && ny && *nx == *ny;
}

// Order of key texts: numbers by value before other texts, nulls first (as
// SQLite orders a numeric column).
bool keyLess(const QString &a, const QString &b)
{
    // Example order: null, "2", "10", "A". Numbers compare by value, so "2" precedes "10", unlike
    // plain text order.
    if (a.isNull() != b.isNull())
        return a.isNull();
    const auto na = parseIntStrict(a), nb = parseIntStrict(b);
    if (na && nb)
        return *na < *nb;
    if (bool(na) != bool(nb))
        return bool(na);
    return a < b;
}

QString trimmedOrNull(const QString &s)
{
    // A null stays null and blank text becomes null, so an empty cell and a missing one are
    // written alike.
    if (s.isNull())
        return s;
    const QString t = s.trimmed();
    return t.isEmpty() ? QString() : t;
}

// A source value as it goes into the bank: long texts exactly, others trimmed.
QString copied(const QuestionRecord &r, int col)
{
    // Long texts keep their surrounding blanks; everything else goes through trimmedOrNull.
    return qcol::isLongText(col) ? r[col] : trimmedOrNull(r[col]);
}

// Why a row cannot be written, or an empty string.
SkippedRow rowFault(const QuestionRecord &r)
{
    // Checks the kind first, then each of its media columns, and the first problem wins. A row
    // without one gives a SkippedRow with an empty reason, which callers test.
    const QString kind = r[qcol::Tmlx].trimmed();
    if (!isQuestionKind(kind))
        return {r.sourceRow, qcol::caption(qcol::Tmlx),
                QStringLiteral("题目类型“%1”不是五种题型之一，已跳过").arg(r[qcol::Tmlx])};
    for (int col : mediaColumns(kind)) {
        const QString name = r[col].trimmed();
        if (!name.isEmpty() && !ProgramFolder::isBareName(name))
            return {r.sourceRow, qcol::caption(col), QStringLiteral("文件名“%1”带有文件夹，已跳过").arg(r[col])};
    }
    return {};
}

QString groupId(int qs, const QString &bshj, const QString &tmfz, const QString &th)
{
    // Fields are split by the \x1f control character. The N/V marker keeps a null tmfz or th apart
    // from an empty one: qs 1, round X, no tmfz and no th give 1, X, N, N joined by \x1f.
    return QStringLiteral("%1\x1f%2\x1f%3%4\x1f%5%6")
        .arg(qs)
        .arg(bshj, tmfz.isNull() ? QStringLiteral("N") : QStringLiteral("V"), tmfz,
             th.isNull() ? QStringLiteral("N") : QStringLiteral("V"), th);
}

// Canonical key text: whole numbers without leading zeros or blanks.
QString keyText(const QString &s)
{
    // Example: " 3 " gives "3", a blank cell gives null, and " A " gives "A".
    const QString t = trimmedOrNull(s);
    if (t.isNull())
        return t;
    if (const auto n = parseIntStrict(t))
        return QString::number(*n);
    return t;
}

// The editor's default for an empty look column, a null string for the other columns.
QString defaultLook(int col, const LookColumns &d)
{
    using namespace qcol;
    // Only these eight columns have editor defaults; Writer::insert uses them to fill blank
    // content columns.
    switch (col) {
    case Tmfont: return d.tmfont;
    case Tmsize: return d.tmsize;
    case Tmcolor: return d.tmcolor;
    case Tmbjs: return d.tmbjs;
    case Dafont: return d.dafont;
    case Dasize: return d.dasize;
    case Dacolor: return d.dacolor;
    case Dabjs: return d.dabjs;
    default: return {};
    }
}

// The twin key of a source row as it would be written: the kind trimmed, the
// kind's content columns as copied, the other columns empty.
QString writtenKey(const QuestionRecord &r)
{
    // Only the kind's content columns are filled, as Writer::insert fills them, so columns that
    // another kind would use do not affect the key.
    QuestionRecord w;
    const QString kind = r[qcol::Tmlx].trimmed();
    w[qcol::Tmlx] = kind;
    for (int c : contentColumns(kind))
        w[c] = copied(r, c);
    return twin::key(w);
}

DuplicateRow duplicateOf(const QuestionRecord &r, int qs, const QString &bshj)
{
    // simplified collapses inner whitespace, and longer texts are cut to 40 characters for the
    // report.
    QString text = r[qcol::Tmmc].simplified();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("……");
    return {r.sourceRow, qs, bshj, text};
}

// Presentation order within a group: by ctsx, rows without one last.
int orderKey(const QuestionRecord &r)
{
    const int c = r.ctsx();
    // Example: a ctsx of 0 or less maps to INT_MAX, so with stable_sort the unnumbered rows go
    // last, in source order.
    return c > 0 ? c : INT_MAX;
}

// Writes questions inside one caller's transaction through a single prepared insert. maxOrder and
// seenBefore read each group from the bank once and then answer from memory. Inserts do not raise
// the cached maximum, so callers count on from it themselves, while seenBefore adds each new key
// it is asked about. error holds the last failure text after a false or empty result.
class Writer {
public:
    explicit Writer(QSqlDatabase db) : m_db(db), m_insert(db), m_looks(defaultLookColumns())
    {
        m_insert.prepare(QLatin1String(kInsertRow));
    }
    // Highest ctsx of the group in the bank (0 when empty), cached per group.
    std::optional<int> maxOrder(int qs, const QString &bshj, const QString &tmfz, const QString &th)
    {
        const QString id = groupId(qs, bshj, tmfz, th);
        if (auto it = m_max.constFind(id); it != m_max.constEnd())
            return *it;
        // One prepared look-up per group shape, reused for every group.
        const GroupKey group{qs, bshj, tmfz, th};
        const int shape = group.shape();
        if (!m_maxQuery[shape]) {
            m_maxQuery[shape] = std::make_unique<QSqlQuery>(m_db);
            m_maxQuery[shape]->setForwardOnly(true);
            // m_maxQuery has three slots, so the shape must be 0..2.
            m_maxQuery[shape]->prepare(QLatin1String(shape == 2 ? sql::kMaxTh : shape == 1 ? sql::kMaxTmfz : sql::kMax));
        }
        QSqlQuery &q = *m_maxQuery[shape];
        bindGroupKey(q, group);
        if (!q.exec() || !q.next()) {
            error = q.lastError().text();
            return std::nullopt;
        }
        // An empty group yields a null max, cached as 0, so its numbering starts at 1.
        const int m = q.value(0).isNull() ? 0 : q.value(0).toInt();
        // Finishing frees the shared query for the next group's binding.
        q.finish();
        m_max.insert(id, m);
        return m;
    }
    bool insert(const QuestionRecord &r, int qs, const QString &bshj, const QString &tmfz, const QString &th, int ctsx)
    {
        using namespace qcol;
        const QString kind = r[Tmlx].trimmed();
        const QList<int> &content = contentColumns(kind);
        // Every column from Tmmc up to Tmyes is bound by ':' plus its name, so each one needs a
        // placeholder in kInsertRow. Columns outside the kind's content are bound to a null
        // string.
        for (int c = Tmmc; c < Tmyes; ++c) {
            QString v = content.contains(c) ? copied(r, c) : QString();
            // A sheet without look columns still gives a question the show can play.
            if (content.contains(c) && v.trimmed().isEmpty() && !defaultLook(c, m_looks).isNull())
                v = defaultLook(c, m_looks);
            m_insert.bindValue(QLatin1Char(':') + name(c), v);
        }
        // These are bound after the loop, so they override any value the loop set for the same
        // names.
        m_insert.bindValue(QStringLiteral(":qs"), qs);
        m_insert.bindValue(QStringLiteral(":bshj"), bshj);
        m_insert.bindValue(QStringLiteral(":tmfz"), tmfz);
        m_insert.bindValue(QStringLiteral(":th"), th);
        m_insert.bindValue(QStringLiteral(":ctsx"), ctsx);
        m_insert.bindValue(QStringLiteral(":tmlx"), kind);
        if (!m_insert.exec()) {
            error = m_insert.lastError().text();
            return false;
        }
        return true;
    }
    // Creates a fresh query on each call, for one-off statements such as deletes and round-name
    // updates.
    bool exec(const char *statement, const QList<QPair<QString, QVariant>> &binds)
    {
        QSqlQuery q(m_db);
        q.prepare(QLatin1String(statement));
        for (const auto &b : binds)
            q.bindValue(b.first, b.second);
        if (!q.exec()) {
            error = q.lastError().text();
            return false;
        }
        return true;
    }
    // Whether the group already holds a question of this twin key, in the
    // bank or written earlier by this import; a new key is remembered. The
    // bank's keys are read once per group. Empty when the bank cannot be read.
    std::optional<bool> seenBefore(int qs, const QString &bshj, const QString &tmfz, const QString &th,
                                   const QString &key)
    {
        const QString id = groupId(qs, bshj, tmfz, th);
        auto it = m_twins.find(id);
        if (it == m_twins.end()) {
            QStringList columns;
            for (int c : twin::columns())
                columns << qcol::name(c);
            // With a null tmfz the keys of every row of the qs and round are read, whatever their
            // tmfz.
            QString statement = QStringLiteral("select %1 from tiku where (qs=:ls) and (bshj=:ls1)").arg(columns.join(QLatin1Char(',')));
            if (!tmfz.isNull())
                statement += QStringLiteral(" and (tmfz=:ls2)");
            if (!th.isNull())
                statement += QStringLiteral(" and (th=:ls3)");
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            q.prepare(statement);
            bindGroupKey(q, GroupKey{qs, bshj, tmfz, th});
            if (!q.exec()) {
                error = q.lastError().text();
                return std::nullopt;
            }
            QSet<QString> keys;
            while (q.next()) {
                QuestionRecord r;
                for (int i = 0; i < twin::columns().size(); ++i) {
                    const QVariant v = q.value(i);
                    // Null columns become null strings, matching recordOf.
                    r[twin::columns()[i]] = v.isNull() ? QString() : v.toString();
                }
                keys.insert(twin::key(r));
            }
            it = m_twins.insert(id, keys);
        }
        // A new key is added, so a later source row with the same key counts as a twin even though
        // nothing is committed yet.
        if (it->contains(key))
            return true;
        it->insert(key);
        return false;
    }
    QString error;

private:
    QSqlDatabase m_db;
    QSqlQuery m_insert;
    std::unique_ptr<QSqlQuery> m_maxQuery[3];
    QHash<QString, int> m_max;
    QHash<QString, QSet<QString>> m_twins;
    // Read once per Writer by defaultLookColumns.
    LookColumns m_looks;
};

void report(const TransferProgress &p, int percent)
{
    // A missing callback is skipped.
    if (p)
        p(percent);
}
} // namespace

// On failure the result is only the error line. Otherwise it is a count line, ending in a colon
// when per-round lines follow, then those lines, then notes().
QStringList TransferReport::summary(const QString &sourceFile) const
{
    QStringList out;
    if (!ok) {
        out << error;
        return out;
    }
    out << QStringLiteral("从 %1 导入 %2 道题%3")
               .arg(sourceFile, QString::number(written), perRound.isEmpty() ? QStringLiteral("。") : QStringLiteral("："));
    for (auto it = perRound.constBegin(); it != perRound.constEnd(); ++it)
        out << QStringLiteral("  第 %1 期 %2：%3 道").arg(it.key().first).arg(it.key().second).arg(it.value());
    return out + notes();
}

// Also used on its own when a replace writes nothing, to explain why in the error text.
QStringList TransferReport::notes() const
{
    QStringList out;
    if (!duplicates.isEmpty()) {
        out << QStringLiteral("%1 %2 道重复的题（同组中已有题型、题目和答案都相同的题）：")
                   .arg(duplicatesKept ? QStringLiteral("保留") : QStringLiteral("跳过"))
                   .arg(duplicates.size());
        // A map, so the per-round counts come out sorted by qs and round name.
        QMap<QPair<int, QString>, int> per;
        for (const DuplicateRow &d : duplicates)
            ++per[{d.qs, d.bshj}];
        for (auto it = per.constBegin(); it != per.constEnd(); ++it)
            out << QStringLiteral("  第 %1 期 %2：%3 道").arg(it.key().first).arg(it.key().second).arg(it.value());
        // The first few by name; a doubled file would otherwise list every question.
        const qsizetype shown = qMin<qsizetype>(duplicates.size(), 10);
        for (qsizetype i = 0; i < shown; ++i)
            out << QStringLiteral("  第 %1 行：%2").arg(duplicates[i].sourceRow).arg(duplicates[i].text);
        if (duplicates.size() > shown)
            out << QStringLiteral("  ……另有 %1 道").arg(duplicates.size() - shown);
    }
    if (!roundNames.isEmpty())
        out << QStringLiteral("环节名称：") + roundNames.join(QStringLiteral("，"));
    if (rulesPages > 0)
        out << QStringLiteral("规则页：%1 页").arg(rulesPages);
    if (!presetsAdded.isEmpty())
        out << QStringLiteral("新增倒计时：") + presetsAdded.join(QStringLiteral("、"));
    if (!configProblem.isEmpty())
        out << configProblem;
    if (!ignoredColumns.isEmpty())
        out << QStringLiteral("没有导入的列（题库没有这些列）：") + ignoredColumns.join(QStringLiteral("、"));
    if (!skipped.isEmpty()) {
        out << QStringLiteral("跳过 %1 行：").arg(skipped.size());
        // The column part is left out when a row names no column.
        for (const SkippedRow &s : skipped)
            out << QStringLiteral("  第 %1 行%2：%3")
                       .arg(s.sourceRow)
                       .arg(s.column.isEmpty() ? QString() : QStringLiteral("，“%1”列").arg(s.column), s.reason);
    }
    return out;
}

// Returns the indices of source rows that match the target's qs and round; with boardSlot it also
// matches the given tmfz and th, using sameKey. For a board slot without a tmfz, rows sort by tmfz
// first; with a tmfz but no th they sort by th. After that they sort by raw ctsx, so rows with
// ctsx 0 or less come ahead of numbered ones. stable_sort keeps source order among ties.
QList<int> sourceQuery(const SourceBank &source, const ImportTarget &t)
{
    using namespace qcol;
    const bool withTmfz = t.boardSlot && !t.tmfz.trimmed().isEmpty();
    const bool withTh = withTmfz && !t.th.trimmed().isEmpty();
    QList<int> rows;
    for (int i = 0; i < source.questions.size(); ++i) {
        const QuestionRecord &r = source.questions[i];
        const auto qs = parseIntStrict(r[Qs]);
        if (!qs || *qs != t.qs || r[Bshj].trimmed() != t.roundName.trimmed())
            continue;
        if (withTmfz && !sameKey(r[Tmfz], t.tmfz))
            continue;
        if (withTh && !sameKey(r[Th], t.th))
            continue;
        rows << i;
    }
    auto ctsxLess = [&](int a, int b) { return source.questions[a].ctsx() < source.questions[b].ctsx(); };
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const QuestionRecord &x = source.questions[a], &y = source.questions[b];
        if (t.boardSlot && !withTmfz && !sameKey(x[Tmfz], y[Tmfz]))
            return keyLess(x[Tmfz], y[Tmfz]);
        if (withTmfz && !withTh && !sameKey(x[Th], y[Th]))
            return keyLess(x[Th], y[Th]);
        return ctsxLess(a, b);
    });
    return rows;
}

namespace {
// "第 1 期“必答题”（A组）" as the import's messages name a group.
QString groupName(const ImportTarget &t, const QString &tmfz)
{
    QString group = QStringLiteral("第 %1 期“%2”").arg(t.qs).arg(t.roundName.trimmed());
    if (!tmfz.isEmpty())
        group += QStringLiteral("（%1）").arg(tmfz);
    return group;
}
} // namespace

// Copies one group in presentation order. Replace deletes the group first, inside the transaction.
// Append numbers each tmfz and th sub-group on from the bank's highest ctsx. Any failure returns
// before commit with an error.
TransferReport QuestionTransfer::importGroup(const SourceBank &source, const ImportTarget &t, ImportMode mode,
                                             const TransferProgress &progress)
{
    using namespace qcol;
    TransferReport rep;
    rep.duplicatesKept = m_keepDuplicates;
    if (!m_bank.isOpen()) {
        rep.error = QStringLiteral("题库没有打开，无法导入。");
        return rep;
    }
    // A tmfz is used only for a board slot with a non-blank tmfz. chosenTmfz, normalised by
    // keyText, both selects source rows and is written. Unlike sourceQuery, t.th is not used: each
    // row keeps its own th.
    const bool withTmfz = t.boardSlot && !t.tmfz.trimmed().isEmpty();
    const QString chosenTmfz = withTmfz ? keyText(t.tmfz) : QString();
    report(progress, 10);
    rep.ignoredColumns = source.ignoredColumns;
    // The rows to copy: the group (issue, round[, tmfz]) in presentation order.
    QList<int> rows;
    for (int i = 0; i < source.questions.size(); ++i) {
        const QuestionRecord &r = source.questions[i];
        const auto qs = parseIntStrict(r[Qs]);
        if (qs && *qs == t.qs && r[Bshj].trimmed() == t.roundName.trimmed()
            && (!withTmfz || sameKey(r[Tmfz], chosenTmfz)))
            rows << i;
    }
    // Nothing to bring in: a replace must not empty the group.
    if (rows.isEmpty()) {
        rep.error = QStringLiteral("数据源中没有%1的题，没有导入，题库没有改动。请点击查询数据，确认上方表格中有要导入的题。")
                        .arg(groupName(t, chosenTmfz));
        // This returns before the transaction starts, so nothing is written.
        return rep;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return orderKey(source.questions[a]) < orderKey(source.questions[b]); });
    BankTransaction tx(m_bank.db());
    if (!tx.began()) {
        rep.error = QStringLiteral("题库正忙，无法开始导入：%1").arg(tx.error());
        return rep;
    }
    Writer w(m_bank.db());
    if (mode == ImportMode::Replace) {
        // With a tmfz only that tmfz's rows are deleted; otherwise the whole round of the qs is
        // deleted.
        const bool ok = withTmfz ? w.exec(sql::kDeleteTmfz, {{QStringLiteral(":ls"), t.qs},
                                                            {QStringLiteral(":ls1"), t.roundName},
                                                            {QStringLiteral(":ls2"), chosenTmfz}})
                                 : w.exec(sql::kDeleteRound, {{QStringLiteral(":ls"), t.qs},
                                                             {QStringLiteral(":ls1"), t.roundName}});
        if (!ok) {
            rep.error = QStringLiteral("导入失败，题库没有改动：%1").arg(w.error);
            return rep;
        }
    }
    report(progress, 20);
    // Holds the current last number per sub-group id. Replace starts each at 0 because its group
    // was just deleted. Append starts at the bank's maximum: if that is 4, the sub-group's rows
    // get 5, 6 and so on.
    QHash<QString, int> counter;
    for (int n = 0; n < rows.size(); ++n) {
        const QuestionRecord &r = source.questions[rows[n]];
        const QString tmfz = withTmfz ? chosenTmfz : keyText(r[Tmfz]);
        const QString th = keyText(r[Th]);
        const QString id = groupId(t.qs, t.roundName, tmfz, th);
        auto it = counter.find(id);
        if (it == counter.end()) {
            int start = 0;
            if (mode == ImportMode::Append) {
                const auto m = w.maxOrder(t.qs, t.roundName, tmfz, th);
                if (!m) {
                    rep.error = QStringLiteral("导入失败，题库没有改动：%1").arg(w.error);
                    return rep;
                }
                start = *m;
            }
            it = counter.insert(id, start);
        }
        // Faulty rows skip the twin check, so they are neither reported as twins nor remembered as
        // keys.
        const SkippedRow fault = rowFault(r);
        if (fault.reason.isEmpty()) {
            // A question the group already holds takes no number when left out.
            const auto twin = w.seenBefore(t.qs, t.roundName, tmfz, th, writtenKey(r));
            if (!twin) {
                rep.error = QStringLiteral("导入失败，题库没有改动：%1").arg(w.error);
                return rep;
            }
            if (*twin) {
                rep.duplicates << duplicateOf(r, t.qs, t.roundName);
                if (!m_keepDuplicates)
                    continue;
            }
        }
        // The number is taken before the fault check, so a faulty row still uses one. With
        // Replace, rows A, a faulty row and B get 1, 2 (unused) and 3.
        const int ctsx = ++*it;
        if (!fault.reason.isEmpty()) {
            rep.skipped << fault;
            continue;
        }
        if (!w.insert(r, t.qs, t.roundName, tmfz, th, ctsx)) {
            rep.error = QStringLiteral("导入失败，题库没有改动：%1").arg(w.error);
            return rep;
        }
        ++rep.written;
        ++rep.perRound[{t.qs, t.roundName}];
        // Reports progress every 256 rows, starting with the first, spread over 30 to 90 percent;
        // qMax keeps the divisor above zero.
        if ((n & 255) == 0)
            report(progress, 30 + int(60LL * n / qMax<qsizetype>(1, rows.size())));
    }
    // A replace that would write nothing must not empty the group: the
    // transaction is dropped with its delete, and every row says why.
    if (mode == ImportMode::Replace && rep.written == 0) {
        QStringList why{QStringLiteral("数据源中%1的题都不能导入，没有导入，题库没有改动。").arg(groupName(t, chosenTmfz))};
        why += rep.notes();
        rep.error = why.join(QLatin1Char('\n'));
        return rep;
    }
    if (!tx.commit()) {
        rep.error = QStringLiteral("导入失败，题库没有改动：%1").arg(tx.error());
        return rep;
    }
    report(progress, 100);
    rep.ok = true;
    return rep;
}

// Groups source questions by qs, round, tmfz and th. Then, in one transaction, it renames rounds,
// writes each group's questions, replaces rules pages and adds countdown presets. Settings are
// written only after commit. Every failure goes through failed, which clears the counts so the
// report shows nothing written.
TransferReport QuestionTransfer::importWholeBank(const SourceBank &source, Settings *settings,
                                                 const TransferProgress &progress)
{
    using namespace qcol;
    TransferReport rep;
    rep.duplicatesKept = m_keepDuplicates;
    if (!m_bank.isOpen()) {
        rep.error = QStringLiteral("题库没有打开，无法导入。");
        return rep;
    }
    report(progress, 5);
    // Each question's own group, in the order the groups first appear.
    struct Group {
        int qs;
        QString bshj, tmfz, th;
        QList<int> rows;
    };
    QList<Group> groups;
    QHash<QString, int> groupIndex;
    for (int i = 0; i < source.questions.size(); ++i) {
        const QuestionRecord &r = source.questions[i];
        const auto qs = parseIntStrict(r[Qs]);
        // Rows with a non-integer or unplayable qs, or with a blank round, are reported and never
        // grouped.
        if (!qs) {
            rep.skipped << SkippedRow{r.sourceRow, caption(Qs), QStringLiteral("期数“%1”不是整数，已跳过").arg(r[Qs])};
            continue;
        }
        // Only issues the maintenance screen can choose are played: a question
        // of any other issue could be neither shown nor corrected.
        if (!parseIssue(r[Qs])) {
            rep.skipped << SkippedRow{r.sourceRow, caption(Qs),
                                      QStringLiteral("期数“%1”不在 0 到 100 之间（比赛只能选这些期），已跳过").arg(*qs)};
            continue;
        }
        const QString bshj = r[Bshj].trimmed();
        if (bshj.isEmpty()) {
            rep.skipped << SkippedRow{r.sourceRow, caption(Bshj), QStringLiteral("环节名称为空，已跳过")};
            continue;
        }
        // tmfz and th are normalised by keyText, so " 3 " and "3" land in one group.
        const QString tmfz = keyText(r[Tmfz]), th = keyText(r[Th]);
        const QString id = groupId(*qs, bshj, tmfz, th);
        auto it = groupIndex.constFind(id);
        if (it == groupIndex.constEnd()) {
            it = groupIndex.insert(id, int(groups.size()));
            groups << Group{*qs, bshj, tmfz, th, {}};
        }
        groups[*it].rows << i;
    }
    BankTransaction tx(m_bank.db());
    if (!tx.began()) {
        rep.error = QStringLiteral("题库正忙，无法开始导入：%1").arg(tx.error());
        return rep;
    }
    Writer w(m_bank.db());
    // Clears every count but keeps skipped and ignoredColumns, and returns a copy of rep for the
    // caller to pass back.
    auto failed = [&](const QString &e) {
        rep.error = QStringLiteral("导入失败，题库没有改动：%1").arg(e);
        rep.written = 0;
        rep.perRound.clear();
        rep.roundNames.clear();
        rep.roundsTaken.clear();
        rep.rulesPages = 0;
        rep.presetsAdded.clear();
        rep.duplicates.clear();
        return rep;
    };
    rep.ignoredColumns = source.ignoredColumns;

    // Round names of a whole bank first: a renamed round takes the bank's
    // questions under its old name along, so the source's questions of that
    // round are numbered after them.
    {
        const QStringList &slotNames = Bank::roundSlots();
        // before holds the bank's current name per slot, blank when there is none. after overrides
        // it with each source name whose slot is known and whose name is not blank.
        QStringList before, after;
        for (const QString &slot : slotNames)
            before << m_bank.roundNameOfSlot(slot).value_or(QString()).trimmed();
        after = before;
        for (const RoundNameRow &rn : source.rounds) {
            const int slot = int(slotNames.indexOf(rn.slot.trimmed()));
            const QString name = rn.name.trimmed();
            if (slot >= 0 && !name.isEmpty())
                after[slot] = name;
        }
        // This is checked before any write, so a name clash stops the import before the bank is
        // touched.
        if (const QString dup = duplicateRoundNames(after, before); !dup.isEmpty())
            return failed(QStringLiteral("导入后%1请先在数据源或“参数设置”中改名。").arg(dup));
        QString error;
        if (!moveRenamedRounds(m_bank.db(), before, after, &error))
            return failed(error);
        // Only slots whose name changes are written with kSetRoundName.
        for (int slot = 0; slot < slotNames.size(); ++slot) {
            if (after[slot] == before[slot])
                continue;
            if (!w.exec(sql::kSetRoundName, {{QStringLiteral(":ls"), slotNames[slot]}, {QStringLiteral(":ls1"), after[slot]}}))
                return failed(w.error);
        }
        // roundsTaken lists every usable source round row, unchanged names included, with 1-based
        // slot numbers for writeRoundNames.
        for (const RoundNameRow &rn : source.rounds) {
            const int slot = int(slotNames.indexOf(rn.slot.trimmed()));
            const QString name = rn.name.trimmed();
            if (slot < 0 || name.isEmpty())
                continue;
            rep.roundsTaken << qMakePair(slot + 1, name);
            rep.roundNames << QStringLiteral("%1 → %2").arg(slotNames[slot], name);
        }
    }
    // At least 1, so an empty source cannot divide by zero.
    const qsizetype total = qMax<qsizetype>(1, source.questions.size());
    qsizetype done = 0;
    for (Group &g : groups) {
        // Read before any of this group's rows are written; next counts on from it.
        const auto m = w.maxOrder(g.qs, g.bshj, g.tmfz, g.th);
        if (!m)
            return failed(w.error);
        // An empty group keeps the source's numbers; otherwise the questions
        // follow the bank's last one, in the source's order.
        std::stable_sort(g.rows.begin(), g.rows.end(), [&](int a, int b) {
            const int x = source.questions[a].ctsx(), y = source.questions[b].ctsx();
            return (x > 0 ? x : INT_MAX) < (y > 0 ? y : INT_MAX);
        });
        // Questions the group already holds (or an earlier row brought in).
        QList<int> rows;
        bool dropped = false;
        // A twin that is left out still counts as done for progress.
        for (int i : g.rows) {
            const QuestionRecord &r = source.questions[i];
            if (rowFault(r).reason.isEmpty()) {
                const auto twin = w.seenBefore(g.qs, g.bshj, g.tmfz, g.th, writtenKey(r));
                if (!twin)
                    return failed(w.error);
                if (*twin) {
                    rep.duplicates << duplicateOf(r, g.qs, g.bshj);
                    if (!m_keepDuplicates) {
                        dropped = true;
                        ++done;
                        continue;
                    }
                }
            }
            rows << i;
        }
        // Source numbers with a question left out would leave a gap.
        bool keep = *m == 0 && !dropped;
        // Example with an empty bank group: source numbers 1,2,3 or 2,7 are kept as they are,
        // while 1,1,2 or a 0 forces renumbering to 1,2,3.
        if (keep) {
            QSet<int> seen;
            for (int i : rows) {
                const int c = source.questions[i].ctsx();
                if (c <= 0 || seen.contains(c)) {
                    keep = false;
                    break;
                }
                seen.insert(c);
            }
        }
        int next = *m;
        for (int i : rows) {
            const QuestionRecord &r = source.questions[i];
            // As in importGroup, a faulty row is numbered before it is skipped; with kept numbers,
            // its number simply stays unused.
            const int ctsx = keep ? r.ctsx() : ++next;
            ++done;
            if (const SkippedRow s = rowFault(r); !s.reason.isEmpty()) {
                rep.skipped << s;
                continue;
            }
            if (!w.insert(r, g.qs, g.bshj, g.tmfz, g.th, ctsx))
                return failed(w.error);
            ++rep.written;
            ++rep.perRound[{g.qs, g.bshj}];
            // Uses the same 256-row pacing as importGroup, over 5 to 90 percent.
            if ((done & 255) == 0)
                report(progress, 5 + int(85LL * done / total));
        }
    }
    // Grouping scatters the skipped rows, so they are sorted back by source row. Preset entries
    // are appended after this sort, with row 0.
    std::stable_sort(rep.skipped.begin(), rep.skipped.end(),
                     [](const SkippedRow &a, const SkippedRow &b) { return a.sourceRow < b.sourceRow; });

    // Rules pages and countdown presets of a whole bank.
    for (const RulesPageRecord &p : source.rules) {
        // keyText normalises both keys, and rows where either is blank are skipped without a note.
        const QString bshj = keyText(p.bshj), gzbz = keyText(p.gzbz);
        if (bshj.isEmpty() || gzbz.isEmpty())
            continue;
        // Any page with the same bshj and gzbz is deleted first, so the source's page replaces it.
        if (!w.exec(sql::kDeleteRulesPage, {{QStringLiteral(":ls"), bshj}, {QStringLiteral(":ls1"), gzbz}}))
            return failed(w.error);
        // gznr is written exactly; the other values are trimmed, and blank ones become null.
        const QString vals[] = {bshj, gzbz, p.gznr, trimmedOrNull(p.ziti), trimmedOrNull(p.yanse),
                                trimmedOrNull(p.daxiao), trimmedOrNull(p.yinying), trimmedOrNull(p.bjtppath)};
        QList<QPair<QString, QVariant>> binds;
        // The parameter order must match vals.
        const char *params[] = {":ls", ":ls1", ":ls2", ":ls3", ":ls4", ":ls5", ":ls6", ":ls7"};
        for (int i = 0; i < 8; ++i)
            binds << qMakePair(QString::fromLatin1(params[i]), QVariant(vals[i]));
        if (!w.exec(sql::kInsertRulesPage, binds))
            return failed(w.error);
        ++rep.rulesPages;
    }
    for (const QString &js : source.presets) {
        const auto n = parseIntStrict(js);
        // Zero, negative or non-numeric presets are reported with row 0.
        if (!n || *n <= 0) {
            rep.skipped << SkippedRow{0, QStringLiteral("倒计时"), QStringLiteral("倒计时“%1”不是正整数，已跳过").arg(js)};
            continue;
        }
        QSqlQuery q(m_bank.db());
        q.prepare(QLatin1String(kHasPreset));
        q.bindValue(QStringLiteral(":ls"), *n);
        if (!q.exec() || !q.next())
            return failed(q.lastError().text());
        // Presets already in the bank are skipped. Because the check runs in the same transaction,
        // a preset repeated in the source is added only once.
        if (q.value(0).toInt() > 0)
            continue;
        // Stored as the parsed number's text, so surrounding blanks are dropped.
        if (!w.exec(sql::kInsertPreset, {{QStringLiteral(":ls"), QString::number(*n)}}))
            return failed(w.error);
        rep.presetsAdded << QString::number(*n);
    }
    report(progress, 95);
    // Settings are written only after this commit, so a settings failure is only reported in
    // configProblem and the questions stay imported.
    if (!tx.commit())
        return failed(tx.error());
    // config.ini carries the same round names for the round screens.
    if (settings)
        rep.configProblem = writeRoundNames(*settings, rep);
    report(progress, 100);
    rep.ok = true;
    return rep;
}

// Writes one entry per taken round, keyed 第N环节 with the 1-based slot. Nothing to write counts as
// success and gives an empty string; a write failure gives a message with the settings error.
QString QuestionTransfer::writeRoundNames(Settings &settings, const TransferReport &report)
{
    QList<IniEntry> names;
    for (const auto &n : report.roundsTaken)
        names.append({cfg::kRoundNames, QStringLiteral("第%1环节").arg(n.first), n.second});
    if (names.isEmpty() || settings.writeEntries(names))
        return {};
    return QStringLiteral("题目已经导入，但环节名称没有写入设置文件，各环节仍用原来的名称：%1。"
                          "请改正后在“参数设置”中核对环节名称并保存。")
        .arg(settings.lastError());
}

namespace {
// Looks each column up by name in the result, so the select's column order does not matter; nulls
// become null strings.
QuestionRecord recordOf(const QSqlQuery &q)
{
    const QSqlRecord rec = q.record();
    QuestionRecord r;
    for (int c = 0; c < qcol::Count; ++c) {
        const QVariant v = q.value(rec.indexOf(qcol::name(c)));
        r[c] = v.isNull() ? QString() : v.toString();
    }
    return r;
}
} // namespace

// Reads the bank's rows of the target group. The statement depends on which keys are given, with
// th used only together with a tmfz, and the keys are bound normalised by keyText. sourceRow is
// set after each append, numbering records from 1. A failed query gives an empty list without a
// message.
QList<QuestionRecord> QuestionTransfer::query(const ImportTarget &t) const
{
    QList<QuestionRecord> out;
    if (!m_bank.isOpen())
        return out;
    const bool withTmfz = t.boardSlot && !t.tmfz.trimmed().isEmpty();
    const bool withTh = withTmfz && !t.th.trimmed().isEmpty();
    const char *stmt = withTh ? sql::kGroupThCtsx
                       : withTmfz ? sql::kGroupTmfzThCtsxOrd
                       : t.boardSlot ? sql::kGroupQsTmfzCtsx
                                     : sql::kGroupQsCtsx;
    QSqlQuery q(m_bank.db());
    q.setForwardOnly(true);
    q.prepare(QLatin1String(stmt));
    q.bindValue(QStringLiteral(":ls"), t.qs);
    q.bindValue(QStringLiteral(":ls1"), t.roundName);
    if (withTmfz)
        q.bindValue(QStringLiteral(":ls2"), keyText(t.tmfz));
    if (withTh)
        q.bindValue(QStringLiteral(":ls3"), keyText(t.th));
    if (!q.exec())
        return out;
    while (q.next()) {
        out << recordOf(q);
        out.last().sourceRow = int(out.size());
    }
    return out;
}

// Keeps the order of rowids and silently skips ids that are no longer present; sourceRow numbers
// the kept records from 1.
QList<QuestionRecord> QuestionTransfer::records(const QList<qint64> &rowids) const
{
    QList<QuestionRecord> out;
    if (!m_bank.isOpen())
        return out;
    QSqlQuery q(m_bank.db());
    q.prepare(QLatin1String(kRowById));
    for (qint64 id : rowids) {
        q.bindValue(QStringLiteral(":ls"), id);
        if (!q.exec() || !q.next())
            continue;
        QuestionRecord r = recordOf(q);
        r.sourceRow = int(out.size()) + 1;
        out << std::move(r);
        // Finishing lets the prepared query be bound for the next id.
        q.finish();
    }
    return out;
}

// Returns all rows of one qs in kIssueRows order, or an empty list on a closed bank or a failed
// query.
QList<QuestionRecord> QuestionTransfer::issueRecords(int qs) const
{
    QList<QuestionRecord> out;
    if (!m_bank.isOpen())
        return out;
    QSqlQuery q(m_bank.db());
    q.setForwardOnly(true);
    q.prepare(QLatin1String(kIssueRows));
    q.bindValue(QStringLiteral(":ls"), qs);
    if (!q.exec())
        return out;
    while (q.next()) {
        out << recordOf(q);
        out.last().sourceRow = int(out.size()) + 1;
    }
    return out;
}

// Copies the selected bank rows, in rowids order, to the end of a target group in one transaction;
// twins are not checked here. Each row takes the next number after the group's maximum, even when
// it is then skipped as faulty.
TransferReport QuestionTransfer::exportToGroup(const QList<qint64> &rowids, int qs, const QString &roundName,
                                               const QString &tmfz, const QString &th)
{
    TransferReport rep;
    if (!m_bank.isOpen()) {
        rep.error = QStringLiteral("题库没有打开，无法导出。");
        return rep;
    }
    if (rowids.isEmpty()) {
        rep.error = QStringLiteral("你没有选择题目，请检查！");
        return rep;
    }
    const QList<QuestionRecord> rows = records(rowids);
    // With a blank tmfz, th is ignored as well.
    const QString k1 = keyText(tmfz), k2 = k1.isNull() ? QString() : keyText(th);
    BankTransaction tx(m_bank.db());
    Writer w(m_bank.db());
    const auto base = w.maxOrder(qs, roundName, k1, k2);
    // One check covers both failures: it reports the transaction's error if it did not begin, and
    // the Writer's error otherwise.
    if (!tx.began() || !base) {
        rep.error = QStringLiteral("导出失败，题库没有改动：%1").arg(tx.began() ? w.error : tx.error());
        return rep;
    }
    int b = *base;
    for (const QuestionRecord &r : rows) {
        ++b;
        if (const SkippedRow s = rowFault(r); !s.reason.isEmpty()) {
            rep.skipped << s;
            continue;
        }
        if (!w.insert(r, qs, roundName, k1, k2, b)) {
            rep.error = QStringLiteral("导出失败，题库没有改动：%1").arg(w.error);
            return rep;
        }
        ++rep.written;
        ++rep.perRound[{qs, roundName}];
    }
    if (!tx.commit()) {
        rep.error = QStringLiteral("导出失败，题库没有改动：%1").arg(tx.error());
        return rep;
    }
    rep.ok = true;
    return rep;
}
