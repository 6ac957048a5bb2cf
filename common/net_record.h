#pragma once
// The fixed 1939-byte message record exchanged between host and buzzer clients.
// Nine short-string fields: a length byte, the GBK bytes, zero padding up to the
// field's capacity. Long texts are cut byte-wise (a cut may split a character;
// the receiver joins the parts before decoding).
#include <QByteArray>
#include <QString>
#include <array>

struct NetField {
    int offset;
    int capacity;
};

class NetRecord {
public:
    static constexpr int kSize = 1939;
    enum Field { Cmd, ClientName, Text, AnswerNo, Part1, Part2, Part3, Answer1, Answer2, FieldCount };
    static constexpr std::array<NetField, FieldCount> kFields{{
        {0, 100}, {101, 100}, {202, 200}, {403, 255}, {659, 255}, {915, 255},
        {1171, 255}, {1427, 255}, {1683, 255}}};

    NetRecord() : m_bytes(kSize, '\0') {}
    // From exactly kSize bytes (shorter input is zero-padded, longer is cut).
    static NetRecord fromBytes(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }

    // Field access in raw bytes; the length byte is clamped to the capacity.
    QByteArray raw(Field f) const;
    void setRaw(Field f, const QByteArray &bytes); // cut to the capacity
    // GBK text helpers.
    QString text(Field f) const;
    void setText(Field f, const QString &text);

    // True when the command field equals word exactly (length and bytes).
    bool isCommand(const char *word) const;

    // Builders of the host's broadcasts.
    static NetRecord command(const QString &cmd, const QString &text = {});
    // "timu": kind "1".."3", question text trimmed and cut into 3 x 200 bytes.
    static NetRecord question(const QString &kind, const QString &questionText);
    // "daan": kind "1" and "3" put the first 200 bytes into answer1; kind "2"
    // splits at 250 bytes over answer1/answer2.
    static NetRecord answer(const QString &kind, const QString &answerText);
    // Client requests.
    static NetRecord buzz(const QString &clientName);
    static NetRecord test(const QString &clientName);

private:
    QByteArray m_bytes;
};
