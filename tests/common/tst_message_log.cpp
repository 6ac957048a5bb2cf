// The message log's gathered rows (one row per source and key per period,
// with a count, from any thread) and its day file on disk.
#include "common/message_log.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// A clock the test moves by hand.
struct HandClock {
    QDateTime t = QDateTime(QDate(2026, 12, 15), QTime(20, 0, 0));
    MessageLog::Clock fn()
    {
        return [this] { return t; };
    }
};

QStringList texts(const MessageLog &log)
{
    QStringList out;
    for (const ShowMessage &m : log.messages())
        out << m.text;
    return out;
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestMessageLog : public QObject {
    Q_OBJECT
private slots:
    void gathersPerSourceAndKeyPerPeriod();
    void gathersFromOtherThreads();
    void keepsEveryRowInTheDayFile();
    void unwritableDayFileIsSaidOnce();
};

void TestMessageLog::gathersPerSourceAndKeyPerPeriod()
{
    HandClock clock;
    MessageLog log;
    log.setClock(clock.fn());
    auto bad = [&](const QString &address) {
        log.postGathered(ShowMessage::Level::Warning, QStringLiteral("手机"), address + QStringLiteral("/bad"),
                         address + QStringLiteral("：格式错误"));
    };
    // The first at once; the next 57 within the period are one row at its end.
    bad(QStringLiteral("127.0.0.1"));
    QCOMPARE(texts(log), QStringList{QStringLiteral("127.0.0.1：格式错误 1 次")});
    for (int i = 0; i < 57; ++i) {
        clock.t = clock.t.addMSecs(100);
        bad(QStringLiteral("127.0.0.1"));
    }
    bad(QStringLiteral("10.0.0.9")); // another address: a row of its own
    log.postGathered(ShowMessage::Level::Error, QStringLiteral("遥控"), QStringLiteral("127.0.0.1/bad"),
                     QStringLiteral("127.0.0.1：格式错误")); // the same key from another source
    QCOMPARE(log.messages().size(), 3);
    clock.t = clock.t.addMSecs(4000); // 9.7 s after the first: not yet
    log.flushGathered();
    QCOMPARE(log.messages().size(), 3);
    clock.t = clock.t.addMSecs(300);
    log.flushGathered();
    QCOMPARE(texts(log).mid(3), QStringList{QStringLiteral("127.0.0.1：格式错误 57 次")});
    QCOMPARE(log.messages().last().level, ShowMessage::Level::Warning);

    // The next period: two more, one row when it ends; then a quiet period
    // ends the group and the next occurrence is listed at once again.
    bad(QStringLiteral("127.0.0.1"));
    bad(QStringLiteral("127.0.0.1"));
    QCOMPARE(log.messages().size(), 4);
    clock.t = clock.t.addMSecs(10000);
    log.flushGathered();
    QCOMPARE(texts(log).mid(4), QStringList{QStringLiteral("127.0.0.1：格式错误 2 次")});
    clock.t = clock.t.addMSecs(10000);
    log.flushGathered();
    QCOMPARE(log.messages().size(), 5);
    bad(QStringLiteral("127.0.0.1"));
    QCOMPARE(texts(log).mid(5), QStringList{QStringLiteral("127.0.0.1：格式错误 1 次")});
}

void TestMessageLog::gathersFromOtherThreads()
{
    // Two threads, a thousand each, one key: the first row and one count,
    // posted on the log's own thread.
    MessageLog log;
    HandClock clock;
    log.setClock(clock.fn());
    QList<QThread *> threads;
    for (int t = 0; t < 2; ++t)
        threads << QThread::create([&log] {
            for (int i = 0; i < 1000; ++i)
                log.postGathered(ShowMessage::Level::Warning, QStringLiteral("手机"), QStringLiteral("k"),
                                 QStringLiteral("127.0.0.1：格式错误"));
        });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        QVERIFY(t->wait(10000));
        delete t;
    }
    QTRY_COMPARE(log.messages().size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(log.messages().size(), 1);
    clock.t = clock.t.addSecs(10);
    log.flushGathered();
    QCOMPARE(texts(log), (QStringList{QStringLiteral("127.0.0.1：格式错误 1 次"), QStringLiteral("127.0.0.1：格式错误 1999 次")}));
}

void TestMessageLog::keepsEveryRowInTheDayFile()
{
    QTemporaryDir dir;
    HandClock clock;
    const auto dayFile = [&dir](const QDate &d) {
        return dir.filePath(QStringLiteral("消息记录/消息_") + d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    };
    const QString today = dayFile(clock.t.date());
    QVERIFY(QDir().mkpath(QFileInfo(today).absolutePath()));
    {
        QFile f(today);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("2026-12-15 19:00:00\t提示\t主程序\t上一次启动\n");
    }
    MessageLog log;
    log.setClock(clock.fn());
    log.setDayFile(dayFile);
    log.post(ShowMessage::Level::Error, QStringLiteral("抢答记录"), QStringLiteral("无法写入\n第二行\t制表"));
    log.postGathered(ShowMessage::Level::Warning, QStringLiteral("手机"), QStringLiteral("a"), QStringLiteral("::1：格式错误"));
    // Read while the log is still open: each row is on disk as it is posted.
    QCOMPARE(fileLines(today),
             (QStringList{QStringLiteral("2026-12-15 19:00:00\t提示\t主程序\t上一次启动"),
                          QStringLiteral("2026-12-15 20:00:00\t错误\t抢答记录\t无法写入 第二行 制表"),
                          QStringLiteral("2026-12-15 20:00:00\t警告\t手机\t::1：格式错误 1 次")}));
    // Past midnight the rows go to the new day's file.
    clock.t = clock.t.addSecs(4 * 3600);
    log.post(ShowMessage::Level::Notice, QStringLiteral("网络"), QStringLiteral("次日"));
    QCOMPARE(fileLines(today).size(), 3);
    QCOMPARE(fileLines(dayFile(clock.t.date())), QStringList{QStringLiteral("2026-12-16 00:00:00\t提示\t网络\t次日")});
}

void TestMessageLog::unwritableDayFileIsSaidOnce()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("消息记录")));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    MessageLog log;
    log.setDayFile([&dir](const QDate &) { return dir.filePath(QStringLiteral("消息记录/消息.txt")); });
    log.post(ShowMessage::Level::Notice, QStringLiteral("网络"), QStringLiteral("一"));
    log.post(ShowMessage::Level::Notice, QStringLiteral("网络"), QStringLiteral("二"));
    const QStringList t = texts(log);
    QCOMPARE(t.size(), 3);
    QVERIFY(t.contains(QStringLiteral("一")) && t.contains(QStringLiteral("二")));
    QCOMPARE(t.count(QStringLiteral("消息记录无法写入：") + dir.filePath(QStringLiteral("消息记录/消息.txt"))), 1);
}

QTEST_GUILESS_MAIN(TestMessageLog)
#include "tst_message_log.moc"
