// The bank screens from the keyboard alone: the question editor (Tab order,
// Ctrl+Enter, Ctrl+1..6, Alt joins, Esc) and the maintenance list (Insert,
// Enter, Delete, Space, Ctrl+Up/Down, move to a position, find). Keys go to
// the focused widget through the application, as typed keys do.
#include "host/bank/bank.h"
#include "host/bank/question_draft.h"
#include "host/bank/question_list_model.h"
#include "host/bank/question_store.h"
#include "host/bank/ui/editor_screen.h"
#include "host/bank/ui/question_maintenance_screen.h"
#include "host/kit/app_context.h"
#include "host/kit/fonts.h"
#include "host/kit/screen.h"
#include "tests/support/bank_test_access.h"
#include "tests/support/fixture.h"
#include "tests/support/recording_players.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

namespace {
const QString kRound1 = QStringLiteral("必答题");

// The widget that takes the keys. On a screen smaller than the stage (the
// offscreen screen is 800 x 600) the stage is drawn through a graphics view,
// which holds the application's focus and hands keys to its own.
QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *view = qobject_cast<QGraphicsView *>(p)) {
            auto *proxy = view->scene() ? dynamic_cast<QGraphicsProxyWidget *>(view->scene()->focusItem()) : nullptr;
            if (proxy && proxy->widget())
                return proxy->widget()->focusWidget() ? proxy->widget()->focusWidget() : proxy->widget();
        }
    return w;
}

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = focused();
    QVERIFY2(w, "nothing has the keyboard focus");
    QTest::keyClick(w, Qt::Key(k), mods);
}

// Typed characters (any script), as an input method hands them over.
void type(const QString &text)
{
    QWidget *w = focused();
    QVERIFY2(w, "nothing has the keyboard focus");
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
} // namespace

class TestBankKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<Bank> bank;
    std::unique_ptr<RecordingPlayerFactory> players;
    ScriptedDialogs dialogs;
    std::unique_ptr<ShowWindow> window;
    MaintenanceScreen *tmlr = nullptr;
    QuestionEditorScreen *editor = nullptr;

    GroupKey round1() const { return GroupKey{0, kRound1}; }
    QStringList texts(const GroupKey &k)
    {
        QStringList out;
        for (const Question &q : bank->listGroup(k))
            out << QuestionDraft::boxText(q.tmmc);
        return out;
    }
    qint64 addQa(const QString &text)
    {
        QuestionDraft d;
        d.kind = question_kind::qa;
        d.question = text;
        d.answer = QStringLiteral("答");
        Question q = d.toQuestion({0, QStringLiteral("第一环节"), kRound1, {}, {}});
        QuestionStore s(bank.get());
        if (!s.add(q))
            qWarning() << s.lastError();
        return q.rowid;
    }
    Screen *top() const { return window->stack()->top(); }

private slots:
    void initTestCase() { installFontSubstitutions(); }
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        fx->copyDefaultFolder();
        ctx = std::make_unique<AppContext>(fx->root());
        bank = std::make_unique<Bank>();
        QVERIFY(bank->open(ctx->folder.database()));
        QVERIFY(bank->setRoundName(QStringLiteral("第一环节"), kRound1));
        players = std::make_unique<RecordingPlayerFactory>();
        dialogs = ScriptedDialogs();
        ctx->bank = bank.get();
        ctx->bankOpen = true;
        ctx->dialogs = &dialogs;
        ctx->players = players.get();
        window = std::make_unique<ShowWindow>();
        window->setGeometry(0, 0, 1024, 768);
        ctx->stack = window->stack();
        tmlr = new MaintenanceScreen(*ctx);
        editor = new QuestionEditorScreen(*ctx);
        tmlr->setEditor(editor);
        editor->setMaintenance(tmlr);
        window->stack()->adopt(tmlr);
        window->stack()->adopt(editor);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(window->stack()->push(tmlr));
        tmlr->chooseSlot(QStringLiteral("第一环节"));
    }
    void cleanup()
    {
        window.reset();
        bank.reset();
        ctx.reset();
        fx.reset();
    }

    void editorTakesTwentyFiveQuestionsFromTheKeyboard();
    void editorTabOrderJoinsAndLeaving();
    void listKeysOpenFlipMoveAndDelete();
    void moveToPositionKeepsNumberingWhole();
    void dragMovesRowsKeepingNumberingWhole();
    void findSelectsHitsAndShowsAnswers();
};

void TestBankKeyboard::editorTakesTwentyFiveQuestionsFromTheKeyboard()
{
    tmlr->menu->findChild<QAction *>("N1")->trigger();
    QCOMPARE(top(), editor);
    QCOMPARE(focused(), editor->choiceQuestionBox); // ready to type

    // Twenty question-and-answer questions.
    key(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(editor->kindList->currentText(), question_kind::qa);
    for (int i = 1; i <= 20; ++i) {
        QCOMPARE(focused(), editor->qaQuestionBox);
        type(QStringLiteral("第%1题：长江有多长？").arg(i));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), editor->qaAnswerBox);
        QVERIFY(editor->qaAnswerBox->isVisible());
        QVERIFY(editor->answerRadio->isChecked());
        type(QStringLiteral("约6300公里 %1").arg(i));
        key(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY2(dialogs.all().isEmpty(), qPrintable(dialogs.all().join('|'))); // no box on success
        QVERIFY(editor->hint->text().contains(QStringLiteral("第 %1 题").arg(i)));
        QVERIFY(!editor->hasUnsavedChanges());
    }
    // Five choice questions with their marks (question 3 has two).
    key(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(editor->kindList->currentText(), question_kind::choice);
    const QStringList marks = {"A", "C", "BD", "D", "B"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(focused(), editor->choiceQuestionBox);
        type(QStringLiteral("选择%1").arg(i + 1));
        for (int o = 0; o < 4; ++o) {
            key(Qt::Key_Tab);
            QCOMPARE(focused(), editor->optionBoxes[size_t(o)]);
            type(QStringLiteral("选项%1").arg(QChar(u'A' + o)));
        }
        for (const QChar m : marks[i])
            key(Qt::Key_1 + (m.unicode() - u'A'), Qt::ControlModifier);
        key(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY2(dialogs.all().isEmpty(), qPrintable(dialogs.all().join('|')));
    }
    // Nothing typed since the last save: Esc leaves without asking.
    key(Qt::Key_Escape);
    QVERIFY(dialogs.questions.isEmpty());
    QCOMPARE(top(), tmlr);

    const QList<Question> stored = bank->listGroup(round1());
    QCOMPARE(stored.size(), 25);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(stored[i].ctsx, i + 1);
        QCOMPARE(stored[i].tmlx, question_kind::qa);
        QCOMPARE(QuestionDraft::boxText(stored[i].tmmc), QStringLiteral("第%1题：长江有多长？").arg(i + 1));
        QCOMPARE(QuestionDraft::boxText(stored[i].danr), QStringLiteral("约6300公里 %1").arg(i + 1));
    }
    for (int i = 0; i < 5; ++i) {
        const Question &q = stored[20 + i];
        QCOMPARE(q.tmlx, question_kind::choice);
        QCOMPARE(QuestionDraft::boxText(q.tmmc), QStringLiteral("选择%1").arg(i + 1));
        QCOMPARE(q.zqda, marks[i]);
        QCOMPARE(q.daText(3), QStringLiteral("选项D"));
        QVERIFY(q.da[4].isNull());
    }
}

void TestBankKeyboard::editorTabOrderJoinsAndLeaving()
{
    tmlr->menu->findChild<QAction *>("N1")->trigger();
    QCOMPARE(top(), editor);
    // Choice page: Shift+Tab from the question goes round to option F; a
    // second Ctrl+1 takes the mark back.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), editor->optionBoxes[5]);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), editor->choiceQuestionBox);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), editor->optionBoxes[1]);
    key(Qt::Key_1, Qt::ControlModifier);
    key(Qt::Key_3, Qt::ControlModifier);
    key(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(editor->draft().correctLetters(), QString("C"));
    QVERIFY(editor->choiceQuestionBox->toPlainText().isEmpty()); // Tab typed nothing

    // Matching page: question, then left and right item of each row; Alt+1,
    // Alt+C joins left 1 to right 3; Ctrl+Enter does not break the line.
    key(Qt::Key_PageDown, Qt::ControlModifier);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(editor->kindList->currentText(), question_kind::matching);
    QCOMPARE(focused(), editor->matchingQuestionBox);
    type(QStringLiteral("把诗人和朝代连起来"));
    const QStringList left = {"李白", "苏轼"}, right = {"宋", "元", "唐"};
    key(Qt::Key_Tab);
    QCOMPARE(focused(), editor->leftBoxes[0]);
    type(left[0]);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), editor->rightBoxes[0]);
    type(right[0]);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), editor->leftBoxes[1]);
    type(left[1]);
    key(Qt::Key_Tab);
    type(right[1]);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), editor->rightBoxes[2]);
    type(right[2]);
    key(Qt::Key_1, Qt::AltModifier);
    key(Qt::Key_C, Qt::AltModifier);
    key(Qt::Key_2, Qt::AltModifier);
    key(Qt::Key_A, Qt::AltModifier);
    key(Qt::Key_B, Qt::AltModifier); // no left item pending: no join
    QVERIFY(editor->hasUnsavedChanges());

    // Esc with unsaved changes asks; No stays, Yes leaves without saving.
    dialogs.yesNoAnswers = {false};
    key(Qt::Key_Escape);
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(top(), editor);
    key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(dialogs.all().isEmpty());
    const QList<Question> stored = bank->listGroup(round1());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(QuestionDraft::boxText(stored[0].tmmc), QStringLiteral("把诗人和朝代连起来"));
    QCOMPARE(stored[0].da[0].toString(), QString("13"));
    QCOMPARE(stored[0].da[1].toString(), QString("21"));
    QVERIFY(stored[0].da[2].isNull());
    QCOMPARE(stored[0].lxy[2].toString(), QString("唐"));

    type(QStringLiteral("没存的题"));
    dialogs.yesNoAnswers = {true};
    key(Qt::Key_Escape);
    QCOMPARE(dialogs.questions.size(), 2);
    QCOMPARE(top(), tmlr);
    QCOMPARE(bank->listGroup(round1()).size(), 1);

    // The shortcuts are named in the tooltips.
    QVERIFY(editor->saveButton->toolTip().contains("Ctrl+Enter"));
    QVERIFY(editor->exitButton->toolTip().contains("Esc"));
    QVERIFY(editor->optionMarkAreas[2]->toolTip().contains("Ctrl+3"));
    QVERIFY(editor->leftButtons[4]->toolTip().contains("Alt+5"));
    QVERIFY(editor->rightButtons[1]->toolTip().contains("Alt+B"));
}

void TestBankKeyboard::listKeysOpenFlipMoveAndDelete()
{
    for (int i = 1; i <= 6; ++i)
        addQa(QStringLiteral("q%1").arg(i));
    QVERIFY(tmlr->runQuery());
    tmlr->grid->setFocus();
    QCOMPARE(focused(), tmlr->grid);

    // Space flips the used mark of the current question, twice restores it.
    key(Qt::Key_Space);
    QVERIFY(bank->listGroup(round1())[0].tmyes);
    key(Qt::Key_Space);
    QVERIFY(!bank->listGroup(round1())[0].tmyes);
    // Ctrl+Down / Ctrl+Up move it; the cursor follows.
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(texts(round1()), (QStringList{"q2", "q3", "q1", "q4", "q5", "q6"}));
    QCOMPARE(tmlr->grid->currentIndex().row(), 2);
    key(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(texts(round1()), (QStringList{"q2", "q1", "q3", "q4", "q5", "q6"}));

    // Insert opens the editor for a new question (also from the round list,
    // right after choosing the round), Enter and F2 for the current one.
    tmlr->slotList->setFocus();
    key(Qt::Key_Insert);
    QCOMPARE(top(), editor);
    QVERIFY(!editor->changeMode());
    key(Qt::Key_Escape);
    QCOMPARE(top(), tmlr);
    QCOMPARE(focused(), tmlr->grid); // back on the list
    for (int k : {int(Qt::Key_Return), int(Qt::Key_F2)}) {
        key(k);
        QCOMPARE(top(), editor);
        QVERIFY(editor->changeMode());
        QCOMPARE(editor->qaQuestionBox->toPlainText(), QString("q1"));
        key(Qt::Key_Escape);
        QCOMPARE(top(), tmlr);
    }

    // Delete asks first; No keeps, Yes deletes and renumbers.
    dialogs.yesNoAnswers = {false};
    key(Qt::Key_Delete);
    QCOMPARE(dialogs.questions, QStringList{"确定要删除题目吗？"});
    QCOMPARE(bank->listGroup(round1()).size(), 6);
    dialogs.yesNoAnswers = {true};
    key(Qt::Key_Delete);
    QCOMPARE(texts(round1()), (QStringList{"q2", "q3", "q4", "q5", "q6"}));
    QList<int> orders;
    for (const Question &q : bank->listGroup(round1()))
        orders << q.ctsx;
    QCOMPARE(orders, (QList<int>{1, 2, 3, 4, 5}));
    QVERIFY(dialogs.all().isEmpty());
}

void TestBankKeyboard::moveToPositionKeepsNumberingWhole()
{
    for (int i = 1; i <= 8; ++i)
        addQa(QStringLiteral("q%1").arg(i));
    QVERIFY(tmlr->runQuery());
    // Two rows chosen from the keyboard (the last two) go to position 2 in
    // one step, in their order.
    tmlr->grid->setFocus();
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(tmlr->selectedRowids().size(), 2);
    key(Qt::Key_G, Qt::ControlModifier);
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    QCOMPARE(texts(round1()), (QStringList{"q1", "q7", "q8", "q2", "q3", "q4", "q5", "q6"}));
    QList<int> orders;
    for (const Question &q : bank->listGroup(round1()))
        orders << q.ctsx;
    QCOMPARE(orders, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(tmlr->selectedRowids().size(), 2); // the moved rows stay chosen
    QCOMPARE(tmlr->grid->currentIndex().row(), 1);
    QCOMPARE(focused(), tmlr->grid);

    // The store: a position past the end puts the rows last; a group with
    // gaps in its numbers comes out numbered 1..n; rows of two groups are
    // refused and nothing changes.
    QuestionStore store(bank.get());
    const QList<Question> before = bank->listGroup(round1());
    const QStringList moved = texts(round1());
    QVERIFY(store.moveTo({before[0].rowid}, 99));
    QCOMPARE(texts(round1()).last(), QString("q1"));
    QVERIFY(store.moveTo({before[0].rowid}, 1));
    QCOMPARE(texts(round1()), moved);
    QVERIFY(store.moveTo({before[0].rowid}, 99));
    QSqlQuery gap(BankTestAccess::database(*bank));
    QVERIFY(gap.exec(QStringLiteral("update tiku set ctsx=ctsx*3")));
    QVERIFY(store.moveTo({bank->listGroup(round1())[7].rowid}, 1));
    QCOMPARE(texts(round1()), (QStringList{"q1", "q7", "q8", "q2", "q3", "q4", "q5", "q6"}));
    orders.clear();
    for (const Question &q : bank->listGroup(round1()))
        orders << q.ctsx;
    QCOMPARE(orders, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QVERIFY(bank->setRoundName(QStringLiteral("第三环节"), QStringLiteral("抢答")));
    QuestionDraft d;
    d.kind = question_kind::qa;
    d.question = QStringLiteral("别组");
    Question other = d.toQuestion({0, QStringLiteral("第三环节"), QStringLiteral("抢答"), {}, {}});
    QVERIFY(store.add(other));
    QVERIFY(!store.moveTo({other.rowid, bank->listGroup(round1())[3].rowid}, 1));
    QVERIFY(!store.lastError().isEmpty());
    QCOMPARE(texts(round1()), (QStringList{"q1", "q7", "q8", "q2", "q3", "q4", "q5", "q6"}));
}

void TestBankKeyboard::dragMovesRowsKeepingNumberingWhole()
{
    for (int i = 1; i <= 8; ++i)
        addQa(QStringLiteral("q%1").arg(i));
    QVERIFY(tmlr->runQuery());
    QTableView *grid = tmlr->grid;
    QuestionListModel *m = tmlr->model();
    auto orders = [&] {
        QList<int> out;
        for (const Question &q : bank->listGroup(round1()))
            out << q.ctsx;
        return out;
    };
    // A drag as the list receives it: the dragged rows' data enter the list,
    // move over it and are let go at a point.
    auto drop = [&](QAbstractItemModel *from, const QModelIndexList &rows, const QPoint &at) {
        std::unique_ptr<QMimeData> data(from->mimeData(rows));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QDropEvent e(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
        return e.isAccepted();
    };
    // The last two rows, dropped on the upper half of row 2: they stand
    // there, in their order, and the group is numbered 1..8.
    grid->selectionModel()->select(QItemSelection(m->index(6, 0), m->index(7, QuestionListModel::ColumnCount - 1)),
                                   QItemSelectionModel::ClearAndSelect);
    const QRect second = grid->visualRect(m->index(1, QuestionListModel::ColTmmc));
    QVERIFY(drop(m, grid->selectionModel()->selectedIndexes(), second.center() - QPoint(0, second.height() / 4)));
    QCOMPARE(texts(round1()), (QStringList{"q1", "q7", "q8", "q2", "q3", "q4", "q5", "q6"}));
    QCOMPARE(orders(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(tmlr->selectedRowids().size(), 2); // the moved rows stay chosen
    QCOMPARE(grid->currentIndex().row(), 1);

    // Dropped on themselves (a short slip of the mouse): nothing moves.
    QVERIFY(drop(m, grid->selectionModel()->selectedIndexes(), grid->visualRect(m->index(2, 1)).center()));
    QCOMPARE(texts(round1()), (QStringList{"q1", "q7", "q8", "q2", "q3", "q4", "q5", "q6"}));

    // The first row, dropped on the empty space below the list: last.
    const QRect last = grid->visualRect(m->index(7, QuestionListModel::ColTmmc));
    QVERIFY(drop(m, {m->index(0, 0)}, QPoint(last.center().x(), last.bottom() + 40)));
    QCOMPARE(texts(round1()), (QStringList{"q7", "q8", "q2", "q3", "q4", "q5", "q6", "q1"}));
    QCOMPARE(orders(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Rows dragged from another list (another window's) are not taken.
    QuestionStore store(bank.get());
    QuestionListModel other(&store);
    QVERIFY(other.setQuery(m->query()));
    QVERIFY(!drop(&other, {other.index(0, 0)}, second.center()));
    QCOMPARE(texts(round1()), (QStringList{"q7", "q8", "q2", "q3", "q4", "q5", "q6", "q1"}));
    QVERIFY(dialogs.all().isEmpty());
}

void TestBankKeyboard::findSelectsHitsAndShowsAnswers()
{
    addQa(QStringLiteral("长江的源头"));
    addQa(QStringLiteral("黄河"));
    addQa(QStringLiteral("Yangtze 长江"));
    QuestionDraft c;
    c.kind = question_kind::choice;
    c.question = QStringLiteral("哪条河最长");
    c.options = {QStringLiteral("黄河"), QStringLiteral("珠江"), QStringLiteral("长江"), QStringLiteral("淮河"), {}, {}};
    c.marks = {true, false, true, false, false, false};
    Question choice = c.toQuestion({0, QStringLiteral("第一环节"), kRound1, {}, {}});
    QuestionStore store(bank.get());
    QVERIFY(store.add(choice));
    QVERIFY(bank->setRoundName(QStringLiteral("第三环节"), QStringLiteral("抢答")));
    QuestionDraft far;
    far.kind = question_kind::qa;
    far.question = QStringLiteral("别的环节");
    far.answer = QStringLiteral("珠穆朗玛");
    Question farQ = far.toQuestion({0, QStringLiteral("第三环节"), QStringLiteral("抢答"), {}, {}});
    QVERIFY(store.add(farQ));
    QVERIFY(tmlr->runQuery());

    // The answer and correct-option columns.
    QAbstractItemModel *m = tmlr->grid->model();
    QCOMPARE(m->data(m->index(0, QuestionListModel::ColAnswer)).toString(), QString("答"));
    QCOMPARE(m->data(m->index(3, QuestionListModel::ColCorrect)).toString(), QString("AC"));
    QCOMPARE(m->data(m->index(3, QuestionListModel::ColAnswer)).toString(), QString("黄河；长江"));

    // A word in questions and options: every hit selected, the first current;
    // F3 goes on to the next hit. Latin letters in any case.
    tmlr->grid->setFocus();
    key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(focused(), tmlr->findBox);
    type(QStringLiteral("长江"));
    key(Qt::Key_Return);
    QList<qint64> expected{tmlr->model()->rowidAt(0), tmlr->model()->rowidAt(2), tmlr->model()->rowidAt(3)};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(tmlr->selectedRowids(), expected);
    QCOMPARE(tmlr->grid->currentIndex().row(), 0);
    QCOMPARE(focused(), tmlr->grid);
    key(Qt::Key_F3);
    QCOMPARE(tmlr->grid->currentIndex().row(), 2);
    QCOMPARE(tmlr->findText(QStringLiteral("yangTZE")), 1);
    QCOMPARE(tmlr->findText(QStringLiteral("100%")), 0); // wildcards are plain characters
    QCOMPARE(tmlr->findResult->text(), QString("没有找到"));

    // A word only another round of the issue has: that round is listed.
    QCOMPARE(tmlr->findText(QStringLiteral("珠穆朗玛")), 1);
    QCOMPARE(tmlr->slot(), QString("第三环节"));
    QCOMPARE(tmlr->selectedRowids(), QList<qint64>{farQ.rowid});

    // Duplicates of the issue: the same question and answer again in round 1
    // (and in round 3) are listed; a different answer is no twin.
    tmlr->chooseSlot(QStringLiteral("第一环节"));
    QVERIFY(tmlr->listDuplicates() == 0);
    QCOMPARE(tmlr->findResult->text(), QString("没有重复"));
    const qint64 twin = addQa(QStringLiteral("黄河"));
    QuestionDraft other;
    other.kind = question_kind::qa;
    other.question = QStringLiteral("黄河");
    other.answer = QStringLiteral("另一个答案");
    Question notTwin = other.toQuestion({0, QStringLiteral("第一环节"), kRound1, {}, {}});
    QVERIFY(store.add(notTwin));
    QVERIFY(tmlr->runQuery());
    tmlr->grid->setFocus();
    key(Qt::Key_D, Qt::ControlModifier);
    QList<qint64> twins{tmlr->model()->rowidAt(1), twin};
    std::sort(twins.begin(), twins.end());
    QCOMPARE(tmlr->selectedRowids(), twins);
    QCOMPARE(tmlr->findResult->text(), QString("重复 2 道"));
}

QTEST_MAIN(TestBankKeyboard)
#include "tst_bank_keyboard.moc"
