// Question maintenance on a real SQLite bank: each kind written and read back,
// numbering, moves, delete-and-renumber, bulk marks and looks, the grid's list
// shapes and filter, lazy paging, all-or-nothing writes, and media copying.
#include "tests/support/bank_test_access.h"
#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/bank/media_files.h"
#include "host/bank/question_draft.h"
#include "host/bank/question_list_model.h"
#include "host/bank/question_store.h"
#include "host/kit/fonts.h"
#include "tests/support/fixture.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
// Round names as stored in bshj. The numbering and listing tests show how each is keyed: kPlain
// rows are keyed by issue and round only, kBoard rows also by tmfz, and kValue rows by both tmfz
// and th.
const QString kPlain = QStringLiteral("必答题");
const QString kBoard = QStringLiteral("抢答题");
const QString kValue = QStringLiteral("风险题");

// The fields are issue, round label, round name and two empty keys. The default issue of 1 puts
// the question in group {1, kPlain}, which most tests use.
EditorTarget plainTarget(int qs = 1) { return {qs, QStringLiteral("第一环节"), kPlain, {}, {}}; }

// The answer is the text with 答 in front, so every question gets its own answer. For example,
// qaDraft("a") gives the answer "答a".
QuestionDraft qaDraft(const QString &text)
{
    QuestionDraft d;
    d.kind = question_kind::qa;
    d.question = text;
    d.answer = QStringLiteral("答") + text;
    return d;
}

// The raw stored value of a column, null kept.
QVariant column(Bank &bank, qint64 rowid, const QString &name)
{
    // Reads through the test access to the bank's own connection, so it sees this connection's
    // writes. A missing row returns the string "<missing>" rather than a null, so an expected
    // "<null>" can never match an absent row.
    QSqlQuery q(BankTestAccess::database(bank));
    // A column name cannot be a bound parameter, so it is spliced in with arg. Every caller in
    // this file passes a literal column name.
    q.prepare(QStringLiteral("select %1 from tiku where rowid=:id").arg(name)); // test-only, fixed column names
    q.bindValue(QStringLiteral(":id"), rowid);
    if (!q.exec() || !q.next())
        return QVariant(QStringLiteral("<missing>"));
    return q.value(0);
}

// Reads a single page of up to 10000 rows from offset 0, so any list in these tests comes back
// whole in one call.
QList<int> orders(QuestionStore &store, const ListQuery &l)
{
    QList<int> out;
    for (const ListRow &r : store.page(l, 0, 10000))
        out << r.ctsx;
    return out;
}
} // namespace

// Registering the type lets QTest::addColumn<ListQuery> and QFETCH carry ListQuery values in the
// data-driven list test.
Q_DECLARE_METATYPE(ListQuery)

class TestQuestionStore : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Each test function gets a new bank in init and loses it in cleanup.
    std::unique_ptr<Bank> bank;
    // It is built from bank.get() and keeps that pointer, so it must be reset before bank.
    std::unique_ptr<QuestionStore> store;

    // toQuestion builds the row and add fills in q.rowid. If add fails, only a warning is printed
    // and the unset rowid is returned, so the caller's next comparison fails instead.
    qint64 addQa(const QString &text, const EditorTarget &t = plainTarget())
    {
        Question q = qaDraft(text).toQuestion(t);
        if (!store->add(q))
            qWarning() << store->lastError();
        return q.rowid;
    }
    // Turns each stored tmmc back into editor text, for example "q1\r\n" becomes "q1". Names come
    // out in listGroup order, which the move tests read as the current ctsx order.
    QStringList texts(const GroupKey &k)
    {
        QStringList out;
        for (const Question &q : bank->listGroup(k))
            out << QuestionDraft::boxText(q.tmmc);
        return out;
    }

private slots:
    // Runs once before all test functions, unlike init, which runs before each one.
    void initTestCase() { installFontSubstitutions(); }
    void init()
    {
        // A new fixture folder and bank for each test, so no test's rows change another test's
        // numbering, counts or search results.
        fx = std::make_unique<ProgramFolderFixture>();
        bank = std::make_unique<Bank>();
        // If the bank cannot open, this test function stops here with the bank's own error text.
        QVERIFY2(bank->open(fx->path("database/sys_main.db")), qPrintable(bank->lastError()));
        store = std::make_unique<QuestionStore>(bank.get());
    }
    void cleanup()
    {
        // The teardown order is the reverse of creation: the store goes before the bank it points
        // at, and the bank goes before the fixture that supplies its file.
        store.reset();
        bank.reset();
        fx.reset();
    }

    void kindsWriteAndReadBack_data();
    void kindsWriteAndReadBack();
    void changeKeepsKeysAndWritesOnlyTheKindsColumns();
    void numberingInEmptyAndNonEmptyGroups();
    void moveUpAndDown();
    void deleteAndRenumberKeepsOrder();
    void usedMarksAndBulkLooksOverSelection();
    void listShapesAndDisplayFilter_data();
    void listShapesAndDisplayFilter();
    void modelFetchesPagesLazily();
    void failedWriteHalfWayChangesNothing();
    void findFollowsEveryWrite();
    void draftChecksAndTexts_data();
    void draftChecksAndTexts();
    void issueAndFontSizeParsing();
    void mediaIsCopiedIntoItsFolder();
};

void TestQuestionStore::findFollowsEveryWrite()
{
    // One question ends its text with 长 and starts its answer with 江: a
    // word never runs from one text into the next.
    const qint64 source = addQa(QStringLiteral("长江的源头"));
    // Stored, the text is "问长\r\n" and the answer "江河". A search for 长江 must not join the end of
    // one field to the start of the next.
    QuestionDraft split = qaDraft(QStringLiteral("问长"));
    split.answer = QStringLiteral("江河");
    Question splitQ = split.toQuestion(plainTarget());
    QVERIFY(store->add(splitQ));
    QuestionDraft c;
    c.kind = question_kind::choice;
    c.question = QStringLiteral("Which river?");
    // Option B holds 长城 and options C to F are empty. The position check below relies on this
    // question being added third.
    c.options = {QStringLiteral("Yangtze"), QStringLiteral("长城"), {}, {}, {}, {}};
    c.marks = {true, false, false, false, false, false};
    Question choice = c.toQuestion(plainTarget());
    QVERIFY(store->add(choice));
    // Fields in order: issue, round, board flag, item (tmfz), number (th), used filter. This
    // covers the whole plain group of issue 1.
    const ListQuery list{1, kPlain, false, {}, {}, UsedFilter::All};
    // Collects the hit rowids in the order find returns them.
    auto found = [&](const QString &word) {
        QList<qint64> ids;
        for (const ListHit &h : store->find(list, word))
            ids << h.rowid;
        return ids;
    };
    QCOMPARE(found(QStringLiteral("长江")), QList<qint64>{source});
    // A single character matches both the text of the first question and the answer of the second.
    QCOMPARE(found(QStringLiteral("江")), (QList<qint64>{source, splitQ.rowid})); // one character
    QCOMPARE(found(QStringLiteral("yangTZE")), QList<qint64>{choice.rowid});     // options, any case
    // The choice question is the third row in the list, so its zero-based position is 2.
    QCOMPARE(store->find(list, QStringLiteral("长城")).first().position, 2);

    // This connection's writes: a change, a delete, a new question.
    Question changed = *bank->byRowid(source);
    changed.tmmc = QStringLiteral("黄河的源头");
    changed.danr = QStringLiteral("答黄河");
    QVERIFY(store->change(changed));
    QVERIFY(found(QStringLiteral("长江")).isEmpty());
    QCOMPARE(found(QStringLiteral("黄河")), QList<qint64>{source});
    // The deleted question's answer 江河 must no longer be found.
    QVERIFY(store->deleteAndRenumber({splitQ.rowid}, GroupKey{1, kPlain}));
    QVERIFY(found(QStringLiteral("江河")).isEmpty());
    const qint64 added = addQa(QStringLiteral("珠江"));
    QCOMPARE(found(QStringLiteral("珠江")), QList<qint64>{added});

    // Another connection's write (as an import's worker makes), and the
    // bank closed and opened again.
    {
        Bank other;
        QVERIFY(other.open(bank->fileName()));
        QuestionStore otherStore(&other);
        // Issue 2 is an empty group, so this question becomes the only hit there, and issue 1 has
        // none.
        Question q = qaDraft(QStringLiteral("澜沧江")).toQuestion(plainTarget(2));
        QVERIFY(otherStore.add(q));
    }
    // The only hit for 澜沧 in issue 2 is in round kPlain, reported as the pair {kPlain, 1}.
    QCOMPARE(store->findInIssue(2, QStringLiteral("澜沧")), (QList<QPair<QString, int>>{{kPlain, 1}}));
    QVERIFY(store->findInIssue(1, QStringLiteral("澜沧")).isEmpty());
    const QString file = bank->fileName();
    // Closing and reopening the same file must keep earlier changes searchable, with nothing tied
    // to the old connection.
    bank->close();
    QVERIFY(bank->open(file));
    QCOMPARE(found(QStringLiteral("黄河")), QList<qint64>{source});
    // None of the finds or writes above may leave an error behind.
    QVERIFY(store->lastError().isEmpty());
}

void TestQuestionStore::kindsWriteAndReadBack_data()
{
    // A kind string; the test body builds a different draft for each kind.
    QTest::addColumn<QString>("kind");
    // column -> expected stored value ("<null>" for null)
    QTest::addColumn<QVariantMap>("expected");
    // The marker used in the expected map for a stored null. The test body turns a real null into
    // the same text before comparing.
    const QString null = QStringLiteral("<null>");
    // The multi-line text is stored with CR LF after every line, including the last. Option D
    // holds only spaces and is stored as null. A is toggled twice, so the answer is BC. Colours
    // are stored as red + green×256 + blue×65536: red gives 255, yellow gives 255 + 255×256 =
    // 65535, and white gives 16777215.
    QTest::newRow("choice") << question_kind::choice
                            << QVariantMap{{"tmmc", "水的化学式是？\r\n第二行 \"引号\" 'x'\r\n"},
                                           {"da1", "CO2"}, {"da2", "H2O"}, {"da3", "它's \"O2\""}, {"da4", null},
                                           {"da5", null}, {"da6", null}, {"zqda", "BC"}, {"danr", null},
                                           {"lxz1", null}, {"tmfont", "宋体"}, {"tmsize", "36"},
                                           {"tmcolor", "255"}, {"tmbjs", "0"}, {"dafont", "黑体"}, {"dasize", "24"},
                                           {"dacolor", "65535"}, {"dabjs", "16777215"}, {"tmfz", null}, {"th", null},
                                           {"tmyes", "0"}};
    // The answer keeps its inner line break as CR LF and gains one at the end. The choice columns
    // stay null.
    QTest::newRow("question-and-answer") << question_kind::qa
                                         << QVariantMap{{"tmmc", "最长的河流？\r\n"}, {"danr", "长江\r\n6300千米\r\n"},
                                                        {"da1", null}, {"zqda", null}, {"tmsize", "36"}, {"dacolor", "65535"}};
    // Each pair is stored as a left digit then a right digit. 13 joins 法国 with the third right
    // item and 21 joins 日本 with 巴黎. The empty fifth items stay null.
    QTest::newRow("matching") << question_kind::matching
                              << QVariantMap{{"tmmc", "国家与首都\r\n"}, {"lxz1", "法国"}, {"lxy1", "巴黎"}, {"lxz5", null},
                                             {"lxy5", null}, {"da1", "13"}, {"da2", "21"}, {"da3", null},
                                             {"da4", null}, {"da5", null}, {"da6", null}, {"danr", null}};
    // File names are stored as given, with no CR LF. The looks columns are null even though the
    // draft has looks set.
    QTest::newRow("picture") << question_kind::picture
                             << QVariantMap{{"tmmc", "题图1.jpg"}, {"danr", "答案图1.jpg"}, {"tmfont", null}, {"tmsize", null},
                                            {"tmcolor", null}, {"da1", null}, {"lxz1", null}};
    // The media name keeps its case and no answer is stored.
    QTest::newRow("multimedia") << question_kind::multimedia
                                << QVariantMap{{"tmmc", "歌曲.MP3"}, {"danr", null}, {"tmsize", null}, {"da1", null}};
}

void TestQuestionStore::kindsWriteAndReadBack()
{
    QFETCH(QString, kind);
    QFETCH(QVariantMap, expected);
    QuestionDraft d;
    d.kind = kind;
    // Font, size, text colour and background colour. These give the expected tmfont, tmsize,
    // tmcolor and tmbjs values above.
    d.questionLook = {QStringLiteral("宋体"), 36, QColor(255, 0, 0), QColor(0, 0, 0)};
    d.answerLook = {QStringLiteral("黑体"), 24, QColor(255, 255, 0), QColor(255, 255, 255)};
    if (kind == question_kind::choice) {
        d.question = QStringLiteral("水的化学式是？\n第二行 \"引号\" 'x'");
        d.options = {QStringLiteral("CO2"), QStringLiteral("H2O"), QStringLiteral("它's \"O2\""), QStringLiteral("  "), {}, {}};
        // toggleMark counts from zero: 1 is B and 2 is C.
        d.toggleMark(1);
        d.toggleMark(2);
        d.toggleMark(0);
        d.toggleMark(0); // clicking A again unmarks it
    } else if (kind == question_kind::qa) {
        d.question = QStringLiteral("最长的河流？");
        d.answer = QStringLiteral("长江\n6300千米");
    } else if (kind == question_kind::matching) {
        d.question = QStringLiteral("国家与首都");
        d.left = {QStringLiteral("法国"), QStringLiteral("日本"), QStringLiteral("埃及"), QStringLiteral("巴西"), {}};
        d.right = {QStringLiteral("巴黎"), QStringLiteral("东京"), QStringLiteral("开罗"), QStringLiteral("巴西利亚"), {}};
        // leftClicked and rightClicked count from one: 1 is 法国 and 4 is 巴西利亚. The 1–4 join made
        // here is replaced just below.
        d.leftClicked(1);
        d.rightClicked(4);
        d.leftClicked(1);
        QVERIFY(d.rightClicked(3)); // a later join of the same left item replaces it
        QVERIFY(!d.rightClicked(2)); // no left item pending
        d.leftClicked(2);
        d.rightClicked(1);
    } else if (kind == question_kind::picture) {
        d.questionPicture = QStringLiteral("题图1.jpg");
        d.answerPicture = QStringLiteral("答案图1.jpg");
    } else {
        d.mediaName = QStringLiteral("歌曲.MP3");
    }
    // An empty string from check means the draft can be saved.
    QCOMPARE(d.check(), QString());
    // Issue 3 has no rows, so the new question is numbered 1.
    Question q = d.toQuestion(plainTarget(3));
    QVERIFY2(store->add(q), qPrintable(store->lastError()));
    QCOMPARE(column(*bank, q.rowid, "qs").toInt(), 3);
    QCOMPARE(column(*bank, q.rowid, "bshj").toString(), kPlain);
    QCOMPARE(column(*bank, q.rowid, "tmlx").toString(), kind);
    QCOMPARE(column(*bank, q.rowid, "ctsx").toInt(), 1);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant v = column(*bank, q.rowid, it.key());
        // A stored null becomes "<null>" so it can be compared with the expected map as text.
        const QString got = v.isNull() ? QStringLiteral("<null>") : v.toString();
        QVERIFY2(got == it.value().toString(), qPrintable(QStringLiteral("%1: got [%2], want [%3]").arg(it.key(), got, it.value().toString())));
    }
    // Read back into a draft: what the editor shows again.
    const QuestionDraft back = QuestionDraft::fromQuestion(*bank->byRowid(q.rowid));
    QCOMPARE(back.kind, kind);
    QCOMPARE(back.toQuestion(plainTarget(3)).tmmc, q.tmmc);
    // Only the text kinds store looks. Picture and media rows keep them null, so their looks
    // cannot come back.
    if (kind == question_kind::choice || kind == question_kind::qa || kind == question_kind::matching) {
        QCOMPARE(back.question, d.question);
        QCOMPARE(back.questionLook, d.questionLook);
        QCOMPARE(back.answerLook, d.answerLook);
    }
    // These must round-trip for every kind. Kinds without marks, pairs or an answer compare empty
    // values.
    QCOMPARE(back.correctLetters(), d.correctLetters());
    QCOMPARE(back.pairs, d.pairs);
    QCOMPARE(back.answer, d.answer);
}

void TestQuestionStore::changeKeepsKeysAndWritesOnlyTheKindsColumns()
{
    QuestionDraft d;
    d.kind = question_kind::matching;
    d.question = QStringLiteral("旧题");
    // The two joins below give the pairs 11 and 22, stored in da1 and da2.
    d.left[0] = QStringLiteral("甲");
    d.leftClicked(1);
    d.rightClicked(1);
    d.leftClicked(2);
    d.rightClicked(2);
    // Board round, issue 2, item 7. These are the keys that change must leave alone.
    Question q = d.toQuestion({2, QStringLiteral("第二环节"), kBoard, QStringLiteral("7"), {}});
    QVERIFY(store->add(q));
    QVERIFY(store->setUsed({q.rowid}, true));

    QuestionDraft c = QuestionDraft::fromQuestion(*bank->byRowid(q.rowid));
    c.question = QStringLiteral("新题");
    // With the second pair cleared, da2 is expected to be null after the change.
    c.pairs[1].clear(); // an emptied pair is written as null
    // The target deliberately has a different issue and round. change still keeps the row's issue
    // 2, kBoard, item 7, order 1 and used mark.
    Question changed = c.toQuestion({9, QStringLiteral("第一环节"), QStringLiteral("别处"), {}, {}});
    changed.rowid = q.rowid;
    QVERIFY2(store->change(changed), qPrintable(store->lastError()));
    const Question after = *bank->byRowid(q.rowid);
    QCOMPARE(after.tmmc, QStringLiteral("新题\r\n"));
    QCOMPARE(after.qs, 2);
    QCOMPARE(after.bshj, kBoard);
    QCOMPARE(after.tmfz.toString(), QStringLiteral("7"));
    QCOMPARE(after.ctsx, 1);
    QVERIFY(after.tmyes);
    // daText(0) reads da1, which still holds the first pair, left 1 with right 1.
    QCOMPARE(after.daText(0), QStringLiteral("11"));
    QVERIFY(column(*bank, q.rowid, "da2").isNull());

    // A picture question keeps its (absent) looks when changed.
    QuestionDraft p;
    p.kind = question_kind::picture;
    p.questionPicture = QStringLiteral("a.jpg");
    Question pq = p.toQuestion(plainTarget());
    QVERIFY(store->add(pq));
    p.questionPicture = QStringLiteral("b.jpg");
    Question pc = p.toQuestion(plainTarget());
    // change finds the row by rowid, so the new question takes the old row's id.
    pc.rowid = pq.rowid;
    QVERIFY(store->change(pc));
    QCOMPARE(column(*bank, pq.rowid, "tmmc").toString(), QStringLiteral("b.jpg"));
    QVERIFY(column(*bank, pq.rowid, "tmsize").isNull());

    // The row is gone: refused with a reason.
    QVERIFY(store->deleteAndRenumber({pq.rowid}, GroupKey{1, kPlain}));
    QVERIFY(!store->change(pc));
    QVERIFY(store->lastError().contains(QStringLiteral("已不在题库中")));
}

void TestQuestionStore::numberingInEmptyAndNonEmptyGroups()
{
    // Empty group: 1, then 2.
    QCOMPARE(column(*bank, addQa("a"), "ctsx").toInt(), 1);
    // Numbering in an empty group starts at 1 and then goes up by one.
    QCOMPARE(column(*bank, addQa("b"), "ctsx").toInt(), 2);
    // A group with a gap numbers after its maximum.
    const EditorTarget value{1, QStringLiteral("第六环节"), kValue, QStringLiteral("20"), QStringLiteral("3")};
    Question seeded = qaDraft("x").toQuestion(value);
    // bank->append stores the row with the given ctsx and no numbering of its own, leaving a gap
    // below 7.
    seeded.ctsx = 7;
    QVERIFY(bank->append(seeded));
    // The next number is the group's maximum plus one: 7 + 1 = 8. Free numbers below it are not
    // filled.
    QCOMPARE(column(*bank, addQa("c", value), "ctsx").toInt(), 8);
    // Board groups number on their own: another item, another number, another value.
    QCOMPARE(column(*bank, addQa("d", {1, QStringLiteral("第六环节"), kValue, QStringLiteral("20"), QStringLiteral("4")}), "ctsx").toInt(), 1);
    QCOMPARE(column(*bank, addQa("e", {1, QStringLiteral("第六环节"), kValue, QStringLiteral("30"), QStringLiteral("3")}), "ctsx").toInt(), 1);
    // A board group is keyed by tmfz alone, so two rows with item 54 get 1 and then 2.
    QCOMPARE(column(*bank, addQa("f", {1, QStringLiteral("第八环节"), kBoard, QStringLiteral("54"), {}}), "ctsx").toInt(), 1);
    QCOMPARE(column(*bank, addQa("g", {1, QStringLiteral("第八环节"), kBoard, QStringLiteral("54"), {}}), "ctsx").toInt(), 2);
    // Keys of board rows: tmfz for board rounds, th for slot 6 only.
    const qint64 r8 = addQa("h", {1, QStringLiteral("第八环节"), kBoard, QStringLiteral("9"), QStringLiteral("5")});
    QCOMPARE(column(*bank, r8, "tmfz").toString(), QStringLiteral("9"));
    QVERIFY(column(*bank, r8, "th").isNull());
    // Another issue is another group.
    QCOMPARE(column(*bank, addQa("i", plainTarget(2)), "ctsx").toInt(), 1);
}

void TestQuestionStore::moveUpAndDown()
{
    QList<qint64> ids;
    for (int i = 0; i < 4; ++i)
        ids << addQa(QStringLiteral("q%1").arg(i + 1));
    const GroupKey k{1, kPlain};
    int to = 0;
    // move takes the group, the row, up or down, and the group's row count. The first row cannot
    // move up and the last cannot move down, and the order stays the same.
    QCOMPARE(store->move(k, ids[0], true, 4, &to), MoveResult::AtEdge);
    QCOMPARE(store->move(k, ids[3], false, 4, &to), MoveResult::AtEdge);
    QCOMPARE(texts(k), (QStringList{"q1", "q2", "q3", "q4"}));
    // q3 at 3 swaps with q2 at 2, and `to` reports its new position, 2.
    QCOMPARE(store->move(k, ids[2], true, 4, &to), MoveResult::Moved);
    QCOMPARE(to, 2);
    QCOMPARE(texts(k), (QStringList{"q1", "q3", "q2", "q4"}));
    // q1 at 1 moving down swaps with q3, which now holds 2, so `to` is again 2.
    QCOMPARE(store->move(k, ids[0], false, 4, &to), MoveResult::Moved);
    QCOMPARE(to, 2);
    QCOMPARE(texts(k), (QStringList{"q3", "q1", "q2", "q4"}));
    QList<int> o;
    for (const Question &q : bank->listGroup(k))
        o << q.ctsx;
    // Moves swap numbers, so the group stays numbered 1 to n with no gaps.
    QCOMPARE(o, (QList<int>{1, 2, 3, 4}));

    // Slot 6 with a value but no question number: no neighbour in that key.
    const EditorTarget v{1, QStringLiteral("第六环节"), kValue, QStringLiteral("10"), QStringLiteral("1")};
    addQa("v1", v);
    const qint64 v2 = addQa("v2", v);
    // An empty th matches no row, since both rows have th 1. The full key from v.group() does find
    // the neighbour.
    GroupKey noNumber{1, kValue, QStringLiteral("10"), QStringLiteral("")};
    // The last argument is optional and is left out here.
    QCOMPARE(store->move(noNumber, v2, true, 2), MoveResult::NoNeighbour);
    QCOMPARE(store->move(v.group(), v2, true, 2, &to), MoveResult::Moved);
    QCOMPARE(texts(v.group()), (QStringList{"v2", "v1"}));
}

void TestQuestionStore::deleteAndRenumberKeepsOrder()
{
    QList<qint64> ids;
    for (int i = 0; i < 6; ++i)
        ids << addQa(QStringLiteral("q%1").arg(i + 1));
    const qint64 other = addQa("other", plainTarget(2));
    // Deletes q2 and q4, then renumbers what is left as 1 to 4 in the old order.
    QVERIFY(store->deleteAndRenumber({ids[1], ids[3]}, GroupKey{1, kPlain}));
    QCOMPARE(texts(GroupKey{1, kPlain}), (QStringList{"q1", "q3", "q5", "q6"}));
    QList<int> o;
    for (const Question &q : bank->listGroup(GroupKey{1, kPlain}))
        o << q.ctsx;
    QCOMPARE(o, (QList<int>{1, 2, 3, 4}));
    // A row in another issue keeps its number.
    QCOMPARE(column(*bank, other, "ctsx").toInt(), 1);
    // A whole round of one issue.
    addQa("b1", {1, QStringLiteral("第二环节"), kBoard, QStringLiteral("1"), {}});
    addQa("b2", {1, QStringLiteral("第二环节"), kBoard, QStringLiteral("2"), {}});
    addQa("b3", {2, QStringLiteral("第二环节"), kBoard, QStringLiteral("2"), {}});
    // Returns the number of rows removed: both issue 1 board rows, leaving issue 2 alone.
    QCOMPARE(store->deleteRound(1, kBoard), 2);
    // Only the issue 2 row is left. The ListQuery fields not given take their defaults.
    QCOMPARE(store->count({2, kBoard, true}), 1);
}

void TestQuestionStore::usedMarksAndBulkLooksOverSelection()
{
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i)
        ids << addQa(QStringLiteral("q%1").arg(i));
    // Start: 1 and 3 are used. Toggling 0 sets it and toggling 3 clears it, giving T, T, F, F, F.
    QVERIFY(store->setUsed({ids[1], ids[3]}, true));
    QVERIFY(store->toggleUsed(ids[0]));
    QVERIFY(store->toggleUsed(ids[3]));
    QList<bool> used;
    for (qint64 id : ids)
        used << bank->byRowid(id)->tmyes;
    QCOMPARE(used, (QList<bool>{true, true, false, false, false}));
    // A used mark stored as -1 (another program's yes) counts as yes.
    QSqlQuery(BankTestAccess::database(*bank)).exec(QStringLiteral("update tiku set tmyes=-1 where rowid=%1").arg(ids[4]));
    // -1 counts as used, so toggling it clears the mark.
    QVERIFY(store->toggleUsed(ids[4]));
    QVERIFY(!bank->byRowid(ids[4])->tmyes);

    // Only the fields set are written. Rows not selected, and fields not set, keep what they had.
    BulkLooks fonts;
    fonts.tmfont = QStringLiteral("宋体");
    fonts.dafont = QStringLiteral("楷体_GB2312");
    QVERIFY(store->setLooks({ids[0], ids[2]}, fonts));
    BulkLooks colors;
    // Stored as red + green×256 + blue×65536: red is 255 and green is 255×256 = 65280.
    colors.tmcolor = QString::number(winFromColor(Qt::red));
    colors.dacolor = QString::number(winFromColor(Qt::green));
    QVERIFY(store->setLooks({ids[2], ids[4]}, colors));
    auto looks = [&](qint64 id) {
        const Question q = *bank->byRowid(id);
        return QStringList{q.tmfont, q.dafont, q.tmcolor, q.dacolor};
    };
    // The other two values are the draft defaults. Row 2 gets both bulk writes.
    QCOMPARE(looks(ids[0]), (QStringList{"宋体", "楷体_GB2312", "16777215", "65535"}));
    // Row 1 was in neither selection, so it keeps every default.
    QCOMPARE(looks(ids[1]), (QStringList{"黑体", "黑体", "16777215", "65535"}));
    QCOMPARE(looks(ids[2]), (QStringList{"宋体", "楷体_GB2312", "255", "65280"}));
    QCOMPARE(looks(ids[4]), (QStringList{"黑体", "黑体", "255", "65280"}));
}

void TestQuestionStore::listShapesAndDisplayFilter_data()
{
    QTest::addColumn<ListQuery>("query");
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<QStringList>("tmfz");
    // The used filter picks rows 2 and 4 from the plain group, which the test body marks.
    QTest::newRow("plain, all") << ListQuery{1, kPlain, false, {}, {}, UsedFilter::All} << QList<int>{1, 2, 3, 4}
                                << QStringList{"", "", "", ""};
    QTest::newRow("plain, used") << ListQuery{1, kPlain, false, {}, {}, UsedFilter::Used} << QList<int>{2, 4}
                                 << QStringList{"", ""};
    QTest::newRow("plain, not used") << ListQuery{1, kPlain, false, {}, {}, UsedFilter::Unused} << QList<int>{1, 3}
                                     << QStringList{"", ""};
    // A whole board round in item order (2 before 10), then order.
    QTest::newRow("board, whole round") << ListQuery{1, kBoard, true, {}, {}, UsedFilter::All} << QList<int>{1, 2, 1, 1}
                                        << QStringList{"2", "2", "10", "25"};
    QTest::newRow("board, item") << ListQuery{1, kBoard, true, QStringLiteral("2"), {}, UsedFilter::All} << QList<int>{1, 2}
                                 << QStringList{"2", "2"};
    // The first item-2 row (order 1) is marked used, so only order 2 is left.
    QTest::newRow("board, item, not used") << ListQuery{1, kBoard, true, QStringLiteral("2"), {}, UsedFilter::Unused}
                                           << QList<int>{2} << QStringList{"2"};
    // Slot 6: a value without number lists by number, then order.
    QTest::newRow("value, no number") << ListQuery{1, kValue, true, QStringLiteral("10"), {}, UsedFilter::All}
                                      << QList<int>{1, 2, 1} << QStringList{"10", "10", "10"};
    QTest::newRow("value and number") << ListQuery{1, kValue, true, QStringLiteral("10"), QStringLiteral("12"), UsedFilter::All}
                                      << QList<int>{1} << QStringList{"10"};
    // Issue 7 has no rows, so the list is empty.
    QTest::newRow("other issue") << ListQuery{7, kPlain, false, {}, {}, UsedFilter::All} << QList<int>{} << QStringList{};
}

void TestQuestionStore::listShapesAndDisplayFilter()
{
    QFETCH(ListQuery, query);
    QFETCH(QList<int>, orders);
    QFETCH(QStringList, tmfz);
    QList<qint64> plain;
    for (int i = 0; i < 4; ++i)
        plain << addQa(QStringLiteral("p%1").arg(i));
    // The return value is not checked; this is setup for the filter rows.
    store->setUsed({plain[1], plain[3]}, true);
    auto board = [&](const QString &item) { return addQa("b", {1, QStringLiteral("第二环节"), kBoard, item, {}}); };
    board("10");
    board("2");
    const qint64 b2 = board("2");
    Q_UNUSED(b2);
    board("25");
    // In the item-2 group, listGroup's first row is the one with order 1.
    store->setUsed({bank->listGroup(GroupKey{1, kBoard, QStringLiteral("2")}).first().rowid}, true);
    auto value = [&](const QString &th) { return addQa("v", {1, QStringLiteral("第六环节"), kValue, QStringLiteral("10"), th}); };
    value("12");
    value("3");
    value("3");
    value("x"); // moved to another value below: it must not show
    // Raw SQL moves the th x row from item 10 to item 20.
    QSqlQuery(BankTestAccess::database(*bank)).exec(QStringLiteral("update tiku set tmfz=20 where th='x'"));

    // count must match the number of rows the page returns.
    QCOMPARE(store->count(query), orders.size());
    const QList<ListRow> rows = store->page(query, 0, 100);
    QList<int> gotOrders;
    QStringList gotTmfz;
    for (const ListRow &r : rows) {
        gotOrders << r.ctsx;
        gotTmfz << r.tmfz;
    }
    QCOMPARE(gotOrders, orders);
    QCOMPARE(gotTmfz, tmfz);
}

void TestQuestionStore::modelFetchesPagesLazily()
{
    QSqlDatabase db = BankTestAccess::database(*bank);
    // The 1000 appends are committed together. append takes each given ctsx, 1 to 1000.
    db.transaction();
    for (int i = 0; i < 1000; ++i) {
        Question q = qaDraft(QStringLiteral("第%1题\n第二行").arg(i + 1)).toQuestion(plainTarget());
        q.ctsx = i + 1;
        QVERIFY(bank->append(q));
    }
    db.commit();
    QuestionListModel m(store.get());
    QVERIFY(m.setQuery({1, kPlain, false, {}, {}, UsedFilter::All}));
    QCOMPARE(m.rowCount(), 1000);
    // setQuery and rowCount fetch no pages.
    QCOMPARE(m.pagesFetched(), 0);
    QCOMPARE(m.data(m.index(999, QuestionListModel::ColCtsx)).toInt(), 1000);
    // Reading row 999 fetches one page. Reading row 0 below fetches a second, so a page holds
    // fewer than 1000 rows.
    QCOMPARE(m.pagesFetched(), 1);
    // One line in the grid, the whole text in the tip.
    QCOMPARE(m.data(m.index(999, QuestionListModel::ColTmmc)).toString(), QStringLiteral("第1000题 第二行"));
    QCOMPARE(m.data(m.index(0, QuestionListModel::ColTmmc)).toString(), QStringLiteral("第1题 第二行"));
    QCOMPARE(m.pagesFetched(), 2);
    const qint64 id = m.rowidAt(500);
    QVERIFY(id > 0);
    // rowOf is the inverse of rowidAt.
    QCOMPARE(m.rowOf(id), 500);
    QCOMPARE(m.headerData(QuestionListModel::ColCtsx, Qt::Horizontal).toString(), QStringLiteral("出题顺序"));
    QCOMPARE(m.data(m.index(0, QuestionListModel::ColTmyes)).toString(), QString());
    store->setUsed({m.rowidAt(0)}, true);
    // The store write is not seen until refresh reads the list again. Used rows then show a check
    // mark.
    QVERIFY(m.refresh());
    QCOMPARE(m.data(m.index(0, QuestionListModel::ColTmyes)).toString(), QStringLiteral("✔"));
    // After close the model is empty, and rowAt returns nothing.
    m.close();
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(!m.rowAt(0));
}

void TestQuestionStore::failedWriteHalfWayChangesNothing()
{
    QList<qint64> ids;
    for (int i = 0; i < 6; ++i)
        ids << addQa(QStringLiteral("q%1").arg(i + 1));
    const GroupKey k{1, kPlain};
    // Records order, used mark, font and colour of every row, so any partial write would show up
    // as a difference.
    auto snapshot = [&] {
        QStringList s;
        QSqlQuery q(BankTestAccess::database(*bank));
        q.exec(QStringLiteral("select rowid, ctsx, tmyes, tmfont, tmcolor from tiku order by rowid"));
        while (q.next())
            s << QStringLiteral("%1:%2:%3:%4:%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                      q.value(3).toString(), q.value(4).toString());
        return s;
    };
    // A row the bank refuses to change part-way through each write.
    QSqlQuery t(BankTestAccess::database(*bank));
    // AND binds tighter than OR, so there are three separate triggers for refusal: any row getting
    // order 3, the order-5 row being marked used, and the order-4 row getting font 坏.
    QVERIFY(t.exec(QStringLiteral("create trigger refuse before update on tiku when new.ctsx=3 or new.tmyes=1 and old.ctsx=5"
                                  " or new.tmfont='坏' and old.ctsx=4 begin select raise(abort, 'refused'); end")));
    const QStringList before = snapshot();
    // Delete 1 and 2: renumbering reaches the row that would become 3 and fails.
    QVERIFY(!store->deleteAndRenumber({ids[0], ids[1]}, k));
    QVERIFY(store->lastError().contains(QStringLiteral("refused")));
    // The error carries the database's reason and also tells the user that nothing was changed.
    QVERIFY(store->lastError().contains(QStringLiteral("未作改动")));
    QCOMPARE(snapshot(), before);
    // The refusal comes at the order-5 row, and the rows marked before it are rolled back.
    QVERIFY(!store->setUsed(ids, true));
    QCOMPARE(snapshot(), before);
    BulkLooks bad;
    bad.tmfont = QStringLiteral("坏");
    // The refusal comes at the order-4 row.
    QVERIFY(!store->setLooks(ids, bad));
    QCOMPARE(snapshot(), before);
    // Moving order 4 up would give it 3, so the move reports Failed.
    QCOMPARE(store->move(k, ids[3], true, 6), MoveResult::Failed);
    QCOMPARE(snapshot(), before);

    // Writes after the failures still work.
    QVERIFY(t.exec(QStringLiteral("drop trigger refuse")));
    // The connection is not left in a failed transaction: a normal delete and renumber succeeds.
    QVERIFY(store->deleteAndRenumber({ids[0]}, k));
    QCOMPARE(store->count({1, kPlain}), 5);
}

void TestQuestionStore::draftChecksAndTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("question");
    // With fill 1, every kind's field is set at once; check reads only the fields for the draft's
    // kind.
    QTest::addColumn<int>("fill"); // 0 nothing, 1 the kind's answer, 2 a 100 KB text
    QTest::addColumn<QString>("message");
    // There is no mark and no text, and the missing mark is reported first.
    QTest::newRow("choice without a mark, empty text") << question_kind::choice << "" << 0 << "没有选择正确答案，请选择后在保存！";
    // Text of only spaces and a line break counts as empty.
    QTest::newRow("choice, empty text") << question_kind::choice << " \n " << 1 << "题目还没有输入，请检查！";
    QTest::newRow("choice, fine") << question_kind::choice << "题" << 1 << "";
    QTest::newRow("matching without joins") << question_kind::matching << "题" << 0 << "没有选择正确答案连线，请选择后在保存！";
    QTest::newRow("matching, empty text") << question_kind::matching << "" << 1 << "题目还没有输入，请检查！";
    QTest::newRow("question-and-answer, empty text") << question_kind::qa << "  " << 1 << "题目还没有输入，请检查！";
    // A 100 KB question with no answer is accepted.
    QTest::newRow("question-and-answer, 100 KB") << question_kind::qa << "" << 2 << "";
    QTest::newRow("picture without picture") << question_kind::picture << "" << 0 << "还没有选择题目图片，请选择后再保存！";
    // A picture name must be a bare file name. A relative folder part is refused.
    QTest::newRow("picture with a folder") << question_kind::picture << "" << 1 << "题目图片“../x.jpg”带有文件夹，只能使用文件名，请重新选择。";
    QTest::newRow("media without file") << question_kind::multimedia << "" << 0 << "还没有选择题目内容（多媒体文件），请选择后再保存！";
    QTest::newRow("media with a folder") << question_kind::multimedia << "" << 1 << "多媒体文件“C:\\a.mp3”带有文件夹，只能使用文件名，请重新选择。";
}

void TestQuestionStore::draftChecksAndTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, question);
    QFETCH(int, fill);
    QFETCH(QString, message);
    QuestionDraft d;
    d.kind = kind;
    // 102400 characters, which is 100 × 1024.
    d.question = fill == 2 ? QString(102400, QChar(u'题')) : question;
    if (fill == 1) {
        d.options[1] = QStringLiteral("B");
        d.toggleMark(1);
        d.leftClicked(1);
        d.rightClicked(2);
        d.questionPicture = QStringLiteral("../x.jpg");
        d.mediaName = QStringLiteral("C:\\a.mp3");
    }
    QCOMPARE(d.check(), message);
}

void TestQuestionStore::issueAndFontSizeParsing()
{
    QString m;
    // Spaces around the number are ignored, and 0 is a valid issue.
    QCOMPARE(parseIssue(QStringLiteral(" 12 ")), std::optional<int>(12));
    QCOMPARE(parseIssue(QStringLiteral("0")), std::optional<int>(0));
    // Empty, non-digit, fractional, out-of-range and inner-space inputs are all refused, each with
    // a message naming the 0 to 100 range.
    for (const char *bad : {"", "abc", "1.5", "101", "-1", "1 2"}) {
        QVERIFY2(!parseIssue(QString::fromUtf8(bad), &m), bad);
        QVERIFY(m.contains(QStringLiteral("0 到 100")));
    }
    QCOMPARE(QuestionDraft::parseFontSize(QStringLiteral("36")), std::optional<int>(36));
    // 9 and 101 fall outside the accepted size range, and units or Chinese numerals are refused.
    for (const char *bad : {"", "9", "101", "12pt", "二十"})
        QVERIFY2(!QuestionDraft::parseFontSize(QString::fromUtf8(bad), &m), bad);
    // Multi-line boxes store CR LF line ends with one after the last line.
    QCOMPARE(QuestionDraft::storedText(QStringLiteral("abc")), QStringLiteral("abc\r\n"));
    QCOMPARE(QuestionDraft::storedText(QStringLiteral("a\nb")), QStringLiteral("a\r\nb\r\n"));
    // An empty box stays empty instead of becoming a lone CR LF.
    QCOMPARE(QuestionDraft::storedText(QString()), QString());
    QCOMPARE(QuestionDraft::boxText(QStringLiteral("a\r\nb\r\n")), QStringLiteral("a\nb"));
    // boxText and then storedText gives back the original stored text.
    QCOMPARE(QuestionDraft::storedText(QuestionDraft::boxText(QStringLiteral("x\r\n"))), QStringLiteral("x\r\n"));
    QVERIFY(QuestionDraft::fontInstalled(QStringLiteral("黑体")));
    QVERIFY(!QuestionDraft::fontInstalled(QStringLiteral("没有这种字体")));
    const QStringList families = QuestionDraft::chineseFontFamilies();
    QVERIFY(families.contains(QStringLiteral("黑体")));
    // No family listed may begin with '@'.
    for (const QString &f : families)
        QVERIFY(!f.startsWith(QLatin1Char('@')));
}

void TestQuestionStore::mediaIsCopiedIntoItsFolder()
{
    // The fixture root used as the program folder. folder is relative to it.
    ProgramFolder pf(fx->root());
    const QString folder = ProgramFolder::questionPictureFolder();
    fx->writeBytes("elsewhere/图1.jpg", "one");
    fx->writeBytes("other/图1.jpg", "two");
    MediaCopy a = bringIntoFolder(pf, folder, fx->path("elsewhere/图1.jpg"));
    // The first copy keeps its name and reports copied and not renamed.
    QVERIFY(a.error.isEmpty());
    QCOMPARE(a.name, QStringLiteral("图1.jpg"));
    QVERIFY(a.copied && !a.renamed);
    QCOMPARE(fx->readBytes(folder + "/图1.jpg"), QByteArray("one"));
    // The same file again: reused, not copied twice.
    MediaCopy again = bringIntoFolder(pf, folder, fx->path("elsewhere/图1.jpg"));
    QCOMPARE(again.name, QStringLiteral("图1.jpg"));
    // Same name and same content, so the existing file is reused and nothing is copied.
    QVERIFY(!again.copied);
    // A different file of that name never overwrites the one in use.
    MediaCopy clash = bringIntoFolder(pf, folder, fx->path("other/图1.jpg"));
    // Same name but different content, so the copy is given the next free name, (2), and the first
    // file is left as it was.
    QCOMPARE(clash.name, QStringLiteral("图1 (2).jpg"));
    QVERIFY(clash.copied && clash.renamed);
    QCOMPARE(fx->readBytes(folder + "/图1.jpg"), QByteArray("one"));
    QCOMPARE(fx->readBytes(folder + "/图1 (2).jpg"), QByteArray("two"));
    // A file already in the folder is used where it is.
    MediaCopy inside = bringIntoFolder(pf, folder, fx->path(folder + "/图1 (2).jpg"));
    QCOMPARE(inside.name, QStringLiteral("图1 (2).jpg"));
    // A source already in the folder is used where it is and not copied.
    QVERIFY(!inside.copied);
    MediaCopy missing = bringIntoFolder(pf, folder, fx->path("nowhere.jpg"));
    // A source that does not exist gives no name and an error.
    QVERIFY(missing.name.isEmpty());
    QVERIFY(!missing.error.isEmpty());
}

QTEST_MAIN(TestQuestionStore)
#include "tst_question_store.moc"
