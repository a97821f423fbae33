#pragma once
// The include tree of an editor's source: the files its "#I" lines pull in, level by level; a
// file of it opens in an editor, and its commands can be listed in a condensed "Modul-Listing".
// The tree shows the sources as they were when it was made; it is not refreshed.

#include "zeptor/editor/includetree.h"

#include <QPointer>
#include <QWidget>

class QListWidget;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zeptor {

class TEditForm;

class TfrmTree : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTree(TEditForm& editor);
    ~TfrmTree() override;

    static constexpr int kNarrowWidth = 208;
    static constexpr int kWideWidth = 500;

    TEditForm* Editor() const { return editor_; }
    QTreeWidget* otlProjekt() const { return otlProjekt_; }
    QListWidget* lbxShortList() const { return lbxShortList_; }
    QMenu* popup() const { return popup_; }
    QToolButton* spbExpand() const { return spbExpand_; }
    QToolButton* spbCollapse() const { return spbCollapse_; }
    QToolButton* spbOpenShortList() const { return spbOpenShortList_; }
    QToolButton* spbCloseShortList() const { return spbCloseShortList_; }
    /// Closes the window (it has a close button of its own: without a window manager there is
    /// no title bar).
    QToolButton* spbClose() const { return spbClose_; }
    const IncludeTree& includes() const { return tree_; }

    /// "Datei öffnen" for the selected item.
    void openSelected();
    /// "Modul-Listing" of the selected item.
    void showListing();
    void closeListing();

    /// Places the window at the top right of the main window's client area, below its menu
    /// bar and tool bars.
    void placeInClientArea();

private:
    void addItems(QTreeWidgetItem* parent, const std::vector<IncludeNode>& nodes);
    /// A new width that keeps the right edge where it is.
    void setWidthKeepingRightEdge(int width);

    QPointer<TEditForm> editor_;
    IncludeTree tree_;
    QTreeWidget* otlProjekt_;
    QListWidget* lbxShortList_;
    QMenu* popup_;
    QToolButton* spbExpand_;
    QToolButton* spbCollapse_;
    QToolButton* spbOpenShortList_;
    QToolButton* spbCloseShortList_;
    QToolButton* spbClose_;
};

} // namespace zeptor
