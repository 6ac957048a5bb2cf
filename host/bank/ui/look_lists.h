#pragma once
// The font, size and colour lists of the maintenance screen and the editor.
#include <QColor>
#include <QComboBox>
#include <QString>

// Fills a list with the Chinese font families (no vertical "@" fonts); the
// current name stays selected when it is still offered.
void fillFontList(QComboBox *box);
// "10".."100"; editable, so a size can be typed (checked when saved).
void fillSizeList(QComboBox *box);
// Named colours, each with a swatch; the colour is the item's data.
void fillColorList(QComboBox *box);
// Selects a colour, adding a "自定义" item for a colour that has no name.
void selectColor(QComboBox *box, const QColor &c);
QColor selectedColor(const QComboBox *box);
// Selects a font name, adding it when it is not offered (a stored name).
void selectFont(QComboBox *box, const QString &family);
