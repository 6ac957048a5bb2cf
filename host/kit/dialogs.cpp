#include "host/kit/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace {
QWidget *parentWidget() { return QApplication::activeWindow(); }
QString appTitle() { return QApplication::applicationDisplayName(); }
} // namespace

void WidgetDialogs::info(const QString &text)
{
    QMessageBox box(QMessageBox::Information, appTitle(), text, QMessageBox::Ok, parentWidget());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WidgetDialogs::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, appTitle(), text, QMessageBox::Ok, parentWidget());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool WidgetDialogs::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告！"), text, QMessageBox::Yes | QMessageBox::No,
                    parentWidget());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QFont> WidgetDialogs::chooseFont(const QFont &initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parentWidget());
    if (!ok)
        return std::nullopt;
    return f;
}

QString WidgetDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWidget(), caption, dir, filter);
}

QString WidgetDialogs::saveFileName(const QString &caption, const QString &suggested, const QString &filter)
{
    return QFileDialog::getSaveFileName(parentWidget(), caption, suggested, filter);
}
