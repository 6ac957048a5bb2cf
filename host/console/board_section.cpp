/*
 * Mirrors the stage's board in the console: a grid of tile buttons, and for the draw a number
 * button, start and stop buttons, and a count of questions left. One refresh on boardChanged runs
 * showBoard and showDraw, each of which shows or hides its own box. The refresh then shows the
 * whole section only if either box is shown. Tile buttons are created only when the tile names
 * change, and they are relabelled, enabled and restyled from the model on every refresh. Clicks go
 * straight to ShowModel commands.
 */
#include "host/console/board_section.h"

#include "host/show/show_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Maps a tile colour to the value of the "tile" style property; an unlisted colour gives an empty
// string.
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
} // namespace

BoardSection::BoardSection(ShowModel &model, QWidget *parent) : ConsoleSection(model, parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    m_boardBox = new QWidget(this);
    m_boardBox->setObjectName(QStringLiteral("console_board"));
    m_boardGrid = new QGridLayout(m_boardBox);
    m_boardGrid->setContentsMargins(0, 0, 0, 0);
    m_boardGrid->setSpacing(2);
    // Both boxes start hidden; the boardChanged refresh decides what shows.
    m_boardBox->hide();

    m_drawBox = new QWidget(this);
    m_drawBox->setObjectName(QStringLiteral("console_draw"));
    auto *drawRow = new QHBoxLayout(m_drawBox);
    drawRow->setContentsMargins(0, 0, 0, 0);
    m_drawNumber = console::button(QStringLiteral("console_draw_number"), QString(), m_drawBox);
    m_drawNumber->setProperty("role", QStringLiteral("draw"));
    m_drawStart = console::button(QStringLiteral("but_ctks"), QStringLiteral("开始"), m_drawBox);
    m_drawStop = console::button(QStringLiteral("but_cttz"), QStringLiteral("停止"), m_drawBox);
    m_drawLeft = console::plainLabel(QStringLiteral("console_draw_left"), m_drawBox);
    connect(m_drawNumber, &QToolButton::clicked, &model, &ShowModel::openDrawn);
    connect(m_drawStart, &QToolButton::clicked, &model, &ShowModel::startDraw);
    connect(m_drawStop, &QToolButton::clicked, &model, &ShowModel::stopDraw);
    drawRow->addWidget(m_drawNumber);
    drawRow->addWidget(m_drawStart);
    drawRow->addWidget(m_drawStop);
    drawRow->addWidget(m_drawLeft, 1);
    m_drawBox->hide();

    v->addWidget(m_boardBox);
    v->addWidget(m_drawBox);
    follow(
        [this] {
            showBoard();
            showDraw();
            // isHidden reads each box's own flag. isVisible would read false for both while this
            // section is hidden, so the section could then never show again.
            setVisible(!m_boardBox->isHidden() || !m_drawBox->isHidden());
        },
        &ShowModel::boardChanged);
}

void BoardSection::showBoard()
{
    const ShowModel::Board &b = model().board();
    // Round 6 shows its value tiles while the value board is on the stage,
    // every board its question tiles while they are.
    const bool values = b.round != 0 && b.valuesShown && !b.values.isEmpty();
    const bool tiles = b.round != 0 && b.shown && !b.tiles.isEmpty();
    const QList<ShowModel::Tile> shown = values ? b.values : tiles ? b.tiles : QList<ShowModel::Tile>();
    // The two prefixes keep value and question tile names apart, so switching boards builds new
    // buttons even for the same places.
    const QString prefix = values ? QStringLiteral("console_value_%1") : QStringLiteral("console_tile_%1");
    QStringList names;
    for (const ShowModel::Tile &t : shown)
        names << prefix.arg(t.place);
    if (m_tiles.rebuild(names)) {
        // Value tiles in one row, 25 tiles in five columns, the 56 places in eight.
        const int columns = values ? 4 : shown.size() > 30 ? 8 : 5;
        for (int i = 0; i < shown.size(); ++i) {
            const int place = shown[i].place;
            auto *t = console::button(names[i], QString(), m_boardBox);
            // The board takes the column's width, never widens it.
            t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            t->setMinimumWidth(24);
            if (values)
                connect(t, &QToolButton::clicked, this, [this, place] { model().pickValue(place); });
            else
                connect(t, &QToolButton::clicked, this, [this, place] { model().pickTile(place); });
            m_boardGrid->addWidget(t, i / columns, i % columns);
            m_tiles.add(t);
        }
    }
    for (int i = 0; i < shown.size(); ++i) {
        const ShowModel::Tile &tile = shown[i];
        QToolButton *t = m_tiles.at<QToolButton>(i);
        // An unnamed tile (no caption, the settings' "0", or its own number)
        // shows its number only; a value tile its points.
        const QString name = console::oneLine(tile.caption);
        // Place 7 with caption "0" or "7" shows "7", and with caption "Cat" shows "7 Cat"; a value
        // tile shows its caption alone.
        const bool unnamed = name.isEmpty() || name == QLatin1String("0") || name == QString::number(tile.place);
        t->setText(values ? name : unnamed ? QString::number(tile.place) : QStringLiteral("%1 %2").arg(tile.place).arg(name));
        t->setToolTip(tile.caption);
        // Only tiles that take a click are enabled.
        t->setEnabled(tile.takes);
        console::restyle(t, "tile", tileLook(tile.colour));
    }
    m_boardBox->setVisible(!shown.isEmpty());
}

void BoardSection::showDraw()
{
    const ShowModel::Draw &d = model().board().draw;
    m_drawBox->setVisible(d.shown);
    // A hidden draw leaves its buttons as last set.
    if (!d.shown)
        return;
    m_drawNumber->setText(d.rolling ? QStringLiteral("……")
                          : d.opens ? QStringLiteral("第 %1 题 出题").arg(d.display)
                                    : d.display == QLatin1String("0") ? QStringLiteral("未抽") : d.display);
    m_drawNumber->setToolTip(d.opens ? QStringLiteral("打开抽中的这道题（同台上点数字）") : QString());
    m_drawNumber->setEnabled(d.opens);
    // Start needs a still draw with at least one question left; stop is enabled only while the
    // draw rolls.
    m_drawStart->setEnabled(!d.rolling && d.left > 0);
    m_drawStop->setEnabled(d.rolling);
    m_drawLeft->setText(QStringLiteral("剩余 %1 题").arg(d.left));
}
