#pragma once
// Panel_daochu, the export panel of the question maintenance screen: copies
// the questions selected in the maintenance list into another issue, round,
// board item or point value of the same bank, and saves the listed questions,
// or every question of the issue, as an .xlsx file to print, proof-read or
// take into another bank.
//
// The maintenance screen places the panel, opens it with its own issue and
// round slot, and tells it which rows are selected and which are listed, both
// in the order the list shows them.
#include "host/bank/question_record.h"

#include <QFrame>
#include <QFutureWatcher>
#include <functional>

struct AppContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

class ExportPanel : public QFrame {
    Q_OBJECT
public:
    explicit ExportPanel(AppContext &ctx, QWidget *parent = nullptr);
    ~ExportPanel() override;

    // Rowids of the maintenance list's selected rows, in list order (the copies are numbered so).
    std::function<QList<qint64>()> selectedRows;
    // Rowids of every row the maintenance list shows, in list order.
    std::function<QList<qint64>()> listedRows;
    // The maintenance screen's issue text and round slot, for the next open.
    void open(const QString &issueText, const QString &maintenanceSlot);

    void chooseSlot(const QString &slot); // combo_dc_hjlx changed
    void exportQuestions();               // "导出题目"
    void exportSheet();                   // "导出表格": the listed questions
    void exportIssueSheet();              // "导出整期": every round of the issue
    bool isBusy() const { return m_busy; }

signals:
    // Questions were copied into the bank (the list shows them after its next query).
    void exported(int count);
    void sheetWritten(const QString &path);

private:
    AppContext &m_ctx;
    QString m_issueText;
    bool m_busy = false;
    QFutureWatcher<QString> m_sheetWatcher;
    QString m_sheetPath;
    int m_sheetCount = 0;

    QSpinBox *m_issue = nullptr;      // ed_dc_qs
    QComboBox *m_slot = nullptr;      // combo_dc_hjlx
    QLineEdit *m_roundName = nullptr; // ed_dc_hjmc
    QLabel *m_groupLabel = nullptr;   // Label15
    QComboBox *m_group = nullptr;     // combo_dc_fzlx
    QLabel *m_unitLabel = nullptr;    // Label16
    QLabel *m_numberLabel = nullptr;  // Label18
    QComboBox *m_number = nullptr;    // combo_dcth
    void writeSheet(QList<QuestionRecord> records, const QString &suggestedName);
    QPushButton *m_exportButton = nullptr, *m_sheetButton = nullptr, *m_issueSheetButton = nullptr,
                *m_closeButton = nullptr;
    QProgressBar *m_bar = nullptr;    // Bar_daochu
};
