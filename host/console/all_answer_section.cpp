/*
 * Builds the console panel for a round in which every team answers at once, and keeps it in step
 * with the show model's all-answer round. The constructor lays out a state line with open and
 * score buttons, then one row per station with a team label, an answer entry or option letters,
 * and right/wrong toggles. Each user action goes to a ShowModel command and then calls showRound.
 * showRound redraws every row from the model's round, scores and station holds. The same redraw is
 * tied to the model's change signals and to the station registry's changes.
 */
#include "host/console/all_answer_section.h"

#include "host/buzz/station_registry.h"
#include "host/show/show_model.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

AllAnswerSection::AllAnswerSection(ShowModel &model, QWidget *parent) : ConsoleSection(model, parent)
{
    QGroupBox *box = frame(QStringLiteral("全员作答"));
    auto *v = new QVBoxLayout(box);
    v->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_state = console::plainLabel(QStringLiteral("console_all_answer_state"), box);
    m_state->setProperty("role", QStringLiteral("kind"));
    m_open = console::button(QStringLiteral("console_all_answer_open"), QStringLiteral("开始作答"), box);
    m_score = console::button(QStringLiteral("AllAnswerScoreButton"), QStringLiteral("记分"), box);
    connect(m_open, &QToolButton::clicked, &model, &ShowModel::toggleAllAnswer);
    connect(m_score, &QToolButton::clicked, &model, &ShowModel::scoreAllAnswer);
    top->addWidget(m_state, 1);
    top->addWidget(m_open);
    top->addWidget(m_score);
    v->addLayout(top);

    // Two blocks of six stations side by side.
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    for (int station = 1; station <= kStations; ++station) {
        Row &r = m_rows[size_t(station - 1)];
        // Stations 1–6 fill rows 0–5 of the first block, and 7–12 fill the same rows of a second
        // block five columns to the right: station 8 lands at row 1, column 5, with its team at 6,
        // its entry at 7 and its marks at 8 and 9.
        const int row = (station - 1) % 6;
        const int col = (station - 1) / 6 * 5;
        auto *num = r.number = new QLabel(QString::number(station), box);
        r.team = console::plainLabel(QStringLiteral("console_all_answer_team_%1").arg(station), box);
        r.answer = new QLineEdit(box);
        r.answer->setObjectName(QStringLiteral("console_all_answer_entry_%1").arg(station));
        r.answer->setMaxLength(AllAnswerRound::kMaxWritten * 2);
        r.answer->setPlaceholderText(QStringLiteral("答案 回车"));
        r.right = console::button(QStringLiteral("console_all_answer_right_%1").arg(station), QStringLiteral("对"), box);
        r.wrong = console::button(QStringLiteral("console_all_answer_wrong_%1").arg(station), QStringLiteral("错"), box);
        r.right->setCheckable(true);
        r.wrong->setCheckable(true);
        // The text is sent as typed. Clearing focus before showRound lets the refresh rewrite the
        // entry, so it then shows what the model kept.
        connect(r.answer, &QLineEdit::returnPressed, this, [this, station, e = r.answer] {
            this->model().enterAllAnswer(station, e->text());
            // Enter ends the entry: the show's keys reach the stage again.
            e->clearFocus();
            showRound();
        });
        r.options = new QWidget(box);
        auto *letters = new QHBoxLayout(r.options);
        letters->setContentsMargins(0, 0, 0, 0);
        letters->setSpacing(2);
        for (int k = 0; k < 6; ++k) {
            r.letters[size_t(k)] = console::button(QStringLiteral("console_all_answer_option_%1_%2").arg(station).arg(QChar(u'A' + k)),
                                                   QString(QChar(u'A' + k)), r.options);
            r.letters[size_t(k)]->setCheckable(true);
            letters->addWidget(r.letters[size_t(k)]);
            connect(r.letters[size_t(k)], &QToolButton::clicked, this, [this, station, k] { clickOption(station, k); });
        }
        letters->addStretch(1);
        // Both toggles are checkable, so by the time mark runs the click has already flipped the
        // check state that mark reads.
        connect(r.right, &QToolButton::clicked, this, [this, station, b = r.right] { mark(station, b, 1); });
        connect(r.wrong, &QToolButton::clicked, this, [this, station, b = r.wrong] { mark(station, b, 0); });
        g->addWidget(num, row, col);
        g->addWidget(r.team, row, col + 1);
        auto *cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->addWidget(r.answer, 1);
        cell->addWidget(r.options, 1);
        g->addLayout(cell, row, col + 2);
        g->addWidget(r.right, row, col + 3);
        g->addWidget(r.wrong, row, col + 4);
    }
    // Columns 1 and 6 hold the team labels and columns 2 and 7 hold the answer cells of the two
    // blocks; the answer cells get twice the spare width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(6, 1);
    g->setColumnStretch(7, 2);
    v->addLayout(g);
    v->addStretch(1);

    // Reconnecting on partsChanged makes the panel follow whichever station registry the model
    // holds now.
    follow([this] { followStations(); }, &ShowModel::partsChanged);
    follow([this] { showRound(); }, &ShowModel::allAnswerChanged, &ShowModel::actionsChanged, &ShowModel::questionChanged,
           &ShowModel::scoresChanged);
}

void AllAnswerSection::followStations()
{
    // Dropping the previous connection first leaves at most one registry connection; on the first
    // call the connection is empty and nothing is dropped.
    disconnect(m_registry);
    if (StationRegistry *r = model().stations())
        // Claims come from the network threads: shown on this one.
        m_registry = connect(r, &StationRegistry::changed, this, [this] { showRound(); }, Qt::QueuedConnection);
}

void AllAnswerSection::mark(int station, QToolButton *button, int value)
{
    // A second click on the mark shown takes it back.
    model().markAllAnswer(station, button->isChecked() ? value : -1);
    showRound();
}

void AllAnswerSection::clickOption(int station, int index)
{
    const AllAnswerRound &r = model().allAnswer();
    const QChar letter(u'A' + index);
    QString answer = r.entry(station).answer;
    // Several right letters: the click adds or takes away one; otherwise the
    // letter is the answer.
    if (r.question().multiple())
        answer = answer.contains(letter) ? QString(answer).remove(letter) : answer + letter;
    else
        answer = letter;
    // Removing the last letter would leave an empty answer, which is not sent; the stored letter
    // stays, and showRound checks its button again.
    if (!answer.isEmpty())
        model().enterAllAnswer(station, answer);
    showRound();
}

void AllAnswerSection::showRound()
{
    const AllAnswerRound &r = model().allAnswer();
    using P = AllAnswerRound::Phase;
    using M = AllAnswerRound::Mark;
    const bool round = roundOnTop();
    const P phase = r.phase();
    const int teams = model().scores().teamCount;
    QString state;
    switch (phase) {
    case P::Idle:
        state = QStringLiteral("未在作答");
        break;
    case P::Open:
        state = QStringLiteral("作答中　") + r.countText();
        break;
    case P::Closed:
        state = QStringLiteral("作答已结束　") + r.countText();
        break;
    case P::Revealed:
        state = r.unmarked() ? QStringLiteral("已揭晓，还有 %1 个答案待判").arg(r.unmarked()) : QStringLiteral("已揭晓，可以记分");
        break;
    case P::Scored:
        state = QStringLiteral("本题已记分");
        break;
    }
    if (phase != P::Idle)
        state = QStringLiteral("第%1题　").arg(r.question().number) + state;
    m_state->setText(state);
    m_open->setText(phase == P::Open ? QStringLiteral("结束作答") : QStringLiteral("开始作答"));
    // Opening needs the round screen on top and a shown question with a kind; while answering is
    // open the same button closes it, so it stays enabled then.
    m_open->setEnabled(round && (phase == P::Open || !model().question().shown.kind.isEmpty()));
    m_score->setEnabled(round && phase == P::Revealed);

    for (int i = 1; i <= kStations; ++i) {
        Row &row = m_rows[size_t(i - 1)];
        const bool plays = i <= teams;
        const AllAnswerRound::Entry &e = r.entry(i);
        // The team, and once marked its mark (and points once scored).
        QString team = model().scores().teamNames.value(i - 1);
        if (e.mark != M::None)
            team += QStringLiteral("　") + AllAnswerRound::markText(e.mark);
        // Points come from the entry: 10 shows " +10", -5 shows " -5", and zero adds nothing.
        if (e.points)
            team += QStringLiteral(" %1%2").arg(e.points > 0 ? QStringLiteral("+") : QString()).arg(e.points);
        row.team->setText(team);
        for (QWidget *w : {static_cast<QWidget *>(row.number), static_cast<QWidget *>(row.team), static_cast<QWidget *>(row.right),
                           static_cast<QWidget *>(row.wrong)})
            w->setVisible(plays);
        // A phone answers for itself; the operator types for the others.
        const StationHold h = model().stations() ? model().stations()->hold(i) : StationHold{};
        const bool phone = h.link == StationLink::Phone;
        const bool typing = round && plays && phase == P::Open && !phone;
        row.answer->setReadOnly(!typing);
        // A choice question: the operator clicks the letters the question offers.
        const bool choice = r.question().isChoice() && phase != P::Idle;
        row.answer->setVisible(plays && !choice);
        row.options->setVisible(plays && choice);
        const QString offered = r.question().offered();
        for (int k = 0; k < 6; ++k) {
            QToolButton *b = row.letters[size_t(k)];
            const QChar letter(u'A' + k);
            // Only letters the question offers are shown, and each is checked when the stored
            // answer contains it, so "AC" checks A and C.
            b->setVisible(offered.contains(letter));
            b->setEnabled(typing);
            b->setChecked(e.answer.contains(letter));
        }
        row.answer->setToolTip(phone ? QStringLiteral("手机作答") : QString());
        // While answering is open, an entry the operator is typing in keeps its text instead of
        // being overwritten by each refresh.
        if (!row.answer->hasFocus() || phase != P::Open)
            row.answer->setText(e.answer);
        // Marking also needs the station to be playing and the round to allow marking that entry.
        const bool canMark = round && plays && r.canMark(i);
        row.right->setEnabled(canMark);
        row.wrong->setEnabled(canMark);
        row.right->setChecked(e.mark == M::Right);
        row.wrong->setChecked(e.mark == M::Wrong);
    }
}
