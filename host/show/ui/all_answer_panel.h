#pragma once
// The stage's view of every team's answer to the question on the stage: while
// answering is open a count ("已作答 4/6") over the question; at the reveal a
// full panel with each team's answer beside its name, two columns of six
// rows (twelve teams fit at 1024 x 768 above the score bar), drawn on the
// round's question background in the question's own answer font and colours;
// a marked answer carries "对" or "错" and, once scored, its points.
#include "host/kit/picture_box.h"
#include "host/show/all_answer_round.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

class ShadowLabel;

class AllAnswerPanel : public ShowPanel {
    Q_OBJECT
public:
    struct Row {
        int station = 0;
        QString team;
        QString answer; // "" = none
        AllAnswerRound::Mark mark = AllAnswerRound::Mark::None;
        int points = 0;
        bool scored = false;
    };
    struct Look {
        QString family;
        QColor text = Qt::white;
        QColor shadow = Qt::black;
    };

    explicit AllAnswerPanel(QWidget *parent);

    void setLook(const Look &look);
    // title: "全员作答 第3题"; key: "正确答案：B" (or "" for written answers).
    void setContent(const QString &title, const QString &key, const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    // Where row i (0-based) is drawn (stage coordinates of the panel).
    static QRect rowRect(int i);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    class Rows;
    Rows *m_board = nullptr;
    Look m_look;
    QString m_title, m_key;
    QList<Row> m_rows;
};
