/*
 * Runs a prize draw over a list of names. LotteryFiles loads the list and writes the results and
 * the shortened list. LotteryDraw holds the candidates, rolls names and picks the winners. The
 * screen shows one of three prize pages. onShow loads the list into the draw, and chooseLevel
 * shows that level's page. startRolling runs a 60 ms name timer and a 130 ms sound timer, and
 * stopRolling takes the winners, appends them to the result file and saves the list without them.
 * Writes that fail stay in LotteryFiles and are tried again on show and close. They are reported
 * in a notice strip and in the message log. Double-clicking a page title opens a small editor for
 * it.
 */
#include "host/screens/ui/lottery_screen.h"
#include "common/ui/looks.h"
#include "common/text_codec.h"

#include "host/screens/ui/stage_art.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "common/message_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// A prize level's default title: "一等奖".."三等奖".
QString prizeName(int level) { return chineseNumeral(level) + QStringLiteral("等奖"); }

ShadowLabel *stageText(QWidget *parent, const QString &name, const QRect &r, int px, const QColor &color,
                       const QColor &shadow)
{
    auto *l = new ShadowLabel(parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setFont(pixelFont(QStringLiteral("黑体"), px, true));
    l->setColor(color);
    l->setShadowColor(shadow);
    // Labels of 60 px and up get a depth-4 shadow, smaller ones depth 3: titles (96), level-1 (88)
    // and level-2 (72) winners get 4, and level-3 winners (44) get 3.
    l->setShadowDepth(px >= 60 ? 4 : 3);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

LotteryScreen::LotteryScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::Lottery, QStringLiteral("抽奖"), parent,
                     QColor(0xff, 0x60, 0x60), QStringLiteral("幸 运 抽 奖"))
{
    buildPages();
    buildControlBar();

    m_editor = new QWidget(this);
    m_editor->setObjectName(QStringLiteral("Panel1"));
    m_editor->setAttribute(Qt::WA_StyledBackground, true);
    m_editor->setGeometry(312, 300, 400, 130);
    m_editor->setStyleSheet(looks::sheet(Look::LotteryTitleEditor));
    auto *caption = new QLabel(QStringLiteral("修改标题内容"), m_editor);
    caption->setGeometry(16, 10, 368, 26);
    m_titleEdit = new QLineEdit(m_editor);
    m_titleEdit->setObjectName(QStringLiteral("Edit1"));
    m_titleEdit->setGeometry(16, 42, 368, 32);
    m_titleEdit->setFont(pixelFont(QStringLiteral("黑体"), 18));
    auto *save = new QPushButton(QStringLiteral("保 存"), m_editor);
    save->setObjectName(QStringLiteral("Button1"));
    save->setGeometry(196, 86, 88, 30);
    auto *cancel = new QPushButton(QStringLiteral("取 消"), m_editor);
    cancel->setObjectName(QStringLiteral("Button4"));
    cancel->setGeometry(296, 86, 88, 30);
    connect(save, &QPushButton::clicked, this, &LotteryScreen::saveTitle);
    connect(cancel, &QPushButton::clicked, this, &LotteryScreen::cancelTitle);
    connect(m_titleEdit, &QLineEdit::returnPressed, this, &LotteryScreen::saveTitle);
    // The editor stays hidden until a page title is double-clicked.
    m_editor->hide();

    m_rollTimer = new QTimer(this);
    m_rollTimer->setObjectName(QStringLiteral("Timer1"));
    m_rollTimer->setInterval(60);
    connect(m_rollTimer, &QTimer::timeout, this, &LotteryScreen::rollTick);
    m_soundTimer = new QTimer(this);
    m_soundTimer->setObjectName(QStringLiteral("Timer_gdcj"));
    // Sound repeats every 130 ms while names change every 60 ms; both timers run only during a
    // roll.
    m_soundTimer->setInterval(130);
    connect(m_soundTimer, &QTimer::timeout, this, &LotteryScreen::soundTick);
}

void LotteryScreen::buildPages()
{
    const QColor red(0xff, 0x20, 0x20), yellow(0xff, 0xe0, 0x30);
    const QColor dark(0, 0, 0, 170), light(255, 255, 255, 220);
    for (int k = 1; k <= 3; ++k) {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("panel_%1").arg(k));
        // Each page covers the whole stage with its own picture and stays hidden until its level
        // is chosen.
        page->setGeometry(0, 0, 1024, 768);
        auto *pic = new StageBackdrop(page, stage::kGold);
        pic->setGeometry(0, 0, 1024, 768);
        m_pagePictures[k - 1] = pic;
        auto *title = stageText(page, QStringLiteral("lab_%1").arg(k), QRect(0, 150, 1024, 110), 96, yellow, dark);
        title->setText(prizeName(k));
        // The filter sends double-clicks on the title to eventFilter, which opens the editor for
        // that level.
        title->installEventFilter(this);
        m_titles[k - 1] = title;
        m_pages[k - 1] = page;
        page->hide();
    }
    // Level 1: one winner; level 2: two; level 3: two columns of five.
    m_winners1 << stageText(m_pages[0], QStringLiteral("lab_cj1"), QRect(0, 330, 1024, 160), 88, red, light);
    for (int i = 1; i <= 2; ++i)
        m_winners2 << stageText(m_pages[1], QStringLiteral("lab_cj2_%1").arg(i), QRect(0, 290 + (i - 1) * 150, 1024, 130), 72,
                                red, light);
    for (int i = 1; i <= 10; ++i) {
        // The first five winners fill the left column and the next five the right: i = 7 gives col
        // 1, row 1, so x = 532 and y = 358.
        const int col = (i - 1) / 5, row = (i - 1) % 5;
        m_winners3 << stageText(m_pages[2], QStringLiteral("lab_cj3_%1").arg(i),
                                QRect(40 + col * 492, 270 + row * 88, 452, 80), 44, red, light);
    }
}

void LotteryScreen::buildControlBar()
{
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("Panel2"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setGeometry(0, 742, 1024, 26);
    m_bar->setStyleSheet(looks::sheet(Look::LotteryBar));
    int x = 6;
    // Lays widgets left to right with 6 px gaps; x ends past the last button, and the status label
    // takes the width that remains.
    auto place = [&](QWidget *w, int width) {
        w->setGeometry(x, 2, width, 22);
        x += width + 6;
    };
    auto *levelCaption = new QLabel(QStringLiteral("奖项："), m_bar);
    place(levelCaption, 40);
    m_levelBox = new QComboBox(m_bar);
    m_levelBox->setObjectName(QStringLiteral("Combo_cj"));
    // The item index equals the prize level; 0 means no level and shows no page.
    m_levelBox->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_levelBox->setFocusPolicy(Qt::NoFocus);
    place(m_levelBox, 48);
    connect(m_levelBox, &QComboBox::activated, this, [this](int index) { chooseLevel(index); });
    auto *countCaption = new QLabel(QStringLiteral("剩余人数："), m_bar);
    place(countCaption, 66);
    m_remaining = new QLabel(QStringLiteral("0"), m_bar);
    m_remaining->setObjectName(QStringLiteral("Label7"));
    place(m_remaining, 40);
    m_sound = new QCheckBox(QStringLiteral("音效"), m_bar);
    m_sound->setObjectName(QStringLiteral("Check_yx"));
    m_sound->setChecked(true);
    m_sound->setFocusPolicy(Qt::NoFocus);
    place(m_sound, 56);
    // Unticked while the names roll, the rolling sound stops at once; ticked,
    // it starts.
    connect(m_sound, &QCheckBox::toggled, this, [this](bool on) {
        // Checking the box starts the sound only during a roll; unchecking stops the timer and
        // cuts off the playing sound.
        if (on && m_draw.rolling()) {
            m_soundTimer->start();
        } else if (!on && m_soundTimer->isActive()) {
            m_soundTimer->stop();
            if (MediaPlayer *p = player())
                p->stop();
        }
    });
    m_showTitle = new QCheckBox(QStringLiteral("显示标题"), m_bar);
    m_showTitle->setObjectName(QStringLiteral("Check_xsbt"));
    m_showTitle->setChecked(true);
    m_showTitle->setFocusPolicy(Qt::NoFocus);
    place(m_showTitle, 84);
    connect(m_showTitle, &QCheckBox::toggled, this, [this](bool on) {
        for (ShadowLabel *t : m_titles)
            t->setVisible(on);
    });
    auto button = [&](const char *name, const QString &caption, int width) {
        auto *b = new QPushButton(caption, m_bar);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        place(b, width);
        return b;
    };
    m_start = button("But_start", QStringLiteral("开始抽奖"), 76);
    m_stop = button("But_stop", QStringLiteral("停止抽奖"), 76);
    m_clear = button("Button2", QStringLiteral("清 屏"), 56);
    m_exit = button("Button3", QStringLiteral("退 出"), 56);
    connect(m_start, &QPushButton::clicked, this, &LotteryScreen::startRolling);
    connect(m_stop, &QPushButton::clicked, this, &LotteryScreen::stopRolling);
    connect(m_clear, &QPushButton::clicked, this, &LotteryScreen::clearWinners);
    connect(m_exit, &QPushButton::clicked, this, &LotteryScreen::exitScreen);
    m_status = new QLabel(m_bar);
    m_status->setObjectName(QStringLiteral("lab_status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setStyleSheet(looks::sheet(Look::LotteryStatus));
    m_status->setGeometry(x, 2, 1024 - x - 6, 22);

    // Files that could not be written: a strip above the bar, shown until
    // they are written.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lab_notice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(looks::sheet(Look::LotteryNotice));
    // The strip sits directly above the bar (742 - 52 = 690), full width, word-wrapped over two
    // lines.
    m_notice->setGeometry(0, 742 - 52, 1024, 52);
    m_notice->hide();
}

void LotteryScreen::playSound(const QString &name)
{
    // A single player serves every sound, so each call replaces whatever was playing.
    if (MediaPlayer *p = player()) {
        p->setFileName(ctx().folder.sound(name));
        if (p->open())
            p->play();
    }
}

bool LotteryScreen::onShow()
{
    placeOnStage();
    m_bar->setGeometry(0, 742, 1024, 26);
    m_editor->hide();
    // Both timers stop and any roll is cancelled, so a show always starts idle at level 0 with all
    // pages hidden and winners cleared.
    m_rollTimer->stop();
    m_soundTimer->stop();
    m_draw.cancel();
    m_level = 0;
    m_levelBox->setCurrentIndex(0);
    clearWinners();
    m_draw.clearDrawFlag();
    for (QWidget *p : m_pages)
        p->hide();
    backdrop()->setHeading(QStringLiteral("幸 运 抽 奖"));
    if (backdrop()->load(ctx().folder.picture(QStringLiteral("抽奖底图.jpg"))))
        backdrop()->setHeading({});
    for (int k = 1; k <= 3; ++k) {
        m_pagePictures[k - 1]->setHeading(QString());
        // Prize pages get no painted heading; a missing picture leaves that page's plain stage.
        m_pagePictures[k - 1]->load(ctx().folder.picture(ProgramFolder::prizePictureName(k)));
    }
    for (ShadowLabel *t : m_titles)
        t->setVisible(m_showTitle->isChecked());

    m_files.setPaths(ctx().folder.lotteryList(), ctx().folder.lotteryResult());
    const LotteryFiles::NameList list = m_files.loadList();
    // The loaded names become the draw's candidates, and the remaining count shows their number.
    m_draw.setCandidates(list.names);
    showRemaining();
    QString note;
    // Only the first matching case becomes the note: an unsaved list, then a missing file, a read
    // error, an empty list, then blank lines.
    if (list.unsaved)
        note = listUnsavedText();
    else if (!list.exists)
        note = QStringLiteral("找不到抽奖名单：%1").arg(QDir::toNativeSeparators(ctx().folder.lotteryList()));
    else if (!list.error.isEmpty())
        note = QStringLiteral("抽奖名单无法读取：%1").arg(list.error);
    else if (list.names.isEmpty())
        note = QStringLiteral("抽奖名单是空的");
    else if (list.blankLines > 0)
        note = QStringLiteral("名单中的 %1 个空行不参加抽奖").arg(list.blankLines);
    // Results left unwritten from earlier are tried again before the screen reports its write
    // state.
    if (!m_files.pending().isEmpty())
        m_files.flushPending();
    // An unsaved list is reported by showWriteState's notice, so the status line stays empty for
    // it.
    setStatus(list.unsaved ? QString() : note);
    showWriteState(true);
    return true;
}

void LotteryScreen::onClose()
{
    m_rollTimer->stop();
    m_soundTimer->stop();
    m_draw.cancel();
    if (MediaPlayer *p = player())
        p->close();
    // What is still unwritten is tried once more; what still fails stays in
    // memory (the next show uses it and says so) and goes to the show's log,
    // as the screen that would say it is closing.
    if (!m_files.pending().isEmpty())
        m_files.flushPending();
    m_files.flushList();
    showWriteState(true);
    // The candidates are dropped on close; the next show reloads them from the list.
    m_draw.setCandidates({});
}

QString LotteryScreen::resultsPendingText() const
{
    return QStringLiteral("抽奖结果无法写入 %1（%2）。未写入的结果保留在内存中，将随下次抽奖或退出时再写入：%3")
        .arg(QDir::toNativeSeparators(ctx().folder.lotteryResult()), m_files.resultError(),
             m_files.pending().join(QStringLiteral("；")));
}

QString LotteryScreen::listUnsavedText() const
{
    return QStringLiteral("抽奖名单无法保存到 %1（%2）。已中奖的人不会再被抽到，但名单保存之前不能继续抽奖")
        .arg(QDir::toNativeSeparators(ctx().folder.lotteryList()), m_files.listError());
}

// Builds one message from unwritten results and an unsaved list. The strip shows it unless a
// console holds the controls, and it is posted to the log only when log is true.
void LotteryScreen::showWriteState(bool log)
{
    QStringList problems;
    if (!m_files.pending().isEmpty())
        problems << resultsPendingText();
    if (m_files.listUnsaved())
        problems << listUnsavedText();
    const QString text = problems.join(QLatin1Char('\n'));
    m_notice->setText(text);
    // With an operator console the notice is the console's (its message list
    // and strip); the audience does not see it.
    m_notice->setVisible(!text.isEmpty() && !consoleHoldsControls());
    if (!text.isEmpty()) {
        m_notice->raise();
        if (log && ctx().messages)
            ctx().messages->post(ShowMessage::Level::Error, QStringLiteral("抽奖"), text);
    }
}

// Passes false so a console change only moves the notice and never posts it again.
void LotteryScreen::onConsoleChanged() { showWriteState(false); }

void LotteryScreen::showRemaining() { m_remaining->setText(QString::number(m_draw.remaining())); }

void LotteryScreen::setStatus(const QString &text) { m_status->setText(text); }

QString LotteryScreen::title(int level) const
{
    // Levels outside 1 to 3 have no title and give an empty string.
    return level >= 1 && level <= 3 ? m_titles[level - 1]->text() : QString();
}

QList<ShadowLabel *> LotteryScreen::winnerLabels(int level) const
{
    switch (level) {
    case 1: return m_winners1;
    case 2: return m_winners2;
    case 3: return m_winners3;
    default: return {};
    }
}

void LotteryScreen::chooseLevel(int level)
{
    // The level cannot change during a roll, so the labels being rolled stay on screen.
    if (m_draw.rolling())
        return;
    // Out-of-range input is clamped: -1 becomes level 0 and 5 becomes level 3.
    m_level = qBound(0, level, 3);
    if (m_levelBox->currentIndex() != m_level)
        m_levelBox->setCurrentIndex(m_level);
    // Level 0 only hides the pages; the winner labels keep their text.
    if (m_level == 0) {
        for (QWidget *p : m_pages)
            p->hide();
        return;
    }
    clearWinners();
    for (int k = 1; k <= 3; ++k)
        m_pages[k - 1]->setVisible(k == m_level);
    m_pages[m_level - 1]->move(0, 0);
    m_titles[m_level - 1]->setVisible(m_showTitle->isChecked());
    // The bar and editor are raised over the page so they stay usable above it.
    m_bar->raise();
    m_editor->raise();
}

void LotteryScreen::startRolling()
{
    if (m_draw.rolling())
        return;
    // Earlier winners must be out of the list file before anyone else is
    // drawn: a list that could not be saved blocks the draw until it is.
    const bool ready = m_files.readyToDraw();
    // The write state is logged only when the draw is blocked.
    showWriteState(!ready);
    if (!ready) {
        setStatus(QStringLiteral("抽奖名单保存之前不能抽奖"));
        return;
    }
    // Each refusal ends the call with its reason in the status line, and none of them starts a
    // timer.
    switch (m_draw.start(m_level)) {
    case LotteryDraw::Refusal::None:
        break;
    case LotteryDraw::Refusal::NoLevel:
        setStatus(QStringLiteral("请先选择奖项（1、2 或 3）"));
        return;
    case LotteryDraw::Refusal::NoCandidates:
        setStatus(QStringLiteral("抽奖名单中已没有人"));
        return;
    case LotteryDraw::Refusal::TooFew:
        // Shows how many remain against the number this level draws at once.
        setStatus(QStringLiteral("剩余 %1 人，不够抽取 %2 人").arg(m_draw.remaining()).arg(LotteryDraw::winnersPerDraw(m_level)));
        return;
    case LotteryDraw::Refusal::Rolling:
        return;
    }
    setStatus({});
    m_rollTimer->start();
    // The sound timer starts only when the sound box is checked.
    if (m_sound->isChecked())
        m_soundTimer->start();
}

void LotteryScreen::rollTick()
{
    const QStringList shown = m_draw.rollTick();
    const QList<ShadowLabel *> labels = winnerLabels(m_draw.level());
    // Only as many labels as both the rolled names and the level's labels allow are filled.
    for (int i = 0; i < shown.size() && i < labels.size(); ++i)
        labels[i]->setText(shown[i]);
}

void LotteryScreen::soundTick() { playSound(QStringLiteral("开始抽奖.wav")); }

void LotteryScreen::stopRolling()
{
    if (!m_draw.rolling())
        return;
    m_rollTimer->stop();
    m_soundTimer->stop();
    if (m_sound->isChecked())
        playSound(QStringLiteral("停止抽奖.wav"));
    // The level is read before stop() in case the draw resets it.
    const int level = m_draw.level();
    const QStringList winners = m_draw.stop();
    const QList<ShadowLabel *> labels = winnerLabels(level);
    for (int i = 0; i < labels.size(); ++i)
        labels[i]->setText(winners.value(i));
    showRemaining();
    // The winners leave the list file whether or not the result file takes
    // them; unwritten lines and an unsaved list stay in memory.
    const bool resultWritten =
        m_files.appendResult(LotteryFiles::resultLines(QDateTime::currentDateTime(), title(level), winners));
    const bool listSaved = m_files.saveList(m_draw.candidates());
    // The notice is logged only when the result or the list failed to write.
    showWriteState(!resultWritten || !listSaved);
}

void LotteryScreen::clearWinners()
{
    for (int k = 1; k <= 3; ++k)
        for (ShadowLabel *l : winnerLabels(k))
            l->setText({});
}

void LotteryScreen::exitScreen()
{
    // Leaving is refused during a roll, and that covers both the button and Esc.
    if (m_draw.rolling())
        return;
    closeScreen();
}

void LotteryScreen::editTitle(int level)
{
    if (level < 1 || level > 3)
        return;
    m_editing = level;
    // The editor opens empty, not holding the current title.
    m_titleEdit->clear();
    m_editor->show();
    m_editor->raise();
    m_titleEdit->setFocus();
}

void LotteryScreen::saveTitle()
{
    if (m_editing >= 1 && m_editing <= 3)
        m_titles[m_editing - 1]->setText(m_titleEdit->text().trimmed());
    m_editor->hide();
    m_editing = 0;
}

void LotteryScreen::cancelTitle()
{
    m_editor->hide();
    m_editing = 0;
}

bool LotteryScreen::eventFilter(QObject *o, QEvent *e)
{
    // Only double-clicks on one of the three titles are consumed; every other event goes to the
    // base filter.
    if (e->type() == QEvent::MouseButtonDblClick)
        for (int k = 1; k <= 3; ++k)
            if (o == m_titles[k - 1]) {
                editTitle(k);
                return true;
            }
    return Screen::eventFilter(o, e);
}

bool LotteryScreen::handleKey(QKeyEvent *e)
{
    // Typing in the title editor goes to the editor (Esc there cancels).
    if (m_editor->isVisible()) {
        if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Escape) {
            cancelTitle();
            return true;
        }
        // Returning false lets every other key reach the line edit.
        return false;
    }
    if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Escape) {
        exitScreen();
        return true;
    }
    // Keys other than Esc are not consumed here.
    return false;
}
