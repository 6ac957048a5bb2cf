// The maintenance screen and the question editor driven with Qt Test on a real
// bank in a throw-away program folder: selectors, refusals, the grid's
// commands, each kind entered and changed through the editor, the preview, bad
// input and a failing bank. Grabs of both screens go to build/grabs/bank/.
#include "host/bank/bank.h"
#include "host/bank/question_draft.h"
#include "host/bank/question_store.h"
#include "host/bank/ui/editor_screen.h"
#include "host/bank/ui/look_lists.h"
#include "host/bank/ui/question_maintenance_screen.h"
#include "host/bank/ui/export_panel.h"
#include "host/bank/ui/import_screen.h"
#include "tests/support/bank_test_access.h"
#include "tests/support/recording_players.h"
#include "tests/support/scripted_dialogs.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/screen.h"
#include "host/kit/shadow_label.h"
#include "host/kit/picture_box.h"
#include "host/stageviews/question_panels.h"
#include "tests/support/fixture.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {
// These four names equal the ones init() gives to entries 0, 1, 5 and 7 of Bank::roundSlots().
// Tests use them to build GroupKeys and EditorTargets that the maintenance screen's queries will
// match.
const QString kRound1 = QStringLiteral("必答题");
const QString kRound2 = QStringLiteral("抢答题");
const QString kRound6 = QStringLiteral("风险抉择");
const QString kRound8 = QStringLiteral("幸运选题");

// Saves the widget's rendering as a PNG under the build folder, creating grabs/bank first. Because
// QVERIFY in a void helper only returns from the helper, a failed save marks the test failed while
// the calling test goes on.
void grab(QWidget *w, const QString &name)
{
    const QString dir = ProgramFolderFixture::binaryDir() + QStringLiteral("/grabs/bank");
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Types text as key presses carrying the characters (any script).
void typeText(QWidget *w, const QString &text)
{
    // Each character is sent as its own KeyPress with key code 0 and the character as the event
    // text, so the receiving widget inserts that text as typed. No key release is sent.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Makes a real 640×480 picture: a solid colour with centred white text, in a 60-pixel font from
// pixelFont. Missing parent folders are created first. QImage::save picks the format from the file
// suffix, so ".jpg" paths produce JPEG data the editor can load.
void writeImage(const QString &path, const QColor &c, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(c);
    QPainter p(&img);
    p.setPen(Qt::white);
    p.setFont(pixelFont(QStringLiteral("黑体"), 60));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    QVERIFY(img.save(path));
}
} // namespace

// QtTest runs init() before and cleanup() after every test slot, so each test starts from a fresh
// copy of the default program folder, a newly opened bank and new screens.
class TestBankScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Built on the fixture's root folder. init() then points its bank, dialogs, players and stack
    // at the objects below, and the screens are constructed from it.
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<Bank> bank;
    std::unique_ptr<RecordingPlayerFactory> players;
    // Held by value and reassigned in init(), so recorded infos, questions and errors, and queued
    // yes/no or file answers, never carry over from one test to the next.
    ScriptedDialogs dialogs;
    std::unique_ptr<ShowWindow> window;
    // Created with new in init() and handed to the window's stack with adopt(). This class never
    // deletes them.
    MaintenanceScreen *tmlr = nullptr;
    QuestionEditorScreen *editor = nullptr;

    // A fresh QuestionStore over the current bank on each call, for one-off writes such as marking
    // rows used.
    QuestionStore store() { return QuestionStore(bank.get()); }
    // Builds a question-and-answer draft with a fixed answer and turns it into a row for the given
    // target. It returns q.rowid as it stands after add(), which tests use as the question's
    // identity. A failed add only logs the store's last error, so the caller sees nothing unless
    // it checks the bank.
    qint64 addQa(const QString &text, const EditorTarget &t)
    {
        QuestionDraft d;
        d.kind = question_kind::qa;
        d.question = text;
        d.answer = QStringLiteral("答案");
        Question q = d.toQuestion(t);
        QuestionStore s(bank.get());
        if (!s.add(q))
            qWarning() << s.lastError();
        return q.rowid;
    }
    // Target for the first slot under kRound1 with no point value and no number. The default issue
    // 0 matches the current_issue "0" that init() sets.
    EditorTarget plain(int qs = 0) { return {qs, QStringLiteral("第一环节"), kRound1, {}, {}}; }
    // Question texts of one group in listGroup() order, passed through boxText so they compare
    // with what was typed. Tests compare these lists to check order after deletes, moves and
    // exports.
    QStringList texts(const GroupKey &k)
    {
        QStringList out;
        for (const Question &q : bank->listGroup(k))
            out << QuestionDraft::boxText(q.tmmc);
        return out;
    }
    // Selects whole rows without moving the current index. Rows are added one by one, so the order
    // given here is not the order selectedRowids() reports (see exportCopiesInListOrder).
    void selectRows(const QList<int> &rows)
    {
        tmlr->grid->clearSelection();
        for (int r : rows)
            tmlr->grid->selectionModel()->select(tmlr->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Makes a row current and replaces any selection with it. The move buttons, the double-click
    // mark and the change command act on this current row.
    void current(int row)
    {
        tmlr->grid->selectionModel()->setCurrentIndex(tmlr->model()->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Finds the entry by its item data, not its shown text. A value the box does not hold gives
    // index -1, which leaves no entry current.
    void chooseItem(QComboBox *box, const QString &value) { box->setCurrentIndex(box->findData(value)); }
    // Opens the editor from the menu item; true when it is on top.
    bool openEditor(const char *action)
    {
        // The action is looked up by object name among the menu's children; the tests use "N1" to
        // add and "N3" to change.
        tmlr->menu->findChild<QAction *>(QLatin1String(action))->trigger();
        return window->stack()->top() == editor;
    }

private slots:
    // Runs once before all tests.
    void initTestCase() { installFontSubstitutions(); }
    // The order matters here. The config is written before AppContext reads the folder, and the
    // bank is opened and named before the screens are built on the context. The editor is attached
    // to the maintenance screen before both are adopted, and the push comes last. The push is
    // verified because, as failingBankLeavesEverythingAsItWas shows, the maintenance screen
    // refuses to open on a closed bank.
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        fx->copyDefaultFolder();
        // Four point values for the sixth round. boardRoundSelectors expects exactly these, "10"
        // to "40", as the slot-6 item list.
        fx->writeGbk("config/config.ini", "[竞赛环节6设置]\n分值1=10\n分值2=20\n分值3=30\n分值4=40\n");
        ctx = std::make_unique<AppContext>(fx->root());
        bank = std::make_unique<Bank>();
        QVERIFY(bank->open(ctx->folder.database()));
        // Ten names in slot order. The kRound constants repeat entries 0, 1, 5 and 7.
        const char *names[] = {"必答题", "抢答题", "抽题", "风险题", "团队", "风险抉择", "选题", "幸运选题", "速答", "终极"};
        for (int i = 0; i < 10; ++i)
            bank->setRoundName(Bank::roundSlots()[i], QString::fromUtf8(names[i]));
        players = std::make_unique<RecordingPlayerFactory>();
        dialogs = ScriptedDialogs();
        ctx->bank = bank.get();
        ctx->bankOpen = true;
        ctx->dialogs = &dialogs;
        ctx->players = players.get();
        ctx->state.current_issue = QStringLiteral("0");
        window = std::make_unique<ShowWindow>();
        // A fixed 1024×768 window keeps the grid geometry and column widths checked in
        // showsTheListOfARound stable, and gives every grab the same size.
        window->setGeometry(0, 0, 1024, 768);
        ctx->stack = window->stack();
        tmlr = new MaintenanceScreen(*ctx);
        editor = new QuestionEditorScreen(*ctx);
        tmlr->setEditor(editor);
        window->stack()->adopt(tmlr);
        window->stack()->adopt(editor);
        window->show();
        QVERIFY(window->stack()->push(tmlr));
    }
    // The window goes first, before the bank and context that the screens were built on, and the
    // fixture's folder goes last. players and dialogs are left for init() to replace.
    void cleanup()
    {
        window.reset();
        bank.reset();
        ctx.reset();
        fx.reset();
    }

    void showsTheListOfARound();
    void boardRoundSelectors_data();
    void boardRoundSelectors();
    void refusalsSayWhy();
    void deleteRenumbersAndDeletesWholeRounds();
    void moveButtonsAndUsedMarks();
    void usedMarksUnderAFilterKeepTheSelectedQuestions();
    void exportCopiesInListOrder();
    void bulkFontsAndColoursOverSelection();
    void contextMenuOpensOnRightRelease();
    void exportPanelAndImportScreenOpenFromTheList();
    void editorAddsEveryKind();
    void editorChangesTheCurrentQuestionAndReturns();
    void editorRefusesBadInput();
    void editorSavesLongTextsAndKeptFonts();
    void failingBankLeavesEverythingAsItWas();
    void grabsOfEveryKind();
};

// Three questions in issue 5, each with quotes and a line break. Setting the issue box writes
// current_issue as a string. The first slot is a plain round, so the item list is disabled and the
// number list hidden.
void TestBankScreens::showsTheListOfARound()
{
    for (int i = 0; i < 3; ++i)
        addQa(QStringLiteral("第%1题 \"引号\"\n第二行").arg(i + 1), plain(5));
    tmlr->issueBox->setValue(5);
    QCOMPARE(ctx->state.current_issue, QStringLiteral("5"));
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    QCOMPARE(tmlr->roundNameBox->text(), kRound1);
    QVERIFY(!tmlr->itemList->isEnabled());
    QVERIFY(tmlr->numberList->isHidden());
    QCOMPARE(tmlr->model()->rowCount(), 3);
    QTableView *g = tmlr->grid;
    // Pixel geometry and column widths are pinned to the 1024×768 window set in init().
    QCOMPARE(g->geometry(), QRect(8, 86, 939, 617));
    QStringList titles;
    QList<int> widths;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        titles << g->model()->headerData(c, Qt::Horizontal).toString();
        widths << g->columnWidth(c);
    }
    QCOMPARE(titles, (QStringList{"期数", "出题顺序", "环节名称", "分值类型", "题目类型", "题目名称", "出题", "答案", "正确选项"}));
    QCOMPARE(widths, (QList<int>{40, 65, 70, 65, 70, 300, 60, 150, 64}));
    // Column 5 shows the question text on one line: the stored line break becomes a space and the
    // quotes stay as typed.
    QCOMPARE(g->model()->data(g->model()->index(1, 5)).toString(), QStringLiteral("第2题 \"引号\" 第二行"));
    QCOMPARE(g->currentIndex().row(), 0);
    grab(window.get(), QStringLiteral("maintenance_round1"));

    // A new issue closes the list; the display filter lists the used ones.
    store().setUsed({tmlr->model()->rowidAt(1)}, true);
    tmlr->issueBox->setValue(6);
    QCOMPARE(tmlr->model()->rowCount(), 0);
    QVERIFY(tmlr->roundNameBox->text().isEmpty());
    tmlr->issueBox->setValue(5);
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    tmlr->filterList->setCurrentIndex(1);
    QCOMPARE(tmlr->model()->rowCount(), 1);
    tmlr->filterList->setCurrentIndex(2);
    QCOMPARE(tmlr->model()->rowCount(), 2);
}

void TestBankScreens::boardRoundSelectors_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("numbers");
    QStringList items25, items56;
    // The loop splits 1..56 at 25. The join after it makes the slot-8 row expect all 56 tiles,
    // while slot 2 expects only 1..25.
    for (int i = 1; i <= 56; ++i)
        (i <= 25 ? items25 : items56) << QString::number(i);
    items56 = items25 + items56; // the round-8 board's tiles 55 and 56 included
    QTest::newRow("slot 2") << QStringLiteral("第二环节") << QStringLiteral("题号") << items25 << false;
    // Slot 6 lists the point values from the config written in init(), and only this row shows the
    // number selectors.
    QTest::newRow("slot 6") << QStringLiteral("第六环节") << QStringLiteral("分值类型") << QStringList{"10", "20", "30", "40"} << true;
    QTest::newRow("slot 8") << QStringLiteral("第八环节") << QStringLiteral("题号") << items56 << false;
}

void TestBankScreens::boardRoundSelectors()
{
    QFETCH(QString, slot);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(bool, numbers);
    tmlr->chooseSlot(slot);
    QCOMPARE(tmlr->itemCaption->text(), caption);
    QVERIFY(tmlr->itemList->isEnabled());
    QStringList got;
    // Starts at index 1 to skip entry 0, the empty "whole round" entry checked just below.
    for (int i = 1; i < tmlr->itemList->count(); ++i)
        got << tmlr->itemList->itemData(i).toString();
    QCOMPARE(got, items);
    QCOMPARE(tmlr->itemList->currentData().toString(), QString()); // nothing chosen: the whole round
    QCOMPARE(tmlr->unitCaption->isVisible(), numbers);
    QCOMPARE(tmlr->numberList->isVisible(), numbers);
    QCOMPARE(tmlr->numberCaption->isVisible(), numbers);
    if (numbers)
        QCOMPARE(tmlr->numberList->count(), 26);
    // Questions of two items: the whole round lists both, an item only its own.
    const QString name = tmlr->roundNameBox->text();
    // x goes to the second item and y to the first; in slot 6 they also get numbers 3 and 1. y is
    // entered second but listed first, so the list is ordered by item rather than by entry order.
    addQa("x", {0, slot, name, items[1], numbers ? QStringLiteral("3") : QString()});
    addQa("y", {0, slot, name, items[0], numbers ? QStringLiteral("1") : QString()});
    QVERIFY(tmlr->runQuery());
    QCOMPARE(tmlr->model()->rowCount(), 2);
    QCOMPARE(tmlr->model()->rowAt(0)->tmfz, items[0]);
    // Choosing an item re-queries at once, with no runQuery call, unlike the number list below.
    chooseItem(tmlr->itemList, items[1]);
    QCOMPARE(tmlr->model()->rowCount(), 1);
    if (numbers) {
        chooseItem(tmlr->numberList, QStringLiteral("4"));
        QCOMPARE(tmlr->model()->rowCount(), 1); // a number alone does not query
        QVERIFY(tmlr->runQuery());
        // Number 4 matches neither question (x has 3), so the list is emptied.
        QCOMPARE(tmlr->model()->rowCount(), 0);
        grab(window.get(), QStringLiteral("maintenance_slot6"));
    }
    // The editor target follows the item list, so the next add or change would use the second
    // item.
    QCOMPARE(tmlr->target().tmfz, items[1]);
}

// Each refusal shows only an info message. The final checks that no yes/no question was asked and
// no error shown mean every refusal happens before any confirmation or bank write.
void TestBankScreens::refusalsSayWhy()
{
    // Empty until the first info message arrives, so a missing refusal fails the comparison
    // instead of reading an empty list.
    auto last = [this] { return dialogs.infos.isEmpty() ? QString() : dialogs.infos.last(); };
    tmlr->addQuestion();
    QCOMPARE(last(), QStringLiteral("您没有选择题目输入的环节类型，请首先选择环节类型！"));
    tmlr->deleteQuestions();
    QCOMPARE(last(), QStringLiteral("请先选择环节的题目，再进行删除！"));
    tmlr->moveCurrent(true);
    QCOMPARE(last(), QStringLiteral("请选择环节名称以及类型！"));
    // With a board slot chosen but no item, adding is refused for the missing point value, and
    // moving still asks for round and type.
    tmlr->chooseSlot(QStringLiteral("第二环节"));
    tmlr->addQuestion();
    QCOMPARE(last(), QStringLiteral("分值类型没有选择，请检查后进行选择！"));
    tmlr->moveCurrent(false);
    QCOMPARE(last(), QStringLiteral("请选择环节名称以及类型！"));
    // Slot 6 with a point value but no number. The message joins both checks, number and value,
    // into one text.
    tmlr->chooseSlot(QStringLiteral("第六环节"));
    chooseItem(tmlr->itemList, QStringLiteral("20"));
    tmlr->addQuestion();
    QCOMPARE(last(), QStringLiteral("题目序号没有选择分值类型没有选择，请检查后进行选择！"));
    tmlr->itemList->setCurrentIndex(0); // back to no point value
    tmlr->changeQuestion();
    QCOMPARE(last(), QStringLiteral("分值类型不能为空，请检查！"));
    // A change with no question in the list.
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    tmlr->changeQuestion();
    QCOMPARE(last(), QStringLiteral("请先在列表中选择要修改的题目！"));
    QCOMPARE(window->stack()->top(), tmlr);
    // One question listed under filter entry 1 (the used-only filter from showsTheListOfARound).
    // Deleting is refused because not every question of the round is shown, and the move command
    // answers with the same message as before.
    addQa("a", plain());
    QVERIFY(tmlr->runQuery());
    tmlr->filterList->setCurrentIndex(1);
    tmlr->deleteQuestions();
    QCOMPARE(last(), QStringLiteral("请先显示次环节的全部题目后，再进行删除，否则会出现题目排序错误！"));
    tmlr->moveCurrent(true);
    QCOMPARE(last(), QStringLiteral("请选择环节名称以及类型！"));
    QVERIFY(dialogs.questions.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

// The first delete is declined, so the same two rows are selected again before the confirmed one.
// Removing q2 and q4 leaves four rows, renumbered 1 to 4 with no gaps.
void TestBankScreens::deleteRenumbersAndDeletesWholeRounds()
{
    for (int i = 0; i < 6; ++i)
        addQa(QStringLiteral("q%1").arg(i + 1), plain());
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    selectRows({1, 3});
    dialogs.yesNoAnswers = {false};
    tmlr->deleteQuestions();
    QCOMPARE(dialogs.questions, QStringList{"确定要删除题目吗？"});
    QCOMPARE(tmlr->model()->rowCount(), 6);
    selectRows({1, 3});
    dialogs.yesNoAnswers = {true};
    tmlr->deleteQuestions();
    QCOMPARE(texts(GroupKey{0, kRound1}), (QStringList{"q1", "q3", "q5", "q6"}));
    QCOMPARE(tmlr->model()->rowCount(), 4);
    QList<int> orders;
    for (int r = 0; r < 4; ++r)
        orders << tmlr->model()->rowAt(r)->ctsx;
    QCOMPARE(orders, (QList<int>{1, 2, 3, 4}));

    // Slot 6, a value without a number: each question number group is renumbered.
    const EditorTarget v1{0, QStringLiteral("第六环节"), kRound6, QStringLiteral("10"), QStringLiteral("1")};
    const EditorTarget v2{0, QStringLiteral("第六环节"), kRound6, QStringLiteral("10"), QStringLiteral("2")};
    addQa("a1", v1);
    addQa("a2", v1);
    addQa("b1", v2);
    addQa("b2", v2);
    tmlr->chooseSlot(QStringLiteral("第六环节"));
    chooseItem(tmlr->itemList, QStringLiteral("10"));
    QCOMPARE(tmlr->model()->rowCount(), 4);
    // The list orders by number and then by order, so rows 0 and 2 are each group's first
    // question.
    selectRows({0, 2}); // a1 and b1
    dialogs.yesNoAnswers = {true};
    tmlr->deleteQuestions();
    QCOMPARE(bank->listGroup(v1.group()).first().ctsx, 1);
    QCOMPARE(bank->listGroup(v2.group()).first().ctsx, 1);

    // A board round with no item chosen: after two confirmations, the whole round.
    addQa("x", {0, QStringLiteral("第二环节"), kRound2, QStringLiteral("3"), {}});
    addQa("y", {0, QStringLiteral("第二环节"), kRound2, QStringLiteral("4"), {}});
    addQa("z", {1, QStringLiteral("第二环节"), kRound2, QStringLiteral("4"), {}});
    tmlr->chooseSlot(QStringLiteral("第二环节"));
    QCOMPARE(tmlr->model()->rowCount(), 2);
    // Cleared so the recorded questions below come from these two deletes alone.
    dialogs.questions.clear();
    dialogs.yesNoAnswers = {true, false};
    tmlr->deleteQuestions();
    QCOMPARE(tmlr->model()->rowCount(), 2);
    dialogs.yesNoAnswers = {true, true};
    tmlr->deleteQuestions();
    QCOMPARE(dialogs.questions, (QStringList{"确定要删除题目吗？", "确定要删除此环节全部题目吗？", "确定要删除题目吗？",
                                             "确定要删除此环节全部题目吗？"}));
    QCOMPARE(tmlr->model()->rowCount(), 0);
    QCOMPARE(QuestionStore(bank.get()).count({1, kRound2, true}), 1);
}

// Moving the top row up and the bottom row down changes nothing and shows no dialog. q2 moved down
// twice ends last, and the current row follows it each time.
void TestBankScreens::moveButtonsAndUsedMarks()
{
    for (int i = 0; i < 4; ++i)
        addQa(QStringLiteral("q%1").arg(i + 1), plain());
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    current(0);
    QTest::mouseClick(tmlr->moveUpButton, Qt::LeftButton);
    QCOMPARE(texts(GroupKey{0, kRound1}), (QStringList{"q1", "q2", "q3", "q4"}));
    current(3);
    QTest::mouseClick(tmlr->moveDownButton, Qt::LeftButton);
    QCOMPARE(texts(GroupKey{0, kRound1}), (QStringList{"q1", "q2", "q3", "q4"}));
    current(1);
    QTest::mouseClick(tmlr->moveDownButton, Qt::LeftButton);
    QCOMPARE(texts(GroupKey{0, kRound1}), (QStringList{"q1", "q3", "q2", "q4"}));
    QCOMPARE(tmlr->grid->currentIndex().row(), 2); // the cursor follows the question
    QTest::mouseClick(tmlr->moveDownButton, Qt::LeftButton);
    QCOMPARE(texts(GroupKey{0, kRound1}), (QStringList{"q1", "q3", "q4", "q2"}));
    QVERIFY(dialogs.all().isEmpty());

    // Double-click flips the used mark of the current row; twice restores it.
    const qint64 id = tmlr->model()->rowidAt(0);
    const QRect cell = tmlr->grid->visualRect(tmlr->model()->index(0, 5));
    int dclicks = 0;
    connect(tmlr->grid, &QTableView::doubleClicked, this, [&] { ++dclicks; });
    QTest::mouseClick(tmlr->grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tmlr->grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(dclicks, 1);
    QVERIFY(bank->byRowid(id)->tmyes);
    QCOMPARE(tmlr->model()->data(tmlr->model()->index(0, 6)).toString(), QStringLiteral("✔"));
    QTest::mouseClick(tmlr->grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tmlr->grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(dclicks, 2);
    QVERIFY(!bank->byRowid(id)->tmyes);
    // Set used / not used over a selection.
    selectRows({1, 2});
    // "N7" marks the selected rows used and "N9" unmarks them, as the stored flags show. The
    // second command acts on the same selection, kept from the first.
    tmlr->menu->findChild<QAction *>("N7")->trigger();
    QList<bool> used;
    for (int r = 0; r < 4; ++r)
        used << bank->byRowid(tmlr->model()->rowidAt(r))->tmyes;
    QCOMPARE(used, (QList<bool>{false, true, true, false}));
    QCOMPARE(tmlr->selectedRowids().size(), 2); // the selection stays for the next command
    tmlr->menu->findChild<QAction *>("N9")->trigger();
    QVERIFY(!bank->byRowid(tmlr->model()->rowidAt(2))->tmyes);
}

void TestBankScreens::usedMarksUnderAFilterKeepTheSelectedQuestions()
{
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i)
        ids << addQa(QStringLiteral("q%1").arg(i + 1), plain());
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    // Under the unused-only filter, marking rows used removes them from the list.
    tmlr->filterList->setCurrentText(QStringLiteral("显示未出题"));
    QCOMPARE(tmlr->model()->rowCount(), 5);
    selectRows({0, 1});
    tmlr->menu->findChild<QAction *>("N7")->trigger();
    // q1 and q2 left the list; nothing else took over their selection.
    QCOMPARE(tmlr->model()->rowCount(), 3);
    QVERIFY(tmlr->selectedRowids().isEmpty());
    // The selection is now empty, so this second mark changes nothing: only q1 and q2 end up used.
    tmlr->menu->findChild<QAction *>("N7")->trigger();
    QList<bool> used;
    for (qint64 id : ids)
        used << bank->byRowid(id)->tmyes;
    QCOMPARE(used, (QList<bool>{true, true, false, false, false}));
    // Under "显示全部" the marked rows stay listed and stay selected.
    tmlr->filterList->setCurrentText(QStringLiteral("显示全部"));
    selectRows({1, 3});
    tmlr->menu->findChild<QAction *>("N9")->trigger();
    // The filter shows every row, so unmarking keeps the rows listed, and the selection is
    // reported by rowid as before.
    QCOMPARE(tmlr->selectedRowids(), (QList<qint64>{ids[1], ids[3]}));
}

void TestBankScreens::exportCopiesInListOrder()
{
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids << addQa(QStringLiteral("q%1").arg(i + 1), plain());
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    // Moved up, q3 is listed before q2 although entered after it.
    current(2);
    tmlr->moveCurrent(true);
    selectRows({2, 0, 1});
    QCOMPARE(tmlr->selectedRowids(), (QList<qint64>{ids[0], ids[2], ids[1]}));
    tmlr->openExport();
    // The panel's widgets are found by object name. The export copies into issue 4 in the same
    // order.
    tmlr->exportPanel->findChild<QSpinBox *>("ed_dc_qs")->setValue(4);
    tmlr->exportPanel->findChild<QComboBox *>("combo_dc_hjlx")->setCurrentText(QStringLiteral("第一环节"));
    tmlr->exportPanel->exportQuestions();
    QCOMPARE(dialogs.infos.last(), QStringLiteral("题目已经成功导出到第 4 期题库中！"));
    QCOMPARE(texts(GroupKey{4, kRound1}), (QStringList{"q1", "q3", "q2"}));
}

// Rows 0 and 2 are selected and "N15" opens the font panel. Its preview starts at 宋体 and follows
// the question font list.
void TestBankScreens::bulkFontsAndColoursOverSelection()
{
    QList<qint64> ids;
    for (int i = 0; i < 4; ++i)
        ids << addQa(QStringLiteral("q%1").arg(i + 1), plain());
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    selectRows({0, 2});
    tmlr->menu->findChild<QAction *>("N15")->trigger();
    QVERIFY(tmlr->fontPanel->isVisible());
    QCOMPARE(tmlr->questionFontPreview->font().family(), QStringLiteral("宋体"));
    tmlr->questionFontList->setCurrentText(QStringLiteral("黑体"));
    QCOMPARE(tmlr->questionFontPreview->font().family(), QStringLiteral("黑体"));
    grab(window.get(), QStringLiteral("maintenance_font_panel"));
    // Button6 applies the choice and hides the panel. The expected list gives the selected rows, 0
    // and 2, 宋体 as answer font, while rows 1 and 3 read 黑体 for both.
    QTest::mouseClick(tmlr->fontPanel->findChild<QPushButton *>("Button6"), Qt::LeftButton);
    QVERIFY(!tmlr->fontPanel->isVisible());
    QStringList fonts;
    for (qint64 id : ids)
        fonts << bank->byRowid(id)->tmfont + QLatin1Char('/') + bank->byRowid(id)->dafont;
    QCOMPARE(fonts, (QStringList{"黑体/宋体", "黑体/黑体", "黑体/宋体", "黑体/黑体"}));

    selectRows({1});
    tmlr->menu->findChild<QAction *>("N17")->trigger();
    QVERIFY(tmlr->colorPanel->isVisible());
    selectColor(tmlr->questionColorList, Qt::red);
    selectColor(tmlr->answerColorList, Qt::blue);
    grab(window.get(), QStringLiteral("maintenance_colour_panel"));
    QTest::mouseClick(tmlr->colorPanel->findChild<QPushButton *>("Button4"), Qt::LeftButton);
    // Colours are stored as red + green×256 + blue×65536. Red gives 255, blue 255×65536 =
    // 16711680, and white 255 + 255×256 + 255×65536 = 16777215, which unselected row 0 keeps.
    QCOMPARE(bank->byRowid(ids[1])->tmcolor, QStringLiteral("255"));
    QCOMPARE(bank->byRowid(ids[1])->dacolor, QStringLiteral("16711680"));
    QCOMPARE(bank->byRowid(ids[0])->tmcolor, QStringLiteral("16777215"));
    // Cancel writes nothing.
    tmlr->showColorPanel();
    selectColor(tmlr->questionColorList, Qt::green);
    QTest::mouseClick(tmlr->colorPanel->findChild<QPushButton *>("Button5"), Qt::LeftButton);
    QCOMPARE(bank->byRowid(ids[1])->tmcolor, QStringLiteral("255"));
}

// Menu captions are read in order, skipping separators.
void TestBankScreens::contextMenuOpensOnRightRelease()
{
    addQa("a", plain());
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    QStringList captions;
    for (QAction *a : tmlr->menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    QCOMPARE(captions, (QStringList{"---添加题目---", "---修改题目---", "---删除题目---", "---设为已出---", "---设为未出---",
                                    "---题目导出---", "  设置题目字体", "  设置题目颜色", "  列出重复题目（Ctrl+D）"}));
    const QPoint at = tmlr->grid->visualRect(tmlr->model()->index(0, 3)).center();
    // The menu stays hidden on the press and appears after the release. QTRY_VERIFY polls for it,
    // since it may show only after the release event returns.
    QTest::mousePress(tmlr->grid->viewport(), Qt::RightButton, {}, at);
    QVERIFY(!tmlr->menu->isVisible());
    QTest::mouseRelease(tmlr->grid->viewport(), Qt::RightButton, {}, at);
    QTRY_VERIFY(tmlr->menu->isVisible());
    tmlr->menu->hide();
}

void TestBankScreens::exportPanelAndImportScreenOpenFromTheList()
{
    // Registered under ScreenId::QuestionImport, which is where the import button finds the screen
    // to push.
    auto *import = new ImportScreen(*ctx);
    window->stack()->adopt(import);
    ctx->screens.add(ScreenId::QuestionImport, import);
    const qint64 first = addQa("a", plain(3));
    const qint64 second = addQa("b", plain(3));
    tmlr->issueBox->setValue(3);
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    selectRows({1});
    // The export panel gets the selection and the whole list, in list order.
    tmlr->menu->findChild<QAction *>("N11")->trigger();
    QVERIFY(tmlr->exportPanel && tmlr->exportPanel->isVisible());
    QCOMPARE(tmlr->exportPanel->selectedRows(), (QList<qint64>{second}));
    QCOMPARE(tmlr->exportPanel->listedRows(), (QList<qint64>{first, second}));
    QTest::keyClick(tmlr, Qt::Key_Escape); // closes the panel, not the screen
    QVERIFY(!tmlr->exportPanel->isVisible());
    QCOMPARE(window->stack()->top(), tmlr);
    QTest::mouseClick(tmlr->exportButton, Qt::LeftButton);
    QVERIFY(tmlr->exportPanel->isVisible());
    QTest::keyClick(tmlr, Qt::Key_Escape);
    // "题目导入" pushes the import screen; closing it comes back to the list.
    QTest::mouseClick(tmlr->importButton, Qt::LeftButton);
    QCOMPARE(window->stack()->top(), import);
    import->closeScreen();
    QCOMPARE(window->stack()->top(), tmlr);
    QCOMPARE(tmlr->model()->rowCount(), 2);
    QTest::mouseClick(tmlr->exitButton, Qt::LeftButton);
    QVERIFY(!window->stack()->contains(tmlr));
    QCOMPARE(tmlr->model()->rowCount(), 0);
}

void TestBankScreens::editorAddsEveryKind()
{
    // Issue 2, first slot. In add mode the kind list is enabled and offers five kinds; change mode
    // disables it.
    tmlr->issueBox->setValue(2);
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    QVERIFY(openEditor("N1"));
    QVERIFY(editor->kindList->isEnabled());
    QCOMPARE(editor->kindList->count(), 5);

    // Choice: B and D marked, A clicked twice.
    typeText(editor->choiceQuestionBox, QStringLiteral("哪些是偶数？"));
    const QStringList opts = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i)
        typeText(editor->optionBoxes[size_t(i)], opts[i]);
    // Clicks on B, D, A, A: B and D are marked, and A is marked and then unmarked, so the saved
    // answer is "BD".
    for (int k : {1, 3, 0, 0})
        QTest::mouseClick(editor->optionMarkAreas[size_t(k)], Qt::LeftButton);
    QCOMPARE(editor->optionBoxes[1]->property("marked").toBool(), true);
    QCOMPARE(editor->optionBoxes[0]->property("marked").toBool(), false);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道选择题保存成功！"));
    // After a successful add the boxes are emptied for the next entry. The second choice, with
    // only A marked, is stored as "A" with order 2.
    QVERIFY(editor->choiceQuestionBox->toPlainText().isEmpty());
    // A second choice in a row gets the next number.
    typeText(editor->choiceQuestionBox, QStringLiteral("第二题"));
    typeText(editor->optionBoxes[0], QStringLiteral("是"));
    QTest::mouseClick(editor->optionMarkAreas[0], Qt::LeftButton);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);

    // Question and answer.
    editor->kindList->setCurrentText(question_kind::qa);
    QCOMPARE(editor->pages->currentWidget(), editor->qaPage);
    typeText(editor->qaQuestionBox, QStringLiteral("最长的河？"));
    // Choosing the answer side shows the answer box and disables the question look group.
    QTest::mouseClick(editor->answerRadio, Qt::LeftButton);
    QVERIFY(editor->qaAnswerBox->isVisible());
    QVERIFY(!editor->questionLookGroup->isEnabled());
    typeText(editor->qaAnswerBox, QStringLiteral("长江"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道问答题保存成功！"));

    // Matching: 1-3, then 1-4 replaces it, 2-1.
    editor->kindList->setCurrentText(question_kind::matching);
    typeText(editor->matchingQuestionBox, QStringLiteral("连线"));
    for (int i = 0; i < 3; ++i) {
        typeText(editor->leftBoxes[size_t(i)], QStringLiteral("左%1").arg(i + 1));
        typeText(editor->rightBoxes[size_t(i)], QStringLiteral("右%1").arg(i + 1));
    }
    // A right-hand button with no left-hand one started joins nothing.
    QTest::mouseClick(editor->rightButtons[0], Qt::LeftButton); // nothing started: nothing joined
    // 1-3 is replaced by 1-4, then 2-1 is added. The pairs are stored as left and right digits:
    // "14" and "21", with the third pair empty.
    for (auto [l, r] : {std::pair{1, 3}, std::pair{1, 4}, std::pair{2, 1}}) {
        QTest::mouseClick(editor->leftButtons[size_t(l - 1)], Qt::LeftButton);
        QTest::mouseClick(editor->rightButtons[size_t(r - 1)], Qt::LeftButton);
    }
    QCOMPARE(editor->draft().pairs[0], QStringLiteral("14"));
    grab(window.get(), QStringLiteral("editor_matching_joined"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道连线题保存成功！"));

    // Picture: chosen from outside the program folder, copied into its folder.
    writeImage(fx->path("外部/风景.jpg"), QColor(30, 120, 60), QStringLiteral("题目图"));
    writeImage(fx->path("外部/答案.jpg"), QColor(120, 30, 60), QStringLiteral("答案图"));
    editor->kindList->setCurrentText(question_kind::picture);
    QVERIFY(editor->pictureGroup->isVisible());
    QVERIFY(!editor->questionLookGroup->isVisible());
    dialogs.fileAnswer = fx->path("外部/风景.jpg");
    QTest::mouseClick(editor->questionPictureButton, Qt::LeftButton);
    dialogs.fileAnswer = fx->path("外部/答案.jpg");
    QTest::mouseClick(editor->answerPictureButton, Qt::LeftButton);
    QVERIFY(editor->answerPicture->isVisible() && editor->answerPicture->hasPicture());
    QVERIFY(QFileInfo::exists(fx->path("多媒体素材/题目/图片题/风景.jpg")));
    QVERIFY(QFileInfo::exists(fx->path("多媒体素材/答案/图片题答案/答案.jpg")));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道图片题保存成功！"));

    // Multimedia: a sound file played in the editor and stored by name.
    fx->writeBytes("外部/铃声.wav", QByteArray(64, '\0'));
    editor->kindList->setCurrentText(question_kind::multimedia);
    dialogs.fileAnswer = fx->path("外部/铃声.wav");
    QTest::mouseClick(editor->mediaButton, Qt::LeftButton);
    // The cast holds because init() gave the context a RecordingPlayerFactory.
    auto *media = static_cast<RecordingEmbeddedPlayer *>(editor->mediaPlayer);
    QVERIFY(media->url().endsWith(QStringLiteral("多媒体素材/题目/音频题/铃声.wav")));
    QVERIFY(media->isPlaying());
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道多媒体题保存成功！"));
    QVERIFY(!media->isPlaying());
    QVERIFY(dialogs.errors.isEmpty());

    // Exit returns to the list, which now shows the six questions with orders 1 to 6 and the kinds
    // as entered.
    QTest::mouseClick(editor->exitButton, Qt::LeftButton);
    QCOMPARE(window->stack()->top(), tmlr);
    // Back on the list: the six new questions, numbered in the order entered.
    QCOMPARE(tmlr->model()->rowCount(), 6);
    QStringList kinds;
    for (int r = 0; r < 6; ++r) {
        QCOMPARE(tmlr->model()->rowAt(r)->ctsx, r + 1);
        kinds << tmlr->model()->rowAt(r)->tmlx;
    }
    QCOMPARE(kinds, (QStringList{"选择题", "选择题", "问答题", "连线题", "图片题", "多媒体题"}));
    const QList<Question> all = bank->listGroup(GroupKey{2, kRound1});
    QCOMPARE(all[0].zqda, QStringLiteral("BD"));
    // The text is stored with a trailing "\r\n"; tests elsewhere compare through boxText to get
    // the typed form back.
    QCOMPARE(all[0].tmmc, QStringLiteral("哪些是偶数？\r\n"));
    // Option E was never typed, so its stored value stays null rather than an empty string.
    QVERIFY(all[0].da[4].isNull());
    QCOMPARE(all[1].zqda, QStringLiteral("A"));
    QCOMPARE(all[2].danr, QStringLiteral("长江\r\n"));
    QCOMPARE(all[3].daText(0), QStringLiteral("14"));
    QCOMPARE(all[3].daText(1), QStringLiteral("21"));
    QVERIFY(all[3].da[2].isNull());
    QCOMPARE(all[4].tmmc, QStringLiteral("风景.jpg"));
    QCOMPARE(all[4].danr, QStringLiteral("答案.jpg"));
    QCOMPARE(all[5].tmmc, QStringLiteral("铃声.wav"));
    for (const Question &q : all)
        QVERIFY(!q.tmyes);
}

void TestBankScreens::editorChangesTheCurrentQuestionAndReturns()
{
    // A choice with options A, B and F, A marked, and a 宋体/40/red/blue look, stored in slot 2
    // under value 5 next to another question.
    QuestionDraft d;
    d.kind = question_kind::choice;
    d.question = QStringLiteral("旧题");
    d.options = {QStringLiteral("甲"), QStringLiteral("乙"), {}, {}, {}, QStringLiteral("己")};
    d.toggleMark(0);
    d.questionLook = {QStringLiteral("宋体"), 40, QColor(Qt::red), QColor(Qt::blue)};
    Question q = d.toQuestion({0, QStringLiteral("第二环节"), kRound2, QStringLiteral("5"), {}});
    QVERIFY(store().add(q));
    addQa("other", {0, QStringLiteral("第二环节"), kRound2, QStringLiteral("5"), {}});
    tmlr->chooseSlot(QStringLiteral("第二环节"));
    chooseItem(tmlr->itemList, QStringLiteral("5"));
    current(0);
    // "N3" opens the current row in change mode. The kind is fixed there and every field is loaded
    // from the stored row.
    QVERIFY(openEditor("N3"));
    QVERIFY(!editor->kindList->isEnabled());
    QCOMPARE(editor->kindList->currentText(), question_kind::choice);
    QCOMPARE(editor->choiceQuestionBox->toPlainText(), QStringLiteral("旧题"));
    QCOMPARE(editor->optionBoxes[5]->text(), QStringLiteral("己"));
    QCOMPARE(editor->questionSizeList->currentText(), QStringLiteral("40"));
    QCOMPARE(editor->questionFontList->currentText(), QStringLiteral("宋体"));
    QVERIFY(editor->optionBoxes[0]->property("marked").toBool());
    grab(window.get(), QStringLiteral("editor_change_choice"));
    // Option F emptied, C marked, A unmarked.
    editor->optionBoxes[5]->clear();
    typeText(editor->optionBoxes[2], QStringLiteral("丙"));
    editor->toggleOption(2);
    editor->toggleOption(0);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道选择题修改成功！"));
    // A successful change returns to the list, unlike an add, which stays in the editor. The
    // stored row keeps its order and point value, and the cursor stays on row 0.
    QCOMPARE(window->stack()->top(), tmlr); // no second save over emptied boxes
    const Question after = *bank->byRowid(q.rowid);
    QCOMPARE(after.zqda, QStringLiteral("C"));
    QVERIFY(after.da[5].isNull());
    QCOMPARE(after.daText(2), QStringLiteral("丙"));
    QCOMPARE(after.ctsx, 1);
    QCOMPARE(after.tmfz.toString(), QStringLiteral("5"));
    QCOMPARE(tmlr->grid->currentIndex().row(), 0);
}

// The checks run in a fixed order: correct answer, question text, question size, answer size, then
// font. Each stage is fixed before the next is provoked.
void TestBankScreens::editorRefusesBadInput()
{
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    QVERIFY(openEditor("N1"));
    // No mark, then no text.
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("没有选择正确答案，请选择后在保存！"));
    editor->toggleOption(0);
    typeText(editor->optionBoxes[0], QStringLiteral("甲"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("题目还没有输入，请检查！"));
    // A size that is not a whole number, then one out of range.
    editor->choiceQuestionBox->setPlainText(QStringLiteral("题"));
    // Sizes must be whole numbers from 10 to 100. "2x" fails as a number and "500" is out of
    // range, with the question size checked before the answer size.
    editor->questionSizeList->setCurrentText(QStringLiteral("2x"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("题目字号“2x”无效：请输入 10 到 100 之间的整数。"));
    editor->questionSizeList->setCurrentText(QStringLiteral("28"));
    editor->answerSizeList->setCurrentText(QStringLiteral("500"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("答案字号“500”无效：请输入 10 到 100 之间的整数。"));
    editor->answerSizeList->setCurrentText(QStringLiteral("24"));
    // A newly chosen font that is not installed.
    editor->questionFontList->addItem(QStringLiteral("没有这种字体"));
    editor->questionFontList->setCurrentText(QStringLiteral("没有这种字体"));
    editor->choiceQuestionBox->setPlainText(QStringLiteral("题"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("字体“没有这种字体”没有安装，请在列表中选择一种字体。"));
    // A file that is not a picture, a media file of an unknown kind.
    editor->kindList->setCurrentText(question_kind::picture);
    // The file has a .jpg name but no picture data, so it is refused when chosen, and saving then
    // finds no picture.
    fx->writeBytes("外部/假图.jpg", "not a picture");
    dialogs.fileAnswer = fx->path("外部/假图.jpg");
    editor->chooseQuestionPicture();
    QCOMPARE(dialogs.infos.last(), QStringLiteral("“假图.jpg”不是可以显示的图片。"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("还没有选择题目图片，请选择后再保存！"));
    editor->kindList->setCurrentText(question_kind::multimedia);
    fx->writeBytes("外部/文档.txt", "x");
    dialogs.fileAnswer = fx->path("外部/文档.txt");
    editor->chooseMedia();
    QVERIFY(dialogs.infos.last().startsWith(QStringLiteral("“文档.txt”不是可以播放的题目文件")));
    // None of these refusals wrote a row or raised an error dialog, and the editor is still on
    // top.
    QCOMPARE(QuestionStore(bank.get()).count({0, kRound1}), 0);
    QVERIFY(dialogs.errors.isEmpty());
    QCOMPARE(window->stack()->top(), editor);
}

void TestBankScreens::editorSavesLongTextsAndKeptFonts()
{
    // A question whose stored font is not installed here changes without
    // touching the font: saved, the font kept, the hint shown.
    QuestionDraft d;
    d.kind = question_kind::qa;
    d.question = QStringLiteral("旧题");
    d.questionLook.font = QStringLiteral("没有这种字体");
    Question q = d.toQuestion(plain());
    QVERIFY(store().add(q));
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    current(0);
    QVERIFY(openEditor("N3"));
    // On load the hint names the stored font that is not installed. The save below leaves the font
    // as stored.
    QVERIFY2(editor->hint->text().contains(QStringLiteral("没有这种字体")), qPrintable(editor->hint->text()));
    editor->qaQuestionBox->setPlainText(QStringLiteral("新题"));
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道问答题修改成功！"));
    QCOMPARE(window->stack()->top(), tmlr);
    const Question after = *bank->byRowid(q.rowid);
    QCOMPARE(QuestionDraft::boxText(after.tmmc), QStringLiteral("新题"));
    QCOMPARE(after.tmfont, QStringLiteral("没有这种字体"));

    // 100 KB of question text is taken as it is.
    QVERIFY(openEditor("N1"));
    editor->kindList->setCurrentText(question_kind::qa);
    // 102400 copies of one character. The new question is second in the group, and value(1) gives
    // a default Question if it is missing, so a failed save fails the comparison rather than
    // crashing.
    const QString longText(102400, QChar(u'字'));
    editor->qaQuestionBox->setPlainText(longText);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.infos.last(), QStringLiteral("此道问答题保存成功！"));
    QCOMPARE(QuestionDraft::boxText(bank->listGroup(GroupKey{0, kRound1}).value(1).tmmc), longText);
}

void TestBankScreens::failingBankLeavesEverythingAsItWas()
{
    for (int i = 0; i < 4; ++i)
        addQa(QStringLiteral("q%1").arg(i + 1), plain());
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    // Raw access to the bank's database. The first trigger aborts any update that sets an order to
    // 2; the second aborts every insert.
    QSqlQuery t(BankTestAccess::database(*bank));
    QVERIFY(t.exec(QStringLiteral("create trigger refuse before update on tiku when new.ctsx=2 begin select raise(abort, '磁盘只读'); end")));
    QVERIFY(t.exec(QStringLiteral("create trigger refuse_add before insert on tiku begin select raise(abort, '数据库被锁定'); end")));
    selectRows({0});
    dialogs.yesNoAnswers = {true};
    // Deleting q1 renumbers q3 from 3 to 2, which trips the trigger. The unchanged list and model
    // show that the whole delete, not only the renumbering, is undone.
    tmlr->deleteQuestions();
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors.last().contains(QStringLiteral("磁盘只读")));
    QCOMPARE(texts(GroupKey{0, kRound1}), (QStringList{"q1", "q2", "q3", "q4"}));
    QCOMPARE(tmlr->model()->rowCount(), 4);
    current(2);
    // Moving q3 up would give it order 2, so the move is aborted with a second error and the order
    // stays.
    tmlr->moveCurrent(true);
    QCOMPARE(dialogs.errors.size(), 2);
    QCOMPARE(texts(GroupKey{0, kRound1}), (QStringList{"q1", "q2", "q3", "q4"}));
    // The editor keeps what was typed when the bank refuses the new row.
    QVERIFY(openEditor("N1"));
    editor->kindList->setCurrentText(question_kind::qa);
    typeText(editor->qaQuestionBox, QStringLiteral("留着"));
    // The insert is refused. The typed text stays in the box and the count stays at four.
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(dialogs.errors.size(), 3);
    QVERIFY(dialogs.errors.last().contains(QStringLiteral("数据库被锁定")));
    QCOMPARE(editor->qaQuestionBox->toPlainText(), QStringLiteral("留着"));
    QCOMPARE(QuestionStore(bank.get()).count({0, kRound1}), 4);
    // The screens stay usable once the bank writes again.
    QVERIFY(t.exec(QStringLiteral("drop trigger refuse_add")));
    // With the insert trigger dropped, the same save goes through; the update trigger does not
    // affect a new row.
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(QuestionStore(bank.get()).count({0, kRound1}), 5);

    // A bank that is not open: the screen refuses to open, with the reason.
    editor->exitEditor();
    tmlr->closeScreen();
    bank->close();
    dialogs.errors.clear();
    QVERIFY(!window->stack()->push(tmlr));
    QVERIFY(dialogs.errors.last().startsWith(QStringLiteral("题库没有打开，无法维护题目。")));
}

void TestBankScreens::grabsOfEveryKind()
{
    // One question of each kind, each previewed as the round screen shows it.
    writeImage(fx->path("多媒体素材/题目/图片题/图1.jpg"), QColor(20, 110, 70), QStringLiteral("图片题题目"));
    writeImage(fx->path("多媒体素材/答案/图片题答案/答1.jpg"), QColor(110, 20, 70), QStringLiteral("图片题答案"));
    fx->writeBytes("多媒体素材/题目/音频题/歌.mp3", QByteArray(64, '\0'));
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    QVERIFY(openEditor("N1"));
    struct Case {
        QString kind;
        std::function<void()> fill;
    };
    const QList<Case> cases = {
        {question_kind::choice,
         [&] {
             editor->choiceQuestionBox->setPlainText(QStringLiteral("下列哪一个是水的化学式？"));
             const QStringList o = {"CO2", "H2O", "NaCl", "O2"};
             for (int i = 0; i < 4; ++i)
                 editor->optionBoxes[size_t(i)]->setText(o[i]);
             editor->toggleOption(1);
         }},
        {question_kind::qa,
         [&] {
             editor->qaQuestionBox->setPlainText(QStringLiteral("请说出我国最长的河流。\n（答出全长更好）"));
             editor->qaAnswerBox->setPlainText(QStringLiteral("长江"));
         }},
        {question_kind::matching,
         [&] {
             editor->matchingQuestionBox->setPlainText(QStringLiteral("请将国家与首都连线。"));
             const QStringList l = {"法国", "日本", "埃及", "巴西", "澳大利亚"}, r = {"东京", "巴西利亚", "开罗", "堪培拉", "巴黎"};
             for (int i = 0; i < 5; ++i) {
                 editor->leftBoxes[size_t(i)]->setText(l[i]);
                 editor->rightBoxes[size_t(i)]->setText(r[i]);
             }
             // Three of five pairs are joined, through joinLeft and joinRight rather than the
             // buttons, leaving left 4 and 5 open.
             for (auto [a, b] : {std::pair{1, 5}, std::pair{2, 1}, std::pair{3, 3}}) {
                 editor->joinLeft(a);
                 editor->joinRight(b);
             }
         }},
        {question_kind::picture,
         [&] {
             dialogs.fileAnswer = fx->path("多媒体素材/题目/图片题/图1.jpg");
             editor->chooseQuestionPicture();
             dialogs.fileAnswer = fx->path("多媒体素材/答案/图片题答案/答1.jpg");
             editor->chooseAnswerPicture();
             // Shows the question picture side before the grab.
             editor->showQuestionSide(true);
         }},
        {question_kind::multimedia,
         [&] {
             dialogs.fileAnswer = fx->path("多媒体素材/题目/音频题/歌.mp3");
             editor->chooseMedia();
         }},
    };
    for (const Case &c : cases) {
        editor->kindList->setCurrentText(c.kind);
        c.fill();
        if (c.kind == question_kind::qa || c.kind == question_kind::choice || c.kind == question_kind::matching) {
            // For the three text kinds, a click near the top of the look group shows that kind's
            // first preview panel: index 0 for choice, 1 for question and answer, 2 for matching.
            QTest::mouseClick(editor->questionLookGroup, Qt::LeftButton, {}, QPoint(150, 8));
            QVERIFY(editor->previewPanels[size_t(c.kind == question_kind::choice ? 0 : c.kind == question_kind::qa ? 1 : 2)][0]->isVisible());
        }
        // Grab names number the kinds by their position in question_kind::all(), starting at 1.
        const int n = int(question_kind::all().indexOf(c.kind)) + 1;
        grab(window.get(), QStringLiteral("editor_%1_%2").arg(n).arg(c.kind));
        // On failure the message lists every recorded dialog text. Escape closes the stage preview
        // before the question is saved.
        QVERIFY2(editor->showStagePreview(), qPrintable(dialogs.all().join(" | ")));
        QVERIFY(editor->stagePreview()->isVisible());
        grab(window.get(), QStringLiteral("preview_%1_%2").arg(n).arg(c.kind));
        QTest::keyClick(editor->stagePreview(), Qt::Key_Escape);
        QVERIFY(!editor->stagePreview()->isVisible());
        QTest::mouseClick(editor->saveButton, Qt::LeftButton);
        QVERIFY2(dialogs.infos.last().endsWith(QStringLiteral("保存成功！")), qPrintable(dialogs.infos.last()));
    }
    // The preview marked nothing used and sent nothing.
    for (const Question &q : bank->listGroup(GroupKey{0, kRound1}))
        QVERIFY(!q.tmyes);
    // Five saves made five questions in issue 0. The checks show that previewing marked none of
    // them used and raised no errors.
    QCOMPARE(bank->listGroup(GroupKey{0, kRound1}).size(), 5);
    QVERIFY(dialogs.errors.isEmpty());
}

// QTEST_MAIN creates the application and runs the private slots in the order they are declared.
// The moc include is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestBankScreens)
#include "tst_bank_screens.moc"
