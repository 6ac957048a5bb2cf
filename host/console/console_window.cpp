#include "host/console/console_window.h"

#include "host/console/notice_strip.h"
#include "host/kit/dialogs.h"
#include "host/kit/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

ConsoleWindow::ConsoleWindow(Dialogs *dialogs, QWidget *parent) : QWidget(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("ConsoleWindow"));
    setWindowTitle(QStringLiteral("操作台"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_strip = new NoticeStrip(this);
    // The strip's row also holds the window's own buttons (addStripButton).
    m_stripRow = new QHBoxLayout;
    m_stripRow->setContentsMargins(0, 0, 0, 0);
    m_stripRow->setSpacing(0);
    m_stripRow->addWidget(m_strip, 1);
    layout->addLayout(m_stripRow);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    // The panel fills the window; on a screen too small for all its
    // sections it scrolls rather than squeeze them.
    m_panelPage = new QScrollArea(m_pages);
    m_panelPage->setObjectName(QStringLiteral("console_panel_page"));
    m_panelPage->setWidgetResizable(true);
    m_panelPage->setFrameShape(QFrame::NoFrame);
    m_panelPage->setFocusPolicy(Qt::NoFocus);
    m_panelPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pages->addWidget(m_panelPage);

    // A preparation screen keeps its 1024 x 768 layout; a smaller console
    // scrolls it rather than cut it off.
    m_operatorPage = new QScrollArea(m_pages);
    m_operatorPage->setObjectName(QStringLiteral("console_screens"));
    m_operatorPage->setAlignment(Qt::AlignCenter);
    m_operatorPage->setFrameShape(QFrame::NoFrame);
    m_operatorStack = new QStackedWidget;
    m_operatorStack->setFixedSize(1024, 768);
    m_operatorPage->setWidget(m_operatorStack);
    m_pages->addWidget(m_operatorPage);

    auto *placeholder = new QLabel(QStringLiteral("操作台"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setPanel(placeholder);
    resize(1024, 700);
    // The window itself holds the focus, not the first text field of the
    // panel, so that show keys typed here reach the stage.
    setFocusPolicy(Qt::StrongFocus);
    qApp->installEventFilter(this);
}

ConsoleWindow::~ConsoleWindow()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The screens shown here belong to the stack; hand them back before this
    // window's children are deleted.
    if (m_stack && m_stack->operatorHost() == m_operatorStack)
        m_stack->setOperatorHost(nullptr, nullptr);
}

void ConsoleWindow::setPanel(QWidget *panel)
{
    if (panel == m_panel)
        return;
    delete m_panelPage->takeWidget();
    m_panel = panel;
    if (panel)
        m_panelPage->setWidget(panel);
}

void ConsoleWindow::attach(ScreenStack *stack)
{
    if (m_stack)
        disconnect(m_stack, nullptr, this, nullptr);
    m_stack = stack;
    if (!stack)
        return;
    connect(stack, &ScreenStack::topChanged, this, &ConsoleWindow::topChanged);
    topChanged(stack->top());
}

void ConsoleWindow::addStripButton(QWidget *button)
{
    button->setParent(this);
    m_stripRow->addWidget(button, 0);
}

void ConsoleWindow::setMessages(MessageLog *log) { m_strip->setLog(log); }

bool ConsoleWindow::showsOperatorScreen() const { return m_pages->currentWidget() == m_operatorPage; }

void ConsoleWindow::topChanged(Screen *top)
{
    const bool here = top && m_stack && !m_stack->showsOnStage(top);
    m_pages->setCurrentWidget(here ? static_cast<QWidget *>(m_operatorPage) : m_panelPage);
    if (here && isVisible())
        top->setFocus();
    else if (!here)
        takeShowKeys();
}

void ConsoleWindow::takeShowKeys()
{
    QWidget *f = focusWidget();
    if (!f || f->testAttribute(Qt::WA_InputMethodEnabled))
        setFocus(Qt::OtherFocusReason);
}

void ConsoleWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!showsOperatorScreen())
        takeShowKeys();
}

QWidget *ConsoleWindow::keyTarget() const
{
    Screen *top = m_stack ? m_stack->top() : nullptr;
    if (!top || !m_stack->showsOnStage(top))
        return nullptr;
    return top->focusWidget() ? top->focusWidget() : top;
}

bool ConsoleWindow::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    if (!o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    if (w->window() != this || m_operatorPage->isAncestorOf(w))
        return false;
    // Text typed into a field of the panel (a score entry) stays there, also
    // a key the field leaves to its parents.
    QWidget *field = focusWidget();
    if (field && field->testAttribute(Qt::WA_InputMethodEnabled) && (w == field || w->isAncestorOf(field)))
        return false;
    if (w->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    QWidget *target = keyTarget();
    if (!target)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), ushort(k->count()));
    QApplication::sendEvent(target, &copy);
    return true;
}

void ConsoleWindow::closeEvent(QCloseEvent *e)
{
    if (m_dialogs && !m_dialogs->askYesNo(QStringLiteral("关闭操作台将结束本场比赛并退出程序。确定关闭吗？"))) {
        e->ignore();
        return;
    }
    e->accept();
    emit endShowRequested();
}
