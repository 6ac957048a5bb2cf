/*
 * Builds the two export tables and writes them to disk. write() picks a free numbered stem and
 * computes the standings table once. It then writes the workbook (standings and history sheets,
 * through libxlsxwriter) and the CSV file to ".part" files, and only after both succeed renames
 * them into place. Any failure removes the part files. When the second rename fails, the workbook
 * already renamed is removed as well. The per-round columns come from ScoreHistory::pointsByRound,
 * and the ranks come from rankTeams.
 */
#include "host/screens/standings_export.h"

#include "common/crew_record.h"
#include "host/screens/ranking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace {
QString roundColumnName(const Standings &s, int round)
{
    // The name the round had when it scored; else the configured one.
    for (const HistoryEntry &c : s.history)
        if (c.round == round && !c.roundName.trimmed().isEmpty())
            return c.roundName.trimmed();
    const QString configured = s.roundNames.value(round).trimmed();
    // When neither name is set, the column is named from the number: round 3 gives "第3环节".
    return configured.isEmpty() ? QStringLiteral("第%1环节").arg(round) : configured;
}

bool writeXlsxFile(const QString &path, const QList<QPair<QString, StandingsExport::Table>> &sheets, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(name.constData());
    if (!book) {
        *why = QStringLiteral("无法建立表格文件");
        return false;
    }
    lxw_format *head = workbook_add_format(book);
    format_set_bold(head);
    format_set_bg_color(head, 0xDDEBF7);
    format_set_border(head, LXW_BORDER_THIN);
    for (const auto &[title, table] : sheets) {
        const QByteArray t = title.toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(book, t.constData());
        for (int c = 0; c < table.header.size(); ++c) {
            worksheet_write_string(sheet, 0, lxw_col_t(c), table.header[c].toUtf8().constData(), head);
            // The width is twice the header's length plus 2, kept within 8 to 40: a 4-character
            // header gives 10 and a 30-character one gives 40.
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qBound(8, int(table.header[c].size()) * 2 + 2, 40), nullptr);
        }
        // Freezes the first row so the header stays in view while scrolling.
        worksheet_freeze_panes(sheet, 1, 0);
        for (int r = 0; r < table.rows.size(); ++r) {
            const QVariantList &row = table.rows[r];
            for (int c = 0; c < row.size(); ++c) {
                // Int cells become numbers and anything else becomes text; an empty string leaves
                // the cell blank, which is how historyTable's empty undo cells appear.
                if (row[c].typeId() == QMetaType::Int)
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), row[c].toInt(), nullptr);
                else if (!row[c].toString().isEmpty())
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), row[c].toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // libxlsxwriter writes the file when the workbook is closed, so this result tells whether the
    // workbook was written at all.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        *why = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return true;
}

bool writeCsvFile(const QString &path, const StandingsExport::Table &table, QString *why)
{
    QByteArray out("\xEF\xBB\xBF");
    QStringList head;
    for (const QString &h : table.header)
        head << crewrecord::field(h);
    out += head.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.typeId() == QMetaType::Int ? QString::number(v.toInt()) : crewrecord::lineField(v.toString()));
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    QFile f(path);
    // The checks short-circuit, so errorString() describes the first step that failed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size() || !f.flush()) {
        *why = f.errorString();
        return false;
    }
    return true;
}
} // namespace

StandingsExport::Table StandingsExport::standingsTable(const Standings &s)
{
    const QMap<int, QMap<int, int>> byRound = ScoreHistory::pointsByRound(s.history);
    QList<int> rounds;
    // Only rounds 1 and up get a column; points recorded under round 0 or below end up in the 其他
    // value.
    for (auto it = byRound.cbegin(); it != byRound.cend(); ++it)
        if (it.key() >= 1)
            rounds << it.key();
    QList<TeamTotal> totals;
    QMap<int, int> other;
    bool anyOther = false;
    for (const StandingsTeam &t : s.teams) {
        totals.append({t.station, t.name, t.total});
        qint64 sum = 0;
        for (int r : rounds)
            sum += byRound[r].value(t.station);
        // This is the part of the total that the base score and the round columns do not explain:
        // total 130, base 100 and rounds 20 and 5 give 5. The sum is kept in 64 bits until the
        // subtraction.
        other[t.station] = int(qint64(t.total) - s.baseScore - sum);
        // If any team has a nonzero value, the 其他 column is added for every team; otherwise it is
        // left out.
        anyOther = anyOther || other[t.station] != 0;
    }
    Table table;
    table.header << QStringLiteral("台号") << QStringLiteral("队名");
    for (int r : rounds)
        table.header << roundColumnName(s, r);
    if (anyOther)
        table.header << QStringLiteral("其他");
    table.header << QStringLiteral("基础分") << QStringLiteral("总分") << QStringLiteral("名次");
    QMap<int, int> rankOf;
    // rankTeams reorders by total, so ranks are mapped back by station and the rows keep the order
    // of s.teams.
    for (const RankedTeam &r : rankTeams(totals))
        rankOf[r.station] = r.rank;
    for (const StandingsTeam &t : s.teams) {
        QVariantList row{t.station, t.name};
        for (int r : rounds)
            row << byRound[r].value(t.station);
        if (anyOther)
            row << other[t.station];
        row << s.baseScore << t.total << rankOf.value(t.station);
        table.rows << row;
    }
    return table;
}

StandingsExport::Table StandingsExport::historyTable(const QList<HistoryEntry> &history)
{
    Table table;
    // Columns follow the score history's CSV header split at commas. Each entry gives one row per
    // line it changed, so an entry with no lines gives no row.
    table.header = ScoreHistory::header().split(QLatin1Char(','));
    for (const HistoryEntry &c : history)
        for (const HistoryLine &l : c.lines)
            table.rows << QVariantList{c.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       c.id,
                                       showSourceName(c.source),
                                       c.command,
                                       c.round,
                                       c.roundName,
                                       c.question,
                                       l.station,
                                       l.team,
                                       l.before,
                                       l.after,
                                       l.delta(),
                                       c.undoes > 0 ? QVariant(c.undoes) : QVariant(QString())};
    return table;
}

bool StandingsExport::write(const QString &stem, const Standings &s)
{
    // Cleared first so that after a failure the path getters return nothing.
    m_xlsx.clear();
    m_csv.clear();
    m_error.clear();
    const QString dir = QFileInfo(stem).absolutePath();
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("成绩文件夹无法建立：%1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    QString base = stem;
    // Tries stem, then stem_2, stem_3 and so on, until neither extension is taken. Both files
    // share the chosen base, so when only the .xlsx exists the CSV still moves to _2 along with
    // it.
    for (int n = 2; QFileInfo::exists(base + QStringLiteral(".xlsx")) || QFileInfo::exists(base + QStringLiteral(".csv")); ++n)
        base = stem + QStringLiteral("_%1").arg(n);
    const QString xlsx = base + QStringLiteral(".xlsx");
    const QString csv = base + QStringLiteral(".csv");
    const Table standings = standingsTable(s);
    QString why;
    const QString xlsxPart = xlsx + QStringLiteral(".part");
    const QString csvPart = csv + QStringLiteral(".part");
    // why is captured by reference, so fail reports whatever the failing step last stored there.
    auto fail = [&](const QString &path) {
        QFile::remove(xlsxPart);
        QFile::remove(csvPart);
        m_error = QStringLiteral("成绩无法导出：%1（%2）").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (!writeXlsxFile(xlsxPart, {{QStringLiteral("成绩"), standings}, {QStringLiteral("得分记录"), historyTable(s.history)}}, &why))
        return fail(xlsx);
    if (!writeCsvFile(csvPart, standings, &why))
        return fail(csv);
    if (!QFile::rename(xlsxPart, xlsx)) {
        why = QStringLiteral("无法改名");
        return fail(xlsx);
    }
    if (!QFile::rename(csvPart, csv)) {
        // The workbook already carries its final name by this point, so it is removed to leave
        // neither file behind.
        QFile::remove(xlsx);
        why = QStringLiteral("无法改名");
        return fail(csv);
    }
    m_xlsx = xlsx;
    m_csv = csv;
    return true;
}
