/*
 * Builds the import screen's controls at fixed stage coordinates and runs its three kinds of work:
 * reading a source file, importing one group, and importing the whole source. Each goes through
 * startWork, which marks the screen busy, runs the job on the thread pool and lets a 50 ms timer
 * copy a shared progress counter into a gauge; workDone then reports the outcome on the GUI
 * thread. A group import needs a source, then a query that fills m_sourceRows, then the
 * confirmation panel's replace or append. Changing the issue, slot, group or number empties both
 * grids, so a stale query can never be imported.
 */
#include "host/bank/ui/import_screen.h"
#include "common/ui/looks.h"
#include "host/bank/bank.h"
#include "host/bank/question_store.h"
#include "host/bank/source_readers.h"
#include "host/bank/ui/form_widgets.h"
#include "host/bank/ui/question_grid_model.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent>

namespace {

// A formLabel with the import screen's caption look added on top.
QLabel *caption(QWidget *parent, const QString &text, const QRect &g, const QString &name = {})
{
    QLabel *l = formLabel(parent, text, g, name);
    l->setStyleSheet(looks::sheet(Look::ImportCaption));
    return l;
}

// Read-only grids that select whole rows, several at once. The first seven columns take widths
// from the table and any further column gets 80; for example, a model with nine columns gives
// columns 7 and 8 a width of 80.
QTableView *grid(QWidget *parent, const QString &name, QuestionGridModel *model, const QRect &g)
{
    auto *v = new QTableView(parent);
    v->setObjectName(name);
    v->setModel(model);
    v->setGeometry(g);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setWordWrap(false);
    v->verticalHeader()->setDefaultSectionSize(22);
    v->verticalHeader()->setVisible(false);
    v->setStyleSheet(looks::sheet(Look::ImportGrid));
    const int widths[] = {40, 65, 80, 65, 40, 70, 430};
    for (int i = 0; i < model->columnCount(); ++i)
        v->setColumnWidth(i, i < 7 ? widths[i] : 80);
    return v;
}

// The kind word shown in the source label after a read; any kind not listed gives an empty string.
QString kindName(SourceBank::Kind k)
{
    switch (k) {
    case SourceBank::Kind::LegacyMdb: return QStringLiteral("旧题库");
    case SourceBank::Kind::BankDb: return QStringLiteral("题库");
    case SourceBank::Kind::Spreadsheet: return QStringLiteral("表格");
    }
    return {};
}
} // namespace

// The progress counter is held by a shared pointer so that each worker job can capture its own
// copy of the pointer while it writes to the same counter the poll timer reads.
ImportScreen::ImportScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::QuestionImport, QStringLiteral("题目导入"), parent),
      m_progress(std::make_shared<std::atomic<int>>(0))
{
    m_sourceModel = new QuestionGridModel(this);
    m_bankModel = new QuestionGridModel(this);
    caption(this, QStringLiteral("数据源的题目"), QRect(10, 6, 300, 24));
    m_sourceGrid = grid(this, QStringLiteral("DBGridEh1"), m_sourceModel, QRect(10, 32, 1004, 300));

    // Selection panel.
    m_chooseButton = formButton(this, QStringLiteral("Button1"), QStringLiteral("选择数据源"), QRect(10, 344, 110, 30));
    m_sourceLabel = caption(this, QStringLiteral("还没有选择数据源（旧题库 .mdb、题库 .db、表格 .xlsx 或 .csv）"),
                            QRect(130, 344, 560, 30), QStringLiteral("lab_sjy"));
    m_readGauge = new QProgressBar(this);
    m_readGauge->setObjectName(QStringLiteral("Bar_dr"));
    m_readGauge->setGeometry(700, 349, 314, 20);
    m_readGauge->setRange(0, 100);
    m_readGauge->hide();

    caption(this, QStringLiteral("题目期数："), QRect(10, 386, 75, 28));
    m_issue = new QSpinBox(this);
    m_issue->setObjectName(QStringLiteral("ed_qs"));
    // The issues the maintenance screen can make current, so every import can be played.
    m_issue->setRange(0, 100);
    m_issue->setGeometry(85, 386, 70, 28);
    caption(this, QStringLiteral("环节类型："), QRect(170, 386, 75, 28));
    m_slot = new QComboBox(this);
    m_slot->setObjectName(QStringLiteral("Combo_hjlx"));
    m_slot->addItems(Bank::roundSlots());
    // No slot is selected at first, so the round name stays empty and runQuery refuses until the
    // operator picks one.
    m_slot->setCurrentIndex(-1);
    m_slot->setGeometry(245, 386, 110, 28);
    caption(this, QStringLiteral("环节名称："), QRect(370, 386, 75, 28));
    m_roundName = new QLineEdit(this);
    m_roundName->setObjectName(QStringLiteral("ed_hjmc"));
    // Filled only by slotChanged from the bank's name for the chosen slot; runQuery and
    // importGroup treat an empty name as "no round chosen".
    m_roundName->setReadOnly(true);
    m_roundName->setGeometry(445, 386, 130, 28);
    m_groupLabel = caption(this, QStringLiteral("题号"), QRect(590, 386, 75, 28), QStringLiteral("Label5"));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("Combo_fzlx"));
    m_group->setGeometry(665, 386, 70, 28);
    // Enabled again only by slotChanged or setBusy, and only for board slots.
    m_group->setEnabled(false);
    m_unitLabel = caption(this, QStringLiteral("分"), QRect(739, 386, 20, 28), QStringLiteral("Label6"));
    m_numberLabel = caption(this, QStringLiteral("题号："), QRect(765, 386, 50, 28), QStringLiteral("Label7"));
    m_number = new QComboBox(this);
    m_number->setObjectName(QStringLiteral("combo_th"));
    m_number->setGeometry(815, 386, 60, 28);
    // The unit, number label and number list belong to the sixth slot alone; slotChanged shows
    // them only then.
    m_unitLabel->hide();
    m_numberLabel->hide();
    m_number->hide();
    m_keepDuplicates = new QCheckBox(QStringLiteral("保留重复题目"), this);
    m_keepDuplicates->setObjectName(QStringLiteral("chk_keepdup"));
    m_keepDuplicates->setGeometry(885, 386, 129, 28);
    m_keepDuplicates->setStyleSheet(looks::sheet(Look::ImportCaption));
    m_keepDuplicates->setToolTip(QStringLiteral("不勾选时，同组中已有题型、题目和答案都相同的题不再导入；勾选后照样导入。"));

    m_queryButton = formButton(this, QStringLiteral("Button2"), QStringLiteral("查询数据"), QRect(10, 426, 110, 30));
    m_importButton = formButton(this, QStringLiteral("Button3"), QStringLiteral("导入题目"), QRect(130, 426, 110, 30));
    m_wholeButton = formButton(this, QStringLiteral("Button8"), QStringLiteral("导入整个题库"), QRect(250, 426, 130, 30));
    m_exitButton = formButton(this, QStringLiteral("Button4"), QStringLiteral("退 出"), QRect(904, 426, 110, 30));
    QLabel *steps = caption(this, QStringLiteral("一组题：选择数据源 → 期数、环节类型 → 查询数据 → 导入题目（替换或追加）。"
                                 "整个题库：全部期数和环节的题追加到题库。"),
            QRect(390, 424, 510, 34));
    steps->setWordWrap(true); // two lines in the gap between the buttons
    steps->setStyleSheet(looks::sheet(Look::ImportSteps));

    caption(this, QStringLiteral("本题库的题目"), QRect(10, 466, 300, 24));
    m_bankGrid = grid(this, QStringLiteral("DBGridEh2"), m_bankModel, QRect(10, 492, 1004, 266));

    // Confirmation panel.
    m_confirmPanel = new QFrame(this);
    m_confirmPanel->setObjectName(QStringLiteral("panel_ts"));
    m_confirmPanel->setGeometry(312, 280, 400, 170);
    m_confirmPanel->setFrameShape(QFrame::Panel);
    m_confirmPanel->setFrameShadow(QFrame::Raised);
    m_confirmPanel->setStyleSheet(looks::sheet(Look::ImportConfirmPanel));
    auto *title = new QLabel(QStringLiteral("提示！"), m_confirmPanel);
    title->setGeometry(0, 10, 400, 30);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(looks::sheet(Look::ImportConfirmTitle));
    auto *hint = new QLabel(QStringLiteral("替换：先删除本题库这一组的题，再导入；追加：导入到这一组已有的题之后。"), m_confirmPanel);
    hint->setGeometry(14, 42, 372, 40);
    hint->setWordWrap(true);
    m_replaceButton = formButton(m_confirmPanel, QStringLiteral("Button5"), QStringLiteral("替换题目"), QRect(20, 90, 110, 32));
    m_appendButton = formButton(m_confirmPanel, QStringLiteral("Button6"), QStringLiteral("追加题目"), QRect(145, 90, 110, 32));
    m_cancelButton = formButton(m_confirmPanel, QStringLiteral("Button7"), QStringLiteral("取 消"), QRect(270, 90, 110, 32));
    m_gauge = new QProgressBar(m_confirmPanel);
    m_gauge->setObjectName(QStringLiteral("ts_jd"));
    m_gauge->setGeometry(20, 134, 360, 20);
    m_gauge->setRange(0, 100);
    // Stays hidden until askImport shows it; cancel and Escape hide it only while no work runs.
    m_confirmPanel->hide();

    // The gauge is picked on each tick: the confirmation panel's gauge for a group import, the
    // read gauge for both reading and a whole import.
    m_poll = new QTimer(this);
    m_poll->setInterval(50);
    connect(m_poll, &QTimer::timeout, this, [this] {
        const int p = m_progress->load();
        (m_work == Work::Group ? m_gauge : m_readGauge)->setValue(p);
    });
    // The watcher's finished signal arrives on the GUI thread, so workDone can touch widgets and
    // m_source directly.
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &ImportScreen::workDone);

    connect(m_chooseButton, &QPushButton::clicked, this, &ImportScreen::chooseSource);
    connect(m_queryButton, &QPushButton::clicked, this, &ImportScreen::runQuery);
    connect(m_importButton, &QPushButton::clicked, this, &ImportScreen::askImport);
    connect(m_wholeButton, &QPushButton::clicked, this, &ImportScreen::importWholeSource);
    connect(m_exitButton, &QPushButton::clicked, this, &ImportScreen::exitScreen);
    connect(m_replaceButton, &QPushButton::clicked, this, [this] { importGroup(ImportMode::Replace); });
    connect(m_appendButton, &QPushButton::clicked, this, [this] { importGroup(ImportMode::Append); });
    // While an import runs, the panel and its gauge stay up.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            m_confirmPanel->hide();
    });
    // A new slot rebuilds the group and number lists, and clears both grids through slotChanged.
    connect(m_slot, &QComboBox::currentTextChanged, this, &ImportScreen::slotChanged);
    // What the grids show belongs to the group they were queried for: a new
    // choice empties them until the next query.
    connect(m_issue, &QSpinBox::valueChanged, this, &ImportScreen::clearQuery);
    connect(m_group, &QComboBox::currentTextChanged, this, &ImportScreen::clearQuery);
    connect(m_number, &QComboBox::currentTextChanged, this, &ImportScreen::clearQuery);
}

ImportScreen::~ImportScreen()
{
    // A worker still running owns copies of what it needs; wait for it so it
    // never outlives the screen's progress counter.
    m_watcher.waitForFinished();
}

bool ImportScreen::onShow()
{
    placeOnStage();
    m_confirmPanel->hide();
    m_gauge->setValue(0);
    // The confirmation gauge starts hidden; askImport and startWork decide when it appears.
    m_gauge->hide();
    m_readGauge->hide();
    // The screen refuses to open without an open bank: imports, queries and round names all come
    // from it.
    if (!ctx().bank || !ctx().bank->isOpen()) {
        reportError(QStringLiteral("题库没有打开，无法导入题目。"));
        return false;
    }
    // Imports go to the issue in play unless the operator names another.
    if (const auto issue = parseIssue(ctx().state.current_issue))
        m_issue->setValue(*issue);
    // The round names may have changed since the last visit.
    slotChanged();
    return true;
}

// Only the bank grid is emptied; the chosen source and the upper grid stay for the next visit.
void ImportScreen::onClose()
{
    m_bankModel->setRows({});
}

void ImportScreen::paintBackground(QPainter &p)
{
    p.fillRect(rect(), QColor(0x0A, 0x24, 0x6A)); // the active caption colour
}

// Escape first closes an idle confirmation panel, otherwise asks to leave, and exitScreen refuses
// while work runs. Escape is always consumed, and every other key is left to the base screen.
bool ImportScreen::handleKey(QKeyEvent *e)
{
    if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Escape) {
        if (m_confirmPanel->isVisible() && !m_busy)
            m_confirmPanel->hide();
        else
            exitScreen();
        return true;
    }
    return false;
}

// Gives an empty path when there is no bank; the workers open their own connection with this path.
QString ImportScreen::bankPath() const { return ctx().bank ? ctx().bank->fileName() : QString(); }

// Passing no rows also empties m_sourceRows, so importGroup will insist on a fresh query.
void ImportScreen::clearQuery()
{
    showSourceGrid({});
    m_bankModel->setRows({});
}

void ImportScreen::slotChanged()
{
    // Clearing the combo boxes below emits text changes that call clearQuery again; emptying grids
    // twice has no further effect.
    clearQuery();
    const QString slot = m_slot->currentText();
    m_group->clear();
    m_number->clear();
    // With no slot or no bank the name stays empty, which in turn blocks runQuery and importGroup.
    const auto name = slot.isEmpty() || !ctx().bank ? std::nullopt : ctx().bank->roundNameOfSlot(slot);
    m_roundName->setText(name.value_or(QString()));
    // The sixth slot is chosen by its exact text; it lists four point values from settings plus
    // numbers 1 to 25, each list headed by an empty entry.
    const bool six = slot == QStringLiteral("第六环节");
    m_groupLabel->setText(six ? QStringLiteral("分值类型：") : QStringLiteral("题号"));
    m_unitLabel->setVisible(six);
    m_numberLabel->setVisible(six);
    m_number->setVisible(six);
    // The first, empty entry takes the whole round.
    if (six) {
        m_group->addItem(QString());
        for (int t = 1; t <= 4; ++t)
            m_group->addItem(ctx().settings.valueText(t));
        m_number->addItem(QString());
        for (int n = 1; n <= 25; ++n)
            m_number->addItem(QString::number(n));
    } else if (Bank::isBoardSlot(slot)) {
        m_group->addItem(QString());
        m_group->addItems(round_slot::boardItems(slot));
    }
    // Enabling follows the board test only, independent of the items just added.
    m_group->setEnabled(Bank::isBoardSlot(slot));
    m_number->setEnabled(six);
}

// Collects the import target from the controls. A group is set only for a board slot with a
// non-empty choice, and a number only while the number list is visible, meaning the sixth slot.
// For example, a board slot with the empty first entry leaves the group unset, so the whole round
// is taken.
ImportTarget ImportScreen::target() const
{
    ImportTarget t;
    t.qs = m_issue->value();
    t.roundName = m_roundName->text().trimmed();
    t.boardSlot = Bank::isBoardSlot(m_slot->currentText());
    if (t.boardSlot && !m_group->currentText().trimmed().isEmpty())
        t.tmfz = m_group->currentText().trimmed();
    if (m_number->isVisible() && !m_number->currentText().trimmed().isEmpty())
        t.th = m_number->currentText().trimmed();
    return t;
}

// Exit and the duplicates box are not in the list: exitScreen refuses by itself while busy. Group
// and number come back only where slotChanged would have enabled them.
void ImportScreen::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : {static_cast<QWidget *>(m_chooseButton), static_cast<QWidget *>(m_queryButton),
                       static_cast<QWidget *>(m_importButton), static_cast<QWidget *>(m_wholeButton),
                       static_cast<QWidget *>(m_replaceButton), static_cast<QWidget *>(m_appendButton),
                       static_cast<QWidget *>(m_cancelButton), static_cast<QWidget *>(m_issue),
                       static_cast<QWidget *>(m_slot)})
        w->setEnabled(!busy);
    m_group->setEnabled(!busy && Bank::isBoardSlot(m_slot->currentText()));
    m_number->setEnabled(!busy && m_number->isVisible());
}

// Only one piece of work can run: a second call returns false and the first keeps the watcher. A
// group import starts its gauge at 10 and the others at 0, shown at once before the first poll
// tick.
bool ImportScreen::startWork(Work work, std::function<Outcome(std::atomic<int> &)> job)
{
    if (m_busy)
        return false;
    m_work = work;
    m_progress->store(work == Work::Group ? 10 : 0);
    setBusy(true);
    QProgressBar *gauge = work == Work::Group ? m_gauge : m_readGauge;
    gauge->setValue(m_progress->load());
    gauge->show();
    m_poll->start();
    auto progress = m_progress;
    // The lambda owns the job and a copy of the counter pointer; the destructor waits for it, so
    // the counter it writes is still there.
    m_watcher.setFuture(QtConcurrent::run([job = std::move(job), progress] { return job(*progress); }));
    return true;
}

// The dialog opens in the current source's folder, or in the data root when none is chosen yet;
// cancelling gives an empty path and nothing happens.
void ImportScreen::chooseSource()
{
    if (m_busy || !ctx().dialogs)
        return;
    const QString dir = m_source ? QFileInfo(m_source->file).absolutePath() : ctx().folder.root();
    const QString path = ctx().dialogs->openFileName(QStringLiteral("选择数据源"), dir, sources::fileDialogFilter());
    if (!path.isEmpty())
        openSource(path);
}

void ImportScreen::openSource(const QString &path)
{
    // No busy check of its own is needed, because startWork refuses while busy. Each reported
    // percentage goes into the counter, and the callback returns true every time.
    startWork(Work::Read, [path](std::atomic<int> &progress) {
        Outcome o;
        auto s = sources::read(path, &o.problem, [&progress](int p) {
            progress.store(p);
            return true;
        });
        // When the read gives nothing, the source stays null and the problem carries the message
        // that workDone shows.
        if (s)
            o.source = std::make_shared<SourceBank>(std::move(*s));
        return o;
    });
}

// The rows are indexes into the source's question list and must be in range. The indexes are kept
// even with no source, but the grid is then empty.
void ImportScreen::showSourceGrid(const QList<int> &rows)
{
    m_sourceRows = rows;
    QList<QuestionRecord> shown;
    shown.reserve(rows.size());
    if (m_source)
        for (int i : rows)
            shown << m_source->questions[i];
    m_sourceModel->setRows(std::move(shown));
}

void ImportScreen::runQuery()
{
    if (m_busy)
        return;
    // An empty round name means no slot was chosen, or the bank has no name for it.
    if (m_roundName->text().trimmed().isEmpty()) {
        if (ctx().dialogs)
            ctx().dialogs->info(QStringLiteral("请先选择环节类型！"));
        return;
    }
    const ImportTarget t = target();
    m_bankModel->setRows(ctx().bank ? QuestionTransfer(*ctx().bank).query(t) : QList<QuestionRecord>());
    // These source indexes become m_sourceRows, which is what importGroup checks before it writes.
    showSourceGrid(m_source ? sourceQuery(*m_source, t) : QList<int>());
}

void ImportScreen::askImport()
{
    if (m_busy)
        return;
    if (!m_source) {
        if (ctx().dialogs)
            ctx().dialogs->info(QStringLiteral("请先点击“选择数据源”，选择要导入的题库或表格文件！"));
        return;
    }
    // A gauge left at 100 by the previous import is reset before the panel appears on top of the
    // grids.
    m_gauge->setValue(0);
    m_gauge->hide();
    m_confirmPanel->show();
    m_confirmPanel->raise();
}

void ImportScreen::importGroup(ImportMode mode)
{
    if (m_busy || !m_source)
        return;
    // Requires a query that found source questions. The worker is still given the target rather
    // than these rows.
    if (m_sourceRows.isEmpty() || m_roundName->text().trimmed().isEmpty()) {
        if (ctx().dialogs)
            ctx().dialogs->info(QStringLiteral("请点击查询数据后，再进行题目的导入"));
        return;
    }
    m_mode = mode;
    const ImportTarget t = target();
    // The worker gets copies of the target, the source pointer, the bank path and the duplicates
    // flag, and it reads no widgets. The shared pointer keeps the source alive for the job
    // whatever m_source later holds.
    const std::shared_ptr<const SourceBank> source = m_source;
    const QString db = bankPath();
    const bool keep = m_keepDuplicates->isChecked();
    startWork(Work::Group, [source, t, mode, db, keep](std::atomic<int> &progress) {
        Outcome o;
        Bank bank;
        // The worker opens its own Bank on the file; if it cannot, the bank's last error becomes
        // the report's error and nothing is written.
        if (!bank.open(db)) {
            o.report.error = bank.lastError();
            return o;
        }
        QuestionTransfer transfer(bank);
        transfer.setKeepDuplicates(keep);
        o.report = transfer.importGroup(*source, t, mode, [&progress](int p) { progress.store(p); });
        return o;
    });
}

void ImportScreen::importWholeSource()
{
    if (m_busy)
        return;
    if (!m_source) {
        if (ctx().dialogs)
            ctx().dialogs->info(QStringLiteral("请先点击“选择数据源”，选择要导入的题库或表格文件！"));
        return;
    }
    const QString file = QFileInfo(m_source->file).fileName();
    // The wording depends on whether the source is a whole bank, which also brings round names,
    // rule pages and countdowns, or a table that is placed by its own issue and round columns.
    const QString question =
        m_source->isWholeBank()
            ? QStringLiteral("将把 %1 的全部 %2 道题追加到题库中（各期各环节接在已有的题之后），"
                             "并采用它的环节名称、规则页和倒计时。确定要导入吗？")
                  .arg(file)
                  .arg(m_source->questions.size())
            : QStringLiteral("将把 %1 的全部 %2 道题按表中的期数和环节追加到题库中。确定要导入吗？")
                  .arg(file)
                  .arg(m_source->questions.size());
    // Without dialogs the question cannot be asked, so a whole import never starts.
    if (!ctx().dialogs || !ctx().dialogs->askYesNo(question))
        return;
    const std::shared_ptr<const SourceBank> source = m_source;
    const QString db = bankPath();
    const bool keep = m_keepDuplicates->isChecked();
    startWork(Work::Whole, [source, db, keep](std::atomic<int> &progress) {
        Outcome o;
        Bank bank;
        if (!bank.open(db)) {
            o.report.error = bank.lastError();
            return o;
        }
        QuestionTransfer transfer(bank);
        transfer.setKeepDuplicates(keep);
        o.report = transfer.importWholeBank(*source, nullptr, [&progress](int p) { progress.store(p); });
        return o;
    });
}

void ImportScreen::workDone()
{
    // The poll stops before m_work is reset, so no late tick writes to the wrong gauge. Busy is
    // cleared before the dialogs so the controls are usable once they close.
    m_poll->stop();
    const Outcome o = m_watcher.result();
    const Work work = m_work;
    m_work = Work::None;
    setBusy(false);
    Dialogs *dialogs = ctx().dialogs;
    switch (work) {
    case Work::Read:
        m_readGauge->hide();
        // A failed read keeps the previously chosen source and its grid.
        if (!o.source) {
            if (dialogs)
                dialogs->error(QStringLiteral("无法导入：%1").arg(o.problem.message()));
            break;
        }
        m_source = o.source;
        m_sourceLabel->setText(QStringLiteral("%1（%2，%3 道题）")
                                   .arg(QFileInfo(m_source->file).fileName(), kindName(m_source->kind))
                                   .arg(m_source->questions.size()));
        if (!m_source->ignoredColumns.isEmpty() && dialogs)
            dialogs->info(QStringLiteral("表格中这些列不是题库的列，不会导入：%1")
                              .arg(m_source->ignoredColumns.join(QStringLiteral("、"))));
        {
            // The whole source, by issue and round name, as it was opened.
            QList<int> all(m_source->questions.size());
            std::iota(all.begin(), all.end(), 0);
            // Stable sort by issue, then by round name, so ties keep the file's order. For
            // example, records with issues 2, 1, 1 and the same round give the order 1, 2, 0.
            std::stable_sort(all.begin(), all.end(), [this](int a, int b) {
                const QuestionRecord &x = m_source->questions[a], &y = m_source->questions[b];
                return x.qs() != y.qs() ? x.qs() < y.qs() : x[qcol::Bshj] < y[qcol::Bshj];
            });
            showSourceGrid(all);
        }
        break;
    case Work::Group:
        // A failed group import hides the gauge but leaves the panel open for another try.
        if (!o.report.ok) {
            m_gauge->hide();
            if (dialogs)
                dialogs->error(o.report.error);
            break;
        }
        m_gauge->setValue(100);
        if (dialogs) {
            // The issue box was disabled during the work, so it still holds the issue that was
            // imported.
            const int issue = target().qs;
            if (o.report.written > 0) {
                dialogs->info(QStringLiteral("题目已经成功导入到第 ") + QString::number(issue)
                              + QStringLiteral(" 期题库中！"));
                // The round screen plays the current issue, which the maintenance screen sets.
                const auto current = parseIssue(ctx().state.current_issue);
                if (current && *current != issue)
                    dialogs->info(QStringLiteral("比赛出的是第 %1 期的题。要在比赛中出刚导入的题，请在题目维护界面把期数改为 %2。")
                                      .arg(*current)
                                      .arg(issue));
            } else {
                // Nothing new: saying it was imported would hide that.
                dialogs->info(QStringLiteral("没有导入新题，第 %1 期题库中没有增加题目。").arg(issue));
            }
            if (const QStringList notes = o.report.notes(); !notes.isEmpty())
                dialogs->info(notes.join(QLatin1Char('\n')));
        }
        // Re-querying refreshes both grids with the bank's new state and resets m_sourceRows.
        m_confirmPanel->hide();
        runQuery();
        break;
    case Work::Whole:
        // A whole import runs on the read gauge, so that gauge is the one hidden here.
        m_readGauge->hide();
        if (!o.report.ok) {
            if (dialogs)
                dialogs->error(o.report.error);
            break;
        }
        {
            // Round names from the import are written to settings before slotChanged reloads the
            // round name shown for the current slot; a settings problem is reported after the
            // summary.
            const QString configProblem = QuestionTransfer::writeRoundNames(ctx().settings, o.report);
            slotChanged();
            if (dialogs) {
                dialogs->info(o.report.summary(QFileInfo(m_source->file).fileName()).join(QLatin1Char('\n')));
                if (!configProblem.isEmpty())
                    dialogs->error(configProblem);
            }
        }
        // The query runs only when a round name is now known, which avoids runQuery's "choose a
        // slot" notice after a whole import.
        if (!m_roundName->text().isEmpty())
            runQuery();
        break;
    case Work::None:
        break;
    }
    // Emitted after every finished work, including failed reads and imports.
    emit workFinished();
}

void ImportScreen::exitScreen()
{
    if (m_busy) {
        if (ctx().dialogs)
            ctx().dialogs->info(QStringLiteral("正在导入，请等导入完成后再退出。"));
        return;
    }
    closeScreen();
}
