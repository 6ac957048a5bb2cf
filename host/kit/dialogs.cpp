/*
 * WidgetDialogs shows real Qt boxes and choosers with plain text, over the owner window or else
 * the active window. ConsoleDialogs wraps any Dialogs. It sends every notice and error to the
 * message log, holds notices during startup until releaseNotices(), shows no box once a console is
 * set, and raises the console before each question or chooser, which open over it. Call order
 * matters: holdNotices() before startup work, setConsole() once the console exists, and
 * releaseNotices() after the windows are arranged.
 */
#include "host/kit/dialogs.h"

#include "common/message_log.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <utility>

namespace {
QString appTitle() { return QApplication::applicationDisplayName(); }
} // namespace

// The QPointer becomes null when the owner window is destroyed, and then the active window is used
// instead.
QWidget *WidgetDialogs::owner() const { return m_owner ? m_owner.data() : QApplication::activeWindow(); }

void WidgetDialogs::info(const QString &text)
{
    QMessageBox box(QMessageBox::Information, appTitle(), text, QMessageBox::Ok, owner());
    // Plain text makes any markup-like characters in the message show literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WidgetDialogs::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, appTitle(), text, QMessageBox::Ok, owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WidgetDialogs::startupNotice(bool isError, const QString &text)
{
    auto *box = new QMessageBox(isError ? QMessageBox::Critical : QMessageBox::Information, appTitle(), text,
                                QMessageBox::Ok, owner());
    box->setTextFormat(Qt::PlainText);
    // The box lives on the heap and deletes itself when closed. show() returns at once, so startup
    // goes on without waiting for an answer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

bool WidgetDialogs::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告！"), text, QMessageBox::Yes | QMessageBox::No,
                    owner());
    box.setTextFormat(Qt::PlainText);
    // No is the default button, so pressing Enter never confirms a destructive command.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QFont> WidgetDialogs::chooseFont(const QFont &initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, owner());
    // A cancelled chooser gives nullopt, which tells it apart from a chosen font.
    if (!ok)
        return std::nullopt;
    return f;
}

QString WidgetDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(owner(), caption, dir, filter);
}

QString WidgetDialogs::saveFileName(const QString &caption, const QString &suggested, const QString &filter)
{
    return QFileDialog::getSaveFileName(owner(), caption, suggested, filter);
}

// ---------------------------------------------------------------- ConsoleDialogs

ConsoleDialogs::ConsoleDialogs(Dialogs &boxes, MessageLog *log) : m_boxes(boxes), m_log(log) {}

void ConsoleDialogs::setConsole(QWidget *consoleWindow)
{
    m_console = consoleWindow;
    // The wrapped boxes also take the console as their owner, so questions and choosers open over
    // it.
    m_boxes.setOwnerWindow(consoleWindow);
}

void ConsoleDialogs::info(const QString &text) { post(false, source(), text); }

void ConsoleDialogs::error(const QString &text) { post(true, source(), text); }

void ConsoleDialogs::post(bool isError, const QString &source, const QString &text)
{
    const Held n{isError, source, text};
    if (m_holding)
        m_held << n;
    else
        deliver(n, false);
}

void ConsoleDialogs::releaseNotices()
{
    m_holding = false;
    // exchange() empties m_held while taking its contents, so each held notice is delivered
    // exactly once. Notices raised during delivery go straight out because holding has already
    // stopped.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &n : held)
        deliver(n, true);
}

void ConsoleDialogs::deliver(const Held &n, bool startup)
{
    if (m_log)
        m_log->post(n.isError ? ShowMessage::Level::Error : ShowMessage::Level::Notice, n.source, n.text);
    // With a console, a notice is only logged and no box is shown.
    if (m_console)
        return;
    // Released startup notices use the non-modal box, so they do not block what runs after them.
    if (startup)
        m_boxes.startupNotice(n.isError, n.text);
    else if (n.isError)
        m_boxes.error(n.text);
    else
        m_boxes.info(n.text);
}

void ConsoleDialogs::bringConsoleForward()
{
    if (!m_console)
        return;
    m_console->raise();
    m_console->activateWindow();
}

bool ConsoleDialogs::askYesNo(const QString &text)
{
    bringConsoleForward();
    const bool yes = m_boxes.askYesNo(text);
    // The answer is logged with the question, e.g. the text followed by "（是）" after Yes.
    if (m_log)
        m_log->post(ShowMessage::Level::Warning, source(), text + (yes ? QStringLiteral("（是）") : QStringLiteral("（否）")));
    return yes;
}

std::optional<QFont> ConsoleDialogs::chooseFont(const QFont &initial)
{
    bringConsoleForward();
    return m_boxes.chooseFont(initial);
}

QString ConsoleDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    bringConsoleForward();
    return m_boxes.openFileName(caption, dir, filter);
}

QString ConsoleDialogs::saveFileName(const QString &caption, const QString &suggested, const QString &filter)
{
    bringConsoleForward();
    return m_boxes.saveFileName(caption, suggested, filter);
}
