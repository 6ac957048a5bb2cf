/*
 * Copies questions chosen elsewhere into a given issue and round, or writes the listed questions,
 * or a whole issue, to an .xlsx or .csv sheet. open() resets the form from the maintenance
 * screen's issue and slot, and chooseSlot() fills the group and number lists to fit the chosen
 * slot. Copying runs at once through QuestionTransfer. A sheet export reads its records on the
 * calling thread, then writes the file on a worker; m_sheetWatcher's finished handler clears
 * m_busy, re-enables the buttons and reports. m_busy stops a second export from starting while one
 * is running.
 */
#include "host/bank/ui/export_panel.h"
#include "common/ui/looks.h"
#include "host/bank/bank.h"
#include "host/bank/question_store.h"
#include "host/bank/question_transfer.h"
#include "host/bank/ui/form_widgets.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtConcurrent>

namespace {
// The round-6 slot: the only slot that needs both a score-type list and a question-number list.
const QString kSix = QStringLiteral("第六环节");
} // namespace

// Builds a fixed-size form with absolute geometry; the panel starts hidden and is shown by open().
ExportPanel::ExportPanel(AppContext &ctx, QWidget *parent) : QFrame(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Panel_daochu"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setStyleSheet(looks::sheet(Look::ExportPanel));
    resize(417, 225);

    formLabel(this, QStringLiteral("第"), QRect(12, 12, 16, 26));
    m_issue = new QSpinBox(this);
    m_issue->setObjectName(QStringLiteral("ed_dc_qs"));
    // open() sets this from the issue text, so a non-number gives 0 and a value above 100 is
    // clamped to 100.
    m_issue->setRange(0, 100);
    m_issue->setGeometry(30, 12, 60, 26);
    formLabel(this, QStringLiteral("期"), QRect(95, 12, 16, 26));
    formLabel(this, QStringLiteral("环节类型："), QRect(12, 48, 72, 26));
    m_slot = new QComboBox(this);
    m_slot->setObjectName(QStringLiteral("combo_dc_hjlx"));
    m_slot->addItems(Bank::roundSlots());
    m_slot->setGeometry(84, 48, 110, 26);
    formLabel(this, QStringLiteral("环节名称："), QRect(206, 48, 72, 26));
    m_roundName = new QLineEdit(this);
    m_roundName->setObjectName(QStringLiteral("ed_dc_hjmc"));
    // Read-only because chooseSlot() fills it with the bank's name for the chosen slot.
    m_roundName->setReadOnly(true);
    m_roundName->setGeometry(278, 48, 125, 26);
    m_groupLabel = formLabel(this, QStringLiteral("题号"), QRect(12, 84, 72, 26), QStringLiteral("Label15"));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("combo_dc_fzlx"));
    m_group->setGeometry(84, 84, 80, 26);
    m_unitLabel = formLabel(this, QStringLiteral("分"), QRect(168, 84, 20, 26), QStringLiteral("Label16"));
    m_numberLabel = formLabel(this, QStringLiteral("题号："), QRect(206, 84, 72, 26), QStringLiteral("Label18"));
    m_number = new QComboBox(this);
    m_number->setObjectName(QStringLiteral("combo_dcth"));
    m_number->setGeometry(278, 84, 70, 26);

    m_exportButton = formButton(this, QStringLiteral("but_daochu"), QStringLiteral("导出题目"), QRect(10, 126, 94, 32));
    m_sheetButton = formButton(this, QStringLiteral("but_dcbg"), QStringLiteral("导出表格"), QRect(110, 126, 94, 32));
    m_issueSheetButton = formButton(this, QStringLiteral("but_dczq"), QStringLiteral("导出整期"), QRect(210, 126, 94, 32));
    m_closeButton = formButton(this, QStringLiteral("but_close"), QStringLiteral("隐 藏"), QRect(310, 126, 94, 32));
    formLabel(this, QStringLiteral("导出题目：选中的题复制到上面的期数和环节；导出表格、导出整期："
                                   "列表中的题、本期全部的题存成 .xlsx 或 .csv。"),
          QRect(14, 164, 390, 34))
        ->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Bar_daochu"));
    m_bar->setGeometry(6, 203, 405, 16);
    m_bar->setRange(0, 100);
    m_bar->hide();

    // Connected after the slot list is filled, so the addItems() above does not run chooseSlot()
    // during construction.
    connect(m_slot, &QComboBox::currentTextChanged, this, &ExportPanel::chooseSlot);
    connect(m_exportButton, &QPushButton::clicked, this, &ExportPanel::exportQuestions);
    connect(m_sheetButton, &QPushButton::clicked, this, &ExportPanel::exportSheet);
    connect(m_issueSheetButton, &QPushButton::clicked, this, &ExportPanel::exportIssueSheet);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    // Runs on the GUI thread when the worker ends; the result is an empty string on success or the
    // writer's error text. m_sheetCount and m_sheetPath were set by writeSheet() before the worker
    // started.
    connect(&m_sheetWatcher, &QFutureWatcher<QString>::finished, this, [this] {
        const QString error = m_sheetWatcher.result();
        m_busy = false;
        m_bar->hide();
        m_sheetButton->setEnabled(true);
        m_issueSheetButton->setEnabled(true);
        m_exportButton->setEnabled(true);
        // Without dialogs the result is dropped and sheetWritten is not emitted, though the
        // buttons are already restored.
        if (!m_ctx.dialogs)
            return;
        if (!error.isEmpty()) {
            m_ctx.dialogs->error(error);
            return;
        }
        m_ctx.dialogs->info(QStringLiteral("%1 道题已经导出到表格 %2").arg(m_sheetCount).arg(QDir::toNativeSeparators(m_sheetPath)));
        emit sheetWritten(m_sheetPath);
    });
    hide();
}

// Blocks until a running sheet write ends, so the watcher is not destroyed while its future is
// unfinished.
ExportPanel::~ExportPanel() { m_sheetWatcher.waitForFinished(); }

void ExportPanel::open(const QString &issueText, const QString &maintenanceSlot)
{
    // Kept for resetting the issue after an export and for naming sheets; for example " 12 " gives
    // issue 12.
    m_issueText = issueText;
    m_issue->setValue(issueText.trimmed().toInt());
    {
        // Blocked so that clearing the slot does not run chooseSlot(); the lines below do its
        // clearing and set the lists' visibility themselves.
        const QSignalBlocker block(m_slot);
        m_slot->setCurrentIndex(-1);
    }
    m_roundName->clear();
    m_group->clear();
    m_number->clear();
    m_bar->hide();
    // Visibility follows the maintenance screen's slot, not this panel's (now empty) slot.
    const bool six = maintenanceSlot == kSix;
    for (QWidget *w : {static_cast<QWidget *>(m_group), static_cast<QWidget *>(m_number),
                       static_cast<QWidget *>(m_groupLabel), static_cast<QWidget *>(m_unitLabel),
                       static_cast<QWidget *>(m_numberLabel)})
        w->setVisible(six);
    show();
    raise();
}

void ExportPanel::chooseSlot(const QString &slot)
{
    // The name is empty when the slot is empty, there is no bank, or the bank has no name for the
    // slot.
    const auto name = slot.isEmpty() || !m_ctx.bank ? std::nullopt : m_ctx.bank->roundNameOfSlot(slot);
    m_roundName->setText(name.value_or(QString()));
    m_group->clear();
    m_number->clear();
    // Slots that are not board slots need neither list, so a copy is made without a group or
    // number.
    if (slot.isEmpty() || !Bank::isBoardSlot(slot)) {
        for (QWidget *w : {static_cast<QWidget *>(m_group), static_cast<QWidget *>(m_number),
                           static_cast<QWidget *>(m_groupLabel), static_cast<QWidget *>(m_unitLabel),
                           static_cast<QWidget *>(m_numberLabel)})
            w->hide();
        return;
    }
    if (slot == kSix) {
        // Four score types come from settings values 1..4, and the numbers run from 1 to 25.
        for (int t = 1; t <= 4; ++t)
            m_group->addItem(m_ctx.settings.valueText(t));
        for (int n = 1; n <= 25; ++n)
            m_number->addItem(QString::number(n));
        // Nothing is preselected, so exportQuestions() returns until the user picks both.
        m_group->setCurrentIndex(-1);
        m_number->setCurrentIndex(-1);
        m_groupLabel->setText(QStringLiteral("分值类型"));
        m_numberLabel->setText(QStringLiteral("题号"));
        for (QWidget *w : {static_cast<QWidget *>(m_group), static_cast<QWidget *>(m_number),
                           static_cast<QWidget *>(m_groupLabel), static_cast<QWidget *>(m_unitLabel),
                           static_cast<QWidget *>(m_numberLabel)})
            w->show();
        return;
    }
    // Other board slots use a single list of that slot's board items, labelled as a question
    // number.
    m_group->addItems(round_slot::boardItems(slot));
    m_group->setCurrentIndex(-1);
    m_groupLabel->setText(QStringLiteral("题号"));
    m_group->show();
    m_groupLabel->show();
    m_unitLabel->hide();
    m_numberLabel->hide();
    m_number->hide();
}

void ExportPanel::exportQuestions()
{
    // Runs synchronously on the GUI thread; each check below returns before anything is written.
    if (m_busy)
        return;
    const QString slot = m_slot->currentText();
    if (slot.isEmpty())
        return;
    const bool board = Bank::isBoardSlot(slot);
    // For round 6 this is the score type; for other board slots it is the board item.
    const QString tmfz = board ? m_group->currentText().trimmed() : QString();
    if (board && tmfz.isEmpty())
        return;
    const QString th = slot == kSix ? m_number->currentText().trimmed() : QString();
    Dialogs *dialogs = m_ctx.dialogs;
    if (slot == kSix && th.isEmpty()) {
        // A round-6 question without a number could never be picked on its board.
        if (dialogs)
            dialogs->info(QStringLiteral("请选择题号！"));
        return;
    }
    // Asks the owner's callback for the chosen rows; an unset callback counts as no selection.
    const QList<qint64> rows = selectedRows ? selectedRows() : QList<qint64>();
    if (rows.isEmpty()) {
        if (dialogs)
            dialogs->info(QStringLiteral("你没有选择题目，请检查！"));
        return;
    }
    if (!m_ctx.bank || !m_ctx.bank->isOpen()) {
        if (dialogs)
            dialogs->error(QStringLiteral("题库没有打开，无法导出。"));
        return;
    }
    m_busy = true;
    m_bar->setValue(10);
    m_bar->show();
    const QString issue = QString::number(m_issue->value());
    // The progress bar only shows 10 before this call and is hidden right after, since the call
    // blocks.
    const TransferReport r =
        QuestionTransfer(*m_ctx.bank).exportToGroup(rows, m_issue->value(), m_roundName->text().trimmed(), tmfz, th);
    m_busy = false;
    m_bar->setValue(100);
    m_bar->hide();
    if (!r.ok) {
        if (dialogs)
            dialogs->error(r.error);
        return;
    }
    if (dialogs)
        dialogs->info(QStringLiteral("题目已经成功导出到第 ") + issue + QStringLiteral(" 期题库中！"));
    // On success the panel hides and resets issue and slot, again without triggering chooseSlot().
    hide();
    m_issue->setValue(m_issueText.trimmed().toInt());
    {
        const QSignalBlocker block(m_slot);
        m_slot->setCurrentIndex(-1);
    }
    m_roundName->clear();
    emit exported(r.written);
}

void ExportPanel::exportSheet()
{
    if (m_busy)
        return;
    Dialogs *dialogs = m_ctx.dialogs;
    // Uses the rows now in the list, not the selection, through a callback that may be unset.
    const QList<qint64> rows = listedRows ? listedRows() : QList<qint64>();
    if (rows.isEmpty()) {
        if (dialogs)
            dialogs->info(QStringLiteral("列表中没有题目，请先查询！"));
        return;
    }
    // A sheet needs a save dialog, so without dialogs nothing happens.
    if (!dialogs || !m_ctx.bank)
        return;
    // The rows are read here (the bank's connection belongs to this thread);
    // the file is written on a worker.
    writeSheet(QuestionTransfer(*m_ctx.bank).records(rows), QStringLiteral("第%1期题目.xlsx").arg(m_issueText.trimmed()));
}

void ExportPanel::exportIssueSheet()
{
    if (m_busy || !m_ctx.dialogs || !m_ctx.bank)
        return;
    QString message;
    // parseIssue() supplies the message shown when the issue text cannot be used.
    const auto issue = parseIssue(m_issueText, &message);
    if (!issue) {
        m_ctx.dialogs->info(message);
        return;
    }
    QList<QuestionRecord> records = QuestionTransfer(*m_ctx.bank).issueRecords(*issue);
    if (records.isEmpty()) {
        m_ctx.dialogs->info(QStringLiteral("第 %1 期题库中没有题目。").arg(*issue));
        return;
    }
    writeSheet(std::move(records), QStringLiteral("第%1期全部题目.xlsx").arg(*issue));
}

void ExportPanel::writeSheet(QList<QuestionRecord> records, const QString &suggestedName)
{
    const QString suggested = m_ctx.folder.root() + QLatin1Char('/') + suggestedName;
    QString path = m_ctx.dialogs->saveFileName(QStringLiteral("导出表格"), suggested,
                                               QStringLiteral("表格 (*.xlsx);;逗号分隔的文本 (*.csv)"));
    // An empty path means the dialog was cancelled; nothing is changed.
    if (path.isEmpty())
        return;
    // The name's suffix chooses the kind; without one it is an .xlsx.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) && !path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // From here until the finished handler, all three export buttons stay disabled.
    m_busy = true;
    m_sheetPath = path;
    m_sheetCount = int(records.size());
    m_exportButton->setEnabled(false);
    m_sheetButton->setEnabled(false);
    m_issueSheetButton->setEnabled(false);
    m_bar->setValue(10);
    m_bar->show();
    // The lambda captures the path and moves the records into itself, so the worker works on its
    // own data.
    m_sheetWatcher.setFuture(QtConcurrent::run([path, records = std::move(records)] {
        QString error;
        return writeQuestionSheet(path, records, &error) ? QString() : error;
    }));
}
