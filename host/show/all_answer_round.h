#pragma once
// Every team answers the question on the stage at once ("全员作答"): the
// rules, without widgets. The round screen opens and closes answering (T,
// "全员作答", the end of the answer countdown); phones hand in their answers
// through the web server, the operator types those of stations without a
// phone; the reveal marks choice answers against the stored letters, the
// operator marks written ones; scoring then adds the round's points to every
// team marked right (and, where the round says so, takes them from every team
// marked wrong) in one change of the score book: one write of fenshu.ini and
// one "ORDER", once per question. A row per station goes to the day's answer
// record (AnswerRecordFile).
//
// Each call decides and returns what happened; changed() tells the views
// (the stage's panel, the console, the phones) to read the state again.
// Part of the show model; GUI thread only (the web thread queues its calls).
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class ShowEngine;

// The question answered: what the stage shows of it.
struct AllAnswerQuestion {
    QString kind;          // "选择题" takes options; every other kind a written answer
    QStringList options;   // six option texts A..F, "" where the question has none
    QString correct;       // the stored letters (`zqda`), trimmed
    int number = 0;        // its order number in the round
    bool isChoice() const { return kind == QStringLiteral("选择题"); }
    // Letters of the non-empty options ("ABCD").
    QString offered() const;
    // More than one stored letter: several options may be chosen.
    bool multiple() const { return correct.size() > 1; }
};

class AllAnswerRound : public QObject {
    Q_OBJECT
public:
    static constexpr int kStations = 12;
    static constexpr int kMaxWritten = 200; // characters of a written answer

    enum class Phase {
        Idle,     // no answering for the question on the stage
        Open,     // answers are taken
        Closed,   // answering has ended; not revealed yet
        Revealed, // the answers are on the stage; marks may still change (written)
        Scored,   // points given; nothing changes any more
    };
    enum class Mark { None, Right, Wrong };
    enum class Source { Phone, Operator };
    struct Entry {
        QString answer; // "" = none handed in
        Mark mark = Mark::None;
        Source source = Source::Phone;
        int points = 0; // what scoring gave (signed)
    };
    enum class Refusal {
        None,
        NotOpen,      // outside answering
        NoStation,    // the device holds no station
        OtherStation, // the answer names a station the device does not hold
        OutOfRange,   // a station outside 1..team count
        BadOption,    // a letter the question does not offer
        NotMultiple,  // several letters where one is asked for
        TooLong,      // a written answer over 200 characters
        Empty,
    };
    static QString refusalText(Refusal r);
    static QString markText(Mark m); // "对", "错", ""

    explicit AllAnswerRound(QObject *parent = nullptr);

    // Team count (0..12) and names of the round.
    void setTeams(int count, const QStringList &names);
    int teamCount() const { return m_teams; }
    QString teamName(int station) const;

    // ---- Answering.
    // Opens answering for q; a question already scored or revealed is not
    // opened again (false, with the reason in why).
    bool open(const AllAnswerQuestion &q, QString *why = nullptr);
    // Ends answering; false when it was not open.
    bool close();
    // The question left the stage: everything is forgotten.
    void clear();
    Phase phase() const { return m_phase; }
    bool isOpen() const { return m_phase == Phase::Open; }
    // There is something of this question to show (answering has been opened).
    bool active() const { return m_phase != Phase::Idle; }
    const AllAnswerQuestion &question() const { return m_q; }

    // An answer from a phone: held = the station the device holds (0 none),
    // claimed = the station the answer names (0: the held one). A choice
    // answer is its letters in any order ("CA", "A,C"); it is kept as
    // letters in A..F order. The latest answer of a station counts.
    Refusal submit(int held, int claimed, const QString &answer);
    // The operator's entry for a station without a phone (while open).
    Refusal enter(int station, const QString &answer);
    // The answer as stored for the question (choice: "AC"), or the refusal.
    struct Normalized {
        QString answer;
        Refusal refusal = Refusal::None;
    };
    static Normalized normalize(const AllAnswerQuestion &q, const QString &answer);

    const Entry &entry(int station) const;
    int answered() const; // stations 1..N with an answer
    // "已作答 4/6"
    QString countText() const;

    // ---- Reveal and marks.
    struct Reveal {
        bool acted = false;  // false: nothing to reveal (idle) or done before
        bool closed = false; // answering was still open and has been closed
        QString message;     // why nothing happened
    };
    // Ends answering if open, then marks every choice answer: right when its
    // letters equal the stored ones (all of them, no more), wrong otherwise.
    // Written answers wait for the operator.
    Reveal reveal();
    bool revealed() const { return m_phase == Phase::Revealed || m_phase == Phase::Scored; }
    // Whether station's answer takes a mark now: answering has closed and
    // nothing is scored yet, the station plays and has an answer, and the
    // question is not a choice question that its reveal marks (one with
    // stored letters).
    bool canMark(int station) const;
    // The operator marks a written answer (when canMark(station)). False
    // when refused.
    bool mark(int station, Mark m);
    // Answers still waiting for a mark.
    int unmarked() const;

    // ---- Scoring.
    struct Score {
        enum class Result { Done, Already, NotReady, WriteFailed };
        Result result = Result::NotReady;
        QString message;          // for the console and the message list
        QList<int> changed;       // stations whose score changed
    };
    // amount: the round's points per answer (> 0); takeFromWrong: the round
    // takes them from teams marked wrong. One change of the engine's scores
    // (one write, one "ORDER"); a failed write leaves the scores as the file
    // is and the question unscored (it may be scored again).
    Score score(ShowEngine &engine, int amount, bool takeFromWrong);
    bool scored() const { return m_phase == Phase::Scored; }

    // ---- The record of a scoring: one row per station 1..N.
    struct RecordRow {
        QDateTime time;
        QString issue, round;
        int number = 0;
        int station = 0;
        QString team, answer, mark;
        int points = 0;
    };
    QList<RecordRow> recordRows(const QDateTime &time, const QString &issue, const QString &round) const;

    // ---- A copy of what the phones are told, for another thread.
    struct Snapshot {
        Phase phase = Phase::Idle;
        AllAnswerQuestion question;
        int teams = 0;
        QStringList answers = QStringList(kStations, QString()); // station 1 first
        QList<Mark> marks = QList<Mark>(kStations, Mark::None);
    };
    Snapshot snapshot() const;

    // Answers refused since answering last opened for a new question.
    int refusedCount() const { return m_refusedCount; }

signals:
    // Anything the views show changed (phase, an answer, a mark, a score).
    void changed();
    // An answer was refused (for the message list): once per station and
    // reason and question, so a page that keeps sending cannot flood the list.
    void refused(int station, Refusal reason, const QString &answer);

private:
    Refusal store(int station, const QString &answer, Source source);
    void refuse(int station, Refusal r, const QString &answer);
    QSet<QPair<int, int>> m_refusedOnce;
    int m_refusedCount = 0;
    AllAnswerQuestion m_q;
    Phase m_phase = Phase::Idle;
    int m_teams = 0;
    QStringList m_names;
    QList<Entry> m_entries; // 12
};

// The day's answer record: 抢答记录/作答记录_YYYYMMDD.csv, UTF-8 with a byte
// order mark, a header line when the file is new, then one line per row:
// time, issue, round, question number, station, team, answer, mark, points.
// A text field that a spreadsheet would take for a formula (= + - @ first)
// is written with a leading ' so the file cannot run anything.
Q_DECLARE_METATYPE(AllAnswerRound::Snapshot)

class AnswerRecordFile {
public:
    static QString header();
    static QString line(const AllAnswerRound::RecordRow &row);
    bool append(const QString &path, const QList<AllAnswerRound::RecordRow> &rows);
    QString lastError() const { return m_error; }

private:
    QString m_error;
};
