/*
 * Builds the console's top bar from the show model: a header with the screen and round names, a
 * grid of action buttons, and a row of choice controls (combo boxes, spin boxes and a volume
 * slider). Widgets are created only when NamedWidgets::rebuild reports true for the current names.
 * Every refresh then writes text, enabled state and values onto the existing widgets, found by
 * index or by object name. Controls report through ShowModel's choose, trigger or run and then
 * re-read the model, so they show what the model accepted.
 */
#include "host/console/bar_section.h"

#include "host/media/volume.h"
#include "host/show/show_commands.h"
#include "host/show/show_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Buttons wrap after this many per row: the action at index 13 starts row 1 at column 0.
constexpr int kActionColumns = 13;
}

BarSection::BarSection(ShowModel &model, Volume *volume, QWidget *parent) : ConsoleSection(model, parent), m_volume(volume)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    auto *header = new QHBoxLayout;
    m_screen = console::plainLabel(QStringLiteral("console_screen"), this);
    m_screen->setProperty("role", QStringLiteral("title"));
    m_round = console::plainLabel(QStringLiteral("console_round"), this);
    m_round->setProperty("role", QStringLiteral("title"));
    header->addWidget(m_screen);
    header->addSpacing(24);
    header->addWidget(m_round, 1);
    v->addLayout(header);

    m_actionsBox = new QWidget(this);
    m_actionsBox->setObjectName(QStringLiteral("console_actions"));
    m_actionsGrid = new QGridLayout(m_actionsBox);
    m_actionsGrid->setContentsMargins(0, 0, 0, 0);
    m_actionsGrid->setSpacing(3);
    v->addWidget(m_actionsBox);

    m_choicesBox = new QWidget(this);
    m_choicesBox->setObjectName(QStringLiteral("console_choices"));
    m_choicesRow = new QHBoxLayout(m_choicesBox);
    m_choicesRow->setContentsMargins(0, 0, 0, 0);
    m_choicesRow->setSpacing(6);
    m_choicesRow->addStretch(1);
    v->addWidget(m_choicesBox);

    follow([this] { showScreen(); }, &ShowModel::screenChanged, &ShowModel::roundChanged);
    follow([this] { showActions(); }, &ShowModel::actionsChanged);
    follow([this] { showChoices(); }, &ShowModel::choicesChanged);
}

void BarSection::showScreen()
{
    const ShowModel &m = model();
    // An empty caption falls back to the screen's own name.
    m_screen->setText(m.screenCaption().isEmpty() ? m.screen() : m.screenCaption());
    // A round number below 1 leaves the round label empty.
    m_round->setText(m.round() >= 1 ? QStringLiteral("第%1环节  %2").arg(m.round()).arg(m.roundName()) : QString());
}

void BarSection::showActions()
{
    const QList<ShowAction> &actions = model().actions();
    QStringList names;
    for (const ShowAction &a : actions)
        names << a.name;
    // New buttons are made only when rebuild reports true; each captures its action's name for its
    // click.
    if (m_actions.rebuild(names)) {
        for (int i = 0; i < actions.size(); ++i) {
            const QString name = actions[i].name;
            auto *b = console::button(name, actions[i].caption, m_actionsBox);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(b, &QToolButton::clicked, this, [this, name] {
                // A button of the round screen's bar that is a command of the
                // show runs by its id; the others run on the stage's own bar.
                const CommandSpec *c = showcommands::byStageName(name);
                if (c && model().roundOnTop())
                    model().run(c->id);
                else
                    model().trigger(name);
            });
            m_actionsGrid->addWidget(b, i / kActionColumns, i % kActionColumns);
            m_actions.add(b);
        }
    }
    // This runs on every call, so reused buttons pick up new captions and enabled states.
    for (int i = 0; i < actions.size(); ++i) {
        QToolButton *b = m_actions.at<QToolButton>(i);
        b->setText(actions[i].caption);
        b->setEnabled(actions[i].enabled);
    }
    m_actionsBox->setVisible(!actions.isEmpty());
}

QWidget *BarSection::makeChoice(const ShowAction &c)
{
    using K = ShowAction::Kind;
    const QString name = c.name;
    if (c.kind == K::Choice) {
        auto *box = new QComboBox(m_choicesBox);
        box->setFocusPolicy(Qt::NoFocus);
        // activated fires only on user picks, not on setCurrentIndex, so showChoices' own updates
        // never send a choice back.
        connect(box, &QComboBox::activated, this, [this, name](int i) {
            model().choose(name, i);
            showChoices(); // a refused choice shows what the stage kept
        });
        return box;
    }
    if (c.kind == K::Number) {
        // Every change counts as it does in the stage's box (a typed number
        // above the team count wraps at once there too).
        auto *spin = new QSpinBox(m_choicesBox);
        spin->setFocusPolicy(Qt::ClickFocus);
        spin->setMinimumWidth(56);
        // valueChanged also fires on programmatic changes; showChoices blocks the box's signals
        // while it sets range and value, so its refresh does not call choose again.
        connect(spin, &QSpinBox::valueChanged, this, [this, name](int v) {
            model().choose(name, v);
            showChoices();
        });
        // Enter ends the entry: the show's keys reach the stage again.
        connect(spin, &QSpinBox::editingFinished, spin, [spin] { spin->clearFocus(); });
        return spin;
    }
    if (c.kind == K::Volume && m_volume) {
        auto *slider = new QSlider(Qt::Horizontal, m_choicesBox);
        // The slider covers 0 to 255.
        slider->setRange(0, 255);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->setMinimumWidth(140);
        // The one volume: this slider, the stage's and the player levels move together.
        m_volume->bind(slider);
        return slider;
    }
    // Any other kind, or a volume choice without a Volume object, gets no control.
    return nullptr;
}

void BarSection::showChoices()
{
    const QList<ShowAction> choices = model().choices();
    QStringList names;
    for (const ShowAction &c : choices)
        if (c.kind != ShowAction::Kind::Volume || m_volume)
            names << c.name;
    if (m_choices.rebuild(names)) {
        int at = 0;
        for (const ShowAction &c : choices) {
            QWidget *control = makeChoice(c);
            if (!control)
                continue;
            control->setObjectName(c.name);
            auto *caption = new QLabel(c.caption, m_choicesBox);
            caption->setProperty("role", QStringLiteral("head"));
            for (QWidget *w : {static_cast<QWidget *>(caption), control}) {
                // Inserting at a rising index keeps the choices in the model's order, each caption
                // before its control, and all of them ahead of the stretch added in the
                // constructor.
                m_choicesRow->insertWidget(at++, w);
                m_choices.add(w);
            }
        }
    }
    for (const ShowAction &c : choices) {
        // Controls are found by the object name set to their choice's name; captions have no such
        // name and are not touched here.
        QWidget *w = m_choicesBox->findChild<QWidget *>(c.name);
        if (!w)
            continue;
        w->setEnabled(c.enabled);
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            const QSignalBlocker block(box);
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            // The items are replaced only when the list differs, so an unchanged list keeps its
            // items and only the index moves.
            if (items != c.items) {
                box->clear();
                box->addItems(c.items);
            }
            box->setCurrentIndex(c.value);
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            const QSignalBlocker block(spin);
            // The range is set before the value, so a new value outside the old range is not
            // clamped to it.
            spin->setRange(c.minimum, c.maximum);
            spin->setValue(c.value);
        }
    }
    m_choicesBox->setVisible(!m_choices.isEmpty());
}
