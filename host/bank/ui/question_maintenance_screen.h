#pragma once
// The question maintenance screen: browse the questions of one issue and one
// round, add, change, delete, reorder, mark used or not used, and change fonts
// and colours of many questions at once. The grid is a view on a paged list
// model; every write goes through the question store and the list is then read
// again from the bank.
//
// Keyboard on the list: Insert adds, Enter or F2 changes, Delete deletes,
// Space flips the used mark, Ctrl+Up / Ctrl+Down move the current question,
// Ctrl+G goes to the move-to-position box (Enter there moves the selected
// rows), Ctrl+F to the find box (Enter or F3: the next hit), Esc leaves.
#include "host/bank/question_draft.h"
#include "host/bank/question_list_model.h"
#include "host/bank/question_store.h"
#include "host/kit/show_screen.h"

#include <functional>

struct AppContext;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class ExportPanel;
class QuestionEditorScreen;

class MaintenanceScreen : public ShowScreen {
    Q_OBJECT
public:
    enum class EditorMode { Add = 1, Change = 2 };

    explicit MaintenanceScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~MaintenanceScreen() override;

    void setEditor(QuestionEditorScreen *editor) { m_editor = editor; }

    bool onShow() override;
    void onClose() override;
    void onActivate() override;

    // What the editor, the export panel and the import screen read.
    EditorTarget target() const;
    QString slot() const;          // "第一环节".."第十环节", "" when none chosen
    EditorMode editorMode() const { return m_mode; }
    qint64 currentRowid() const;   // 0 when there is no current row
    QList<qint64> selectedRowids() const; // in list order
    QuestionStore &store() { return m_store; }
    QuestionListModel *model() const { return m_model; }

    // Commands (buttons and menu items).
    bool runQuery();
    void addQuestion();
    void changeQuestion();
    void deleteQuestions();
    void setUsedOnSelection(bool used);
    void toggleUsedOnCurrent();
    void moveCurrent(bool up);
    // Moves the selected rows (else the current one) to the position (from
    // 1) of their group, in one transaction; the moved rows stay selected.
    void moveSelectionTo(int position);
    // The same move for rows dragged in the list: they land before the row
    // `before` (0: after the last row).
    void moveRowsBefore(const QList<qint64> &rows, qint64 before);
    // Selects every question of the list that holds text (question,
    // options, items, answer) and makes the first one current; the same text
    // again (F3) moves on to the next hit. When the list holds none but
    // another round of the issue does, that round is listed instead.
    // Returns the number of hits listed.
    int findText(const QString &text);
    // Selects the questions of the list that have a twin in the issue (same
    // kind, text, answer, options, items); returns how many are listed.
    int listDuplicates();
    void showFontPanel();
    void showColorPanel();
    void applyFonts();
    void applyColors();
    void openExport();
    void openImport();
    // Reads the list again, keeping the current row (after the editor or an import).
    void reloadKeepingPlace();
    // Selects a round slot as the user would (tests, key scripts).
    void chooseSlot(const QString &slot);

    // Controls (object names as the screen's own names).
    QSpinBox *issueBox = nullptr;          // ed_qs
    QComboBox *slotList = nullptr;         // Combo_hjlx
    QLineEdit *roundNameBox = nullptr;     // ed_hjmc
    QComboBox *filterList = nullptr;       // Combo_tmxslx
    QLabel *itemCaption = nullptr;         // Label8
    QComboBox *itemList = nullptr;         // Combo_fzlx
    QLabel *unitCaption = nullptr;         // Label9
    QLabel *numberCaption = nullptr;       // Label10
    QComboBox *numberList = nullptr;       // combo_th
    QPushButton *queryButton = nullptr;    // Button1
    QPushButton *exportButton = nullptr;   // but_tmdc
    QPushButton *importButton = nullptr;   // Button3
    QPushButton *exitButton = nullptr;     // Button2
    QTableView *grid = nullptr;            // DBGridEh1
    QToolButton *moveUpButton = nullptr;   // but_sy
    QToolButton *moveDownButton = nullptr; // but_xy
    QSpinBox *positionBox = nullptr;       // ed_ydwz: move to position
    QPushButton *positionButton = nullptr; // but_ydwz
    QLineEdit *findBox = nullptr;          // ed_cz
    QLabel *findResult = nullptr;          // lab_czjg
    QLabel *helpText = nullptr;            // Label_help
    QMenu *menu = nullptr;                 // PopupMenu1
    QFrame *colorPanel = nullptr;          // panel_xgys
    QComboBox *questionColorList = nullptr; // Combo_tmcolor
    QComboBox *answerColorList = nullptr;   // Combo_dacolor
    QLabel *questionColorPreview = nullptr; // lab_tm
    QLabel *answerColorPreview = nullptr;   // lab_da
    QFrame *fontPanel = nullptr;            // Panel_xgzt
    QComboBox *questionFontList = nullptr;  // Combo_tmfont
    QComboBox *answerFontList = nullptr;    // Combo_dafont
    QLabel *questionFontPreview = nullptr;  // lab_tmzt
    QLabel *answerFontPreview = nullptr;    // lab_dazt
    ExportPanel *exportPanel = nullptr;     // Panel_daochu, made on first use

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool handleKey(QKeyEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    void build();
    void issueChanged();
    void slotChanged();
    void closeList();
    bool bankReady();
    bool isBoard() const;
    bool isPointValue() const;
    QString item() const;   // chosen tmfz, "" when none
    QString number() const; // chosen th, "" when none
    UsedFilter filter() const;
    ListQuery listQuery() const;
    void selectRow(int row);
    // After a move: the list read again, the moved rows selected.
    void showMoved(const QList<qint64> &rows, int newFirst);
    void writeFailed(const QString &why);
    void openEditor(EditorMode mode);
    bool listIsOneGroup();
    void selectHits(const QList<ListHit> &hits);
    QList<ListHit> m_hits;
    QString m_hitsText;

    QuestionStore m_store;
    QuestionListModel *m_model = nullptr;
    QuestionEditorScreen *m_editor = nullptr;
    EditorMode m_mode = EditorMode::Add;
    QString m_roundName;
    bool m_filling = false;
};
