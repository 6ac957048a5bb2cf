#pragma once
// The searchable text of every question, held in memory for the maintenance
// list's find: per question its issue, round name and the question, answer,
// option and matching-item texts, folded to lower case. Nothing of it is
// written to the bank file, whose tables other tools read.
//
// It stays in step with the bank by itself: temporary triggers of the
// connection (which vanish with it) note the rows this connection inserts,
// changes or deletes, and those rows alone are read again before the next
// search; a commit by another connection (an import's worker) changes the
// file's data version, and the texts are then read whole again.
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class FindTextIndex {
public:
    // Brings the texts up to date. False (with the reason) when the bank
    // cannot be read; the bank's tables are never written.
    bool refresh(QSqlDatabase db, QString *error);
    // The questions of an issue (and of one round name, unless it is null)
    // whose texts hold word, Latin letters in any case, a word of any length
    // (one Chinese character included). In rowid order.
    QList<qint64> hits(int qs, const QString &bshj, const QString &word) const;
    // The hits of an issue counted by round name, rounds ordered by their
    // first question.
    QList<QPair<QString, int>> hitsByRound(int qs, const QString &word) const;

private:
    struct Row {
        qint64 rowid = 0; // 0: deleted
        int qs = 0;
        int round = 0; // index into m_rounds
        QString text;
    };
    bool build(QSqlDatabase db, QString *error);
    bool applyChanges(QSqlDatabase db, QString *error);
    void put(qint64 rowid, int qs, const QString &bshj, QString text);
    void remove(qint64 rowid);
    int roundIndex(const QString &bshj);
    template <typename F> void forEachHit(int qs, const QString &word, F &&f) const;

    bool m_built = false;
    qint64 m_version = 0;
    std::vector<Row> m_rows;
    QHash<qint64, qsizetype> m_at; // rowid -> index in m_rows
    QStringList m_rounds;
    QHash<QString, int> m_roundOf;
    qsizetype m_deleted = 0;
};
