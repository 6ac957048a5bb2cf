#pragma once
// Automation of a running program for rehearsals and tests (--keys "ITEM,..."):
// the items run one after another once the event loop runs, each after the
// previous one has been handled:
//   a key in QKeySequence text form ("F1", "Space", "=", "Shift+F1"): press and
//       release, sent to the focus widget of the program's current screen;
//   "click:NAME": left click on the visible widget named NAME in that screen;
//   "wait:MS": a pause of MS milliseconds;
//   "until:NAME": waits until a widget named NAME is visible in that screen.
// Items are separated by commas (so the comma key itself cannot be given);
// blanks around items are ignored. A click whose widget is missing stops the
// script with a message on stderr.
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QTimer;

struct KeyScriptItem {
    enum Kind { Key, Click, Wait, Until };
    Kind kind = Key;
    QKeyCombination key;
    QString name; // Click, Until
    int ms = 0;   // Wait
};

// What the script acts on; each program says which window and screen is current.
class KeyScriptTarget {
public:
    virtual ~KeyScriptTarget() = default;
    virtual void sendKey(QKeyCombination key) = 0;
    // False when no visible widget has that name.
    virtual bool click(const QString &name) = 0;
    virtual bool isShown(const QString &name) = 0;
};

class KeyScript : public QObject {
    Q_OBJECT
public:
    // Parses the whole script; nullopt with *error naming the first bad item.
    static std::optional<QList<KeyScriptItem>> parse(const QString &text, QString *error = nullptr);
    // The value of --keys VALUE or --keys=VALUE (null when absent).
    static QString fromArguments(const QStringList &args);

    // The target must outlive the script.
    KeyScript(QList<KeyScriptItem> items, KeyScriptTarget *target, QObject *parent = nullptr);
    // Runs the first item from the event loop.
    void start();
    bool isFinished() const { return m_next >= m_items.size(); }

signals:
    void finished();

private:
    void step();
    void schedule(int ms);

    QList<KeyScriptItem> m_items;
    KeyScriptTarget *m_target;
    int m_next = 0;
    QTimer *m_timer;
};
