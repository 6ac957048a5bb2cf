#pragma once
// Text helpers shared by both programs: GBK conversion, strict integers,
// "|"-joined items and Windows colour values.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

QByteArray gbkEncode(const QString &text);
QString gbkDecode(const QByteArray &bytes);

// Strict decimal integer: optional sign, digits only (surrounding blanks are
// ignored, as values are trimmed anyway). Returns nullopt on anything else.
std::optional<int> parseIntStrict(const QString &text);
// The conversion error text for a value, quoting it.
QString notAnIntegerMessage(const QString &text);

// Thrown by readers whose caller must stop: carries the message to show.
struct ConversionError {
    QString message;
};
// parseIntStrict or throw ConversionError with the quoting message.
int toIntOrThrow(const QString &text);
// 一..十 for 1..10; "" for any other number.
QString chineseNumeral(int n);

// Splits "a|b|c" keeping empty items in their positions.
QStringList splitItems(const QString &text);

// Windows colour integers: 0x00BBGGRR, negative values are system colours
// (0xFF0000nn), and a few colour names (clRed, ...) are accepted on read.
QColor colorFromWin(qint64 value);
std::optional<QColor> colorFromText(const QString &text);
qint32 winFromColor(const QColor &c);

constexpr qint32 kWinWindowText = -16777208; // clWindowText
