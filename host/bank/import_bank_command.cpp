// quizdesk --folder DIR --import-bank FILE [--keep-duplicates]: takes a whole bank or spreadsheet
// into the program folder's bank without opening a window.
#include "host/bank/question_transfer.h"
#include "host/bank/source_readers.h"
#include "host/config/program_folder.h"
#include "host/config/settings.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
void printLine(FILE *f, const QString &line)
{
    std::fputs(line.toUtf8().constData(), f);
    std::fputc('\n', f);
}
} // namespace

int runImportBankCommand(const QString &folder, const QString &file, FILE *out, FILE *err, bool keepDuplicates)
{
    if (!QFileInfo(folder).isDir()) {
        printLine(err, QStringLiteral("quizdesk: 程序文件夹 %1 不存在，没有导入。").arg(folder));
        return 2;
    }
    SourceProblem problem;
    const auto source = sources::read(file, &problem);
    if (!source) {
        printLine(err, QStringLiteral("quizdesk: 无法导入：%1").arg(problem.message()));
        return 1;
    }
    const ProgramFolder programFolder(folder);
    Bank bank;
    if (!bank.open(programFolder.database())) {
        printLine(err, QStringLiteral("quizdesk: %1").arg(bank.lastError()));
        return 1;
    }
    // The round names go to config.ini as well; a bare folder gets its config folder.
    QDir().mkpath(QFileInfo(programFolder.configIni()).absolutePath());
    Settings settings(programFolder.configIni());
    QuestionTransfer transfer(bank);
    transfer.setKeepDuplicates(keepDuplicates);
    const TransferReport report = transfer.importWholeBank(*source, source->isWholeBank() ? &settings : nullptr);
    if (!report.ok) {
        printLine(err, QStringLiteral("quizdesk: %1").arg(report.error));
        return 1;
    }
    for (const QString &line : report.summary(QFileInfo(file).fileName()))
        printLine(out, line);
    if (!report.configProblem.isEmpty()) {
        // The questions are in; the round names did not reach config.ini.
        printLine(err, QStringLiteral("quizdesk: %1").arg(report.configProblem));
        return 3;
    }
    return 0;
}
