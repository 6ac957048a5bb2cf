#pragma once
// The question editor: enters a new question of any of the five kinds into the
// group chosen on the maintenance screen, or changes the maintenance screen's
// current question. Each kind has a page that resembles its show panel; the
// state (texts, looks, marks, joins, files) is a QuestionDraft, and the
// preview shows the question through the round screen's own presenter.
//
// Keyboard: Tab / Shift+Tab walk the page's boxes in reading order, Ctrl+Enter
// saves and starts the next question, Ctrl+1..6 mark options, Alt+1..5 and
// Alt+A..E join matching items, Ctrl+PageUp / Ctrl+PageDown change the kind of
// a new question, Esc leaves.
#include "host/bank/question_draft.h"
#include "host/kit/show_screen.h"

#include <QPointer>
#include <array>
#include <memory>

struct AppContext;
class AnimationPlayer;
class EmbeddedPlayer;
class MaintenanceScreen;
class PictureBox;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QuestionPresenter;
class ShadowLabel;
struct QuestionPanels;

class QuestionEditorScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit QuestionEditorScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~QuestionEditorScreen() override;

    // The maintenance screen that opens the editor (mode, target, current row).
    void setMaintenance(MaintenanceScreen *m) { m_maintenance = m; }

    bool onShow() override;
    void onClose() override;

    bool changeMode() const { return m_changeMode; }
    const QuestionDraft &draft() const { return m_draft; }
    // The draft with the boxes' texts and the lists' looks; false (after a
    // message) when a look cannot be used.
    bool collect();

    // Commands.
    void chooseKind(const QString &kind);
    void showQuestionSide(bool question); // "题 目" / "答 案"
    void toggleOption(int option);        // 0..5
    void joinLeft(int k);                 // 1..5
    void joinRight(int k);
    void clearJoins();                    // "清除连线"
    void chooseQuestionPicture() { choosePicture(true); }
    void chooseAnswerPicture() { choosePicture(false); }
    void chooseMedia();
    void playMedia();
    void pauseMedia();
    void stopMedia();
    bool save();
    // Ctrl+Enter: saves without a message box (a confirmation in the status
    // line) and, in add mode, starts the next question of the same kind.
    bool quickSave();
    // Esc: leaves, asking first when something typed is not saved.
    void leave();
    bool hasUnsavedChanges() const { return m_dirty; }
    // Tab / Shift+Tab: the next or previous box of the page in reading order
    // (question, options or items, answer), round again after the last.
    void moveFocus(bool next);
    // The boxes of the current page in reading order (empty on the picture
    // and multimedia pages).
    QList<QWidget *> readingOrder() const;
    void togglePreview(bool question); // the frames of the look groups
    // Full-stage preview of the question as the round screen shows it.
    bool showStagePreview();
    void closeStagePreview();
    QWidget *stagePreview() const { return m_stage; }
    void exitEditor();

    // Top panel.
    QComboBox *kindList = nullptr;          // Combo_tmlx
    QRadioButton *questionRadio = nullptr;  // r_tm
    QRadioButton *answerRadio = nullptr;    // r_da
    QGroupBox *questionLookGroup = nullptr; // GroupBox_tmsz
    QComboBox *questionFontList = nullptr;  // Combo_font
    QComboBox *questionColorList = nullptr; // Combo_color
    QComboBox *questionShadowList = nullptr; // Combo_bjcolor
    QComboBox *questionSizeList = nullptr;  // Combo_size
    QGroupBox *answerLookGroup = nullptr;   // GroupBox_dasz
    QComboBox *answerFontList = nullptr;    // Combo_dafont
    QComboBox *answerColorList = nullptr;   // Combo_dacolor
    QComboBox *answerShadowList = nullptr;  // Combo_dabjcolor
    QComboBox *answerSizeList = nullptr;    // Combo_dasize
    QGroupBox *pictureGroup = nullptr;      // GroupBox_tupianti
    QPushButton *questionPictureButton = nullptr; // but_tptinputtm
    QPushButton *answerPictureButton = nullptr;   // but_tptinputda
    QGroupBox *mediaGroup = nullptr;        // GroupBox_duomeiti
    QPushButton *mediaButton = nullptr;     // but_duomeiti
    QPushButton *playButton = nullptr;      // but_play
    QPushButton *pauseButton = nullptr;     // but_pause
    QPushButton *stopButton = nullptr;      // but_stop
    QPushButton *saveButton = nullptr;      // but_baocun
    QPushButton *previewButton = nullptr;   // but_yulan
    QPushButton *exitButton = nullptr;      // but_exit
    QLabel *hint = nullptr;                 // lab_tishi

    // Pages.
    QStackedWidget *pages = nullptr;        // PageControl1
    QWidget *choicePage = nullptr, *qaPage = nullptr, *picturePage = nullptr, *matchingPage = nullptr, *mediaPage = nullptr;
    PictureBox *choiceBackground = nullptr; // Image1
    QPlainTextEdit *choiceQuestionBox = nullptr; // ed_xzttm
    std::array<QLineEdit *, 6> optionBoxes{};    // ed_da1..ed_da6
    std::array<PictureBox *, 6> optionArt{};     // Image3..Image8
    std::array<QLabel *, 6> optionMarkAreas{};   // lab_a..lab_f
    PictureBox *qaBackground = nullptr;          // Image2
    QPlainTextEdit *qaQuestionBox = nullptr;     // ed_wendati
    QPlainTextEdit *qaAnswerBox = nullptr;       // ed_wendatida
    PictureBox *questionPicture = nullptr;       // Image_tpttm
    PictureBox *answerPicture = nullptr;         // Image_tptda
    QWidget *joinCanvas = nullptr;               // Image9
    QPlainTextEdit *matchingQuestionBox = nullptr; // ed_lxttm
    std::array<QLineEdit *, 5> leftBoxes{}, rightBoxes{};         // ed_lxtz1.., ed_lxty1..
    std::array<QPushButton *, 5> leftButtons{}, rightButtons{};   // but_z1.., but_y1..
    QMenu *joinMenu = nullptr;
    QWidget *playArea = nullptr;                 // Panel_media
    EmbeddedPlayer *mediaPlayer = nullptr;       // Media
    AnimationPlayer *flashPlayer = nullptr;      // Flash1
    // Previews of the three text pages: [page][0 question, 1 answer].
    std::array<std::array<QWidget *, 2>, 3> previewPanels{};
    std::array<std::array<ShadowLabel *, 2>, 3> previewLabels{};

    static QColor unmarkedColor() { return QColor(226, 249, 115); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool handleKey(QKeyEvent *e) override;
    void paintBackground(QPainter &p) override;

private:
    void build();
    void buildChoicePage();
    void buildQaPage();
    void buildPicturePage();
    void buildMatchingPage();
    void buildMediaPage();
    void reset();
    void loadQuestion(const Question &q);
    void applyLooks();
    void paintOptionMarks();
    void setKindPage(const QString &kind);
    int textPageIndex() const; // 0 choice, 1 question-and-answer, 2 matching, -1 other
    QString pictureName(bool question);
    void choosePicture(bool question);
    void loadPictureFile(PictureBox *box, const QString &folder, const QString &name, const QString &missing);
    void playFile(const QString &name);
    bool saveDraft(bool quiet);
    void afterSave();
    void markDirty();
    void notice(const QString &text);

    QPointer<MaintenanceScreen> m_maintenance;
    QuestionDraft m_draft;
    EditorTarget m_target;
    qint64 m_rowid = 0;
    bool m_changeMode = false;
    // The question and answer fonts of the question being changed: kept as they
    // are even when not installed here (the show substitutes them).
    QString m_storedFonts[2];
    bool m_filling = false;
    bool m_dirty = false; // something typed or marked since the show or the last save
    QString m_mediaExt; // media_ext
    // The stage preview.
    QWidget *m_stage = nullptr;
    std::unique_ptr<QuestionPanels> m_stagePanels;
    QuestionPresenter *m_presenter = nullptr;
};
