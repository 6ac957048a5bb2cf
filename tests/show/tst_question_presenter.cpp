// The presenter and the reveal on a complete panel set: what each kind puts on
// screen, what is marked used and sent, the reset rules, media routing, bad
// input, option marks, the reveal of each kind and the result animations.
#include "host/bank/bank.h"
#include "tests/support/recording_broadcaster.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/recording_players.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/answer_presenter.h"
#include "host/stageviews/matching_board.h"
#include "host/kit/picture_box.h"
#include "host/stageviews/question_presenter.h"
#include "tests/support/fixture.h"

#include <QtTest>

namespace {
const QString kRound = QStringLiteral("必答题");

// Sizes are 28 for the title and 24 for the answers. The colours are decimal numbers, and the
// title carries a trailing CRLF that the sent text keeps.
Question make(const QString &kind, int ctsx)
{
    Question q;
    q.qs = 0;
    q.bshj = kRound;
    q.ctsx = ctsx;
    q.tmlx = kind;
    q.tmmc = QStringLiteral("题目%1\r\n").arg(ctsx);
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = QStringLiteral("28");
    q.dasize = QStringLiteral("24");
    q.tmcolor = QStringLiteral("16777215"); // white
    // choiceWithFourOptions expects 65535 (0x00FFFF) to appear as Qt::yellow, so the number is
    // read with red in its lowest byte.
    q.dacolor = QStringLiteral("65535");    // yellow
    q.tmbjs = q.dabjs = QStringLiteral("0");
    return q;
}

// Creates the parent folders and saves a single-colour 64 x 48 image. QVERIFY inside this helper
// returns only from the helper, so a failed save does not stop the calling test.
void writeImage(const QString &path, const QColor &c)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(c);
    QVERIFY(img.save(path));
}
} // namespace

// init rebuilds the fixture folder, context, bank, panels, presenter and answer presenter for
// every test. stops, boardsShown and boardsHidden count calls of the presenter's three callbacks.
class TestQuestionPresenter : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<Bank> bank;
    ScriptedDialogs dialogs;
    RecordingBroadcaster net;
    std::unique_ptr<RecordingPlayerFactory> players;
    std::unique_ptr<QWidget> host;
    QuestionPanels p;
    std::unique_ptr<QuestionPresenter> pres;
    std::unique_ptr<AnswerPresenter> ans;
    RecordingMediaPlayer *effects = nullptr;
    int stops = 0, boardsShown = 0, boardsHidden = 0;

    // Reads tmyes of the stored row by rowid. byRowid's result is dereferenced, so q must already
    // be in the bank.
    bool used(const Question &q) { return bank->byRowid(q.rowid)->tmyes; }
    // Callers that later check used() keep the returned copy, since that is the one passed through
    // append.
    Question add(Question q)
    {
        bank->append(q);
        return q;
    }
    // The five countdown values appear in this order on the five countdown labels. The
    // question-and-answer panel shows the second entry, 30.
    QuestionRoundSettings settings(int round = 1)
    {
        QuestionRoundSettings s;
        s.round = round;
        s.countdown = {20, 30, 40, 25, 35};
        return s;
    }

private slots:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        ctx = std::make_unique<AppContext>(fx->root());
        bank = std::make_unique<Bank>();
        QVERIFY(bank->open(ctx->folder.database()));
        // dialogs and net are plain members that outlive a single test, so they are emptied here
        // rather than rebuilt.
        dialogs = ScriptedDialogs();
        net.sent.clear();
        players = std::make_unique<RecordingPlayerFactory>();
        // The context points at this test's bank, dialogs, broadcaster and players before the
        // presenter is built from it.
        ctx->bank = bank.get();
        ctx->dialogs = &dialogs;
        ctx->broadcaster = &net;
        ctx->players = players.get();
        ctx->state.current_round = 1;
        ctx->state.current_round_name = kRound;
        ctx->state.current_issue = QStringLiteral("0");
        ctx->state.sounds.assign();
        host = std::make_unique<QWidget>();
        host->resize(1024, 768);
        p = QuestionPanels();
        p.populate(host.get(), players.get());
        pres = std::make_unique<QuestionPresenter>(*ctx, p);
        pres->setRoundSettings(settings());
        stops = boardsShown = boardsHidden = 0;
        pres->stopCountdown = [this] { ++stops; };
        pres->showBoard = [this] { ++boardsShown; };
        pres->hideBoard = [this] { ++boardsHidden; };
        // The effects player comes from the same recording factory, so the sounds played on reveal
        // can be read back from its played list.
        effects = static_cast<RecordingMediaPlayer *>(players->createMediaPlayer(host.get()));
        effects->openResult = true; // the sound files are not in the test folder
        ans = std::make_unique<AnswerPresenter>(*pres, effects);
    }
    void cleanup()
    {
        // The answer presenter goes first because it holds the presenter. The host widget goes
        // before the bank and holds the panels' widgets.
        ans.reset();
        pres.reset();
        host.reset();
        bank.reset();
    }

    void choiceWithFourOptions()
    {
        Question q = make(cfg::kChoice, 1);
        const QStringList opts = {"甲", "乙", "丙", "丁"};
        for (int i = 0; i < 4; ++i)
            q.da[i] = opts[i];
        // The spaces around "B" are dropped: correctOptions returns "B".
        q.zqda = QStringLiteral(" B ");
        q = add(q);
        QVERIFY(pres->nextQuestion());
        QVERIFY(!p.choicePanel->isHidden());
        QCOMPARE(p.choiceQuestion->text(), q.tmmc);
        QCOMPARE(p.choiceQuestion->font().pointSize(), 28);
        QCOMPARE(p.choiceQuestion->color(), QColor(Qt::white));
        // There are six option slots; with four options filled, slots 5 and 6 stay hidden.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(p.optionLabels[i]->isHidden(), i >= 4);
            QCOMPARE(p.optionPictures[i]->isHidden(), i >= 4);
        }
        QCOMPARE(p.optionLabels[3]->text(), QStringLiteral("丁"));
        QCOMPARE(p.optionLabels[3]->color(), QColor(Qt::yellow));
        QCOMPARE(pres->questionKind(), cfg::kChoice);
        QCOMPARE(pres->correctOptions(), QStringLiteral("B"));
        QVERIFY(used(q));
        QCOMPARE(net.sent.size(), 1);
        QVERIFY(net.sent[0].isCommand("timu"));
        // The Text field carries the kind: "1" for a choice question here, and "2" for a
        // question-and-answer question in questionAnswerToggles.
        QCOMPARE(net.sent[0].text(NetRecord::Text), QStringLiteral("1"));
        // The title keeps its own CRLF, and two more follow before the options, which are lettered
        // from A and joined by CRLF.
        QCOMPARE(net.sent[0].text(NetRecord::Part1), QStringLiteral("题目1\r\n\r\n\r\nA: 甲\r\nB: 乙\r\nC: 丙\r\nD: 丁"));
        // Nothing left: nothing shown, nothing sent, the home picture uncovered.
        QVERIFY(!pres->nextQuestion());
        QVERIFY(!p.anyShown());
        QCOMPARE(pres->questionKind(), QString());
        QCOMPARE(net.sent.size(), 1);
    }

    void resetRules()
    {
        add(make(cfg::kQA, 1));
        add(make(cfg::kQA, 2));
        QVERIFY(pres->nextQuestion());
        // Presenting a question resets the area first, which stops the countdown once.
        QCOMPARE(stops, 1);
        QCOMPARE(p.qaCountdown->text(), QStringLiteral("30"));
        p.qaCountdown->setText(QStringLiteral("12")); // the countdown runs
        auto fixed = settings();
        // In a fixed round, the reset hides the question text but leaves the panel up and the
        // countdown running with its current value.
        fixed.fixed = true;
        pres->setRoundSettings(fixed);
        pres->resetQuestionArea();
        QCOMPARE(stops, 1);                                   // not stopped
        QCOMPARE(p.qaCountdown->text(), QStringLiteral("12")); // keeps its value
        QVERIFY(p.qaQuestion->isHidden());
        QVERIFY(!p.qaPanel->isHidden());

        pres->setRoundSettings(settings());
        // In a round that is not fixed, the reset stops the countdown again, hides the panel and
        // restores all five labels from the settings.
        pres->resetQuestionArea();
        QCOMPARE(stops, 2);
        QVERIFY(p.qaPanel->isHidden());
        const QStringList want = {"20", "30", "40", "25", "35"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(p.countdownLabels()[i]->text(), want[i]);

        // Round 6 with per-value countdowns: every label takes the level's time.
        auto six = settings(6);
        six.useValueCountdown = true;
        six.valueCountdown = {11, 22, 33, 44};
        pres->setRoundSettings(six);
        // Level 3 picks the third value, 33, so levels count from 1.
        pres->pointLevel = 3;
        pres->resetQuestionArea();
        for (ShadowLabel *l : p.countdownLabels())
            QCOMPARE(l->text(), QStringLiteral("33"));
    }

    void multimediaRouting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder"); // where the file is put; "" = nowhere
        QTest::addColumn<QString>("shown");  // "media", "flash" or ""
        QTest::newRow("mp3") << "a.mp3" << "多媒体素材/题目/音频题" << "media";
        QTest::newRow("MP3 capitals") << "b.MP3" << "多媒体素材/题目/音频题" << "media";
        QTest::newRow("wmv") << "c.wmv" << "多媒体素材/题目/视频题" << "media";
        QTest::newRow("swf") << "d.swf" << "多媒体素材/题目/flash题" << "flash";
        QTest::newRow("unknown extension") << "e.xyz" << "多媒体素材/题目/视频题" << "";
        QTest::newRow("missing file") << "f.mp3" << "" << "";
        // The file is in the audio folder, but the name carries a folder part, so the question is
        // refused.
        QTest::newRow("folder in name") << "../题目/音频题/a.mp3" << "多媒体素材/题目/音频题" << "";
    }
    void multimediaRouting()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        if (!folder.isEmpty()) {
            // Only the file-name part of the name is written to disk.
            const QString file = QFileInfo(name).fileName();
            // An animation plays its stand-in next to the .swf name.
            const QString onDisk = file.endsWith(QLatin1String(".swf")) ? QFileInfo(file).completeBaseName() + ".gif" : file;
            fx->writeBytes(folder + "/" + onDisk, "x");
        }
        Question q = make(cfg::kMultimedia, 1);
        // The spaces around the name are tolerated: the valid rows still play.
        q.tmmc = " " + name + " ";
        q = add(q);
        auto *media = static_cast<RecordingEmbeddedPlayer *>(p.embeddedMedia);
        auto *flash = static_cast<RecordingAnimationPlayer *>(p.animation);
        // nextQuestion returns true only when something is shown. A refused file leaves the
        // question unused and raises exactly one error dialog.
        QCOMPARE(pres->nextQuestion(), !shown.isEmpty());
        QCOMPARE(used(q), !shown.isEmpty());
        QCOMPARE(!p.mediaPanel->isHidden(), shown == "media");
        QCOMPARE(!p.animationPanel->isHidden(), shown == "flash");
        QCOMPARE(media->played.size(), shown == "media" ? 1 : 0);
        if (shown == "media")
            QCOMPARE(media->played[0], ctx->folder.fileIn(folder, name));
        QCOMPARE(flash->isPlaying(), shown == "flash");
        QCOMPARE(dialogs.errors.size(), shown.isEmpty() ? 1 : 0);
        QVERIFY(net.sent.isEmpty()); // multimedia questions are not sent
    }

    void pauseQuestionMedia()
    {
        fx->writeBytes("多媒体素材/题目/音频题/a.mp3", "x");
        fx->writeBytes("多媒体素材/题目/视频题/b.wmv", "x");
        Question a = make(cfg::kMultimedia, 1), b = make(cfg::kMultimedia, 2);
        a.tmmc = "a.mp3";
        b.tmmc = "b.wmv";
        add(a);
        add(b);
        auto *media = static_cast<RecordingEmbeddedPlayer *>(p.embeddedMedia);
        QVERIFY(pres->nextQuestion());
        pres->pauseQuestionMedia();
        QCOMPARE(media->calls.last(), QStringLiteral("pause"));
        QVERIFY(pres->nextQuestion());
        // mediaExtension reports the extension in lower case, without the dot.
        QCOMPARE(pres->mediaExtension(), QStringLiteral("wmv"));
        pres->pauseQuestionMedia();
        // Pausing applies to the audio file; the wmv ignores it.
        QVERIFY(media->isPlaying()); // wmv keeps playing
    }

    // A broken question is said once (issue, round, order number, field),
    // stays unused, and the next Up presents the next question: in stored
    // order, in random order and on a board group.
    void brokenQuestionIsSkipped_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("font size, stored order") << "stored" << "tmsize" << "abc";
        QTest::newRow("colour out of range, random order") << "random" << "dacolor" << "99999999999";
        QTest::newRow("missing picture, board group") << "group" << "tmmc" << "没有.jpg";
        QTest::newRow("unknown kind, stored order") << "stored" << "tmlx" << "判断题";
        QTest::newRow("unplayable media type, board group") << "group" << "tmmc" << "a.xyz";
    }
    void brokenQuestionIsSkipped()
    {
        QFETCH(QString, mode);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const bool group = mode == "group";
        Question bad = make(cfg::kChoice, 1);
        bad.da[0] = QStringLiteral("甲");
        if (field == "tmsize")
            bad.tmsize = value;
        else if (field == "dacolor")
            bad.dacolor = value;
        else if (field == "tmlx")
            bad.tmlx = value;
        else
            bad = [&] {
                // For the tmmc rows, the choice question is replaced by a picture question (a
                // ".jpg" name) or a multimedia question, each named by the broken value.
                Question q = make(value.endsWith(".jpg") ? cfg::kPicture : cfg::kMultimedia, 1);
                q.tmmc = value;
                return q;
            }();
        // All three questions carry board group "4" in group mode, so openGroupQuestion(4)
        // considers them.
        if (group)
            bad.tmfz = QStringLiteral("4");
        bad = add(bad);
        Question second = make(cfg::kQA, 2), third = make(cfg::kQA, 3);
        if (group)
            second.tmfz = third.tmfz = QStringLiteral("4");
        second = add(second);
        third = add(third);
        // Random order: the generator lands on the broken question first, and
        // would again on every later draw if it were not passed over.
        pres->randomOrder = mode == "random";
        // The generator is a counter starting at 0, so the first draw picks index 0 of the
        // eligible questions, and each later call picks the next index modulo the bound it is
        // given.
        pres->selector().setGenerator([n = 0u](quint32 bound) mutable { return n++ % bound; });

        if (group) {
            // Board groups are opened in round 2, so the context and the settings both switch to
            // it.
            ctx->state.current_round = 2;
            pres->setRoundSettings(settings(2));
            QVERIFY(!pres->openGroupQuestion(4));
        } else {
            QVERIFY(!pres->nextQuestion());
        }
        QVERIFY(!used(bad));
        QVERIFY(!p.anyShown());
        QCOMPARE(pres->questionKind(), QString());
        QVERIFY(net.sent.isEmpty());
        QCOMPARE(dialogs.errors.size(), 1);
        // The message must name the issue "第0期" (current_issue is "0"), the round, "第 1 题", the
        // field and the bad value.
        for (const QString &part : {QStringLiteral("第0期"), kRound, QStringLiteral("第 1 题"), field, value})
            QVERIFY2(dialogs.errors[0].contains(part), qPrintable(dialogs.errors[0]));

        // The next Up presents the next question; the broken one is never
        // said again and stays unused for the editor.
        QVERIFY(pres->nextQuestion());
        QCOMPARE(pres->questionKind(), cfg::kQA);
        // Exactly one of second and third is used after this Up; in random order, it is whichever
        // one the generator picked.
        QVERIFY(used(second) != used(third));
        QVERIFY(pres->nextQuestion());
        QVERIFY(used(second) && used(third));
        QVERIFY(!pres->nextQuestion());
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(!used(bad));
        // Entering the round again looks at it afresh (it may have been mended).
        pres->clearQuestion();
        QVERIFY(group ? !pres->openGroupQuestion(4) : !pres->nextQuestion());
        QCOMPARE(dialogs.errors.size(), 2);
    }

    void issueThatIsNoNumberIsSaid()
    {
        add(make(cfg::kQA, 1));
        // An issue that is not a number stops even a valid question-and-answer question, with one
        // error dialog.
        ctx->state.current_issue = QStringLiteral("第一期");
        QVERIFY(!pres->nextQuestion());
        QCOMPARE(dialogs.errors.size(), 1);
    }

    void cameraPhotoIsHeldAtStageSize()
    {
        const QString path = fx->path("多媒体素材/题目/图片题/照片.png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage big(4200, 2800, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(big.save(path));
        Question q = make(cfg::kPicture, 1);
        q.tmmc = QStringLiteral("照片.png");
        add(q);
        QVERIFY(pres->nextQuestion());
        const QSize held = p.questionPicture->pictureSize();
        // The picture is held at twice the box size. The check passes only when one side equals
        // the doubled box and the other side is not smaller, so the picture covers the doubled
        // box.
        const QSize box = p.questionPicture->size() * 2;
        // Aspect kept, one side at twice the box: 2304 x 1536 for a 1024 x 768 box.
        QVERIFY2(held.width() < 4200 && qMin(held.width() - box.width(), held.height() - box.height()) == 0,
                 qPrintable(QStringLiteral("%1x%2").arg(held.width()).arg(held.height())));
        // Drawn over the box as before: the same picture, fewer pixels.
        QCOMPARE(p.questionPicture->grab().toImage().pixelColor(10, 10), QColor(Qt::red));
    }

    void pictureAndItsAnswer()
    {
        // The answer picture sits in the answer folder, apart from the question picture.
        writeImage(fx->path("多媒体素材/题目/图片题/题图.png"), Qt::blue);
        writeImage(fx->path("多媒体素材/答案/图片题答案/答案.png"), Qt::green);
        Question q = make(cfg::kPicture, 1);
        q.tmmc = QStringLiteral("题图.png");
        q.danr = QStringLiteral("答案.png");
        q = add(q);
        QVERIFY(pres->nextQuestion());
        QVERIFY(!p.picturePanel->isHidden());
        QCOMPARE(p.questionPicture->path(), ctx->folder.fileIn("多媒体素材/题目/图片题", "题图.png"));
        QVERIFY(net.sent.isEmpty());
        // Presenting a picture sends nothing. The reveal swaps in the answer picture and sends one
        // "daan".
        ans->revealAnswer();
        QCOMPARE(p.questionPicture->path(), pres->answerPicturePath());
        QCOMPARE(net.sent.size(), 1);
        QVERIFY(net.sent[0].isCommand("daan"));
    }

    void choiceMarksAndReveal()
    {
        Question q = make(cfg::kChoice, 1);
        for (int i = 0; i < 4; ++i)
            q.da[i] = QString::number(i);
        q.zqda = QStringLiteral("AC");
        add(q);
        QVERIFY(pres->nextQuestion());
        host->show();
        // Option indexes count from 0 for A, as toggleOption(1) toggling label 1 shows. Clicking
        // either an option's picture or its label toggles the option.
        QTest::mouseClick(p.optionPictures[2], Qt::LeftButton);  // C by its picture
        QTest::mouseClick(p.optionLabels[0], Qt::LeftButton);    // A by its label
        QTest::mouseClick(p.optionPictures[4], Qt::LeftButton);  // E is hidden: no mark
        // F is hidden too, so toggling it leaves the team answer at "AC".
        ans->toggleOption(5);
        QVERIFY(!p.optionLabels[2]->isTransparent());
        QCOMPARE(ans->state().teamAnswer(), QStringLiteral("AC"));
        ans->toggleOption(1);
        ans->toggleOption(1); // marked and unmarked again
        QVERIFY(p.optionLabels[1]->isTransparent());
        net.sent.clear();
        ans->revealAnswer();
        QCOMPARE(stops, 2); // reset + reveal
        QVERIFY(!p.optionLabels[0]->isTransparent());
        QVERIFY(!p.optionLabels[2]->isTransparent());
        QVERIFY(p.optionLabels[1]->isTransparent());
        // The team answer "AC" equals the correct "AC", so the reveal plays the plus-points sound
        // once.
        QCOMPARE(effects->played, QStringList{ctx->folder.path("音效/加分.wav")});
        QCOMPARE(net.sent.size(), 1);
        QCOMPARE(net.sent[0].text(NetRecord::Answer1), QStringLiteral("正确答案： AC"));
        ans->revealAnswer(); // once only
        QCOMPARE(net.sent.size(), 1);
        QCOMPARE(effects->played.size(), 1);

        // The next question starts unmarked and plain.
        Question next = make(cfg::kChoice, 2);
        next.da[0] = QStringLiteral("x");
        next.zqda = QStringLiteral("A");
        add(next);
        QVERIFY(pres->nextQuestion());
        QCOMPARE(ans->state().teamAnswer(), QString());
        QVERIFY(p.optionLabels[0]->isTransparent());
        QVERIFY(!ans->state().revealed());
    }

    void questionAnswerToggles()
    {
        Question q = make(cfg::kQA, 1);
        q.danr = QStringLiteral("答案\r\n");
        add(q);
        QVERIFY(pres->nextQuestion());
        // Presenting a question-and-answer question sends Text "2".
        QCOMPARE(net.sent.last().text(NetRecord::Text), QStringLiteral("2"));
        QVERIFY(p.qaAnswer->isHidden());
        ans->revealAnswer();
        QVERIFY(p.qaQuestion->isHidden());
        QVERIFY(!p.qaAnswer->isHidden());
        ans->revealAnswer();
        QVERIFY(!p.qaQuestion->isHidden());
        QVERIFY(p.qaAnswer->isHidden());
        // Three records: the "timu", plus one "daan" for each of the two reveal presses, even
        // though the second one hides the answer again.
        QCOMPARE(net.sent.size(), 3);
        // The answer is sent with its trailing CRLF kept.
        QCOMPARE(net.sent[2].text(NetRecord::Answer1), QStringLiteral("答案\r\n"));
    }

    void matchingFromNextQuestionAndBoard()
    {
        // The first-round matching picture and the plain matching picture get distinct colours, so
        // the test can tell which one was loaded.
        writeImage(fx->path("系统图片/第一环节连线题.bmp"), Qt::darkBlue);
        writeImage(fx->path("系统图片/连线题.bmp"), Qt::darkGreen);
        Question q = make(cfg::kMatching, 1);
        for (int i = 0; i < 5; ++i) {
            q.lxz[i] = QStringLiteral("左%1").arg(i);
            q.lxy[i] = QStringLiteral("右%1").arg(i);
        }
        q.da[0] = QStringLiteral("13");
        q.da[1] = QStringLiteral("21");
        add(q);
        QVERIFY(pres->nextQuestion());
        QCOMPARE(p.matchingBoard->picturePath(), ctx->folder.path("系统图片/第一环节连线题.bmp"));
        // The key always has five entries; unfilled pairs are empty strings.
        QCOMPARE(pres->matchingKey(), (QStringList{"13", "21", "", "", ""}));
        QCOMPARE(p.matchingLeftItems[4]->text(), QStringLiteral("左4"));
        // Items are numbered from 1 in the sent text: the item at index 4 is "左5".
        QVERIFY(net.sent.last().text(NetRecord::Part1).contains(QStringLiteral("左5: 左4        右5：右4")));
        // This is the midpoint between left button 1 and right button 3, on the line for the key
        // "13".
        const QPoint mid = (MatchingBoard::buttonCentre(MatchingBoard::leftButtonRect(1)) +
                            MatchingBoard::buttonCentre(MatchingBoard::rightButtonRect(3))) / 2;
        ans->revealAnswer();
        QCOMPARE(QColor(p.matchingBoard->image().pixel(mid)), QColor(Qt::red));
        // The five key entries are joined by spaces. "13", "21" and three empty entries give "13
        // 21" followed by three spaces.
        QCOMPARE(net.sent.last().text(NetRecord::Answer1), QStringLiteral("答案：13 21   "));
        pres->reloadMatchingBackground(); // Delete wipes the lines
        // After the lines are wiped, the pixel shows the first-round background again.
        QCOMPARE(QColor(p.matchingBoard->image().pixel(mid)), QColor(Qt::darkBlue));

        // From a board: the plain matching picture.
        Question g = q;
        // The copy keeps order number 1 but joins board group 3 in round 2.
        g.ctsx = 1;
        g.tmfz = QStringLiteral("3");
        add(g);
        ctx->state.current_round = 2;
        pres->setRoundSettings(settings(2));
        QVERIFY(pres->openGroupQuestion(3));
        // Opening a group question hides the board once and loads the plain matching picture.
        QCOMPARE(boardsHidden, 1);
        QCOMPARE(p.matchingBoard->picturePath(), ctx->folder.path("系统图片/连线题.bmp"));
    }

    void boardRounds()
    {
        ctx->state.current_round = 2;
        pres->setRoundSettings(settings(2));
        Question a = make(cfg::kQA, 1);
        a.tmfz = QStringLiteral("4");
        a = add(a);
        // Up before any tile: nothing left, back to the board.
        QVERIFY(!pres->nextQuestion());
        QCOMPARE(boardsShown, 1);
        QVERIFY(pres->openGroupQuestion(4));
        QVERIFY(!pres->nextQuestion()); // tile 4 used up
        QCOMPARE(boardsShown, 2);

        ctx->state.current_round = 3;
        Question d = make(cfg::kQA, 7);
        d = add(d);
        QVERIFY(!pres->nextQuestion()); // round 3 only draws
        QVERIFY(!used(d));
        // A drawn question is opened by its order number and only then marked used.
        QVERIFY(pres->openDrawnQuestion(7));
        QVERIFY(used(d));
    }

    void resultAnimations()
    {
        Question q = make(cfg::kChoice, 1);
        q.da[0] = QStringLiteral("x");
        add(q);
        ans->playRightAnimation(1); // no question on screen
        // The panels' population already made one animation player, so this call with no question
        // on screen made none.
        QCOMPARE(players->animationPlayers.size(), 1); // only Flash1
        QVERIFY(pres->nextQuestion());
        // A long duration keeps the animation on screen until finishAnimation ends it.
        ans->setAnimationMillis(60000);
        ans->playRightAnimation(2);
        QCOMPARE(players->animationPlayers.size(), 2);
        RecordingAnimationPlayer *a = players->lastAnimation();
        QCOMPARE(a->parentWidget(), p.choicePanel);
        QCOMPARE(a->geometry(), QRect(288, 160, 450, 450));
        QCOMPARE(a->movie(), ctx->folder.path("系统图片/动画/高兴动画2.swf"));
        QVERIFY(a->calls.contains("gotoFrame 0"));
        // A second result animation while one is on screen creates no player.
        ans->playWrongAnimation(1); // one at a time
        QCOMPARE(players->animationPlayers.size(), 2);
        ans->finishAnimation();
        QVERIFY(a->calls.endsWith("stop"));
        QVERIFY(!ans->animationOnScreen());
        ans->setAnimationMillis(1);
        // With 1 ms, the timer ends the animation without a call to finishAnimation.
        ans->playWrongAnimation(4);
        QCOMPARE(players->animationPlayers.size(), 3);
        QTRY_VERIFY(!ans->animationOnScreen()); // the timer ends it
        // The last animation player may be gone or merely hidden; either passes.
        QVERIFY(!players->lastAnimation() || !players->lastAnimation()->isVisible());
    }
};

QTEST_MAIN(TestQuestionPresenter)
#include "tst_question_presenter.moc"
