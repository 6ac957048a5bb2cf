// The phone page's answer view in a real browser (headless chromium over its
// DevTools protocol) against the real web server and the show model's round:
// a choice question (one tap sends, a second tap changes the answer), a
// question with several right letters (pick, then 提交), a written question
// (200 characters at most), the close, and a reload that gets the sent
// answer back.
#include "common/message_log.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/show/show_model.h"
#include "host/web/answer_hub.h"
#include "host/web/web_server.h"
#include "tests/support/headless_browser.h"
#include "tests/support/fixture.h"

#include <QtTest>

using namespace browser;

namespace {
struct Show {
    BuzzGate gate;
    StationRegistry stations;
    MessageLog messages;
    ShowModel model;
    AnswerHub hub{model};
    WebServer web{0};
    Show()
    {
        model.setParts(&gate, &stations, &messages);
        web.setGate(&gate);
        web.setStations(&stations);
        stations.setJoiningOpen(true);
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("队伍%1").arg(i);
        web.setShowFacts(names, 6, QList<int>(12, 0));
        model.allAnswer().setTeams(6, names);
        hub.attach(web);
    }
    QString join() const { return web.joinUrl(QStringLiteral("127.0.0.1")); }
};

AllAnswerQuestion choice(const QString &correct, int number)
{
    AllAnswerQuestion q;
    q.kind = QStringLiteral("选择题");
    q.options = {QStringLiteral("昆仑山"), QStringLiteral("唐古拉山"), QStringLiteral("天山"), QStringLiteral("祁连山"), {}, {}};
    q.correct = correct;
    q.number = number;
    return q;
}

const int kWait = 20000; // a cold browser on a loaded machine
} // namespace

class TestAnswerPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFileInfo(kChromium).isExecutable())
            QSKIP("no /usr/bin/chromium");
        m_browser = std::make_unique<Browser>();
        QVERIFY(m_browser->start());
    }

    void choiceAndWrittenAnswers()
    {
        Show show;
        QVERIFY(show.web.start());
        AllAnswerRound &round = show.model.allAnswer();
        Tab phone;
        QVERIFY(phone.open(m_browser->port(), m_browser->tools, m_browser->newContext()));
        phone.go(show.join());
        QTRY_VERIFY_WITH_TIMEOUT(phone.eval(QStringLiteral("document.querySelectorAll('button.station').length")).toInt() >= 6, kWait);
        QVERIFY(phone.tap(QStringLiteral("button.station[data-station=\"2\"]")));
        QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#team")), QStringLiteral("队伍2"), kWait);
        QVERIFY(!phone.visible(QStringLiteral("#answerView")));

        // One right letter: a tap sends; another tap changes the answer.
        QVERIFY(round.open(choice(QStringLiteral("B"), 1)));
        QTRY_VERIFY_WITH_TIMEOUT(phone.visible(QStringLiteral("button.option[data-option=\"B\"]")), kWait);
        QVERIFY(phone.text(QStringLiteral("button.option[data-option=\"B\"]")).contains(QStringLiteral("唐古拉山")));
        QVERIFY(!phone.visible(QStringLiteral("button.option[data-option=\"E\"]")));
        QVERIFY(!phone.visible(QStringLiteral("#buzz")));
        QVERIFY(phone.text(QStringLiteral("#answerNote")).contains(QStringLiteral("单选")));
        QVERIFY(phone.tap(QStringLiteral("button.option[data-option=\"C\"]")));
        QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#sent")), QStringLiteral("已提交：C"), kWait);
        QVERIFY(phone.tap(QStringLiteral("button.option[data-option=\"B\"]")));
        QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#sent")), QStringLiteral("已提交：B"), kWait);
        QCOMPARE(round.entry(2).answer, QStringLiteral("B"));
        QVERIFY(phone.screenshot(shotPath(QStringLiteral("phone_answer_choice.png"))));

        // A reload mid-question shows what was sent.
        phone.go(show.join());
        QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#sent")), QStringLiteral("已提交：B"), kWait);

        // Closed: the page says so, and a tap changes nothing.
        round.close();
        QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#answerState")), QStringLiteral("作答已结束"), kWait);
        QVERIFY(phone.eval(QStringLiteral("document.querySelector('button.option[data-option=\"A\"]').disabled")).toBool());
        phone.tap(QStringLiteral("button.option[data-option=\"A\"]"));
        QCOMPARE(round.entry(2).answer, QStringLiteral("B"));
        QCOMPARE(round.refusedCount(), 0);

        // Several right letters: the page says so; pick two, then 提交.
        round.clear();
        QVERIFY(round.open(choice(QStringLiteral("AC"), 2)));
        QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral("#answerNote")).contains(QStringLiteral("多项")), kWait);
        QVERIFY(phone.visible(QStringLiteral("#submit")));
        QVERIFY(phone.tap(QStringLiteral("button.option[data-option=\"C\"]")));
        QVERIFY(phone.tap(QStringLiteral("button.option[data-option=\"A\"]")));
        QCOMPARE(round.entry(2).answer, QString()); // nothing sent before 提交
        QVERIFY(phone.tap(QStringLiteral("#submit")));
        QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#sent")), QStringLiteral("已提交：AC"), kWait);
        QCOMPARE(round.entry(2).answer, QStringLiteral("AC"));

        // A written question: a text box of 200 characters and 提交.
        round.clear();
        AllAnswerQuestion w;
        w.kind = QStringLiteral("问答题");
        w.options = QStringList(6, QString());
        w.number = 3;
        QVERIFY(round.open(w));
        QTRY_VERIFY_WITH_TIMEOUT(phone.visible(QStringLiteral("#written")), kWait);
        QVERIFY(!phone.visible(QStringLiteral("#options")));
        phone.eval(QStringLiteral("(function(){var t=document.getElementById('written');t.value='长江'.repeat(130);"
                                  "t.dispatchEvent(new Event('input'));})()"));
        QCOMPARE(phone.eval(QStringLiteral("Array.from(document.getElementById('written').value).length")).toInt(), 200);
        QVERIFY(phone.tap(QStringLiteral("#submit")));
        QTRY_COMPARE_WITH_TIMEOUT(round.entry(2).answer.size(), 200, kWait);
        phone.eval(QStringLiteral("(function(){var t=document.getElementById('written');t.value='李白 杜甫';})()"));
        QVERIFY(phone.tap(QStringLiteral("#submit")));
        QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#sent")), QStringLiteral("已提交：李白 杜甫"), kWait);
        QCOMPARE(round.entry(2).answer, QStringLiteral("李白 杜甫"));
        QVERIFY(phone.screenshot(shotPath(QStringLiteral("phone_answer_written.png"))));
        round.close();
        round.reveal();
        round.mark(2, AllAnswerRound::Mark::Right);
        QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral("#answerState")).contains(QStringLiteral("回答正确")), kWait);
    }

private:
    std::unique_ptr<Browser> m_browser;
};

QTEST_MAIN(TestAnswerPage)
#include "tst_answer_page.moc"
