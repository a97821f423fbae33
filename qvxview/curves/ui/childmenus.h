#pragma once
// A child window of the evaluation program's main window, other than a curve window, that has
// menus of its own: while it is the active child its menus take the place of the main menu's
// "&Datei", before "&Fenster", "&Optionen" and "Hilfe", as a curve window's do.

#include <QList>

class QAction;

namespace qvxview::ui {

class ChildMenus {
public:
    virtual ~ChildMenus() = default;
    /// The window's menus in menu-bar order.
    virtual QList<QAction*> childMenuBarActions() const = 0;
};

} // namespace qvxview::ui
