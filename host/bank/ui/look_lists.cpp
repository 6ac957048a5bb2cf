/*
 * Fills the font, size and colour combo lists and selects values in them. The selecting functions
 * add an item when a value is not offered, so a stored font or colour still shows.
 */
#include "host/bank/ui/look_lists.h"

#include "host/bank/question_draft.h"
#include "host/bank/sheet_values.h"

#include <QPainter>
#include <QPixmap>

namespace {
// A 28 x 14 colour sample; the black border is drawn to 27 x 13 so it lies inside the pixmap.
QIcon swatch(const QColor &c)
{
    QPixmap pm(28, 14);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 27, 13);
    return QIcon(pm);
}
} // namespace

void fillFontList(QComboBox *box)
{
    const QString current = box->currentText();
    box->clear();
    box->addItems(QuestionDraft::chineseFontFamilies());
    // A previous name is selected again, and it is added to the list even when the new font list
    // no longer offers it.
    if (!current.isEmpty())
        selectFont(box, current);
}

void fillSizeList(QComboBox *box)
{
    box->clear();
    for (int i = QuestionDraft::kMinFontSize; i <= QuestionDraft::kMaxFontSize; ++i)
        box->addItem(QString::number(i));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
}

void fillColorList(QComboBox *box)
{
    box->clear();
    for (const NamedColor &c : namedColors())
        box->addItem(swatch(QColor(c.rgb)), QString::fromUtf8(c.name), QColor(c.rgb));
}

void selectColor(QComboBox *box, const QColor &c)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).value<QColor>().rgb() == c.rgb()) {
            box->setCurrentIndex(i);
            return;
        }
    box->addItem(swatch(c), QStringLiteral("自定义 %1").arg(c.name()), c);
    box->setCurrentIndex(box->count() - 1);
}

QColor selectedColor(const QComboBox *box)
{
    const QVariant v = box->currentData();
    // Black when nothing is selected or the list is empty.
    return v.isValid() ? v.value<QColor>() : QColor(Qt::black);
}

void selectFont(QComboBox *box, const QString &family)
{
    int i = box->findText(family);
    if (i < 0) {
        box->addItem(family);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}
