// The style sheet resource: every Look has its section, every section belongs
// to a Look, every sheet parses, and a sheet reaches the widget it is set on.
#include "common/ui/looks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

namespace {
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
}
} // namespace

class TestLooks : public QObject {
    Q_OBJECT
private slots:
    void everyLookHasOneSectionAndNoSectionIsOrphaned();
    void everySheetParses();
    void colouredFillsInkAndPaper();
    void sheetReachesTheWidget();
};

void TestLooks::everyLookHasOneSectionAndNoSectionIsOrphaned()
{
    const QStringList sections = looks::sectionNames();
    QVERIFY(!sections.isEmpty());
    QCOMPARE(QSet<QString>(sections.begin(), sections.end()).size(), sections.size()); // no name twice

    QSet<QString> lookNames;
    for (Look l : looks::all()) {
        const QString name = looks::name(l);
        QVERIFY2(!lookNames.contains(name), qPrintable(name));
        lookNames << name;
        QVERIFY2(sections.contains(name), qPrintable(QStringLiteral("no section ") + name));
        QVERIFY2(!looks::sheet(l).isEmpty(), qPrintable(QStringLiteral("empty section ") + name));
        // Comment lines stay out of the sheet.
        QVERIFY2(!looks::sheet(l).contains(QLatin1String("/*")), qPrintable(name));
    }
    for (const QString &s : sections)
        QVERIFY2(lookNames.contains(s), qPrintable(QStringLiteral("section without a Look: ") + s));
}

void TestLooks::everySheetParses()
{
    // A sheet Qt cannot parse is only a warning at run time and a screen that
    // silently loses its look; here it fails.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    for (Look l : looks::all()) {
        QString sheet = looks::sheet(l);
        for (int i = 1; i <= 4; ++i)
            sheet.replace(QStringLiteral("%%1").arg(i), i == 1 ? QStringLiteral("Panel9") : QStringLiteral("12"));
        QWidget root;
        root.setObjectName(QStringLiteral("Panel9"));
        auto *label = new QLabel(QStringLiteral("字"), &root);
        auto *button = new QPushButton(QStringLiteral("键"), &root);
        root.setStyleSheet(sheet);
        label->setStyleSheet(sheet);
        button->setStyleSheet(sheet);
        root.ensurePolished();
        label->ensurePolished();
        button->ensurePolished();
        (void)root.grab();
        for (const QString &w : std::as_const(g_warnings))
            if (w.contains(QLatin1String("parse"), Qt::CaseInsensitive)) {
                qInstallMessageHandler(previous);
                QFAIL(qPrintable(looks::name(l) + QStringLiteral(": ") + w));
            }
    }
    qInstallMessageHandler(previous);
}

void TestLooks::colouredFillsInkAndPaper()
{
    const QString box = looks::coloured(Look::EditorTextBox, QColor(0x12, 0x34, 0x56), QColor(Qt::white));
    QVERIFY(box.contains(QLatin1String("color:#123456;")));
    QVERIFY(box.contains(QLatin1String("background:#ffffff;")));
    QVERIFY(!box.contains(QLatin1Char('%')));
    // A look with a fixed paper takes the ink alone.
    const QString preview = looks::coloured(Look::TextInkOnGrey, QColor(Qt::red));
    QCOMPARE(preview, QStringLiteral("color:#ff0000;background:#606060;"));
}

void TestLooks::sheetReachesTheWidget()
{
    QLabel notice(QStringLiteral("没有参赛队伍"));
    notice.setStyleSheet(looks::sheet(Look::TextEmptyNotice));
    notice.ensurePolished();
    QCOMPARE(notice.palette().color(QPalette::WindowText), QColor(0xf2, 0xc1, 0x4e));

    QLineEdit option;
    option.setStyleSheet(looks::coloured(Look::EditorOptionBox, QColor(Qt::white), QColor(255, 0, 0)));
    option.ensurePolished();
    QCOMPARE(option.palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(option.palette().color(QPalette::Base), QColor(255, 0, 0));
}

QTEST_MAIN(TestLooks)
#include "tst_looks.moc"
