/*
 * Reads the include hierarchy once, in the constructor, and then serves it from a tree widget
 * whose items carry a display text and a path. Double click, popup menu and buttons lead to
 * openSelected and showListing, which work on the current item and do nothing once the editor is
 * gone. showListing and closeListing are a pair: one widens the window and disables the tree
 * beside the list, the other takes both back.
 */
#include "zeptor/shell/ui/tfrmtree.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/ui/tsmemo.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace zeptor {

namespace {
// Role of an item's path. Files are opened and read by this path; the visible text supplies the
// name for messages.
constexpr int kPathRole = Qt::UserRole + 1;
}

// A tool window owned by the editor: it goes when the editor goes, and it deletes itself when
// closed. It must therefore be made with new, and a pointer kept elsewhere has to expect its end.
TfrmTree::TfrmTree(TEditForm& editor) : QWidget(&editor, Qt::Tool), editor_(&editor)
{
    setObjectName(QStringLiteral("frmTree"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString file = editor.GetFilename();
    setWindowTitle(file.isEmpty() ? QStringLiteral("NONAME") : ddc::fileNameOf(file));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* name, QStyle::StandardPixmap p, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(p));
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    spbExpand_ = button("spbExpand", QStyle::SP_ArrowDown, QStringLiteral("Alle Ebenen öffnen"));
    spbCollapse_ = button("spbCollapse", QStyle::SP_ArrowUp, QStringLiteral("Alle Ebenen schließen"));
    spbOpenShortList_ = button("spbOpenShortList", QStyle::SP_FileDialogDetailedView, QStringLiteral("Modul-Listing"));
    spbCloseShortList_ = button("spbCloseShortList", QStyle::SP_DialogCloseButton, QStringLiteral("Modul-Listing schließen"));
    bar->addStretch(1);
    spbClose_ = button("spbClose", QStyle::SP_TitleBarCloseButton, QStringLiteral("Schließen"));
    v->addLayout(bar);
    auto* h = new QHBoxLayout;
    otlProjekt_ = new QTreeWidget(this);
    otlProjekt_->setObjectName(QStringLiteral("otlProjekt"));
    otlProjekt_->setHeaderHidden(true);
    otlProjekt_->setContextMenuPolicy(Qt::CustomContextMenu);
    h->addWidget(otlProjekt_, 1);
    lbxShortList_ = new QListWidget(this);
    lbxShortList_->setObjectName(QStringLiteral("lbxShortList"));
    lbxShortList_->hide();
    h->addWidget(lbxShortList_, 1);
    v->addLayout(h, 1);

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Datei öffnen"), this, &TfrmTree::openSelected);
    popup_->addAction(QStringLiteral("Modul-Listing"), this, &TfrmTree::showListing);
    // The view reports the position in viewport coordinates, so it is mapped from the viewport and
    // not from the tree widget itself.
    connect(otlProjekt_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->exec(otlProjekt_->viewport()->mapToGlobal(p)); });
    connect(otlProjekt_, &QTreeWidget::itemDoubleClicked, this, [this] { openSelected(); });
    connect(spbExpand_, &QToolButton::clicked, otlProjekt_, &QTreeWidget::expandAll);
    connect(spbCollapse_, &QToolButton::clicked, otlProjekt_, &QTreeWidget::collapseAll);
    connect(spbOpenShortList_, &QToolButton::clicked, this, &TfrmTree::showListing);
    connect(spbCloseShortList_, &QToolButton::clicked, this, &TfrmTree::closeListing);
    connect(spbClose_, &QToolButton::clicked, this, &QWidget::close);

    // The includes as the sources stand now (open editors with their changes).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EditorHost& host = editor.host();
    const QString root = file;
    // An editor without a file name has no directory of its own; its includes are looked up from
    // the project's current directory.
    const QString rootDir = !file.isEmpty() ? ddc::dirOf(file) : host.main().globals().CurrentDir;
    const QStringList rootLines = editor.memo()->lines();
    // The root's text comes from the memo read above, other files' text from the host. The lambda
    // captures locals by reference, so it may be used just during this call.
    tree_ = buildIncludeTree(root, rootDir, [&host, &root, &rootLines](const QString& path) -> std::optional<QStringList> {
        if (path == root)
            return rootLines;
        return host.linesOf(path);
    });
    addItems(nullptr, tree_.items);
    // Restored before the messages below, otherwise their boxes would come up under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    resize(kNarrowWidth, 400);
    for (const QString& m : tree_.messages)
        ddc::showMessage(m);
    if (tree_.truncated)
        ddc::showMessage(QStringLiteral("Die Hierarchie ist zu groß; sie wird nach %1 Einträgen nicht weiter verfolgt.").arg(kMaxIncludeItems));
}

TfrmTree::~TfrmTree() = default;

void TfrmTree::placeInClientArea()
{
    if (!editor_)
        return;
    const QWidget* client = editor_->host().main().mdiArea();
    const QPoint topRight = client->mapToGlobal(QPoint(client->width(), 0));
    // The window manager's frame, where there is one, is known once the window is shown.
    const int frame = isVisible() ? frameGeometry().width() - width() : 0;
    // Right-aligned, but never left of the client area. With the area at x 100 and 1000 wide, a
    // 208 wide window with 8 of frame goes to 1100 - 208 - 8 = 884; in an area 150 wide the sum
    // gives 34 and the left edge, 100, is taken.
    move(std::max(client->mapToGlobal(QPoint(0, 0)).x(), topRight.x() - width() - frame), topRight.y());
}

void TfrmTree::setWidthKeepingRightEdge(int w)
{
    // x() includes the frame and width() does not, but the difference is the same before and
    // after. From x 792 and width 208 the edge is 1000; at width 500 the window moves to x 500.
    const int right = x() + width();
    resize(w, height());
    move(right - w, y());
}

// Descends depth first, so the items keep the order of the nodes. A null parent makes top-level
// items; the tree widget owns whatever is created here.
void TfrmTree::addItems(QTreeWidgetItem* parent, const std::vector<IncludeNode>& nodes)
{
    for (const IncludeNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(otlProjekt_);
        item->setText(0, n.text);
        item->setData(0, kPathRole, n.path);
        addItems(item, n.children);
    }
}

void TfrmTree::openSelected()
{
    const QTreeWidgetItem* item = otlProjekt_->currentItem();
    if (!item || !editor_)
        return;
    const QString name = treeItemFileName(item->text(0));
    const QString path = item->data(0, kPathRole).toString();
    // Checked at the click, since a file may have gone after the tree was built. A directory of
    // that name is refused as well.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ddc::showMessage(fileNotFoundText(name));
        return;
    }
    editor_->host().showFile(path);
}

void TfrmTree::showListing()
{
    const QTreeWidgetItem* item = otlProjekt_->currentItem();
    if (!item || !editor_)
        return;
    // The window switches to listing layout before the text is fetched. If the file is missing,
    // the list stays open and empty beside the disabled tree until closeListing.
    setWidthKeepingRightEdge(kWideWidth);
    otlProjekt_->setEnabled(false);
    lbxShortList_->clear();
    lbxShortList_->show();
    lbxShortList_->setFocus();
    QString name = treeItemFileName(item->text(0));
    name.remove(QLatin1Char(' '));
    const QString path = item->data(0, kPathRole).toString();
    // Asks the host now, so the listing can be newer than the tree next to it.
    const std::optional<QStringList> lines = path.isEmpty() ? std::nullopt : editor_->host().linesOf(path);
    if (!lines) {
        ddc::showMessage(listingFileMissingText(name));
        return;
    }
    lbxShortList_->addItems(moduleListing(*lines));
}

void TfrmTree::closeListing()
{
    setWidthKeepingRightEdge(kNarrowWidth);
    lbxShortList_->hide();
    otlProjekt_->setEnabled(true);
    otlProjekt_->setFocus();
}

} // namespace zeptor
