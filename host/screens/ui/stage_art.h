#pragma once
// The painted parts of the show screens: the stage backdrop under every
// background picture (so a missing or unreadable picture still leaves a
// finished screen), the team cards of the team display and the bars of the
// leaderboard. Painted at the widget's size, so they stay sharp when the stage
// is scaled to a larger projector.
#include <QColor>
#include <QString>
#include <QWidget>

class PictureBox;

namespace stage {
inline const QColor kGold(0xf2, 0xc1, 0x4e);
// One accent hue per round, as in the demo artwork.
QColor accentFor(int round);
} // namespace stage

// Full-screen background: the painted stage with an optional heading, and over
// it the picture file when one loads.
class StageBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit StageBackdrop(QWidget *parent, const QColor &accent = stage::kGold, const QString &heading = {});
    // Loads the picture; false (and only the painted stage shows) when the
    // path is empty or the file cannot be read.
    bool load(const QString &path);
    void clear();
    bool hasPicture() const;
    void setHeading(const QString &heading);
    void setAccent(const QColor &accent);
    PictureBox *picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    PictureBox *m_picture;
    QColor m_accent;
    QString m_heading;
};

// A team card of the team display: a deep red plate in a gold frame with a
// lighter name strip at the top and the station number in a corner disc.
class TeamCard : public QWidget {
    Q_OBJECT
public:
    explicit TeamCard(int station, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_station;
};

// A row bar of the leaderboard: a medal disc on the left for the rank and a
// light plate for the name and the total; the top three get gold, silver and
// bronze.
class RankBar : public QWidget {
    Q_OBJECT
public:
    explicit RankBar(QWidget *parent = nullptr);
    void setRank(int rank);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_rank = 0;
};
