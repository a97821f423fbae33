#pragma once
// The windows of a picture slot besides its curve window (the zoom window and the binary
// display): what the main window asks of them while they are children of its MDI area. Each
// carries its slot number as its tag; while it is the active child its menus stand in the menu
// bar (ChildMenus), and its slot is the current one when the mouse moves over it.

#include "qvxview/curves/ui/childmenus.h"

class QMdiSubWindow;

namespace qvxview::ui {

class SlotWindow : public ChildMenus {
public:
    virtual int Tag() const = 0;
    /// Another child of the main window became the active one.
    virtual void FormDeactivate() {}
    /// The window's MDI child frame (nullptr before it is shown in the main window).
    virtual QMdiSubWindow* subWindow() const = 0;
};

} // namespace qvxview::ui
