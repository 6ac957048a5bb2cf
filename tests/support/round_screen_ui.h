/*
 * Gives tests typed access to the round screen's children by object name. Every accessor goes
 * through find(), which searches the screen's whole child tree for a widget of the requested type
 * and name and calls qFatal when none matches. A renamed or retyped widget therefore stops the
 * test program at once instead of giving a null. Boards come back as lists of BoardTile pairs
 * built by tiles() from numbered name patterns. The object holds only the screen pointer, so the
 * screen must still exist whenever an accessor is called.
 */
#pragma once
// The round screen's widgets, players and desks for tests, found by their
// object names (the names key scripts use as well). A name the screen does not
// have stops the test program with a message naming it.
#include "host/kit/picture_box.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/round_screen_views.h"
#include "tests/support/recording_players.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>
#include <array>

class RoundScreenUi {
public:
    // Nothing is looked up here; each accessor searches again, so it also finds widgets created
    // after construction.
    explicit RoundScreenUi(QWidget *screen) : m_screen(screen) {}

    template <class T = QWidget>
    T *find(const QString &name) const
    {
        // The type must match as well as the name: a child of the right name that cannot be cast
        // to T counts as missing.
        T *w = m_screen->findChild<T *>(name);
        if (!w)
            qFatal("the round screen has no %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
        return w;
    }
    // A desk or another child with no name of its own, by its class.
    template <class T>
    T *part() const
    {
        // With no name, any child of type T matches, so this suits classes the screen has only one
        // of.
        T *p = m_screen->findChild<T *>();
        if (!p)
            qFatal("the round screen has no %s", T::staticMetaObject.className());
        return p;
    }

    QLineEdit *keyFocus() const { return find<QLineEdit>(QStringLiteral("Edit1")); }

    // Players (the test program's player factory makes recording ones).
    RecordingMediaPlayer *soundPlayer() const { return find<RecordingMediaPlayer>(QStringLiteral("soundPlayer")); }
    RecordingEmbeddedPlayer *embeddedMedia() const { return find<RecordingEmbeddedPlayer>(QStringLiteral("media")); }
    RecordingAnimationPlayer *buzzResultAnimation() const { return find<RecordingAnimationPlayer>(QStringLiteral("flash_qd")); }

    // Question panels.
    ShowPanel *choicePanel() const { return find<ShowPanel>(QStringLiteral("Panel_xzt")); }
    ShowPanel *qaPanel() const { return find<ShowPanel>(QStringLiteral("panel_wendati")); }
    ShowPanel *matchingPanel() const { return find<ShowPanel>(QStringLiteral("Panel_lianxianti")); }
    ShowPanel *animationPanel() const { return find<ShowPanel>(QStringLiteral("Panel_flash")); }
    ShadowLabel *choiceTitle() const { return find<ShadowLabel>(QStringLiteral("lab_xzt")); }
    ShadowLabel *qaTitle() const { return find<ShadowLabel>(QStringLiteral("lab_wdt")); }
    ShadowLabel *matchingTitle() const { return find<ShadowLabel>(QStringLiteral("lab_lxt")); }
    ShadowLabel *qaAnswer() const { return find<ShadowLabel>(QStringLiteral("ed_wendatida")); }
    ShadowLabel *choiceCountdown() const { return find<ShadowLabel>(QStringLiteral("lab_time")); }
    std::array<ShadowLabel *, 6> optionLabels() const
    {
        std::array<ShadowLabel *, 6> out{};
        for (int i = 0; i < 6; ++i)
            out[size_t(i)] = find<ShadowLabel>(QStringLiteral("lab_") + QChar(u'a' + i));
        return out;
    }

    // Boards.
    ShowPanel *board2() const { return find<ShowPanel>(QStringLiteral("Panel_xztm2")); }
    ShowPanel *board7() const { return find<ShowPanel>(QStringLiteral("Panel_xztm7")); }
    ShowPanel *board8() const { return find<ShowPanel>(QStringLiteral("Panel_xztm8")); }
    ShowPanel *valueBoard() const { return find<ShowPanel>(QStringLiteral("Panel_zhyb_xzfz")); }
    ShowPanel *round6Board() const { return find<ShowPanel>(QStringLiteral("Panel_zhyb_xztm")); }
    ShowPanel *drawPanel() const { return find<ShowPanel>(QStringLiteral("panel_chouti")); }
    QList<QWidget *> boards() const
    {
        // The order is fixed. Each panel is looked up, so all six must exist even when a test
        // needs only one.
        return {board2(), board7(), board8(), valueBoard(), round6Board(), drawPanel()};
    }
    ShadowLabel *board2Title() const { return find<ShadowLabel>(QStringLiteral("lab_2_bt")); }
    ShadowLabel *board7Title() const { return find<ShadowLabel>(QStringLiteral("lab_7_bt")); }
    ShadowLabel *board8Title() const { return find<ShadowLabel>(QStringLiteral("lab_8_bt")); }
    ShadowLabel *valueBoardTitle() const { return find<ShadowLabel>(QStringLiteral("lab_6_xf")); }
    ShadowLabel *round6BoardTitle() const { return find<ShadowLabel>(QStringLiteral("lab_6_xt")); }
    // 25 tiles numbered from 1; the first pair is Image_2_tm1 and lab_2_tm1.
    QList<BoardTile> tiles2() const { return tiles(QStringLiteral("lab_2_tm%1"), QStringLiteral("Image_2_tm%1"), 1, 25); }
    QList<BoardTile> tiles7() const { return tiles(QStringLiteral("lab_tm%1"), QStringLiteral("Image_tm%1"), 1, 25); }
    // This board has 56 tiles instead of 25.
    QList<BoardTile> tiles8() const { return tiles(QStringLiteral("lab_8_tm%1"), QStringLiteral("Image_8_tm%1"), 1, 56); }
    QList<BoardTile> tiles6() const { return tiles(QStringLiteral("lab_xztm_%1"), QStringLiteral("Image_tk%1"), 1, 25); }
    QList<BoardTile> valueTiles() const
    {
        // Only tiles 2 to 4 fit the pattern. Tile 1 uses the name image_fz1 with a lower-case i,
        // so it is prepended by hand, giving four tiles in order 1 to 4.
        QList<BoardTile> out = tiles(QStringLiteral("lab_zhyb_%1"), QStringLiteral("Image_fz%1"), 2, 4);
        out.prepend({find<PictureBox>(QStringLiteral("image_fz1")), find<ShadowLabel>(QStringLiteral("lab_zhyb_1"))});
        return out;
    }
    // The default type QWidget accepts any widget with this name.
    QWidget *valueCaptionBox() const { return find(QStringLiteral("Shape1")); }
    ShadowLabel *valueCaption() const { return find<ShadowLabel>(QStringLiteral("lab_zhyb_tmfzlx")); }
    ShadowLabel *drawNumber() const { return find<ShadowLabel>(QStringLiteral("lab_ctnum")); }
    QListWidget *drawList() const { return find<QListWidget>(QStringLiteral("listbox_ct")); }
    QLabel *drawCount() const { return find<QLabel>(QStringLiteral("Label9")); }
    QAbstractButton *drawStartButton() const { return find<QAbstractButton>(QStringLiteral("but_ctks")); }
    QAbstractButton *drawStopButton() const { return find<QAbstractButton>(QStringLiteral("but_cttz")); }

    // Buzz, timer and score shells.
    ShowPanel *buzzResultPanel() const { return find<ShowPanel>(QStringLiteral("panel_qiangda")); }
    QWidget *buzzCountdownPanel() const { return find(QStringLiteral("panel_qddjs")); }
    ShowPanel *multiTimerPanel() const { return find<ShowPanel>(QStringLiteral("Panel_jishi")); }
    ShowPanel *stopwatchPanel() const { return find<ShowPanel>(QStringLiteral("Panel_dgjishi")); }
    ShowPanel *scorePanel() const { return find<ShowPanel>(QStringLiteral("Panel_jifen")); }

    // Score bar, help bar, control bar.
    QWidget *scoreBar() const { return find(QStringLiteral("Panel1")); }
    std::array<QWidget *, 12> stationPanels() const
    {
        std::array<QWidget *, 12> out{};
        // Index i holds Panel_dw(i+1), so out[0] is Panel_dw1 and out[11] is Panel_dw12.
        for (int i = 0; i < 12; ++i)
            out[size_t(i)] = find(QStringLiteral("Panel_dw%1").arg(i + 1));
        return out;
    }
    std::array<ShadowLabel *, 12> scoreLabels() const
    {
        std::array<ShadowLabel *, 12> out{};
        // Indexed like stationPanels(): out[i] is lab_fz(i+1).
        for (int i = 0; i < 12; ++i)
            out[size_t(i)] = find<ShadowLabel>(QStringLiteral("lab_fz%1").arg(i + 1));
        return out;
    }
    QLabel *buzzModeDigit() const { return find<QLabel>(QStringLiteral("lab_qdms_bz")); }
    ShapeDot *buzzIndicator() const { return find<ShapeDot>(QStringLiteral("Shape_qdxs")); }
    QWidget *helpBar() const { return find(QStringLiteral("panel_help")); }
    QLabel *helpLine() const { return find<QLabel>(QStringLiteral("lab_help")); }
    QWidget *controlBar() const { return find(QStringLiteral("Panel_kongzhitai")); }
    QSpinBox *stationSelector() const { return find<QSpinBox>(QStringLiteral("ed_th")); }
    QAbstractButton *nextQuestionButton() const { return find<QAbstractButton>(QStringLiteral("but_chuti")); }
    QAbstractButton *countdownButton() const { return find<QAbstractButton>(QStringLiteral("but_time")); }
    QAbstractButton *revealAnswerButton() const { return find<QAbstractButton>(QStringLiteral("SpeedButton7")); }
    QAbstractButton *hideQuestionButton() const { return find<QAbstractButton>(QStringLiteral("SpeedButton5")); }
    QAbstractButton *sendScoresButton() const { return find<QAbstractButton>(QStringLiteral("SpeedButton4")); }
    QAbstractButton *hostButton() const { return find<QAbstractButton>(QStringLiteral("but_zcr")); }
    QComboBox *buzzModeBox() const { return find<QComboBox>(QStringLiteral("combo_qdms")); }
    QComboBox *scoringModeBox() const { return find<QComboBox>(QStringLiteral("combo_jfms")); }

private:
    // Tiles first..last (numbers in the object names).
    QList<BoardTile> tiles(const QString &labelName, const QString &frameName, int first, int last) const
    {
        QList<BoardTile> out;
        for (int i = first; i <= last; ++i)
            out.append({find<PictureBox>(frameName.arg(i)), find<ShadowLabel>(labelName.arg(i))});
        return out;
    }

    // Not owned; the screen is neither kept alive nor deleted here.
    QWidget *m_screen;
};
