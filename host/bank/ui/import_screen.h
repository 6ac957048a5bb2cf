#pragma once
// Tfrm_tmdaoru, the question import screen: choose a source file (legacy .mdb
// bank, another sys_main.db, .xlsx or .csv), name an issue and a round slot,
// compare the source's questions (upper grid) with the bank's (lower grid),
// then replace or append that group, or take the whole source in.
//
// Threads: reading a source and writing an import run on a worker thread (the
// worker opens its own connection to the bank file); the screen polls their
// progress into the gauge and stays responsive. One piece of work at a time:
// while one runs, every command that would start another is refused.
#include "host/bank/question_record.h"
#include "host/bank/question_transfer.h"
#include "host/kit/show_screen.h"

#include <QFutureWatcher>
#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class QuestionGridModel;

class ImportScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit ImportScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~ImportScreen() override;

    bool onShow() override;
    void onClose() override;

    // True while a source is read or an import writes.
    bool isBusy() const { return m_busy; }
    const SourceBank *source() const { return m_source.get(); }

    // The commands of the buttons (also reachable from tests and key scripts).
    void chooseSource();             // "选择数据源"
    void openSource(const QString &path);
    void runQuery();                 // "查询数据"
    void askImport();                // "导入题目": shows the confirmation panel
    void importGroup(ImportMode mode); // "替换题目" / "追加题目"
    void importWholeSource();        // "导入整个题库"
    void exitScreen();               // "退 出"

signals:
    // Emitted on the GUI thread when a piece of work has finished.
    void workFinished();

protected:
    bool handleKey(QKeyEvent *e) override;
    void paintBackground(QPainter &p) override;

private:
    enum class Work { None, Read, Group, Whole };
    struct Outcome {
        std::shared_ptr<SourceBank> source;
        SourceProblem problem;
        TransferReport report;
    };
    void slotChanged();
    void clearQuery(); // empties both grids
    ImportTarget target() const;
    bool startWork(Work work, std::function<Outcome(std::atomic<int> &)> job);
    void workDone();
    void setBusy(bool busy);
    void showSourceGrid(const QList<int> &rows);
    QString bankPath() const;

    std::shared_ptr<SourceBank> m_source;
    QList<int> m_sourceRows; // rows the upper grid shows (indexes into the source)
    bool m_busy = false;
    Work m_work = Work::None;
    ImportMode m_mode = ImportMode::Append;
    std::shared_ptr<std::atomic<int>> m_progress;
    QFutureWatcher<Outcome> m_watcher;
    QTimer *m_poll = nullptr;

    QTableView *m_sourceGrid = nullptr; // DBGridEh1
    QTableView *m_bankGrid = nullptr;   // DBGridEh2
    QuestionGridModel *m_sourceModel = nullptr;
    QuestionGridModel *m_bankModel = nullptr;
    QLabel *m_sourceLabel = nullptr;
    QSpinBox *m_issue = nullptr;        // ed_qs
    QComboBox *m_slot = nullptr;        // Combo_hjlx
    QLineEdit *m_roundName = nullptr;   // ed_hjmc
    QLabel *m_groupLabel = nullptr;     // 分值类型 / 题号
    QComboBox *m_group = nullptr;       // Combo_fzlx
    QLabel *m_unitLabel = nullptr;      // 分
    QLabel *m_numberLabel = nullptr;    // 题号：
    QComboBox *m_number = nullptr;      // combo_th
    QCheckBox *m_keepDuplicates = nullptr; // questions the group already holds are written too
    QPushButton *m_chooseButton = nullptr, *m_queryButton = nullptr, *m_importButton = nullptr,
                *m_wholeButton = nullptr, *m_exitButton = nullptr;
    QProgressBar *m_readGauge = nullptr;
    QFrame *m_confirmPanel = nullptr;   // panel_ts
    QPushButton *m_replaceButton = nullptr, *m_appendButton = nullptr, *m_cancelButton = nullptr;
    QProgressBar *m_gauge = nullptr;    // ts_jd
};
