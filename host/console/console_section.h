#pragma once
// A section of the operator console: one widget that views one part of the
// show model. It subscribes to the model's signals itself (follow) and sends
// its commands to the model; it never reads another section's widgets or the
// stage's, and keeps no fact of its own.
//
// The helpers below are what every section builds with: plain labels,
// buttons that leave the keys to the show, read-only tables, restyling on a
// property change, and a set of widgets rebuilt only when their names change.
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QTableWidget;
class QToolButton;
class ShowModel;

class ConsoleSection : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleSection(ShowModel &model, QWidget *parent = nullptr);

protected:
    ShowModel &model() const { return m_model; }

    // Runs show() now and again on each of the model's signals given.
    template <class Show, class... Changes> void follow(Show show, Changes... changes)
    {
        (connect(&m_model, changes, this, [show] { show(); }), ...);
        show();
    }

    // A titled frame filling the section; its content goes into the frame.
    QGroupBox *frame(const QString &title);

    // The round's commands (buzz window, points) are offered while the screen
    // on top scores stations: its control bar has "加分".
    bool roundOnTop() const;

private:
    ShowModel &m_model;
};

namespace console {
// A label whose text is shown as it is, never as markup (bank, settings and
// network texts).
QLabel *plainLabel(const QString &name, QWidget *parent, bool wrap = false);
// A button that never takes the focus: keys typed on the console belong to
// the show.
QToolButton *button(const QString &name, const QString &caption, QWidget *parent);
// A read-only table without row heads; the last column takes what is left.
QTableWidget *table(const QString &name, const QStringList &heads, QWidget *parent);
// Sets a property the style sheet looks at and has the widget restyled.
void restyle(QWidget *w, const char *property, const QVariant &value);
// Line breaks as spaces, ends trimmed.
QString oneLine(const QString &s);

// Widgets built from a list of named items (a bar's buttons, a board's
// tiles, a bar's boxes with their captions): rebuilt only when the names
// change; in between the caller updates them in place.
class NamedWidgets {
public:
    // True when names differ from those built last: the old widgets are gone
    // (deleted once a click that may still run in one of them has returned)
    // and the caller adds the new ones.
    bool rebuild(const QStringList &names);
    void add(QWidget *w) { m_widgets << w; }
    qsizetype size() const { return m_widgets.size(); }
    bool isEmpty() const { return m_widgets.isEmpty(); }
    template <class T = QWidget> T *at(qsizetype i) const { return qobject_cast<T *>(m_widgets.value(i).data()); }

private:
    QStringList m_names;
    QList<QPointer<QWidget>> m_widgets;
};
} // namespace console
