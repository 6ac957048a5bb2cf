/*
 * Keeps a question bank in an SQLite file under a connection name unique to each Bank. open()
 * creates any missing tables and indexes and seeds bshjsz with the ten round slots when it is
 * empty. Questions live in tiku and are addressed by rowid, or by a GroupKey of qs and bshj
 * optionally narrowed by tmfz and th; the statement chosen for a key matches the fields it has.
 * Rows become Question values through fromRecord and are written back with bindQuestion, which
 * stores the empty texts of numeric columns as NULL. Steps that change several rows run inside a
 * BankTransaction, and failing statements mostly leave the driver's message in m_error.
 */
#include "host/bank/bank.h"
#include "host/bank/bank_transaction.h"
#include "host/bank/find_text_index.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace sql {
// Each select names rowid "rid" ahead of the other columns, so fromRecord can find it and
// renumberIn can read it as column 0.
#define SEL "select rowid as rid, * from tiku where "
const char *const kGroupQs = SEL "(qs=:ls) and (bshj=:ls1)";
const char *const kGroupQsCtsx = SEL "(qs=:ls) and (bshj=:ls1) order by ctsx";
const char *const kGroupQsTmfzCtsx = SEL "(qs=:ls) and (bshj=:ls1) order by tmfz,ctsx";
const char *const kGroupTmfz = SEL "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2)";
const char *const kGroupTmfzCtsx = SEL "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) order by ctsx";
const char *const kGroupTmfzThCtsxOrd = SEL "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) order by th,ctsx";
const char *const kGroupTh = SEL "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3)";
const char *const kGroupThCtsx = SEL "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) order by ctsx";
const char *const kUsedFilter = SEL "(qs=:ls) and (tmyes=:ls1) and (bshj=:ls2) order by ctsx";
// The unused look-ups take tmyes at :ls2, which callers bind to 0, and the 0-based position in
// ctsx order at :ls5, so index 0 is the first unused question.
const char *const kUnused = SEL "(qs=:ls) and (bshj=:ls1) and (tmyes=:ls2) order by ctsx limit 1 offset :ls5";
const char *const kUnusedCount = "select count(*) as sl from tiku where (qs=:ls) and (bshj=:ls1) and (tmyes=:ls2)";
const char *const kUnusedAt = SEL "(qs=:ls) and (bshj=:ls1) and (tmyes=:ls2) and (ctsx=:ls3)";
const char *const kUnusedTmfz = SEL "(qs=:ls) and (bshj=:ls1) and (tmyes=:ls2) and (tmfz=:ls3) order by ctsx limit 1 offset :ls5";
const char *const kUnusedTmfzCount =
    "select count(*) as sl from tiku where (qs=:ls) and (bshj=:ls1)  and (tmyes=:ls2) and (tmfz=:ls3) ";
const char *const kUnusedTh =
    SEL "(qs=:ls) and (bshj=:ls1) and (tmyes=:ls2) and (tmfz=:ls3) and (th=:ls4) order by ctsx limit 1 offset :ls5";
const char *const kUnusedThCount =
    "select count(*) as sl from tiku where (qs=:ls) and (bshj=:ls1) and (tmyes=:ls2) and (tmfz=:ls3) and (th=:ls4)";
const char *const kUnusedTmfzTh = SEL "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) and (tmyes=:ls4)";
const char *const kCountUnusedTile = kUnusedTmfzCount;
const char *const kMax = "select max(ctsx) as nummax from tiku where (qs=:ls) and (bshj=:ls1)";
const char *const kMaxTmfz = "select max(ctsx) as nummax from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2)";
const char *const kMaxTh = "select max(ctsx) as nummax from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3)";
// In the move updates, bshj is :ls and qs is :ls1, the reverse of the selects; swapOrder binds
// them that way.
const char *const kMoveUpdate = "update tiku set ctsx=:ls3 where (bshj=:ls) and (qs=:ls1) and (ctsx=:ls2)";
const char *const kMoveUpdateTmfz = "update tiku set ctsx=:ls3 where (bshj=:ls) and (qs=:ls1) and (ctsx=:ls2) and (tmfz=:ls4)";
const char *const kMoveUpdateTh =
    "update tiku set ctsx=:ls3 where (bshj=:ls) and (qs=:ls1) and (ctsx=:ls2) and (tmfz=:ls4) and (th=:ls5)";
const char *const kDeleteRound = "delete from tiku where (qs=:ls) and (bshj=:ls1)";
const char *const kDeleteTmfz = "delete from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2)";
const char *const kMarkUsed = "update tiku set tmyes=:ls1 where rowid=:ls";
const char *const kSetUsed = kMarkUsed;
const char *const kDeleteRow = "delete from tiku where rowid=:ls";
const char *const kRoundName = "select * from bshjsz where (bshj=:ls)";
const char *const kSetRoundName = "update bshjsz set hjmc=:ls1 where bshj=:ls";
// The old bshj is matched after trim, so values stored with surrounding blanks are renamed too.
const char *const kRenameRoundQuestions = "update tiku set bshj=:to where trim(bshj)=:from";
const char *const kRulesPage = "select * from  guize where (bshj=:ls) and (gzbz=:ls1) ";
const char *const kDeleteRulesPage = "delete from guize where (bshj=:ls) and (gzbz=:ls1)";
const char *const kInsertRulesPage = "insert into guize (bshj,gzbz,gznr,ziti,yanse,daxiao,yinying,bjtppath) "
                                     "values (:ls,:ls1,:ls2,:ls3,:ls4,:ls5,:ls6,:ls7)";
const char *const kPresets = "select * from djs order by js";
const char *const kInsertPreset = "insert into djs (js) values (:ls)";
const char *const kDeletePreset = "delete from djs where js=:ls";
const char *const kInsertQuestion =
    "insert into tiku (qs,bshj,tmfz,th,ctsx,tmlx,tmmc,tmfont,tmsize,tmcolor,tmbjs,da1,da2,da3,da4,da5,da6,zqda,danr,"
    "lxz1,lxz2,lxz3,lxz4,lxz5,lxy1,lxy2,lxy3,lxy4,lxy5,dafont,dasize,dacolor,dabjs,tmyes) values "
    "(:qs,:bshj,:tmfz,:th,:ctsx,:tmlx,:tmmc,:tmfont,:tmsize,:tmcolor,:tmbjs,:da1,:da2,:da3,:da4,:da5,:da6,:zqda,:danr,"
    ":lxz1,:lxz2,:lxz3,:lxz4,:lxz5,:lxy1,:lxy2,:lxy3,:lxy4,:lxy5,:dafont,:dasize,:dacolor,:dabjs,:tmyes)";
#undef SEL
} // namespace sql

namespace {
// Writes every column of the row chosen by :rid, using the same placeholder names that
// bindQuestion fills for inserts.
const char *const kUpdateQuestion =
    "update tiku set qs=:qs,bshj=:bshj,tmfz=:tmfz,th=:th,ctsx=:ctsx,tmlx=:tmlx,tmmc=:tmmc,tmfont=:tmfont,"
    "tmsize=:tmsize,tmcolor=:tmcolor,tmbjs=:tmbjs,da1=:da1,da2=:da2,da3=:da3,da4=:da4,da5=:da5,da6=:da6,zqda=:zqda,"
    "danr=:danr,lxz1=:lxz1,lxz2=:lxz2,lxz3=:lxz3,lxz4=:lxz4,lxz5=:lxz5,lxy1=:lxy1,lxy2=:lxy2,lxy3=:lxy3,lxy4=:lxy4,"
    "lxy5=:lxy5,dafont=:dafont,dasize=:dasize,dacolor=:dacolor,dabjs=:dabjs,tmyes=:tmyes where rowid=:rid";

// Every statement uses "if not exists", so createSchema can run on each open, on new files and on
// existing banks alike.
const char *const kSchema[] = {
    "create table if not exists tiku (qs integer, bshj text, tmfz numeric, th numeric, ctsx integer, tmlx text,"
    " tmmc text, tmfont text, tmsize numeric, tmcolor numeric, tmbjs numeric,"
    " da1 text, da2 text, da3 text, da4 text, da5 text, da6 text, zqda text, danr text,"
    " lxz1 text, lxz2 text, lxz3 text, lxz4 text, lxz5 text, lxy1 text, lxy2 text, lxy3 text, lxy4 text, lxy5 text,"
    " dafont text, dasize numeric, dacolor numeric, dabjs numeric, tmyes integer not null default 0)",
    "create index if not exists tiku_group on tiku (qs, bshj, tmfz, th, tmyes, ctsx)",
    // The round screen's look-ups of unused questions by (qs, bshj) in ctsx order.
    "create index if not exists tiku_unused on tiku (qs, bshj, tmyes, ctsx)",
    // The maintenance list of a round in ctsx order (a page of thousands of
    // rows without sorting them) and the move's look-up of a neighbour by ctsx.
    "create index if not exists tiku_order on tiku (qs, bshj, ctsx)",
    "create table if not exists bshjsz (bshj text, hjmc text)",
    "create table if not exists guize (bshj numeric, gzbz numeric, gznr text, ziti text, yanse numeric,"
    " daxiao numeric, yinying numeric, bjtppath text)",
    "create table if not exists djs (js numeric)",
};

QVariant nullIfEmpty(const QVariant &v)
{
    // Example: an empty or null value becomes a null string, which SQLite stores as NULL, while
    // "0" stays "0".
    if (v.isNull() || v.toString().isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return v;
}

Question fromRecord(const QSqlQuery &q)
{
    // Columns are looked up by name in the record, so their order in the table does not matter.
    // tmfz, th and the da, lxz and lxy fields keep their QVariant, so a NULL stays distinct from
    // an empty text.
    const QSqlRecord r = q.record();
    auto s = [&](const char *n) { return q.value(r.indexOf(QLatin1String(n))).toString(); };
    auto v = [&](const QString &n) { return q.value(r.indexOf(n)); };
    Question x;
    x.rowid = q.value(r.indexOf(QStringLiteral("rid"))).toLongLong();
    x.qs = q.value(r.indexOf(QStringLiteral("qs"))).toInt();
    x.bshj = s("bshj");
    x.tmfz = v(QStringLiteral("tmfz"));
    x.th = v(QStringLiteral("th"));
    x.ctsx = q.value(r.indexOf(QStringLiteral("ctsx"))).toInt();
    x.tmlx = s("tmlx");
    x.tmmc = s("tmmc");
    x.tmfont = s("tmfont");
    x.tmsize = s("tmsize");
    x.tmcolor = s("tmcolor");
    x.tmbjs = s("tmbjs");
    for (int i = 0; i < 6; ++i)
        x.da[i] = v(QStringLiteral("da%1").arg(i + 1));
    x.zqda = s("zqda");
    x.danr = s("danr");
    for (int i = 0; i < 5; ++i) {
        x.lxz[i] = v(QStringLiteral("lxz%1").arg(i + 1));
        x.lxy[i] = v(QStringLiteral("lxy%1").arg(i + 1));
    }
    x.dafont = s("dafont");
    x.dasize = s("dasize");
    x.dacolor = s("dacolor");
    x.dabjs = s("dabjs");
    // Any non-zero tmyes counts as used.
    x.tmyes = q.value(r.indexOf(QStringLiteral("tmyes"))).toInt() != 0;
    return x;
}

void bindQuestion(QSqlQuery &q, const Question &x)
{
    q.bindValue(QStringLiteral(":qs"), x.qs);
    q.bindValue(QStringLiteral(":bshj"), x.bshj);
    // tmfz, th, the size, colour and bjs fields and the da, lxz and lxy columns go through
    // nullIfEmpty. The other text fields are stored as given, empty text included.
    q.bindValue(QStringLiteral(":tmfz"), nullIfEmpty(x.tmfz));
    q.bindValue(QStringLiteral(":th"), nullIfEmpty(x.th));
    q.bindValue(QStringLiteral(":ctsx"), x.ctsx);
    q.bindValue(QStringLiteral(":tmlx"), x.tmlx);
    q.bindValue(QStringLiteral(":tmmc"), x.tmmc);
    q.bindValue(QStringLiteral(":tmfont"), x.tmfont);
    q.bindValue(QStringLiteral(":tmsize"), nullIfEmpty(x.tmsize));
    q.bindValue(QStringLiteral(":tmcolor"), nullIfEmpty(x.tmcolor));
    q.bindValue(QStringLiteral(":tmbjs"), nullIfEmpty(x.tmbjs));
    for (int i = 0; i < 6; ++i)
        q.bindValue(QStringLiteral(":da%1").arg(i + 1), nullIfEmpty(x.da[i]));
    q.bindValue(QStringLiteral(":zqda"), x.zqda);
    q.bindValue(QStringLiteral(":danr"), x.danr);
    for (int i = 0; i < 5; ++i) {
        q.bindValue(QStringLiteral(":lxz%1").arg(i + 1), nullIfEmpty(x.lxz[i]));
        q.bindValue(QStringLiteral(":lxy%1").arg(i + 1), nullIfEmpty(x.lxy[i]));
    }
    q.bindValue(QStringLiteral(":dafont"), x.dafont);
    q.bindValue(QStringLiteral(":dasize"), nullIfEmpty(x.dasize));
    q.bindValue(QStringLiteral(":dacolor"), nullIfEmpty(x.dacolor));
    q.bindValue(QStringLiteral(":dabjs"), nullIfEmpty(x.dabjs));
    q.bindValue(QStringLiteral(":tmyes"), x.tmyes ? 1 : 0);
}

} // namespace

void bindGroupKey(QSqlQuery &q, const GroupKey &k)
{
    q.bindValue(QStringLiteral(":ls"), k.qs);
    q.bindValue(QStringLiteral(":ls1"), k.bshj);
    // Placeholders are bound only for the fields the key has, to match statements that use :ls2
    // and :ls3 only when tmfz and th are part of the filter.
    if (k.hasTmfz())
        q.bindValue(QStringLiteral(":ls2"), k.tmfz);
    if (k.hasTh())
        q.bindValue(QStringLiteral(":ls3"), k.th);
}

// A fresh UUID per Bank keeps its connection apart from any other Bank's in QSqlDatabase's global
// registry.
Bank::Bank() : m_conn(QStringLiteral("bank-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Bank::~Bank() { close(); }

QSqlDatabase Bank::db() const { return QSqlDatabase::database(m_conn, false); }

// contains is checked first, so db() is never asked for a connection that was never added.
bool Bank::isOpen() const { return QSqlDatabase::contains(m_conn) && db().isOpen(); }

FindTextIndex &Bank::findIndex() const
{
    // The index is built on first use and dropped by close(), so a reopened bank starts with a new
    // index.
    if (!m_findIndex)
        m_findIndex = std::make_unique<FindTextIndex>();
    return *m_findIndex;
}

void Bank::close()
{
    m_findIndex.reset();
    if (QSqlDatabase::contains(m_conn)) {
        {
            QSqlDatabase d = db();
            d.close();
        }
        QSqlDatabase::removeDatabase(m_conn);
    }
}

const QStringList &Bank::roundSlots()
{
    static const QStringList s = {QStringLiteral("第一环节"), QStringLiteral("第二环节"), QStringLiteral("第三环节"),
                                  QStringLiteral("第四环节"), QStringLiteral("第五环节"), QStringLiteral("第六环节"),
                                  QStringLiteral("第七环节"), QStringLiteral("第八环节"), QStringLiteral("第九环节"),
                                  QStringLiteral("第十环节")};
    return s;
}

bool Bank::isBoardSlot(const QString &slot)
{
    // An unknown slot gives an indexOf of -1, so n is 0 and the answer is false; the slots counted
    // are the 2nd, 6th, 7th, 8th and 9th.
    const int n = int(roundSlots().indexOf(slot)) + 1;
    return n == 2 || n == 6 || n == 7 || n == 8 || n == 9;
}

bool Bank::open(const QString &path)
{
    // Any earlier connection is closed first, so a Bank holds one file at a time.
    close();
    m_error.clear();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_error = QStringLiteral("题库无法打开：缺少 SQLite 数据库驱动。");
        return false;
    }
    m_created.clear();
    const QFileInfo fi(path);
    // The file's state is read before opening, because opening creates a missing file. A missing
    // file, or one of 0 bytes, makes m_created describe the new empty bank.
    const bool existed = fi.exists();
    const bool wasEmpty = existed && fi.size() == 0;
    if (!QDir().mkpath(fi.absolutePath())) {
        m_error = QStringLiteral("题库无法打开：无法创建文件夹 %1").arg(fi.absolutePath());
        return false;
    }
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
        d.setDatabaseName(path);
        // Waits up to 3000 ms on a locked database instead of failing at once.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!d.open()) {
            m_error = QStringLiteral("题库无法打开：%1\n%2").arg(path, d.lastError().text());
            // The handle is dropped before removeDatabase, for the same reason as in close().
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_conn);
            return false;
        }
    }
    if (!createSchema()) {
        // The driver's message is saved before close() and then prefixed with the path.
        const QString e = m_error;
        close();
        m_error = QStringLiteral("题库无法打开：%1\n%2").arg(path, e);
        return false;
    }
    if (!existed)
        m_created = QStringLiteral("没有找到题库文件 %1，已新建一个空题库（十个环节，没有题目）。"
                                   "如果题库放在别处，请把它复制到这里后重新启动程序。")
                        .arg(QDir::toNativeSeparators(path));
    else if (wasEmpty)
        m_created = QStringLiteral("题库文件 %1 是空文件（0 字节），已在其中新建一个空题库（十个环节，没有题目）。"
                                   "如果有备份，请退出程序后用备份替换它。")
                        .arg(QDir::toNativeSeparators(path));
    return true;
}

bool Bank::createSchema()
{
    QSqlQuery q(db());
    // Reading the schema catches files that are not databases at all.
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        m_error = q.lastError().text();
        return false;
    }
    for (const char *stmt : kSchema)
        if (!q.exec(QLatin1String(stmt))) {
            m_error = q.lastError().text();
            return false;
        }
    if (!q.exec(QStringLiteral("select count(*) from bshjsz")) || !q.next()) {
        m_error = q.lastError().text();
        return false;
    }
    // Seeding happens only when bshjsz is empty, with each slot's text used as both bshj and hjmc;
    // an existing bank's names are left alone.
    if (q.value(0).toInt() == 0) {
        QSqlQuery ins(db());
        ins.prepare(QStringLiteral("insert into bshjsz (bshj, hjmc) values (:ls, :ls1)"));
        for (const QString &slot : roundSlots()) {
            ins.bindValue(QStringLiteral(":ls"), slot);
            ins.bindValue(QStringLiteral(":ls1"), slot);
            if (!ins.exec()) {
                m_error = ins.lastError().text();
                return false;
            }
        }
    }
    return true;
}

QList<Question> Bank::list(const GroupKey &key, const char *statement) const
{
    QList<Question> out;
    if (!isOpen())
        return out;
    QSqlQuery q(db());
    // Forward-only lets the driver skip caching rows already read, which suits a single pass over
    // a whole group.
    q.setForwardOnly(true);
    q.prepare(QLatin1String(statement));
    bindGroupKey(q, key);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return out;
    }
    while (q.next())
        out << fromRecord(q);
    return out;
}

QList<Question> Bank::listGroup(const GroupKey &key) const
{
    // The most specific statement the key allows is chosen: th, then tmfz, then the whole qs and
    // bshj group, each in ctsx order.
    const char *stmt = key.hasTh() ? sql::kGroupThCtsx : key.hasTmfz() ? sql::kGroupTmfzCtsx : sql::kGroupQsCtsx;
    return list(key, stmt);
}

int Bank::countUnused(const GroupKey &key) const
{
    // -1 means closed or failed, which keeps it apart from a real count of 0.
    if (!isOpen())
        return -1;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QLatin1String(key.hasTh() ? sql::kUnusedThCount : key.hasTmfz() ? sql::kUnusedTmfzCount : sql::kUnusedCount));
    q.bindValue(QStringLiteral(":ls"), key.qs);
    q.bindValue(QStringLiteral(":ls1"), key.bshj);
    // A tmyes of 0 marks a question as unused. The key's tmfz and th go to :ls3 and :ls4 here, not
    // to the placeholders bindGroupKey uses.
    q.bindValue(QStringLiteral(":ls2"), 0);
    if (key.hasTmfz())
        q.bindValue(QStringLiteral(":ls3"), key.tmfz);
    if (key.hasTh())
        q.bindValue(QStringLiteral(":ls4"), key.th);
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

std::optional<Question> Bank::unusedAt(const GroupKey &key, int index) const
{
    if (!isOpen() || index < 0)
        return std::nullopt;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QLatin1String(key.hasTh() ? sql::kUnusedTh : key.hasTmfz() ? sql::kUnusedTmfz : sql::kUnused));
    q.bindValue(QStringLiteral(":ls"), key.qs);
    q.bindValue(QStringLiteral(":ls1"), key.bshj);
    q.bindValue(QStringLiteral(":ls2"), 0);
    if (key.hasTmfz())
        q.bindValue(QStringLiteral(":ls3"), key.tmfz);
    if (key.hasTh())
        q.bindValue(QStringLiteral(":ls4"), key.th);
    // Example: with three unused questions at ctsx 2, 5 and 9, index 1 gives the one at ctsx 5,
    // and index 3 gives nullopt.
    q.bindValue(QStringLiteral(":ls5"), index);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return fromRecord(q);
}

bool Bank::unusedWithOrder(int qs, const QString &bshj, int ctsx, std::optional<Question> *out) const
{
    // out is reset first, so a failing call never leaves an older question in it.
    out->reset();
    if (!isOpen()) {
        m_error = QStringLiteral("题库未打开");
        return false;
    }
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QLatin1String(sql::kUnusedAt));
    q.bindValue(QStringLiteral(":ls"), qs);
    q.bindValue(QStringLiteral(":ls1"), bshj);
    q.bindValue(QStringLiteral(":ls2"), 0);
    q.bindValue(QStringLiteral(":ls3"), ctsx);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    // No unused question at that ctsx still returns true, with out left empty; false means a
    // closed bank or a failed query.
    if (q.next()) {
        const qint64 rid = q.value(QStringLiteral("rid")).toLongLong();
        // finish() ends the select before byRowid runs a second query on the same connection,
        // which then reads the row back whole by its rowid.
        q.finish();
        *out = byRowid(rid);
    }
    return true;
}

std::optional<Question> Bank::byRowid(qint64 rowid) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(db());
    q.prepare(QStringLiteral("select rowid as rid, * from tiku where rowid=:ls"));
    q.bindValue(QStringLiteral(":ls"), rowid);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return fromRecord(q);
}

bool Bank::markUsed(qint64 rowid, bool used)
{
    if (!isOpen())
        return false;
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kMarkUsed));
    q.bindValue(QStringLiteral(":ls"), rowid);
    // used becomes a tmyes of 1 or 0; a rowid that matches no row still succeeds, changing
    // nothing.
    q.bindValue(QStringLiteral(":ls1"), used ? 1 : 0);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

int Bank::maxOrder(const GroupKey &key) const
{
    if (!isOpen())
        return -1;
    QSqlQuery q(db());
    q.prepare(QLatin1String(key.hasTh() ? sql::kMaxTh : key.hasTmfz() ? sql::kMaxTmfz : sql::kMax));
    bindGroupKey(q, key);
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return -1;
    }
    // max() over an empty group is NULL, read here as 0, so the first appended question gets ctsx
    // 1.
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}

bool Bank::append(Question &x)
{
    if (!isOpen())
        return false;
    // A ctsx of 0 asks for the next number in the question's own group: with ctsx values up to 7
    // there, the new row gets 8. A failed max look-up stops the insert.
    if (x.ctsx == 0) {
        GroupKey k{x.qs, x.bshj, x.tmfz.isNull() ? QString() : x.tmfz.toString(), x.th.isNull() ? QString() : x.th.toString()};
        const int m = maxOrder(k);
        if (m < 0)
            return false;
        x.ctsx = m + 1;
    }
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kInsertQuestion));
    bindQuestion(q, x);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    // The new rowid is written back into x, so the caller can update or mark the same row later.
    x.rowid = q.lastInsertId().toLongLong();
    return true;
}

bool Bank::update(const Question &x)
{
    if (!isOpen())
        return false;
    QSqlQuery q(db());
    q.prepare(QLatin1String(kUpdateQuestion));
    bindQuestion(q, x);
    // bindQuestion fills all columns, ctsx and tmyes included, so update overwrites the whole row
    // with x.
    q.bindValue(QStringLiteral(":rid"), x.rowid);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

namespace {
bool renumberIn(QSqlDatabase db, const GroupKey &key, QString &err)
{
    QSqlQuery sel(db);
    sel.setForwardOnly(true);
    // Reads the group's rowids in ctsx order, then numbers them 1, 2, 3 and so on in that order:
    // ctsx 2, 5 and 9 become 1, 2 and 3, closing the gaps that deletes leave.
    sel.prepare(QLatin1String(key.hasTh() ? sql::kGroupThCtsx : key.hasTmfz() ? sql::kGroupTmfzCtsx : sql::kGroupQsCtsx));
    bindGroupKey(sel, key);
    if (!sel.exec()) {
        err = sel.lastError().text();
        return false;
    }
    QList<qint64> ids;
    while (sel.next())
        ids << sel.value(0).toLongLong();
    // The select is finished before the updates run, since all the rowids are already held in ids.
    sel.finish();
    QSqlQuery up(db);
    up.prepare(QStringLiteral("update tiku set ctsx=:ls1 where rowid=:ls"));
    for (int i = 0; i < ids.size(); ++i) {
        up.bindValue(QStringLiteral(":ls"), ids[i]);
        up.bindValue(QStringLiteral(":ls1"), i + 1);
        if (!up.exec()) {
            err = up.lastError().text();
            return false;
        }
    }
    return true;
}
} // namespace

bool Bank::renumber(const GroupKey &key)
{
    if (!isOpen())
        return false;
    // All the updates run in one transaction, which is committed only when every one succeeds.
    BankTransaction tx(db());
    if (!tx.began()) {
        m_error = tx.error();
        return false;
    }
    if (!renumberIn(db(), key, m_error))
        return false;
    if (!tx.commit()) {
        m_error = tx.error();
        return false;
    }
    return true;
}

bool Bank::swapOrder(const GroupKey &key, int a, int b)
{
    if (!isOpen())
        return false;
    BankTransaction tx(db());
    if (!tx.began()) {
        m_error = tx.error();
        return false;
    }
    QSqlQuery q(db());
    q.prepare(QLatin1String(key.hasTh() ? sql::kMoveUpdateTh : key.hasTmfz() ? sql::kMoveUpdateTmfz : sql::kMoveUpdate));
    auto step = [&](int from, int to) {
        q.bindValue(QStringLiteral(":ls"), key.bshj);
        q.bindValue(QStringLiteral(":ls1"), key.qs);
        q.bindValue(QStringLiteral(":ls2"), from);
        q.bindValue(QStringLiteral(":ls3"), to);
        if (key.hasTmfz())
            q.bindValue(QStringLiteral(":ls4"), key.tmfz);
        if (key.hasTh())
            q.bindValue(QStringLiteral(":ls5"), key.th);
        if (!q.exec()) {
            m_error = q.lastError().text();
            return false;
        }
        return true;
    };
    // Three updates swap through a spare value: a becomes -1, b becomes a, then -1 becomes b. For
    // a=3 and b=4, 3 goes to -1, 4 to 3, and -1 to 4. A direct exchange would leave both rows
    // equal after its first update.
    if (!step(a, -1) || !step(b, a) || !step(-1, b))
        return false;
    if (!tx.commit()) {
        m_error = tx.error();
        return false;
    }
    return true;
}

bool Bank::deleteAndRenumber(const QList<qint64> &rowids, const GroupKey &key)
{
    if (!isOpen())
        return false;
    BankTransaction tx(db());
    if (!tx.began()) {
        m_error = tx.error();
        return false;
    }
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kDeleteRow));
    // Every rowid is deleted first, and the key's group is renumbered afterwards in the same
    // transaction, so its ctsx values run from 1 to n again.
    for (qint64 id : rowids) {
        q.bindValue(QStringLiteral(":ls"), id);
        if (!q.exec()) {
            m_error = q.lastError().text();
            return false;
        }
    }
    if (!renumberIn(db(), key, m_error))
        return false;
    if (!tx.commit()) {
        m_error = tx.error();
        return false;
    }
    return true;
}

bool Bank::deleteRound(int qs, const QString &bshj)
{
    if (!isOpen())
        return false;
    QSqlQuery q(db());
    // Removes every question of the qs and bshj pair, whatever their tmfz and th.
    q.prepare(QLatin1String(sql::kDeleteRound));
    q.bindValue(QStringLiteral(":ls"), qs);
    q.bindValue(QStringLiteral(":ls1"), bshj);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool Bank::deleteTmfz(int qs, const QString &bshj, const QString &tmfz)
{
    if (!isOpen())
        return false;
    QSqlQuery q(db());
    // Removes only the rows of that tmfz; the remaining rows keep their ctsx, gaps included.
    q.prepare(QLatin1String(sql::kDeleteTmfz));
    q.bindValue(QStringLiteral(":ls"), qs);
    q.bindValue(QStringLiteral(":ls1"), bshj);
    q.bindValue(QStringLiteral(":ls2"), tmfz);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<QString> Bank::roundNameOfSlot(const QString &slot) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kRoundName));
    q.bindValue(QStringLiteral(":ls"), slot);
    // A slot with no bshjsz row, or a failed query, gives nullopt without setting m_error.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(QStringLiteral("hjmc")).toString();
}

bool Bank::setRoundName(const QString &slot, const QString &name)
{
    if (!isOpen())
        return false;
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kSetRoundName));
    q.bindValue(QStringLiteral(":ls"), slot);
    q.bindValue(QStringLiteral(":ls1"), name);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<RulesPage> Bank::rulesPage(const QString &bshj, const QString &gzbz) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kRulesPage));
    q.bindValue(QStringLiteral(":ls"), bshj);
    q.bindValue(QStringLiteral(":ls1"), gzbz);
    // Only the first row of the bshj and gzbz pair is read, and every column comes back as text.
    if (!q.exec() || !q.next())
        return std::nullopt;
    RulesPage p;
    p.bshj = q.value(QStringLiteral("bshj")).toString();
    p.gzbz = q.value(QStringLiteral("gzbz")).toString();
    p.gznr = q.value(QStringLiteral("gznr")).toString();
    p.ziti = q.value(QStringLiteral("ziti")).toString();
    p.yanse = q.value(QStringLiteral("yanse")).toString();
    p.daxiao = q.value(QStringLiteral("daxiao")).toString();
    p.yinying = q.value(QStringLiteral("yinying")).toString();
    p.bjtppath = q.value(QStringLiteral("bjtppath")).toString();
    return p;
}

bool Bank::replaceRulesPage(const RulesPage &p)
{
    if (!isOpen())
        return false;
    BankTransaction tx(db());
    if (!tx.began()) {
        m_error = tx.error();
        return false;
    }
    QSqlQuery q(db());
    // Delete then insert in one transaction, so after a commit the pair has exactly one row,
    // whatever it held before.
    q.prepare(QLatin1String(sql::kDeleteRulesPage));
    q.bindValue(QStringLiteral(":ls"), p.bshj);
    q.bindValue(QStringLiteral(":ls1"), p.gzbz);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    q.prepare(QLatin1String(sql::kInsertRulesPage));
    const QString vals[] = {p.bshj, p.gzbz, p.gznr, p.ziti, p.yanse, p.daxiao, p.yinying, p.bjtppath};
    const QString names[] = {":ls", ":ls1", ":ls2", ":ls3", ":ls4", ":ls5", ":ls6", ":ls7"};
    for (int i = 0; i < 8; ++i)
        q.bindValue(names[i], vals[i]);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    if (!tx.commit()) {
        m_error = tx.error();
        return false;
    }
    return true;
}

QStringList Bank::presets() const
{
    QStringList out;
    if (!isOpen())
        return out;
    QSqlQuery q(db());
    // A failed query gives an empty list and leaves m_error as it was.
    if (!q.exec(QLatin1String(sql::kPresets)))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool Bank::addPreset(int seconds)
{
    if (!isOpen())
        return false;
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kInsertPreset));
    // The seconds are stored as text.
    q.bindValue(QStringLiteral(":ls"), QString::number(seconds));
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool Bank::deletePreset(const QString &seconds)
{
    if (!isOpen())
        return false;
    QSqlQuery q(db());
    q.prepare(QLatin1String(sql::kDeletePreset));
    q.bindValue(QStringLiteral(":ls"), seconds);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool Bank::runScript(const QString &script)
{
    if (!isOpen())
        return false;
    BankTransaction tx(db());
    if (!tx.began()) {
        m_error = tx.error();
        return false;
    }
    QSqlQuery q(db());
    QString stmt;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        // Lines starting with "--" are skipped, as are blank lines before a statement. The rest is
        // gathered line by line and run once a line ends with ";", so text after the last ";" is
        // not run.
        if (t.startsWith(QLatin1String("--")) || (stmt.isEmpty() && t.isEmpty()))
            continue;
        stmt += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            // The first failing statement returns its message with the first 200 characters of the
            // statement, before commit.
            if (!q.exec(stmt)) {
                m_error = q.lastError().text() + QStringLiteral("\n") + stmt.left(200);
                return false;
            }
            stmt.clear();
        }
    }
    if (!tx.commit()) {
        m_error = tx.error();
        return false;
    }
    return true;
}

// Gives an empty text when no bank is open.
QString Bank::fileName() const { return isOpen() ? db().databaseName() : QString(); }
