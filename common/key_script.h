#pragma once
// Automation of a running program for rehearsals and tests (--keys "ITEM,..."):
// the items run one after another once the event loop runs, each after the
// previous one has been handled:
//   a key in QKeySequence text form ("F1", "Space", "=", "Shift+F1"): press and
//       release, sent to the focus widget of the program's current screen;
//   "click:NAME": left click on the visible widget named NAME in that screen;
//   "wait:MS": a pause of MS milliseconds;
//   "until:NAME": waits until a widget named NAME is visible in that screen;
//   "select:NAME=TEXT": chooses the item with that text in the combo box, list
//       or tab bar NAME ("select:NAME=#N": the N-th item, counted from 1);
//   "type:NAME=TEXT": replaces the text of the field NAME as if TEXT were
//       typed (Chinese included), with the signals a person's typing gives;
//   "menu:NAME": triggers the menu or context-menu action named NAME;
//   "dclick:NAME": double click on the visible widget NAME (on a list: on its
//       current item);
//   "check:NAME" / "uncheck:NAME": ticks or clears the check box, radio
//       button or checkable button or action NAME (a click when it changes);
//   "shot:FILE": saves a picture of the current screen's window as FILE
//       (PNG; for rehearsal records and for looking at a run afterwards).
// A program with more than one window (the host's stage and operator
// console) takes "stage:" or "console:" before a key or a NAME/FILE to act
// on that window instead of the current screen: "shot:stage:FILE",
// "click:console:NAME", "console:Space".
// While an item's action waits in a modal message box, the next items run and
// act on the box (e.g. "Return" answers it, "click:NAME" finds its buttons).
// Items are separated by commas (so neither the comma key nor a comma in a
// TEXT can be given); blanks around items are ignored. An item that cannot be
// done (no such widget, no such item) or that changes nothing (a field that
// keeps its old text, a disabled control) stops the script with a line naming
// it on stderr.
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QTimer;

struct KeyScriptItem {
    enum Kind { Key, Click, Wait, Until, Select, Type, Menu, DoubleClick, Check, Uncheck, Shot };
    Kind kind = Key;
    QKeyCombination key;
    QString name;  // every kind but Key and Wait (Shot: the file)
    QString text;  // Select (when index is 0), Type
    int index = 0; // Select "#N": N (from 1); 0 = by text
    int ms = 0;    // Wait
    QString source; // the item as written, for messages
    QString window; // "stage", "console" or "" (the current screen)
};

// What the script acts on; each program says which window and screen is current.
class KeyScriptTarget {
public:
    virtual ~KeyScriptTarget() = default;
    virtual void sendKey(QKeyCombination key) = 0;
    // False when no visible widget has that name.
    virtual bool click(const QString &name) = 0;
    virtual bool isShown(const QString &name) = 0;
    // Chooses the window the next item acts on ("" = the current screen);
    // false when the program has no such window (shown).
    virtual bool useWindow(const QString &window) { return window.isEmpty(); }
    // Select, Type, Menu, DoubleClick, Check, Uncheck, Shot: "" when done, else why not.
    virtual QString perform(const KeyScriptItem &item)
    {
        Q_UNUSED(item)
        return QStringLiteral("not supported here");
    }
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
    void stop(); // a failed item: nothing after it runs

    QList<KeyScriptItem> m_items;
    KeyScriptTarget *m_target;
    int m_next = 0;
    QTimer *m_timer;
};
