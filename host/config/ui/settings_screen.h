#pragma once
// The settings screen "参数设置" (object name Tfrm_cssz): seven tabs of controls
// over a SettingsForm, which holds the values and does the all-or-nothing save.
// Every control carries the object name of the value it edits, so tests and key
// scripts address it by that name. The countdown presets and the rules pages are
// stored at once by their own buttons.
#include "host/config/settings_form.h"
#include "host/kit/show_screen.h"

#include <QHash>

struct AppContext;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;

class SettingsScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit SettingsScreen(AppContext &ctx, QWidget *parent = nullptr);

    bool onShow() override;

    const SettingsForm &form() const { return m_form; }
    // The control of a form field (line edit, combo box, check box or the first
    // radio button of a group).
    QWidget *control(const QString &name) const { return m_controls.value(name); }

    // "保 存": checks, saves and closes; a failure keeps the screen open.
    void save();
    // "取 消": closes without saving.
    void cancel();
    // Esc: closes, after asking when something was changed and not saved.
    void leave();
    // A field differs from what the screen showed on opening, or a rules page
    // was edited and not stored with "保存规则".
    bool hasUnsavedChanges() const;
    // "增加" / "删除" of the countdown list.
    void addPreset();
    void deletePreset();
    // The rules editor.
    void choosePage();       // a page chosen in combo_hjbm
    void chooseBackground(); // "选择背景图"
    void saveRulesPage();    // "保存规则"
    QString rulesBackgroundName() const { return m_background; }

    QTabWidget *tabs = nullptr;          // PageControl1
    QPushButton *saveButton = nullptr;   // Button1
    QPushButton *cancelButton = nullptr; // Button2
    QProgressBar *progressBar = nullptr; // Bar1
    QListWidget *presetList = nullptr;   // ListBox1
    QLineEdit *presetEdit = nullptr;     // ed_djs
    QPushButton *addPresetButton = nullptr;    // Button25
    QPushButton *deletePresetButton = nullptr; // Button26
    QCheckBox *stationKeysBox = nullptr;       // CheckBox1 (neither loaded nor saved)
    QComboBox *rulesRoundCombo = nullptr;  // combo_hjmc
    QComboBox *rulesPageCombo = nullptr;   // combo_hjbm
    QPushButton *backgroundButton = nullptr; // Button3
    QComboBox *rulesFontCombo = nullptr;   // combo_font
    QComboBox *rulesColourCombo = nullptr; // combo_color
    QSpinBox *rulesSizeBox = nullptr;      // ed_size
    QSpinBox *rulesShadowBox = nullptr;    // ed_yy (hidden)
    QPushButton *saveRulesButton = nullptr; // Button4
    QLabel *rulesBackground = nullptr;     // Image_gzbj
    QTextEdit *rulesEditor = nullptr;      // RichEdit1
    QLabel *screensHint = nullptr;         // the screens the projector setting can name

signals:
    // config.ini was saved; services that follow a setting at once (the OSC
    // link) read it again.
    void saved();

protected:
    // A plain form colour under the tabs instead of the stage gradient.
    void paintBackground(QPainter &p) override;
    // Esc leaves without saving, as on the other screens; it asks first when
    // there are unsaved changes.
    void keyPressEvent(QKeyEvent *e) override;

private:
    QWidget *buildSystemTab();
    QWidget *buildRounds1to5Tab();
    QWidget *buildRound6Tab();
    QWidget *buildRounds7910Tab();
    QWidget *buildRound8Tab();
    QWidget *buildTimerTab();
    QWidget *buildRulesTab();

    QLineEdit *edit(const QString &name, int width = 60);
    QComboBox *combo(const QString &name, int width = 90);
    QCheckBox *checkBox(const QString &name, const QString &caption);
    QGroupBox *roundGroup(int round, QWidget *parent);
    QWidget *tileGrid(const QString &prefix, int count, int columns, QWidget *parent, int width = 44);
    void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *w,
                const QString &unit = {});

    void showValues();
    void showScreens();
    void showTeamFields(const QString &countText);
    void setAllTimes(int round);
    void checkScoreField(QLineEdit *edit);
    void focusField(const QString &name);
    void loadPresets();
    void applyRulesFont();
    void fillFontCombo();
    void selectFont(const QString &name);
    void selectColour(const QString &value);
    bool showBackground(const QString &name);

    AppContext &m_ctx;
    SettingsForm m_form;
    SettingsForm m_shownForm; // the values as shown on opening or last saved
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QButtonGroup *> m_radioGroups;
    QList<QLabel *> m_teamLabels;
    QString m_background; // bare file name of the rules page's background
    bool m_loading = false;
};
