#pragma once
// Every message box, Yes/No warning and file/font dialog of the host goes through
// this interface, so tests can script the answers.
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Notice or refusal with a fixed text.
    virtual void info(const QString &text) = 0;
    // An error that stopped an operation (the standard error box).
    virtual void error(const QString &text) = 0;
    // Destructive command: Yes/No in a warning box titled "警告！".
    virtual bool askYesNo(const QString &text) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    // A file to write (suggested: a full path); empty when cancelled.
    virtual QString saveFileName(const QString &caption, const QString &suggested, const QString &filter) = 0;
};

// The product's dialogs: real message boxes over the active show window.
class WidgetDialogs : public Dialogs {
public:
    void info(const QString &text) override;
    void error(const QString &text) override;
    bool askYesNo(const QString &text) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &suggested, const QString &filter) override;
};
