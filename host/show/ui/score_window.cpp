/*
 * Builds the widgets of the full-screen score window on a panel and reports what happens in its
 * entry box. The constructor places the team label, the big score, the entry box and the "隐 藏"
 * button, wires Enter to entered() and the button to hideClicked(), and leaves the panel hidden.
 * open() shows the panel for one team, setScore() changes only the number, and hideWindow() hides
 * it. Focus changes of the entry box reach listeners through entryFocusChanged(), from the event
 * filter and from hiding.
 */
#include "host/show/ui/score_window.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ScoreWindowView::ScoreWindowView(QWidget *panel, QObject *parent) : QObject(parent), m_panel(panel)
{
    // Without a given panel the view makes its own parentless widget; autofill lets it paint its
    // palette background.
    if (!m_panel) {
        m_panel = new QWidget;
        m_panel->setAutoFillBackground(true);
    }
    // The panel is fixed at 1024x768, and every child geometry below is absolute within it.
    m_panel->setGeometry(0, 0, 1024, 768);
    teamLabel = new QLabel(m_panel);
    teamLabel->setObjectName(QStringLiteral("lab_dwmc"));
    teamLabel->setGeometry(102, 105, 814, 58);
    QFont nf(QStringLiteral("黑体"));
    nf.setPixelSize(47);
    teamLabel->setFont(nf);
    teamLabel->setAlignment(Qt::AlignCenter);
    // Plain text, so a team name is never read as markup.
    teamLabel->setTextFormat(Qt::PlainText);
    QPalette np = teamLabel->palette();
    np.setColor(QPalette::WindowText, Qt::white);
    teamLabel->setPalette(np);
    scoreLabel = new QLabel(m_panel);
    scoreLabel->setObjectName(QStringLiteral("lab_fenshu"));
    scoreLabel->setGeometry(218, 266, 577, 238);
    QFont sf(QStringLiteral("黑体"));
    sf.setPixelSize(240);
    scoreLabel->setFont(sf);
    scoreLabel->setAlignment(Qt::AlignCenter);
    QPalette sp = scoreLabel->palette();
    sp.setColor(QPalette::WindowText, Qt::red);
    scoreLabel->setPalette(sp);
    scoreEntry = new QLineEdit(m_panel);
    scoreEntry->setObjectName(QStringLiteral("ed_fenshu"));
    scoreEntry->setGeometry(488, 736, 89, 28);
    // The filter only watches this box; its FocusIn and FocusOut events become
    // entryFocusChanged().
    scoreEntry->installEventFilter(this);
    hideButton = new QPushButton(QStringLiteral("隐 藏"), m_panel);
    hideButton->setObjectName(QStringLiteral("Button1"));
    hideButton->setGeometry(576, 737, 75, 25);
    // Enter passes the raw text on, and the listener parses it.
    connect(scoreEntry, &QLineEdit::returnPressed, this, [this] { emit entered(scoreEntry->text()); });
    connect(hideButton, &QPushButton::clicked, this, &ScoreWindowView::hideClicked);
    m_panel->hide();
}

void ScoreWindowView::open(const QString &teamName, int score, bool withEntry)
{
    teamLabel->setText(teamName);
    setScore(score);
    // When withEntry is false, only the name and the score show.
    scoreEntry->setVisible(withEntry);
    hideButton->setVisible(withEntry);
    m_panel->move(0, 0);
    m_panel->raise();
    m_panel->show();
    if (withEntry) {
        // The box is cleared on each open so an earlier entry never carries over; the focus change
        // reaches listeners through the filter.
        scoreEntry->clear();
        scoreEntry->setFocus(Qt::OtherFocusReason);
    }
}

void ScoreWindowView::setScore(int score) { scoreLabel->setText(QString::number(score)); }

void ScoreWindowView::hideWindow()
{
    // Focus is read before hide(), because a hidden widget cannot hold it. Focus on the button is
    // covered here because the filter does not watch the button.
    const bool hadFocus = scoreEntry->hasFocus() || hideButton->hasFocus();
    m_panel->hide();
    if (hadFocus)
        emit entryFocusChanged(false);
}

bool ScoreWindowView::isShown() const { return !m_panel->isHidden(); }

bool ScoreWindowView::eventFilter(QObject *o, QEvent *e)
{
    if (o == scoreEntry) {
        if (e->type() == QEvent::FocusIn)
            emit entryFocusChanged(true);
        else if (e->type() == QEvent::FocusOut)
            emit entryFocusChanged(false);
    }
    // The filter only observes and never consumes an event.
    return QObject::eventFilter(o, e);
}
