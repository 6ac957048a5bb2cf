// Every team answering at once on the real round screen: T and "全员作答",
// the count on the stage, the reveal scoring a choice question once, the
// operator's entries and marks through the show model's door, the end of the
// countdown, a failed score write, and the stage panel with twelve teams.
#include "common/ini_file.h"
#include "host/bank/bank.h"
#include "host/show/score_file.h"
#include "host/show/show_model.h"
#include "host/show/ui/all_answer_desk.h"
#include "host/show/ui/all_answer_panel.h"
#include "host/show/ui/buzz_desk.h"
#include "host/web/web_server.h"
#include "tests/support/phone_client.h"
#include "tst_show_main_harness.h"

#include <QJsonDocument>

namespace {
Question make(const QString &kind, int ctsx, const QString &round)
{
    Question q;
    q.bshj = round;
    q.ctsx = ctsx;
    q.tmlx = kind;
    q.tmmc = QStringLiteral("题%1").arg(ctsx);
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = q.dasize = QStringLiteral("24");
    q.tmcolor = q.dacolor = QStringLiteral("16777215");
    q.tmbjs = q.dabjs = QStringLiteral("0");
    return q;
}

QString scoresIni(int teams, const QStringList &names = {})
{
    QString s = QStringLiteral("[参赛队伍]\n");
    for (int i = 1; i <= 12; ++i)
        s += QStringLiteral("%1号=%2\n").arg(i).arg(i <= names.size() ? names[i - 1] : QStringLiteral("队%1").arg(i));
    s += QStringLiteral("[得分]\n");
    for (int i = 1; i <= teams; ++i)
        s += QStringLiteral("%1号=0\n").arg(i);
    return s;
}

QList<std::tuple<QString, QString, QString>> settings(int teams, bool takes = false, int scoringMode = 1)
{
    return {{cfg::kContest, QStringLiteral("参赛队伍个数"), QString::number(teams)},
            {cfg::kContest, QStringLiteral("基础分"), QStringLiteral("100")},
            {cfg::kContest, QStringLiteral("显示单个分数屏"), QString::number(scoringMode)},
            {cfg::roundSection(1), QStringLiteral("加减分值"), QStringLiteral("10")},
            {cfg::roundSection(1), QStringLiteral("全员作答答错扣分"), takes ? QStringLiteral("1") : QStringLiteral("0")}};
}
} // namespace

class TestAllAnswerDesk : public QObject {
    Q_OBJECT
    std::unique_ptr<ShowHarness> h;

    void setUp(int teams, bool takes = false, const QStringList &names = {}, int scoringMode = 1)
    {
        h = std::make_unique<ShowHarness>(settings(teams, takes, scoringMode), scoresIni(teams, names));
        Bank &bank = *h->ctx().bank;
        if (!bank.isOpen())
            QVERIFY(bank.open(h->ctx().folder.database()));
        const QString r1 = h->ctx().settings.roundName(1).trimmed();
        Question c = make(cfg::kChoice, 1, r1);
        c.tmmc = QStringLiteral("长江发源于哪座山脉？");
        const QStringList opts = {QStringLiteral("昆仑山"), QStringLiteral("唐古拉山"), QStringLiteral("天山"),
                                  QStringLiteral("祁连山")};
        for (int i = 0; i < 4; ++i)
            c.da[i] = opts[i];
        c.zqda = QStringLiteral("B");
        Question qa = make(cfg::kQA, 2, r1);
        qa.tmmc = QStringLiteral("写出两位唐代诗人。");
        qa.danr = QStringLiteral("李白、杜甫");
        QVERIFY(bank.append(c));
        QVERIFY(bank.append(qa));
        QVERIFY(h->enterRound(1));
    }
    RoundScreen *s() { return h->round(); }
    ShowModel &model() { return *h->ctx().show; }
    AllAnswerRound &engine() { return model().allAnswer(); }
    AllAnswerDesk *desk() { return h->ui().part<AllAnswerDesk>(); }
    void key(int k) { h->key(s()->focusHolder(), k); }
    int sent(const char *cmd)
    {
        int n = 0;
        for (const NetRecord &r : h->broadcaster.sent)
            n += r.isCommand(cmd);
        return n;
    }
    QByteArray scoreFile() { return h->fx.readBytes(QStringLiteral("config/fenshu.ini")); }
    int stored(int station) { return ScoreFile(h->ctx().folder.scoresIni()).storedScore(station).value_or(-9999); }

private slots:
    void cleanup() { h.reset(); }

    // Two phones on stations 2 and 4 (real sockets to the program's web
    // server); the answer is B: T opens, 2 chooses B, 4 chooses C, T closes,
    // Enter reveals and adds the round's points to station 2 only; Enter
    // again adds nothing and says so.
    void choiceQuestionIsScoredByItsReveal()
    {
        setUp(6);
        WebServer *web = h->program->web();
        QVERIFY(web && web->isListening());
        h->ctx().stations->setJoiningOpen(true);
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(web->port()).arg(web->showToken()));
        PhoneClient two(QStringLiteral("phone-station-two"), 0), four(QStringLiteral("phone-station-four"), 0);
        for (auto [phone, station] : {std::pair{&two, 2}, std::pair{&four, 4}}) {
            phone->open(url);
            QTRY_VERIFY(phone->isConnected());
            phone->hello();
            phone->claim(station);
            QTRY_COMPARE(phone->count(QStringLiteral("claimed")), 1);
        }
        auto choose = [](PhoneClient &p, const char *letter) {
            p.sendRaw(QString::fromUtf8(QJsonDocument(QJsonObject{{"t", "answer"}, {"choice", letter}}).toJson(QJsonDocument::Compact)));
        };
        key(Qt::Key_Up);
        QCOMPARE(s()->session().questionKind(), cfg::kChoice);
        key(Qt::Key_T);
        QVERIFY(engine().isOpen());
        QVERIFY(desk()->countLabel()->isVisibleTo(s()));
        QCOMPARE(desk()->countLabel()->text(), QStringLiteral("已作答 0/6"));
        QTRY_COMPARE(two.last(QStringLiteral("answering")).value("phase").toString(), QStringLiteral("open"));
        choose(two, "B");
        choose(four, "C");
        QTRY_COMPARE(desk()->countLabel()->text(), QStringLiteral("已作答 2/6"));
        if (!qEnvironmentVariableIsEmpty("QD_SHOTS"))
            s()->grab().save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/all_answer_open.png"));
        key(Qt::Key_T);
        QVERIFY(!engine().isOpen());
        choose(four, "B"); // late: refused
        QTRY_COMPARE(four.count(QStringLiteral("answerRefused")), 1);
        QCOMPARE(engine().entry(4).answer, QStringLiteral("C"));
        const int orders = sent("ORDER");

        key(Qt::Key_Return);
        QVERIFY(desk()->panel()->isVisibleTo(s()));
        QVERIFY(!desk()->countLabel()->isVisibleTo(s()));
        const auto &rows = desk()->panel()->rows();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[1].answer, QStringLiteral("B"));
        QCOMPARE(rows[1].mark, AllAnswerRound::Mark::Right);
        QCOMPARE(rows[3].mark, AllAnswerRound::Mark::Wrong);
        QCOMPARE(stored(2), 10);
        QCOMPARE(stored(4), 0);
        QCOMPARE(h->ui().scoreLabels()[1]->text(), QStringLiteral("110"));
        QCOMPARE(model().scores().scores[1], 110);
        QCOMPARE(sent("ORDER"), orders + 1);
        QVERIFY(h->dialogs.errors.isEmpty());
        const auto &log = h->ctx().messages->messages();
        QVERIFY(std::any_of(log.begin(), log.end(), [](const ShowMessage &m) { return m.text.contains(QStringLiteral("2号 +10")); }));
        QVERIFY(std::any_of(log.begin(), log.end(), [](const ShowMessage &m) { return m.text.contains(QStringLiteral("未收下")); }));
        // The day's record: a row per station.
        const QString csv = h->ctx().folder.answerRecordFile(QDate::currentDate());
        QFile f(csv);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(csv));
        const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        QVERIFY2(lines[2].endsWith(QStringLiteral(",1,2,队2,B,对,10")), qPrintable(lines[2]));

        const QByteArray bytes = scoreFile();
        h->dialogs.infos.clear();
        key(Qt::Key_Return);
        QCOMPARE(scoreFile(), bytes);
        QCOMPARE(sent("ORDER"), orders + 1);
        QCOMPARE(h->dialogs.infos.size(), 1);
        QVERIFY(h->dialogs.infos[0].contains(QStringLiteral("分数不变")));

        // Esc takes the panel off (a change from the console does not bring
        // it back, Enter does); the next question forgets the answers.
        key(Qt::Key_Escape);
        QVERIFY(!desk()->panel()->isVisibleTo(s()));
        QVERIFY(s()->isOnTop());
        emit engine().changed(); // as a mark from the console would
        QVERIFY(!desk()->panel()->isVisibleTo(s()));
        key(Qt::Key_Return);
        QVERIFY(desk()->panel()->isVisibleTo(s()));
        key(Qt::Key_Escape);
        key(Qt::Key_Up);
        QVERIFY(!engine().active());
    }

    // A written question from the console's side: the button through the
    // model's door, the operator's entry for a station without a phone,
    // marks and "记分"; wrong answers cost points where the round says so.
    void writtenAnswersScoredByTheOperator()
    {
        setUp(3, true);
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        QCOMPARE(s()->session().questionKind(), cfg::kQA);
        model().trigger(QStringLiteral("AllAnswerButton"));
        QVERIFY(engine().isOpen());
        model().submitPhoneAnswer(1, 0, QStringLiteral("李白 杜甫"));
        model().enterAllAnswer(3, QStringLiteral("苏轼"));
        QCOMPARE(engine().entry(3).answer, QStringLiteral("苏轼"));
        model().toggleAllAnswer();
        QVERIFY(!engine().isOpen());
        key(Qt::Key_Return);
        QVERIFY(desk()->panel()->isVisibleTo(s()));
        model().scoreAllAnswer(); // not marked yet
        QCOMPARE(h->dialogs.infos.size(), 1);
        QCOMPARE(stored(1), 0);
        model().markAllAnswer(1, 1);
        model().markAllAnswer(3, 0);
        model().scoreAllAnswer();
        QCOMPARE(stored(1), 10);
        QCOMPARE(stored(2), 0);
        QCOMPARE(stored(3), -10);
        QCOMPARE(desk()->panel()->rows()[2].points, -10);
        QVERIFY(h->dialogs.errors.isEmpty());
    }

    // Every team is scored at once under every scoring mode: the score
    // window of one station (modes 2 and 3) does not open, and the file is
    // written once.
    void scoringModesScoreAllAtOnce_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("takes");
        QTest::newRow("mode 1") << 1 << false;
        QTest::newRow("mode 2, wrong ones lose") << 2 << true;
        QTest::newRow("mode 3") << 3 << false;
    }
    void scoringModesScoreAllAtOnce()
    {
        QFETCH(int, mode);
        QFETCH(bool, takes);
        setUp(3, takes, {}, mode);
        key(Qt::Key_Up);
        key(Qt::Key_T);
        model().submitPhoneAnswer(1, 0, QStringLiteral("B"));
        model().submitPhoneAnswer(2, 0, QStringLiteral("A"));
        model().submitPhoneAnswer(3, 0, QStringLiteral("B"));
        const int orders = sent("ORDER");
        key(Qt::Key_Return);
        QCOMPARE(stored(1), 10);
        QCOMPARE(stored(2), takes ? -10 : 0);
        QCOMPARE(stored(3), 10);
        QCOMPARE(sent("ORDER"), orders + 1);
        QVERIFY(!h->ui().scorePanel()->isVisibleTo(s()));
    }

    // The end of the round's answer countdown closes answering.
    void countdownEndClosesAnswering()
    {
        setUp(4);
        key(Qt::Key_Up);
        key(Qt::Key_T);
        QVERIFY(engine().isOpen());
        BuzzDesk *buzz = h->ui().part<BuzzDesk>();
        buzz->countdown().toggle(false);
        for (int i = 0; i < 200 && engine().isOpen(); ++i)
            buzz->countdown().tick();
        QVERIFY(!engine().isOpen());
        QVERIFY(desk()->countLabel()->text().contains(QStringLiteral("已结束")));
    }

    // A score file that cannot be written: a notice, and the stage keeps the
    // scores the file has.
    void failedWriteKeepsTheStageAsTheFile()
    {
        setUp(2);
        key(Qt::Key_Up);
        key(Qt::Key_T);
        model().submitPhoneAnswer(1, 1, QStringLiteral("B"));
        const QString ini = h->ctx().folder.scoresIni();
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkpath(ini)); // a folder where the file was: every write fails
        key(Qt::Key_Return);
        QCOMPARE(h->dialogs.errors.size(), 1);
        QCOMPARE(h->ui().scoreLabels()[0]->text(), QStringLiteral("100"));
        QVERIFY(!engine().scored());

        // Mended, "记分" scores it; a record that cannot be written is a
        // notice, and the scores stand.
        QVERIFY(QDir(ini).removeRecursively());
        h->fx.writeBytes(QStringLiteral("抢答记录"), "not a folder");
        model().scoreAllAnswer();
        QCOMPARE(stored(1), 10);
        QCOMPARE(h->ui().scoreLabels()[0]->text(), QStringLiteral("110"));
        QCOMPARE(h->dialogs.errors.size(), 2);
        QVERIFY2(h->dialogs.errors[1].contains(QStringLiteral("作答记录")), qPrintable(h->dialogs.errors[1]));
    }

    // Twelve teams with long names fit the stage; the grab is kept to look at.
    void panelFitsTwelveTeams()
    {
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << (i % 3 == 0 ? QStringLiteral("第%1代表队（华东师范大学附属中学联队）").arg(i) : QStringLiteral("%1号队").arg(i));
        setUp(12, false, names);
        key(Qt::Key_Up);
        key(Qt::Key_T);
        const QStringList answers = {"B", "A", "B", "C", "", "D", "B", "B", "A", "", "C", "B"};
        for (int i = 0; i < 12; ++i)
            if (!answers[i].isEmpty())
                model().submitPhoneAnswer(i + 1, 0, answers[i]);
        key(Qt::Key_Return);
        AllAnswerPanel *panel = desk()->panel();
        QVERIFY(panel->isVisibleTo(s()));
        QCOMPARE(panel->rows().size(), 12);
        // Every row lies on the stage, above the score bar.
        const QRect bar = h->ui().scoreBar()->geometry();
        for (int i = 0; i < 12; ++i) {
            const QRect r = AllAnswerPanel::rowRect(i);
            QVERIFY(QRect(0, 0, 1024, 768).contains(r));
            QVERIFY2(r.bottom() < bar.top(), qPrintable(QStringLiteral("row %1 ends at %2, bar at %3").arg(i).arg(r.bottom()).arg(bar.top())));
        }
        const QImage img = s()->grab().toImage();
        QCOMPARE(img.size(), QSize(1024, 768));
        if (!qEnvironmentVariableIsEmpty("QD_SHOTS"))
            img.save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/all_answer_12.png"));
        // A right row is drawn green, a wrong one red.
        const QRect right = AllAnswerPanel::rowRect(0), wrong = AllAnswerPanel::rowRect(1);
        const QColor g = img.pixelColor(right.right() - 62, right.top() + 12);
        const QColor r = img.pixelColor(wrong.right() - 62, wrong.top() + 12);
        QVERIFY2(g.green() > g.red() + 40, qPrintable(g.name()));
        QVERIFY2(r.red() > r.green() + 40, qPrintable(r.name()));

        // Written answers up to 200 characters on the same panel.
        key(Qt::Key_Escape);
        key(Qt::Key_Up);
        QCOMPARE(s()->session().questionKind(), cfg::kQA);
        key(Qt::Key_T);
        for (int i = 1; i <= 12; ++i)
            model().submitPhoneAnswer(i, 0, i % 4 == 0 ? QString(200, QChar(0x8BD7)) : QStringLiteral("李白、杜甫、白居易").left(i % 9 + 1));
        key(Qt::Key_Return);
        QVERIFY(panel->isVisibleTo(s()));
        QCOMPARE(panel->rows()[3].answer.size(), 200);
        if (!qEnvironmentVariableIsEmpty("QD_SHOTS"))
            s()->grab().save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/all_answer_12_written.png"));
    }
};

QTEST_MAIN(TestAllAnswerDesk)
#include "tst_all_answer_desk.moc"
