#pragma once
// Readers of import sources. Each reads the whole source into a SourceBank or
// returns nullopt with a problem that names the file (and row and column where
// one is known). Readers touch no bank and no widget, so an import can read on
// a worker thread while the screen keeps running.
//   .mdb          legacy Access bank (table tiku; bshjsz, guize, djs when present), via libmdb
//   .db           another bank of this program (SQLite, opened read-only)
//   .xlsx         first worksheet: a header row of column captions, one question a row
//   .csv          the same as comma-separated text, UTF-8 (with or without BOM) or GBK
#include "host/bank/question_record.h"

#include <atomic>
#include <functional>

// Progress of a long read, 0..100. Returning false asks the reader to stop.
using ReadProgress = std::function<bool(int percent)>;

namespace sources {
// Picks the reader by the file's extension (any case).
std::optional<SourceBank> read(const QString &path, SourceProblem *problem, const ReadProgress &progress = {});
std::optional<SourceBank> readMdb(const QString &path, SourceProblem *problem, const ReadProgress &progress = {});
std::optional<SourceBank> readBankDb(const QString &path, SourceProblem *problem, const ReadProgress &progress = {});
std::optional<SourceBank> readXlsx(const QString &path, SourceProblem *problem, const ReadProgress &progress = {});
std::optional<SourceBank> readCsv(const QString &path, SourceProblem *problem, const ReadProgress &progress = {});
// Every worksheet of an .xlsx file as text cells (numbers as written), in
// workbook order: to read back a workbook this program wrote.
struct XlsxSheet {
    QString name;
    QList<QStringList> rows;
};
std::optional<QList<XlsxSheet>> readXlsxSheets(const QString &path, QString *problem = nullptr);
// Kinds the import accepts, for file dialogs.
QString fileDialogFilter();
} // namespace sources

// Turns spreadsheet rows into checked questions. Rows come one at a time (the
// header first); the first fault stops the builder with a problem naming the
// row and column. Blank rows are skipped; columns whose header the bank does
// not know are left out and named in ignoredColumns().
class SheetRows {
public:
    explicit SheetRows(QString file) : m_file(std::move(file)) {}
    // row: the row number as the spreadsheet shows it (header row included).
    bool header(const QStringList &cells, int row);
    bool add(const QStringList &cells, int row);
    // Only after the last row: fails when the file held no header.
    bool finish();
    const SourceProblem &problem() const { return m_problem; }
    QList<QuestionRecord> takeQuestions() { return std::move(m_questions); }
    // Header captions that are no column of the bank (a crew's own notes):
    // their cells are left out, in the order of the sheet.
    const QStringList &ignoredColumns() const { return m_ignored; }
    // Column letters as a spreadsheet shows them: 0 -> "A", 26 -> "AA".
    static QString columnLetters(int index);

private:
    bool fail(int row, int cell, const QString &reason);
    QString m_file;
    // cell index -> tiku column; kBlankHeader for a cell without a header,
    // kIgnoredHeader for a header the bank does not know
    static constexpr int kBlankHeader = -1, kIgnoredHeader = -2;
    QList<int> m_columnOfCell;
    QStringList m_ignored;
    bool m_haveHeader = false;
    QList<QuestionRecord> m_questions;
    SourceProblem m_problem;
};
