#include "host/show/ui/score_window.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ScoreWindowView::ScoreWindowView(QWidget *panel, QObject *parent) : QObject(parent), m_panel(panel)
{
    if (!m_panel) {
        m_panel = new QWidget;
        m_panel->setAutoFillBackground(true);
    }
    m_panel->setGeometry(0, 0, 1024, 768);
    lab_dwmc = new QLabel(m_panel);
    lab_dwmc->setObjectName(QStringLiteral("lab_dwmc"));
    lab_dwmc->setGeometry(102, 105, 814, 58);
    QFont nf(QStringLiteral("黑体"));
    nf.setPixelSize(47);
    lab_dwmc->setFont(nf);
    lab_dwmc->setAlignment(Qt::AlignCenter);
    lab_dwmc->setTextFormat(Qt::PlainText);
    QPalette np = lab_dwmc->palette();
    np.setColor(QPalette::WindowText, Qt::white);
    lab_dwmc->setPalette(np);
    lab_fenshu = new QLabel(m_panel);
    lab_fenshu->setObjectName(QStringLiteral("lab_fenshu"));
    lab_fenshu->setGeometry(218, 266, 577, 238);
    QFont sf(QStringLiteral("黑体"));
    sf.setPixelSize(240);
    lab_fenshu->setFont(sf);
    lab_fenshu->setAlignment(Qt::AlignCenter);
    QPalette sp = lab_fenshu->palette();
    sp.setColor(QPalette::WindowText, Qt::red);
    lab_fenshu->setPalette(sp);
    ed_fenshu = new QLineEdit(m_panel);
    ed_fenshu->setObjectName(QStringLiteral("ed_fenshu"));
    ed_fenshu->setGeometry(488, 736, 89, 28);
    ed_fenshu->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("隐 藏"), m_panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(576, 737, 75, 25);
    connect(ed_fenshu, &QLineEdit::returnPressed, this, [this] { emit entered(ed_fenshu->text()); });
    connect(Button1, &QPushButton::clicked, this, &ScoreWindowView::hideClicked);
    m_panel->hide();
}

void ScoreWindowView::open(const QString &teamName, int score, bool withEntry)
{
    lab_dwmc->setText(teamName);
    setScore(score);
    ed_fenshu->setVisible(withEntry);
    Button1->setVisible(withEntry);
    m_panel->move(0, 0);
    m_panel->raise();
    m_panel->show();
    if (withEntry) {
        ed_fenshu->clear();
        ed_fenshu->setFocus(Qt::OtherFocusReason);
    }
}

void ScoreWindowView::setScore(int score) { lab_fenshu->setText(QString::number(score)); }

void ScoreWindowView::hideWindow()
{
    const bool hadFocus = ed_fenshu->hasFocus() || Button1->hasFocus();
    m_panel->hide();
    if (hadFocus)
        emit entryFocusChanged(false);
}

bool ScoreWindowView::isShown() const { return !m_panel->isHidden(); }

bool ScoreWindowView::eventFilter(QObject *o, QEvent *e)
{
    if (o == ed_fenshu) {
        if (e->type() == QEvent::FocusIn)
            emit entryFocusChanged(true);
        else if (e->type() == QEvent::FocusOut)
            emit entryFocusChanged(false);
    }
    return QObject::eventFilter(o, e);
}
