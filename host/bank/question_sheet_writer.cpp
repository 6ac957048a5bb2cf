// The list of questions as a spreadsheet: the template's header row, then one
// question a row, so a crew can print and proof-read a round and the same
// file imports back. .xlsx is written with libxlsxwriter; .csv is UTF-8 text
// with a byte-order mark, so spreadsheet programs read its Chinese.
#include "common/text_codec.h"
#include "host/bank/question_transfer.h"
#include "host/bank/sheet_values.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace {
// Widths of the columns in characters: wide for texts, narrow for numbers.
double columnWidth(int c)
{
    using namespace qcol;
    if (c == Tmmc)
        return 60;
    if (c == Danr || (c >= Da1 && c <= Da6))
        return 24;
    if (c >= Lxz1 && c <= Lxy5)
        return 14;
    if (c == Tmbjs || c == Dabjs)
        return 14;
    return 10;
}

// Writes the sheet to partPath; false with the reason.
bool writeXlsx(const QString &partPath, const QList<QuestionRecord> &questions, QString *reason,
               const TransferProgress &progress)
{
    auto failed = [&](const QString &why) {
        *reason = why;
        return false;
    };
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(partPath);
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return failed(QStringLiteral("无法建立表格文件"));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "题目");
    lxw_format *head = workbook_add_format(book);
    format_set_bold(head);
    format_set_bg_color(head, 0xFFFF00);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format *wrap = workbook_add_format(book);
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *plain = workbook_add_format(book);
    format_set_align(plain, LXW_ALIGN_VERTICAL_TOP);
    for (int c = 0; c < qcol::Count; ++c) {
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnWidth(c),
                             qcol::isLongText(c) ? wrap : plain);
        worksheet_write_string(sheet, 0, lxw_col_t(c), qcol::caption(c).toUtf8().constData(), head);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_error e = LXW_NO_ERROR;
    for (qsizetype r = 0; r < questions.size() && e == LXW_NO_ERROR; ++r) {
        const QuestionRecord q = sheet_values::forSheet(questions[r]);
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < qcol::Count && e == LXW_NO_ERROR; ++c) {
            QString v = q[c];
            if (c == qcol::Tmyes)
                v = q.used() ? QStringLiteral("是") : QStringLiteral("否");
            if (v.isNull())
                continue;
            lxw_format *fmt = qcol::isLongText(c) ? wrap : plain;
            if (qcol::isNumber(c)) {
                if (const auto n = parseIntStrict(v)) {
                    e = worksheet_write_number(sheet, row, lxw_col_t(c), *n, fmt);
                    continue;
                }
            }
            if (v.size() > 32767) {
                workbook_close(book);
                return failed(QStringLiteral("第 %1 题的“%2”超过表格单元格 32767 字的上限")
                                .arg(r + 1)
                                .arg(qcol::caption(c)));
            }
            // A literal "_xHHHH_" would read back as an escaped character.
            static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
            if (v.contains(QLatin1String("_x")))
                v.replace(escapeLike, QStringLiteral("_x005F_\\1"));
            e = worksheet_write_string(sheet, row, lxw_col_t(c), v.toUtf8().constData(), fmt);
        }
        if (progress && (r & 511) == 0)
            progress(int(90LL * r / questions.size()));
    }
    const lxw_error closed = workbook_close(book);
    if (e == LXW_NO_ERROR)
        e = closed;
    if (e != LXW_NO_ERROR)
        return failed(QStringLiteral("写入失败（%1）").arg(QString::fromUtf8(lxw_strerror(e))));
    return true;
}

// A CSV field: quoted when it holds a separator, a quote, a line break or
// blanks at either end (which a reader would otherwise trim).
QByteArray csvField(const QString &v)
{
    const bool quote = v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n'))
                       || v.contains(QLatin1Char('\r')) || (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
    QByteArray b = v.toUtf8();
    if (!quote)
        return b;
    b.replace('"', "\"\"");
    return '"' + b + '"';
}

bool writeCsv(const QString &partPath, const QList<QuestionRecord> &questions, QString *reason,
              const TransferProgress &progress)
{
    QFile f(partPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = QStringLiteral("无法写入（%1）").arg(f.errorString());
        return false;
    }
    QByteArray out("\xEF\xBB\xBF");
    for (int c = 0; c < qcol::Count; ++c)
        out += (c ? "," : "") + csvField(qcol::caption(c));
    out += "\r\n";
    for (qsizetype r = 0; r < questions.size(); ++r) {
        const QuestionRecord q = sheet_values::forSheet(questions[r]);
        for (int c = 0; c < qcol::Count; ++c) {
            if (c)
                out += ',';
            if (c == qcol::Tmyes)
                out += q.used() ? "是" : "否";
            else
                out += csvField(q[c]);
        }
        out += "\r\n";
        if (out.size() > (1 << 20)) {
            if (f.write(out) != out.size()) {
                *reason = QStringLiteral("写入失败（%1）").arg(f.errorString());
                return false;
            }
            out.clear();
        }
        if (progress && (r & 511) == 0)
            progress(int(90LL * r / questions.size()));
    }
    if (f.write(out) != out.size() || !f.flush()) {
        *reason = QStringLiteral("写入失败（%1）").arg(f.errorString());
        return false;
    }
    f.close();
    return true;
}
} // namespace

bool writeQuestionSheet(const QString &path, const QList<QuestionRecord> &questions, QString *error,
                        const TransferProgress &progress)
{
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString &reason) {
        if (error)
            *error = name + QStringLiteral("：") + reason;
        return false;
    };
    // The list is written to a new file beside the target and put in its
    // place only when complete: a failed write never touches a file that is
    // already there.
    QString partPath;
    {
        QTemporaryFile part(QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).completeBaseName()
                            + QStringLiteral(".XXXXXX.part"));
        part.setAutoRemove(false);
        if (!part.open())
            return fail(QStringLiteral("无法在“%1”中建立文件：%2").arg(QFileInfo(path).absolutePath(), part.errorString()));
        partPath = part.fileName();
    }
    auto discard = [&](const QString &reason) {
        QFile::remove(partPath);
        return fail(reason);
    };
    const bool csv = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    QString reason;
    if (!(csv ? writeCsv(partPath, questions, &reason, progress) : writeXlsx(partPath, questions, &reason, progress)))
        return discard(reason);
    const QByteArray file = QFile::encodeName(partPath);
    // The file keeps the permissions of the one it replaces; a new one gets the usual ones.
    const QFileInfo old(path);
    QFile::setPermissions(partPath, old.exists() ? old.permissions()
                                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                       | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces the old file in one step.
    if (std::rename(file.constData(), QFile::encodeName(path).constData()) != 0)
        return discard(QStringLiteral("无法替换原来的文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (progress)
        progress(100);
    return true;
}
