#pragma once
// The maintenance grid's model: the rows of one list query, fetched from the
// bank a page at a time as the view asks for them, so a round of thousands of
// questions opens at once and scrolls without a pause. Rows are known by their
// rowid; nothing is read back from the view.
#include "host/bank/question_store.h"

#include <QAbstractTableModel>
#include <QHash>

class QuestionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColQs, ColCtsx, ColBshj, ColTmfz, ColTmlx, ColTmmc, ColTmyes, ColAnswer, ColCorrect, ColumnCount };
    static constexpr int kPageSize = 200;

    explicit QuestionListModel(QuestionStore *store, QObject *parent = nullptr);

    // Runs the list query (counts its rows; rows are fetched when shown).
    // False (and an empty list) when the bank cannot be read.
    bool setQuery(const ListQuery &q);
    // Runs the same query again (after a write), keeping nothing cached.
    bool refresh();
    // Empties the list (the list is closed).
    void close();
    bool isOpen() const { return m_open; }
    const ListQuery &query() const { return m_query; }
    QString lastError() const { return m_error; }

    // The row at a position (fetched on demand); null when out of range.
    const ListRow *rowAt(int row) const;
    qint64 rowidAt(int row) const;
    // The position of a rowid, -1 when it is not in the list.
    int rowOf(qint64 rowid) const;
    // Pages fetched since the last query (for tests and benchmarks).
    int pagesFetched() const { return m_fetches; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Dragging rows within the list: they travel as their rowids, tagged with
    // the list they come from, so a drop only ever takes rows of this very
    // list (never of another window or program). A drop moves nothing itself:
    // it reports the rows and the row they were dropped before.
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // Rows of the list dropped before the row `before` (0: after the last row),
    // in the list's order.
    void rowsDropped(const QList<qint64> &rowids, qint64 before);

public:

    static QString columnName(int column);  // qs, ctsx, ...
    static QString columnTitle(int column); // 期数, 出题顺序, ...
    static int columnWidth(int column);

private:
    const QList<ListRow> *pageOf(int row) const;
    QByteArray dragTag() const;
    QList<qint64> droppedRows(const QMimeData *data) const;
    QuestionStore *m_store;
    ListQuery m_query;
    bool m_open = false;
    int m_count = 0;
    mutable QHash<int, QList<ListRow>> m_pages;
    mutable int m_fetches = 0;
    mutable QString m_error;
};
