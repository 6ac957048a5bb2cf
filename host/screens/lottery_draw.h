#pragma once
// The prize draw: a candidate list from which one, two or ten winners are
// drawn per draw (levels 1, 2, 3), uniformly and without replacement, and the
// two lottery files behind it.
//
// LotteryDraw decides; the screen owns the timers and the labels. Rolling
// names are for show only (repeats allowed, nothing removed); the stop draws
// the real winners and removes them, so nobody wins twice.
//
// LotteryFiles reads the name list (GBK as written on the operators' machines;
// a UTF-8 list is recognised by its byte-order mark or by being valid UTF-8),
// writes it back in the encoding it was read in, and appends each draw to the
// result file by replacing the file with old content + new lines (temporary
// file, sync, rename): a crash mid-write leaves the file as it was, and a
// failed write keeps the draw's lines pending for the next write, so no winner
// is ever lost from the file. A name list that could not be written back is
// kept in memory and stands in for the file (earlier winners stay out of the
// draw after the screen is reopened); no draw starts until it is written.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class LotteryDraw {
public:
    // bounded(n) returns a uniformly random number in 0..n-1.
    using Bounded = std::function<quint32(quint32)>;
    LotteryDraw();
    void setGenerator(Bounded b) { m_bounded = std::move(b); }

    void setCandidates(const QStringList &names);
    const QStringList &candidates() const { return m_names; }
    int remaining() const { return int(m_names.size()); }

    // Winners per draw of a level: 1, 2 or 10; 0 for any other level.
    static int winnersPerDraw(int level);

    enum class Refusal { None, NoLevel, NoCandidates, TooFew, Rolling };
    Refusal checkStart(int level) const;
    // Starts rolling for the level; refused (and nothing changes) unless
    // checkStart() says None.
    Refusal start(int level);
    bool rolling() const { return m_rolling; }
    int level() const { return m_level; }
    // One rolling tick: a random candidate's trimmed text for each winner
    // label of the level (for show; repeats allowed).
    QStringList rollTick();
    // The stop: draws the level's winners in label order, each uniformly from
    // the candidates left, removes them and sets the draw flag. Empty when not
    // rolling.
    QStringList stop();
    // A draw has been made since the flag was last cleared (the screen's show).
    bool drawn() const { return m_drawn; }
    void clearDrawFlag() { m_drawn = false; }
    void cancel() { m_rolling = false; }

private:
    Bounded m_bounded;
    QStringList m_names;
    int m_level = 0;
    bool m_rolling = false;
    bool m_drawn = false;
};

class LotteryFiles {
public:
    LotteryFiles(QString listPath = {}, QString resultPath = {});
    void setPaths(const QString &listPath, const QString &resultPath);

    struct NameList {
        bool exists = false;
        QStringList names;     // non-blank lines in file order, as written
        int blankLines = 0;    // blank lines skipped
        bool utf8 = false;     // the file was UTF-8 (and is written back so)
        QString error;         // the file exists but could not be read
        bool unsaved = false;  // names are the list kept in memory, not yet in the file
    };
    // Reads the name list. Blank lines are not candidates. While a list is
    // unsaved, writes it first; if that still fails, returns the list kept
    // in memory instead of the file (unsaved set, lastError() says why).
    NameList loadList();
    // Replaces the name list with names (one per line, CR LF), in the
    // encoding it was read in. False with lastError() on failure; the old
    // file then stays as it was and names are kept as the unsaved list.
    bool saveList(const QStringList &names);
    bool listUnsaved() const { return m_listUnsaved; }
    // Writes the unsaved list, if any; true when nothing is left unsaved.
    bool flushList();
    // Before a draw: writes whatever is still unwritten (result lines, then
    // the list). A draw may start only when the list is saved (true).
    bool readyToDraw();

    // The lines of one draw: "----" date and time "-----", the title, the
    // winners in label order.
    static QStringList resultLines(const QDateTime &when, const QString &title, const QStringList &winners);
    // Appends lines (after any lines still pending from a failed write). False
    // with lastError() when the file could not be written: the lines stay
    // pending and go out with the next append or flushPending().
    bool appendResult(const QStringList &lines);
    bool flushPending() { return appendResult({}); }
    const QStringList &pending() const { return m_pending; }
    QString lastError() const { return m_error; }
    // Why the pending result lines and the unsaved list are still unwritten.
    QString resultError() const { return m_resultError; }
    QString listError() const { return m_listError; }

    // Test hook: the next file replacement fails after this many bytes of the
    // new content have been written to the temporary file (-1 = off).
    static void failNextWriteAfter(int bytes);
    // Test hook: every replacement of the file at path fails, as on a medium
    // that became read-only, until called again with another path or none.
    static void failWritesTo(const QString &path);

private:
    bool replaceFile(const QString &path, const QByteArray &bytes);
    QString m_listPath, m_resultPath;
    bool m_listUtf8 = false;
    bool m_listUtf8Bom = false;
    QStringList m_pending;
    QStringList m_unsavedList;
    bool m_listUnsaved = false;
    QString m_error, m_resultError, m_listError;
};
