/*
 * Holds the base every console section shares, which is the model reference and the titled frame,
 * plus the console helpers that hand back preconfigured labels, buttons and tables. NamedWidgets
 * keeps the names it last built and discards its widgets only when a new list differs, so callers
 * test rebuild() and then add() the new widgets in order.
 */
#include "host/console/console_section.h"

#include "host/show/show_model.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

ConsoleSection::ConsoleSection(ShowModel &model, QWidget *parent) : QWidget(parent), m_model(model) {}

// Call this once per section, because it installs the section's own layout.
QGroupBox *ConsoleSection::frame(const QString &title)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(title, this);
    outer->addWidget(box);
    return box;
}

bool ConsoleSection::roundOnTop() const { return m_model.roundOnTop(); }

namespace console {

QLabel *plainLabel(const QString &name, QWidget *parent, bool wrap)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

QToolButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QTableWidget *table(const QString &name, const QStringList &heads, QWidget *parent)
{
    // heads must hold at least one name, because the last column's index is taken as heads.size()
    // - 1.
    auto *t = new QTableWidget(0, int(heads.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(heads);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setWordWrap(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(int(heads.size()) - 1, QHeaderView::Stretch);
    return t;
}

// A style sheet does not re-match property selectors by itself; unpolishing and polishing applies
// the rules that match the new value.
void restyle(QWidget *w, const char *property, const QVariant &value)
{
    w->setProperty(property, value);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// Each break character becomes its own space. For example, "a\r\nb " becomes "a  b" with two
// spaces.
QString oneLine(const QString &s)
{
    return QString(s).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed();
}

bool NamedWidgets::rebuild(const QStringList &names)
{
    // Equal names keep the current widgets, and the caller updates them in place.
    if (names == m_names)
        return false;
    for (const QPointer<QWidget> &w : std::as_const(m_widgets)) {
        // A widget deleted elsewhere has a null QPointer and is skipped.
        if (!w)
            continue;
        if (QWidget *p = w->parentWidget(); p && p->layout())
            p->layout()->removeWidget(w);
        // Gone from every look-up at once, deleted once the event loop is back.
        w->setObjectName(QString());
        w->hide();
        w->deleteLater();
    }
    m_widgets.clear();
    m_names = names;
    return true;
}

} // namespace console
