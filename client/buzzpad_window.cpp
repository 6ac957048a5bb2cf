/*
 * Builds the buzzer client's fixed-geometry window in the constructor, then lets showStep start
 * each session by reading config.ini, pointing ClientLink at the host and starting its retries.
 * Records from the link go to ClientDisplay::handle, and refresh copies the display state into the
 * labels only when handle reports a change. A buzz-in comes from a Space release or a left-button
 * release on the lab_qd label, and it is sent only while m_connected is true; setConnected keeps
 * that flag in step with the link. Errors go through m_report, which shows a message box unless
 * setErrorReporter replaces it.
 */
#include "client/buzzpad_window.h"
#include "common/ui/looks.h"
#include "common/path_lookup.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

const QString BuzzpadWindow::kTitle = QStringLiteral("网络抢答器客户端-Korvane");
const QString BuzzpadWindow::kConnected = QStringLiteral("正常");
// kDisconnected is the status text at construction and again whenever connectToHost starts a new
// attempt.
const QString BuzzpadWindow::kDisconnected = QStringLiteral("断开");

// The default artwork is built into the client library.
static void initArtwork() { Q_INIT_RESOURCE(buzzpad); }

namespace {
const QString kArtFolder = QStringLiteral("客户端图片");
// Tops of the six score rows. Labels 1 to 6 use them in the left column at x 69, and labels 7 to
// 12 reuse them through i % 6 in the right column at x 913.
const int kScoreTops[6] = {96, 163, 232, 297, 370, 444};

// Sizes are in pixels so that the text fits the fixed label rectangles. The constructor maps this
// family to Noto Sans CJK SC for systems that lack it.
QFont pixelFont(int px, bool bold = true)
{
    QFont f(QStringLiteral("黑体"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The label is a child of parent, so Qt's object tree owns and deletes it, and callers keep only
// the raw pointer.
QLabel *label(QWidget *parent, const char *name, const QRect &r, const QFont &f, const QString &style,
              Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    l->setFont(f);
    l->setStyleSheet(style);
    l->setAlignment(align);
    // Host and settings texts are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    // Space belongs to the buzz-in, never to a focused button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// m_questionPt starts as 29 px expressed in points at 96 dpi: 29 * 72 / 96 = 21.75 pt.
BuzzpadWindow::BuzzpadWindow(int station, const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_station(station), m_folder(folder), m_display(station),
      m_questionPt(29 * 72.0 / 96.0)
{
    // Registers the resources compiled into the client library; it must run before picture() falls
    // back to the ":/buzzpad/..." paths.
    initArtwork();
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"));
    setObjectName(QStringLiteral("Tfrm_main"));
    setWindowTitle(kTitle);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(looks::sheet(Look::BuzzpadWindow));
    m_report = [this](const QString &text) { QMessageBox::critical(this, kTitle, text); };

    // Artwork labels scale their pixmap to their geometry and let mouse events pass through, so
    // hover and clicks reach lab_qd and the buttons instead of the pictures.
    auto picLabel = [this](const char *name, const QRect &r) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
        l->setScaledContents(true);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    m_image1 = picLabel("Image1", {0, 0, 1024, 768});
    m_image1->setPixmap(picture(QStringLiteral("背景.png"), QStringLiteral(":/buzzpad/background.png")));
    // Image4 lies at x 1024, past a 1024-wide window, and is only seen when showStep widens the
    // window to 2048 for a station build.
    m_image4 = picLabel("Image4", {1024, 0, 1024, 768});
    m_image4->setPixmap(picture(QStringLiteral("队伍屏背景.png"), QStringLiteral(":/buzzpad/team.png")));
    m_image2 = picLabel("Image2", {298, 551, 435, 201});
    m_image2->setPixmap(picture(QStringLiteral("抢答按钮悬停.png"), QStringLiteral(":/buzzpad/hover.png")));
    // The hover and pressed pictures stay hidden until eventFilter shows them for lab_qd.
    m_image2->hide();
    m_image3 = picLabel("Image3", {323, 595, 380, 132});
    m_image3->setPixmap(picture(QStringLiteral("抢答按钮按下.png"), QStringLiteral(":/buzzpad/pressed.png")));
    m_image3->hide();

    const QString red = looks::sheet(Look::BuzzpadRedFigures);
    // Twelve score labels, with 1 to 6 on the left and 7 to 12 on the right; refresh hides every
    // label past shownScores but leaves its text alone.
    for (int i = 0; i < 12; ++i) {
        const int x = i < 6 ? 69 : 913;
        const QByteArray name = "lab_df" + QByteArray::number(i + 1);
        m_scores[i] = label(this, name.constData(), {x, kScoreTops[i % 6], 100, 47}, pixelFont(38), red,
                            Qt::AlignCenter);
        m_scores[i]->setText(QStringLiteral("0000"));
    }

    m_panelTm = new QFrame(this);
    m_panelTm->setObjectName(QStringLiteral("Panel_tm"));
    m_panelTm->setGeometry(183, 84, 651, 495);
    m_panelTm->setStyleSheet(looks::sheet(Look::BuzzpadQuestionPanel));
    m_tm = label(m_panelTm, "lab_tm", {4, 4, 643, 425}, pixelFont(29, false),
                 looks::sheet(Look::BuzzpadQuestion), Qt::AlignLeft | Qt::AlignVCenter);
    m_tm->setWordWrap(true);
    m_tm->setMargin(6);
    m_da = label(m_panelTm, "lab_da", {4, 433, 643, 58}, pixelFont(53),
                 looks::sheet(Look::BuzzpadAnswer), Qt::AlignCenter);
    // Replaces the 29 px font just set with a point size; from here on the question font is kept
    // in points, and fontBigger and fontSmaller move it in steps of 2.
    setQuestionPointSize(m_questionPt);

    m_djs = label(this, "lab_djs", {434, 26, 153, 47}, pixelFont(47), red, Qt::AlignCenter);

    // lab_qd is the buzz button: a bare label whose hover, press and release are handled in
    // eventFilter. WA_Hover makes Qt deliver HoverEnter and HoverLeave to it.
    m_qd = new QLabel(this);
    m_qd->setObjectName(QStringLiteral("lab_qd"));
    m_qd->setGeometry(325, 595, 380, 132);
    m_qd->setAttribute(Qt::WA_Hover);
    m_qd->setCursor(Qt::PointingHandCursor);
    m_qd->setToolTip(QStringLiteral("抢答快捷键：Space（空格键）"));
    m_qd->installEventFilter(this);

    auto *bigger = button(this, "SpeedButton2", QStringLiteral("字体放大+"), {183, 584, 75, 22});
    auto *smaller = button(this, "SpeedButton3", QStringLiteral("字体缩小-"), {759, 584, 75, 22});
    auto *server = button(this, "SpeedButton1", QStringLiteral("服务器设置"), {11, 688, 101, 34});
    auto *test = button(this, "but_qdcs", QStringLiteral("抢答器测试"), {913, 687, 101, 34});
    connect(bigger, &QPushButton::clicked, this, [this] { fontBigger(); });
    connect(smaller, &QPushButton::clicked, this, [this] { fontSmaller(); });
    connect(server, &QPushButton::clicked, this, &BuzzpadWindow::openServerPanel);
    connect(test, &QPushButton::clicked, this, &BuzzpadWindow::testPress);

    const QString status = looks::sheet(Look::TextWhiteOnShow);
    label(this, "Label1", {330, 743, 80, 20}, pixelFont(15, false), status, Qt::AlignVCenter)
        ->setText(QStringLiteral("本机名称："));
    m_mc = label(this, "Lab_mc", {410, 743, 120, 20}, pixelFont(15), status, Qt::AlignVCenter);
    label(this, "Label2", {560, 743, 80, 20}, pixelFont(15, false), status, Qt::AlignVCenter)
        ->setText(QStringLiteral("连接状态："));
    m_zt = label(this, "lab_zt", {640, 743, 60, 20}, pixelFont(15), status, Qt::AlignVCenter);
    m_zt->setText(kDisconnected);

    // The server panel fills its own background so it covers the artwork. It stays hidden until
    // openServerPanel shows it.
    m_panel1 = new QFrame(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setGeometry(1, 589, 222, 93);
    m_panel1->setFrameShape(QFrame::Panel);
    m_panel1->setAutoFillBackground(true);
    m_edit1 = new QLineEdit(m_panel1);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setGeometry(8, 15, 205, 24);
    auto *save = button(m_panel1, "Button1", QStringLiteral("保 存"), {30, 59, 75, 25});
    auto *quit = button(m_panel1, "Button2", QStringLiteral("退 出"), {126, 59, 75, 25});
    connect(save, &QPushButton::clicked, this, &BuzzpadWindow::saveServer);
    connect(quit, &QPushButton::clicked, this, &BuzzpadWindow::closeServerPanel);
    // Enter in the server box saves, just as the save button does.
    connect(m_edit1, &QLineEdit::returnPressed, this, &BuzzpadWindow::saveServer);
    m_panel1->hide();

    const QString yellow = looks::sheet(Look::BuzzpadTeamScreen);
    // The team-screen labels sit right of x 1024 and are visible only in a 2048-wide window.
    m_dwmc = label(this, "lab_dwmc", {1236, 61, 809, 186}, pixelFont(89), yellow, Qt::AlignCenter);
    m_dwmc->setWordWrap(true);
    m_dwdf = label(this, "lab_dwdf", {1032, 256, 1001, 400}, pixelFont(400), yellow, Qt::AlignCenter);

    connect(&m_link, &ClientLink::connectedChanged, this, &BuzzpadWindow::setConnected);
    connect(&m_link, &ClientLink::recordReceived, this, &BuzzpadWindow::onRecord);
}

// Looks for the file under the art folder of the program folder, resolving the case of each path
// part without regard to case. A file that exists but fails to load also falls back to the
// built-in resource.
QPixmap BuzzpadWindow::picture(const QString &bareName, const QString &resource) const
{
    // A picture beside the program replaces the built-in one.
    const QString path = resolvePathCaseInsensitive(m_folder, kArtFolder + QLatin1Char('/') + bareName);
    QPixmap p;
    if (QFile::exists(path) && p.load(path))
        return p;
    p.load(resource);
    return p;
}

void BuzzpadWindow::showStep()
{
    // Station 0 shows only the main screen, 1024 wide. Any other station widens the window to 2048
    // so that the team screen at x 1024 shows.
    setGeometry(0, 0, m_station == 0 ? 1024 : 2048, 768);
    m_image1->setGeometry(0, 0, 1024, 768);
    m_image4->setGeometry(1024, 0, 1024, 768);
    // Old state is emptied and painted before connecting, so nothing from an earlier session shows
    // while the link comes up.
    m_display.clear();
    refresh();
    m_panel1->hide();
    // The settings must be read first, because connectToHost takes the server name and port from
    // m_config. Retrying starts after the first attempt.
    readSettings();
    connectToHost();
    m_link.startRetrying();
    setFocus();
}

void BuzzpadWindow::readSettings()
{
    // An invalid port is reported, but the run goes on with port 0, which ClientLink::connectNow
    // turns down as an invalid address.
    m_config = ClientConfig::read(resolvePathCaseInsensitive(m_folder, QStringLiteral("config/config.ini")));
    if (!m_config.portValid)
        m_report(m_config.portError());
}

void BuzzpadWindow::connectToHost()
{
    // Marks the window disconnected before the attempt, so buzz and testPress do nothing until the
    // link emits connectedChanged(true).
    m_connected = false;
    m_zt->setText(kDisconnected);
    m_link.setTarget(m_config.serverName, m_config.port);
    m_link.connectNow();
}

void BuzzpadWindow::setConnected(bool up)
{
    m_connected = up;
    m_zt->setText(up ? kConnected : kDisconnected);
    // The client name is filled in on connect and is left as it is on a disconnect.
    if (up)
        m_mc->setText(m_config.clientName);
}

QString BuzzpadWindow::statusText() const { return m_zt->text(); }

void BuzzpadWindow::onRecord(const NetRecord &r)
{
    // Records that the display ignores cause no repaint.
    if (m_display.handle(r))
        refresh();
}

void BuzzpadWindow::refresh()
{
    for (int i = 0; i < 12; ++i) {
        m_scores[i]->setVisible(i < m_display.shownScores());
        if (i < m_display.shownScores())
            m_scores[i]->setText(m_display.score(i + 1));
    }
    m_dwmc->setText(m_display.teamName());
    m_dwdf->setText(m_display.teamFigure());
    m_djs->setText(m_display.countdown());
    m_tm->setText(m_display.question());
    m_da->setText(m_display.answer());
}

void BuzzpadWindow::setQuestionPointSize(double pt)
{
    // The size is clamped to 6 to 120 pt, so repeated fontBigger calls from 21.75 stop at 120 and
    // never go past it.
    m_questionPt = qBound(6.0, pt, 120.0);
    QFont f = m_tm->font();
    f.setPointSizeF(m_questionPt);
    m_tm->setFont(f);
}

void BuzzpadWindow::buzz(bool fromKey)
{
    if (!m_connected)
        return;
    // Failures are reported only for the Space key; a failed mouse buzz is silent, and nothing is
    // sent or reported while disconnected.
    if (!m_link.send(NetRecord::buzz(m_config.clientName)) && fromKey)
        m_report(QStringLiteral("抢答发送失败：") + m_link.errorText());
}

void BuzzpadWindow::testPress()
{
    if (!m_connected)
        return;
    // The send result is ignored, so a failed test press goes unreported.
    m_link.send(NetRecord::test(m_config.clientName));
}

void BuzzpadWindow::openServerPanel()
{
    // The box shows the server name as it now stands in the file, not the one held in m_config.
    m_edit1->setText(ClientConfig::read(resolvePathCaseInsensitive(m_folder, QStringLiteral("config/config.ini"))).serverName);
    m_panel1->show();
    m_panel1->raise();
    m_edit1->setFocus();
}

void BuzzpadWindow::saveServer()
{
    // The settings are re-read and the link reconnects even when writing fails, so the connection
    // follows whatever the file holds. close() drops a live connection first and emits
    // connectedChanged(false) if it was up.
    const QString iniPath = resolvePathCaseInsensitive(m_folder, QStringLiteral("config/config.ini"));
    QString error;
    if (!ClientConfig::writeServerName(iniPath, m_edit1->text().trimmed(), &error))
        m_report(error);
    readSettings();
    m_link.close();
    connectToHost();
    closeServerPanel();
}

void BuzzpadWindow::closeServerPanel()
{
    m_panel1->hide();
    setFocus();
}

void BuzzpadWindow::keyReleaseEvent(QKeyEvent *e)
{
    // While the server panel is open, a blank typed into its box is not a
    // buzz-in (key releases of the box reach the window).
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && !m_panel1->isVisible()) {
        // Auto-repeat releases are skipped, so holding Space down sends one buzz-in, not a stream.
        buzz(true);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

// Leaving the button hides both pictures, so the pressed art cannot stay up after the pointer
// moves off. Only a left-button release buzzes.
bool BuzzpadWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_qd) {
        switch (e->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            m_image2->show();
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            m_image2->hide();
            m_image3->hide();
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
                m_image3->show();
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                m_image3->hide();
                buzz(false);
            }
            break;
        default:
            break;
        }
    }
    // Events are watched and never consumed; each one still reaches lab_qd.
    return QWidget::eventFilter(o, e);
}
