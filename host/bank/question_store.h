#pragma once
// Question maintenance on the bank: the paged list behind the maintenance grid
// and every write the maintenance screen and the editor make. Each write that
// touches several rows runs in one transaction: when any statement fails the
// bank is left exactly as it was and lastError() says why. Statements are fixed
// texts with bound parameters.
#include "host/bank/bank.h"

#include <QList>
#include <functional>
#include <QString>
#include <optional>

class QSqlQuery;

// Round slots ("第一环节".."第十环节") and the group keys they use.
namespace round_slot {
// 1..10, 0 for anything else.
int number(const QString &slot);
// Slots 2, 6, 7, 8, 9: their questions carry tmfz (and th for slot 6).
bool isBoard(const QString &slot);
bool isPointValue(const QString &slot); // slot 6
// The item numbers offered for tmfz: "1".."25" (2, 7, 9), "1".."56" (8); empty
// otherwise. The maintenance, import and export screens all offer these.
QStringList boardItems(const QString &slot);
// "1".."25": the question numbers of a slot-6 point value.
QStringList questionNumbers();
} // namespace round_slot

// What the maintenance grid lists.
enum class UsedFilter { All, Used, Unused };

struct ListQuery {
    int qs = 0;
    QString bshj;         // round name
    bool board = false;   // the slot is a board round
    QString tmfz;         // null = no board item or point value chosen
    QString th;           // null = no question number chosen (slot 6)
    UsedFilter filter = UsedFilter::All;

    bool operator==(const ListQuery &o) const = default;
};

// One grid row: the columns the grid shows (tmmc cut to its first characters).
struct ListRow {
    qint64 rowid = 0;
    int qs = 0;
    int ctsx = 0;
    QString bshj, tmfz, th, tmlx, tmmc;
    bool tmyes = false;
    QString answer;  // the answer as the list shows it (answer text, correct options' texts)
    QString correct; // correct options ("AC") or matching pairs ("1-3 2-1")
};

// A hit of a search in the list: its position in the list and its row.
struct ListHit {
    int position = 0;
    qint64 rowid = 0;
};

// The result of a move up or down.
enum class MoveResult { Moved, AtEdge, NoNeighbour, Failed };

// The text and answer looks written over selected rows.
struct BulkLooks {
    std::optional<QString> tmfont, dafont;
    std::optional<QString> tmcolor, dacolor; // decimal Windows colour values
};

class QuestionStore {
public:
    explicit QuestionStore(Bank *bank) : m_bank(bank) {}
    void setBank(Bank *bank) { m_bank = bank; }
    Bank *bank() const { return m_bank; }
    QString lastError() const { return m_error; }

    // The list: its size, and a page of it in the grid's order.
    int count(const ListQuery &q) const; // -1 on error
    QList<ListRow> page(const ListQuery &q, int offset, int limit) const;
    // Longest question text a grid row carries.
    static constexpr int kListTextLength = 160;

    // A new question at the end of its group (ctsx = max + 1, tmyes = no),
    // numbered and written in one transaction. Sets q.rowid and q.ctsx.
    bool add(Question &q);
    // Writes the content columns of q over the row q.rowid; its keys (qs,
    // bshj, tmfz, th, ctsx, tmlx) and used mark stay. Fails when the row is gone.
    bool change(const Question &q);
    // Deletes the rows and numbers the rest of the group 1, 2, 3 ... in their
    // order, in one transaction.
    bool deleteAndRenumber(const QList<qint64> &rowids, const GroupKey &group);
    // The same, renumbering the group each deleted row belonged to.
    bool deleteAndRenumberRows(const QList<qint64> &rowids);
    // Every question of the issue and round; returns the number deleted (-1 on error).
    int deleteRound(int qs, const QString &bshj);
    // Swaps the row with its neighbour in the group (up: ctsx - 1, down:
    // ctsx + 1), both rows in one transaction. listCount is the number of rows
    // the list shows (moving down needs ctsx < listCount). newOrder gets the
    // row's new ctsx.
    MoveResult move(const GroupKey &group, qint64 rowid, bool up, int listCount, int *newOrder = nullptr);
    bool setUsed(const QList<qint64> &rowids, bool used);
    // Yes becomes no, anything else becomes yes.
    bool toggleUsed(qint64 rowid);
    // Fonts and colours over the rows, in one transaction.
    bool setLooks(const QList<qint64> &rowids, const BulkLooks &looks);

    // Moves the rows (all of one group) so that they stand together, in
    // their present order, from position (from 1) on, and numbers the whole
    // group 1, 2, 3 ... in one transaction. A position past the end puts them
    // last. newFirst gets the first moved row's new order number.
    bool moveTo(const QList<qint64> &rowids, int position, int *newFirst = nullptr);
    // The same move, the rows put just before the row `before` of their group
    // (where rows are dropped in the list); before = 0 puts them last. A row
    // of another group is refused.
    bool moveBefore(const QList<qint64> &rowids, qint64 before, int *newFirst = nullptr);
    // The rows of the list whose question, options, items or answer contain
    // text (Latin letters in any case), in list order.
    QList<ListHit> find(const ListQuery &q, const QString &text) const;
    // The hits in the whole issue, counted by round name.
    QList<QPair<QString, int>> findInIssue(int qs, const QString &text) const;
    // The rows of the list that have a twin in the same issue: the same kind,
    // question text, answer, options and matching items. In list order.
    QList<ListHit> duplicates(const ListQuery &q) const;
    // The number of such questions in the whole issue (-1 on error).
    int duplicateCount(int qs) const;

private:
    bool fail(const QString &what, const QString &why) const;
    bool deleteRows(const QList<qint64> &rowids, const GroupKey *group);
    // moveTo (before = 0) and moveBefore (before = a rowid, or -1 for the end).
    bool moveRows(const QList<qint64> &rowids, int position, qint64 before, int *newFirst);
    bool renumberGroup(const GroupKey &group, const QString &what);
    // Runs statement once per row (":ls" = the rowid, the rest bound by
    // bindValues), all rows in one transaction.
    bool updateRows(const QList<qint64> &rowids, const char *statement, const QString &what,
                    const std::function<void(QSqlQuery &)> &bindValues);
    Bank *m_bank = nullptr;
    mutable QString m_error;
};

// The issue box's text as an issue number: whole numbers 0..100 only.
std::optional<int> parseIssue(const QString &text, QString *message = nullptr);
