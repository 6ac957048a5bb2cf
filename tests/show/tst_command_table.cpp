// The command table against the real round screen of a running program:
// each command's button on the stage's bar (object name and caption as
// designed) and the presenter's phone run the same command; the table's
// enabled states agree with the stage's buttons and the phone's pad; a
// change of an enabled state is announced.
#include "common/message_log.h"
#include "host/show/remote_commands.h"
#include "host/show/show_commands.h"
#include "host/show/show_engine.h"
#include "host/show/show_model.h"
#include "tests/show/tst_show_main_harness.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QSignalSpy>

class TestCommandTable : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { m_round.reset(); }
    void stageButtonsCarryTheirIds_data();
    void stageButtonsCarryTheirIds();
    void cuesFromTheBarAndThePhonePlayTheSameClip_data();
    void cuesFromTheBarAndThePhonePlayTheSameClip();
    void enabledStatesAgreeOnEveryView();

private:
    std::unique_ptr<ShowHarness> m_round; // one program on round 1 for the table of buttons
};

namespace {
bool enabledOnCard(const QJsonObject &card, const QString &id)
{
    for (const QJsonValue v : card.value(QLatin1String("commands")).toArray())
        if (v[QLatin1String("name")].toString() == id)
            return v[QLatin1String("enabled")].toBool();
    return false;
}
QAbstractButton *bar(ShowHarness &h, const QString &name)
{
    return h.round()->findChild<QWidget *>(QStringLiteral("Panel_kongzhitai"))->findChild<QAbstractButton *>(name);
}
} // namespace

void TestCommandTable::stageButtonsCarryTheirIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption"); // the stage button's designed caption
    // As designed: the object names and captions of the round bar.
    const QList<std::tuple<const char *, const char *, QString>> rows = {
        {"next", "but_chuti", QStringLiteral("出题")},          {"reveal", "SpeedButton7", QStringLiteral("显示答案")},
        {"timer", "but_time", QStringLiteral("计时开始")},      {"right1", "SpeedButton9", QStringLiteral("正确1")},
        {"right2", "SpeedButton10", QStringLiteral("正确2")},   {"right3", "SpeedButton11", QStringLiteral("正确3")},
        {"right4", "SpeedButton12", QStringLiteral("正确4")},   {"wrong1", "SpeedButton17", QStringLiteral("错误1")},
        {"wrong2", "SpeedButton14", QStringLiteral("错误2")},   {"wrong3", "SpeedButton18", QStringLiteral("错误3")},
        {"wrong4", "SpeedButton19", QStringLiteral("错误4")},   {"musicstop", "SpeedButton16", QStringLiteral("音乐停止")},
        {"leaderboard", "but_paihangbang", QStringLiteral("排行榜")}, {"allanswer", "AllAnswerButton", QStringLiteral("全员作答")},
    };
    for (const auto &[id, name, caption] : rows)
        QTest::newRow(id) << QString::fromLatin1(id) << QString::fromLatin1(name) << caption;
}

void TestCommandTable::stageButtonsCarryTheirIds()
{
    QFETCH(QString, id);
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    const CommandSpec *c = showcommands::find(id);
    QVERIFY(c);
    QCOMPARE(c->stageName, objectName);
    QCOMPARE(showcommands::byStageName(objectName), c);
    if (!m_round) {
        m_round = std::make_unique<ShowHarness>();
        QVERIFY(m_round->enterRound(1));
    }
    QAbstractButton *b = bar(*m_round, objectName);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
}

void TestCommandTable::cuesFromTheBarAndThePhonePlayTheSameClip_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("clip");
    const char *right = "UIOP", *wrong = "QWER";
    for (int i = 0; i < 4; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("right%1").arg(i + 1)))
            << QStringLiteral("right%1").arg(i + 1) << QStringLiteral("回答正确_%1.wav").arg(QLatin1Char(right[i]));
        QTest::newRow(qPrintable(QStringLiteral("wrong%1").arg(i + 1)))
            << QStringLiteral("wrong%1").arg(i + 1) << QStringLiteral("回答错误_%1.wav").arg(QLatin1Char(wrong[i]));
    }
}

void TestCommandTable::cuesFromTheBarAndThePhonePlayTheSameClip()
{
    QFETCH(QString, id);
    QFETCH(QString, clip);
    ShowHarness h;
    QVERIFY(h.enterRound(1));
    QCoreApplication::processEvents();
    RecordingMediaPlayer *sound = h.ui().soundPlayer();
    QVERIFY(sound);
    // The stage's own button, then the phone: each plays the command's clip once.
    const qsizetype before = sound->played.size();
    bar(h, showcommands::find(id)->stageName)->click();
    QCOMPARE(sound->played.size(), before + 1);
    QVERIFY2(sound->played.last().endsWith(clip), qPrintable(sound->played.last()));
    QCOMPARE(remote::run(*h.ctx().show, id).result, remote::Decision::Result::Run);
    QCOMPARE(sound->played.size(), before + 2);
    QVERIFY2(sound->played.last().endsWith(clip), qPrintable(sound->played.last()));
}

void TestCommandTable::enabledStatesAgreeOnEveryView()
{
    ShowHarness h;
    ShowModel &model = *h.ctx().show;
    ShowEngine &engine = *h.ctx().engine;
    auto agree = [&](const char *where) {
        QCoreApplication::processEvents(); // the stage's enabled states are published after the event
        const QJsonObject card = remote::cueCard(model);
        for (const auto &[id, on] : engine.commandStates()) {
            const CommandSpec *c = showcommands::find(id);
            QVERIFY2(on == engine.isEnabled(id), qPrintable(id + QLatin1String(" at ") + QLatin1String(where)));
            if (c->padRow > 0)
                QVERIFY2(enabledOnCard(card, id) == on, qPrintable(id + QLatin1String(" on the pad at ") + QLatin1String(where)));
            if (!c->stageName.isEmpty() && model.roundOnTop()) {
                QAbstractButton *b = bar(h, c->stageName);
                QVERIFY2(b && (b->isEnabled() && !b->isHidden()) == on, qPrintable(id + QLatin1String(" on the stage at ") + QLatin1String(where)));
            }
        }
    };
    QVERIFY(h.openControl());
    agree("control screen");
    // Nothing of the round on the control screen; the crew's record commands
    // ("撤销计分", "导出成绩") work on any screen.
    for (const auto &[id, on] : engine.commandStates())
        if (id == QLatin1String("undo") || id == QLatin1String("export"))
            QVERIFY2(on, qPrintable(id));
        else if (id != QLatin1String("back"))
            QVERIFY2(!on, qPrintable(id));

    QSignalSpy changes(&engine, &ShowEngine::commandEnabledChanged);
    QVERIFY(h.enterRound(1));
    agree("round screen");
    QVERIFY(engine.isEnabled(QStringLiteral("buzz")));
    // Entering the round announced the round's commands as enabled, once each.
    QStringList announced;
    for (const QList<QVariant> &c : changes)
        if (c[1].toBool())
            announced << c[0].toString();
    QVERIFY(announced.contains(QStringLiteral("buzz")));
    QCOMPARE(announced.count(QStringLiteral("buzz")), 1);

    QCOMPARE(engine.run(QStringLiteral("next")).result, CommandResult::Ran);
    agree("question on the stage");
    QCOMPARE(engine.run(QStringLiteral("leaderboard")).result, CommandResult::Ran);
    agree("leaderboard over the round");
    QVERIFY(engine.isEnabled(QStringLiteral("back")));
    QVERIFY(!engine.isEnabled(QStringLiteral("next")));
    QCOMPARE(engine.run(QStringLiteral("next")).result, CommandResult::NotEnabled);
}

QTEST_MAIN(TestCommandTable)
#include "tst_command_table.moc"
