/*
 * Implements the screen stack and the stage window. ScreenStack keeps the pushed screens in order
 * with their continuations. Each push or pop switches the visible page, runs the screen's show,
 * close or activate step, and emits topChanged. Operator screens are moved into an optional
 * console stack while a backdrop covers the stage. ShowWindow chooses a physical screen and covers
 * it; when that screen is smaller than the 1024 x 768 stage, it moves the stack into a graphics
 * scene drawn at reduced scale and watches popup shows so combo lists stay on the stage.
 */
#include "host/kit/screen.h"

#include "host/kit/stage_plan.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <QTimer>
#include <QVBoxLayout>

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setFixedSize(1024, 768);
    setAttribute(Qt::WA_StyledBackground, true);
}

bool Screen::isOnTop() const { return m_stack && m_stack->top() == this; }

bool Screen::consoleHoldsControls() const { return m_stack && m_stack->operatorHost(); }

void Screen::closeScreen()
{
    if (m_stack)
        m_stack->pop(this);
}

ScreenStack::ScreenStack(QWidget *parent) : QStackedWidget(parent) {}

void ScreenStack::adopt(Screen *s)
{
    // Safe to call again: the list is deduplicated, and re-adopting moves a screen between the
    // stage and the console, since adding it to the other stacked widget reparents it.
    s->m_stack = this;
    if (!m_adopted.contains(s))
        m_adopted << s;
    // m_host is only dereferenced when showsOnStage is false, which requires a host.
    QStackedWidget *home = showsOnStage(s) ? this : m_host.data();
    if (home->indexOf(s) < 0)
        home->addWidget(s);
}

void ScreenStack::setOperatorHost(QStackedWidget *host, QWidget *backdrop)
{
    // True only when a console appears or disappears, not when one host replaces another.
    const bool consoleChanged = bool(m_host) != bool(host);
    m_host = host;
    m_backdrop = host ? backdrop : nullptr;
    if (m_backdrop && indexOf(m_backdrop) < 0)
        addWidget(m_backdrop);
    // Only operator screens change home; every other screen already lives on the stage.
    for (const QPointer<Screen> &s : std::as_const(m_adopted))
        if (s && s->isOperatorScreen())
            adopt(s);
    // If an operator screen is on top when the console goes, this brings it onto the stage.
    if (Screen *t = top()) {
        showCurrent(t);
        t->setFocus();
    }
    if (consoleChanged)
        for (const QPointer<Screen> &s : std::as_const(m_adopted))
            if (s)
                s->onConsoleChanged();
    // The top screen may now show in the other window.
    emit topChanged(top());
}

void ScreenStack::showCurrent(Screen *t)
{
    if (showsOnStage(t)) {
        setCurrentWidget(t);
        return;
    }
    m_host->setCurrentWidget(t);
    // The stage shows the backdrop while the real screen is visible in the console.
    if (m_backdrop)
        setCurrentWidget(m_backdrop);
}

bool ScreenStack::contains(Screen *s) const
{
    for (const Entry &e : m_stack)
        if (e.screen == s)
            return true;
    return false;
}

Screen *ScreenStack::top() const { return m_stack.isEmpty() ? nullptr : m_stack.last().screen.data(); }

bool ScreenStack::push(Screen *s, std::function<void()> onReturn)
{
    // A screen already anywhere in the stack cannot be pushed a second time.
    if (!s || contains(s))
        return false;
    adopt(s);
    m_stack.append({s, std::move(onReturn)});
    showCurrent(s);
    s->setFocus();
    // The show step runs after the screen is visible and focused. On failure, pop still runs its
    // close step, the continuation and the opener's activation.
    if (!s->onShow()) {
        // The show step failed and reported why: the screen closes again.
        pop(s);
        return false;
    }
    emit topChanged(s);
    return true;
}

void ScreenStack::pop(Screen *s)
{
    // Only the top screen can be popped; any other request is ignored.
    if (m_stack.isEmpty() || m_stack.last().screen != s)
        return;
    Entry e = m_stack.takeLast();
    // The entry is removed first, so during onClose the screen is no longer the top.
    s->onClose();
    // The opener is shown and focused before the continuation runs, so the continuation sees it on
    // top.
    if (Screen *t = top()) {
        showCurrent(t);
        t->setFocus();
    }
    if (e.onReturn)
        e.onReturn();
    // The continuation may have pushed another screen; activate whatever is on top.
    if (Screen *t = top()) {
        // If the continuation pushed the same screen again, its show step has already run and it
        // is not activated.
        if (t != s) {
            showCurrent(t);
            t->onActivate();
        }
    }
    emit topChanged(top());
}

ShowWindow::ShowWindow(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    m_stack = new ScreenStack(this);
    m_stack->setGeometry(0, 0, stage_plan::kWidth, stage_plan::kHeight);
    placeOnScreen();
}

QRect ShowWindow::stageRect() const
{
    // Unscaled, the stack's own geometry is the stage. Scaled, the scene corners are mapped
    // through the view; 1 is subtracted because a QRect's bottom-right corner is inclusive.
    if (!m_proxy)
        return m_stack->geometry();
    return QRect(m_view->mapTo(this, m_view->mapFromScene(QPointF(0, 0))),
                 m_view->mapTo(this, m_view->mapFromScene(QPointF(stage_plan::kWidth, stage_plan::kHeight))) - QPoint(1, 1));
}

void ShowWindow::placeOn(QScreen *screen)
{
    m_screen = screen;
    placeOnScreen();
}

void ShowWindow::placeOnScreen()
{
    QScreen *target = m_screen;
    if (!target) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QList<StageScreen> list;
        for (QScreen *s : screens)
            list.append({s->name(), s->geometry(), s == QGuiApplication::primaryScreen()});
        const StagePlan plan = stage_plan::choose(list, m_stageScreen);
        // A negative index means the plan found no screen, which leads to the stage-sized fallback
        // below.
        if (plan.screen >= 0)
            target = screens[plan.screen];
    }
    const QRect stage(0, 0, stage_plan::kWidth, stage_plan::kHeight);
    if (!target) {
        setGeometry(stage);
        m_stack->setGeometry(stage);
        return;
    }
    // The screen first: on X each screen of a multi-screen display has its
    // own root window, and a window made on the first one cannot be moved to
    // another by its position alone.
    setScreen(target);
    if (windowHandle() && windowHandle()->screen() != target)
        windowHandle()->setScreen(target);
    const QRect g = target->geometry();
    setGeometry(g);
    // The scale is set before the stack geometry; once the stack sits in the proxy, it keeps stage
    // coordinates in the scene and is not moved.
    setDrawnScale(stage_plan::drawnScale(g.size()));
    if (!m_proxy)
        m_stack->setGeometry(stage_plan::stageRect(g.size()));
}

void ShowWindow::setDrawnScale(qreal scale)
{
    m_drawnScale = scale;
    // Switching happens only when the scale crosses 1; the view is created once and later hidden
    // and reused.
    if (scale < 1.0 && !m_proxy) {
        if (!m_view) {
            auto *scene = new QGraphicsScene(0, 0, stage_plan::kWidth, stage_plan::kHeight, this);
            m_view = new QGraphicsView(scene, this);
            m_view->setObjectName(QStringLiteral("stage_view"));
            m_view->setFrameShape(QFrame::NoFrame);
            m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_view->setBackgroundBrush(Qt::black);
            m_view->setAlignment(Qt::AlignCenter);
            m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            m_view->setFocusPolicy(Qt::StrongFocus);
        }
        // Only a widget without a parent can be embedded; it keeps its
        // screens, their state and their focus.
        QWidget *focus = m_stack->focusWidget();
        m_stack->setParent(nullptr);
        m_stack->setGeometry(0, 0, stage_plan::kWidth, stage_plan::kHeight);
        m_proxy = m_view->scene()->addWidget(m_stack);
        m_proxy->setPos(0, 0);
        m_view->show();
        // A combo box's list opens as a popup window inside the view; keep
        // it on the stage (Qt places it by the screen, which here is the
        // view's, so a list near the bottom would run off it).
        qApp->installEventFilter(this);
        // Keys typed on the stage go to the view, which hands them to the
        // stage's own focus widget.
        setFocusProxy(m_view);
        m_view->setFocus();
        m_view->scene()->setFocusItem(m_proxy);
        if (focus)
            focus->setFocus();
    } else if (scale >= 1.0 && m_proxy) {
        QWidget *focus = m_stack->focusWidget();
        // The stack is detached first so that deleting the proxy does not delete the embedded
        // stack with it.
        m_proxy->setWidget(nullptr);
        delete m_proxy;
        m_proxy = nullptr;
        setFocusProxy(nullptr);
        m_view->hide();
        qApp->removeEventFilter(this);
        m_stack->setParent(this);
        m_stack->show();
        if (focus)
            focus->setFocus();
    }
    // Does nothing when there is no proxy.
    fitView();
}

void ShowWindow::fitView()
{
    if (!m_view || !m_proxy)
        return;
    m_view->setGeometry(rect());
    m_view->setTransform(QTransform::fromScale(m_drawnScale, m_drawnScale));
    // The stage stays centred, and the window's black shows around it.
    m_view->centerOn(stage_plan::kWidth / 2.0, stage_plan::kHeight / 2.0);
}

bool ShowWindow::eventFilter(QObject *o, QEvent *e)
{
    // The filter never consumes events; it acts only on the Show of a popup window while the stage
    // is scaled.
    if (e->type() != QEvent::Show || !m_proxy || !o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    if (!w->isWindow() || !(w->windowType() == Qt::Popup))
        return false;
    QPointer<QWidget> popup = w;
    // Deferred to a later event-loop pass, after the popup has been placed; the QPointer drops the
    // work if the popup is gone.
    QTimer::singleShot(0, this, [this, popup] {
        if (!popup || !m_view)
            return;
        QGraphicsProxyWidget *proxy = popup->graphicsProxyWidget();
        if (!proxy || proxy->scene() != m_view->scene())
            return;
        const QRectF stage = m_view->sceneRect();
        QRectF r = proxy->sceneBoundingRect();
        // Example: with the stage bottom at 768, a list spanning 700 to 900 moves up to 568 to
        // 768.
        if (r.bottom() > stage.bottom())
            r.moveBottom(stage.bottom());
        if (r.right() > stage.right())
            r.moveRight(stage.right());
        // The top and left are clamped last, so a list taller than the stage keeps its top on the
        // stage.
        r.moveTop(qMax(r.top(), stage.top()));
        r.moveLeft(qMax(r.left(), stage.left()));
        if (r.topLeft() != proxy->sceneBoundingRect().topLeft())
            proxy->setPos(proxy->pos() + (r.topLeft() - proxy->sceneBoundingRect().topLeft()));
    });
    return false;
}

void ShowWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    fitView();
}

void ShowWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Black fills the margins around a centred or scaled stage.
    p.fillRect(rect(), Qt::black);
}
