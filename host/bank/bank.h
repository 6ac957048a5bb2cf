#pragma once
// The question bank on SQLite: four tables (tiku, bshjsz, guize, djs) created
// with the ten round rows when the file is new. Every statement is a fixed text
// with named parameters bound by name; nothing is ever built from input.
// Number-text columns have NUMERIC affinity, so "10" is stored as 10 and
// "order by js" sorts 9, 10, 120, while a text bound as a parameter still
// compares equal to the stored number.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class FindTextIndex;

struct Question {
    qint64 rowid = 0;
    int qs = 0;
    QString bshj;
    QVariant tmfz; // null where the group has no board key
    QVariant th;
    int ctsx = 0;
    QString tmlx;
    QString tmmc, tmfont, tmsize, tmcolor, tmbjs;
    QVariant da[6]; // da1..da6, null when empty
    QString zqda, danr;
    QVariant lxz[5], lxy[5];
    QString dafont, dasize, dacolor, dabjs;
    bool tmyes = false;

    QString daText(int i) const { return da[i].isNull() ? QString() : da[i].toString(); }
};

// The key of a question group: (qs, bshj[, tmfz[, th]]).
struct GroupKey {
    int qs = 0;
    QString bshj;
    QString tmfz; // null string = not part of the key
    QString th;
    bool hasTmfz() const { return !tmfz.isNull(); }
    bool hasTh() const { return !th.isNull(); }
    // Which of the group statements fits: 0 issue and round, 1 with the
    // value, 2 with the number.
    int shape() const { return hasTh() ? 2 : hasTmfz() ? 1 : 0; }
};

class QSqlQuery;
// Binds the key as :ls, :ls1 and, when part of it, :ls2 and :ls3.
void bindGroupKey(QSqlQuery &q, const GroupKey &k);

struct RulesPage {
    QString bshj, gzbz, gznr, ziti, yanse, daxiao, yinying, bjtppath;
};

// The statement catalogue: fixed texts only.
namespace sql {
extern const char *const kGroupQs;           // qs, bshj
extern const char *const kGroupQsCtsx;       // qs, bshj order by ctsx
extern const char *const kGroupQsTmfzCtsx;   // qs, bshj order by tmfz, ctsx
extern const char *const kGroupTmfz;         // qs, bshj, tmfz
extern const char *const kGroupTmfzCtsx;     // qs, bshj, tmfz order by ctsx
extern const char *const kGroupTmfzThCtsxOrd;// qs, bshj, tmfz order by th, ctsx
extern const char *const kGroupTh;           // qs, bshj, tmfz, th
extern const char *const kGroupThCtsx;       // qs, bshj, tmfz, th order by ctsx
extern const char *const kUsedFilter;        // qs, tmyes, bshj order by ctsx
extern const char *const kUnused;            // qs, bshj, tmyes order by ctsx
extern const char *const kUnusedCount;
extern const char *const kUnusedAt;          // qs, bshj, tmyes, ctsx
extern const char *const kUnusedTmfz;        // qs, bshj, tmyes, tmfz order by ctsx
extern const char *const kUnusedTmfzCount;
extern const char *const kUnusedTh;          // qs, bshj, tmyes, tmfz, th order by ctsx
extern const char *const kUnusedThCount;
extern const char *const kUnusedTmfzTh;      // qs, bshj, tmfz, th, tmyes
extern const char *const kCountUnusedTile;   // count(*) as sl ... tmfz
extern const char *const kMax, *const kMaxTmfz, *const kMaxTh;
extern const char *const kMoveUpdate, *const kMoveUpdateTmfz, *const kMoveUpdateTh;
extern const char *const kDeleteRound, *const kDeleteTmfz;
extern const char *const kMarkUsed, *const kSetUsed, *const kDeleteRow;
extern const char *const kRoundName, *const kSetRoundName, *const kRenameRoundQuestions;
extern const char *const kRulesPage, *const kDeleteRulesPage, *const kInsertRulesPage;
extern const char *const kPresets, *const kInsertPreset, *const kDeletePreset;
extern const char *const kInsertQuestion;
} // namespace sql

class Bank {
public:
    Bank();
    ~Bank();
    Bank(const Bank &) = delete;
    Bank &operator=(const Bank &) = delete;

    // Opens the file, creating the folder, the tables and the ten round rows
    // when missing. On failure returns false; lastError() tells why.
    bool open(const QString &path);
    // After a successful open: a notice when the file did not exist or was
    // empty and a new, empty bank was made in its place (empty otherwise).
    QString createdNotice() const { return m_created; }
    void close();
    bool isOpen() const;
    QString lastError() const { return m_error; }

    // Questions.
    QList<Question> list(const GroupKey &key, const char *statement) const;
    QList<Question> listGroup(const GroupKey &key) const; // in ctsx order
    int countUnused(const GroupKey &key) const;            // -1 on error
    // The unused question at position index (0-based) of the group in ctsx order.
    std::optional<Question> unusedAt(const GroupKey &key, int index) const;
    std::optional<Question> nextUnused(const GroupKey &key) const { return unusedAt(key, 0); }
    std::optional<Question> byRowid(qint64 rowid) const;
    // The unused question of (qs, bshj) whose order number is ctsx, in *out
    // (empty when there is none). False when the bank cannot be read.
    bool unusedWithOrder(int qs, const QString &bshj, int ctsx, std::optional<Question> *out) const;
    bool markUsed(qint64 rowid, bool used = true);
    int maxOrder(const GroupKey &key) const; // 0 for an empty group, -1 on error
    // Appends q to its group; ctsx = max + 1 when q.ctsx is 0. Sets q.rowid.
    bool append(Question &q);
    bool update(const Question &q);
    // Numbers the group's rows 1, 2, 3 ... in their ctsx order.
    bool renumber(const GroupKey &key);
    // Swaps the order numbers a and b of the group through -1 (one transaction).
    bool swapOrder(const GroupKey &key, int a, int b);
    // Deletes rows and renumbers their group, in one transaction.
    bool deleteAndRenumber(const QList<qint64> &rowids, const GroupKey &key);
    bool deleteRound(int qs, const QString &bshj);
    bool deleteTmfz(int qs, const QString &bshj, const QString &tmfz);

    // Round names.
    std::optional<QString> roundNameOfSlot(const QString &slot) const;
    bool setRoundName(const QString &slot, const QString &name);
    // Rules pages.
    std::optional<RulesPage> rulesPage(const QString &bshj, const QString &gzbz) const;
    bool replaceRulesPage(const RulesPage &page);
    // Countdown presets, in "order by js".
    QStringList presets() const;
    bool addPreset(int seconds);
    bool deletePreset(const QString &seconds);

    // Runs a script of statements (used to load the demo bank); one transaction.
    bool runScript(const QString &script);

    static const QStringList &roundSlots(); // "第一环节".."第十环节"
    // The board slots (2, 6, 7, 8, 9), whose questions are filed under a
    // board item or point value as well.
    static bool isBoardSlot(const QString &slot);

    // The bank file (a worker thread opens its own Bank on it).
    QString fileName() const;

private:
    friend struct BankTestAccess; // tests look at the tables directly
    friend class QuestionStore;  // the maintenance operations share the connection
    friend class RoundNameUpdate; // the settings save's round names, in its own transaction
    friend class QuestionTransfer; // imports and copies run their own statements in one transaction
    QSqlDatabase db() const;
    // The questions' texts for searching, kept while the file is open.
    FindTextIndex &findIndex() const;
    bool createSchema();
    QString m_conn;
    mutable QString m_error;
    QString m_created;
    mutable std::unique_ptr<FindTextIndex> m_findIndex;
};
