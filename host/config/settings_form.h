#pragma once
// The values of the settings screen without its widgets: one field per control,
// named by the control's object name, with the config.ini key it edits. The
// form loads every key, checks every integer field before anything is written
// (naming the first bad one), and saves all or nothing: config.ini in one
// replacement, the team names in one replacement of fenshu.ini and the round
// names of the bank in one transaction. When a later step fails, the earlier
// ones are undone, so the three stores stay as they were.
#include "host/config/settings.h"
#include "host/config/save_ports.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>


struct FormChoice {
    QString value; // what the key stores
    QString text;  // what the control shows
};

struct FormField {
    enum Kind {
        Text,    // copied as typed (trimmed on save)
        Integer, // checked before saving
        Choice,  // one of the choices; a stored value that matches none is left alone
        Toggle,  // two choices tested against "1": anything else is the other one
    };
    enum Store { Config, TeamNames };
    QString name; // object name of the control
    QString section, key;
    Kind kind = Text;
    Store store = Config;
    QString label; // how messages name the field
    QString tab;   // object name of the tab holding the control
    QList<FormChoice> choices;
    bool nonNegative = false; // seconds and counts
    bool blankIsZero = false; // a blank field counts as "0"
    // Text whose "0" means the same as nothing ("none", "automatic"): "0" is
    // shown as a blank field, and a blank field leaves a stored "0", blank or
    // missing key as it is.
    bool zeroIsBlank = false;
    int maximum = -1; // Integer: the largest value taken (-1: any)
};

struct FormProblem {
    QString field;   // object name of the control to focus
    QString message; // the text to show
};

class SettingsForm {
public:
    static constexpr int kTeams = 12;
    static constexpr int kRounds = 10;

    SettingsForm();

    const QList<FormField> &fields() const { return m_fields; }
    const FormField *field(const QString &name) const;

    // Reads every field from config.ini and the team names from fenshu.ini.
    void load(const Settings &settings, const QStringList &teamNames);

    QString value(const QString &name) const { return m_values.value(name); }
    void setValue(const QString &name, const QString &value) { m_values.insert(name, value); }
    // Index of the field's value among its choices, -1 when it matches none.
    int choiceIndex(const QString &name) const;
    void setChoiceIndex(const QString &name, int index);

    // How many team-name fields the team-count text shows: the number when it
    // is 1..12, nothing otherwise (the fields stay as they are).
    static std::optional<int> teamFieldCount(const QString &text);

    // First integer field that is blank, not an integer or negative where it
    // must not be, in the order of the screen; nullopt when all are good.
    std::optional<FormProblem> validate() const;

    // What a save writes to config.ini, in the order of the screen; choices
    // whose value matches none of their items are left out, and so is a "0"
    // for a key the file did not hold (it reads as "0" anyway).
    QList<IniEntry> configEntries() const;
    QStringList teamNames() const;  // twelve, trimmed
    QStringList roundNames() const; // ten, trimmed

    struct SaveResult {
        bool ok = false;
        QString message;  // the text to show
        QString field;    // on a bad field: the control to focus
        bool undoFailed = false; // an undo step failed as well (message says which)
    };
    // Validates, then writes config.ini, fenshu.ini and the bank's round names
    // (rounds may be null: no bank open) as one unit. progress receives the
    // progress-bar values along the way.
    SaveResult save(Settings &settings, TeamNameStore &teams, RoundNameStore *rounds,
                    const std::function<void(int)> &progress = {}) const;

    // The five per-question-type countdown fields of a round ("统一设置时间").
    static QStringList countdownFieldsOfRound(int round);

    // "增加" of the countdown list: seconds 1 or more, or the message to show.
    static std::optional<int> presetSeconds(const QString &text, QString *message);

    // The rules editor's choices: "总体规则" -> "0", "第一环节".."第十环节" ->
    // "1".."10"; "规则1".."规则3" -> "1".."3". Empty when the text is none of them.
    static QString rulesRoundKey(const QString &choice);
    static QString rulesPageKey(const QString &choice);
    static QStringList rulesRoundChoices();
    static QStringList rulesPageChoices();
    // "保存规则" checks in their order; the message of the first that fails.
    static std::optional<QString> rulesPageProblem(const QString &roundChoice, const QString &pageChoice,
                                                   const QString &background, const QString &font,
                                                   const QString &colour);

    static QString roundWord(int round); // 一..十
    static QString stationLabel(int station); // "一号台：".."十二号台："

private:
    void add(FormField f) { m_fields.append(std::move(f)); }
    QList<FormField> m_fields;
    QHash<QString, int> m_index;
    QHash<QString, QString> m_values;
    QSet<QString> m_missing; // fields whose key the file did not hold when loaded
    QSet<QString> m_loadedNone; // zeroIsBlank fields that held "0", blank or nothing
};
