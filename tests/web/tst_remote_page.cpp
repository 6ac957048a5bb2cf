// The presenter's remote in a real browser (headless chromium over DevTools)
// against a running program and its web server on 127.0.0.1: the buttons run
// the stage's own functions, the cue card follows the stage, one device
// controls at a time, and the presenter's token appears nowhere but in its
// own address.
#include "common/broadcast_fanout.h"
#include "common/ini_file.h"
#include "host/bank/bank.h"
#include "host/console/console_window.h"
#include "host/kit/shadow_label.h"
#include "host/show/show_model.h"
#include "host/show/ui/buzz_desk.h"
#include "host/web/qr_code.h"
#include "host/web/remote_hub.h"
#include "host/web/ui/join_screen.h"
#include "host/web/ui/remote_address_view.h"
#include "host/web/web_server.h"
#include "tests/show/tst_show_main_harness.h"
#include "tests/support/headless_browser.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStackedWidget>

using namespace browser;

namespace {
const int kWait = 20000; // a cold browser on a loaded machine

Question make(const QString &kind, int ctsx, const QString &round, const QString &text)
{
    Question q;
    q.bshj = round;
    q.ctsx = ctsx;
    q.tmlx = kind;
    q.tmmc = text;
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = q.dasize = QStringLiteral("24");
    q.tmcolor = q.dacolor = QStringLiteral("16777215");
    q.tmbjs = q.dabjs = QStringLiteral("0");
    return q;
}

// A running program with round 1 holding a choice question (answer B) and
// a question-and-answer question.
struct RemoteShow : ShowHarness {
    RemoteShow()
    {
        Bank &bank = *ctx().bank;
        if (!bank.isOpen())
            QVERIFY(bank.open(ctx().folder.database()));
        const QString r1 = ctx().settings.roundName(1).trimmed();
        Question c = make(cfg::kChoice, 1, r1, QStringLiteral("长江流经几个省级行政区？"));
        c.da[0] = QStringLiteral("九个");
        c.da[1] = QStringLiteral("十一个");
        c.zqda = QStringLiteral("B");
        Question qa = make(cfg::kQA, 2, r1, QStringLiteral("珠穆朗玛峰在哪条山脉？"));
        qa.danr = QStringLiteral("喜马拉雅山脉");
        QVERIFY(bank.append(c));
        QVERIFY(bank.append(qa));
    }
    WebServer &web() { return *program->web(); }
    QString remote(const QString &token = QString())
    {
        const QString url = RemoteHub::remoteUrl(web(), QStringLiteral("127.0.0.1"));
        return token.isNull() ? url : url.left(url.indexOf(QLatin1String("?k=")) + 3) + token;
    }
    QString presenterToken() { return web().token(QStringLiteral("remote")); }
    ShowModel &model() { return *ctx().show; }
};

QByteArray httpGet(const QString &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *r = nam.get(QNetworkRequest(QUrl(url)));
    QElapsedTimer t;
    t.start();
    while (!r->isFinished() && t.elapsed() < kWait)
        QTest::qWait(5);
    const QByteArray body = r->readAll();
    r->deleteLater();
    return body;
}

bool disabled(Tab &tab, const char *cmd)
{
    return tab.eval(QStringLiteral("document.querySelector('button[data-cmd=\"%1\"]').disabled").arg(QLatin1String(cmd))).toBool();
}
} // namespace

class TestRemotePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void presenterRunsARoundFromThePhone();
    void presenterMarksWrittenAnswersBeforeScoring();
    void secondDeviceWatchesUntilItTakesOver();
    void presenterTokenStaysOffOtherPages();
    void presenterAddressInTheConsoleOrByShiftJ();

private:
    std::unique_ptr<Browser> m_browser;
};

void TestRemotePage::initTestCase()
{
    if (!QFileInfo(kChromium).isExecutable())
        QSKIP("no /usr/bin/chromium");
    m_browser = std::make_unique<Browser>();
    QVERIFY(m_browser->start());
}

void TestRemotePage::presenterRunsARoundFromThePhone()
{
    RemoteShow h;
    QVERIFY(h.program->web());
    Browser &b = *m_browser;
    Tab phone;
    QVERIFY(phone.open(b.port(), b.tools, b.newContext()));
    phone.phone(390, 844);
    phone.go(h.remote());
    // On the launcher the remote is there, every button greyed out.
    QTRY_VERIFY_WITH_TIMEOUT(phone.visible(QStringLiteral("button[data-cmd=\"next\"]")), kWait);
    QVERIFY(disabled(phone, "next"));
    QVERIFY(!phone.visible(QStringLiteral("#control"))); // this device controls

    QVERIFY(h.enterRound(1));
    QTRY_VERIFY_WITH_TIMEOUT(!disabled(phone, "next"), kWait);
    QVERIFY(phone.text(QStringLiteral("#where")).contains(QStringLiteral("第1环节")));
    QVERIFY(phone.text(QStringLiteral("#next")).contains(QStringLiteral("长江流经")));
    // Large buttons for a thumb.
    const QSizeF next = phone.sizeOf(QStringLiteral("button[data-cmd=\"next\"]"));
    QVERIFY2(next.width() >= 100 && next.height() >= 60, qPrintable(QStringLiteral("%1 x %2").arg(next.width()).arg(next.height())));
    QVERIFY(phone.eval(QStringLiteral("document.documentElement.scrollWidth <= 390")).toBool());

    // 出题: the question on the stage, question and answer on the phone.
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"next\"]")));
    auto *stageQuestion = h.ui().find<ShadowLabel>(QStringLiteral("lab_xzttm"));
    QTRY_COMPARE_WITH_TIMEOUT(stageQuestion->text(), QStringLiteral("长江流经几个省级行政区？"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#question")), QStringLiteral("长江流经几个省级行政区？"), kWait);
    QVERIFY(phone.text(QStringLiteral("#options")).contains(QStringLiteral("B. 十一个")));
    QCOMPARE(phone.text(QStringLiteral("#answer")), QStringLiteral("正确答案： B"));
    QVERIFY(phone.text(QStringLiteral("#acap")).contains(QStringLiteral("仅主持人可见")));
    QVERIFY(phone.text(QStringLiteral("#where")).contains(QStringLiteral("第1题")));
    QVERIFY(phone.screenshot(shotPath(QStringLiteral("remote_question.png"))));

    // 显示答案: "daan" goes to the stations; the phone says it is public now.
    h.broadcaster.sent.clear();
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"reveal\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(!h.broadcaster.sent.isEmpty(), kWait);
    QCOMPARE(h.broadcaster.sent.first().text(NetRecord::Cmd), QStringLiteral("daan"));
    QCOMPARE(h.broadcaster.sent.first().text(NetRecord::Answer1), QStringLiteral("正确答案： B"));
    QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral("#acap")).contains(QStringLiteral("已公布")), kWait);

    // 开/关抢答 opens the window; station 4 buzzes in and wins.
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"buzz\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().buzz().phase, ShowModel::BuzzPhase::Open, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#buzzstate")), QStringLiteral("抢答开放"), kWait);
    h.ctx().gate->press(4, BuzzSource::Network, 0);
    QCoreApplication::processEvents();
    for (int guard = 0; h.ui().part<BuzzDesk>()->skipWait() && guard < 50; ++guard) {
    }
    QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral("#buzzstate")).startsWith(QStringLiteral("4号")), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral("button[data-cmd=\"plus\"]")).contains(QStringLiteral("4号")), kWait);

    // 加分: the winner gets the round's points, in fenshu.ini too.
    const int before = h.model().scores().scores[3];
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"plus\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().scores().scores[3], before + 10, kWait);
    QCOMPARE(IniFile(h.fx.path("config/fenshu.ini")).read("得分", "4号"), QString::number(before + 10 - h.model().scores().baseScore));
    QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral(".team[data-station=\"4\"]")).endsWith(QString::number(before + 10)), kWait);

    // A team picked on the page takes the next points instead.
    QVERIFY(phone.tap(QStringLiteral(".team[data-station=\"2\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral("button[data-cmd=\"minus\"]")).contains(QStringLiteral("2号")), kWait);
    const int two = h.model().scores().scores[1];
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"minus\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().scores().scores[1], two - 10, kWait);
    QVERIFY(phone.screenshot(shotPath(QStringLiteral("remote_scored.png"))));

    // 排行榜 covers the round: the phone greys out the round's buttons.
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"leaderboard\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(h.top() != h.round(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(disabled(phone, "next") && disabled(phone, "plus"), kWait);
    // 返回 closes it again.
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"back\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.top(), static_cast<Screen *>(h.round()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!disabled(phone, "next"), kWait);
}

// Every team answers a written question; two stations without phones have
// their answers typed in. After the reveal the presenter marks one right and
// one wrong from the phone and scores: only the right one gets points.
void TestRemotePage::presenterMarksWrittenAnswersBeforeScoring()
{
    RemoteShow h;
    QVERIFY(h.program->web());
    QVERIFY(h.enterRound(1));
    Browser &b = *m_browser;
    Tab phone;
    QVERIFY(phone.open(b.port(), b.tools, b.newContext()));
    phone.phone(390, 844);
    phone.go(h.remote());
    QTRY_VERIFY_WITH_TIMEOUT(phone.visible(QStringLiteral("button[data-cmd=\"next\"]")) && !disabled(phone, "next"), kWait);
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"next\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().question().shown.kind, cfg::kChoice, kWait);
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"next\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().question().shown.kind, cfg::kQA, kWait);

    // Answering opens from the phone; no answers yet, no panel.
    QTRY_VERIFY_WITH_TIMEOUT(!disabled(phone, "allanswer"), kWait);
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"allanswer\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(h.model().allAnswer().isOpen(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(phone.text(QStringLiteral("#allcount")).contains(QStringLiteral("已作答 0/")), kWait);
    QVERIFY(!phone.visible(QStringLiteral("#answers")));
    h.model().enterAllAnswer(1, QStringLiteral("喜马拉雅山脉"));
    h.model().enterAllAnswer(2, QStringLiteral("昆仑山脉"));
    // The answers show up live, not markable while answering is open.
    const QString right1 = QStringLiteral("button.mark[data-station=\"1\"][data-mark=\"1\"]");
    const QString wrong2 = QStringLiteral("button.mark[data-station=\"2\"][data-mark=\"0\"]");
    auto greyed = [&phone](const QString &sel) { return phone.eval(QStringLiteral("document.querySelector('%1').disabled").arg(sel)).toBool(); };
    QTRY_VERIFY_WITH_TIMEOUT(phone.visible(QStringLiteral("#answers")) && phone.text(QStringLiteral("#anslist")).contains(QStringLiteral("昆仑山脉")), kWait);
    QVERIFY(phone.text(QStringLiteral("#anslist")).contains(QStringLiteral("喜马拉雅山脉")));
    QVERIFY(greyed(right1) && greyed(wrong2));

    // Closed and revealed: the marks are offered, 记分 too.
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"allanswer\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().allAnswer().phase(), AllAnswerRound::Phase::Closed, kWait);
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"reveal\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(h.model().allAnswer().revealed(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!greyed(right1) && !greyed(wrong2) && !disabled(phone, "allscore"), kWait);
    const QSizeF mark = phone.sizeOf(right1);
    QVERIFY2(mark.width() >= 44 && mark.height() >= 44, qPrintable(QStringLiteral("%1 x %2").arg(mark.width()).arg(mark.height())));
    QVERIFY(phone.tap(right1));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().allAnswer().entry(1).mark, AllAnswerRound::Mark::Right, kWait);
    QVERIFY(phone.tap(wrong2));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().allAnswer().entry(2).mark, AllAnswerRound::Mark::Wrong, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(phone.eval(QStringLiteral("document.querySelector('#anslist .ans.wrong') !== null")).toBool(), kWait);
    QVERIFY(phone.screenshot(shotPath(QStringLiteral("remote_all_answers.png"))));

    const ShowModel::Scores before = h.model().scores();
    QVERIFY(phone.tap(QStringLiteral("button[data-cmd=\"allscore\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(h.model().allAnswer().scored(), kWait);
    const IniFile scores(h.fx.path("config/fenshu.ini"));
    QCOMPARE(scores.read("得分", "1号"), QString::number(before.scores[0] + 10 - before.baseScore));
    QCOMPARE(scores.read("得分", "2号").toInt(), before.scores[1] - before.baseScore);
    // Nothing is markable once scored.
    QTRY_VERIFY_WITH_TIMEOUT(greyed(right1) && greyed(wrong2), kWait);

    QStringList listed;
    for (const ShowMessage &m : h.ctx().messages->messages())
        if (m.source == QStringLiteral("主持人手机"))
            listed << m.text;
    QVERIFY2(listed.contains(QStringLiteral("主持人手机：判对 1号")) && listed.contains(QStringLiteral("主持人手机：判错 2号")),
             qPrintable(listed.join(QLatin1Char('|'))));
}

void TestRemotePage::secondDeviceWatchesUntilItTakesOver()
{
    RemoteShow h;
    QVERIFY(h.program->web());
    QVERIFY(h.enterRound(1));
    Browser &b = *m_browser;
    Tab first, second;
    QVERIFY(first.open(b.port(), b.tools, b.newContext()));
    first.go(h.remote());
    QTRY_VERIFY_WITH_TIMEOUT(first.visible(QStringLiteral("button[data-cmd=\"next\"]")) && !disabled(first, "next"), kWait);
    QVERIFY(second.open(b.port(), b.tools, b.newContext()));
    second.go(h.remote());
    QTRY_VERIFY_WITH_TIMEOUT(second.visible(QStringLiteral("#control")), kWait);
    QCOMPARE(second.text(QStringLiteral("#controltext")), QStringLiteral("另一台设备正在控制"));
    // Read-only: it sees the card and its buttons are greyed out; a press a
    // watching socket sends anyway is answered as refused and changes nothing.
    QVERIFY(disabled(second, "next"));
    QVERIFY(second.text(QStringLiteral("#next")).contains(QStringLiteral("长江流经")));
    QWebSocket watcher;
    QJsonObject refused;
    connect(&watcher, &QWebSocket::textMessageReceived, this, [&refused](const QString &t) {
        const QJsonObject m = QJsonDocument::fromJson(t.toUtf8()).object();
        if (m.contains(QLatin1String("ack")))
            refused = m;
    });
    connect(&watcher, &QWebSocket::connected, this, [&watcher] {
        watcher.sendTextMessage(QStringLiteral(R"({"t":"cmd","cmd":"next","id":41})"));
    });
    watcher.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(h.web().port()).arg(h.presenterToken())));
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), kWait);
    QCOMPARE(refused.value(QLatin1String("ack")).toInt(), 41);
    QCOMPARE(refused.value(QLatin1String("ok")).toBool(), false);
    QCOMPARE(refused.value(QLatin1String("control")).toString(), QStringLiteral("other"));
    QVERIFY(h.model().question().shown.kind.isEmpty());
    watcher.close();
    QVERIFY(second.screenshot(shotPath(QStringLiteral("remote_watching.png"))));

    // It takes over; the first is told and becomes read-only.
    QVERIFY(second.tap(QStringLiteral("#take")));
    QTRY_VERIFY_WITH_TIMEOUT(!second.visible(QStringLiteral("#control")) && !disabled(second, "next"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(first.visible(QStringLiteral("#control")), kWait);
    QCOMPARE(first.text(QStringLiteral("#controltext")), QStringLiteral("另一台设备正在控制"));
    QVERIFY(disabled(first, "next"));
    QVERIFY(second.tap(QStringLiteral("button[data-cmd=\"next\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().question().shown.question, QStringLiteral("长江流经几个省级行政区？"), kWait);
    // The watcher follows the card.
    QTRY_COMPARE_WITH_TIMEOUT(first.text(QStringLiteral("#question")), QStringLiteral("长江流经几个省级行政区？"), kWait);
}

void TestRemotePage::presenterTokenStaysOffOtherPages()
{
    RemoteShow h;
    QVERIFY(h.program->web());
    const QString token = h.presenterToken();
    QCOMPARE(token.size(), 22);
    QVERIFY(token != h.web().showToken() && token != h.web().boardToken());

    // A wrong or missing token: the plain refusal page, no remote.
    for (const QString &url : {h.remote(QStringLiteral("x") + token.mid(1)), h.remote(QString(""))}) {
        const QByteArray body = httpGet(url);
        QVERIFY2(!body.contains("remote.js") && !body.isEmpty(), body.constData());
    }
    QVERIFY(httpGet(h.remote()).contains("remote.js"));

    // The phone and board pages and what their sockets receive while the
    // presenter works never carry it.
    for (const QString &url : {h.web().joinUrl(QStringLiteral("127.0.0.1")), h.web().boardUrl(QStringLiteral("127.0.0.1"))})
        QVERIFY(!httpGet(url).contains(token.toLatin1()));
    h.ctx().broadcaster = h.program->broadcasts(); // the stations get the show's records
    QByteArray frames, remoteFrames;
    QWebSocket phoneSocket, boardSocket, remoteSocket;
    for (QWebSocket *s : {&phoneSocket, &boardSocket})
        connect(s, &QWebSocket::textMessageReceived, this, [&frames](const QString &t) { frames += t.toUtf8(); });
    connect(&remoteSocket, &QWebSocket::textMessageReceived, this, [&remoteFrames](const QString &t) { remoteFrames += t.toUtf8(); });
    phoneSocket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(h.web().port()).arg(h.web().showToken())));
    boardSocket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(h.web().port()).arg(h.web().boardToken())));
    remoteSocket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(h.web().port()).arg(token)));
    QTRY_VERIFY_WITH_TIMEOUT(remoteSocket.state() == QAbstractSocket::ConnectedState, kWait);
    QVERIFY(h.enterRound(1));
    remoteSocket.sendTextMessage(QStringLiteral(R"({"t":"cmd","cmd":"next","id":1})"));
    QTRY_COMPARE_WITH_TIMEOUT(h.model().question().shown.question, QStringLiteral("长江流经几个省级行政区？"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(remoteFrames.contains("长江流经"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), kWait); // the other pages' sockets are served
    QVERIFY(!frames.contains(token.toLatin1()));
    QVERIFY(!remoteFrames.contains(token.toLatin1()));

    // No stage screen shows it: the join screen shows the other two.
    QVERIFY(h.stack()->push(h.ctx().screens.get(ScreenId::Join)));
    QCoreApplication::processEvents();
    for (QLabel *l : h.top()->findChildren<QLabel *>())
        QVERIFY2(!l->text().contains(token), qPrintable(l->objectName()));
}

void TestRemotePage::presenterAddressInTheConsoleOrByShiftJ()
{
    RemoteShow h;
    QVERIFY(h.program->web());
    QVERIFY(h.openControl());
    auto *card = h.control()->findChild<RemoteAddressView *>(QStringLiteral("remote_address"));
    QVERIFY(card);
    QVERIFY(!card->isVisible());

    // One screen, no console: Shift+J shows the address with the warning.
    h.key(h.control()->focusHolder(), Qt::Key_J, Qt::ShiftModifier);
    QVERIFY(card->isVisible());
    QCOMPARE(card->address(), RemoteHub::venueRemoteUrl(h.program->web()));
    QVERIFY(card->address().endsWith(QStringLiteral("/remote?k=") + h.presenterToken()));
    QVERIFY(card->code()->width() >= 240);
    QCOMPARE(card->code()->modules().dark, qrEncode(card->address()).dark);
    QVERIFY(card->findChild<QLabel *>(QStringLiteral("lab_remote_warning"))->text().contains(QStringLiteral("观众能看到")));
    QVERIFY(h.control()->grab().save(shotPath(QStringLiteral("control_presenter_address.png"))));
    // Esc hides it first; the control screen stays.
    h.key(h.control()->focusHolder(), Qt::Key_Escape);
    QVERIFY(!card->isVisible());
    QCOMPARE(h.top(), h.control());

    // The console's "主持人手机" shows it beside the console, not on the stage.
    auto *button = h.program->consoleWindow()->findChild<RemoteButton *>(QStringLiteral("RemoteButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("主持人手机"));
    button->click();
    QVERIFY(button->view()->isVisible());
    QVERIFY(button->view()->isWindow());
    QCOMPARE(button->view()->address(), card->address());
    QVERIFY(button->view()->code()->width() >= 240);
    QVERIFY(!button->view()->findChild<QLabel *>(QStringLiteral("lab_remote_warning"))->isVisible());
    QVERIFY(!card->isVisible());
    QVERIFY(button->view()->grab().save(shotPath(QStringLiteral("console_presenter_address.png"))));
    button->click();
    QVERIFY(!button->view()->isVisible());

    // With a console holding the controls the stage never shows it.
    QStackedWidget host;
    QWidget backdrop;
    h.stack()->setOperatorHost(&host, &backdrop);
    h.key(h.control()->focusHolder(), Qt::Key_J, Qt::ShiftModifier);
    QVERIFY(!card->isVisible());
    QVERIFY(h.ctx().messages->messages().last().text.contains(QStringLiteral("操作台")));
    h.stack()->setOperatorHost(nullptr, nullptr);
}

QTEST_MAIN(TestRemotePage)
#include "tst_remote_page.moc"
