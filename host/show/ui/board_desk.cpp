/*
 * Runs the boards of a round screen: the named tile boards of rounds 2, 7, 8 and 9, the round-6
 * value and question boards, and the round-3 number draw. Mouse presses on watched widgets are
 * looked up in m_places and routed to pressTile, pressValue or pressDrawNumber, and show-model
 * commands reach the same methods. State lives in the TileBoard, value6 and draw objects. The desk
 * paints widgets from them, opens questions through the question desk, and publishBoard copies the
 * result to the show model after changes. Timers drive the round 7/9 blink, the one-second round-6
 * wait, and the draw's roll and sound.
 */
#include "host/show/ui/board_desk.h"

#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/config/settings.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/buzz_desk.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/question_desk.h"
#include "host/show/question_selector.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/value_tiles.h"
#include "host/show/show_model.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>

namespace {
// Any colour not listed falls back to red.
QColor paint(TileColour c)
{
    switch (c) {
    case TileColour::Lime:
        return QColor(0, 255, 0);
    case TileColour::Red:
        return Qt::red;
    case TileColour::Yellow:
        return Qt::yellow;
    }
    return Qt::red;
}
} // namespace

BoardDesk::BoardDesk(RoundScreen &s, const BoardViews &boards, QuestionDesk &questions)
    : QObject(&s), m_screen(s), m_boards(boards), m_questions(questions)
{
    auto timer = [this](int ms, bool single) {
        auto *t = new QTimer(this);
        t->setInterval(ms);
        t->setSingleShot(single);
        return t;
    };
    // Blink every 200 ms, a single 1 s wait before a round-6 question, the draw display every 50
    // ms and its sound every 150 ms.
    blinkTimer = timer(200, false);
    valueWait = timer(1000, true);
    rollTimer = timer(50, false);
    rollSound = timer(150, false);
    connect(blinkTimer, &QTimer::timeout, this, &BoardDesk::blinkTick);
    connect(valueWait, &QTimer::timeout, this, [this] { finishWait(); });
    connect(rollTimer, &QTimer::timeout, this, &BoardDesk::rollTick);
    connect(rollSound, &QTimer::timeout, this, [this] {
        // The rolling sound is replayed on every tick only while the setting is on.
        if (m_screen.ctx().settings.rollingSoundOn())
            m_screen.playSound(QStringLiteral("滚动.wav"));
    });

    // The four named boards share board 0, so pressTile picks the board from the round. Value
    // tiles are board 1, and places count from 1.
    watch(m_boards.tiles2, 0);
    watch(m_boards.tiles7, 0);
    watch(m_boards.tiles8, 0);
    watch(m_boards.tiles6, 0);
    watch(m_boards.valueTiles, 1);
    // The draw number is board 2, and any press on it opens the drawn question.
    m_places.insert(m_boards.drawNumber, {2, 1});
    m_boards.drawNumber->installEventFilter(this);
    connect(m_boards.drawStartButton, &QAbstractButton::clicked, this, &BoardDesk::startDraw);
    connect(m_boards.drawStopButton, &QAbstractButton::clicked, this, &BoardDesk::stopDraw);

    s.addShowHook(RoundScreen::ShowStep::Round6Board, [this] { onShowStep(); });
    // Closing the round stops every timer and clears the show model's board.
    s.addCloseHook([this] {
        stopAll();
        if (ShowModel *m = m_screen.ctx().show)
            m->setBoard({});
    });
    connect(&s, &RoundScreen::viewShown, this, &BoardDesk::publishBoard);
    // A tile picked from another view runs what a click on it runs.
    if (ShowModel *m = s.ctx().show)
        connect(m, &ShowModel::commandRequested, this, [this](const ShowCommand &c) {
            // Commands are ignored while another screen is on top of this one.
            if (!m_screen.isOnTop())
                return;
            if (c.kind == ShowCommand::Kind::PickTile)
                pressTile(c.value);
            else if (c.kind == ShowCommand::Kind::PickValue)
                pressValue(c.value);
            // The draw's buttons are clicked, so everything tied to them
            // (the wired box's scan frame) runs as well.
            else if (m_screen.round() == 3 && m_screen.currentView() == rounds::View::Draw3) {
                if (c.kind == ShowCommand::Kind::DrawStart)
                    m_boards.drawStartButton->click();
                else if (c.kind == ShowCommand::Kind::DrawStop)
                    m_boards.drawStopButton->click();
                else if (c.kind == ShowCommand::Kind::DrawOpen)
                    pressDrawNumber();
            }
        });
    // Esc does nothing while the draw rolls (before any other Esc rule).
    s.addEscapeStep([this] { return draw.rolling(); }, true);
    // Going back from the round-6 question board during the second before the
    // question drops that question.
    connect(&s, &RoundScreen::goingBack, this, [this] {
        valueWait->stop();
        m_waiting = false;
        // Back from a drawn question the draw shows "0" again.
        if (m_screen.round() == 3)
            draw.resetDisplay();
        publishBoard();
    });
    registerKeys();
}

BoardDesk::~BoardDesk() = default;

void BoardDesk::watch(QList<BoardTile> &tiles, int board)
{
    for (int i = 0; i < tiles.size(); ++i) {
        // A tile's label and its frame map to the same place, so a press on either counts.
        for (QWidget *w : {static_cast<QWidget *>(tiles[i].label), static_cast<QWidget *>(tiles[i].frame)}) {
            m_places.insert(w, {board, i + 1});
            w->installEventFilter(this);
        }
    }
}

bool BoardDesk::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        const auto it = m_places.constFind(o);
        // Only left presses are handled. They are consumed, so the tile widget never sees them.
        if (it != m_places.constEnd() && me->button() == Qt::LeftButton) {
            if (it->board == 0)
                pressTile(it->index, me->modifiers());
            else if (it->board == 1)
                pressValue(it->index);
            else
                pressDrawNumber();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

// Rounds 7 and 9 share one board and one set of tiles.
TileBoard *BoardDesk::boardOfRound()
{
    switch (m_screen.round()) {
    case 2:
        return &board2;
    case 7:
    case 9:
        return &board7;
    case 8:
        return &board8;
    case 6:
        return &board6;
    default:
        return nullptr;
    }
}

QList<BoardTile> *BoardDesk::tilesOfRound()
{
    switch (m_screen.round()) {
    case 2:
        return &m_boards.tiles2;
    case 7:
    case 9:
        return &m_boards.tiles7;
    case 8:
        return &m_boards.tiles8;
    case 6:
        return &m_boards.tiles6;
    default:
        return nullptr;
    }
}

int BoardDesk::issue() const
{
    // An issue that is not a number counts as unknown (tiles stay lime; the
    // question desk reports it when a tile is chosen).
    return QuestionSelector::issueNumber(m_screen.ctx().state.current_issue).value_or(-1);
}

// ---------------------------------------------------------------- show step

void BoardDesk::onShowStep()
{
    m_captions.clear(); // the round's own names come with its board
    // Timers still running from a previous board are stopped before the new one is filled.
    stopAll();
    switch (m_screen.round()) {
    case 2:
    case 7:
    case 8:
    case 9:
        fillNamedBoard();
        break;
    case 6: {
        const Settings &set = m_screen.ctx().settings;
        QStringList values;
        for (int k = 1; k <= 4; ++k)
            values << set.valueText(k);
        // A riskMode setting of 1 turns on risk mode. The four point texts come from the settings.
        value6.reset(m_screen.settings.riskMode == 1, values);
        syncPoint();
        if (value6.riskMode())
            placeRiskValueTiles();
        // Risk mode shows the question board as it last was; the shown count
        // follows the setting.
        board6.fill(m_screen.settings.round6TileCount, [this](int p) {
            return board6.colour(p) == TileColour::Red ? 0 : 1;
        });
        paintTiles();
        break;
    }
    case 3:
        fillDraw();
        break;
    default:
        break;
    }
}

void BoardDesk::placeRiskValueTiles()
{
    // In risk mode a value tile stands for its own "分值k", so the value board
    // is laid out and captioned as in the value-first order: the captions say
    // which value a tile gives.
    const Settings &set = m_screen.ctx().settings;
    for (int k = 0; k < m_boards.valueTiles.size(); ++k) {
        const QString caption = set.valueTitle(k + 1);
        // An empty value title falls back to the trimmed point text.
        m_boards.valueTiles[k].label->setText(caption.isEmpty() ? set.valueText(k + 1).trimmed() : caption);
    }
    layOutValueTiles(m_boards.valueTiles, m_screen.settings.valueCount);
}

void BoardDesk::fillNamedBoard()
{
    const int r = m_screen.round();
    AppContext &ctx = m_screen.ctx();
    const Settings &set = ctx.settings;
    // Only reached for rounds 2, 7, 8 and 9, where both lookups return a board.
    QList<BoardTile> &tiles = *tilesOfRound();
    TileBoard &board = *boardOfRound();

    // Names and font first, then the count (a count that is not a number stops
    // the show with its message).
    const QString fontName = set.tileFontName(r).trimmed();
    const QString sizeText = set.tileFontSizeText(r).trimmed();
    // An empty size text gives 0, which leaves each label's point size unchanged.
    const int size = sizeText.isEmpty() ? 0 : set.toInteger(cfg::roundSection(r), QStringLiteral("题目大小"), sizeText);
    m_captions.clear();
    for (int i = 0; i < tiles.size(); ++i) {
        ShadowLabel *l = tiles[i].label;
        m_captions << set.tileCaption(r, i + 1).trimmed();
        l->setText(m_captions.last());
        QFont f = l->font();
        // An empty font name or "0" keeps the label's own family.
        if (!fontName.isEmpty() && fontName != QLatin1String("0"))
            f.setFamily(storedFont(fontName, 12).family());
        if (size > 0)
            f.setPointSize(size);
        l->setFont(f);
    }
    const int n = set.tileCount(r);
    // A missing frame picture leaves the designed stand-in frame.
    const QString frame = ctx.folder.picture(ProgramFolder::tileFrameName(r));
    const QString path = !frame.isEmpty() && QFileInfo::exists(frame) ? frame : QString();
    for (int i = 0; i < tiles.size(); ++i) {
        const bool shown = i < n;
        // A shown tile is cleared when there is no frame path or when loading the picture fails.
        if (shown && !(path.isEmpty() ? false : tiles[i].frame->load(path)))
            tiles[i].frame->clear();
        tiles[i].frame->setVisible(shown);
        tiles[i].label->setVisible(shown);
        // The label is raised above its frame so its caption stays visible.
        tiles[i].label->raise();
    }
    // The colours start from the bank's count of unused questions under each tile's key.
    board.fill(n, unusedCounter(false, QString()));
    paintTiles();
}

// Counts the unused questions of a tile's group: the tile number is the board
// key (rounds 2, 7, 8, 9) or, under a round-6 point value, the question number.
// -1 when the issue is not a number or the bank is missing.
std::function<int(int)> BoardDesk::unusedCounter(bool underValue, const QString &value) const
{
    AppContext &ctx = m_screen.ctx();
    const int qs = issue();
    const QString bshj = ctx.state.current_round_name;
    Bank *bank = ctx.bank;
    // The issue, round name and bank are captured by value, so the counter stays usable after this
    // call. It gives -1 for an unknown issue or a missing bank.
    return [=](int tile) {
        if (qs < 0 || !bank)
            return -1;
        GroupKey key;
        key.qs = qs;
        key.bshj = bshj;
        // For a point value "20" and tile 3, the key is tmfz "20" and th "3". On a named board
        // tmfz is "3" and th is left unset.
        key.tmfz = underValue ? value : QString::number(tile);
        if (underValue)
            key.th = QString::number(tile);
        return bank->countUnused(key);
    };
}

void BoardDesk::fillRound6Question()
{
    AppContext &ctx = m_screen.ctx();
    const Settings &set = ctx.settings;
    const int k = value6.level();
    m_boards.valueCaption->setText(value6.pointValue() + QStringLiteral("分"));
    m_boards.valueCaptionBox->setVisible(m_screen.settings.showValueCaption);
    // Only levels 1..3 bring their own captions; level 4 keeps the captions already on the tiles.
    if (k >= 1 && k <= 3) {
        m_captions.clear();
        for (int i = 0; i < m_boards.tiles6.size(); ++i) {
            m_captions << set.round6TileCaption(k, i + 1).trimmed();
            m_boards.tiles6[i].label->setText(m_captions.last());
        }
    }
    const int n = m_screen.settings.round6TileCount;
    for (int i = 0; i < m_boards.tiles6.size(); ++i) {
        m_boards.tiles6[i].frame->setVisible(i < n);
        m_boards.tiles6[i].label->setVisible(i < n);
    }
    // Each new value starts from an all-lime board before the bank's counts are applied.
    board6.allLime();
    board6.fill(n, unusedCounter(true, value6.pointValue()));
    paintTiles();
}

void BoardDesk::fillDraw()
{
    AppContext &ctx = m_screen.ctx();
    QStringList numbers;
    const int qs = issue();
    if (qs >= 0 && ctx.bank) {
        GroupKey key;
        key.qs = qs;
        key.bshj = ctx.state.current_round_name;
        // Only questions not yet used go into the draw, identified by their ctsx number.
        for (const Question &q : ctx.bank->listGroup(key))
            if (!q.tmyes)
                numbers << QString::number(q.ctsx);
    }
    draw.fill(numbers);
    m_boards.drawList->clear();
    m_boards.drawList->addItems(numbers);
    m_boards.drawCount->setText(QString::number(draw.count()));
    m_boards.drawNumber->setText(draw.display());
}

void BoardDesk::paintTiles()
{
    TileBoard *board = boardOfRound();
    QList<BoardTile> *tiles = tilesOfRound();
    if (!board || !tiles)
        return;
    // Tile i is painted from place i + 1, hidden tiles included.
    for (int i = 0; i < tiles->size(); ++i)
        (*tiles)[i].label->setColor(paint(board->colour(i + 1)));
    publishBoard();
}

rounds::View BoardDesk::boardView() const
{
    switch (m_screen.round()) {
    case 2:
        return rounds::View::Board2;
    case 6:
        return rounds::View::QuestionBoard6;
    case 7:
    case 9:
        return rounds::View::Board7;
    case 8:
        return rounds::View::Board8;
    default:
        return rounds::View::Home;
    }
}

void BoardDesk::publishBoard()
{
    ShowModel *m = m_screen.ctx().show;
    if (!m)
        return;
    ShowModel::Board b;
    const TileBoard *board = boardOfRound();
    if (board) {
        b.round = m_screen.round();
        b.shown = m_screen.currentView() == boardView();
        // Risk mode: a red tile still leads on to the value board.
        const bool anyColour = b.round == 6 && value6.riskMode();
        for (int p = 1; p <= board->shownCount(); ++p) {
            // No tile can be taken during the round-6 wait. In risk mode any tile leads on while
            // the board is not blinking.
            const bool takes = !m_waiting && (board->takesPlace(p) || (anyColour && !board->blinking()));
            // A place with no caption gets an empty one through value().
            b.tiles << ShowModel::Tile{p, m_captions.value(p - 1), board->colour(p), takes};
        }
    }
    if (b.round == 6) {
        // The value tiles a click takes (as pressValue), each captioned with
        // the points it gives and its own title.
        const Settings &set = m_screen.ctx().settings;
        b.valuesShown = m_screen.currentView() == rounds::View::ValueBoard6;
        // The value count is clamped to 2..4, so a setting of 1 shows two value tiles and 6 shows
        // four.
        const int n = std::min<int>(4, std::max(2, m_screen.settings.valueCount));
        for (int k = 1; k <= n; ++k) {
            const QString title = set.valueTitle(k).trimmed();
            QString caption = set.valueText(k).trimmed() + QStringLiteral("分");
            if (!title.isEmpty() && title != QLatin1String("0"))
                caption += QLatin1Char(' ') + title;
            b.values << ShowModel::Tile{k, caption, value6.valueRed(k) ? TileColour::Red : TileColour::Lime, !m_waiting};
        }
    }
    if (m_screen.round() == 3) {
        ShowModel::Draw &d = b.draw;
        d.shown = m_screen.currentView() == rounds::View::Draw3;
        d.rolling = draw.rolling();
        d.display = draw.display();
        d.left = draw.count();
        // The draw opens when openable() gives a number other than 0.
        d.opens = draw.openable() != 0;
    }
    m->setBoard(b);
}

void BoardDesk::paintValues()
{
    // Value tiles are red where value6 reports red and blue otherwise.
    for (int k = 0; k < m_boards.valueTiles.size(); ++k)
        m_boards.valueTiles[k].label->setColor(value6.valueRed(k + 1) ? QColor(Qt::red) : QColor(Qt::blue));
}

// ---------------------------------------------------------------- tiles

void BoardDesk::pressTile(int place, Qt::KeyboardModifiers mods)
{
    const int r = m_screen.round();
    TileBoard *board = boardOfRound();
    // Presses on hidden places and presses during the round-6 wait are dropped before anything is
    // published.
    if (!board || m_waiting || !board->isShown(place))
        return;
    // Whatever the press started (a blink, the wait before a question) is
    // what the other views see next.
    const auto published = qScopeGuard([this] { publishBoard(); });
    // Shift opens the font dialog on rounds 2 and 8 on any tile, but on rounds 7 and 9 only on
    // place 1.
    if ((mods & Qt::ShiftModifier) && (r == 2 || r == 8 || ((r == 7 || r == 9) && place == 1))) {
        chooseFont(place);
        return;
    }
    const RoundSettings &rs = m_screen.settings;
    switch (r) {
    case 2: {
        // choose returns 0 when the place cannot be taken, and nothing changes.
        const int tile = board->choose(place);
        if (!tile)
            return;
        paintTiles();
        // Round 2 resets countdown kinds 0, 1 and 3 to the round's lengths before the question
        // opens.
        m_screen.session().setCountdown(0, rs.countdowns[0]);
        m_screen.session().setCountdown(1, rs.countdowns[1]);
        m_screen.session().setCountdown(3, rs.countdowns[3]);
        m_questions.openGroupQuestion(tile);
        return;
    }
    case 8: {
        const int tile = board->choose(place);
        if (!tile)
            return;
        paintTiles();
        m_questions.openGroupQuestion(tile);
        return;
    }
    case 7:
    case 9:
        // Rounds 7 and 9 open their question when the blink ends in blinkTick, not here.
        if (!board->beginBlink(place))
            return;
        m_screen.session().setCountdown(1, rs.countdowns[1]);
        blinkTimer->start();
        return;
    case 6:
        // Presses are ignored unless the round-6 question board is visible.
        if (!m_boards.round6Board->isVisibleTo(&m_screen))
            return;
        if (!value6.riskMode()) {
            const int tile = board->choose(place);
            if (!tile)
                return;
            value6.setTile(tile);
            paintTiles();
            // The screen is repainted at once, so the red tile shows during the one-second wait.
            m_screen.repaint();
            // The board takes no clicks during the second before the question.
            m_waiting = true;
            valueWait->start();
        } else {
            // Tile first: a lime tile is remembered and turns red; a red one
            // keeps the tile remembered before. Either way the value board
            // comes next.
            if (const int tile = board->choose(place)) {
                value6.setTile(tile);
                paintTiles();
                m_screen.repaint();
            }
            paintValues();
            m_screen.showView(rounds::View::ValueBoard6);
        }
        return;
    default:
        return;
    }
}

void BoardDesk::blinkTick()
{
    TileBoard *board = boardOfRound();
    // The timer stops when there is no board or when the blink has already ended.
    if (!board || !board->blinking()) {
        blinkTimer->stop();
        return;
    }
    const bool done = board->blinkTick();
    paintTiles();
    if (done) {
        blinkTimer->stop();
        // The question opened is the tile the blink landed on.
        m_questions.openGroupQuestion(board->lastChosen());
    }
}

void BoardDesk::pressValue(int k)
{
    // These checks come before the guard, so their early returns publish nothing.
    if (m_screen.round() != 6 || m_waiting || !m_boards.valueBoard->isVisibleTo(&m_screen))
        return;
    const auto published = qScopeGuard([this] { publishBoard(); });
    // With a value count of 3, keys above 3 are dropped.
    if (k < 1 || k > std::min<int>(4, std::max(2, m_screen.settings.valueCount)))
        return;
    value6.chooseValue(k);
    syncPoint();
    paintValues();
    if (!value6.riskMode()) {
        // In value-first order the tile is cleared, and the question board is filled under the
        // chosen value.
        value6.setTile(0);
        fillRound6Question();
        m_screen.showView(rounds::View::QuestionBoard6);
    } else {
        // In risk mode the tile was chosen before the value, so the question opens at once.
        openValue();
    }
}

void BoardDesk::syncPoint() { m_screen.session().setPoint(value6.pointValue(), value6.level()); }

void BoardDesk::chooseLevel(int k)
{
    if (m_screen.round() != 6 || m_waiting || !m_boards.valueBoard->isVisibleTo(&m_screen))
        return;
    value6.chooseLevel(k);
    syncPoint();
    paintValues();
    publishBoard();
}

void BoardDesk::registerKeys()
{
    // 1, 2, 3 on the round-6 value board choose the point level; the same
    // keys then mark options (added before this desk).
    const QList<int> digits = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    const QList<int> shifted = {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign};
    // Key_At gives level 2 as Key_2 does, and Key_NumberSign level 3, so a shifted digit counts
    // the same.
    m_screen.keys.insertBefore(QStringLiteral("option_marks"), QStringLiteral("point_level"), digits + shifted,
                               RoundKeyMap::Mods::Any, [digits, shifted, this](const KeyStroke &k) {
                                   chooseLevel(digits.contains(k.key) ? int(digits.indexOf(k.key)) + 1
                                                                      : int(shifted.indexOf(k.key)) + 1);
                               });
}

bool BoardDesk::finishWait()
{
    // Returns false and does nothing when no wait is pending, such as after going back.
    if (!m_waiting)
        return false;
    valueWait->stop();
    m_waiting = false;
    // The wait is cleared before the question opens, so the board takes clicks again afterwards.
    openValue();
    publishBoard();
    return true;
}

void BoardDesk::openValue()
{
    int value = 0, tile = 0, level = 0;
    // A point value that is not a whole number selects nothing.
    if (value6.openArguments(&value, &tile, &level))
        m_questions.openValueQuestion(value, tile, level);
}

void BoardDesk::chooseFont(int place)
{
    AppContext &ctx = m_screen.ctx();
    QList<BoardTile> *tiles = tilesOfRound();
    if (!ctx.dialogs || !tiles || place < 1 || place > tiles->size())
        return;
    const QFont current = (*tiles)[place - 1].label->font();
    const auto chosen = ctx.dialogs->chooseFont(current);
    if (!chosen)
        return;
    // A font sized in pixels reports a point size of 0 or less. QFontInfo then gives the resolved
    // point size.
    int size = chosen->pointSize();
    if (size <= 0)
        size = QFontInfo(*chosen).pointSize();
    // Takes effect the next time the round opens.
    if (!ctx.settings.setTileFont(m_screen.round(), chosen->family(), size))
        ctx.dialogs->error(QStringLiteral("题板字体没有写入设置文件：%1").arg(ctx.settings.lastError()));
}

// ---------------------------------------------------------------- draw

void BoardDesk::startDraw()
{
    // Outside round 3, or when the draw cannot start, nothing changes.
    if (m_screen.round() != 3 || !draw.start())
        return;
    m_boards.drawNumber->setText(draw.display());
    rollTimer->start();
    rollSound->start();
    publishBoard();
}

void BoardDesk::rollTick()
{
    draw.tick();
    m_boards.drawNumber->setText(draw.display());
}

void BoardDesk::stopDraw()
{
    if (!draw.stop())
        return;
    rollTimer->stop();
    rollSound->stop();
    m_boards.drawNumber->setText(draw.display());
    m_boards.drawList->clear();
    // After the stop, the list and the count are rebuilt from the draw's numbers.
    m_boards.drawList->addItems(draw.numbers());
    m_boards.drawCount->setText(QString::number(draw.count()));
    if (m_screen.ctx().settings.rollingSoundOn())
        m_screen.playSound(QStringLiteral("停止滚动.wav"));
    publishBoard();
}

void BoardDesk::pressDrawNumber()
{
    // An openable() of 0 means there is no drawn number to open.
    if (const int n = draw.openable())
        m_questions.openDrawnQuestion(n);
}

void BoardDesk::stopAll()
{
    blinkTimer->stop();
    valueWait->stop();
    rollTimer->stop();
    rollSound->stop();
    // Clearing the wait here lets the board take clicks again after a round change or close.
    m_waiting = false;
    publishBoard();
}
