/*
 * Serves question records to a Qt table view as a read-only grid. setRows replaces the whole list,
 * and each request maps the view's column through columnAt to a record column. Text is flattened
 * to one line, the 出题 flag shows as a check mark, and the Ctsx column is red and bold.
 */
#include "host/bank/ui/question_grid_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace {
// The grid's columns: the keys and the question first, then the rest in
// table order.
const QList<int> &shownColumns()
{
    using namespace qcol;
    // Built once on first use. Each column from Tmfont up to just before Tmyes is inserted ahead
    // of the last entry, so those columns keep ascending order and Tmyes stays last.
    static const QList<int> cols = [] {
        QList<int> c = {Qs, Ctsx, Bshj, Tmfz, Th, Tmlx, Tmmc, Tmyes};
        for (int i = Tmfont; i < Tmyes; ++i)
            c.insert(c.size() - 1, i);
        return c;
    }();
    return cols;
}
} // namespace

// A section outside the list gives -1.
int QuestionGridModel::columnAt(int section) { return shownColumns().value(section, -1); }

void QuestionGridModel::setRows(QList<QuestionRecord> rows)
{
    // The reset brackets the swap so that views drop every index into the old list.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A flat table: a valid parent has no children.
int QuestionGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int QuestionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shownColumns().size());
}

QVariant QuestionGridModel::data(const QModelIndex &index, int role) const
{
    // Beyond the checks, answers only display, tool tip, colour, font and alignment roles.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int col = columnAt(index.column());
    const QuestionRecord &r = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        if (col == qcol::Tmyes)
            return r.used() ? QStringLiteral("✔") : QString();
        // r[col] is taken by value, so replace() edits a copy and the record is left unchanged.
        QString t = r[col];
        // One line per row in the grid; the full text is in the tool tip.
        return t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    }
    // Only long-text columns carry a tool tip, which holds the unflattened text.
    if (role == Qt::ToolTipRole && qcol::isLongText(col))
        return r[col];
    if (role == Qt::ForegroundRole && col == qcol::Ctsx)
        return QBrush(Qt::red);
    if (role == Qt::FontRole && col == qcol::Ctsx) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole && (qcol::isNumber(col) || col == qcol::Tmyes))
        return int(Qt::AlignCenter);
    return {};
}

QVariant QuestionGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return qcol::caption(columnAt(section));
    // Row headers count from 1.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, o, role);
}
