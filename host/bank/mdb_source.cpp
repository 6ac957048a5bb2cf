// Legacy Access (Jet) banks, read with libmdb (mdbtools). Jet 4 stores text as
// UCS-2 (with Access's compression); libmdb hands it out as UTF-8. The
// database password of a Jet 4 file does not encrypt its pages, so a
// protected bank reads like an open one.
#include "host/bank/source_readers.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>

extern "C" {
#include <mdbtools.h>
}

namespace {
// Large enough for any memo the legacy editor could store (a 64 K-character
// memo is at most 192 KiB in UTF-8).
constexpr size_t kBindSize = 256 * 1024;

struct MdbCloser {
    void operator()(MdbHandle *h) const { mdb_close(h); }
};
struct TableCloser {
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};

// Checks the file header before libmdb sees the file: a Jet or ACE signature
// and whole pages. libmdb trusts page numbers it finds in the file, so a
// truncated file is refused here.
QString headerProblem(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件（%1）").arg(f.errorString());
    const QByteArray head = f.read(0x20);
    if (head.size() < 0x20 || !(head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return QStringLiteral("不是 Access 题库文件");
    const int version = quint8(head[0x14]);
    const qint64 page = version == 0 ? 2048 : 4096;
    if (f.size() < 2 * page || f.size() % page != 0)
        return QStringLiteral("文件不完整（可能复制时被截断）");
    return {};
}

struct TableRows {
    QStringList columns;
    QList<QList<QString>> rows; // null QString = NULL
};

// Reads a whole table; wanted = column names to keep (lower case), in order.
// Missing columns read as NULL. Returns false when the table is missing.
bool readTable(MdbHandle *mdb, const char *name, const QStringList &wanted, TableRows &out, QStringList *missing,
               const ReadProgress &progress = {}, int progressFrom = 0, int progressTo = 0)
{
    std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table_by_name(mdb, const_cast<gchar *>(name), MDB_TABLE));
    if (!table)
        return false;
    if (!mdb_read_columns(table.get()))
        return false;
    mdb_rewind_table(table.get());
    const int ncols = int(table->num_cols);
    std::vector<std::unique_ptr<char[]>> buffers;
    buffers.resize(size_t(ncols));
    std::vector<int> lens(size_t(ncols), 0);
    std::vector<int> where(size_t(wanted.size()), -1); // wanted index -> table column
    for (int i = 0; i < ncols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        const QString colName = QString::fromUtf8(col->name).toLower();
        const int w = int(wanted.indexOf(colName));
        if (w < 0)
            continue;
        where[size_t(w)] = i;
        buffers[size_t(i)].reset(new char[kBindSize]);
        buffers[size_t(i)][0] = 0;
        mdb_bind_column(table.get(), i + 1, buffers[size_t(i)].get(), &lens[size_t(i)]);
    }
    if (missing)
        for (int w = 0; w < wanted.size(); ++w)
            if (where[size_t(w)] < 0)
                *missing << wanted[w];
    out.columns = wanted;
    const qint64 total = qMax<qint64>(1, table->num_rows);
    qint64 n = 0;
    while (mdb_fetch_row(table.get())) {
        QList<QString> row;
        row.reserve(wanted.size());
        for (int w = 0; w < wanted.size(); ++w) {
            const int i = where[size_t(w)];
            if (i < 0 || lens[size_t(i)] <= 0)
                row << QString();
            else
                row << QString::fromUtf8(buffers[size_t(i)].get(), lens[size_t(i)]);
            if (i >= 0) {
                buffers[size_t(i)][0] = 0;
                lens[size_t(i)] = 0;
            }
        }
        out.rows << std::move(row);
        if (progress && (++n & 255) == 0 && !progress(progressFrom + int((progressTo - progressFrom) * n / total)))
            return false;
    }
    return true;
}
} // namespace

std::optional<SourceBank> sources::readMdb(const QString &path, SourceProblem *problem, const ReadProgress &progress)
{
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString &reason) -> std::optional<SourceBank> {
        if (problem)
            *problem = SourceProblem{name, 0, {}, reason};
        return std::nullopt;
    };
    if (const QString p = headerProblem(path); !p.isEmpty())
        return fail(p);
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb)
        return fail(QStringLiteral("不是 Access 题库文件（无法打开）"));
    mdb_set_bind_size(mdb.get(), kBindSize);
    mdb_set_boolean_fmt_numbers(mdb.get());
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return fail(QStringLiteral("文件损坏：读不出表目录"));

    QStringList tikuColumns;
    for (int c = 0; c < qcol::Count; ++c)
        tikuColumns << qcol::name(c);
    TableRows tiku;
    QStringList missing;
    if (!readTable(mdb.get(), "tiku", tikuColumns, tiku, &missing, progress, 0, 90)) {
        if (!mdb_get_catalogentry_by_name(mdb.get(), "tiku"))
            return fail(QStringLiteral("不是本程序的题库：没有题目表 tiku"));
        return fail(QStringLiteral("题目表 tiku 读不出来（文件损坏或读取已取消）"));
    }
    for (const char *core : {"qs", "ctsx", "bshj", "tmlx", "tmmc", "tmyes"})
        if (missing.contains(QLatin1String(core)))
            return fail(QStringLiteral("不是本程序的题库：题目表 tiku 缺少列 %1").arg(QLatin1String(core)));

    SourceBank bank;
    bank.file = path;
    bank.kind = SourceBank::Kind::LegacyMdb;
    bank.questions.reserve(tiku.rows.size());
    for (int r = 0; r < tiku.rows.size(); ++r) {
        QuestionRecord q;
        q.sourceRow = r + 1;
        for (int c = 0; c < qcol::Count; ++c)
            q[c] = tiku.rows[r][c];
        bank.questions << std::move(q);
    }

    TableRows t;
    if (readTable(mdb.get(), "bshjsz", {QStringLiteral("bshj"), QStringLiteral("hjmc")}, t, nullptr))
        for (const auto &row : t.rows)
            bank.rounds << RoundNameRow{row[0], row[1]};
    t = TableRows();
    if (readTable(mdb.get(), "guize",
                  {QStringLiteral("bshj"), QStringLiteral("gzbz"), QStringLiteral("gznr"), QStringLiteral("ziti"),
                   QStringLiteral("yanse"), QStringLiteral("daxiao"), QStringLiteral("yinying"),
                   QStringLiteral("bjtppath")},
                  t, nullptr))
        for (const auto &row : t.rows)
            bank.rules << RulesPageRecord{row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]};
    t = TableRows();
    if (readTable(mdb.get(), "djs", {QStringLiteral("js")}, t, nullptr))
        for (const auto &row : t.rows)
            bank.presets << row[0];
    if (progress)
        progress(100);
    return bank;
}
