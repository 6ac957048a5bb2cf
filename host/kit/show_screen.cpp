/*
 * Base of the show screens. It names itself from its identifier, sends keys through a KeyPreview
 * to the virtual handleKey, and gives subclasses services from the AppContext: a lazily made media
 * player, opening screens by identifier, and error and info dialogs. It also builds shared pieces:
 * an off-screen focus holder, a bottom-layer background picture over a painted gradient, and
 * hidden bars that BarBuilder fills from left to right.
 */
#include "host/kit/show_screen.h"
#include "common/ui/host_window.h"
#include "common/ui/looks.h"

#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/key_preview.h"
#include "host/kit/picture_box.h"
#include "host/media/players.h"
#include "host/media/volume.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

ShowScreen::ShowScreen(AppContext &ctx, ScreenId id, const QString &title, QWidget *parent)
    : Screen(parent), m_ctx(ctx), m_id(id)
{
    setObjectName(QLatin1String(screenObjectName(id)));
    setWindowTitle(title);
    // The lambda calls the virtual handleKey, so subclass overrides receive the previewed keys.
    m_preview = new KeyPreview(this, [this](QKeyEvent *e) { return handleKey(e); });
}

ShowScreen::~ShowScreen() = default;

QLineEdit *ShowScreen::focusHolder()
{
    if (!m_focusHolder) {
        m_focusHolder = new QLineEdit(this);
        m_focusHolder->setObjectName(QStringLiteral("Edit1"));
        // Placed outside the screen so it can hold focus unseen; with input methods off, keys
        // arrive as plain key events.
        m_focusHolder->setGeometry(-400, 10, 100, 22);
        m_focusHolder->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    return m_focusHolder;
}

void ShowScreen::takeFocus() { focusHolder()->setFocus(Qt::OtherFocusReason); }

void ShowScreen::setKeyPreview(bool on) { m_preview->setEnabled(on); }

bool ShowScreen::keyPreview() const { return m_preview->isEnabled(); }

bool ShowScreen::handleKey(QKeyEvent *) { return false; }

MediaPlayer *ShowScreen::createPlayer()
{
    // Returns null when the context has no player factory; volume is attached only when a volume
    // control exists.
    if (!m_ctx.players)
        return nullptr;
    MediaPlayer *p = m_ctx.players->createMediaPlayer(this);
    if (p && m_ctx.volume)
        m_ctx.volume->attach(p);
    return p;
}

MediaPlayer *ShowScreen::player()
{
    // Made on first use and reused; a null result is retried on the next call.
    if (!m_player)
        m_player = createPlayer();
    return m_player;
}

bool ShowScreen::openScreen(ScreenId id, std::function<void()> onReturn)
{
    // An unregistered screen, or a screen not yet adopted by a stack, fails without showing
    // anything.
    Screen *s = m_ctx.screens.get(id);
    if (!s || !stack())
        return false;
    return stack()->push(s, std::move(onReturn));
}

void ShowScreen::reportError(const QString &text) const
{
    if (m_ctx.dialogs)
        m_ctx.dialogs->error(text);
}

void ShowScreen::reportInfo(const QString &text) const
{
    if (m_ctx.dialogs)
        m_ctx.dialogs->info(text);
}

void ShowScreen::placeOnStage()
{
    // A screen shown in another window (the operator console) is placed by
    // that window; only a screen that is its own window is moved here.
    if (auto *w = qobject_cast<ShowWindow *>(hostWindow(this)))
        w->placeOnScreen();
    else if (window() == this)
        setGeometry(0, 0, 1024, 768);
}

PictureBox *ShowScreen::addBackgroundPicture(const QString &objectName)
{
    if (!m_background) {
        m_background = new PictureBox(this);
        m_background->setGeometry(0, 0, 1024, 768);
        // Lowered beneath the screen's other children; a later call renames the same picture.
        m_background->lower();
    }
    m_background->setObjectName(objectName);
    return m_background;
}

bool ShowScreen::showBackground(const QString &path)
{
    if (!m_background)
        addBackgroundPicture(QStringLiteral("Image1"));
    // An empty or missing path skips loading. A failed load keeps the old pixmap, so the picture
    // is cleared explicitly.
    if (!path.isEmpty() && QFileInfo::exists(path) && m_background->load(path))
        return true;
    m_background->clear(); // the painted stand-in shows through
    return false;
}

void ShowScreen::paintBackground(QPainter &p)
{
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(12, 30, 70));
    g.setColorAt(1, QColor(4, 12, 34));
    p.fillRect(rect(), g);
}

void ShowScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackground(p);
}

QWidget *ShowScreen::addBar(const QString &objectName, const QRect &geometry, const QString &styleSheet)
{
    auto *bar = new QWidget(this);
    bar->setObjectName(objectName);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(styleSheet);
    bar->setGeometry(geometry);
    // Bars start hidden; the caller decides when to show them.
    bar->hide();
    return bar;
}

QLabel *ShowScreen::addBarLine(QWidget *bar, const QString &objectName, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(bar);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setGeometry(geometry);
    return l;
}

QLabel *BarBuilder::label(const QString &text, int w)
{
    auto *l = new QLabel(text, m_bar);
    l->setGeometry(m_x, m_top, w, m_height);
    l->setAlignment(Qt::AlignCenter);
    // A label advances the cursor by its width with no gap, button adds its gap, and buttonAt does
    // not advance at all.
    m_x += w;
    return l;
}

QToolButton *BarBuilder::buttonAt(const QString &objectName, const QString &caption, int w, int top, int height)
{
    auto *b = new QToolButton(m_bar);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setGeometry(m_x, top, w, height);
    // Clicking does not take keyboard focus from the screen's key handling.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton *BarBuilder::button(const QString &objectName, const QString &caption, int w, int gap)
{
    QToolButton *b = buttonAt(objectName, caption, w, m_top, m_height);
    m_x += w + gap;
    return b;
}

QString controlBarStyle(const QString &barName, int buttonPx, int labelPx, int padPx)
{
    // The bar name and the three pixel sizes fill the sheet's placeholders in this order.
    return looks::sheet(Look::KitControlBar)
        .arg(barName)
        .arg(buttonPx)
        .arg(labelPx)
        .arg(padPx);
}
