#include "host/bank/ui/look_lists.h"

#include "host/bank/question_draft.h"

#include <QPainter>
#include <QPixmap>

namespace {
struct NamedColor {
    const char *name;
    QColor color;
};
const NamedColor kColors[] = {
    {"黑色", QColor(0, 0, 0)},         {"白色", QColor(255, 255, 255)},   {"红色", QColor(255, 0, 0)},
    {"黄色", QColor(255, 255, 0)},     {"绿色", QColor(0, 255, 0)},       {"蓝色", QColor(0, 0, 255)},
    {"青色", QColor(0, 255, 255)},     {"紫红", QColor(255, 0, 255)},     {"褐红", QColor(128, 0, 0)},
    {"墨绿", QColor(0, 128, 0)},       {"橄榄", QColor(128, 128, 0)},     {"藏青", QColor(0, 0, 128)},
    {"紫色", QColor(128, 0, 128)},     {"蓝绿", QColor(0, 128, 128)},     {"灰色", QColor(128, 128, 128)},
    {"银色", QColor(192, 192, 192)},   {"钱绿", QColor(192, 220, 192)},   {"天蓝", QColor(166, 202, 240)},
    {"乳白", QColor(255, 251, 240)},   {"中灰", QColor(160, 160, 164)},   {"橙色", QColor(255, 128, 0)},
    {"金色", QColor(255, 215, 0)},
};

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
    for (const NamedColor &c : kColors)
        box->addItem(swatch(c.color), QString::fromUtf8(c.name), c.color);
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
