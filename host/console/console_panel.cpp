#include "host/console/console_panel.h"

#include "common/message_log.h"
#include "common/ui/looks.h"
#include "host/buzz/buzz_log.h"
#include "host/buzz/station_registry.h"
#include "host/config/settings.h"
#include "host/media/volume.h"
#include "host/show/show_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kActionColumns = 13;

QLabel *plainLabel(const QString &name, QWidget *parent, bool wrap = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // Bank, settings and network texts are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

QToolButton *consoleButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    // Keys typed on the console belong to the show, not to a focused button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QTableWidget *table(const QString &name, const QStringList &headers, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setWordWrap(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(int(headers.size()) - 1, QHeaderView::Stretch);
    return t;
}

void repolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

QString tileLook(TileColour c)
{
    switch (c) {
    case TileColour::Lime:
        return QStringLiteral("lime");
    case TileColour::Red:
        return QStringLiteral("red");
    case TileColour::Yellow:
        return QStringLiteral("yellow");
    }
    return QString();
}

QString oneLine(const QString &s) { return QString(s).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed(); }

QString answerText(const ShownQuestion &q)
{
    if (q.kind == cfg::kChoice)
        return q.correctOptions.isEmpty() ? QStringLiteral("（未设正确选项）") : q.correctOptions;
    if (q.kind == cfg::kQA)
        return q.answer;
    if (q.kind == cfg::kMatching) {
        QStringList pairs;
        for (const QString &k : q.matchingKey)
            if (k.size() >= 2)
                pairs << QStringLiteral("%1-%2").arg(k[0]).arg(k[1]);
        return pairs.join(QStringLiteral("，"));
    }
    if (q.kind == cfg::kPicture)
        return QStringLiteral("答案图片");
    return QString();
}

// The log's times without their unit: the column heads say it.
QString seconds(const QString &text) { return QString(text).remove(QStringLiteral(" 秒")); }

QString stationLinkText(const StationHold &h)
{
    if (h.isFree())
        return QStringLiteral("未连接");
    // The address goes to the tooltip: the column has room for the link only.
    return stationLinkName(h.link) + (h.online ? QStringLiteral(" 在线") : QStringLiteral(" 离线"));
}
} // namespace

ConsolePanel::ConsolePanel(ShowModel &model, Volume *volume, QWidget *parent) : QWidget(parent), m_model(model), m_volume(volume)
{
    setObjectName(QStringLiteral("ConsolePanel"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(looks::sheet(Look::ConsolePanel));
    build();

    connect(&m_model, &ShowModel::screenChanged, this, &ConsolePanel::showScreen);
    connect(&m_model, &ShowModel::roundChanged, this, &ConsolePanel::showScreen);
    connect(&m_model, &ShowModel::actionsChanged, this, &ConsolePanel::showActions);
    connect(&m_model, &ShowModel::choicesChanged, this, &ConsolePanel::showChoices);
    connect(&m_model, &ShowModel::boardChanged, this, &ConsolePanel::showBoard);
    connect(&m_model, &ShowModel::questionChanged, this, &ConsolePanel::showQuestion);
    connect(&m_model, &ShowModel::nextQuestionChanged, this, &ConsolePanel::showNext);
    connect(&m_model, &ShowModel::countdownChanged, this, &ConsolePanel::showCountdown);
    connect(&m_model, &ShowModel::buzzChanged, this, &ConsolePanel::showBuzz);
    connect(&m_model, &ShowModel::buzzLogChanged, this, &ConsolePanel::showBuzzLog);
    connect(&m_model, &ShowModel::scoresChanged, this, &ConsolePanel::showScores);
    connect(&m_model, &ShowModel::partsChanged, this, &ConsolePanel::followParts);
    followParts();
    showScreen();
    showActions();
    showChoices();
    showBoard();
    showQuestion();
    showNext();
    showCountdown();
    showBuzz();
    showBuzzLog();
    showScores();
    showAllMessages();
}

void ConsolePanel::followParts()
{
    for (const auto &c : std::as_const(m_partConnections))
        disconnect(c);
    m_partConnections.clear();
    if (StationRegistry *r = m_model.stations())
        // Claims come from the network threads: shown on this one.
        m_partConnections << connect(r, &StationRegistry::changed, this, &ConsolePanel::showStation, Qt::QueuedConnection);
    if (MessageLog *log = m_model.messages()) {
        m_partConnections << connect(log, &MessageLog::posted, this, &ConsolePanel::addMessage);
        m_partConnections << connect(log, &MessageLog::cleared, this, &ConsolePanel::showAllMessages);
    }
    // Built already: what the new parts hold now.
    if (m_messages) {
        showAllMessages();
        for (int s = 1; s <= kStations; ++s)
            showStation(s);
    }
}

// ---------------------------------------------------------------- layout

void ConsolePanel::build()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);

    auto *header = new QHBoxLayout;
    m_screen = plainLabel(QStringLiteral("console_screen"), this);
    m_screen->setProperty("role", QStringLiteral("title"));
    m_round = plainLabel(QStringLiteral("console_round"), this);
    m_round->setProperty("role", QStringLiteral("title"));
    header->addWidget(m_screen);
    header->addSpacing(24);
    header->addWidget(m_round, 1);
    root->addLayout(header);

    m_actionsBox = new QWidget(this);
    m_actionsBox->setObjectName(QStringLiteral("console_actions"));
    m_actionsGrid = new QGridLayout(m_actionsBox);
    m_actionsGrid->setContentsMargins(0, 0, 0, 0);
    m_actionsGrid->setSpacing(3);
    root->addWidget(m_actionsBox);

    m_choicesBox = new QWidget(this);
    m_choicesBox->setObjectName(QStringLiteral("console_choices"));
    m_choicesRow = new QHBoxLayout(m_choicesBox);
    m_choicesRow->setContentsMargins(0, 0, 0, 0);
    m_choicesRow->setSpacing(6);
    m_choicesRow->addStretch(1);
    root->addWidget(m_choicesBox);

    auto *body = new QGridLayout;
    body->setSpacing(6);
    body->addWidget(buildQuestionBox(), 0, 0);
    body->addWidget(buildTimingBox(), 0, 1);
    body->addWidget(buildStationBox(), 0, 2, 2, 1);
    body->addWidget(buildMessageBox(), 1, 0, 1, 2);
    body->setColumnStretch(0, 5);
    body->setColumnStretch(1, 4);
    body->setColumnStretch(2, 5);
    body->setRowStretch(0, 3);
    body->setRowStretch(1, 2);
    root->addLayout(body, 1);
}

QWidget *ConsolePanel::buildQuestionBox()
{
    auto *box = new QGroupBox(QStringLiteral("当前题目"), this);
    auto *v = new QVBoxLayout(box);
    v->setSpacing(4);
    auto *kindRow = new QHBoxLayout;
    m_questionKind = plainLabel(QStringLiteral("console_question_kind"), box);
    m_questionKind->setProperty("role", QStringLiteral("kind"));
    m_hiddenMark = plainLabel(QStringLiteral("console_question_hidden"), box);
    m_hiddenMark->setProperty("role", QStringLiteral("hidden"));
    m_hiddenMark->setText(QStringLiteral("已隐藏：台上不显示这道题"));
    m_hiddenMark->hide();
    kindRow->addWidget(m_questionKind);
    kindRow->addWidget(m_hiddenMark);
    kindRow->addStretch(1);
    m_question = plainLabel(QStringLiteral("console_question"), box, true);
    m_question->setProperty("role", QStringLiteral("question"));
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_options = plainLabel(QStringLiteral("console_options"), box, true);
    m_options->setProperty("role", QStringLiteral("options"));
    m_answer = plainLabel(QStringLiteral("console_answer"), box, true);
    m_answer->setProperty("role", QStringLiteral("answer"));
    m_next = plainLabel(QStringLiteral("console_next"), box, true);
    m_next->setProperty("role", QStringLiteral("next"));
    // The round's board while it is on the stage: a tile clicked here is the
    // tile clicked there.
    m_boardBox = new QWidget(box);
    m_boardBox->setObjectName(QStringLiteral("console_board"));
    m_boardGrid = new QGridLayout(m_boardBox);
    m_boardGrid->setContentsMargins(0, 0, 0, 0);
    m_boardGrid->setSpacing(2);
    m_boardBox->hide();
    // Round 3's draw: its two buttons under the stage's names, and the drawn
    // number, which opens its question as a click on the stage's number does.
    m_drawBox = new QWidget(box);
    m_drawBox->setObjectName(QStringLiteral("console_draw"));
    auto *drawRow = new QHBoxLayout(m_drawBox);
    drawRow->setContentsMargins(0, 0, 0, 0);
    m_drawNumber = consoleButton(QStringLiteral("console_draw_number"), QString(), m_drawBox);
    m_drawNumber->setProperty("role", QStringLiteral("draw"));
    m_drawStart = consoleButton(QStringLiteral("but_ctks"), QStringLiteral("开始"), m_drawBox);
    m_drawStop = consoleButton(QStringLiteral("but_cttz"), QStringLiteral("停止"), m_drawBox);
    m_drawLeft = plainLabel(QStringLiteral("console_draw_left"), m_drawBox);
    connect(m_drawNumber, &QToolButton::clicked, &m_model, &ShowModel::openDrawn);
    connect(m_drawStart, &QToolButton::clicked, &m_model, &ShowModel::startDraw);
    connect(m_drawStop, &QToolButton::clicked, &m_model, &ShowModel::stopDraw);
    drawRow->addWidget(m_drawNumber);
    drawRow->addWidget(m_drawStart);
    drawRow->addWidget(m_drawStop);
    drawRow->addWidget(m_drawLeft, 1);
    m_drawBox->hide();
    v->addLayout(kindRow);
    v->addWidget(m_question);
    v->addWidget(m_options);
    v->addWidget(m_boardBox);
    v->addWidget(m_drawBox);
    v->addStretch(1);
    v->addWidget(m_answer);
    v->addWidget(m_next);
    return box;
}

QWidget *ConsolePanel::buildTimingBox()
{
    auto *box = new QGroupBox(QStringLiteral("计时与抢答"), this);
    auto *v = new QVBoxLayout(box);
    v->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_countdown = plainLabel(QStringLiteral("console_countdown"), box);
    m_countdown->setProperty("role", QStringLiteral("countdown"));
    m_countdown->setMinimumWidth(96);
    m_countdown->setAlignment(Qt::AlignCenter);
    m_buzzState = plainLabel(QStringLiteral("console_buzz_state"), box, true);
    m_buzzState->setProperty("role", QStringLiteral("buzz"));
    top->addWidget(m_countdown);
    top->addWidget(m_buzzState, 1);
    v->addLayout(top);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    auto *toggle = consoleButton(QStringLiteral("console_buzz_window"), QStringLiteral("开/关抢答 (空格)"), box);
    auto *countOnly = consoleButton(QStringLiteral("console_buzz_countdown"), QStringLiteral("仅倒计时"), box);
    auto *hide = consoleButton(QStringLiteral("console_buzz_hide"), QStringLiteral("隐藏结果"), box);
    connect(toggle, &QToolButton::clicked, &m_model, &ShowModel::toggleBuzzWindow);
    connect(countOnly, &QToolButton::clicked, &m_model, &ShowModel::startCountdownOnly);
    connect(hide, &QToolButton::clicked, &m_model, &ShowModel::hideBuzzResult);
    for (QToolButton *b : {toggle, countOnly, hide}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
        m_buzzButtons << b;
    }
    v->addLayout(buttons);

    m_buzzLog = table(QStringLiteral("console_buzz_log"),
                      {QStringLiteral("顺序"), QStringLiteral("台号"), QStringLiteral("来源"), QStringLiteral("相差(秒)"),
                       QStringLiteral("时刻(秒)"), QStringLiteral("结果")},
                      box);
    // Every column in view: the time and result columns share what is left
    // and elide, rather than a scroll bar hiding the last rows.
    m_buzzLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_buzzLog->horizontalHeader()->setStretchLastSection(false);
    m_buzzLog->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_buzzLog->horizontalHeader()->setSectionResizeMode(5, QHeaderView::ResizeToContents);
    v->addWidget(m_buzzLog, 1);
    return box;
}

QWidget *ConsolePanel::buildStationBox()
{
    auto *box = new QGroupBox(QStringLiteral("台号、连接与得分"), this);
    auto *g = new QGridLayout(box);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    const QStringList heads = {QStringLiteral("台"), QStringLiteral("队伍"), QStringLiteral("连接"), QStringLiteral("得分"),
                               QString(), QString(), QStringLiteral("输入分数")};
    for (int c = 0; c < heads.size(); ++c) {
        auto *h = new QLabel(heads[c], box);
        h->setProperty("role", QStringLiteral("head"));
        g->addWidget(h, 0, c);
    }
    for (int i = 0; i < kStations; ++i) {
        const int station = i + 1;
        StationRow &r = m_rows[size_t(i)];
        r.number = plainLabel(QStringLiteral("console_station_%1").arg(station), box);
        r.number->setText(QString::number(station));
        r.name = plainLabel(QStringLiteral("console_team_%1").arg(station), box);
        r.link = plainLabel(QStringLiteral("console_link_%1").arg(station), box);
        r.score = plainLabel(QStringLiteral("console_score_%1").arg(station), box);
        r.score->setProperty("role", QStringLiteral("score"));
        r.score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.score->setMinimumWidth(56);
        r.take = consoleButton(QStringLiteral("console_take_%1").arg(station), QStringLiteral("−"), box);
        r.add = consoleButton(QStringLiteral("console_add_%1").arg(station), QStringLiteral("+"), box);
        r.entry = new QLineEdit(box);
        r.entry->setObjectName(QStringLiteral("console_entry_%1").arg(station));
        r.entry->setPlaceholderText(QStringLiteral("±分 回车"));
        r.entry->setMaximumWidth(80);
        connect(r.take, &QToolButton::clicked, this, [this, station] { m_model.takePoints(station); });
        connect(r.add, &QToolButton::clicked, this, [this, station] { m_model.addPoints(station); });
        connect(r.entry, &QLineEdit::returnPressed, this, [this, station, e = r.entry] {
            m_model.enterPoints(station, e->text());
            e->clear();
        });
        const int row = station;
        g->addWidget(r.number, row, 0);
        g->addWidget(r.name, row, 1);
        g->addWidget(r.link, row, 2);
        g->addWidget(r.score, row, 3);
        g->addWidget(r.take, row, 4);
        g->addWidget(r.add, row, 5);
        g->addWidget(r.entry, row, 6);
    }
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 3);
    g->setRowStretch(kStations + 1, 1);
    return box;
}

QWidget *ConsolePanel::buildMessageBox()
{
    auto *box = new QGroupBox(QStringLiteral("消息"), this);
    auto *v = new QVBoxLayout(box);
    m_messages = table(QStringLiteral("console_messages"), {QStringLiteral("时间"), QStringLiteral("来源"), QStringLiteral("内容")}, box);
    // A message is read whole: long ones wrap onto more lines.
    m_messages->setWordWrap(true);
    m_messages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messages->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->addWidget(m_messages);
    return box;
}

// ---------------------------------------------------------------- views of the model

void ConsolePanel::showScreen()
{
    m_screen->setText(m_model.screenCaption().isEmpty() ? m_model.screen() : m_model.screenCaption());
    m_round->setText(m_model.round() >= 1 ? QStringLiteral("第%1环节  %2").arg(m_model.round()).arg(m_model.roundName())
                                          : QString());
}

void ConsolePanel::showActions()
{
    const QList<ShowAction> &actions = m_model.actions();
    // Rebuilt only when the set of buttons changes; captions and enabled
    // states are updated in place.
    bool same = actions.size() == m_actionButtons.size();
    for (int i = 0; same && i < actions.size(); ++i)
        same = m_actionButtons[i]->objectName() == actions[i].name;
    if (!same) {
        // The click that changed the screen may still be running in one of
        // them: they go once it has returned.
        for (QToolButton *b : std::as_const(m_actionButtons)) {
            m_actionsGrid->removeWidget(b);
            b->setObjectName(QString());
            b->hide();
            b->deleteLater();
        }
        m_actionButtons.clear();
        for (int i = 0; i < actions.size(); ++i) {
            const QString name = actions[i].name;
            auto *b = consoleButton(name, actions[i].caption, m_actionsBox);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(b, &QToolButton::clicked, this, [this, name] { m_model.trigger(name); });
            m_actionsGrid->addWidget(b, i / kActionColumns, i % kActionColumns);
            m_actionButtons << b;
        }
    }
    for (int i = 0; i < actions.size(); ++i) {
        m_actionButtons[i]->setText(actions[i].caption);
        m_actionButtons[i]->setEnabled(actions[i].enabled);
    }
    m_actionsBox->setVisible(!actions.isEmpty());
    enableRoundCommands();
}

bool ConsolePanel::roundOnTop() const
{
    for (const ShowAction &a : m_model.actions())
        if (a.name == QLatin1String("but_jiafen"))
            return true;
    return false;
}

void ConsolePanel::enableRoundCommands()
{
    const bool round = roundOnTop();
    for (QToolButton *b : std::as_const(m_buzzButtons))
        b->setEnabled(round);
    const int teams = m_model.scores().teamCount;
    for (int i = 0; i < kStations; ++i) {
        const bool on = round && i < teams;
        m_rows[size_t(i)].take->setEnabled(on);
        m_rows[size_t(i)].add->setEnabled(on);
        m_rows[size_t(i)].entry->setEnabled(on);
    }
}

void ConsolePanel::showChoices()
{
    using K = ShowAction::Kind;
    const QList<ShowAction> choices = m_model.choices();
    // Rebuilt only when the set of controls changes; values and enabled
    // states are updated in place.
    QStringList names;
    for (const ShowAction &c : choices)
        if (c.kind != K::Volume || m_volume)
            names << c.name;
    QStringList built;
    for (QWidget *w : std::as_const(m_choiceWidgets))
        if (!qobject_cast<QLabel *>(w))
            built << w->objectName();
    if (names != built) {
        for (QWidget *w : std::as_const(m_choiceWidgets)) {
            m_choicesRow->removeWidget(w);
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        m_choiceWidgets.clear();
        int at = 0;
        auto add = [&](QWidget *w) {
            m_choicesRow->insertWidget(at++, w);
            m_choiceWidgets << w;
        };
        for (const ShowAction &c : choices) {
            const QString name = c.name;
            QWidget *control = nullptr;
            if (c.kind == K::Choice) {
                auto *box = new QComboBox(m_choicesBox);
                box->setFocusPolicy(Qt::NoFocus);
                connect(box, &QComboBox::activated, this, [this, name](int i) {
                    m_model.choose(name, i);
                    showChoices(); // a refused choice shows what the stage kept
                });
                control = box;
            } else if (c.kind == K::Number) {
                // Every change counts as it does in the stage's box (a typed
                // number above the team count wraps at once there too).
                auto *spin = new QSpinBox(m_choicesBox);
                spin->setFocusPolicy(Qt::ClickFocus);
                spin->setMinimumWidth(56);
                connect(spin, &QSpinBox::valueChanged, this, [this, name](int v) {
                    m_model.choose(name, v);
                    showChoices();
                });
                // Enter ends the entry: the show's keys reach the stage again.
                connect(spin, &QSpinBox::editingFinished, spin, [spin] { spin->clearFocus(); });
                control = spin;
            } else if (c.kind == K::Volume && m_volume) {
                auto *slider = new QSlider(Qt::Horizontal, m_choicesBox);
                slider->setRange(0, 255);
                slider->setFocusPolicy(Qt::NoFocus);
                slider->setMinimumWidth(140);
                // The one volume: this slider, the stage's and the player levels move together.
                m_volume->bind(slider);
                control = slider;
            }
            if (!control)
                continue;
            control->setObjectName(name);
            auto *caption = new QLabel(c.caption, m_choicesBox);
            caption->setProperty("role", QStringLiteral("head"));
            add(caption);
            add(control);
        }
    }
    for (const ShowAction &c : choices) {
        QWidget *w = m_choicesBox->findChild<QWidget *>(c.name);
        if (!w)
            continue;
        w->setEnabled(c.enabled);
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            const QSignalBlocker block(box);
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            if (items != c.items) {
                box->clear();
                box->addItems(c.items);
            }
            box->setCurrentIndex(c.value);
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            const QSignalBlocker block(spin);
            spin->setRange(c.minimum, c.maximum);
            spin->setValue(c.value);
        }
    }
    m_choicesBox->setVisible(!m_choiceWidgets.isEmpty());
}

void ConsolePanel::showBoard()
{
    const ShowModel::Board &b = m_model.board();
    // Round 6 shows its value tiles while the value board is on the stage,
    // every board its question tiles while they are.
    const bool values = b.round != 0 && b.valuesShown && !b.values.isEmpty();
    const bool tiles = b.round != 0 && b.shown && !b.tiles.isEmpty();
    const QList<ShowModel::Tile> shown = values ? b.values : tiles ? b.tiles : QList<ShowModel::Tile>();
    const QString prefix = values ? QStringLiteral("console_value_%1") : QStringLiteral("console_tile_%1");
    bool same = shown.size() == m_tileButtons.size();
    for (int i = 0; same && i < shown.size(); ++i)
        same = m_tileButtons[i]->objectName() == prefix.arg(shown[i].place);
    if (!same) {
        for (QToolButton *t : std::as_const(m_tileButtons)) {
            m_boardGrid->removeWidget(t);
            t->setObjectName(QString());
            t->hide();
            t->deleteLater();
        }
        m_tileButtons.clear();
        // Value tiles in one row, 25 tiles in five columns, the 56 places in eight.
        const int columns = values ? 4 : shown.size() > 30 ? 8 : 5;
        for (int i = 0; i < shown.size(); ++i) {
            const int place = shown[i].place;
            auto *t = consoleButton(prefix.arg(place), QString(), m_boardBox);
            // The board takes the column's width, never widens it.
            t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            t->setMinimumWidth(24);
            if (values)
                connect(t, &QToolButton::clicked, this, [this, place] { m_model.pickValue(place); });
            else
                connect(t, &QToolButton::clicked, this, [this, place] { m_model.pickTile(place); });
            m_boardGrid->addWidget(t, i / columns, i % columns);
            m_tileButtons << t;
        }
    }
    for (int i = 0; i < shown.size(); ++i) {
        const ShowModel::Tile &tile = shown[i];
        QToolButton *t = m_tileButtons[i];
        // An unnamed tile (no caption, the settings' "0", or its own number)
        // shows its number only; a value tile its points.
        const QString name = oneLine(tile.caption);
        const bool unnamed = name.isEmpty() || name == QLatin1String("0") || name == QString::number(tile.place);
        t->setText(values ? name : unnamed ? QString::number(tile.place) : QStringLiteral("%1 %2").arg(tile.place).arg(name));
        t->setToolTip(tile.caption);
        t->setEnabled(tile.takes);
        t->setProperty("tile", tileLook(tile.colour));
        repolish(t);
    }
    m_boardBox->setVisible(!shown.isEmpty());

    const ShowModel::Draw &d = b.draw;
    m_drawBox->setVisible(d.shown);
    if (d.shown) {
        m_drawNumber->setText(d.rolling ? QStringLiteral("……")
                              : d.opens ? QStringLiteral("第 %1 题 出题").arg(d.display)
                                        : d.display == QLatin1String("0") ? QStringLiteral("未抽") : d.display);
        m_drawNumber->setToolTip(d.opens ? QStringLiteral("打开抽中的这道题（同台上点数字）") : QString());
        m_drawNumber->setEnabled(d.opens);
        m_drawStart->setEnabled(!d.rolling && d.left > 0);
        m_drawStop->setEnabled(d.rolling);
        m_drawLeft->setText(QStringLiteral("剩余 %1 题").arg(d.left));
    }
}

void ConsolePanel::showQuestion()
{
    const ShowModel::Question &q = m_model.question();
    const ShownQuestion &s = q.shown;
    // A question taken off the stage but still loaded is shown, marked.
    const bool hidden = !s.kind.isEmpty() && q.hidden;
    m_hiddenMark->setVisible(hidden);
    m_question->setProperty("hidden", hidden);
    repolish(m_question);
    m_answer->setVisible(!s.kind.isEmpty());
    if (s.kind.isEmpty()) {
        m_questionKind->setText(QStringLiteral("（台上没有题目）"));
        m_question->clear();
        m_options->clear();
        m_answer->clear();
        m_answer->setProperty("revealed", false);
        return;
    }
    m_questionKind->setText(s.kind);
    m_question->setText(s.question);
    QStringList lines;
    if (s.kind == cfg::kChoice) {
        for (int i = 0; i < s.options.size() && i < 6; ++i)
            if (!s.options[i].trimmed().isEmpty())
                lines << QStringLiteral("%1. %2%3")
                             .arg(QChar(u'A' + i))
                             .arg(oneLine(s.options[i]),
                                  s.correctOptions.contains(QChar(u'A' + i)) ? QStringLiteral("   ✔") : QString());
    } else if (s.kind == cfg::kMatching) {
        for (int i = 0; i < 5; ++i) {
            const QString l = i < s.left.size() ? oneLine(s.left[i]) : QString();
            const QString r = i < s.right.size() ? oneLine(s.right[i]) : QString();
            if (!l.isEmpty() || !r.isEmpty())
                lines << QStringLiteral("%1. %2    %1. %3").arg(i + 1).arg(l, r);
        }
    }
    m_options->setText(lines.join(QLatin1Char('\n')));
    m_options->setVisible(!lines.isEmpty());
    const QString answer = answerText(s);
    m_answer->setText(QStringLiteral("答案%1：%2").arg(q.revealed ? QStringLiteral("（已公布）") : QStringLiteral("（未公布）"),
                                                     answer.isEmpty() ? QStringLiteral("—") : answer));
    // The look shows whether the audience has seen it.
    m_answer->setProperty("revealed", q.revealed);
    m_answer->style()->unpolish(m_answer);
    m_answer->style()->polish(m_answer);
}

void ConsolePanel::showNext()
{
    using S = ShowModel::NextQuestion::State;
    const ShowModel::NextQuestion &n = m_model.nextQuestion();
    QString text;
    switch (n.state) {
    case S::None:
        text = QStringLiteral("—");
        break;
    case S::Known:
        text = QStringLiteral("【%1】%2").arg(n.kind, oneLine(n.title));
        break;
    case S::Random:
        text = QStringLiteral("随机出题");
        break;
    case S::Chosen:
        text = QStringLiteral("由选题决定");
        break;
    case S::Empty:
        text = QStringLiteral("本环节已无未出的题目");
        break;
    }
    m_next->setText(QStringLiteral("下一题：") + text);
}

void ConsolePanel::showCountdown()
{
    const ShowModel::Countdown &c = m_model.countdown();
    m_countdown->setText(c.seconds >= 0 ? QString::number(c.seconds) : QStringLiteral("—"));
    m_countdown->setProperty("running", c.running);
    m_countdown->setToolTip(c.running ? QStringLiteral("答题计时进行中") : QStringLiteral("答题计时停止"));
    m_countdown->style()->unpolish(m_countdown);
    m_countdown->style()->polish(m_countdown);
}

void ConsolePanel::showBuzz()
{
    const ShowModel::Buzz &b = m_model.buzz();
    QString text = QStringLiteral("%1    模式 %2").arg(ShowModel::buzzPhaseText(b.phase)).arg(b.mode);
    if (b.phase == ShowModel::BuzzPhase::Countdown && !b.countdownText.isEmpty())
        text += QStringLiteral("    ") + b.countdownText;
    if (b.phase == ShowModel::BuzzPhase::Decided && b.decidedStation >= 1) {
        const QString name = m_model.scores().teamNames.value(b.decidedStation - 1);
        text += QStringLiteral("\n%1号 %2 %3").arg(b.decidedStation).arg(name, b.foul ? QStringLiteral("犯规") : QStringLiteral("抢答成功"));
    }
    m_buzzState->setText(text);
    m_buzzState->setProperty("phase", int(b.phase));
    m_buzzState->style()->unpolish(m_buzzState);
    m_buzzState->style()->polish(m_buzzState);
}

void ConsolePanel::showBuzzLog()
{
    const QList<BuzzPress> &log = m_model.buzzLog();
    m_buzzLog->setRowCount(int(log.size()));
    // The gap: how long after the window's first press each press came.
    const qint64 firstNs = log.isEmpty() ? 0 : log.first().stampNs;
    for (int i = 0; i < log.size(); ++i) {
        const BuzzPress &p = log[i];
        const QStringList cells = {
            QString::number(p.seq),
            p.station == 0 ? QStringLiteral("主持人") : QStringLiteral("%1号").arg(p.station),
            buzzlog::sourceText(p.source),
            i == 0 ? QStringLiteral("首按") : seconds(buzzlog::secondsText(p.stampNs - firstNs)),
            seconds(buzzlog::relativeText(p)),
            buzzlog::verdictText(p),
        };
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (p.decisive())
                item->setForeground(p.verdict == BuzzWindow::Verdict::Foul ? QColor(255, 120, 120) : QColor(120, 230, 120));
            m_buzzLog->setItem(i, c, item);
        }
    }
    if (!log.isEmpty())
        m_buzzLog->scrollToBottom();
}

void ConsolePanel::showScores()
{
    const ShowModel::Scores &s = m_model.scores();
    for (int i = 0; i < kStations; ++i) {
        StationRow &r = m_rows[size_t(i)];
        const bool plays = i < s.teamCount;
        r.name->setText(s.teamNames.value(i));
        r.score->setText(plays ? QString::number(s.scores[size_t(i)]) : QString());
        r.score->setProperty("selected", i + 1 == s.highlighted);
        r.score->style()->unpolish(r.score);
        r.score->style()->polish(r.score);
        r.number->setEnabled(plays);
        r.name->setEnabled(plays);
        showStation(i + 1);
    }
    enableRoundCommands();
}

void ConsolePanel::showStation(int station)
{
    if (station < 1 || station > kStations)
        return;
    StationRow &r = m_rows[size_t(station - 1)];
    const StationHold h = m_model.stations() ? m_model.stations()->hold(station) : StationHold{};
    r.link->setText(stationLinkText(h));
    r.link->setToolTip(h.isFree() || h.address.isEmpty() ? QString() : h.address);
    r.link->setProperty("online", !h.isFree() && h.online);
    r.link->style()->unpolish(r.link);
    r.link->style()->polish(r.link);
}

void ConsolePanel::addMessage(const ShowMessage &m)
{
    const int row = m_messages->rowCount();
    m_messages->insertRow(row);
    const QStringList cells = {m.time.toString(QStringLiteral("HH:mm:ss")), m.source, oneLine(m.text)};
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (c == 2)
            item->setToolTip(m.text);
        if (m.level == ShowMessage::Level::Error)
            item->setForeground(QColor(255, 120, 120));
        else if (m.level == ShowMessage::Level::Warning)
            item->setForeground(QColor(255, 210, 110));
        m_messages->setItem(row, c, item);
    }
    // The log keeps a bounded number; so does the list.
    while (m_messages->rowCount() > MessageLog::kCap)
        m_messages->removeRow(0);
    m_messages->scrollToBottom();
}

void ConsolePanel::showAllMessages()
{
    m_messages->setRowCount(0);
    if (MessageLog *log = m_model.messages())
        for (const ShowMessage &m : log->messages())
            addMessage(m);
}
