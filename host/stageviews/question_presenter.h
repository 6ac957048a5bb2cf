#pragma once
// Puts questions on the round screen's panels: picks the question (stored or
// random order, a board group, a point value and tile, a drawn number), shows it
// in the layout of its kind with the record's fonts and colours, starts the
// media of multimedia questions, marks the question used once it is on screen
// and sends its text to the clients ("timu"). Keeps the current-question state
// the reveal, the key map and the countdown read.
#include "host/stageviews/question_panels.h"
#include "host/show/question_selector.h"
#include "host/show/question_texts.h"
#include "host/show/show_model.h"

#include "host/config/settings.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <functional>

struct AppContext;
class RoundSession;
class MediaPlayer;

// The round's settings the question area uses; loaded at the round's show.
struct QuestionRoundSettings {
    int round = 0;
    std::array<int, 5> countdown{}; // choice, question-and-answer, matching, picture, multimedia
    bool fixed = false;             // "倒计时固定"
    bool useValueCountdown = false; // round 6 "使用分值对应倒计时"
    std::array<int, 4> valueCountdown{};
    // Strict conversion: throws ConversionError on a value that is not a number.
    static QuestionRoundSettings load(const Settings &s, int round);
};

class QuestionPresenter : public QObject {
    Q_OBJECT
public:
    QuestionPresenter(AppContext &ctx, QuestionPanels &panels, QObject *parent = nullptr);

    QuestionSelector &selector() { return m_selector; }
    void setRoundSettings(const QuestionRoundSettings &s) { m_settings = s; }
    // On the round screen the countdown lengths a reset sets go to the round
    // session (whose labels follow it); without one they go to the labels.
    void setSession(RoundSession *session) { m_session = session; }
    const QuestionRoundSettings &roundSettings() const { return m_settings; }

    // Hooks into the rest of the round screen (all optional).
    std::function<void()> stopCountdown; // stop the answer countdown
    std::function<void()> hideBoard;     // board operations hide their board first
    std::function<void()> showBoard;     // nothing left in a board round

    // State shared with the round screen.
    bool randomOrder = false;
    // Round 6: the chosen point level 1..4 (picks the countdown when the round
    // uses per-value countdowns); set by openValueQuestion.
    int pointLevel = 0;

    // Operations.
    bool nextQuestion();
    bool openGroupQuestion(int n);
    // level: the point level 1..4 of the value tile; 0 = the first "分值k"
    // equal to value.
    bool openValueQuestion(int value, int tile, int level = 0);
    bool openDrawnQuestion(int n);
    void resetQuestionArea();
    // Shows q as the round shows it, without marking it used or sending it to
    // the clients (the question editor's preview). False when it cannot be
    // shown (the reason has been reported).
    bool preview(const Question &q);
    void pauseQuestionMedia();
    // Delete key: a matching question's background is reloaded (wipes lines).
    void reloadMatchingBackground();
    // Called at the round's show: clears the question state.
    void clearQuestion();

    // The current question.
    const QString &questionKind() const { return m_kind; }
    const QString &correctOptions() const { return m_correct; }
    const QStringList &matchingKey() const { return m_key; }
    const QString &questionPicturePath() const { return m_questionPicture; }
    const QString &answerPicturePath() const { return m_answerPicture; }
    const QString &mediaExtension() const { return m_mediaExt; }
    // The question as the clients are told it (from what the panels show).
    ShownQuestion shownQuestion() const;
    // The trimmed question text of the record on screen (for picture and
    // multimedia questions the media file name); "" when none.
    const QString &questionTitle() const { return m_title; }
    // The order number (`ctsx`) of the question on screen; 0 when none.
    int questionNumber() const { return m_number; }
    // What nextQuestion() would present now, looked up in the bank without
    // presenting it or marking it used. random: the round's question order.
    ShowModel::NextQuestion peekNext(bool random) const;
    QuestionPanels &panels() { return m_p; }
    AppContext &context() { return m_ctx; }

    // The extension without its dot, at most five characters, in lower case.
    static QString mediaExtension(const QString &fileName);
    // "第一环节连线题.bmp" .. for rounds 1..10, in the picture folder.
    static QString roundMatchingPicture(int round);

signals:
    // questionKind changed ("" when nothing is on screen).
    void questionKindChanged(const QString &kind);
    // A question has been put on screen (after it was marked used).
    void questionShown(const QString &kind);
    // The question area was reset (marks and reveal are gone).
    void questionCleared();

private:
    enum class Source { NextQuestion, Board };
    bool present(const QuestionPick &pick, Source source);
    bool display(const Question &q, Source source);
    bool showChoice(const Question &q);
    bool showQA(const Question &q);
    bool showMatching(const Question &q, Source source);
    bool showPicture(const Question &q);
    bool showMultimedia(const Question &q);
    void clearChoice();
    void reloadMatchingIfShown();
    void failed(const QString &message);
    bool issue(int *qs);

    AppContext &m_ctx;
    QuestionPanels &m_p;
    QuestionSelector m_selector;
    QuestionRoundSettings m_settings;
    RoundSession *m_session = nullptr;
    ShownQuestion m_shownTexts; // what display() put on the panels
    void setCountdown(ShadowLabel *label, int kind, int seconds);
    QString m_lastGroup;             // tile last chosen on a board
    QString m_value, m_tile;         // round 6
    QString m_kind, m_correct, m_title;
    int m_number = 0;
    QStringList m_key;
    QString m_questionPicture, m_answerPicture, m_mediaExt, m_answerText;
};
