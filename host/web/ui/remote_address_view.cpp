/*
 * Shows an address as a title, a QR code and a line of text, read fresh from a Source callback
 * each time the view is shown or refreshed; when the callback gives an empty address, the code is
 * hidden and the text gives the reason instead. The onStage flag selects larger type, white ink, a
 * visible warning line and a self-drawn rounded panel in place of the styled background.
 * RemoteButton owns one console-side view as a separate tool window, shows or hides it on each
 * click, and places it under the button.
 */
#include "host/web/ui/remote_address_view.h"

#include "host/kit/fonts.h"
#include "host/web/qr_code.h"
#include "host/web/ui/join_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kAddressCodeSide = 280; // over the 240 pixels a phone's camera needs from a few steps
}

RemoteAddressView::RemoteAddressView(Source source, bool onStage, QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_onStage(onStage)
{
    setObjectName(QStringLiteral("remote_address"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 14, 18, 14);
    v->setSpacing(8);
    // Every label is plain text, centred and wrapped. Its colour is set through the palette's
    // WindowText role, so the stage colours hold without a style sheet.
    auto label = [this](const char *name, int px, bool bold, const QColor &colour) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setFont(pixelFont(QStringLiteral("黑体"), px, bold));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        return l;
    };
    // On the stage the text is white on the dark panel that paintEvent draws; in the console it
    // keeps the widget's normal text colour.
    const QColor ink = onStage ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    m_title = label("lab_remote_title", onStage ? 30 : 18, true, onStage ? QColor(255, 214, 102) : ink);
    m_title->setText(QStringLiteral("主持人手机：扫码打开提词与遥控"));
    m_code = new QrView(this);
    m_code->setObjectName(QStringLiteral("qr_remote"));
    m_code->setFixedSize(kAddressCodeSide, kAddressCodeSide);
    m_text = label("lab_remote_address", onStage ? 18 : 14, false, ink);
    m_text->setTextInteractionFlags(onStage ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
    m_warning = label("lab_remote_warning", onStage ? 20 : 13, true, QColor(255, 90, 90));
    m_warning->setText(QStringLiteral("注意：观众能看到此画面！扫码后按 Shift+J 或 Esc 关闭"));
    m_warning->setVisible(onStage);
    v->addWidget(m_title);
    v->addWidget(m_code, 0, Qt::AlignHCenter);
    v->addWidget(m_text);
    v->addWidget(m_warning);
    // The stage view turns off the styled background, so only the rounded panel from paintEvent
    // fills it.
    if (onStage)
        setAttribute(Qt::WA_StyledBackground, false);
}

void RemoteAddressView::refresh()
{
    QString problem;
    // A missing callback counts as an empty address. The problem string stays empty unless the
    // callback writes a reason, and then the fixed fallback text is shown.
    m_address = m_source ? m_source(&problem) : QString();
    m_code->setModules(m_address.isEmpty() ? QrMatrix() : qrEncode(m_address));
    m_code->setVisible(!m_address.isEmpty());
    m_text->setText(m_address.isEmpty() ? (problem.isEmpty() ? QStringLiteral("手机网页未开启") : problem) : m_address);
}

void RemoteAddressView::showEvent(QShowEvent *e)
{
    // Refreshing before the base handler means every show reads the current address rather than
    // the one from the previous show.
    refresh();
    QWidget::showEvent(e);
}

void RemoteAddressView::keyPressEvent(QKeyEvent *e)
{
    // As a window of its own (in the console) Esc puts it away.
    if (e->key() == Qt::Key_Escape && isWindow()) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

void RemoteAddressView::paintEvent(QPaintEvent *e)
{
    if (m_onStage) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 214, 102), 3));
        p.setBrush(QColor(40, 4, 14, 235));
        // The rectangle is inset by 2 pixels so the 3-pixel pen is not clipped at the widget's
        // edge.
        p.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 14, 14);
    }
    QWidget::paintEvent(e);
}

RemoteButton::RemoteButton(RemoteAddressView::Source source, QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("RemoteButton"));
    setText(QStringLiteral("主持人手机"));
    setToolTip(QStringLiteral("主持人手机的地址和二维码（只在操作台显示）"));
    setFocusPolicy(Qt::NoFocus);
    // A window of its own beside the console, never on the stage.
    m_view = new RemoteAddressView(std::move(source), false, this);
    m_view->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    m_view->setWindowTitle(QStringLiteral("主持人手机"));
    m_view->hide();
    connect(this, &QToolButton::clicked, this, &RemoteButton::toggle);
}

void RemoteButton::toggle()
{
    if (m_view->isVisible()) {
        m_view->hide();
        return;
    }
    m_view->refresh();
    // The width is fixed first so that adjustSize() computes the height of the wrapped text at 360
    // pixels.
    m_view->setFixedWidth(360);
    m_view->adjustSize();
    // Below the button, inside the console's screen.
    const QPoint at = mapToGlobal(QPoint(width() - m_view->width(), height()));
    // The right edges line up: with a 100-pixel button, the 360-pixel view starts 260 pixels left
    // of the button's left edge.
    m_view->move(at);
    m_view->show();
    m_view->raise();
}
