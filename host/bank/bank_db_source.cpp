// Another bank of this program (database/sys_main.db of another installation),
// opened read-only on a connection of its own.
#include "host/bank/source_readers.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {
// Turns a column value into text, with null staying a null string. A double holding a whole number
// becomes integer text, so 10.0 gives "10" and not "10.0"; 2.5 keeps its toString text.
QString textOf(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return v.toString();
}
} // namespace

// Checks the file header, opens the file read-only on a private connection and reads all of tiku,
// then rounds, rules and presets. On any failure it fills *problem (when given) and returns an
// empty optional.
std::optional<SourceBank> sources::readBankDb(const QString &path, SourceProblem *problem, const ReadProgress &progress)
{
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString &reason) -> std::optional<SourceBank> {
        if (problem)
            *problem = SourceProblem{name, 0, {}, reason};
        return std::nullopt;
    };
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法读取文件（%1）").arg(f.errorString()));
        if (!f.read(16).startsWith("SQLite format 3"))
            return fail(QStringLiteral("不是本程序的题库文件"));
    }
    // A fresh connection name per call keeps this read apart from the program's own Bank
    // connections and from other reads running at the same time.
    const QString conn = QStringLiteral("import-source-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<SourceBank> result;
    {
        // The handle lives only inside this block, so no copy of it remains when removeDatabase
        // runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        // The lambda lets each failure return early while close and removeDatabase still run;
        // result stays empty unless the end is reached.
        [&] {
            if (!db.open()) {
                fail(QStringLiteral("题库无法打开（%1）").arg(db.lastError().text()));
                return;
            }
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select count(*) from tiku")) || !q.next()) {
                fail(QStringLiteral("不是本程序的题库：没有题目表 tiku"));
                return;
            }
            // A floor of 1 keeps the progress division valid for an empty table.
            const qint64 total = qMax<qint64>(1, q.value(0).toLongLong());
            if (!q.exec(QStringLiteral("select * from tiku order by rowid"))) {
                fail(QStringLiteral("题目表 tiku 读不出来（%1）").arg(q.lastError().text()));
                return;
            }
            const QSqlRecord rec = q.record();
            // An index of -1 marks a column missing from this file; that field of each record is
            // left untouched.
            int index[qcol::Count];
            for (int c = 0; c < qcol::Count; ++c)
                index[c] = rec.indexOf(qcol::name(c));
            for (int core : {int(qcol::Qs), int(qcol::Ctsx), int(qcol::Bshj), int(qcol::Tmlx), int(qcol::Tmmc),
                             int(qcol::Tmyes)})
                if (index[core] < 0) {
                    fail(QStringLiteral("不是本程序的题库：题目表 tiku 缺少列 %1").arg(qcol::name(core)));
                    return;
                }
            SourceBank bank;
            bank.file = path;
            bank.kind = SourceBank::Kind::BankDb;
            int n = 0;
            while (q.next()) {
                QuestionRecord r;
                r.sourceRow = ++n;
                for (int c = 0; c < qcol::Count; ++c)
                    if (index[c] >= 0)
                        r[c] = textOf(q.value(index[c]));
                bank.questions << std::move(r);
                // Reports every 1024 rows on a 0..90 scale, e.g. n 2048 of total 4096 gives 45. A
                // false return from progress cancels the read.
                if (progress && (n & 1023) == 0 && !progress(int(n * 90 / total))) {
                    fail(QStringLiteral("读取已取消"));
                    return;
                }
            }
            // The remaining tables are optional: if a select fails, its list stays empty and the
            // read still succeeds.
            if (q.exec(QStringLiteral("select bshj, hjmc from bshjsz order by rowid")))
                while (q.next())
                    bank.rounds << RoundNameRow{textOf(q.value(0)), textOf(q.value(1))};
            if (q.exec(QStringLiteral("select bshj, gzbz, gznr, ziti, yanse, daxiao, yinying, bjtppath from guize order by rowid")))
                while (q.next())
                    bank.rules << RulesPageRecord{textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)),
                                                  textOf(q.value(3)), textOf(q.value(4)), textOf(q.value(5)),
                                                  textOf(q.value(6)), textOf(q.value(7))};
            if (q.exec(QStringLiteral("select js from djs order by rowid")))
                while (q.next())
                    bank.presets << textOf(q.value(0));
            result = std::move(bank);
        }();
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return result;
}
