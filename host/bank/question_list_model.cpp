/*
 * Serves the maintenance grid from a QuestionStore in pages of kPageSize rows. setQuery counts the
 * rows and empties the page cache inside a model reset. data() and the rowid lookups fetch a page
 * through pageOf the first time any of its rows is asked for. Drags carry rowids tagged with this
 * process and this model's address. A drop only reports the rows and the rowid they land before
 * through rowsDropped, leaving the move to the receiver of that signal.
 */
#include "host/bank/question_list_model.h"

#include <QColor>
#include <algorithm>
#include <QCoreApplication>
#include <QDataStream>
#include <QFont>
#include <QMimeData>

namespace {
// These three tables are indexed by the Column enum, so their order must follow it and each needs
// ColumnCount entries.
const char *const kNames[] = {"qs", "ctsx", "bshj", "tmfz", "tmlx", "tmmc", "tmyes", "danr", "zqda"};
const char *const kTitles[] = {"期数", "出题顺序", "环节名称", "分值类型", "题目类型", "题目名称", "出题", "答案", "正确选项"};
const int kWidths[] = {40, 65, 70, 65, 70, 300, 60, 150, 64};
const char *const kRowsMime = "application/x-quizdesk-question-rows";
// Pages kept at most; a list scrolled further drops the cache and refetches.
const int kMaxPages = 128;

QString oneLine(const QString &text)
{
    QString t = text;
    // CR LF is replaced first, so that it becomes one space rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t.trimmed();
}
} // namespace

QuestionListModel::QuestionListModel(QuestionStore *store, QObject *parent) : QAbstractTableModel(parent), m_store(store) {}

QString QuestionListModel::columnName(int c) { return c >= 0 && c < ColumnCount ? QLatin1String(kNames[c]) : QString(); }
QString QuestionListModel::columnTitle(int c) { return c >= 0 && c < ColumnCount ? QString::fromUtf8(kTitles[c]) : QString(); }
int QuestionListModel::columnWidth(int c) { return c >= 0 && c < ColumnCount ? kWidths[c] : 0; }

bool QuestionListModel::setQuery(const ListQuery &q)
{
    beginResetModel();
    m_query = q;
    m_pages.clear();
    m_fetches = 0;
    // A missing store counts as an unreadable bank: n = -1, the list is closed and empty. Only the
    // count is read here; rows come later.
    const int n = m_store ? m_store->count(q) : -1;
    m_open = n >= 0;
    m_count = std::max(n, 0);
    m_error = n < 0 && m_store ? m_store->lastError() : QString();
    endResetModel();
    return m_open;
}

bool QuestionListModel::refresh()
{
    if (!m_open)
        return false;
    return setQuery(m_query);
}

// m_query and m_error are kept, but refresh() does nothing until setQuery opens the list again.
void QuestionListModel::close()
{
    beginResetModel();
    m_open = false;
    m_count = 0;
    m_pages.clear();
    endResetModel();
}

const QList<ListRow> *QuestionListModel::pageOf(int row) const
{
    if (!m_open || row < 0 || row >= m_count || !m_store)
        return nullptr;
    // For example, with 200 rows to a page, row 450 is on page 2, which starts at row 400.
    const int p = row / kPageSize;
    auto it = m_pages.find(p);
    if (it == m_pages.end()) {
        // The whole cache is dropped, rather than one page, to keep its size bounded; m_pages is
        // mutable so that const data() can fill it.
        if (m_pages.size() >= kMaxPages)
            m_pages.clear();
        ++m_fetches;
        it = m_pages.insert(p, m_store->page(m_query, p * kPageSize, kPageSize));
    }
    return &it.value();
}

const ListRow *QuestionListModel::rowAt(int row) const
{
    const QList<ListRow> *page = pageOf(row);
    if (!page)
        return nullptr;
    // Row 450 is index 50 within its page.
    const int i = row % kPageSize;
    // Rows deleted by another program since the count leave a short page.
    return i < page->size() ? &page->at(i) : nullptr;
}

qint64 QuestionListModel::rowidAt(int row) const
{
    const ListRow *r = rowAt(row);
    // Rowid 0 stands for "no row" here and in mimeData and dropMimeData.
    return r ? r->rowid : 0;
}

int QuestionListModel::rowOf(qint64 rowid) const
{
    // Cached pages are searched first, without touching the store.
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        for (int i = 0; i < it->size(); ++i)
            if (it->at(i).rowid == rowid)
                return it.key() * kPageSize + i;
    // Then each page not yet cached is fetched in turn until the rowid turns up, so a rowid that
    // is not in the list reads the whole list.
    for (int p = 0; p * kPageSize < m_count; ++p) {
        if (m_pages.contains(p))
            continue;
        const QList<ListRow> *page = pageOf(p * kPageSize);
        for (int i = 0; page && i < page->size(); ++i)
            if (page->at(i).rowid == rowid)
                return p * kPageSize + i;
    }
    return -1;
}

int QuestionListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

int QuestionListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant QuestionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    // Colours, fonts and alignment are answered before the row is fetched, so styling never reads
    // a page.
    if (role == Qt::BackgroundRole)
        return QColor(255, 255, 225); // the light-yellow info colour
    if (role == Qt::ForegroundRole)
        return c == ColCtsx ? QColor(Qt::red) : QColor(Qt::black);
    if (role == Qt::FontRole && c == ColCtsx) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole && (c == ColTmyes || c == ColCorrect))
        return int(Qt::AlignCenter);
    const ListRow *r = rowAt(index.row());
    if (!r)
        return {};
    if (role == Qt::DisplayRole) {
        switch (c) {
        case ColQs: return r->qs;
        case ColCtsx: return r->ctsx;
        case ColBshj: return r->bshj;
        case ColTmfz: return r->tmfz;
        case ColTmlx: return r->tmlx;
        case ColTmmc: return oneLine(r->tmmc);
        // The flag is shown as a check mark, and as nothing when unset.
        case ColTmyes: return r->tmyes ? QStringLiteral("✔") : QString();
        case ColAnswer: return r->answer;
        case ColCorrect: return r->correct;
        default: return {};
        }
    }
    if (role == Qt::ToolTipRole && c == ColTmmc)
        return r->tmmc.trimmed();
    if (role == Qt::ToolTipRole && c == ColAnswer)
        return r->answer;
    if (role == Qt::ToolTipRole && c == ColCorrect)
        return r->correct;
    // UserRole gives the rowid, so views can identify a row without reading its text.
    if (role == Qt::UserRole)
        return r->rowid;
    return {};
}

QVariant QuestionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

Qt::ItemFlags QuestionListModel::flags(const QModelIndex &index) const
{
    // Rows drop between rows (or after the last one), never onto a row.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                           : (m_open ? Qt::ItemIsDropEnabled : Qt::NoItemFlags);
}

QStringList QuestionListModel::mimeTypes() const { return {QLatin1String(kRowsMime)}; }

QByteArray QuestionListModel::dragTag() const
{
    // The tag is the process id, then ":", then this model's address in hex. A drop needs both to
    // match, which rules out other processes and other model instances.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(this), 16);
}

QMimeData *QuestionListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    // Indexes of other models are skipped. Several selected columns of one row give one rowid
    // after the sort and unique.
    for (const QModelIndex &i : indexes)
        if (i.isValid() && i.model() == this)
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<qint64> ids;
    for (int r : rows)
        if (const qint64 id = rowidAt(r))
            ids << id;
    if (ids.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << dragTag() << ids;
    auto *data = new QMimeData;
    data->setData(QLatin1String(kRowsMime), bytes);
    return data;
}

QList<qint64> QuestionListModel::droppedRows(const QMimeData *data) const
{
    if (!data || !m_open || !data->hasFormat(QLatin1String(kRowsMime)))
        return {};
    QDataStream in(data->data(QLatin1String(kRowsMime)));
    QByteArray tag;
    QList<qint64> ids;
    in >> tag >> ids;
    // A damaged stream or a foreign tag yields no rows, which makes both canDropMimeData and
    // dropMimeData refuse.
    if (in.status() != QDataStream::Ok || tag != dragTag())
        return {};
    return ids;
}

bool QuestionListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) const
{
    return action == Qt::MoveAction && !droppedRows(data).isEmpty();
}

bool QuestionListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (action != Qt::MoveAction)
        return false;
    const QList<qint64> ids = droppedRows(data);
    if (ids.isEmpty())
        return false;
    // Between rows: row is the row it lands before; on a row (the view's
    // own choice, not offered here) it lands before that row; on the empty
    // space below the list, after the last.
    if (row < 0 && parent.isValid())
        row = parent.row();
    // A row at or past m_count means after the last row, sent as 0. For example, a drop below 10
    // rows arrives as row -1 with no parent and gives before = 0.
    const qint64 before = row >= 0 && row < m_count ? rowidAt(row) : 0;
    emit rowsDropped(ids, before);
    return true;
}
