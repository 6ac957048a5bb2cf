/*
 * Places each tile's picture and caption at the spots rounds::valueTiles gives for the value
 * count, showing or hiding the pair together; tiles or places beyond the shorter list are left
 * untouched.
 */
#include "host/show/ui/value_tiles.h"

#include "host/kit/fonts.h"
#include "host/kit/picture_box.h"
#include "host/kit/shadow_label.h"
#include "host/show/round_views.h"

void layOutValueTiles(const QList<BoardTile> &tiles, int valueCount)
{
    const auto places = rounds::valueTiles(valueCount);
    for (int k = 0; k < tiles.size() && k < places.size(); ++k) {
        const BoardTile &t = tiles[k];
        t.frame->move(places[k].picture);
        t.label->move(places[k].label);
        t.frame->setVisible(places[k].visible);
        t.label->setVisible(places[k].visible);
        t.label->setColor(Qt::blue);
        QFont f = pixelFont(QStringLiteral("Times New Roman"), rounds::kValueCaptionPixels, true);
        // Each caption's size is worked out from its own text and its width less 8 pixels.
        f.setPixelSize(rounds::valueCaptionPixelSize(f, t.label->text(), t.label->width() - 8));
        t.label->setFont(f);
    }
}
