#pragma once
// Builders for the bank screens' form controls, placed at fixed coordinates
// on the 1024 x 768 stage.
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// A caption; its text is shown as plain text, never as markup.
QLabel *formLabel(QWidget *parent, const QString &text, const QRect &geometry, const QString &name = {});
// A push button with the pointing-hand cursor.
QPushButton *formButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
