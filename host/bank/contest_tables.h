#pragma once
// The round names of table bshjsz written as one unit: the updates run inside
// a transaction that stays open until the caller commits or rolls it back, so
// a save that also replaces settings files can undo everything together.
#include "host/config/save_ports.h"

#include <QString>
#include <QStringList>

class Bank;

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
    bool commit() override;
    void rollback() override;
    QString lastError() const override { return m_error; }

private:
    Bank &m_bank;
    bool m_open = false;
    QString m_error;
};
