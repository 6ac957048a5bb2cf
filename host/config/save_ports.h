#pragma once
// The stores that the settings save writes besides config.ini, as the save
// needs them: it can write them, and undo them when a later step fails.
#include <QByteArray>
#include <QString>
#include <QStringList>

// fenshu.ini's team names, as the form needs them (implemented by the score file).
class TeamNameStore {
public:
    virtual ~TeamNameStore() = default;
    // Names of stations 1..count, trimmed.
    virtual QStringList teamNames(int count) const = 0;
    // Names of stations 1..names.size() in one replacement of the file.
    virtual bool setTeamNames(const QStringList &names) = 0;
    virtual QByteArray snapshot(bool *existed) const = 0;
    virtual bool restore(const QByteArray &bytes, bool existed) = 0;
    virtual QString lastError() const = 0;
};

// The bank's round names inside a transaction that the form ends.
class RoundNameStore {
public:
    virtual ~RoundNameStore() = default;
    virtual bool apply(const QStringList &names) = 0; // opens the transaction
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    virtual QString lastError() const = 0;
};
