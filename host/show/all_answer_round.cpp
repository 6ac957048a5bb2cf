/*
 * Runs one all-teams question as a phase machine (Idle, Open, Closed, Revealed, Scored) over
 * twelve station entries, and writes the CSV answer record. open() starts answering and resets the
 * entries only for a different question. submit() from phones and enter() from the operator both
 * go through store(), which checks the phase, range and content; every refusal passes through
 * refuse(). reveal() marks choice answers and mark() marks written ones. score() needs every
 * answer marked, makes one engine change and moves to Scored. recordRows() and snapshot() only
 * read the state, and changed() follows each state change.
 */
#include "host/show/all_answer_round.h"

#include "common/crew_record.h"
#include "host/show/show_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {
// Position i in this string is option i; letters() and offered() both map indexes through it.
const QString kLetters = QStringLiteral("ABCDEF");

// Upper-case letters A..F in A..F order, each once; separators (blanks,
// commas, 、) are dropped. Any other character gives nothing.
std::optional<QString> letters(const QString &text)
{
    // Six blank slots: each letter writes into its own slot, so repeats collapse and the order
    // becomes A..F; "c, a, c" fills slots 0 and 2 and gives "AC".
    QString seen(6, QLatin1Char(' '));
    for (QChar c : text) {
        // Separators are white space, the ASCII comma, the full-width comma and the ideographic
        // comma.
        if (c.isSpace() || c == QLatin1Char(',') || c == QChar(0xFF0C) || c == QChar(0x3001))
            continue;
        // Lower case counts as upper case; a character outside A..F, or outside ASCII, rejects the
        // whole text.
        const int i = kLetters.indexOf(c.toUpper());
        if (i < 0 || c.unicode() > 0x7f)
            return std::nullopt;
        seen[i] = kLetters[i];
    }
    // Text with only separators, or empty text, gives "" rather than nullopt; normalize() turns
    // that into Empty.
    seen.remove(QLatin1Char(' '));
    return seen;
}
} // namespace

QString AllAnswerQuestion::offered() const
{
    QString out;
    // Only the first six options count, and a blank or white-space-only option leaves out its
    // letter: options "x", " ", "z" give "AC".
    for (int i = 0; i < 6 && i < options.size(); ++i)
        if (!options[i].trimmed().isEmpty())
            out += kLetters[i];
    return out;
}

QString AllAnswerRound::refusalText(Refusal r)
{
    switch (r) {
    case Refusal::None:
        return QString();
    case Refusal::NotOpen:
        return QStringLiteral("作答已结束");
    case Refusal::NoStation:
        return QStringLiteral("没有占用台号");
    case Refusal::OtherStation:
        return QStringLiteral("不是本机占用的台号");
    case Refusal::OutOfRange:
        return QStringLiteral("台号不在参赛队伍之内");
    case Refusal::BadOption:
        return QStringLiteral("本题没有这个选项");
    case Refusal::NotMultiple:
        return QStringLiteral("本题只能选一项");
    case Refusal::TooLong:
        return QStringLiteral("答案超过 200 字");
    case Refusal::Empty:
        return QStringLiteral("答案为空");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString AllAnswerRound::markText(Mark m)
{
    switch (m) {
    case Mark::Right:
        return QStringLiteral("对");
    case Mark::Wrong:
        return QStringLiteral("错");
    case Mark::None:
        break;
    }
    return QString();
}

AllAnswerRound::AllAnswerRound(QObject *parent) : QObject(parent)
{
    // Names and entries always hold twelve slots, so indexing by station - 1 is valid for every
    // station 1..12.
    m_names = QStringList(kStations, QString());
    m_entries = QList<Entry>(kStations);
}

void AllAnswerRound::setTeams(int count, const QStringList &names)
{
    // The count is clamped to 0..12. Names are cut or padded with "" to twelve. Entries are left
    // as they are.
    m_teams = qBound(0, count, kStations);
    m_names = names.mid(0, kStations);
    while (m_names.size() < kStations)
        m_names << QString();
    emit changed();
}

QString AllAnswerRound::teamName(int station) const
{
    return station >= 1 && station <= kStations ? m_names[station - 1].trimmed() : QString();
}

bool AllAnswerRound::open(const AllAnswerQuestion &q, QString *why)
{
    // The reason is written only when the caller passed a place for it; the lambda always returns
    // false.
    auto refuse = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // An empty kind means the stage has no question.
    if (q.kind.isEmpty())
        return refuse(QStringLiteral("舞台上没有题目，不能全员作答。"));
    if (m_phase == Phase::Open)
        return refuse(QStringLiteral("已经在全员作答。"));
    if (m_phase == Phase::Revealed || m_phase == Phase::Scored)
        return refuse(QStringLiteral("本题的作答已经揭晓，不能再次作答。"));
    // Closed: the same question opens again with its answers kept; another
    // question starts afresh.
    if (m_phase == Phase::Idle || q.kind != m_q.kind || q.options != m_q.options || q.number != m_q.number) {
        m_entries = QList<Entry>(kStations);
        m_refusedOnce.clear();
        m_refusedCount = 0;
        // Stored letters are replaced by their letter form, such as " c,a" becoming "AC", or by
        // the trimmed text when letters() rejects them.
        m_q = q;
        // Stored letters compare in A..F order ("CA" is "AC").
        m_q.correct = letters(q.correct).value_or(q.correct.trimmed());
    }
    m_phase = Phase::Open;
    emit changed();
    return true;
}

bool AllAnswerRound::close()
{
    // Only Open can close; Idle, Closed, Revealed and Scored return false without a signal.
    if (m_phase != Phase::Open)
        return false;
    m_phase = Phase::Closed;
    emit changed();
    return true;
}

void AllAnswerRound::clear()
{
    // Clearing from Idle emits nothing.
    if (m_phase == Phase::Idle)
        return;
    m_phase = Phase::Idle;
    m_q = AllAnswerQuestion();
    m_entries = QList<Entry>(kStations);
    m_refusedOnce.clear();
    m_refusedCount = 0;
    emit changed();
}

AllAnswerRound::Normalized AllAnswerRound::normalize(const AllAnswerQuestion &q, const QString &answer)
{
    // The checks run in this order: a foreign character gives BadOption, no letters gives Empty, a
    // letter not offered gives BadOption, and several letters against fewer than two stored
    // letters gives NotMultiple. With stored "B", the answer "a c" becomes "AC" and is refused
    // NotMultiple. Stored letters are parsed again here, so a caller's unparsed q works too.
    if (q.isChoice()) {
        const auto chosen = letters(answer);
        if (!chosen)
            return {{}, Refusal::BadOption};
        const QString &l = *chosen;
        if (l.isEmpty())
            return {{}, Refusal::Empty};
        const QString offered = q.offered();
        for (QChar c : l)
            if (!offered.contains(c))
                return {{}, Refusal::BadOption};
        if (l.size() > 1 && !(letters(q.correct).value_or(QString()).size() > 1))
            return {{}, Refusal::NotMultiple};
        return {l, Refusal::None};
    }
    QString t;
    t.reserve(answer.size());
    // Control characters and line or paragraph separators become spaces before trimming. Length is
    // counted in code points, so a character outside the BMP counts once; 200 passes and 201 is
    // TooLong.
    for (QChar c : answer)
        t += (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                 ? QChar(QLatin1Char(' '))
                 : c;
    t = t.trimmed();
    if (t.isEmpty())
        return {{}, Refusal::Empty};
    if (t.toUcs4().size() > kMaxWritten)
        return {{}, Refusal::TooLong};
    return {t, Refusal::None};
}

AllAnswerRound::Refusal AllAnswerRound::store(int station, const QString &answer, Source source)
{
    Refusal r = Refusal::None;
    Normalized n;
    // The first failing check wins: phase, then station against the team count (not twelve), then
    // the content.
    if (m_phase != Phase::Open)
        r = Refusal::NotOpen;
    else if (station < 1 || station > m_teams)
        r = Refusal::OutOfRange;
    else if ((n = normalize(m_q, answer)).refusal != Refusal::None)
        r = n.refusal;
    if (r != Refusal::None) {
        refuse(station, r, answer);
        return r;
    }
    Entry &e = m_entries[station - 1];
    // Any new answer or source replaces the entry and clears its mark, so an answer changed after
    // a reopen needs marking again.
    if (e.answer == n.answer && e.source == source)
        return Refusal::None; // the same answer again changes nothing
    e.answer = n.answer;
    e.source = source;
    e.mark = Mark::None;
    emit changed();
    return Refusal::None;
}

void AllAnswerRound::refuse(int station, Refusal r, const QString &answer)
{
    // Every refusal is counted, but the signal goes out once per (station, reason) pair until a
    // new question or clear() empties the set.
    ++m_refusedCount;
    if (m_refusedOnce.contains({station, int(r)}))
        return;
    m_refusedOnce.insert({station, int(r)});
    // The answer in the signal is cut to 200 UTF-16 units.
    emit refused(station, r, answer.left(kMaxWritten));
}

AllAnswerRound::Refusal AllAnswerRound::submit(int held, int claimed, const QString &answer)
{
    Refusal r = Refusal::None;
    // Phone-only checks come first; a claimed station of 0 means the held one. store() then checks
    // the range and the content.
    if (m_phase != Phase::Open)
        r = Refusal::NotOpen;
    else if (held < 1)
        r = Refusal::NoStation;
    else if (claimed != 0 && claimed != held)
        r = Refusal::OtherStation;
    if (r != Refusal::None) {
        // Listed once per question for the station the page holds (0: none),
        // whatever station it names: a page naming every number is one row.
        refuse(qMax(0, held), r, answer);
        return r;
    }
    return store(held, answer, Source::Phone);
}

AllAnswerRound::Refusal AllAnswerRound::enter(int station, const QString &answer)
{
    return store(station, answer, Source::Operator);
}

const AllAnswerRound::Entry &AllAnswerRound::entry(int station) const
{
    // Stations outside 1..12 get a shared default: an empty answer with no mark.
    static const Entry none;
    return station >= 1 && station <= kStations ? m_entries[station - 1] : none;
}

int AllAnswerRound::answered() const
{
    int n = 0;
    // Only stations 1..team count are counted; entries beyond are ignored even if they were filled
    // before the team count shrank.
    for (int i = 0; i < m_teams; ++i)
        n += m_entries[i].answer.isEmpty() ? 0 : 1;
    return n;
}

QString AllAnswerRound::countText() const
{
    return QStringLiteral("已作答 %1/%2").arg(answered()).arg(m_teams);
}

AllAnswerRound::Reveal AllAnswerRound::reveal()
{
    Reveal r;
    if (m_phase == Phase::Idle) {
        r.message = QStringLiteral("本题没有全员作答。");
        return r;
    }
    if (m_phase == Phase::Revealed || m_phase == Phase::Scored) {
        r.message = QStringLiteral("本题的作答已经揭晓过，分数不变。");
        return r;
    }
    // closed is true only when reveal() itself ended answering; from Closed it stays false.
    r.closed = m_phase == Phase::Open;
    m_phase = Phase::Revealed;
    // Stored letters and answers are both in letter form, so an exact string compare decides:
    // stored "AC" makes "AC" right and "A" wrong. Empty answers keep None and so are not counted
    // by unmarked().
    if (m_q.isChoice() && !m_q.correct.isEmpty())
        for (int i = 0; i < m_teams; ++i) {
            Entry &e = m_entries[i];
            e.mark = e.answer.isEmpty() ? Mark::None : e.answer == m_q.correct ? Mark::Right : Mark::Wrong;
        }
    r.acted = true;
    emit changed();
    return r;
}

bool AllAnswerRound::canMark(int station) const
{
    // Marks may be set in Closed too, before the reveal.
    if (m_phase != Phase::Closed && m_phase != Phase::Revealed)
        return false;
    if (station < 1 || station > m_teams)
        return false;
    // A choice question with stored letters is marked by its reveal.
    if (m_q.isChoice() && !m_q.correct.isEmpty())
        return false;
    return !m_entries[station - 1].answer.isEmpty();
}

bool AllAnswerRound::mark(int station, Mark m)
{
    if (!canMark(station))
        return false;
    Entry &e = m_entries[station - 1];
    if (e.mark != m) {
        e.mark = m;
        emit changed();
    }
    return true;
}

int AllAnswerRound::unmarked() const
{
    int n = 0;
    for (int i = 0; i < m_teams; ++i)
        n += !m_entries[i].answer.isEmpty() && m_entries[i].mark == Mark::None ? 1 : 0;
    return n;
}

AllAnswerRound::Score AllAnswerRound::score(ShowEngine &engine, int amount, bool takeFromWrong)
{
    Score s;
    const QString head = QStringLiteral("第%1题全员作答").arg(m_q.number);
    switch (m_phase) {
    case Phase::Idle:
        s.message = QStringLiteral("本题没有全员作答，没有可记的分。");
        return s;
    case Phase::Open:
    case Phase::Closed:
        s.message = QStringLiteral("%1：请先揭晓答案（回车），再记分。").arg(head);
        return s;
    case Phase::Scored:
        s.result = Score::Result::Already;
        s.message = QStringLiteral("%1已经记过分，分数没有改变。").arg(head);
        return s;
    case Phase::Revealed:
        break;
    }
    // For a choice question with stored letters, reveal() has marked every answer, so this is 0.
    if (const int n = unmarked()) {
        s.message = QStringLiteral("%1：还有 %2 个答案没有判定对错，不能记分。").arg(head).arg(n);
        return s;
    }
    QList<QPair<int, qint64>> changes;
    QStringList parts;
    for (int i = 1; i <= m_teams; ++i) {
        const Entry &e = m_entries[i - 1];
        // Right gives +amount; Wrong gives -amount only with takeFromWrong, negated in 64 bits.
        // With amount 10, part texts are "3号 +10" and "5号 -10"; the "+" is added by hand because
        // arg() already writes the minus sign.
        qint64 d = 0;
        if (e.mark == Mark::Right)
            d = amount;
        else if (e.mark == Mark::Wrong && takeFromWrong)
            d = -qint64(amount);
        if (d != 0) {
            changes.append({i, d});
            parts << QStringLiteral("%1号 %2%3").arg(i).arg(d > 0 ? QStringLiteral("+") : QString()).arg(d);
        }
    }
    // With no changes the engine is not called and the question still becomes Scored. A failed
    // write returns while the phase is still Revealed, so scoring can be tried again.
    if (!changes.isEmpty()) {
        const ScoreChange c = engine.addTogether(ShowSource::AllTeams, QStringLiteral("allscore"), changes);
        if (!c.applied) {
            s.result = Score::Result::WriteFailed;
            s.message = QStringLiteral("%1记分失败，分数没有改变：%2").arg(head, c.error);
            return s;
        }
    }
    // Points are stored only after a successful change; stations with no change keep 0.
    for (const auto &c : changes) {
        m_entries[c.first - 1].points = int(c.second);
        s.changed << c.first;
    }
    m_phase = Phase::Scored;
    s.result = Score::Result::Done;
    s.message = parts.isEmpty() ? QStringLiteral("%1记分：无人得分。").arg(head)
                                : QStringLiteral("%1记分：%2").arg(head, parts.join(QStringLiteral("，")));
    emit changed();
    return s;
}

QList<AllAnswerRound::RecordRow> AllAnswerRound::recordRows(const QDateTime &time, const QString &issue,
                                                            const QString &round) const
{
    QList<RecordRow> rows;
    for (int i = 1; i <= m_teams; ++i) {
        const Entry &e = m_entries[i - 1];
        RecordRow r;
        r.time = time;
        r.issue = issue;
        r.round = round;
        r.number = m_q.number;
        r.station = i;
        r.team = teamName(i);
        r.answer = e.answer;
        // An empty answer is "未答", an unmarked one "未判", otherwise "对" or "错".
        r.mark = e.answer.isEmpty() ? QStringLiteral("未答") : e.mark == Mark::None ? QStringLiteral("未判") : markText(e.mark);
        r.points = e.points;
        rows << r;
    }
    return rows;
}

AllAnswerRound::Snapshot AllAnswerRound::snapshot() const
{
    Snapshot s;
    s.phase = m_phase;
    s.question = m_q;
    s.teams = m_teams;
    // All twelve slots are copied whatever the team count; teams tells the reader how many count.
    for (int i = 0; i < kStations; ++i) {
        s.answers[i] = m_entries[i].answer;
        s.marks[i] = m_entries[i].mark;
    }
    return s;
}

// ---------------------------------------------------------------- record file

namespace {
QString csvField(const QString &s, bool text) { return crewrecord::field(s, text); }
} // namespace

QString AnswerRecordFile::header()
{
    return QStringLiteral("时间,期数,环节,题号,台号,队名,答案,判定,得分");
}

QString AnswerRecordFile::line(const AllAnswerRound::RecordRow &r)
{
    // Fields follow the order of header(). The time and the free-text fields go through
    // csvField(), with text false only for the time, and numbers are written bare.
    const QStringList f = {csvField(r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), false),
                           csvField(r.issue, true),
                           csvField(r.round, true),
                           QString::number(r.number),
                           QString::number(r.station),
                           csvField(r.team, true),
                           csvField(r.answer, true),
                           csvField(r.mark, true),
                           QString::number(r.points)};
    return f.join(QLatin1Char(','));
}

bool AnswerRecordFile::append(const QString &path, const QList<AllAnswerRound::RecordRow> &rows)
{
    CrewRecordFile file(QStringLiteral("作答记录"), header());
    QStringList lines;
    for (const auto &r : rows)
        lines << line(r);
    // m_error takes the file's last error after every append, whether or not it succeeded.
    const bool ok = file.append(path, lines);
    m_error = file.lastError();
    return ok;
}
