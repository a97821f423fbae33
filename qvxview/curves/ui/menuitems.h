#pragma once
// The menu items of a Qvxview window by their component names ("Fett1", "Bildladen1"), each
// bound to the name of its handler; triggering an item runs the window's dispatcher with the item
// name. Items whose handler the window does not have say that they are not available yet.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

namespace qvxview::ui {

class MenuItems {
public:
    /// `run` is called with the item's name when it is triggered.
    explicit MenuItems(std::function<void(const QString& name)> run) : run_(std::move(run)) {}

    /// An item of a menu.
    QAction* add(QMenu* menu, const QString& name, const QString& caption, const QString& handler);
    /// An item that stands in the menu bar itself (no drop-down), owned by `owner`.
    QAction* addTop(QObject* owner, const QString& name, const QString& caption, const QString& handler);
    /// A menu, known by its name (its menu-bar action).
    QMenu* addMenu(QObject* owner, const QString& name, const QString& caption);

    QAction* item(const QString& name) const { return items_.value(name); }
    QString handler(const QString& name) const;
    /// The message of an item whose work is not built yet.
    void notAvailable(const QString& name) const;

private:
    QAction* bind(QAction* a, const QString& name, const QString& handler);

    std::function<void(const QString&)> run_;
    QHash<QString, QAction*> items_;
    QHash<QString, QString> handlers_;
};

} // namespace qvxview::ui
