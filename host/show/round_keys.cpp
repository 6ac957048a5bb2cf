/*
 * Keeps an ordered list of named key bindings and runs the handlers whose key, phase and modifier
 * rule match a stroke. add, insertBefore, replace and remove edit the list by name and keep names
 * unique. dispatch and matching walk it in list order.
 */
#include "host/show/round_keys.h"

#include <QKeyEvent>

KeyStroke KeyStroke::from(const QKeyEvent *e)
{
    KeyStroke k;
    k.key = e->key();
    k.modifiers = e->modifiers();
    // A release event sets release, and then only release-phase entries can match.
    k.release = e->type() == QEvent::KeyRelease;
    k.autoRepeat = e->isAutoRepeat();
    return k;
}

void RoundKeyMap::add(const QString &name, QList<int> keys, Mods mods, Handler handler, Phase phase)
{
    Entry e{name, std::move(keys), mods, phase, std::move(handler)};
    // An existing name keeps its place in the list and takes the new keys, rule, phase and
    // handler.
    for (Entry &x : m_entries)
        if (x.name == name) {
            x = std::move(e);
            return;
        }
    m_entries.append(std::move(e));
}

void RoundKeyMap::insertBefore(const QString &before, const QString &name, QList<int> keys, Mods mods, Handler handler,
                               Phase phase)
{
    // Removing first makes a re-insert move the entry. When before equals name, that entry is
    // already gone, so the new one is appended.
    remove(name);
    Entry e{name, std::move(keys), mods, phase, std::move(handler)};
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == before) {
            m_entries.insert(i, std::move(e));
            return;
        }
    m_entries.append(std::move(e));
}

bool RoundKeyMap::replace(const QString &name, Handler handler)
{
    for (Entry &x : m_entries)
        if (x.name == name) {
            x.handler = std::move(handler);
            return true;
        }
    return false;
}

bool RoundKeyMap::remove(const QString &name)
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name) {
            m_entries.removeAt(i);
            return true;
        }
    return false;
}

bool RoundKeyMap::contains(const QString &name) const
{
    for (const Entry &x : m_entries)
        if (x.name == name)
            return true;
    return false;
}

QStringList RoundKeyMap::names() const
{
    QStringList out;
    for (const Entry &x : m_entries)
        out << x.name;
    return out;
}

bool RoundKeyMap::matches(const Entry &e, const KeyStroke &k)
{
    // Phase and key must both match before the modifier rule is checked. NoShift and Shift ignore
    // Ctrl, and Ctrl ignores Shift.
    if ((e.phase == Phase::Release) != k.release || !e.keys.contains(k.key))
        return false;
    switch (e.mods) {
    case Mods::Any:
        return true;
    case Mods::NoShift:
        return !k.shift();
    case Mods::Shift:
        return k.shift();
    case Mods::Ctrl:
        return k.ctrl();
    }
    return false;
}

QStringList RoundKeyMap::matching(const KeyStroke &k) const
{
    QStringList out;
    for (const Entry &e : m_entries)
        if (matches(e, k))
            out << e.name;
    return out;
}

bool RoundKeyMap::dispatch(const KeyStroke &k)
{
    // Handlers may add or remove entries; run a snapshot of the matches.
    QList<Handler> run;
    // Handlers are copied before any runs, so a handler that edits the map neither skips nor adds
    // handlers for this stroke. The result is true when an entry matched, even if its handler is
    // empty.
    for (const Entry &e : m_entries)
        if (matches(e, k))
            run << e.handler;
    for (const Handler &h : run)
        if (h)
            h(k);
    return !run.isEmpty();
}

int RoundKeyMap::functionKeyNumber(int key)
{
    // Relies on Qt's F1..F12 codes being consecutive: F5 gives 5, while F13 and any other key give
    // 0.
    return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? key - Qt::Key_F1 + 1 : 0;
}
