// Every team answering at once from the operator console: open and close,
// the operator's answer for a station without a phone (a phone's row is not
// typed in), marks on written answers and "记分", all through the show model
// on a running program.
#include "host/bank/bank.h"
#include "host/show/score_file.h"
#include "host/buzz/station_registry.h"
#include "host/console/console_panel.h"
#include "host/show/show_model.h"
#include "tests/show/tst_show_main_harness.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// Each private slot is a test case that QTEST_MAIN runs in order, and each builds its own harness,
// bank questions and console panel, so neither case depends on the other.
class TestAllAnswerConsole : public QObject {
    Q_OBJECT
private slots:
    void writtenAnswersFromTheConsole()
    {
        // Three teams, a base score of 100 and 10 points per mark in round 1. The score file
        // starts every station at 0, so after scoring it holds each station's change from the base
        // and not its total.
        ShowHarness h({{cfg::kContest, QStringLiteral("参赛队伍个数"), QStringLiteral("3")},
                       {cfg::kContest, QStringLiteral("基础分"), QStringLiteral("100")},
                       {cfg::roundSection(1), QStringLiteral("加减分值"), QStringLiteral("10")}},
                      QStringLiteral("[参赛队伍]\n1号=红队\n2号=蓝队\n3号=绿队\n[得分]\n1号=0\n2号=0\n3号=0\n"));
        Bank &bank = *h.ctx().bank;
        // The bank is opened on the program's database only if the harness has not opened it
        // already.
        if (!bank.isOpen())
            QVERIFY(bank.open(h.ctx().folder.database()));
        Question q;
        q.bshj = h.ctx().settings.roundName(1).trimmed();
        q.ctsx = 1;
        q.tmlx = cfg::kQA;
        q.tmmc = QStringLiteral("写出一位宋代词人。");
        q.danr = QStringLiteral("苏轼");
        q.tmfont = q.dafont = QStringLiteral("黑体");
        q.tmsize = q.dasize = QStringLiteral("24");
        q.tmcolor = q.dacolor = QStringLiteral("16777215");
        q.tmbjs = q.dabjs = QStringLiteral("0");
        QVERIFY(bank.append(q));
        ConsolePanel panel(*h.ctx().show, h.ctx().volume);
        panel.resize(1366, 900);
        // The null pointer argument exists only to deduce T, because a template lambda's parameter
        // cannot easily be named at the call. A missing widget stops the whole run through qFatal
        // rather than failing a single check.
        auto find = [&panel]<class T>(T *, const QString &name) {
            T *w = panel.findChild<T *>(name);
            if (!w)
                qFatal("the console has no %s", qPrintable(name));
            return w;
        };
        auto button = [&](const QString &n) { return find((QToolButton *)nullptr, n); };
        auto entry = [&](int s) { return find((QLineEdit *)nullptr, QStringLiteral("console_all_answer_entry_%1").arg(s)); };
        QLabel *state = find((QLabel *)nullptr, QStringLiteral("console_all_answer_state"));
        ShowModel &model = *h.ctx().show;
        StationRegistry &reg = *h.ctx().stations;
        // Station 1 answers by phone and station 2 over the network. Station 3 is never claimed,
        // so it gives no answer and later gets no enabled mark button.
        QCOMPARE(reg.claim(1, StationLink::Phone, QStringLiteral("phone-1"), QStringLiteral("127.0.0.1")),
                 StationRegistry::Claim::Taken);
        QCOMPARE(reg.claim(2, StationLink::Network, QStringLiteral("tcp-2"), QStringLiteral("127.0.0.1")),
                 StationRegistry::Claim::Taken);

        QVERIFY(h.enterRound(1));
        // Open stays disabled until a question is on the stage. Key_Up on the round's focus holder
        // puts the first question up.
        QVERIFY(!button(QStringLiteral("console_all_answer_open"))->isEnabled()); // no question yet
        h.key(h.round()->focusHolder(), Qt::Key_Up);
        QVERIFY(button(QStringLiteral("console_all_answer_open"))->isEnabled());
        button(QStringLiteral("console_all_answer_open"))->click();
        QVERIFY(model.allAnswer().isOpen());
        // QTRY_VERIFY retries while events are processed, in case the label updates after queued
        // work. The count's 3 includes the unclaimed station 3.
        QTRY_VERIFY(state->text().contains(QStringLiteral("已作答 0/3")));
        QVERIFY(!button(QStringLiteral("AllAnswerScoreButton"))->isEnabled());

        // Station 1 answers on its phone; the operator types station 2's.
        QVERIFY(entry(1)->isReadOnly());
        // Only a phone's row is read-only; the network station's entry takes the operator's
        // typing.
        QVERIFY(!entry(2)->isReadOnly());
        model.submitPhoneAnswer(1, 0, QStringLiteral("李清照"));
        entry(2)->setText(QStringLiteral("杜甫"));
        // Emitting returnPressed directly does what Enter would: it commits the typed text to the
        // model. Together with the phone's answer this brings the count to 2 of 3.
        QMetaObject::invokeMethod(entry(2), "returnPressed");
        QCOMPARE(model.allAnswer().entry(2).answer, QStringLiteral("杜甫"));
        QCOMPARE(entry(1)->text(), QStringLiteral("李清照"));
        QVERIFY(state->text().contains(QStringLiteral("已作答 2/3")));

        // The open button toggles. While the round is open a click closes it, and the typed
        // entries become read-only again.
        button(QStringLiteral("console_all_answer_open"))->click(); // closes
        QVERIFY(!model.allAnswer().isOpen());
        QVERIFY(entry(2)->isReadOnly());
        // Marks are offered only after the answer is revealed, and only to stations that answered.
        model.revealAnswerCommand();
        QVERIFY(model.allAnswer().revealed());
        QVERIFY(button(QStringLiteral("console_all_answer_right_1"))->isEnabled());
        QVERIFY(!button(QStringLiteral("console_all_answer_right_3"))->isEnabled()); // no answer
        button(QStringLiteral("console_all_answer_right_1"))->click();
        button(QStringLiteral("console_all_answer_wrong_2"))->click();
        QCOMPARE(model.allAnswer().entry(1).mark, AllAnswerRound::Mark::Right);
        QCOMPARE(model.allAnswer().entry(2).mark, AllAnswerRound::Mark::Wrong);
        QVERIFY(button(QStringLiteral("console_all_answer_right_1"))->isChecked());
        // Scoring adds 10 to station 1 for Right and nothing to station 2 for Wrong. The file
        // therefore stores 10 and 0, which would be totals of 110 and 100.
        button(QStringLiteral("AllAnswerScoreButton"))->click();
        const ScoreFile file(h.ctx().folder.scoresIni());
        QCOMPARE(file.storedScore(1), std::optional<int>(10));
        QCOMPARE(file.storedScore(2), std::optional<int>(0));
        QVERIFY(state->text().contains(QStringLiteral("已记分")));
        // After scoring, both the score button and the mark buttons are disabled.
        QVERIFY(!button(QStringLiteral("AllAnswerScoreButton"))->isEnabled());
        QVERIFY(!button(QStringLiteral("console_all_answer_right_1"))->isEnabled());
        // The screenshot is saved only when QD_SHOTS names a folder.
        if (!qEnvironmentVariableIsEmpty("QD_SHOTS"))
            panel.grab().save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/console_all_answer.png"));
    }

    // A choice question: the operator clicks the letters of a station without
    // a phone; with one right letter a click replaces the answer, with several
    // it adds or takes one away.
    void choiceAnswersClickedForAStationWithoutAPhone()
    {
        // Two teams: station 1 is claimed by a phone below, and station 2 is left for the
        // operator's clicks.
        ShowHarness h({{cfg::kContest, QStringLiteral("参赛队伍个数"), QStringLiteral("2")}});
        Bank &bank = *h.ctx().bank;
        if (!bank.isOpen())
            QVERIFY(bank.open(h.ctx().folder.database()));
        // Two choice questions, one whose single right letter is B and one with A and C right.
        // ctsx takes the letter count, giving 1 and 2.
        for (const QString &correct : {QStringLiteral("B"), QStringLiteral("AC")}) {
            Question q;
            q.bshj = h.ctx().settings.roundName(1).trimmed();
            q.ctsx = correct.size();
            q.tmlx = cfg::kChoice;
            q.tmmc = QStringLiteral("选择 %1").arg(correct);
            // Only three options are filled, which is why the D button stays hidden.
            for (int i = 0; i < 3; ++i)
                q.da[i] = QStringLiteral("选项%1").arg(i + 1);
            q.zqda = correct;
            q.tmfont = q.dafont = QStringLiteral("黑体");
            q.tmsize = q.dasize = QStringLiteral("24");
            q.tmcolor = q.dacolor = QStringLiteral("16777215");
            q.tmbjs = q.dabjs = QStringLiteral("0");
            QVERIFY(bank.append(q));
        }
        ConsolePanel panel(*h.ctx().show, h.ctx().volume);
        auto letter = [&panel](int station, char l) {
            auto *b = panel.findChild<QToolButton *>(QStringLiteral("console_all_answer_option_%1_%2").arg(station).arg(QLatin1Char(l)));
            if (!b)
                qFatal("no option button");
            return b;
        };
        ShowModel &model = *h.ctx().show;
        QCOMPARE(h.ctx().stations->claim(1, StationLink::Phone, QStringLiteral("phone-1"), QStringLiteral("127.0.0.1")),
                 StationRegistry::Claim::Taken);
        QVERIFY(h.enterRound(1));
        h.key(h.round()->focusHolder(), Qt::Key_Up);
        // Key_T after Key_Up opens the every-team answer on the question just shown.
        h.key(h.round()->focusHolder(), Qt::Key_T);
        QVERIFY(model.allAnswer().isOpen());
        QVERIFY(letter(2, 'C')->isVisibleTo(&panel));
        QVERIFY(!letter(2, 'D')->isVisibleTo(&panel)); // the question has three options
        QVERIFY(!letter(1, 'A')->isEnabled());          // a phone answers for itself
        // With one right letter each click replaces the answer: A then C leaves "C", with only C
        // checked.
        letter(2, 'A')->click();
        letter(2, 'C')->click();
        QCOMPARE(model.allAnswer().entry(2).answer, QStringLiteral("C"));
        QVERIFY(letter(2, 'C')->isChecked() && !letter(2, 'A')->isChecked());

        // Up moves to the second question, and T opens the every-team answer again.
        h.key(h.round()->focusHolder(), Qt::Key_Up); // the question with several right letters
        h.key(h.round()->focusHolder(), Qt::Key_T);
        QCOMPARE(model.allAnswer().question().correct, QStringLiteral("AC"));
        // With several right letters each click toggles one letter. C gives "C", A gives "AC", B
        // gives "ABC", and B again gives "AC", with letters kept in alphabetical order whatever
        // the click order.
        letter(2, 'C')->click();
        letter(2, 'A')->click();
        letter(2, 'B')->click();
        letter(2, 'B')->click();
        QCOMPARE(model.allAnswer().entry(2).answer, QStringLiteral("AC"));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs the slots. The moc include
// provides the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestAllAnswerConsole)
#include "tst_all_answer_console.moc"
