/*
 * Turns a comma-separated script into KeyScriptItems and plays them back one at a time on the
 * event loop. The call order is parse(), then construct a KeyScript, then start(). A single-shot
 * timer drives step(), which reads the item at m_next, advances m_next and hands the action to the
 * KeyScriptTarget. The script ends with finished() when it runs out of items or when an item
 * fails.
 */
#include "common/key_script.h"

#include <QKeySequence>
#include <QTimer>
#include <cstdio>

namespace {
// An "until:" item rechecks its widget this often and has no time limit of its own, so it waits
// for as long as the widget stays hidden.
constexpr int kUntilPollMs = 50;

// Strips a leading "stage:" or "console:" from text into window.
QString takeWindow(QString text, QString *window)
{
    // Only the first matching prefix is stripped, so "stage:console:X" leaves "console:X". Text
    // without a prefix comes back as given, and *window is left untouched, so callers start with
    // an empty window.
    for (const char *w : {"stage", "console"}) {
        const QString prefix = QLatin1String(w) + QLatin1Char(':');
        if (text.startsWith(prefix)) {
            *window = QLatin1String(w);
            return text.mid(prefix.size()).trimmed();
        }
    }
    return text;
}

// The prefixes are tried in order: "wait:", then the one-name kinds, then the NAME=TEXT kinds, and
// anything else is read as a key. A malformed item gives nullopt.
std::optional<KeyScriptItem> parseItem(const QString &item)
{
    KeyScriptItem out;
    // On a match this sets kind and name even if the item is rejected afterwards.
    auto named = [&](const char *prefix, KeyScriptItem::Kind kind) {
        if (!item.startsWith(QLatin1String(prefix)))
            return false;
        out.kind = kind;
        out.name = takeWindow(item.mid(int(qstrlen(prefix))).trimmed(), &out.window);
        return true;
    };
    if (item.startsWith(QLatin1String("wait:"))) {
        bool ok = false;
        out.kind = KeyScriptItem::Wait;
        // "wait: 300" gives 300 ms; "wait:-1" and "wait:abc" are rejected.
        out.ms = item.mid(5).trimmed().toInt(&ok);
        if (!ok || out.ms < 0)
            return std::nullopt;
        return out;
    }
    // "click:", "click:stage:" or a name of only blanks leave an empty name and are rejected.
    if (named("click:", KeyScriptItem::Click) || named("until:", KeyScriptItem::Until)
        || named("menu:", KeyScriptItem::Menu) || named("dclick:", KeyScriptItem::DoubleClick)
        || named("check:", KeyScriptItem::Check) || named("uncheck:", KeyScriptItem::Uncheck)
        || named("shot:", KeyScriptItem::Shot))
        return out.name.isEmpty() ? std::nullopt : std::optional(out);
    if (named("select:", KeyScriptItem::Select) || named("type:", KeyScriptItem::Type)) {
        // NAME=TEXT: the name ends at the first "="; the text is kept as written
        // (a typed text may start with blanks).
        const QString rest = takeWindow(item.mid(item.indexOf(QLatin1Char(':')) + 1), &out.window);
        // The first "=" ends the name, so a name cannot contain "=" but a text can.
        const int eq = rest.indexOf(QLatin1Char('='));
        if (eq < 0)
            return std::nullopt;
        out.name = rest.left(eq).trimmed();
        out.text = rest.mid(eq + 1);
        if (out.name.isEmpty())
            return std::nullopt;
        if (out.kind == KeyScriptItem::Select) {
            out.text = out.text.trimmed();
            // "#3" gives index 3 with an empty text; "#0" and "#x" are rejected.
            if (out.text.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                out.index = out.text.mid(1).toInt(&ok);
                if (!ok || out.index < 1)
                    return std::nullopt;
                out.text.clear();
            } else if (out.text.isEmpty()) {
                return std::nullopt;
            }
        }
        return out;
    }
    // The string must give exactly one known key combination, for example "console:Space" or
    // "Shift+F1".
    const QKeySequence seq = QKeySequence::fromString(takeWindow(item, &out.window), QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown)
        return std::nullopt;
    out.kind = KeyScriptItem::Key;
    out.key = seq[0];
    return out;
}
} // namespace

// Empty pieces are skipped, so ",F1,," gives one item and an empty script gives an empty list, not
// nullopt. *error is written only when an item is bad.
std::optional<QList<KeyScriptItem>> KeyScript::parse(const QString &text, QString *error)
{
    QList<KeyScriptItem> items;
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        auto parsed = parseItem(item);
        if (!parsed) {
            if (error)
                *error = QStringLiteral("unknown item \"%1\" in the key script").arg(item);
            return std::nullopt;
        }
        parsed->source = item;
        items << *parsed;
    }
    return items;
}

// Index 0 is skipped as the program name. The first match wins, and a trailing "--keys" with no
// value is passed over.
QString KeyScript::fromArguments(const QStringList &args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--keys") && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(QLatin1String("--keys=")))
            return args[i].mid(7);
    }
    return {};
}

KeyScript::KeyScript(QList<KeyScriptItem> items, KeyScriptTarget *target, QObject *parent)
    : QObject(parent), m_items(std::move(items)), m_target(target), m_timer(new QTimer(this))
{
    // The timer is a child of the script and fires once per schedule(). Each step arms it again.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &KeyScript::step);
}

// The first item runs from the event loop, not inside start().
void KeyScript::start() { schedule(0); }

void KeyScript::schedule(int ms) { m_timer->start(ms); }

void KeyScript::stop()
{
    // Moving m_next to the end makes isFinished() true, and stopping the timer cancels a step that
    // was already scheduled. finished() is emitted on failure as well as on success.
    m_next = int(m_items.size());
    m_timer->stop();
    emit finished();
}

void KeyScript::step()
{
    // This is reached when the last item was a wait: its timer fired and nothing is left.
    if (isFinished()) {
        emit finished(); // the script ended with a wait
        return;
    }
    const KeyScriptItem &item = m_items[m_next];
    if (item.kind == KeyScriptItem::Wait) {
        ++m_next;
        schedule(item.ms);
        return;
    }
    // The window is chosen for every item except a wait, "until:" included.
    if (!m_target->useWindow(item.window)) {
        std::fprintf(stderr, "key script: no %s window for \"%s\"; script stopped\n", qPrintable(item.window),
                     qPrintable(item.source));
        std::fflush(stderr);
        stop();
        return;
    }
    switch (item.kind) {
    case KeyScriptItem::Until:
        // m_next is not advanced, so the same "until:" item polls again.
        if (!m_target->isShown(item.name)) {
            schedule(kUntilPollMs);
            return;
        }
        ++m_next;
        if (isFinished())
            emit finished();
        else
            schedule(0);
        return;
    default:
        break;
    }
    // An action may open a modal message box, whose event loop runs until it is
    // answered: the next item is scheduled first, so it runs inside that loop
    // and can answer it (a key goes to the box, a click finds its buttons).
    const KeyScriptItem current = item;
    ++m_next;
    // last is taken before the action, because steps that run inside a modal loop may move m_next
    // further during the action.
    const bool last = isFinished();
    if (!last)
        schedule(0);
    switch (current.kind) {
    case KeyScriptItem::Key:
        m_target->sendKey(current.key);
        break;
    case KeyScriptItem::Click:
        // stop() also cancels the step that was already scheduled above.
        if (!m_target->click(current.name)) {
            std::fprintf(stderr, "key script: no visible, enabled widget \"%s\" to click; script stopped\n",
                         qPrintable(current.name));
            std::fflush(stderr);
            stop();
            return;
        }
        break;
    default:
        // Only the kinds other than Key and Click get here; Wait and Until returned earlier.
        if (const QString why = m_target->perform(current); !why.isEmpty()) {
            std::fprintf(stderr, "key script: cannot do \"%s\" (%s); script stopped\n", qPrintable(current.source),
                         qPrintable(why));
            std::fflush(stderr);
            stop();
            return;
        }
        break;
    }
    // When this was the last item no step was scheduled, so finished() is emitted here, after the
    // action returns.
    if (last)
        emit finished();
}
