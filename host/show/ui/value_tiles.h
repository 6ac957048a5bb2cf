#pragma once
// The round-6 value board's tiles laid out for a number of point values:
// places and visibility (rounds::valueTiles), blue captions, each caption in
// the size that fits its tile (rounds::valueCaptionPixelSize). The screen does
// it at the show step in the value-first order, the board desk in risk mode.
#include "host/show/ui/round_screen_views.h"

void layOutValueTiles(const QList<BoardTile> &tiles, int valueCount);
