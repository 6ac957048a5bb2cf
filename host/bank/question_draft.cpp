/*
 * Turns the question editor's widget-free state into bank records and back, and decides whether it
 * may be saved. toQuestion takes the record's keys from EditorTarget::group() and its content
 * columns from the draft, chosen by kind: typed text goes through storedText and looks become
 * number columns. fromQuestion reverses this with boxText and readLook, starting from the default
 * looks. toQuestion refuses nothing itself, so check() has to pass first. A matching join takes
 * two calls: leftClicked stores the left button in pendingLeft, and rightClicked completes the
 * join and clears it.
 */
#include "host/bank/question_draft.h"

#include "common/text_codec.h"
#include "host/config/program_folder.h"

#include <QFont>
#include <QFontDatabase>

namespace question_kind {
const QStringList &all()
{
    // These are the same five kinds, in the same order, as questionKinds() in question_record.cpp.
    static const QStringList k = {choice, qa, matching, picture, multimedia};
    return k;
}
} // namespace question_kind

GroupKey EditorTarget::group() const
{
    GroupKey k;
    k.qs = qs;
    k.bshj = bshj;
    // n is the slot's 1-based position in Bank::roundSlots(). A slot not in that list gives
    // indexOf -1 and so n = 0, and then neither tmfz nor th is set. For example, a slot at index 5
    // gives n = 6, which sets both.
    const int n = int(Bank::roundSlots().indexOf(slot.trimmed())) + 1;
    if (n == 2 || n == 6 || n == 7 || n == 8 || n == 9)
        k.tmfz = tmfz.trimmed().isNull() ? QStringLiteral("") : tmfz.trimmed();
    if (n == 6)
        k.th = th.trimmed().isNull() ? QStringLiteral("") : th.trimmed();
    return k;
}

void QuestionDraft::toggleMark(int option)
{
    // An index outside 0..5 is ignored rather than rejected.
    if (option >= 0 && option < 6)
        marks[size_t(option)] = !marks[size_t(option)];
}

QString QuestionDraft::correctLetters() const
{
    QString s;
    // For example, marks on options 0 and 2 give "AC".
    for (int i = 0; i < 6; ++i)
        if (marks[size_t(i)])
            s += QChar(u'A' + i);
    return s;
}

void QuestionDraft::leftClicked(int k)
{
    // A k outside 1..5 leaves any join already started unchanged.
    if (k >= 1 && k <= 5)
        pendingLeft = k;
}

bool QuestionDraft::rightClicked(int j)
{
    // With no left button pending, a right click does nothing and reports false.
    if (pendingLeft < 1 || j < 1 || j > 5)
        return false;
    // For example, left 3 then right 5 stores "35" in pairs[2]. A later join from left 3 replaces
    // it, so each left item has at most one join, while several left items may end on the same
    // right item.
    pairs[size_t(pendingLeft - 1)] = QString::number(pendingLeft) + QString::number(j);
    // Cleared so that the next join needs a fresh left click.
    pendingLeft = 0;
    return true;
}

void QuestionDraft::clearJoins()
{
    pairs = {};
    pendingLeft = 0;
}

// These are the same values as TextLook's member defaults; the answer look differs only in size
// (24) and colour (yellow).
TextLook defaultQuestionLook() { return TextLook{QStringLiteral("黑体"), 28, QColor(Qt::white), QColor(Qt::black)}; }

TextLook defaultAnswerLook() { return TextLook{QStringLiteral("黑体"), 24, QColor(Qt::yellow), QColor(Qt::black)}; }

LookColumns defaultLookColumns()
{
    const TextLook q = defaultQuestionLook(), a = defaultAnswerLook();
    // Sizes and colours are stored as decimal text, with colours taken through winFromColor, in
    // the same form writeLooks produces.
    return LookColumns{q.font, QString::number(q.size), QString::number(winFromColor(q.color)),
                       QString::number(winFromColor(q.shadow)), a.font, QString::number(a.size),
                       QString::number(winFromColor(a.color)), QString::number(winFromColor(a.shadow))};
}

void fillMissingLooks(Question &q)
{
    const LookColumns d = defaultLookColumns();
    // Each of q's eight look columns is paired with its default, so one loop fills them all.
    const std::pair<QString *, const QString *> columns[] = {
        {&q.tmfont, &d.tmfont}, {&q.tmsize, &d.tmsize}, {&q.tmcolor, &d.tmcolor}, {&q.tmbjs, &d.tmbjs},
        {&q.dafont, &d.dafont}, {&q.dasize, &d.dasize}, {&q.dacolor, &d.dacolor}, {&q.dabjs, &d.dabjs}};
    // Only blank or whitespace-only values are replaced.
    for (const auto &[value, fallback] : columns)
        if (value->trimmed().isEmpty())
            *value = *fallback;
}

namespace {
QString badName(const QString &what, const QString &name)
{
    // An empty name passes here; check() tests for a required name before calling this.
    if (name.trimmed().isEmpty() || ProgramFolder::isBareName(name.trimmed()))
        return {};
    return QStringLiteral("%1“%2”带有文件夹，只能使用文件名，请重新选择。").arg(what, name.trimmed());
}
} // namespace

QString QuestionDraft::check() const
{
    const bool hasQuestion = !question.trimmed().isEmpty();
    QString m;
    if (kind == question_kind::choice) {
        // The missing answer is tested before the missing question text, so a draft lacking both
        // reports the answer first.
        if (correctLetters().isEmpty())
            return QStringLiteral("没有选择正确答案，请选择后在保存！");
        if (!hasQuestion)
            return QStringLiteral("题目还没有输入，请检查！");
        // Stops at the first option that is marked but blank. Blank options that are not marked
        // are allowed.
        for (int i = 0; i < 6 && m.isEmpty(); ++i)
            if (marks[size_t(i)] && options[size_t(i)].trimmed().isEmpty())
                m = QStringLiteral("选项%1被设为正确答案，但没有内容，请检查！").arg(QChar(u'A' + i));
    } else if (kind == question_kind::matching) {
        bool any = false;
        // One non-blank join is enough.
        for (const QString &p : pairs)
            any = any || !p.trimmed().isEmpty();
        if (!any)
            return QStringLiteral("没有选择正确答案连线，请选择后在保存！");
        if (!hasQuestion)
            return QStringLiteral("题目还没有输入，请检查！");
    } else if (kind == question_kind::qa) {
        if (!hasQuestion)
            return QStringLiteral("题目还没有输入，请检查！");
    } else if (kind == question_kind::picture) {
        if (questionPicture.trimmed().isEmpty())
            return QStringLiteral("还没有选择题目图片，请选择后再保存！");
        // The answer picture is optional: a blank name passes badName, and only a given name is
        // tested for a folder part.
        m = badName(QStringLiteral("题目图片"), questionPicture);
        if (m.isEmpty())
            m = badName(QStringLiteral("答案图片"), answerPicture);
        return m;
    } else if (kind == question_kind::multimedia) {
        if (mediaName.trimmed().isEmpty())
            return QStringLiteral("还没有选择题目内容（多媒体文件），请选择后再保存！");
        return badName(QStringLiteral("多媒体文件"), mediaName);
    } else {
        // An unrecognised kind is always refused, so toQuestion never sees it after a passing
        // check.
        return QStringLiteral("题目类型“%1”无法识别。").arg(kind);
    }
    // Texts of any length are taken: the bank's long-text columns hold them.
    return m;
}

namespace {
void writeLooks(Question &q, const TextLook &tm, const TextLook &da)
{
    q.tmfont = tm.font;
    q.tmsize = QString::number(tm.size);
    q.tmcolor = QString::number(winFromColor(tm.color));
    q.tmbjs = QString::number(winFromColor(tm.shadow));
    q.dafont = da.font;
    q.dasize = QString::number(da.size);
    q.dacolor = QString::number(winFromColor(da.color));
    q.dabjs = QString::number(winFromColor(da.shadow));
}

QVariant orNull(const QString &s)
{
    // Blank text gives a null QVariant of type QString instead of an empty string.
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Each field overrides look only when it parses. A blank or malformed column keeps the value look
// already holds; fromQuestion passes the default looks here.
TextLook readLook(const QString &font, const QString &size, const QString &color, const QString &shadow, TextLook look)
{
    if (!font.trimmed().isEmpty())
        look.font = font.trimmed();
    if (auto n = parseIntStrict(size))
        look.size = *n;
    if (auto c = colorFromText(color))
        look.color = *c;
    if (auto c = colorFromText(shadow))
        look.shadow = *c;
    return look;
}

// A null QVariant gives a null QString rather than toString's result.
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

Question QuestionDraft::toQuestion(const EditorTarget &target) const
{
    Question q;
    // All keys come from the target, so editing a stored question's draft never changes its qs,
    // bshj, tmfz or th on its own.
    const GroupKey g = target.group();
    q.qs = g.qs;
    q.bshj = g.bshj;
    if (g.hasTmfz())
        q.tmfz = g.tmfz;
    if (g.hasTh())
        q.th = g.th;
    q.tmlx = kind;
    if (kind == question_kind::choice) {
        q.tmmc = storedText(question);
        writeLooks(q, questionLook, answerLook);
        // Blank options are written as null through orNull.
        for (int i = 0; i < 6; ++i)
            q.da[i] = orNull(options[size_t(i)]);
        q.zqda = correctLetters();
    } else if (kind == question_kind::qa) {
        q.tmmc = storedText(question);
        writeLooks(q, questionLook, answerLook);
        q.danr = storedText(answer);
    } else if (kind == question_kind::matching) {
        q.tmmc = storedText(question);
        writeLooks(q, questionLook, answerLook);
        for (int i = 0; i < 5; ++i) {
            // Unjoined left items are written as null.
            q.da[i] = orNull(pairs[size_t(i)].trimmed());
            q.lxz[i] = orNull(left[size_t(i)]);
            q.lxy[i] = orNull(right[size_t(i)]);
        }
    } else if (kind == question_kind::picture) {
        q.tmmc = questionPicture.trimmed();
        q.danr = answerPicture.trimmed();
    } else if (kind == question_kind::multimedia) {
        q.tmmc = mediaName.trimmed();
    }
    return q;
}

QuestionDraft QuestionDraft::fromQuestion(const Question &q)
{
    QuestionDraft d;
    // An unknown kind still gets its looks and its question text below, and check() later refuses
    // it.
    d.kind = q.tmlx.trimmed();
    d.questionLook = readLook(q.tmfont, q.tmsize, q.tmcolor, q.tmbjs, d.questionLook);
    d.answerLook = readLook(q.dafont, q.dasize, q.dacolor, q.dabjs, d.answerLook);
    if (d.kind == question_kind::picture) {
        d.questionPicture = q.tmmc.trimmed();
        d.answerPicture = q.danr.trimmed();
        return d;
    }
    if (d.kind == question_kind::multimedia) {
        d.mediaName = q.tmmc.trimmed();
        return d;
    }
    d.question = boxText(q.tmmc);
    if (d.kind == question_kind::choice) {
        for (int i = 0; i < 6; ++i)
            d.options[size_t(i)] = text(q.da[i]).trimmed().isEmpty() ? QString() : text(q.da[i]);
        // Lowercase letters count through toUpper. Letters outside A..F are ignored, and a
        // repeated letter just sets the same mark again.
        for (const QChar c : q.zqda.trimmed().toUpper())
            if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
                d.marks[size_t(c.unicode() - u'A')] = true;
    } else if (d.kind == question_kind::qa) {
        d.answer = boxText(q.danr);
    } else if (d.kind == question_kind::matching) {
        for (int i = 0; i < 5; ++i) {
            d.left[size_t(i)] = text(q.lxz[i]);
            d.right[size_t(i)] = text(q.lxy[i]);
            d.pairs[size_t(i)] = text(q.da[i]).trimmed();
        }
    }
    return d;
}

QString QuestionDraft::storedText(const QString &boxText)
{
    QString t = boxText;
    // CR LF and lone CR are first made LF, so mixed line ends are not doubled when turned back
    // into CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty text stays empty, with no line end added.
    if (t.isEmpty())
        return t;
    // For example, "a\nb" becomes "a\r\nb\r\n".
    if (!t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\n');
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QString QuestionDraft::boxText(const QString &stored)
{
    QString t = stored;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // For example, "a\r\nb\r\n" gives "a\nb". Only one trailing end is dropped, so "a\r\n\r\n"
    // gives "a\n".
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

std::optional<int> QuestionDraft::parseFontSize(const QString &text, QString *message)
{
    const auto n = parseIntStrict(text);
    // Text that does not parse, or a size outside kMinFontSize..kMaxFontSize, is refused. For
    // example, "8" gives the message naming the 10 to 100 range.
    if (!n || *n < kMinFontSize || *n > kMaxFontSize) {
        if (message)
            *message = QStringLiteral("字号“%1”无效：请输入 %2 到 %3 之间的整数。").arg(text.trimmed()).arg(kMinFontSize).arg(kMaxFontSize);
        return std::nullopt;
    }
    return n;
}

bool QuestionDraft::fontInstalled(const QString &family)
{
    const QStringList installed = QFontDatabase::families();
    // Families are matched case-insensitively: first the name itself, then each of Qt's
    // substitutes for it.
    if (installed.contains(family, Qt::CaseInsensitive))
        return true;
    for (const QString &s : QFont::substitutes(family))
        if (installed.contains(s, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList QuestionDraft::chineseFontFamilies()
{
    QStringList out;
    // The listed names come first, in this order, and only when they or a substitute are
    // installed.
    for (const char *name : {"黑体", "宋体", "楷体_GB2312", "隶书", "幼圆", "微软雅黑"}) {
        const QString n = QString::fromUtf8(name);
        if (fontInstalled(n))
            out << n;
    }
    for (const QString &f : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        if (!f.startsWith(QLatin1Char('@')) && !out.contains(f))
            out << f;
    return out;
}
