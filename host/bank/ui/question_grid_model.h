#pragma once
// Read-only grid model over question records: the columns of the bank's
// question grids (期数, 出题顺序, 环节名称, 分值类型, 题号, 题目类型, 题目名称,
// the font, colour and answer columns, 出题).
#include "host/bank/question_record.h"

#include <QAbstractTableModel>

class QuestionGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<QuestionRecord> rows);
    const QList<QuestionRecord> &rows() const { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The tiku column shown in a grid column.
    static int columnAt(int section);

private:
    QList<QuestionRecord> m_rows;
};
