/*
 * Checks one bank question against its kind's rules and returns only the first fault. Text kinds
 * are judged on their style fields. Picture and multimedia kinds are judged on the file that tmmc
 * names, located through ProgramFolder. message turns a fault into the operator's sentence, using
 * the field's editor caption.
 */
#include "host/show/question_check.h"

#include "common/text_codec.h"
#include "host/config/program_folder.h"
#include "host/config/settings.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
std::optional<QuestionFault> badSize(const char *field, const QString &value)
{
    // A size passes when parseIntStrict yields a number, and a colour passes when colorFromText
    // yields one.
    if (parseIntStrict(value))
        return std::nullopt;
    return QuestionFault{QLatin1String(field), value, QStringLiteral("不是整数")};
}

std::optional<QuestionFault> badColour(const char *field, const QString &value)
{
    if (colorFromText(value))
        return std::nullopt;
    return QuestionFault{QLatin1String(field), value, QStringLiteral("不是有效的颜色值")};
}

// Size, colour and shadow colour of the question text (prefix "tm") or of the
// options and answers (prefix "da").
std::optional<QuestionFault> badStyle(bool answer, const Question &q)
{
    // Size, then colour, then shadow: the first bad one is returned and the rest go unchecked.
    if (auto f = badSize(answer ? "dasize" : "tmsize", answer ? q.dasize : q.tmsize))
        return f;
    if (auto f = badColour(answer ? "dacolor" : "tmcolor", answer ? q.dacolor : q.tmcolor))
        return f;
    return badColour(answer ? "dabjs" : "tmbjs", answer ? q.dabjs : q.tmbjs);
}

QuestionFault missingFile(const QString &name, const QString &folder)
{
    // A name that carries a path is reported as such, not as missing from the folder.
    if (!ProgramFolder::isBareName(name))
        return QuestionFault{QStringLiteral("tmmc"), name, QStringLiteral("不是单纯的文件名")};
    return QuestionFault{QStringLiteral("tmmc"), name, QStringLiteral("在“%1”中找不到").arg(folder)};
}
} // namespace

std::optional<QuestionFault> QuestionCheck::fault(const Question &q, const ProgramFolder &folder)
{
    const QString kind = q.tmlx.trimmed();
    if (kind == cfg::kChoice) {
        if (auto f = badStyle(false, q))
            return f;
        // Option and answer styles matter only when at least one of the six options has text; a
        // choice question with all options blank passes on its question-text style alone.
        for (int i = 0; i < 6; ++i)
            if (!q.daText(i).trimmed().isEmpty())
                return badStyle(true, q);
        return std::nullopt;
    }
    if (kind == cfg::kQA || kind == cfg::kMatching) {
        if (auto f = badStyle(false, q))
            return f;
        return badStyle(true, q);
    }
    const QString name = q.tmmc.trimmed();
    if (kind == cfg::kPicture) {
        const QString path = folder.questionPicture(name);
        // An empty path, or one that is not a regular file, counts as missing.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return missingFile(name, ProgramFolder::questionPictureFolder());
        // canRead checks that the format is supported and the data looks valid, without decoding
        // the whole image.
        QImageReader reader(path);
        if (!reader.canRead())
            return QuestionFault{QStringLiteral("tmmc"), name, QStringLiteral("不是能打开的图片")};
        return std::nullopt;
    }
    if (kind == cfg::kMultimedia) {
        const auto media = ProgramFolder::mediaKind(name);
        if (media == ProgramFolder::MediaKind::None)
            return QuestionFault{QStringLiteral("tmmc"), name,
                                 QStringLiteral("的类型无法播放（可用 mp3、wav、wma、swf、dat、mpg、mpeg、avi、wmv）")};
        const QString path = folder.questionMedia(name);
        // A Flash name goes through resolveAnimationFile, and the file that call returns, not the
        // folder path, must exist.
        const QString found = media == ProgramFolder::MediaKind::Flash ? (path.isEmpty() ? QString() : resolveAnimationFile(path))
                                                                        : path;
        if (found.isEmpty() || !QFileInfo(found).isFile())
            return missingFile(name, ProgramFolder::mediaFolder(media));
        return std::nullopt;
    }
    // Any other kind, an empty one included, is a fault on tmlx, reported untrimmed.
    return QuestionFault{QStringLiteral("tmlx"), q.tmlx, QStringLiteral("不是选择题、问答题、连线题、图片题或多媒体题")};
}

QString QuestionCheck::fieldCaption(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("tmlx"), QStringLiteral("题型")},       {QStringLiteral("tmmc"), QStringLiteral("题目")},
        {QStringLiteral("tmsize"), QStringLiteral("题目字号")}, {QStringLiteral("tmcolor"), QStringLiteral("题目颜色")},
        {QStringLiteral("tmbjs"), QStringLiteral("题目阴影色")}, {QStringLiteral("dasize"), QStringLiteral("答案字号")},
        {QStringLiteral("dacolor"), QStringLiteral("答案颜色")}, {QStringLiteral("dabjs"), QStringLiteral("答案阴影色")}};
    return captions.value(field, field);
}

QString QuestionCheck::message(const Question &q, const QuestionFault &f)
{
    // The six-argument arg fills %2 to %7 in one pass, so a value that contains %n is not
    // substituted again.
    return QStringLiteral("第%1期“%2”第 %3 题无法出题：%4（%5）“%6”%7。\n"
                          "这道题已跳过并保持未出，可在题目维护中改正；再按出题键出下一题。")
        .arg(q.qs)
        .arg(q.bshj, QString::number(q.ctsx), fieldCaption(f.field), f.field, f.value, f.reason);
}
