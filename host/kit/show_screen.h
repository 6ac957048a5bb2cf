#pragma once
// The base of every show screen: what all of them have in common, so a new
// screen writes only its own layout and rules.
//
// How a new screen uses it:
//   class LotteryScreen : public ShowScreen {
//   public:
//       explicit LotteryScreen(AppContext &ctx, QWidget *parent = nullptr)
//           : ShowScreen(ctx, ScreenId::Lottery, QStringLiteral("抽奖"), parent)
//       {
//           addBackgroundPicture(QStringLiteral("Image1")); // optional
//           focusHolder();                                  // keys without a visible control
//           ... build the screen's own widgets at stage coordinates ...
//       }
//       bool onShow() override
//       {
//           placeOnStage();
//           showBackground(ctx().folder.systemPicture(...)); // missing file: painted stand-in
//           takeFocus();
//           return true;
//       }
//   protected:
//       bool handleKey(QKeyEvent *e) override;          // every key first; true = consumed
//       void paintBackground(QPainter &p) override;     // the painted stand-in, if not the default
//   };
// Then give the screen a ScreenId (host/kit/screen_id.h) and create it in the
// program start. What the base provides:
//   - the context (ctx()) and the screen's identifier; the object name is the
//     identifier's object name;
//   - a stage-sized background picture over a painted stand-in;
//   - the off-screen focus holder "Edit1" with the input method off, so a
//     Chinese input method cannot swallow letter keys;
//   - the key preview: handleKey() sees every key press and release aimed at
//     the screen or one of its children while the screen is on top;
//   - help-bar and control-bar builders (BarBuilder);
//   - placement (placeOnStage) and a media player on the application volume;
//   - openScreen(ScreenId) and reportError().
#include "host/kit/screen.h"
#include "host/kit/screen_id.h"

#include <QRect>
#include <QStringList>
#include <functional>

struct AppContext;
class KeyPreview;
class MediaPlayer;
class PictureBox;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPainter;
class QToolButton;

class ShowScreen : public Screen {
    Q_OBJECT
public:
    ShowScreen(AppContext &ctx, ScreenId id, const QString &title, QWidget *parent = nullptr);
    ~ShowScreen() override;

    AppContext &ctx() const { return m_ctx; }
    ScreenId id() const { return m_id; }

    // The off-screen line edit "Edit1" that holds the focus while the screen
    // shows (created on first use).
    QLineEdit *focusHolder();
    void takeFocus();

    // While off, keys reach the focused control without the screen's handler
    // (e.g. while a score entry box is typed into).
    void setKeyPreview(bool on);
    bool keyPreview() const;

    // The screen's own player on the application volume (created on first use;
    // null when the context has no player factory).
    MediaPlayer *player();
    // A further player on the application volume, owned by the screen.
    MediaPlayer *createPlayer();

    // Pushes the screen of that identifier over this one; false when it does
    // not exist or its show step refused.
    bool openScreen(ScreenId id, std::function<void()> onReturn = {});

    // The error box (nothing without dialogs).
    void reportError(const QString &text) const;
    void reportInfo(const QString &text) const;

protected:
    // Key preview handler; true consumes the event. The default consumes nothing.
    virtual bool handleKey(QKeyEvent *e);

    // Puts the show window at 1024 x 768, (0, 0) when the screen is shown in it.
    void placeOnStage();

    // A picture filling the stage, above the painted stand-in and below every
    // widget created after it.
    PictureBox *addBackgroundPicture(const QString &objectName);
    PictureBox *backgroundPicture() const { return m_background; }
    // Shows the picture file at path; a missing or unreadable file clears the
    // picture so the painted stand-in shows. Returns whether a picture shows.
    bool showBackground(const QString &path);
    // The painted stand-in under the background picture. The default is a dark
    // stage gradient.
    virtual void paintBackground(QPainter &p);
    void paintEvent(QPaintEvent *) override;

    // A bar of the stage (help bar, control bar), created hidden; its style
    // sheet should name it (QWidget#name) so children keep their own look.
    QWidget *addBar(const QString &objectName, const QRect &geometry, const QString &styleSheet);
    // A plain-text line of a help bar.
    static QLabel *addBarLine(QWidget *bar, const QString &objectName, const QString &text, const QRect &geometry);

private:
    AppContext &m_ctx;
    ScreenId m_id;
    KeyPreview *m_preview = nullptr;
    QLineEdit *m_focusHolder = nullptr;
    PictureBox *m_background = nullptr;
    MediaPlayer *m_player = nullptr;
};

// Builds a control bar from left to right: labels, tool buttons and other
// controls placed one after another on one or more rows.
class BarBuilder {
public:
    BarBuilder(QWidget *bar, int top, int height) : m_bar(bar), m_top(top), m_height(height) {}
    QWidget *bar() const { return m_bar; }
    int x() const { return m_x; }
    // Moves on (gap) or starts a new row.
    void skip(int dx) { m_x += dx; }
    void newRow(int top, int height, int left = 4)
    {
        m_top = top;
        m_height = height;
        m_x = left;
    }
    // A centred caption of width w.
    QLabel *label(const QString &text, int w);
    // A flat tool button (no focus, hand cursor) of width w; gap after it.
    QToolButton *button(const QString &objectName, const QString &caption, int w, int gap = 3);
    // The same at an explicit vertical place, without moving on.
    QToolButton *buttonAt(const QString &objectName, const QString &caption, int w, int top, int height);
    // Places an existing control of width w at the cursor; gap after it.
    template <class W> W *place(W *control, int w, int gap = 0)
    {
        control->setParent(m_bar);
        control->setGeometry(m_x, m_top, w, m_height);
        m_x += w + gap;
        return control;
    }

private:
    QWidget *m_bar;
    int m_top, m_height;
    int m_x = 4;
};

// The style of the stage's control bars (dark blue gradient, white tool
// buttons): buttonPx and labelPx are the pixel sizes of button and label text,
// padPx the buttons' side padding.
QString controlBarStyle(const QString &barName, int buttonPx, int labelPx, int padPx);
