#pragma once
// The round names of table bshjsz written as one unit: the updates run inside
// a transaction that stays open until the caller commits or rolls it back, so
// a save that also replaces settings files can undo everything together.
#include "host/config/save_ports.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class Bank;

// Questions name their round by its name. For every slot renamed from
// before[i] to after[i], moves the questions filed under the old name to the
// new one, on db inside the caller's transaction. A slot whose old name still
// names a round afterwards, or whose new name named one before (a swap), keeps
// its questions where they are: moving them would mix two rounds.
bool moveRenamedRounds(QSqlDatabase db, const QStringList &before, const QStringList &after, QString *error);

// The message refusing names that give two slots one name, empty when every
// non-empty name is used once. With before given, only a pair in which at
// least one slot changes its name counts (names already shared stay allowed).
QString duplicateRoundNames(const QStringList &names, const QStringList &before = {});

// A rename that makes questions already in the bank under the new name part
// of the round.
struct RoundJoin {
    QString slot; // "第一环节".."第十环节"
    QString name; // the new name
    int questions = 0; // filed under that name now
};

class RoundNameUpdate : public RoundNameStore {
public:
    explicit RoundNameUpdate(Bank &bank) : m_bank(bank) {}
    ~RoundNameUpdate() override;
    RoundNameUpdate(const RoundNameUpdate &) = delete;
    RoundNameUpdate &operator=(const RoundNameUpdate &) = delete;

    // Begins the transaction and sets hjmc of slot "第一环节".. to names[0]..;
    // rows that are missing are not created. On failure the transaction is
    // rolled back and false returned.
    bool apply(const QStringList &names) override;
    // Before apply: the renames among names whose new name already has
    // questions in the bank (they would show in that round from then on).
    QList<RoundJoin> joins(const QStringList &names) const;
    bool commit() override;
    void rollback() override;
    QString lastError() const override { return m_error; }

private:
    Bank &m_bank;
    bool m_open = false;
    QString m_error;
};
