#pragma once
// Moving questions into and out of the bank: import of one group from a
// source (replace or append), migration of a whole source bank, copies of
// selected questions into another group, and the .xlsx list of questions.
//
// Every operation that writes runs in one transaction: it lands whole or not
// at all, so a failed import never leaves a group half-deleted. Operations run
// on the thread that opened the Bank (an import screen gives a worker thread a
// Bank of its own on the same file). Long operations report progress 0..100.
#include "host/bank/bank.h"
#include "host/bank/question_record.h"

#include <QMap>
#include <functional>

class Settings;

using TransferProgress = std::function<void(int percent)>;

// The group chosen on the import screen.
struct ImportTarget {
    int qs = 0;
    QString roundName;     // bshj of the chosen slot
    bool boardSlot = false; // slots 2, 6, 7, 8, 9
    QString tmfz;          // board item or point value; null = the whole round
    QString th;            // slot 6 question number: narrows the query only
};

enum class ImportMode { Replace, Append };

struct SkippedRow {
    int sourceRow = 0;
    QString column;
    QString reason;
};

// A source question its target group already holds (same kind, text and
// answer), or an earlier row of the same source does.
struct DuplicateRow {
    int sourceRow = 0;
    int qs = 0;
    QString bshj;
    QString text; // the question text, on one line
};

struct TransferReport {
    bool ok = false;
    QString error;                         // when !ok
    int written = 0;                       // questions written
    QList<SkippedRow> skipped;
    // Questions that were already there: left out, or written all the same
    // when the import keeps duplicates (duplicatesKept).
    QList<DuplicateRow> duplicates;
    bool duplicatesKept = false;
    QMap<QPair<int, QString>, int> perRound; // (issue, round name) -> questions written
    // Whole-bank migration only:
    QStringList roundNames;                // "第一环节 → 必答题" for every name taken over
    QList<QPair<int, QString>> roundsTaken; // (round 1..10, name) written to bshjsz
    int rulesPages = 0;
    QStringList presetsAdded;
    // Spreadsheet columns the bank does not know, left out (named in the summary).
    QStringList ignoredColumns;
    // The round names are in the bank but could not be written to config.ini
    // (the message says why); empty when they were, or there were none.
    QString configProblem;
    // Summary lines for the command line and the screen: the counts written
    // per issue and round, then notes().
    QStringList summary(const QString &sourceFile) const;
    // Everything beyond the counts written: duplicates, round names, rules
    // pages, presets, columns left out, rows skipped.
    QStringList notes() const;
};

// Source rows the import screen's query shows (the upper grid), as indexes
// into source.questions, ordered as the bank's list statements order them:
// plain slot by ctsx; board slot without tmfz by tmfz, ctsx; with tmfz by
// th, ctsx; slot 6 with tmfz and th by ctsx.
QList<int> sourceQuery(const SourceBank &source, const ImportTarget &target);

class QuestionTransfer {
public:
    explicit QuestionTransfer(Bank &bank) : m_bank(bank) {}

    // Imports leave out a source question whose target group (the group it
    // is numbered in) already holds the same question, or that an earlier row
    // of the source brought in; with keep they write it all the same. Either
    // way the report lists them.
    void setKeepDuplicates(bool keep) { m_keepDuplicates = keep; }

    // Import screen: copies the source rows of the target group, in their
    // presentation order (ctsx). Replace first deletes the bank's rows of the
    // group (issue, round[, tmfz]); append keeps them. Each question is
    // numbered after the last one of its own group (issue, round, tmfz, th); a
    // row of an unknown kind or with a media name that carries a folder is
    // skipped and leaves a gap in the numbers. A source without a row of the
    // group is refused before anything is deleted. Empty look columns (font,
    // size, colour, shadow) take the editor's defaults, here and in every
    // other copy.
    TransferReport importGroup(const SourceBank &source, const ImportTarget &target, ImportMode mode,
                               const TransferProgress &progress = {});

    // Migration: every question of every issue and round, appended after the
    // questions already in its own group (a group that is empty in the bank
    // keeps the source's order numbers). From a whole bank also its round
    // names (into bshjsz and, when settings is given, into config.ini), its
    // rules pages (replacing pages of the same round and number) and the
    // countdown presets the bank does not have yet. A round that takes a new
    // name takes the bank's questions filed under its old name along, as a
    // rename on the settings screen does; names that would leave two rounds
    // with one name refuse the whole import.
    TransferReport importWholeBank(const SourceBank &source, Settings *settings = nullptr,
                                   const TransferProgress &progress = {});

    // Export panel: copies the questions of rowids, in that order, into the
    // target group (tmfz for board slots, th for slot 6), numbered after its
    // last question, not yet used.
    TransferReport exportToGroup(const QList<qint64> &rowids, int qs, const QString &roundName,
                                 const QString &tmfz, const QString &th);

    // The questions of rowids as records, in that order (missing rows are left out).
    QList<QuestionRecord> records(const QList<qint64> &rowids) const;
    // Every question of an issue, round by round in slot order (rounds no
    // slot names last), each round by tmfz, th and ctsx: the list of a whole
    // issue written to one spreadsheet, which imports back into an empty
    // issue as the same questions.
    QList<QuestionRecord> issueRecords(int qs) const;

    // The bank's questions the import screen lists for a target (the lower
    // grid), with the same statements and order as the source query.
    QList<QuestionRecord> query(const ImportTarget &target) const;

    // Writes the round names a whole-bank import took over into config.ini,
    // where the round screens read them, in one replacement of the file.
    // Returns the message to show when that fails, empty otherwise.
    static QString writeRoundNames(Settings &settings, const TransferReport &report);

private:
    Bank &m_bank;
    bool m_keepDuplicates = false;
};

// Writes questions to an .xlsx list with the template's header row (the same
// file imports back). Returns false with a message naming the file.
bool writeQuestionSheet(const QString &path, const QList<QuestionRecord> &questions, QString *error,
                        const TransferProgress &progress = {});

// Running the migration from the command line:
//   quizdesk --folder DIR --import-bank FILE [--keep-duplicates]
// Returns the exit code; prints the summary to out, problems to err.
int runImportBankCommand(const QString &folder, const QString &file, FILE *out, FILE *err,
                         bool keepDuplicates = false);
