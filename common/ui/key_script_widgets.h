#pragma once
// The key script's target for widget programs. root() is the program's current
// screen or window; keys go to its focus widget, as typed keys would, so key
// previews and key handlers of the screen see them. Named items act on the
// visible widget of that object name inside root().
#include "common/key_script.h"

#include <QHash>
#include <QWidget>
#include <functional>

class WidgetKeyScriptTarget : public KeyScriptTarget {
public:
    explicit WidgetKeyScriptTarget(std::function<QWidget *()> root) : m_root(std::move(root)) {}
    // A window that items prefixed "name:" act on (null while it is not there).
    void addWindow(const QString &name, std::function<QWidget *()> window) { m_windows.insert(name, std::move(window)); }
    bool useWindow(const QString &window) override;

    void sendKey(QKeyCombination key) override;
    bool click(const QString &name) override;
    bool isShown(const QString &name) override { return visibleChild(name) != nullptr; }
    QString perform(const KeyScriptItem &item) override;

private:
    QWidget *scope() const; // the open modal box, else the current screen
    QWidget *visibleChild(const QString &name) const;
    QString select(const KeyScriptItem &item);
    QString type(const KeyScriptItem &item);
    QString menu(const KeyScriptItem &item);
    QString doubleClick(const KeyScriptItem &item);
    QString check(const KeyScriptItem &item, bool on);
    QString shot(const KeyScriptItem &item);

    QWidget *root() const; // the chosen window, else the current screen

    std::function<QWidget *()> m_root;
    QHash<QString, std::function<QWidget *()>> m_windows;
    QString m_window;
};
