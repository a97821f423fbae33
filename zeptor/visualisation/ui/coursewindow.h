#pragma once
// What the course viewer and the zoom windows share as MDI children of the main window: their
// menu, merged into the main menu bar while they are active ("&Optionen" and what follows into the
// group behind), the tool bar they lend to the main window's reserved panel meanwhile, and how they
// open and close in the MDI area.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QImage;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace zeptor {

class TfrmZeptor;

/// A dotted rectangle over a picture (the zoom box); mouse events pass through it.
class TZoomBox : public QWidget {
    Q_OBJECT
public:
    explicit TZoomBox(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TCourseChild : public QWidget {
    Q_OBJECT
public:
    TCourseChild(TfrmZeptor& main, QWidget* ExternalPanel);
    ~TCourseChild() override;

    QMdiSubWindow* subWindow() const;
    /// A menu item by name, top level or inside a menu.
    QAction* item(const QString& name) const;
    QList<QAction*> menuItems() const { return menu_; }
    /// Closes the window with its MDI frame.
    void closeWindow();

protected:
    QAction* addTop(const char* name, const QString& caption, std::function<void()> f);
    QMenu* addMenu(const char* name, const QString& caption);
    QAction* addEntry(QMenu* m, const char* name, const QString& caption, std::function<void()> f);
    /// The tool bar lent to the reserved panel while the window is active.
    void setLentToolBar(QToolBar* t) { toolbar_ = t; }
    void deactivate();
    /// Called when another child becomes active.
    virtual void deactivated() {}

    TfrmZeptor& main_;

private:
    void subWindowActivated(QMdiSubWindow* w);
    void activate();

    QPointer<QWidget> ExternalPanel;
    QToolBar* toolbar_ = nullptr;
    QList<QAction*> menu_;
    QList<QMenu*> ownedMenus_;
    bool active_ = false;
};

/// Makes `w` an MDI child of the main window: a border without buttons, maximised, active, freed
/// when closed.
QMdiSubWindow* addCourseWindow(TfrmZeptor& main, QWidget* w);
/// The font of the label rows.
QFont courseLabelFont();
/// The picture as a bitmap file, written through a temporary file; a message says why when it
/// cannot be written (the old file stays). False then.
bool saveBitmapFile(const QString& path, const QImage& image);

} // namespace zeptor
