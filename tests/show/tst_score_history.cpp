// The crew's score record without widgets: the record file stays whole rows
// whatever kills the writer, the history's per-round sums and undo marks, and
// the standings export read back from the workbook and the CSV file.
#include "common/crew_record.h"
#include "host/bank/source_readers.h"
#include "host/config/program_folder.h"
#include "host/show/score_history.h"
#include "host/screens/standings_export.h"
#include "host/show/score_file.h"
#include "host/show/show_engine.h"
#include "host/show/show_model.h"
#include "tests/support/recording_broadcaster.h"
#include "tests/support/fixture.h"

#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
HistoryEntry change(int round, ShowSource source, QList<HistoryLine> lines, int undoes = 0)
{
    HistoryEntry c;
    c.time = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
    c.source = source;
    c.command = undoes ? QStringLiteral("undo") : QStringLiteral("add");
    c.round = round;
    c.roundName = round ? QStringLiteral("环节%1").arg(round) : QString();
    c.question = QStringLiteral("题目");
    c.lines = std::move(lines);
    c.undoes = undoes;
    return c;
}

// Every record of the file has the header's number of fields.
void verifyWholeRows(const QString &path, int expectedRows)
{
    const QList<QStringList> rows = CrewRecordFile::read(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(crewrecord::wholeLength(bytes), bytes.size()); // nothing half-written on disk
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(rows.value(0).join(QLatin1Char(',')), ScoreHistory::header());
    for (const QStringList &r : rows)
        QCOMPARE(r.size(), 13);
    if (expectedRows >= 0)
        QCOMPARE(rows.size() - 1, expectedRows);
}
} // namespace

class TestScoreHistory : public QObject {
    Q_OBJECT
private slots:
    void rowsNeutraliseFormulasAndStayOnOneLine();
    void cutTailIsDroppedBeforeTheNextRow_data();
    void cutTailIsDroppedBeforeTheNextRow();
    void killedWriterLeavesWholeRows();
    void undoMarksAndPerRoundSums();
    void exportReadsBackFromWorkbookAndCsv();
    void exportNeverOverwritesWithinAMinute();
    void exportFailureLeavesNoFile();
    void engineRecordsAndUndoes();
    void engineUndoAfterRestoreAndWhenNothingIsLeft();
    void engineFailedUndoLeavesTheBookAsTheFileSays();
};

namespace {
// The show engine on a real fenshu.ini of four teams (base 100), a model
// with round 3 and a question on the stage, a broadcaster that keeps the
// "ORDER"s, and the day's record beside it.
struct EngineFixture {
    ProgramFolderFixture fx;
    ProgramFolder folder{fx.root()};
    RecordingBroadcaster broadcaster;
    ShowModel model;
    ShowEngine engine{&model};
    QDateTime now{QDate(2026, 12, 15), QTime(20, 0)};
    explicit EngineFixture(const QString &scores = {})
    {
        fx.writeGbk("config/fenshu.ini", QStringLiteral("[参赛队伍]\r\n1号=甲\r\n2号=乙\r\n3号=丙\r\n4号=丁\r\n") + scores);
        model.setRound(3, QStringLiteral("抢答题"));
        ShownQuestion q;
        q.kind = QStringLiteral("问答题");
        q.question = QStringLiteral("第5题的题目");
        model.setQuestion(q);
        engine.setHistoryFile([this](const QDate &d) { return folder.scoreHistoryFile(d); });
        engine.setRoundNames([](int r) { return r == 3 ? QStringLiteral("抢答题") : QStringLiteral("其他环节"); });
        engine.setClock([this] { return now = now.addSecs(1); });
        load();
    }
    void load() { engine.loadScores(folder.scoresIni(), 100, 4, {"甲", "乙", "丙", "丁"}, &broadcaster); }
    QString recordPath() const { return folder.scoreHistoryFile(now.date()); }
    QList<QStringList> recordRows() const { return CrewRecordFile::read(recordPath()).mid(1); }
    QList<int> stored() const
    {
        QList<int> out;
        for (int s = 1; s <= 4; ++s)
            out << ScoreFile(folder.scoresIni()).storedScore(s).value_or(-9999);
        return out;
    }
    int orders() const
    {
        int n = 0;
        for (const NetRecord &r : broadcaster.sent)
            n += r.isCommand("ORDER");
        return n;
    }
};
} // namespace

// Each source's change through the engine's one path is one entry with its
// rows; an all-teams scoring is one entry; undo takes back the latest with
// one save and one "ORDER", again and again, and each undo is a row naming
// what it took back, with where the undo came from.
void TestScoreHistory::engineRecordsAndUndoes()
{
    EngineFixture f;
    using S = ShowSource;
    QCOMPARE(f.engine.add(S::StageKey, "plus", 1, 10).serial, 1u);
    f.engine.add(S::RoundBar, "minus", 2, -10);
    f.engine.add(S::ScoreLabel, "plus", 1, 0); // moves nothing: no entry
    f.engine.addTyped(S::ScoreWindow, "typed", 3, QStringLiteral("25"), 1);
    f.engine.add(S::Console, "plus", 4, 10);
    f.engine.add(S::Presenter, "plus", 4, 10);
    f.engine.addTogether(S::AllTeams, "allscore", {{1, 5}, {2, 5}, {4, 5}});
    QVERIFY(f.engine.historyError().isEmpty());
    QCOMPARE(f.engine.history().changes().size(), 6);
    QList<QStringList> rows = f.recordRows();
    QCOMPARE(rows.size(), 8);
    const QStringList sources = {"按键", "控制栏", "记分窗口", "控制台", "主持人手机", "全员作答", "全员作答", "全员作答"};
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i][2], sources[i]);
        QCOMPARE(rows[i].mid(4, 3), (QStringList{"3", "抢答题", "第5题的题目"}));
    }
    QCOMPARE(rows[0][3], QStringLiteral("plus"));
    QCOMPARE(rows[5].mid(7, 5), (QStringList{"1", "甲", "110", "115", "5"}));
    QCOMPARE(rows[7][1], QStringLiteral("6")); // one entry for the three teams
    QCOMPARE(f.stored(), (QList<int>{15, -5, 25, 25}));

    // Undo the all-teams scoring: every team of it, one save, one "ORDER".
    f.broadcaster.sent.clear();
    const QByteArray before = f.fx.readBytes("config/fenshu.ini");
    ScoreChange u = f.engine.undo(S::Console);
    QVERIFY(u.applied && u.saved);
    QCOMPARE(u.undoes, 6);
    QCOMPARE(u.command, QStringLiteral("undo"));
    QCOMPARE(f.orders(), 1);
    QVERIFY(f.fx.readBytes("config/fenshu.ini") != before);
    QCOMPARE(f.broadcaster.sent.last().text(NetRecord::Text).section(QLatin1Char('|'), 0, 4), QStringLiteral("4|110|90|125|120"));
    QCOMPARE(f.stored(), (QList<int>{10, -10, 25, 20}));
    QCOMPARE(ScoreHistory::describe(f.engine.history().changes().last()),
             QStringLiteral("撤销计分：撤销第 6 次计分（1号 115→110，2号 95→90，4号 125→120）"));
    // Again and again: the phone's +10, then the console's +10 to 4.
    f.model.setRound(4, QStringLiteral("风险题")); // an undo counts in the round of what it took back
    QCOMPARE(f.engine.undo(S::Presenter).undoes, 5);
    QCOMPARE(f.engine.undo(S::StageKey).undoes, 4);
    QCOMPARE(f.stored(), (QList<int>{10, -10, 25, 0}));
    rows = f.recordRows();
    QCOMPARE(rows.size(), 8 + 3 + 1 + 1);
    QCOMPARE(rows[8].mid(2, 2), (QStringList{"控制台", "undo"}));
    QCOMPARE(rows[8][12], QStringLiteral("6"));
    QCOMPARE(rows[11].mid(2, 5), (QStringList{"主持人手机", "undo", "3", "抢答题", "第5题的题目"}));
    QCOMPARE(rows[11][12], QStringLiteral("5"));
    QCOMPARE(rows[12].mid(7, 6), (QStringList{"4", "丁", "110", "100", "-10", "4"}));
    // The history's sums per station are what the file holds.
    const auto sums = ScoreHistory::pointsByRound(f.engine.history().changes());
    for (int s = 1; s <= 4; ++s)
        QCOMPARE(100 + sums[3][s], f.engine.scores().score(s));
}

void TestScoreHistory::engineUndoAfterRestoreAndWhenNothingIsLeft()
{
    // 恢复分数 brings back the backup of an earlier show.
    EngineFixture f(QStringLiteral("[得分]\r\n1号=0\r\n2号=0\r\n3号=0\r\n4号=0\r\n"
                                   "[得分备份]\r\n1号=30\r\n2号=0\r\n3号=-5\r\n4号=20\r\n"));
    // Nothing to undo: a notice, nothing written or sent.
    const QByteArray fileBefore = f.fx.readBytes("config/fenshu.ini");
    ScoreChange u = f.engine.undo(ShowSource::Console);
    QVERIFY(!u.applied);
    QCOMPARE(u.error, QStringLiteral("没有可撤销的计分。"));
    QCOMPARE(f.fx.readBytes("config/fenshu.ini"), fileBefore);
    QVERIFY(f.broadcaster.sent.isEmpty());
    QVERIFY(!QFileInfo::exists(f.recordPath()));

    QVERIFY(f.engine.restoreBackup(4).applied);
    QCOMPARE(f.stored(), (QList<int>{30, 0, -5, 20}));
    QCOMPARE(f.recordRows().size(), 3);
    QCOMPARE(f.recordRows()[0][2], QStringLiteral("恢复分数"));
    u = f.engine.undo(ShowSource::Console);
    QVERIFY(u.applied && u.saved);
    QCOMPARE(f.stored(), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(f.recordRows().size(), 6);
    // Then nothing is left: an undo is not undone.
    f.broadcaster.sent.clear();
    QVERIFY(!f.engine.undo(ShowSource::Console).applied);
    QVERIFY(f.broadcaster.sent.isEmpty());
    QCOMPARE(f.recordRows().size(), 6);
}

void TestScoreHistory::engineFailedUndoLeavesTheBookAsTheFileSays()
{
    EngineFixture f;
    QVERIFY(f.engine.add(ShowSource::StageKey, "plus", 2, 40).saved);
    QCOMPARE(f.engine.scores().score(2), 140);
    const QString real = f.folder.scoresIni();
    QFile::rename(real, real + ".kept");
    QVERIFY(QDir().mkpath(real)); // a folder where the file must go: the write fails
    f.broadcaster.sent.clear();
    ScoreChange u = f.engine.undo(ShowSource::Console);
    QVERIFY(!u.applied);
    QVERIFY2(u.error.startsWith(QStringLiteral("撤销计分失败：")), qPrintable(u.error));
    QCOMPARE(f.engine.scores().score(2), 140); // as the file said
    QVERIFY(f.broadcaster.sent.isEmpty());
    QCOMPARE(f.recordRows().size(), 1);
    // Writable again: the same entry is undone.
    QVERIFY(QDir().rmdir(real));
    QFile::rename(real + ".kept", real);
    QCOMPARE(f.engine.undo(ShowSource::Console).undoes, 1);
    QCOMPARE(f.stored(), (QList<int>{0, 0, 0, 0}));
    // A history file that cannot be written is reported; the change still counts.
    QFile::remove(f.recordPath());
    QVERIFY(QDir().rmdir(QFileInfo(f.recordPath()).absolutePath()));
    f.fx.writeBytes("抢答记录", "not a folder");
    QVERIFY(f.engine.add(ShowSource::Console, "plus", 1, 5).saved);
    QVERIFY2(f.engine.historyError().startsWith(QStringLiteral("得分记录文件夹无法建立")), qPrintable(f.engine.historyError()));
    QCOMPARE(f.engine.history().latestUndoable()->lines.value(0).after, 105);
}

void TestScoreHistory::rowsNeutraliseFormulasAndStayOnOneLine()
{
    HistoryEntry c = change(2, ShowSource::Console, {{3, QStringLiteral("=HYPERLINK(\"x\")"), 10, 20}});
    c.question = QStringLiteral("+1 line\nsecond, \"quoted\"");
    c.id = 4;
    const QStringList rows = ScoreHistory::rows(c);
    QCOMPARE(rows.size(), 1);
    QVERIFY(!rows[0].contains(QLatin1Char('\n')));
    const QList<QStringList> back = crewrecord::parse(("\xEF\xBB\xBF" + rows[0] + "\r\n").toUtf8());
    QCOMPARE(back.size(), 1);
    const QStringList &f = back[0];
    QCOMPARE(f.size(), 13);
    QCOMPARE(f[2], QStringLiteral("控制台"));
    QCOMPARE(f[6], QStringLiteral("'+1 line second, \"quoted\""));
    QCOMPARE(f[8], QStringLiteral("'=HYPERLINK(\"x\")"));
    QCOMPARE(f[9], QStringLiteral("10"));
    QCOMPARE(f[10], QStringLiteral("20"));
    QCOMPARE(f[11], QStringLiteral("10"));
    // The answer record neutralises with the same rule.
    QCOMPARE(crewrecord::field(QStringLiteral("@SUM(A1)")), QStringLiteral("'@SUM(A1)"));
    QCOMPARE(crewrecord::field(QStringLiteral("-3"), false), QStringLiteral("-3"));
}

void TestScoreHistory::cutTailIsDroppedBeforeTheNextRow_data()
{
    QTest::addColumn<int>("cutFromEnd"); // bytes cut off the end of a 3-row file
    QTest::addColumn<int>("rowsLeft");   // whole rows before the new one
    QTest::newRow("nothing cut") << 0 << 3;
    QTest::newRow("line end only") << 1 << 2;
    QTest::newRow("mid row") << 20 << 2;
    QTest::newRow("two rows and a bit") << -2 << 0; // cut into the first row
    QTest::newRow("into the header") << -1 << 0;
    QTest::newRow("into the byte-order mark") << -3 << 0;
}

void TestScoreHistory::cutTailIsDroppedBeforeTheNextRow()
{
    QFETCH(int, cutFromEnd);
    QFETCH(int, rowsLeft);
    ProgramFolderFixture fx;
    const QString path = fx.path(QStringLiteral("抢答记录/得分记录_20261215.csv"));
    {
        CrewRecordFile file(QStringLiteral("得分记录"), ScoreHistory::header());
        for (int i = 1; i <= 3; ++i) {
            HistoryEntry c = change(1, ShowSource::StageKey, {{i, QStringLiteral("队%1").arg(i), 0, i}});
            c.id = i;
            QVERIFY(file.append(path, ScoreHistory::rows(c)));
        }
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray all = f.readAll();
    const qsizetype headerEnd = all.indexOf('\n') + 1;
    const qsizetype firstRowEnd = all.indexOf('\n', headerEnd) + 1;
    qsizetype keep = all.size() - cutFromEnd;
    if (cutFromEnd == -2)
        keep = firstRowEnd - 5;
    else if (cutFromEnd == -1)
        keep = headerEnd - 4;
    else if (cutFromEnd == -3)
        keep = 2;
    QVERIFY(f.resize(keep));
    f.close();
    // A new writer (the program started again) appends after the whole rows.
    CrewRecordFile file(QStringLiteral("得分记录"), ScoreHistory::header());
    HistoryEntry c = change(1, ShowSource::StageKey, {{9, QStringLiteral("队9"), 0, 9}});
    c.id = 9;
    QVERIFY(file.append(path, ScoreHistory::rows(c)));
    verifyWholeRows(path, rowsLeft + 1);
    QCOMPARE(CrewRecordFile::read(path).last().value(7), QStringLiteral("9"));
}

void TestScoreHistory::killedWriterLeavesWholeRows()
{
    ProgramFolderFixture fx;
    const QString path = fx.path(QStringLiteral("抢答记录/得分记录_20261215.csv"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Writes rows of every length as fast as it can until killed.
            CrewRecordFile file(QStringLiteral("得分记录"), ScoreHistory::header());
            for (int i = 1;; ++i) {
                HistoryEntry c = change(i % 10, ShowSource::AllTeams,
                                       {{1, QString(i % 97, QChar(0x961F)), i, i + 1}, {2, QStringLiteral("二"), i, i - 1}});
                c.id = i;
                file.append(path, ScoreHistory::rows(c));
            }
        }
        // Kill it mid-stream at a different moment each time.
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 5000;
        while (QFileInfo(path).size() < 20000 * (attempt + 1) && QDateTime::currentMSecsSinceEpoch() < until)
            usleep(200);
        usleep(useconds_t(137 * attempt));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status));
        // What a reader sees right after the kill: whole rows only.
        const QList<QStringList> rows = CrewRecordFile::read(path);
        QVERIFY(rows.size() > 10);
        for (const QStringList &r : rows)
            QCOMPARE(r.size(), 13);
        // And the next writer never glues a row onto a cut one.
        CrewRecordFile file(QStringLiteral("得分记录"), ScoreHistory::header());
        HistoryEntry c = change(1, ShowSource::Console, {{5, QStringLiteral("五"), 1, 0}}, 1);
        QVERIFY(file.append(path, ScoreHistory::rows(c)));
        verifyWholeRows(path, -1);
    }
}

void TestScoreHistory::undoMarksAndPerRoundSums()
{
    ScoreHistory h;
    QCOMPARE(h.latestUndoable(), nullptr);
    h.add(change(1, ShowSource::StageKey, {{1, {}, 0, 10}}));
    h.add(change(2, ShowSource::AllTeams, {{1, {}, 10, 30}, {2, {}, 0, 20}, {3, {}, 0, -5}}));
    h.add(change(2, ShowSource::Presenter, {{2, {}, 20, 25}}));
    QCOMPARE(h.latestUndoable()->id, 3);
    // The undo of 3 counts in round 2 (where 3 scored) though taken in round 0.
    h.markUndone(3);
    h.add(change(2, ShowSource::Console, {{2, {}, 25, 20}}, 3));
    QCOMPARE(h.latestUndoable()->id, 2); // the undo itself is not undone again
    h.markUndone(2);
    h.add(change(2, ShowSource::Console, {{1, {}, 30, 10}, {2, {}, 20, 0}, {3, {}, -5, 0}}, 2));
    QCOMPARE(h.latestUndoable()->id, 1);
    const auto sums = ScoreHistory::pointsByRound(h.changes());
    QCOMPARE(sums[1][1], 10);
    QCOMPARE(sums[2][1], 0);
    QCOMPARE(sums[2][2], 0);
    QCOMPARE(sums[2][3], 0);
    QCOMPARE(ScoreHistory::describe(h.changes().last()), QStringLiteral("撤销计分：撤销第 2 次计分（1号 30→10，2号 20→0，3号 -5→0）"));
}

void TestScoreHistory::exportReadsBackFromWorkbookAndCsv()
{
    ProgramFolderFixture fx;
    ProgramFolder folder(fx.root());
    Standings s;
    s.baseScore = 100;
    s.roundNames = {{1, QStringLiteral("必答题")}, {3, QStringLiteral("抢答题")}};
    // Round 1: +10 to 1 and 2; round 3: +20 to 3, -10 to 1, an undone +50 to 2.
    s.history = {change(1, ShowSource::AllTeams, {{1, QStringLiteral("甲"), 100, 110}, {2, QStringLiteral("乙"), 100, 110}}),
                 change(3, ShowSource::StageKey, {{3, QStringLiteral("丙"), 100, 120}}),
                 change(3, ShowSource::Console, {{1, QStringLiteral("甲"), 110, 100}}),
                 change(3, ShowSource::Presenter, {{2, QStringLiteral("乙"), 110, 160}}),
                 change(3, ShowSource::Console, {{2, QStringLiteral("乙"), 160, 110}}, 4)};
    s.history[0].roundName.clear(); // a round without a recorded name takes the configured one
    for (int i = 0; i < s.history.size(); ++i)
        s.history[i].id = i + 1;
    // Station 4 got 10 points before the history began (恢复分数 of an
    // earlier show), which ties it with station 2.
    s.teams = {{1, QStringLiteral("甲"), 100}, {2, QStringLiteral("乙"), 110}, {3, QStringLiteral("丙"), 120},
               {4, QStringLiteral("=丁"), 110}};
    StandingsExport ex;
    QVERIFY2(ex.write(folder.standingsStem(QDateTime(QDate(2026, 12, 15), QTime(21, 5))), s), qPrintable(ex.lastError()));
    QVERIFY(ex.xlsxPath().endsWith(QStringLiteral("成绩/成绩_20261215_2105.xlsx")));
    QVERIFY(ex.csvPath().endsWith(QStringLiteral("成绩/成绩_20261215_2105.csv")));
    if (!qEnvironmentVariableIsEmpty("QD_SHOTS"))
        QFile::copy(ex.xlsxPath(), qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/standings.xlsx"));
    QString problem;
    const auto sheets = sources::readXlsxSheets(ex.xlsxPath(), &problem);
    QVERIFY2(sheets, qPrintable(problem));
    QCOMPARE(sheets->size(), 2);
    QCOMPARE(sheets->at(0).name, QStringLiteral("成绩"));
    QCOMPARE(sheets->at(1).name, QStringLiteral("得分记录"));
    const QList<QStringList> expected = {
        {"台号", "队名", "必答题", "环节3", "其他", "基础分", "总分", "名次"},
        {"1", "甲", "10", "-10", "0", "100", "100", "3"},
        {"2", "乙", "10", "0", "0", "100", "110", "2"},
        {"3", "丙", "0", "20", "0", "100", "120", "1"},
        {"4", "=丁", "0", "0", "10", "100", "110", "2"},
    };
    QCOMPARE(sheets->at(0).rows, expected);
    // Per round, the sheet's column is the history's sum; each row adds up.
    for (const QStringList &row : sheets->at(0).rows.mid(1)) {
        int sum = 0;
        for (int c = 2; c <= 5; ++c)
            sum += row[c].toInt();
        QCOMPARE(sum, row[6].toInt());
    }
    const QList<QStringList> &hist = sheets->at(1).rows;
    QCOMPARE(hist.size(), 1 + 6);
    QCOMPARE(hist[0].join(QLatin1Char(',')), ScoreHistory::header());
    QCOMPARE(hist.last().value(2), QStringLiteral("控制台"));
    QCOMPARE(hist.last().value(3), QStringLiteral("undo"));
    QCOMPARE(hist.last().value(12), QStringLiteral("4"));
    // The CSV file is the standings sheet, a text that looks like a formula neutralised.
    QList<QStringList> csv = CrewRecordFile::read(ex.csvPath());
    QCOMPARE(csv.size(), expected.size());
    QCOMPARE(csv[4][1], QStringLiteral("'=丁"));
    csv[4][1] = QStringLiteral("=丁");
    QCOMPARE(csv, expected);
}

void TestScoreHistory::exportNeverOverwritesWithinAMinute()
{
    ProgramFolderFixture fx;
    ProgramFolder folder(fx.root());
    Standings s;
    s.teams = {{1, QStringLiteral("甲"), 5}};
    const QString stem = folder.standingsStem(QDateTime(QDate(2026, 12, 15), QTime(21, 5)));
    QStringList written;
    for (int i = 0; i < 3; ++i) {
        s.teams[0].total = i;
        StandingsExport ex;
        QVERIFY(ex.write(stem, s));
        written << ex.xlsxPath();
        const QList<QStringList> csv = CrewRecordFile::read(ex.csvPath());
        QCOMPARE(csv.value(1).value(csv.value(0).indexOf(QStringLiteral("总分"))), QString::number(i));
    }
    QCOMPARE(written, QStringList({stem + ".xlsx", stem + "_2.xlsx", stem + "_3.xlsx"}));
    QCOMPARE(CrewRecordFile::read(stem + ".csv").value(1).value(3), QStringLiteral("0")); // the first stays
    QVERIFY(QDir(QFileInfo(stem).absolutePath()).entryList({"*.part"}, QDir::Files).isEmpty());
}

void TestScoreHistory::exportFailureLeavesNoFile()
{
    ProgramFolderFixture fx;
    // 成绩 is a file: the folder cannot be made.
    fx.writeBytes(QStringLiteral("成绩"), "x");
    StandingsExport ex;
    QVERIFY(!ex.write(ProgramFolder(fx.root()).standingsStem(QDateTime::currentDateTime()), Standings{}));
    QVERIFY2(ex.lastError().startsWith(QStringLiteral("成绩文件夹无法建立")), qPrintable(ex.lastError()));
    QVERIFY(ex.xlsxPath().isEmpty());
}

QTEST_GUILESS_MAIN(TestScoreHistory)
#include "tst_score_history.moc"
