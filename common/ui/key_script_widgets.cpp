/*
 * Drives a widget program from a key script: keys and clicks are delivered as synthetic Qt events
 * through QApplication::sendEvent, and named items are resolved by object name to a visible widget
 * or an action. root() is the window chosen with useWindow, else the program's current screen.
 * scope() puts an open modal widget ahead of root(), so keys, clicks and most named items reach
 * the modal box while it is up; menu, check's action fallback and shot use root(). perform
 * dispatches on the item kind, and each action returns an empty string on success or a short
 * message on failure.
 */
#include "common/ui/key_script_widgets.h"

#include "common/ui/host_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {
const QString kNoWidget = QStringLiteral("no visible widget of that name");
const QString kDisabled = QStringLiteral("the widget is disabled");

// A typed item changes the field or finds it already holding the text; a
// field that kept its old text (a validator, a length limit, a control that
// ignores typing) took nothing.
QString tookText(const QString &before, const QString &after, const QString &wanted)
{
    // Example: with before "a" and wanted "b", an after of "b" passes, an after of "ab" passes as
    // a change, and an after of "a" gives the message; a field already holding "b" passes too.
    if (after == wanted || after != before)
        return {};
    return QStringLiteral("the field did not take the text");
}

void mouseClickAt(QWidget *w, const QPointF &local, bool twice = false)
{
    const QPointF global = w->mapToGlobal(local);
    auto send = [&](QEvent::Type t, Qt::MouseButtons buttons) {
        QMouseEvent e(t, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // The press carries the left button in its button state and the release carries none, as real
    // mouse events do. A double click adds a double-click event and a second release after the
    // first pair.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// Replaces the selected text of a text control with the text, as an input
// method commits it (how Chinese is typed); the control emits its edit signals.
void commitText(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}
} // namespace

bool WidgetKeyScriptTarget::useWindow(const QString &window)
{
    if (window.isEmpty()) {
        m_window.clear();
        return true;
    }
    // An unknown name, or a window whose function returns null, fails here and keeps the earlier
    // choice.
    const auto it = m_windows.constFind(window);
    if (it == m_windows.cend() || !(*it)())
        return false;
    m_window = window;
    return true;
}

QWidget *WidgetKeyScriptTarget::root() const
{
    // Once a name is chosen, its function's result is returned even if null; m_root is used only
    // when there is no choice or the name is not in the table.
    if (!m_window.isEmpty())
        if (const auto it = m_windows.constFind(m_window); it != m_windows.cend())
            return (*it)();
    return m_root();
}

QWidget *WidgetKeyScriptTarget::scope() const
{
    // A modal message box takes the keys and clicks while it is open.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return root();
}

QWidget *WidgetKeyScriptTarget::visibleChild(const QString &name) const
{
    QWidget *root = scope();
    if (!root)
        return nullptr;
    // findChildren does not include the scope itself, so the scope is checked first.
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

void WidgetKeyScriptTarget::sendKey(QKeyCombination key)
{
    QWidget *root = scope();
    if (!root)
        return;
    QWidget *target = QApplication::focusWidget();
    // Focus outside the scope, for example in another window, is ignored, so the keys land at the
    // scope's focus widget or at the scope itself.
    if (!target || (target != root && !root->isAncestorOf(target)))
        target = root->focusWidget() ? root->focusWidget() : root;
    const int k = key.key();
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    QString text;
    // The key codes of letters are the upper-case characters, so printable ASCII keys without
    // Ctrl, Alt or Meta get text, lower-cased unless Shift is held: Qt::Key_A gives "a", and
    // Shift+A gives "A".
    if (k >= 0x20 && k <= 0x7e && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        text = QChar(k);
        if (!(mods & Qt::ShiftModifier))
            text = text.toLower();
    }
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(target, &release);
}

bool WidgetKeyScriptTarget::click(const QString &name)
{
    QWidget *w = visibleChild(name);
    if (!w || !w->isEnabled())
        return false; // a disabled widget takes no click
    mouseClickAt(w, QRectF(w->rect()).center());
    return true;
}

QString WidgetKeyScriptTarget::perform(const KeyScriptItem &item)
{
    switch (item.kind) {
    case KeyScriptItem::Select:
        return select(item);
    case KeyScriptItem::Type:
        return type(item);
    case KeyScriptItem::Menu:
        return menu(item);
    case KeyScriptItem::DoubleClick:
        return doubleClick(item);
    case KeyScriptItem::Check:
        return check(item, true);
    case KeyScriptItem::Uncheck:
        return check(item, false);
    case KeyScriptItem::Shot:
        return shot(item);
    default:
        return QStringLiteral("not a named action");
    }
}

QString WidgetKeyScriptTarget::shot(const KeyScriptItem &item)
{
    QWidget *root = this->root();
    if (!root)
        return QStringLiteral("no screen");
    // The folder of the target file is created first; a failure here reports the folder, not the
    // file.
    const QString dir = QFileInfo(item.name).absolutePath();
    if (!QDir().mkpath(dir))
        return QStringLiteral("cannot make folder %1").arg(dir);
    // On a real display the picture is taken from the screen, so that native
    // child windows (a playing video) are in it; off screen, or where the
    // screen cannot be read, the window paints itself into the picture.
    QWidget *window = hostWindow(root);
    QPixmap picture;
    // grabWindow with window id 0 reads the screen area under the window's geometry. When that
    // yields nothing, the window is rendered with grab().
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen()) {
        const QRect r = window->geometry();
        picture = window->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    }
    if (picture.isNull())
        picture = window->grab();
    // The picture is written as PNG whatever the file's suffix.
    if (!picture.save(item.name, "PNG"))
        return QStringLiteral("cannot write %1").arg(item.name);
    return {};
}

QString WidgetKeyScriptTarget::select(const KeyScriptItem &item)
{
    QWidget *w = visibleChild(item.name);
    if (!w)
        return kNoWidget;
    if (!w->isEnabled())
        return kDisabled;
    // An index above 0 picks a 1-based item, so 3 is the third; an index of 0 picks by exact text.
    // The same rule holds for tabs and item views below.
    const QString noItem = item.index > 0 ? QStringLiteral("no item #%1").arg(item.index)
                                          : QStringLiteral("no item \"%1\"").arg(item.text);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const int i = item.index > 0 ? item.index - 1 : combo->findText(item.text);
        if (i < 0 || i >= combo->count())
            return noItem;
        // A person's choice: the current item changes, then "activated".
        combo->setCurrentIndex(i);
        // setCurrentIndex emits only the change signals, so activated and textActivated are
        // emitted by hand for handlers that listen to them.
        emit combo->activated(i);
        emit combo->textActivated(combo->itemText(i));
        return {};
    }
    QTabBar *bar = qobject_cast<QTabBar *>(w);
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
        bar = tabs->tabBar();
    if (bar) {
        // An index of 0 gives -1 here, so the loop searches by text and stops at the first tab
        // whose text matches.
        int i = item.index - 1;
        if (item.index == 0)
            for (int t = 0; t < bar->count() && i < 0; ++t)
                if (bar->tabText(t) == item.text)
                    i = t;
        if (i < 0 || i >= bar->count())
            return noItem;
        mouseClickAt(bar, QRectF(bar->tabRect(i)).center());
        if (bar->currentIndex() != i && bar->isTabEnabled(i))
            bar->setCurrentIndex(i); // a hidden tab takes no click
        if (bar->currentIndex() != i)
            return QStringLiteral("the tab cannot be chosen");
        return {};
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        QAbstractItemModel *model = view->model();
        if (!model)
            return noItem;
        QModelIndex index;
        if (item.index > 0) {
            if (item.index <= model->rowCount(view->rootIndex()))
                index = model->index(item.index - 1, 0, view->rootIndex());
        } else {
            // The search runs down column 0 under the view's root index and takes the first item
            // whose display text equals the text exactly.
            const auto found = model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole, item.text, 1,
                                            Qt::MatchExactly);
            if (!found.isEmpty())
                index = found.first();
        }
        if (!index.isValid())
            return noItem;
        // A click on the item, as a person gives it: current item, selection,
        // pressed and clicked.
        view->scrollTo(index);
        const QRect r = view->visualRect(index);
        // An item with no visible rectangle gets no click; it is made current directly when it is
        // enabled.
        if (r.isValid())
            mouseClickAt(view->viewport(), QRectF(r).center());
        if (view->currentIndex() != index && (model->flags(index) & Qt::ItemIsEnabled))
            view->setCurrentIndex(index);
        if (view->currentIndex() != index)
            return QStringLiteral("the item cannot be chosen");
        return {};
    }
    return QStringLiteral("not a combo box, list or tab bar");
}

QString WidgetKeyScriptTarget::type(const KeyScriptItem &item)
{
    QWidget *w = visibleChild(item.name);
    if (!w)
        return kNoWidget;
    if (!w->isEnabled())
        return kDisabled;
    QLineEdit *line = qobject_cast<QLineEdit *>(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        line = combo->lineEdit();
    if (!line && !qobject_cast<QTextEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w))
        line = w->findChild<QLineEdit *>(); // spin boxes and other editors with an inner line
    if (line) {
        if (line->isReadOnly() || !line->isEnabled())
            return QStringLiteral("the field is read-only");
        const QString before = line->text();
        line->setFocus(Qt::OtherFocusReason);
        // Selecting all first makes the commit replace the whole text. An empty text deletes the
        // selection instead, so the field is cleared.
        line->selectAll();
        if (item.text.isEmpty())
            line->del();
        else
            commitText(line, item.text);
        return tookText(before, line->text(), item.text);
    }
    // Multi-line boxes take the committed text themselves (their viewport
    // ignores input method events).
    auto typeInto = [&item](auto *edit) -> QString {
        if (edit->isReadOnly())
            return QStringLiteral("the field is read-only");
        const QString before = edit->toPlainText();
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        if (item.text.isEmpty())
            edit->textCursor().removeSelectedText();
        else
            commitText(edit, item.text);
        return tookText(before, edit->toPlainText(), item.text);
    };
    // typeInto is generic so that QTextEdit and QPlainTextEdit, which share these member names, go
    // through the same steps.
    if (auto *edit = qobject_cast<QTextEdit *>(w))
        return typeInto(edit);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        return typeInto(edit);
    return QStringLiteral("not a text field");
}

QString WidgetKeyScriptTarget::menu(const KeyScriptItem &item)
{
    QWidget *root = this->root();
    if (!root)
        return kNoWidget;
    // Actions are searched under root(), not the modal scope, and only the first action of that
    // name is looked at: a disabled first one fails even if a later one is enabled.
    for (QAction *a : root->findChildren<QAction *>(item.name)) {
        if (!a->isEnabled())
            return QStringLiteral("the action is disabled");
        a->trigger();
        return {};
    }
    return QStringLiteral("no action of that name");
}

QString WidgetKeyScriptTarget::doubleClick(const KeyScriptItem &item)
{
    QWidget *w = visibleChild(item.name);
    if (!w)
        return kNoWidget;
    if (!w->isEnabled())
        return kDisabled;
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        const QModelIndex current = view->currentIndex();
        // An item view is double-clicked on its current item's rectangle, or at its viewport
        // centre when there is no current item or the item is not shown.
        const QRect r = current.isValid() ? view->visualRect(current) : QRect();
        mouseClickAt(view->viewport(), r.isValid() ? QRectF(r).center() : QRectF(view->viewport()->rect()).center(), true);
        return {};
    }
    mouseClickAt(w, QRectF(w->rect()).center(), true);
    return {};
}

QString WidgetKeyScriptTarget::check(const KeyScriptItem &item, bool on)
{
    if (QWidget *w = visibleChild(item.name)) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (!button || !button->isCheckable())
            return QStringLiteral("not a checkable button");
        if (!button->isEnabled())
            return QStringLiteral("the button is disabled");
        // click() toggles the button and emits its signals. The state is checked again afterwards,
        // because a click may leave it unchanged.
        if (button->isChecked() != on)
            button->click();
        if (button->isChecked() != on)
            return QStringLiteral("the button did not change"); // a radio button cannot be cleared by a click
        return {};
    }
    if (QWidget *root = this->root()) {
        // With no visible widget of that name, the first action of that name under root() is used.
        // trigger() toggles a checkable action, so it is called only when the state differs.
        for (QAction *a : root->findChildren<QAction *>(item.name)) {
            if (!a->isCheckable() || !a->isEnabled())
                return QStringLiteral("not an enabled checkable action");
            if (a->isChecked() != on)
                a->trigger();
            return {};
        }
    }
    return kNoWidget;
}
