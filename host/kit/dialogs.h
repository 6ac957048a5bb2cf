#pragma once
// Every message box, Yes/No warning and file/font dialog of the host goes through
// this interface, so tests can script the answers.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <functional>
#include <optional>

class MessageLog;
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
    // The window questions and choosers open over (null: the active window).
    virtual void setOwnerWindow(QWidget *window) { (void)window; }
    // A notice of the program's start: shown without waiting for an answer,
    // so that nothing started after it (a key script) is held up.
    virtual void startupNotice(bool isError, const QString &text) { isError ? error(text) : info(text); }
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
    void setOwnerWindow(QWidget *window) override { m_owner = window; }
    // A box that stays open beside the show (not modal).
    void startupNotice(bool isError, const QString &text) override;

private:
    QWidget *owner() const;
    QPointer<QWidget> m_owner;
};

// The show's dialogs: every notice and error also goes to the message log,
// with the time and the screen that raised it. With an operator console the
// stage never shows a box: notices and errors are only listed in the
// console, and the questions and choosers that need an answer open over the
// console window. Without a console the boxes of the stage stay as they are.
//
// While the program starts, notices are held (holdNotices) until the windows
// are arranged (releaseNotices): then each goes, once, where any later notice
// goes, and a box without a console does not wait for an answer.
class ConsoleDialogs : public Dialogs {
public:
    // boxes: the dialogs that show boxes (the real ones, or scripted ones in
    // tests); log may be null.
    ConsoleDialogs(Dialogs &boxes, MessageLog *log);
    // The console window (null: no console, boxes on the stage).
    void setConsole(QWidget *consoleWindow);
    QWidget *console() const { return m_console; }
    // Names the part of the show a message comes from (default "").
    void setSource(std::function<QString()> source) { m_source = std::move(source); }
    // Notices from now on wait for releaseNotices().
    void holdNotices() { m_holding = true; }
    void releaseNotices();
    // Lists a notice (and shows it as info() / error() would); source names
    // where it comes from instead of the screen on top.
    void post(bool isError, const QString &source, const QString &text);

    void info(const QString &text) override;
    void error(const QString &text) override;
    bool askYesNo(const QString &text) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &suggested, const QString &filter) override;

private:
    struct Held {
        bool isError;
        QString source;
        QString text;
    };
    void deliver(const Held &n, bool startup);
    void bringConsoleForward();
    QString source() const { return m_source ? m_source() : QString(); }
    bool m_holding = false;
    QList<Held> m_held;
    Dialogs &m_boxes;
    QPointer<MessageLog> m_log;
    QPointer<QWidget> m_console;
    std::function<QString()> m_source;
};
