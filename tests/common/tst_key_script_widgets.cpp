// The key script's named items on real widgets: select, type, menu, dclick,
// check and uncheck give the widgets' own signals, and an item that cannot be
// done stops the script.
#include "common/ui/key_script_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {
// Counts the double clicks it receives, so "dclick" can be checked on a plain widget that has no
// signal of its own.
class DoubleClickPad : public QWidget {
public:
    using QWidget::QWidget;
    int doubleClicks = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { ++doubleClicks; }
};

// A form with one control of every kind the items address.
struct Form {
    // Declared before the pointers, so it is built before the children that take it as parent;
    // destroying it deletes them all.
    QWidget root;
    QComboBox *combo = new QComboBox(&root);
    QListWidget *list = new QListWidget(&root);
    QTabWidget *tabs = new QTabWidget(&root);
    QLineEdit *name = new QLineEdit(&root);
    QSpinBox *count = new QSpinBox(&root);
    QCheckBox *flag = new QCheckBox(QStringLiteral("开"), &root);
    QMenu *menu = new QMenu(&root);
    // The action lives in a menu that is never opened, so "menu:act" has to find it by object
    // name.
    QAction *action = menu->addAction(QStringLiteral("清除连线"));
    DoubleClickPad *pad = new DoubleClickPad(&root);
    QPushButton *ask = new QPushButton(QStringLiteral("保存"), &root);
    QPushButton *off = new QPushButton(QStringLiteral("停用"), &root);
    QPlainTextEdit *notes = new QPlainTextEdit(&root);
    QTextEdit *rich = new QTextEdit(&root);
    int answer = -1; // what the message box opened by "ask" returned

    Form()
    {
        combo->setObjectName("combo");
        combo->addItems({"甲", "乙", "丙"});
        list->setObjectName("list");
        list->addItems({"a", "b", "c"});
        // The controls get areas that do not overlap on the form.
        list->setGeometry(0, 40, 200, 120);
        tabs->setObjectName("tabs");
        tabs->addTab(new QWidget, "第一页");
        tabs->addTab(new QWidget, "第二页");
        tabs->setGeometry(0, 170, 300, 100);
        name->setObjectName("name");
        name->setGeometry(0, 280, 200, 24);
        count->setObjectName("count");
        count->setGeometry(0, 310, 80, 24);
        flag->setObjectName("flag");
        flag->setGeometry(0, 340, 80, 24);
        action->setObjectName("act");
        pad->setObjectName("pad");
        pad->setGeometry(300, 0, 100, 100);
        ask->setObjectName("ask");
        ask->setGeometry(300, 120, 80, 24);
        off->setObjectName("off");
        off->setGeometry(300, 150, 80, 24);
        // Disabled on purpose for the "click on a disabled button" row.
        off->setEnabled(false);
        notes->setObjectName("notes");
        notes->setGeometry(220, 280, 120, 50);
        rich->setObjectName("rich");
        rich->setGeometry(350, 280, 120, 50);
        // exec() runs the box's own modal loop, and the click does not return until the box
        // closes; No is the default button.
        QObject::connect(ask, &QPushButton::clicked, &root, [this] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("保存吗？"),
                            QMessageBox::Yes | QMessageBox::No, &root);
            box.setDefaultButton(QMessageBox::No);
            answer = box.exec();
        });
        root.resize(500, 400);
        // The form is shown because items on hidden widgets are refused.
        root.show();
    }
};

bool run(Form &f, const QString &script)
{
    // The target finds its widgets under the form's root each time it needs them.
    WidgetKeyScriptTarget target([&f] { return &f.root; });
    const auto items = KeyScript::parse(script);
    if (!items)
        return false;
    KeyScript s(*items, &target);
    QSignalSpy done(&s, &KeyScript::finished);
    s.start();
    // finished may already be emitted during start(), before wait() begins listening, so the count
    // is checked too. True means only that the script ended, not that every item was done.
    return done.wait(5000) || done.size() == 1;
}
} // namespace

class TestKeyScriptWidgets : public QObject {
    Q_OBJECT
private slots:
    void parsesNamedItems();
    void itemsActLikeAPerson();
    void itemsAnswerAMessageBoxTheyOpened();
    void itemThatCannotBeDoneStops_data();
    void itemThatCannotBeDoneStops();
};

void TestKeyScriptWidgets::parsesNamedItems()
{
    // "#2" selects by number; the select value " b " loses both blanks, while the type text keeps
    // the blank after "=".
    const auto ok = KeyScript::parse(
        "select:combo=#2,select:list= b ,type:name= 红队 ,menu:act,dclick:pad,check:f,uncheck:f,shot:/tmp/a b.png");
    QVERIFY(ok);
    QCOMPARE(ok->size(), 8);
    QCOMPARE((*ok)[0].kind, KeyScriptItem::Select);
    QCOMPARE((*ok)[0].index, 2);
    QCOMPARE((*ok)[1].text, QString("b"));
    QCOMPARE((*ok)[2].kind, KeyScriptItem::Type);
    QCOMPARE((*ok)[2].text, QString(" 红队")); // kept as written inside the item (blanks around items go)
    QCOMPARE((*ok)[3].kind, KeyScriptItem::Menu);
    QCOMPARE((*ok)[4].kind, KeyScriptItem::DoubleClick);
    QCOMPARE((*ok)[5].kind, KeyScriptItem::Check);
    QCOMPARE((*ok)[6].kind, KeyScriptItem::Uncheck);
    QCOMPARE((*ok)[7].kind, KeyScriptItem::Shot);
    QCOMPARE((*ok)[7].name, QString("/tmp/a b.png"));
    // Refused: select without "=", without a name, "#0" (numbers start at 1) or with an empty
    // value; type without a name; and menu, check and shot without a name.
    for (const char *bad : {"select:combo", "select:=x", "select:combo=#0", "select:combo=", "type:=x", "menu:", "check:", "shot:"})
        QVERIFY2(!KeyScript::parse(QString::fromUtf8(bad)), bad);
}

void TestKeyScriptWidgets::itemsActLikeAPerson()
{
    Form f;
    QSignalSpy activated(f.combo, &QComboBox::activated);
    QSignalSpy listClicked(f.list, &QListWidget::itemClicked);
    QSignalSpy listDoubleClicked(f.list, &QListWidget::itemDoubleClicked);
    QSignalSpy edited(f.name, &QLineEdit::textEdited);
    QSignalSpy toggled(f.flag, &QCheckBox::toggled);
    QSignalSpy triggered(f.action, &QAction::triggered);
    QSignalSpy notesChanged(f.notes, &QPlainTextEdit::textChanged);
    // Old texts are put in first so that "type" must replace them; setText does not emit
    // textEdited.
    f.name->setText("旧名字");
    f.notes->setPlainText("旧的题目");
    QVERIFY(run(f, "select:combo=乙,select:list=#3,select:tabs=第二页,type:name=红队 一,type:count=7,"
                   "check:flag,menu:act,dclick:pad,select:list=a,dclick:list,uncheck:flag,"
                   "type:notes=下列哪一项 是对的？,type:rich=答案 B"));
    // Multi-line boxes: the text replaces the old one, as typed.
    QCOMPARE(f.notes->toPlainText(), QString("下列哪一项 是对的？"));
    QVERIFY(notesChanged.size() >= 1);
    QCOMPARE(f.rich->toPlainText(), QString("答案 B"));
    QCOMPARE(f.combo->currentIndex(), 1);
    QCOMPARE(activated.size(), 1);
    // "#3" picks "c" by number, and the later "select:list=a" leaves row 0 current.
    QCOMPARE(f.list->currentRow(), 0);
    QVERIFY(listClicked.size() >= 2);
    QCOMPARE(listClicked.first().first().value<QListWidgetItem *>()->text(), QString("c"));
    // "dclick:list" double-clicks the current item, which by then is "a".
    QCOMPARE(listDoubleClicked.size(), 1);
    QCOMPARE(listDoubleClicked.first().first().value<QListWidgetItem *>()->text(), QString("a"));
    QCOMPARE(f.tabs->currentIndex(), 1);
    QCOMPARE(f.name->text(), QString("红队 一"));
    QCOMPARE(edited.size(), 1);
    QCOMPARE(f.count->value(), 7);
    // One toggle comes from check and one from uncheck, so the box ends unchecked.
    QCOMPARE(toggled.size(), 2);
    QVERIFY(!f.flag->isChecked());
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(f.pad->doubleClicks, 1);

    // shot: a picture of the window, in a folder made for it.
    QTemporaryDir dir;
    // The "runs" folder does not exist yet.
    const QString file = dir.filePath("runs/step 1.png");
    QVERIFY(run(f, "shot:" + file));
    const QImage shot(file);
    QVERIFY(!shot.isNull());
    // The picture is the same size as a grab of the whole window.
    QCOMPARE(shot.size(), f.root.window()->grab().size());
}

void TestKeyScriptWidgets::itemsAnswerAMessageBoxTheyOpened()
{
    // The click waits in the box's own loop; the items after it reach the box
    // (Tab moves to the other button, Return presses it), and the script goes
    // on on the form once the box is gone.
    Form f;
    // The two keys after the click reach the open box; check:flag runs only once the box is gone.
    QVERIFY(run(f, "click:ask,Tab,Return,check:flag"));
    QCOMPARE(f.answer, int(QMessageBox::Yes));
    QVERIFY(f.flag->isChecked());
    // No modal box is left open after the script ends.
    QVERIFY(!QApplication::activeModalWidget());
    // A default answer with Return alone.
    f.answer = -1;
    // Return alone presses the default button, No.
    QVERIFY(run(f, "click:ask,Return"));
    QCOMPARE(f.answer, int(QMessageBox::No));
}

void TestKeyScriptWidgets::itemThatCannotBeDoneStops_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("no such combo item") << "select:combo=丁";
    QTest::newRow("item number past the end") << "select:list=#4";
    QTest::newRow("no such widget") << "type:nosuch=x";
    // The pad exists but cannot take text.
    QTest::newRow("not a text field") << "type:pad=x";
    QTest::newRow("no such action") << "menu:nosuch";
    QTest::newRow("not checkable") << "check:combo";
    QTest::newRow("hidden widget") << "dclick:hidden";
    QTest::newRow("picture cannot be written") << "shot:/proc/no/such.png";
    // Items that would change nothing say so instead of passing.
    QTest::newRow("field refuses the text") << "type:count=abc";
    QTest::newRow("read-only box") << "type:ronly=x";
    QTest::newRow("click on a disabled button") << "click:off";
    QTest::newRow("select in a disabled combo box") << "select:dead=甲";
}

void TestKeyScriptWidgets::itemThatCannotBeDoneStops()
{
    QFETCH(QString, item);
    Form f;
    // These three widgets exist only for this test: one hidden, one read-only and one disabled.
    auto *hidden = new QWidget(&f.root);
    hidden->setObjectName("hidden");
    hidden->hide();
    auto *ronly = new QPlainTextEdit(QStringLiteral("只读"), &f.root);
    ronly->setObjectName("ronly");
    ronly->setReadOnly(true);
    ronly->show();
    auto *dead = new QComboBox(&f.root);
    dead->setObjectName("dead");
    dead->addItems({"甲", "乙"});
    // Index 1 is current, so selecting "甲" would change the disabled box if it were allowed.
    dead->setCurrentIndex(1);
    dead->setEnabled(false);
    dead->show();
    // run returns true whether or not the script stopped early. The unchecked flag shows that the
    // failing item stopped it before check:flag.
    QVERIFY(run(f, item + ",check:flag"));
    QVERIFY2(!f.flag->isChecked(), "the item after the failed one ran");
}

QTEST_MAIN(TestKeyScriptWidgets)
#include "tst_key_script_widgets.moc"
