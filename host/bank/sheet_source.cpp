// Spreadsheet sources (.xlsx, .csv) and the reader choice by extension.
#include "host/bank/source_readers.h"
#include "host/bank/sheet_values.h"
#include "common/text_codec.h"
#include "host/config/program_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <unzip.h>

// ---------------------------------------------------------------- SheetRows

QString SheetRows::columnLetters(int index)
{
    // Builds spreadsheet column letters from a 0-based index in bijective base 26. Index 0 gives
    // n=1 and "A". Index 27 gives n=28: first (28-1)%26=1 gives "B", then n=27/26=1 puts "A" in
    // front, giving "AB".
    QString s;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// Records the problem and always returns false, so callers can write return fail(...). A cell
// index below 0 leaves the column empty. A cell under a known header is named by its caption and
// its letters; any other cell is named by its letters only.
bool SheetRows::fail(int row, int cell, const QString &reason)
{
    m_problem.file = m_file;
    m_problem.row = row;
    m_problem.column.clear();
    if (cell >= 0) {
        const int col = m_columnOfCell.value(cell, -1);
        m_problem.column = col >= 0 ? QStringLiteral("%1（%2列）").arg(qcol::caption(col), columnLetters(cell))
                                    : QStringLiteral("%1列").arg(columnLetters(cell));
    }
    m_problem.reason = reason;
    return false;
}

// Maps each header cell to a bank column, with exactly one entry per cell, so later rows look up
// their columns by cell position. Blank and unknown headers get marker values. The sheet is
// refused if a known header appears twice or if any of the four required columns is missing.
bool SheetRows::header(const QStringList &cells, int row)
{
    m_columnOfCell.clear();
    m_ignored.clear();
    QList<int> seen;
    for (int i = 0; i < cells.size(); ++i) {
        const QString h = cells[i].trimmed();
        if (h.isEmpty()) {
            m_columnOfCell << kBlankHeader;
            continue;
        }
        const int col = qcol::fromHeader(h);
        if (col < 0) {
            // A column of the crew's own (notes, checks): taken no further.
            m_columnOfCell << kIgnoredHeader;
            m_ignored << h;
            continue;
        }
        // The marker is appended before failing, so the map already has an entry for cell i when
        // fail looks it up.
        if (seen.contains(col)) {
            m_columnOfCell << kBlankHeader;
            return fail(row, i, QStringLiteral("表头“%1”出现了两次").arg(h));
        }
        seen << col;
        m_columnOfCell << col;
    }
    // Issue, round name, kind and question name must each have a column; every other known column
    // may be absent.
    for (int required : {int(qcol::Qs), int(qcol::Bshj), int(qcol::Tmlx), int(qcol::Tmmc)})
        if (!seen.contains(required))
            return fail(row, -1, QStringLiteral("缺少“%1”列").arg(qcol::caption(required)));
    // From here on, add treats each row as a question.
    m_haveHeader = true;
    return true;
}

namespace {
QString normalizedLongText(QString t)
{
    // Spreadsheet line breaks are LF; the bank stores CR LF, as the editor does.
    if (!t.contains(QLatin1Char('\n')))
        return t;
    // CR LF is collapsed first so that text already holding it is not doubled: "a\r\nb" becomes
    // "a\nb" and then "a\r\nb", not "a\r\r\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// Maps the used column to "0" or "1", and empty counts as not used. Matching ignores case ("Yes"
// becomes "yes" and gives "1") but does no trimming. Any other text gives nullopt, which add
// reports as a bad cell.
std::optional<QString> usedFlag(const QString &t)
{
    static const QStringList yes = {QStringLiteral("1"), QStringLiteral("是"), QStringLiteral("true"),
                                    QStringLiteral("yes"), QStringLiteral("y"), QStringLiteral("√"),
                                    QStringLiteral("✓"), QStringLiteral("-1")};
    static const QStringList no = {QStringLiteral("0"), QStringLiteral("否"), QStringLiteral("false"),
                                   QStringLiteral("no"), QStringLiteral("n")};
    const QString l = t.toLower();
    if (t.isEmpty() || no.contains(l))
        return QStringLiteral("0");
    if (yes.contains(l))
        return QStringLiteral("1");
    return std::nullopt;
}
} // namespace

// Before the header is found, all-blank rows are passed over and the first non-blank row is taken
// as the header. After that, each non-empty cell is stored under its column, then the row is
// checked column by column and values are rewritten to their stored forms. Only a row that passes
// every check is appended; the first failure returns false with the problem set.
bool SheetRows::add(const QStringList &cells, int row)
{
    if (!m_haveHeader) {
        bool blank = true;
        for (const QString &c : cells)
            blank = blank && c.trimmed().isEmpty();
        return blank ? true : header(cells, row);
    }
    QuestionRecord r;
    r.sourceRow = row;
    // cellOf remembers which sheet cell filled each bank column, so a problem can point at that
    // cell.
    QList<int> cellOf(qcol::Count, -1);
    bool blank = true;
    for (int i = 0; i < cells.size(); ++i) {
        const QString &raw = cells[i];
        if (raw.trimmed().isEmpty())
            continue;
        // A cell past the header's width falls back to kBlankHeader, so it is treated like a cell
        // under a blank header.
        const int col = m_columnOfCell.value(i, kBlankHeader);
        if (col == kIgnoredHeader)
            continue; // a row holding only notes counts as blank
        blank = false;
        // Text in a cell with no header, or past the header, refuses the row instead of being
        // dropped.
        if (col < 0)
            return fail(row, i, QStringLiteral("这一列没有表头，不是题库的列"));
        // Long text keeps its spacing and gets CR LF line ends; every other column is trimmed.
        r[col] = qcol::isLongText(col) ? normalizedLongText(raw) : raw.trimmed();
        cellOf[col] = i;
    }
    if (blank)
        return true;
    // When this row leaves a column empty, the problem points at the header's cell for that
    // column. A column the header lacks gives -1, and then no column is named.
    auto cellFor = [&](int col) { return cellOf[col] >= 0 ? cellOf[col] : m_columnOfCell.indexOf(col); };
    using namespace qcol;
    const QString &qs = r[Qs];
    if (qs.isNull())
        return fail(row, cellFor(Qs), QStringLiteral("期数为空"));
    if (const auto n = parseIntStrict(qs); !n || *n < 0 || *n > 999)
        return fail(row, cellFor(Qs), QStringLiteral("期数“%1”不是 0 到 999 之间的整数").arg(qs));
    // The issue is rewritten from the parsed number, so the stored text is its plain decimal form.
    r[Qs] = QString::number(*parseIntStrict(qs));
    // The order is optional, but when given it must be 1 or more.
    if (!r[Ctsx].isNull()) {
        const auto n = parseIntStrict(r[Ctsx]);
        if (!n || *n < 1)
            return fail(row, cellFor(Ctsx), QStringLiteral("出题顺序“%1”不是正整数").arg(r[Ctsx]));
        r[Ctsx] = QString::number(*n);
    }
    if (r[Bshj].isNull())
        return fail(row, cellFor(Bshj), QStringLiteral("环节名称为空"));
    const QString &kind = r[Tmlx];
    if (kind.isNull())
        return fail(row, cellFor(Tmlx), QStringLiteral("题目类型为空"));
    if (!isQuestionKind(kind))
        return fail(row, cellFor(Tmlx),
                    QStringLiteral("题目类型“%1”不是选择题、问答题、连线题、图片题或多媒体题").arg(kind));
    if (r[Tmmc].isNull())
        return fail(row, cellFor(Tmmc), QStringLiteral("题目名称为空"));
    // These columns only need to parse as integers; no range is checked.
    for (int col : {int(Tmfz), int(Th), int(Tmsize), int(Dasize)})
        if (!r[col].isNull() && !parseIntStrict(r[col]))
            return fail(row, cellFor(col), QStringLiteral("“%1”不是整数").arg(r[col]));
    // Colours by name, as #RRGGBB or as the stored number.
    for (int col : {int(Tmcolor), int(Tmbjs), int(Dacolor), int(Dabjs)}) {
        if (r[col].isNull())
            continue;
        // colorFromSheet gives the stored form, or nothing when the text is not a colour.
        const auto stored = sheet_values::colorFromSheet(r[col]);
        if (!stored)
            return fail(row, cellFor(col),
                        QStringLiteral("“%1”不是颜色：应写颜色名（如 红色）、#RRGGBB 或颜色代码").arg(r[col]));
        r[col] = *stored;
    }
    // Joins of a matching question as "1-3" or as the stored "13".
    if (kind == questionKinds()[2])
        for (int col = Da1; col <= Da5; ++col)
            if (!r[col].isNull())
                r[col] = sheet_values::pairFromSheet(r[col]);
    // Whichever media columns mediaColumns gives for this kind must each hold a bare file name.
    for (int col : mediaColumns(kind))
        if (!r[col].isNull() && !ProgramFolder::isBareName(r[col].trimmed()))
            return fail(row, cellFor(col),
                        QStringLiteral("文件名“%1”带有文件夹；只能写文件名，文件放在多媒体素材的文件夹里").arg(r[col]));
    // For the kind at questionKinds()[0], the answer is a run of letters from A to F, and every
    // character is checked: "AC" passes, while "A,C" and lowercase "ac" fail.
    if (kind == questionKinds()[0] && !r[Zqda].isNull()) {
        for (QChar c : r[Zqda])
            if (c < u'A' || c > u'F')
                return fail(row, cellFor(Zqda), QStringLiteral("正确答案“%1”只能由字母 A 到 F 组成").arg(r[Zqda]));
    }
    // This check comes last; an empty used cell passes here as "0".
    const auto used = usedFlag(r[Tmyes]);
    if (!used)
        return fail(row, cellFor(Tmyes), QStringLiteral("出题“%1”应为 是/否 或 1/0").arg(r[Tmyes]));
    r[Tmyes] = *used;
    m_questions << std::move(r);
    return true;
}

// Called after the last row. A source with no non-blank row never got a header, so it is refused
// as empty. A header with no question rows passes and yields no questions.
bool SheetRows::finish()
{
    if (!m_haveHeader)
        return fail(0, -1, QStringLiteral("表格是空的：第一行应是表头（期数、出题顺序、环节名称……），以下每行一道题"));
    return true;
}

// ---------------------------------------------------------------- .csv

namespace {
// Splits CSV bytes into records of fields. Separators, quotes and line ends
// are ASCII, which never occurs inside a GBK or UTF-8 multi-byte character,
// so splitting before decoding is safe. Returns false on an open quote.
struct CsvRecord {
    // Fields hold raw bytes, which are decoded later one field at a time.
    QList<QByteArray> fields;
};

// Works as a byte-level state machine. A quote opens a quoted field only as the field's first
// character; inside it, a doubled quote is one literal quote and a single quote closes the field.
// Commas end fields, and CR, LF or CR LF end records. For example, "a""b",c gives the fields a"b
// and c.
bool splitCsv(const QByteArray &data, QList<CsvRecord> &out, int &badRecord)
{
    const char *p = data.constData();
    const qsizetype n = data.size();
    qsizetype i = 0;
    CsvRecord rec;
    QByteArray field;
    bool inQuotes = false;
    bool fieldStarted = false;
    auto endField = [&] {
        rec.fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        out << std::move(rec);
        rec = CsvRecord();
    };
    while (i < n) {
        const char c = p[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < n && p[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                // Characters after the closing quote join the same field. fieldStarted is already
                // set, so any further quote is taken literally.
                inQuotes = false;
            } else {
                field += c;
            }
            ++i;
            continue;
        }
        if (c == '"' && !fieldStarted && field.isEmpty()) {
            inQuotes = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' || c == '\n') {
            // A blank line becomes a record with one empty field, which SheetRows treats as blank.
            endRecord();
            // CR LF counts as one record end, not two.
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
        } else {
            field += c;
            fieldStarted = true;
        }
        ++i;
    }
    if (inQuotes) {
        // badRecord is 1-based: the number of records already completed plus one for the record
        // whose quote never closed. When a quoted field spans lines, this differs from the line
        // number.
        badRecord = int(out.size()) + 1;
        return false;
    }
    // Flushes a last record that has no line end. After a final line end everything is already
    // cleared, so no extra empty record appears.
    if (fieldStarted || !field.isEmpty() || !rec.fields.isEmpty())
        endRecord();
    return true;
}
} // namespace

// Reads a .csv through SheetRows into a SourceBank. The encoding is chosen once for the whole
// file. A UTF-8 byte order mark, or bytes that decode as UTF-8 without error, mean UTF-8; anything
// else is read as GBK. The row numbers passed on are 1-based record numbers.
std::optional<SourceBank> sources::readCsv(const QString &path, SourceProblem *problem, const ReadProgress &progress)
{
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](int row, const QString &col, const QString &reason) -> std::optional<SourceBank> {
        if (problem)
            *problem = SourceProblem{name, row, col, reason};
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(0, {}, QStringLiteral("无法读取文件（%1）").arg(f.errorString()));
    QByteArray data = f.readAll();
    bool utf8 = false;
    // The mark is dropped so the first header cell does not begin with it.
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        utf8 = true;
    } else {
        // The whole file is probed, so one invalid sequence anywhere sends it to GBK.
        QStringDecoder probe(QStringDecoder::Utf8);
        const QString decoded = probe.decode(data);
        utf8 = !probe.hasError();
    }
    QList<CsvRecord> records;
    int bad = 0;
    if (!splitCsv(data, records, bad))
        return fail(bad, {}, QStringLiteral("引号没有成对结束"));
    // The file bytes are released once split; the records hold the field bytes.
    data.clear();
    SheetRows rows(name);
    // This decoder only tests that the system offers GBK; each field gets a fresh decoder below.
    QStringDecoder gbk("GBK");
    if (!utf8 && !gbk.isValid())
        return fail(0, {}, QStringLiteral("系统缺少 GBK 编码转换"));
    QStringList cells;
    for (qsizetype r = 0; r < records.size(); ++r) {
        cells.clear();
        const auto &fields = records[r].fields;
        for (qsizetype c = 0; c < fields.size(); ++c) {
            QString text;
            bool bad = false;
            // A fresh decoder per field keeps any decoder state from carrying into the next field.
            if (utf8) {
                QStringDecoder d(QStringDecoder::Utf8);
                text = d.decode(fields[c]);
                bad = d.hasError();
            } else {
                QStringDecoder d("GBK");
                text = d.decode(fields[c]);
                // A replacement character also counts as failure, so unmapped GBK bytes are
                // refused rather than replaced.
                bad = d.hasError() || text.contains(QChar::ReplacementCharacter);
            }
            if (bad)
                return fail(int(r) + 1, SheetRows::columnLetters(int(c)) + QStringLiteral("列"),
                            utf8 ? QStringLiteral("文字不是有效的 UTF-8 编码")
                                 : QStringLiteral("文字不是有效的 GBK 编码（文件应保存为 UTF-8 或 GBK）"));
            cells << text;
        }
        // A SheetRows failure carries its own row and column, and is copied out as it is.
        if (!rows.add(cells, int(r) + 1)) {
            if (problem)
                *problem = rows.problem();
            return std::nullopt;
        }
        // Reports every 1024 records, starting with record 0. A progress callback that returns
        // false cancels the read.
        if (progress && (r & 1023) == 0 && !progress(int(r * 100 / records.size())))
            return fail(0, {}, QStringLiteral("读取已取消"));
    }
    if (!rows.finish()) {
        if (problem)
            *problem = rows.problem();
        return std::nullopt;
    }
    SourceBank bank;
    bank.file = path;
    bank.kind = SourceBank::Kind::Spreadsheet;
    bank.questions = rows.takeQuestions();
    bank.ignoredColumns = rows.ignoredColumns();
    return bank;
}

// ---------------------------------------------------------------- .xlsx

namespace {
// The namespace of the r:id attribute on the workbook's sheet entries.
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The zip container of an .xlsx file, read with minizip (the zip library
// libxlsxwriter writes with; one copy of the zip functions in the process).
class ZipArchive {
public:
    // A null handle means the file could not be opened as a zip; isOpen reports this.
    explicit ZipArchive(const QString &path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;
    bool isOpen() const { return m_zip != nullptr; }
    unzFile handle() const { return m_zip; }
    // Makes a part current and opens it; false when missing or unreadable.
    bool openPart(const QString &name, qint64 *size = nullptr)
    {
        // The name match is case sensitive (the last argument is 1).
        if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        // This is the uncompressed size, which walkXlsx uses as the denominator for progress.
        if (size)
            *size = qint64(info.uncompressed_size);
        return unzOpenCurrentFile(m_zip) == UNZ_OK;
    }
    // Reads a whole part into out. The loop ends at n==0 for end of data or at n<0 for an error,
    // and only a clean end followed by a clean close returns true.
    bool readPart(const QString &name, QByteArray &out)
    {
        if (!openPart(name))
            return false;
        out.clear();
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buf, sizeof buf)) > 0)
            out.append(buf, n);
        return unzCloseCurrentFile(m_zip) == UNZ_OK && n == 0;
    }

private:
    unzFile m_zip;
};

// The current part of a ZipArchive as a sequential device, so a large sheet
// streams through the XML reader without being held whole in memory.
class ZipPartDevice : public QIODevice {
public:
    // Borrows the part that openPart just opened and never opens a part itself. Its destructor
    // closes that part, so each device matches one opened part.
    explicit ZipPartDevice(unzFile zip) : m_zip(zip) { open(QIODevice::ReadOnly); }
    ~ZipPartDevice() override { unzCloseCurrentFile(m_zip); }
    bool isSequential() const override { return true; }
    qint64 consumed() const { return m_consumed; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Reads at most 1 MiB per call, which keeps the length within the unsigned int that
        // minizip takes.
        const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        // Counts the uncompressed bytes handed out, for progress.
        m_consumed += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    qint64 m_consumed = 0;
    bool m_failed = false;
};

// Spreadsheet text escapes control characters as _xHHHH_ (and a literal
// "_x" as _x005F_x).
QString unescaped(QString t)
{
    // Text with no "_x" is returned without building a copy.
    if (!t.contains(QLatin1String("_x")))
        return t;
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A match needs "_x", four characters and "_". "_x000D_" becomes a CR, and i jumps to its
        // closing underscore. "_x005F_" becomes "_", which is how a literal "_x" survives.
        // Characters that are not hex digits leave the text as it is.
        if (t[i] == u'_' && i + 6 < t.size() && t[i + 1] == u'x' && t[i + 6] == u'_') {
            bool ok = false;
            const ushort code = t.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

// Text of a string item (<si> or <is>): its <t> runs, leaving out phonetic runs.
QString stringItem(QXmlStreamReader &x)
{
    // The element name on entry, si or is, marks where the item ends.
    const QStringView end = x.name();
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // Counts the rPh elements still open. Text in <t> inside any of them is skipped, while
            // <t> in plain or rich-text runs is appended in order.
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && phonetic == 0)
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return unescaped(text);
}

// Number cells as whole numbers where they are whole ("36", not "36.0").
QString numberText(const QString &v)
{
    // Integers pass unchanged. "36.0" parses as the double 36, which equals its integer cast, so
    // it becomes "36". "3.5" and values of 1e15 or more stay as written.
    bool ok = false;
    v.toLongLong(&ok);
    if (ok)
        return v;
    const double d = v.toDouble(&ok);
    if (ok && d == double(qint64(d)) && qAbs(d) < 1e15)
        return QString::number(qint64(d));
    return v;
}

// "C12" -> 2 (column index); -1 when not a cell reference.
int cellColumn(QStringView ref)
{
    // Letters accumulate in base 26 counting from 1. "C12" gives 3 and returns 2; "AA1" gives
    // 1*26+1=27 and returns 26. A reference that does not start with a letter returns -1.
    int col = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    return i == 0 ? -1 : col - 1;
}
} // namespace

namespace {
// Where a walk through a workbook stopped: ok, stopped by the caller, or a
// fault (row, column, reason).
struct XlsxWalk {
    // ok and stopped are separate: a stop by onRow is not a fault and carries no reason of its
    // own.
    bool ok = true;
    bool stopped = false;
    int row = 0;
    QString column;
    QString reason;
};

// Walks the worksheets of an .xlsx file in workbook order (only the first
// with firstOnly): onSheet(name) before each, onRow(cells, row number) for
// each row (false stops the walk), progress as the sheet is read.
XlsxWalk walkXlsx(const QString &path, bool firstOnly, const std::function<void(const QString &)> &onSheet,
                  const std::function<bool(const QStringList &, int)> &onRow, const ReadProgress &progress)
{
    auto fail = [](int row, const QString &col, const QString &reason) {
        XlsxWalk w;
        w.ok = false;
        w.row = row;
        w.column = col;
        w.reason = reason;
        return w;
    };
    // The archive stays open for the whole walk, and each sheet's device reads through its handle.
    ZipArchive zip(path);
    if (!zip.isOpen())
        return fail(0, {}, QStringLiteral("不是有效的 .xlsx 文件（无法打开）"));
    QByteArray workbook, rels;
    if (!zip.readPart(QStringLiteral("xl/workbook.xml"), workbook))
        return fail(0, {}, QStringLiteral("不是有效的 .xlsx 文件（缺少工作簿）"));
    // The worksheets' names and relationship ids, then their part names.
    QList<QPair<QString, QString>> sheets; // name, relationship id
    {
        QXmlStreamReader x(workbook);
        while (!x.atEnd()) {
            // Collects each sheet's name and relationship id in workbook order.
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet") {
                QString rid = x.attributes().value(kRelNs, QStringLiteral("id")).toString();
                if (rid.isEmpty())
                    rid = x.attributes().value(QStringLiteral("r:id")).toString();
                sheets.append({x.attributes().value(QStringLiteral("name")).toString(), rid});
                if (firstOnly)
                    break;
            }
        }
    }
    if (sheets.isEmpty())
        sheets.append({QString(), QString()});
    QHash<QString, QString> partOf; // relationship id -> part
    // Without the relationships part, every sheet falls back to sheet<N>.xml by its position.
    if (zip.readPart(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) {
        QXmlStreamReader x(rels);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
                const QString target = x.attributes().value(QStringLiteral("Target")).toString();
                partOf.insert(x.attributes().value(QStringLiteral("Id")).toString(),
                              target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target);
            }
        }
    }
    // Shared strings are read whole up front because cells refer to them by index; only the sheets
    // are streamed.
    QStringList shared;
    {
        QByteArray sst;
        if (zip.readPart(QStringLiteral("xl/sharedStrings.xml"), sst)) {
            QXmlStreamReader x(sst);
            while (!x.atEnd()) {
                if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                    shared << stringItem(x);
            }
            if (x.hasError())
                return fail(0, {}, QStringLiteral("共享文字表损坏（%1）").arg(x.errorString()));
        }
    }
    for (int n = 0; n < sheets.size(); ++n) {
        // N is 1-based, so the first sheet defaults to sheet1.xml.
        const QString sheetPart = partOf.value(sheets[n].second, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n + 1));
        qint64 sheetSize = 0;
        if (!zip.openPart(sheetPart, &sheetSize))
            return fail(0, {}, QStringLiteral("不是有效的 .xlsx 文件（缺少工作表）"));
        if (onSheet)
            onSheet(sheets[n].first);
        ZipPartDevice sheet(zip.handle());
        // Kept at least 1 so the percentage never divides by zero when a part reports size 0.
        const qint64 total = qMax<qint64>(1, sheetSize);
        QXmlStreamReader x(&sheet);
        QStringList cells;
        int rowNumber = 0;
        int rowsRead = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() != u"row")
                continue;
            const QString r = x.attributes().value(QStringLiteral("r")).toString();
            // A row without r is numbered one after the previous row, so numbers follow the sheet
            // even when the file omits empty rows.
            rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
            cells.clear();
            int nextCell = 0;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == u"row")
                    break;
                if (!x.isStartElement() || x.name() != u"c")
                    continue;
                const auto attrs = x.attributes();
                const QString type = attrs.value(QStringLiteral("t")).toString();
                const int col = cellColumn(attrs.value(QStringLiteral("r")));
                // A cell without a reference takes the position after the previous cell.
                const int at = col >= 0 ? col : nextCell;
                QString value;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isEndElement() && x.name() == u"c")
                        break;
                    if (!x.isStartElement())
                        continue;
                    if (x.name() == u"v") {
                        const QString v = x.readElementText();
                        // Cell types: s indexes the shared strings, n or no type is a number, and
                        // e is a formula error that refuses the read. Any other type is taken as
                        // escaped text.
                        if (type == u"s") {
                            bool ok = false;
                            const int idx = v.toInt(&ok);
                            if (!ok || idx < 0 || idx >= shared.size())
                                return fail(rowNumber, SheetRows::columnLetters(at) + QStringLiteral("列"),
                                            QStringLiteral("单元格指向不存在的共享文字"));
                            value = shared[idx];
                        } else if (type == u"n" || type.isEmpty()) {
                            value = numberText(v);
                        } else if (type == u"e") {
                            return fail(rowNumber, SheetRows::columnLetters(at) + QStringLiteral("列"),
                                        QStringLiteral("单元格是公式错误“%1”").arg(v));
                        } else {
                            value = unescaped(v);
                        }
                    } else if (x.name() == u"is") {
                        value = stringItem(x);
                    }
                }
                // 16383 is the last column index an .xlsx sheet can have (XFD).
                if (at < 0 || at > 16383)
                    return fail(rowNumber, {}, QStringLiteral("单元格位置无效"));
                // Gaps are padded with null strings, so a row holding A1 and C1 gives ["a", null,
                // "c"] and index i is always column i. A repeated reference overwrites the earlier
                // value.
                while (cells.size() < at)
                    cells << QString();
                if (cells.size() == at)
                    cells << value;
                else
                    cells[at] = value;
                nextCell = at + 1;
            }
            // An XML error ends the walk over this sheet, and it is reported below with the row
            // reached.
            if (x.hasError())
                break;
            // onRow returning false ends the whole walk as stopped; the caller keeps its own
            // record of why.
            if (!onRow(cells, rowNumber)) {
                XlsxWalk w;
                w.stopped = true;
                return w;
            }
            // Every 1024 rows, progress is the share of the sheet's uncompressed bytes consumed so
            // far.
            if (progress && (++rowsRead & 1023) == 0 && !progress(int(sheet.consumed() * 100 / total)))
                return fail(0, {}, QStringLiteral("读取已取消"));
        }
        // sheet.failed() is tested first, so a decompression fault is named as such rather than by
        // the XML reader's message.
        if (x.hasError() || sheet.failed())
            return fail(rowNumber, {}, QStringLiteral("工作表损坏（%1）").arg(sheet.failed() ? QStringLiteral("解压出错") : x.errorString()));
    }
    return {};
}
} // namespace

// Reads only the first sheet and feeds each row to SheetRows. A stopped walk means SheetRows
// refused a row, so its problem is reported. A faulty walk reports the walk's own row, column and
// reason.
std::optional<SourceBank> sources::readXlsx(const QString &path, SourceProblem *problem, const ReadProgress &progress)
{
    const QString name = QFileInfo(path).fileName();
    SheetRows rows(name);
    const XlsxWalk w = walkXlsx(path, true, {}, [&](const QStringList &cells, int row) { return rows.add(cells, row); }, progress);
    if (w.stopped) {
        if (problem)
            *problem = rows.problem();
        return std::nullopt;
    }
    if (!w.ok) {
        if (problem)
            *problem = SourceProblem{name, w.row, w.column, w.reason};
        return std::nullopt;
    }
    if (!rows.finish()) {
        if (problem)
            *problem = rows.problem();
        return std::nullopt;
    }
    SourceBank bank;
    bank.file = path;
    bank.kind = SourceBank::Kind::Spreadsheet;
    bank.questions = rows.takeQuestions();
    bank.ignoredColumns = rows.ignoredColumns();
    return bank;
}

// Returns every sheet's rows as raw text, with no checks against the bank's columns. onSheet
// appends the sheet's entry before its rows arrive, so out.last() is always that sheet. On a
// fault, only the reason is passed out.
std::optional<QList<sources::XlsxSheet>> sources::readXlsxSheets(const QString &path, QString *problem)
{
    QList<XlsxSheet> out;
    const XlsxWalk w = walkXlsx(
        path, false, [&](const QString &name) { out.append({name, {}}); },
        [&](const QStringList &cells, int) {
            out.last().rows << cells;
            return true;
        },
        {});
    if (!w.ok) {
        if (problem)
            *problem = w.reason;
        return std::nullopt;
    }
    return out;
}

// ---------------------------------------------------------------- choice by extension

std::optional<SourceBank> sources::read(const QString &path, SourceProblem *problem, const ReadProgress &progress)
{
    // Picks a reader by lowercase suffix only, so "Bank.XLSX" is read as .xlsx; the contents are
    // never inspected to choose.
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        if (problem)
            *problem = SourceProblem{fi.fileName().isEmpty() ? path : fi.fileName(), 0, {},
                                     QStringLiteral("文件不存在")};
        return std::nullopt;
    }
    const QString ext = fi.suffix().toLower();
    if (ext == u"mdb")
        return readMdb(path, problem, progress);
    if (ext == u"db" || ext == u"sqlite")
        return readBankDb(path, problem, progress);
    if (ext == u"xlsx")
        return readXlsx(path, problem, progress);
    if (ext == u"csv")
        return readCsv(path, problem, progress);
    if (problem)
        *problem = SourceProblem{fi.fileName(), 0, {},
                                 QStringLiteral("不能导入这种文件；可导入旧题库 .mdb、题库 .db、表格 .xlsx 或 .csv")};
    return std::nullopt;
}

QString sources::fileDialogFilter()
{
    // Uses Qt's filter syntax: entries are separated by ";;", and the first entry offers all four
    // kinds at once.
    return QStringLiteral("题库或表格 (*.mdb *.db *.xlsx *.csv);;Access数据库 (*.mdb);;题库 (*.db);;表格 (*.xlsx *.csv)");
}
