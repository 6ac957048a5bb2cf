#pragma once
// The "timu" and "daan" records for the buzzer clients, built from what the
// round screen shows for the question on screen.
#include "common/net_record.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ShownQuestion {
    QString kind;           // questionKind: "选择题", "问答题", "连线题", "图片题", "多媒体题" or ""
    QString question;       // the question text as shown
    QStringList options;    // choice: the six option texts A..F as shown ("" when hidden)
    QStringList left;       // matching: the five left items
    QStringList right;      // matching: the five right items
    QString answer;         // question-and-answer: the answer text
    QString correctOptions; // correctOptions
    QStringList matchingKey;// matchingKey, five entries
};

// "1" choice, "2" question-and-answer, "3" matching, "" for the other kinds.
QString questionKindCode(const QString &kind);
// The question text sent with "timu" (before trimming and cutting).
QString questionWireText(const ShownQuestion &q);
// The answer text sent with "daan".
QString answerWireText(const ShownQuestion &q);
// "timu" for choice, question-and-answer and matching; nothing for the others.
std::optional<NetRecord> questionRecord(const ShownQuestion &q);
// "daan" for any kind (picture and multimedia send an empty kind and text).
NetRecord answerRecord(const ShownQuestion &q);
