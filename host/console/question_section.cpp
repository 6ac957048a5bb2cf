/*
 * Shows the model's current question and the next one in a titled frame. Two follow calls tie
 * showQuestion to questionChanged and showNext to nextQuestionChanged, and each runs once at
 * construction. answerText builds the answer line by question kind. The board section sits between
 * the options and the answer, and a stretch pushes the answer and the next line to the bottom.
 */
#include "host/console/question_section.h"

#include "host/config/settings.h"
#include "host/console/board_section.h"
#include "host/show/show_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString answerText(const ShownQuestion &q)
{
    // correctOptions is shown as stored, for example "AC"; an empty one gets a placeholder.
    if (q.kind == cfg::kChoice)
        return q.correctOptions.isEmpty() ? QStringLiteral("（未设正确选项）") : q.correctOptions;
    if (q.kind == cfg::kQA)
        return q.answer;
    // Each key entry's first two characters form one pair, for example "1B" becomes "1-B". Entries
    // shorter than two characters are skipped, and the pairs are joined with a full-width comma.
    if (q.kind == cfg::kMatching) {
        QStringList pairs;
        for (const QString &k : q.matchingKey)
            if (k.size() >= 2)
                pairs << QStringLiteral("%1-%2").arg(k[0]).arg(k[1]);
        return pairs.join(QStringLiteral("，"));
    }
    if (q.kind == cfg::kPicture)
        return QStringLiteral("答案图片");
    // Other kinds give an empty answer, which the label shows as a dash.
    return QString();
}
} // namespace

QuestionSection::QuestionSection(ShowModel &model, QWidget *parent) : ConsoleSection(model, parent)
{
    QGroupBox *box = frame(QStringLiteral("当前题目"));
    auto *v = new QVBoxLayout(box);
    v->setSpacing(4);
    auto *kindRow = new QHBoxLayout;
    m_kind = console::plainLabel(QStringLiteral("console_question_kind"), box);
    // The role properties let the style sheet pick each label out.
    m_kind->setProperty("role", QStringLiteral("kind"));
    m_hiddenMark = console::plainLabel(QStringLiteral("console_question_hidden"), box);
    m_hiddenMark->setProperty("role", QStringLiteral("hidden"));
    m_hiddenMark->setText(QStringLiteral("已隐藏：台上不显示这道题"));
    m_hiddenMark->hide();
    kindRow->addWidget(m_kind);
    kindRow->addWidget(m_hiddenMark);
    kindRow->addStretch(1);
    m_question = console::plainLabel(QStringLiteral("console_question"), box, true);
    m_question->setProperty("role", QStringLiteral("question"));
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_options = console::plainLabel(QStringLiteral("console_options"), box, true);
    m_options->setProperty("role", QStringLiteral("options"));
    m_answer = console::plainLabel(QStringLiteral("console_answer"), box, true);
    m_answer->setProperty("role", QStringLiteral("answer"));
    m_next = console::plainLabel(QStringLiteral("console_next"), box, true);
    m_next->setProperty("role", QStringLiteral("next"));
    v->addLayout(kindRow);
    v->addWidget(m_question);
    v->addWidget(m_options);
    v->addWidget(new BoardSection(model, box));
    v->addStretch(1);
    v->addWidget(m_answer);
    v->addWidget(m_next);

    follow([this] { showQuestion(); }, &ShowModel::questionChanged);
    follow([this] { showNext(); }, &ShowModel::nextQuestionChanged);
}

void QuestionSection::showQuestion()
{
    const ShowModel::Question &q = model().question();
    const ShownQuestion &s = q.shown;
    // A question taken off the stage but still loaded is shown, marked.
    const bool hidden = !s.kind.isEmpty() && q.hidden;
    m_hiddenMark->setVisible(hidden);
    console::restyle(m_question, "hidden", hidden);
    m_answer->setVisible(!s.kind.isEmpty());
    // With no question the early return leaves the options label's visibility as it was and only
    // clears its text.
    if (s.kind.isEmpty()) {
        m_kind->setText(QStringLiteral("（台上没有题目）"));
        m_question->clear();
        m_options->clear();
        m_answer->clear();
        m_answer->setProperty("revealed", false);
        return;
    }
    m_kind->setText(s.kind);
    m_question->setText(s.question);
    QStringList lines;
    if (s.kind == cfg::kChoice) {
        // Up to six options, lettered A to F by position. A blank option is skipped but keeps its
        // letter, so if options are "x", " ", "y", the lines read A and C. A check mark follows
        // each letter found in correctOptions.
        for (int i = 0; i < s.options.size() && i < 6; ++i)
            if (!s.options[i].trimmed().isEmpty())
                lines << QStringLiteral("%1. %2%3")
                             .arg(QChar(u'A' + i))
                             .arg(console::oneLine(s.options[i]),
                                  s.correctOptions.contains(QChar(u'A' + i)) ? QStringLiteral("   ✔") : QString());
    } else if (s.kind == cfg::kMatching) {
        // Up to five numbered rows, each pairing left[i] with right[i]. A row appears if either
        // side has text; if left is "x" and right is missing, row 1 is "1. x    1. ".
        for (int i = 0; i < 5; ++i) {
            const QString l = i < s.left.size() ? console::oneLine(s.left[i]) : QString();
            const QString r = i < s.right.size() ? console::oneLine(s.right[i]) : QString();
            if (!l.isEmpty() || !r.isEmpty())
                lines << QStringLiteral("%1. %2    %1. %3").arg(i + 1).arg(l, r);
        }
    }
    m_options->setText(lines.join(QLatin1Char('\n')));
    // Kinds that build no lines, such as QA and picture questions, hide the options label.
    m_options->setVisible(!lines.isEmpty());
    const QString answer = answerText(s);
    // The status part tells whether the answer has been published, and an empty answer shows as a
    // dash.
    m_answer->setText(QStringLiteral("答案%1：%2").arg(q.revealed ? QStringLiteral("（已公布）") : QStringLiteral("（未公布）"),
                                                     answer.isEmpty() ? QStringLiteral("—") : answer));
    // The look shows whether the audience has seen it.
    console::restyle(m_answer, "revealed", q.revealed);
}

void QuestionSection::showNext()
{
    using S = ShowModel::NextQuestion::State;
    const ShowModel::NextQuestion &n = model().nextQuestion();
    QString text;
    switch (n.state) {
    case S::None:
        text = QStringLiteral("—");
        break;
    case S::Known:
        text = QStringLiteral("【%1】%2").arg(n.kind, console::oneLine(n.title));
        break;
    case S::Random:
        text = QStringLiteral("随机出题");
        break;
    case S::Chosen:
        text = QStringLiteral("由选题决定");
        break;
    case S::Empty:
        text = QStringLiteral("本环节已无未出的题目");
        break;
    }
    // Each state maps to one fixed text, except Known, which shows the next question's kind and
    // its title on one line.
    m_next->setText(QStringLiteral("下一题：") + text);
}
