/*
 * Keeps a window's actions in lookup tables by component name and sends each item's trigger to one
 * dispatcher call with that name. Items of a menu and of the menu bar are both registered by bind,
 * while addMenu records just the menu's own action.
 */
#include "qvxview/curves/ui/menuitems.h"

#include "common/captions.h"
#include "common/dialogs.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace qvxview::ui {

QAction* MenuItems::bind(QAction* a, const QString& name, const QString& handler)
{
    a->setObjectName(name);
    items_.insert(name, a);
    handlers_.insert(name, handler);
    // The lambda holds this, so the MenuItems must outlive the actions and stay at its address;
    // the connection itself ends with the action.
    QObject::connect(a, &QAction::triggered, a, [this, name] { run_(name); });
    return a;
}

QAction* MenuItems::add(QMenu* menu, const QString& name, const QString& caption, const QString& handler)
{
    return bind(menu->addAction(caption), name, handler);
}

QAction* MenuItems::addTop(QObject* owner, const QString& name, const QString& caption, const QString& handler)
{
    return bind(new QAction(caption, owner), name, handler);
}

QMenu* MenuItems::addMenu(QObject* owner, const QString& name, const QString& caption)
{
    auto* m = new QMenu(caption, qobject_cast<QWidget*>(owner));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    // No handler is stored for a menu, so handler(name) gives an empty string.
    items_.insert(name, m->menuAction());
    return m;
}

QString MenuItems::handler(const QString& name) const
{
    return handlers_.value(name);
}

void MenuItems::notAvailable(const QString& name) const
{
    const QAction* a = item(name);
    ddc::showMessage(ddc::notAvailableText(a ? a->text() : name), ddc::MsgIcon::Information);
}

} // namespace qvxview::ui
