#pragma once
// The base of the show screens between the rounds (title, award, publicity,
// rules, team display, leaderboard, countdown, count-up, lottery): a
// full-stage backdrop under everything else, the painted stage with its
// heading until a background picture loads over it.
#include "host/kit/show_screen.h"
#include "host/screens/ui/stage_art.h"

class QLabel;

class BackdropScreen : public ShowScreen {
    Q_OBJECT
public:
    StageBackdrop *backdrop() const { return m_backdrop; }

protected:
    BackdropScreen(AppContext &context, ScreenId id, const QString &title, QWidget *parent,
                const QColor &accent = stage::kGold, const QString &heading = {});
    // The notice shown instead of the teams when there are none ("lab_noteams",
    // hidden at first).
    QLabel *addNoTeamsNotice(const QString &text);

private:
    StageBackdrop *m_backdrop;
};
