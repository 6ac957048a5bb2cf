// The question keys on the real round screen: Up-arrow release, Enter, 1..6,
// Delete, Shift+U/I/O/P and Shift+Q/W/E/R, and the "出题"/"显示答案" buttons.
#include "host/bank/bank.h"
#include "host/kit/shadow_label.h"
#include "host/stageviews/matching_board.h"
#include "host/show/ui/question_desk.h"
#include "tst_show_main_harness.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>

namespace {
// Fills every font, size, colour and background field with the same fixed values, so only the
// kind, the order number and the round vary between calls; the title is "题" followed by the order
// number.
Question make(const QString &kind, int ctsx, const QString &round)
{
    Question q;
    q.bshj = round;
    q.ctsx = ctsx;
    q.tmlx = kind;
    q.tmmc = QStringLiteral("题%1").arg(ctsx);
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = q.dasize = QStringLiteral("24");
    q.tmcolor = q.dacolor = QStringLiteral("16777215");
    q.tmbjs = q.dabjs = QStringLiteral("0");
    return q;
}
} // namespace

// Each test gets a fresh harness from init. init also stores four questions: a choice, a
// question-and-answer and a matching question at order numbers 1, 2 and 3 of round one, and a
// question-and-answer question at order number 1 of round three.
class TestQuestionKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<ShowHarness> h;

    Bank &bank() { return *h->ctx().bank; }
    // Every key in these tests goes to the round screen's focus holder. Up is the key that
    // presents the round's next question.
    void up() { h->key(h->round()->focusHolder(), Qt::Key_Up); }
    // Counts the broadcaster's records whose command is cmd. The records are never cleared within
    // a test, so the count covers everything sent since the harness was made.
    int sent(const char *cmd)
    {
        int n = 0;
        for (const NetRecord &r : h->broadcaster.sent)
            n += r.isCommand(cmd);
        return n;
    }

private slots:
    void init()
    {
        h = std::make_unique<ShowHarness>();
        // The bank is opened on the program folder's database only when the harness has not
        // already opened it.
        if (!bank().isOpen())
            QVERIFY(bank().open(h->ctx().folder.database()));
        // The questions are filed under the trimmed name of round one, as the settings give it.
        const QString r1 = h->ctx().settings.roundName(1).trimmed();
        Question c = make(cfg::kChoice, 1, r1);
        c.da[0] = QStringLiteral("甲");
        c.da[1] = QStringLiteral("乙");
        // "B" makes the second option the correct one. In stepThroughRoundOne, Key_2 then marks
        // the right answer, so the reveal plays "加分.wav".
        c.zqda = QStringLiteral("B");
        Question qa = make(cfg::kQA, 2, r1);
        qa.danr = QStringLiteral("答");
        Question m = make(cfg::kMatching, 3, r1);
        // "12" pairs left item 1 with right item 2; stepThroughRoundOne checks for a red pixel
        // midway between those two buttons after the reveal.
        m.da[0] = QStringLiteral("12");
        for (Question *q : {&c, &qa, &m})
            QVERIFY(bank().append(*q));
        // A round-three question exists so that upDoesNothingInRoundThree shows Up presents
        // nothing there even though the bank holds a question for that round.
        Question d = make(cfg::kQA, 1, h->ctx().settings.roundName(3).trimmed());
        QVERIFY(bank().append(d));
    }
    void cleanup() { h.reset(); }

    void stepThroughRoundOne()
    {
        QVERIFY(h->enterRound(1));
        RoundScreen *s = h->round();
        const RoundScreenUi ui(s);
        QVERIFY(ui.part<QuestionDesk>());
        // The first Up presents order number 1, the choice question, and sends exactly one "timu".
        up();
        QCOMPARE(s->session().questionKind(), cfg::kChoice);
        QVERIFY(ui.choicePanel()->isVisibleTo(s));
        QCOMPARE(sent("timu"), 1);
        // Key_2 marks option B, which makes its label opaque.
        h->key(s->focusHolder(), Qt::Key_2);
        QVERIFY(!ui.optionLabels()[1]->isTransparent());
        // Return reveals the answer. It sends one "daan", sets the revealed state, and plays the
        // plus-points sound because the marked B is correct.
        h->key(s->focusHolder(), Qt::Key_Return);
        QCOMPARE(sent("daan"), 1);
        QVERIFY(ui.part<QuestionDesk>()->answers().state().revealed());
        auto *snd = static_cast<RecordingMediaPlayer *>(ui.soundPlayer());
        QVERIFY(snd->fileName().endsWith(QStringLiteral("音效/加分.wav")));

        ui.nextQuestionButton()->click(); // the "出题" button
        // The "出题" button moves on just as Up does, here to the question-and-answer question at
        // order number 2.
        QCOMPARE(s->session().questionKind(), cfg::kQA);
        ui.revealAnswerButton()->click(); // "显示答案"
        QVERIFY(ui.qaAnswer()->isVisibleTo(s));

        up();
        QCOMPARE(s->session().questionKind(), cfg::kMatching);
        MatchingBoard *board = ui.part<QuestionDesk>()->panels().matchingBoard;
        QVERIFY(board->isVisibleTo(s));
        // This is the midpoint between left button 1 and right button 2, where the line for the
        // key "12" crosses.
        const QPoint mid = (MatchingBoard::buttonCentre(MatchingBoard::leftButtonRect(1)) +
                            MatchingBoard::buttonCentre(MatchingBoard::rightButtonRect(2))) / 2;
        // The pixel is sampled before the reveal so that Delete can be shown to restore exactly
        // this colour.
        const QRgb before = board->image().pixel(mid);
        // Key_Enter, and not only Key_Return, reveals the matching answer by drawing its line in
        // red.
        h->key(s->focusHolder(), Qt::Key_Enter);
        QCOMPARE(QColor(board->image().pixel(mid)), QColor(Qt::red));
        h->key(s->focusHolder(), Qt::Key_Delete);
        QCOMPARE(board->image().pixel(mid), before);

        up(); // nothing left: the home picture again
        QVERIFY(!s->questionShown());
        QCOMPARE(s->session().questionKind(), QString());
        // The whole walk through round one raises no error dialog.
        QVERIFY(h->dialogs.errors.isEmpty());
    }

    void upDoesNothingInRoundThree()
    {
        QVERIFY(h->enterRound(3));
        up();
        // In round three, Up neither shows a question nor sends "timu", even though a question is
        // stored for that round.
        QVERIFY(!h->round()->questionShown());
        QCOMPARE(sent("timu"), 0);
    }

    void shiftKeysPlayTheSoundThenTheAnimation()
    {
        QVERIFY(h->enterRound(1));
        RoundScreen *s = h->round();
        const RoundScreenUi ui(s);
        // Up puts the choice question on screen before the result keys are pressed.
        up();
        // The test records the count of animation players first, so that it counts only the
        // players created by the keys below.
        const int before = h->players.animationPlayers.size();
        h->key(s->focusHolder(), Qt::Key_U, Qt::ShiftModifier);
        auto *snd = static_cast<RecordingMediaPlayer *>(ui.soundPlayer());
        // Shift+U plays the "回答正确_U.wav" sound and creates one animation player for "高兴动画1.swf".
        QVERIFY(snd->fileName().endsWith(QStringLiteral("回答正确_U.wav")));
        QCOMPARE(h->players.animationPlayers.size(), before + 1);
        QVERIFY(h->players.lastAnimation()->movie().endsWith(QStringLiteral("系统图片/动画/高兴动画1.swf")));
        h->key(s->focusHolder(), Qt::Key_Q, Qt::ShiftModifier); // sound, but no second animation
        QVERIFY(snd->fileName().endsWith(QStringLiteral("回答错误_Q.wav")));
        QCOMPARE(h->players.animationPlayers.size(), before + 1);
        h->key(s->focusHolder(), Qt::Key_I); // without Shift: the sound only
        QVERIFY(snd->fileName().endsWith(QStringLiteral("回答正确_I.wav")));
        QCOMPARE(h->players.animationPlayers.size(), before + 1);
    }

    // "daan" goes out only for an answer that is revealed: not for Enter with
    // nothing on screen, not for a choice question without correct options,
    // and a choice question's answer only once.
    void revealSendsOnlyARevealedAnswer()
    {
        const QString r4 = h->ctx().settings.roundName(4).trimmed();
        // noKey has an option but no zqda, so it has no correct option to show; keyed has "A" as
        // its correct option.
        Question noKey = make(cfg::kChoice, 1, r4);
        noKey.da[0] = QStringLiteral("甲");
        Question keyed = make(cfg::kChoice, 2, r4);
        keyed.da[0] = QStringLiteral("甲");
        keyed.zqda = QStringLiteral("A");
        QVERIFY(bank().append(noKey) && bank().append(keyed));
        QVERIFY(h->enterRound(4));
        RoundScreen *s = h->round();
        const RoundScreenUi ui(s);
        h->key(s->focusHolder(), Qt::Key_Return); // nothing on screen
        QCOMPARE(sent("daan"), 0);
        up();
        QCOMPARE(s->session().questionKind(), cfg::kChoice);
        // With noKey on screen, two Returns send nothing and option A stays transparent, because
        // there is no correct option to reveal.
        h->key(s->focusHolder(), Qt::Key_Return);
        h->key(s->focusHolder(), Qt::Key_Return);
        QCOMPARE(sent("daan"), 0);
        QVERIFY(ui.optionLabels()[0]->isTransparent());
        // Up moves on to keyed. Of its two Returns, only the first sends "daan", and option A
        // turns opaque as the correct option.
        up();
        h->key(s->focusHolder(), Qt::Key_Return);
        h->key(s->focusHolder(), Qt::Key_Return);
        QCOMPARE(sent("daan"), 1);
        QVERIFY(!ui.optionLabels()[0]->isTransparent());
    }

    // A sound that cannot be played is reported once per round shown, whether
    // the file is missing (answer sounds, the reveal's sound, music) or the
    // player fails while playing.
    void playbackProblemsAreReportedOnce()
    {
        // Removing three sound files from the program folder makes them missing when they are
        // played.
        for (const char *f : {"回答正确_U.wav", "加分.wav", "背景音乐_A.mp3"})
            QVERIFY(QFile::remove(h->ctx().folder.sound(QString::fromUtf8(f))));
        QVERIFY(h->enterRound(1));
        RoundScreen *s = h->round();
        const RoundScreenUi ui(s);
        h->key(s->focusHolder(), Qt::Key_U);
        // Pressing U twice still gives one error, because a missing file is reported once per
        // round shown.
        h->key(s->focusHolder(), Qt::Key_U);
        QCOMPARE(h->dialogs.errors.size(), 1);
        QVERIFY(h->dialogs.errors[0].contains(QStringLiteral("回答正确_U.wav")));
        // Key_A starts the background music "背景音乐_A.mp3". Its missing file is reported once for
        // two presses.
        h->key(s->focusHolder(), Qt::Key_A);
        h->key(s->focusHolder(), Qt::Key_A);
        QCOMPARE(h->dialogs.errors.size(), 2);
        QVERIFY(h->dialogs.errors[1].contains(QStringLiteral("背景音乐_A.mp3")));
        up();
        h->key(s->focusHolder(), Qt::Key_2);
        h->key(s->focusHolder(), Qt::Key_Return); // right answer: "加分.wav"
        // The right answer's missing sound is the third distinct error.
        QCOMPARE(h->dialogs.errors.size(), 3);
        QVERIFY(h->dialogs.errors[2].contains(QStringLiteral("加分.wav")));

        auto *snd = static_cast<RecordingMediaPlayer *>(ui.soundPlayer());
        // The sound player fails twice with the same message; the two failures together count as
        // one report.
        snd->fail(QStringLiteral("解码失败：紧张.wav"));
        snd->fail(QStringLiteral("解码失败：紧张.wav"));
        auto *media = static_cast<RecordingEmbeddedPlayer *>(ui.embeddedMedia());
        emit media->errorOccurred(QStringLiteral("无法播放文件：片.wmv"));
        // The players' reports are not yet in the list right after their signals. QTRY_COMPARE
        // then waits for them: 3 + 1 for the sound player + 1 for the embedded media player = 5.
        QCOMPARE(h->dialogs.errors.size(), 3); // after the players' signals
        QTRY_COMPARE(h->dialogs.errors.size(), 5);
        QVERIFY(h->dialogs.errors.contains(QStringLiteral("解码失败：紧张.wav")));
        QVERIFY(h->dialogs.errors.contains(QStringLiteral("无法播放文件：片.wmv")));

        // The next round shown reports again.
        h->stack()->pop(s);
        // The round is shown afresh after the pop. The once-per-round memory starts over, so U's
        // missing sound becomes the sixth error.
        QVERIFY(h->enterRound(1));
        h->key(s->focusHolder(), Qt::Key_U);
        QCOMPARE(h->dialogs.errors.size(), 6);
    }
};

QTEST_MAIN(TestQuestionKeys)
#include "tst_question_keys.moc"
