#pragma once
// The key script's target for widget programs (header only: qd_common itself
// does not link Qt Widgets; the programs that include this do). root() is the
// program's current screen or window; keys go to its focus widget, as typed
// keys would, so key previews and key handlers of the screen see them.
#include "common/key_script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

class WidgetKeyScriptTarget : public KeyScriptTarget {
public:
    explicit WidgetKeyScriptTarget(std::function<QWidget *()> root) : m_root(std::move(root)) {}

    void sendKey(QKeyCombination key) override
    {
        QWidget *root = m_root();
        if (!root)
            return;
        QWidget *target = QApplication::focusWidget();
        if (!target || (target != root && !root->isAncestorOf(target)))
            target = root->focusWidget() ? root->focusWidget() : root;
        const int k = key.key();
        const Qt::KeyboardModifiers mods = key.keyboardModifiers();
        QString text;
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

    bool click(const QString &name) override
    {
        QWidget *w = visibleChild(name);
        if (!w)
            return false;
        const QPointF local = QRectF(w->rect()).center();
        const QPointF global = w->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        return true;
    }

    bool isShown(const QString &name) override { return visibleChild(name) != nullptr; }

private:
    QWidget *visibleChild(const QString &name) const
    {
        QWidget *root = m_root();
        if (!root)
            return nullptr;
        if (root->objectName() == name && root->isVisible())
            return root;
        for (QWidget *w : root->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    std::function<QWidget *()> m_root;
};
