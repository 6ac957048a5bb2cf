#pragma once
// The question editor's state without widgets: the kind, the texts, the looks,
// the marked options, the matching joins, the chosen pictures and media file.
// It checks what may be saved and turns itself into a bank record (and back),
// so the editor screen only shows and collects.
#include "host/bank/bank.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace question_kind {
inline const QString choice = QStringLiteral("选择题");
inline const QString qa = QStringLiteral("问答题");
inline const QString matching = QStringLiteral("连线题");
inline const QString picture = QStringLiteral("图片题");
inline const QString multimedia = QStringLiteral("多媒体题");
// The five kinds in the editor's list order.
const QStringList &all();
} // namespace question_kind

// Where a new question goes: chosen on the maintenance screen.
struct EditorTarget {
    int qs = 0;
    QString slot;  // "第一环节".."第十环节"
    QString bshj;  // the slot's round name
    QString tmfz;  // board item or point value (board rounds)
    QString th;    // question number (slot 6)
    GroupKey group() const;
};

// Font name, point size, colour and shadow colour of a text.
struct TextLook {
    QString font = QStringLiteral("黑体");
    int size = 28;
    QColor color = Qt::white;
    QColor shadow = Qt::black;
    bool operator==(const TextLook &o) const = default;
};

// The looks a new question starts with in the editor: question text and answers.
TextLook defaultQuestionLook();
TextLook defaultAnswerLook();

// The look columns (font, size, colour, shadow of the question text and of the
// answers) as stored for the editor's default looks.
struct LookColumns {
    QString tmfont, tmsize, tmcolor, tmbjs, dafont, dasize, dacolor, dabjs;
};
LookColumns defaultLookColumns();
// Gives every empty look column of q the editor's default; columns that hold
// something, well-formed or not, stay as they are.
void fillMissingLooks(Question &q);

class QuestionDraft {
public:
    static constexpr int kMinFontSize = 10, kMaxFontSize = 100;

    QString kind = question_kind::choice;
    QString question; // as typed, "\n" between lines
    TextLook questionLook = defaultQuestionLook();
    TextLook answerLook = defaultAnswerLook();
    std::array<QString, 6> options;
    std::array<bool, 6> marks{}; // answer_marks: option K is correct
    QString answer;              // question-and-answer
    std::array<QString, 5> left, right;
    std::array<QString, 5> pairs; // match_pairs: "KJ" or empty
    int pendingLeft = 0;
    QString questionPicture, answerPicture; // bare names in their folders
    QString mediaName;                      // bare name in its kind's folder

    // Option marks.
    void toggleMark(int option); // 0..5
    QString correctLetters() const; // "A".."F" in order, run together
    // Joins: left button k (1..5) starts one, right button j (1..5) ends it.
    void leftClicked(int k);
    // True when a join was made (pairs[pendingLeft - 1] := "kj").
    bool rightClicked(int j);
    void clearJoins();

    // The refusal message, or an empty string when the draft may be saved.
    QString check() const;
    // The record: keys from the target, the kind's content columns from here.
    Question toQuestion(const EditorTarget &target) const;
    // The draft of a stored question (its keys are not part of the draft).
    static QuestionDraft fromQuestion(const Question &q);

    // Multi-line box text to the stored form: CR LF line ends, with a CR LF
    // after the last line; and back (one trailing line end is dropped).
    static QString storedText(const QString &boxText);
    static QString boxText(const QString &stored);
    // A font size typed or picked: whole points 10..100.
    static std::optional<int> parseFontSize(const QString &text, QString *message = nullptr);
    // True when the family (or a substitute for it) is installed.
    static bool fontInstalled(const QString &family);
    // The families offered in the font lists: installed families that support
    // Simplified Chinese, plus the stored Windows names with a substitute; no
    // vertical ("@") fonts.
    static QStringList chineseFontFamilies();
};
