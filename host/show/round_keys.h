#pragma once
// The round screen's key map: a list of named handlers, each bound to one or
// more keys, a modifier rule and a phase (press or release). A key stroke runs
// every matching handler in the order they were added, so a later feature adds
// its own handler (or replaces one by name) without touching the others.
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QKeyEvent;

struct KeyStroke {
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool release = false;
    bool autoRepeat = false;

    static KeyStroke from(const QKeyEvent *e);
    bool shift() const { return modifiers & Qt::ShiftModifier; }
    bool ctrl() const { return modifiers & Qt::ControlModifier; }
};

class RoundKeyMap {
public:
    enum class Mods {
        Any,     // with or without modifiers
        NoShift, // Shift not held
        Shift,   // Shift held
        Ctrl,    // Ctrl held
    };
    enum class Phase { Press, Release };
    using Handler = std::function<void(const KeyStroke &)>;

    // Adds a handler under a unique name (an existing name is replaced in place).
    void add(const QString &name, QList<int> keys, Mods mods, Handler handler, Phase phase = Phase::Press);
    // Adds a handler that runs before the handler named before (at the end when
    // that name is unknown).
    void insertBefore(const QString &before, const QString &name, QList<int> keys, Mods mods, Handler handler,
                      Phase phase = Phase::Press);
    // Replaces the handler of an existing name; false when the name is unknown.
    bool replace(const QString &name, Handler handler);
    bool remove(const QString &name);
    bool contains(const QString &name) const;
    QStringList names() const;

    // Names of the handlers a stroke would run, in order.
    QStringList matching(const KeyStroke &k) const;
    // Runs the matching handlers; true when at least one ran.
    bool dispatch(const KeyStroke &k);

    // F1..F12 -> 1..12, otherwise 0.
    static int functionKeyNumber(int key);

private:
    struct Entry {
        QString name;
        QList<int> keys;
        Mods mods;
        Phase phase;
        Handler handler;
    };
    static bool matches(const Entry &e, const KeyStroke &k);
    QList<Entry> m_entries;
};
