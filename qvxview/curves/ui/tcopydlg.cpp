/*
 * Lets the user build an assignment of curves in a two-column grid, for copying and joining or for
 * sorting, on top of a CopyMapModel. Button, picture and grid events go to the model, and sync()
 * then redraws the form from it, while a selection in the source list is merely stored. The
 * syncing_ flag keeps the changes made by sync() from coming back as user input. The mode given at
 * construction decides the layout, and the model is activated once, at the first showing.
 */
#include "qvxview/curves/ui/tcopydlg.h"

#include "common/help.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace qvxview::ui {

namespace {

constexpr int kListTop = 28;
constexpr int kListHeight = 160;
constexpr int kListWidth = 120;
constexpr int kButtonTop = 200;
// Eight rows take 8 x 19 = 152 of the list height of 160, which leaves 8 for the grid's frame.
constexpr int kRowHeight = 19;

} // namespace

TcopyDlg::TcopyDlg(CurveStore& store, CopyMapModel::Mode mode, QWidget* parent) : QDialog(parent), model_(store, mode)
{
    setObjectName(QStringLiteral("copyDlg"));
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    label1_ = label("Label1", QStringLiteral("Verfügbare Bilder:"));
    srcLabel_ = label("SrcLabel", QStringLiteral("Quell-Liste:"));
    dstLabel_ = label("DstLabel", QStringLiteral("Zielliste:"));

    pictures_ = new QListWidget(this);
    pictures_->setObjectName(QStringLiteral("fensterlist"));
    source_ = new QListWidget(this);
    source_->setObjectName(QStringLiteral("SrcList"));
    source_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    grid_ = new QTableWidget(CopyMapModel::kRows, 2, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, kColumnWidth);
    grid_->setColumnWidth(1, kColumnWidth);
    // Eight rows fit without scrolling; a grid of 16 rows (window 1 with more than 8 curves) scrolls.
    grid_->verticalHeader()->setMinimumSectionSize(kRowHeight);
    // The minimum is set first because the style's own minimum row height may be larger than this
    // one.
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Inside a dialog a push button is auto-default, so Enter would press whichever button has
        // the focus; with this off, OK stays the default.
        b->setAutoDefault(false);
        return b;
    };
    include_ = button("IncludeBtn", QStringLiteral(">"));
    includeAll_ = button("IncAllBtn", QStringLiteral(">>"));
    exclude_ = button("ExcludeBtn", QStringLiteral("<"));
    excludeAll_ = button("ExAllBtn", QStringLiteral("<<"));
    ok_ = button("OKBtn", QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = button("CancelBtn", QStringLiteral("Cancel"));
    help_ = button("HelpBtn", QStringLiteral("Help"));

    connect(pictures_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list is cleared or has no current entry.
        if (syncing_ || row < 0)
            return;
        model_.fensterlistClick(row);
        sync();
    });
    connect(source_, &QListWidget::itemSelectionChanged, this, &TcopyDlg::sourceSelectionChanged);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { gridRowChosen(row); });
    // A click on the row that is already current changes no cell, so currentCellChanged alone
    // would miss it. A click that does move the current cell reaches the model through both
    // signals, with the same row.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { gridRowChosen(row); });
    connect(include_, &QPushButton::clicked, this, [this] {
        model_.IncludeBtnClick();
        sync();
    });
    connect(includeAll_, &QPushButton::clicked, this, [this] {
        model_.IncAllBtnClick();
        sync();
    });
    connect(exclude_, &QPushButton::clicked, this, [this] {
        model_.ExcludeBtnClick();
        sync();
    });
    connect(excludeAll_, &QPushButton::clicked, this, [this] {
        model_.ExcAllBtnClick();
        sync();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(model_.helpContext); });
    layout();
}

// Places everything at fixed coordinates for the model's mode, without a layout manager; the name
// hides QWidget::layout(). When sorting, the source list spans 10 to 130, the arrow buttons start
// at 133 and the grid at 167. When copying, the picture list takes the first place and these move
// to 140, 263 and 297.
void TcopyDlg::layout()
{
    const bool sort = model_.mode() == CopyMapModel::Mode::Sort;
    // Copy and join: the picture list first, the rest 130 to the right.
    const int shift = sort ? 0 : 130;
    setFixedSize(sort ? kSortWidth : kCopyWidth, kHeight);
    label1_->setGeometry(10, 8, kListWidth, 18);
    pictures_->setGeometry(10, kListTop, kListWidth, kListHeight);
    srcLabel_->setGeometry(10 + shift, 8, kListWidth, 18);
    source_->setGeometry(10 + shift, kListTop, kListWidth, kListHeight);
    const int bx = 133 + shift;
    include_->setGeometry(bx, kListTop + 12, 28, 25);
    includeAll_->setGeometry(bx, kListTop + 44, 28, 25);
    exclude_->setGeometry(bx, kListTop + 76, 28, 25);
    excludeAll_->setGeometry(bx, kListTop + 108, 28, 25);
    const int gx = 167 + shift;
    dstLabel_->setGeometry(gx, 8, 2 * kColumnWidth + 4, 18);
    grid_->setGeometry(gx, kListTop, 2 * kColumnWidth + 4, kListHeight);
    if (sort) {
        help_->setGeometry(10, kButtonTop, 85, 27);
        cancel_->setGeometry(105, kButtonTop, 85, 27);
        ok_->setGeometry(200, kButtonTop, 85, 27);
    } else {
        help_->setGeometry(10, kButtonTop, 85, 27);
        // Cancel and OK are set from the right edge: OK ends 95 - 85 = 10 before it, and Cancel
        // ends 10 before OK.
        cancel_->setGeometry(kCopyWidth - 190, kButtonTop, 85, 27);
        ok_->setGeometry(kCopyWidth - 95, kButtonTop, 85, 27);
    }
}

void TcopyDlg::FormActivate()
{
    // The model is set up for the first showing only, so showing the dialog again keeps the
    // assignment made so far.
    if (activated_)
        return;
    activated_ = true;
    model_.FormActivate();
    if (model_.mode() == CopyMapModel::Mode::Sort) {
        srcLabel_->setText(QStringLiteral("Alt"));
        dstLabel_->setText(QStringLiteral("Neu"));
    }
    sync();
}

void TcopyDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TcopyDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(model_.helpContext);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Brings the widgets in line with the model. Clearing lists, setting the current row and selecting
// rows all emit signals, so syncing_ has to cover the whole body.
void TcopyDlg::sync()
{
    syncing_ = true;
    const CopyMapModel& m = model_;
    setWindowTitle(m.caption);
    label1_->setVisible(m.pictureListVisible);
    pictures_->setVisible(m.pictureListVisible);
    // The picture list is refilled only when its count differs, whereas the source list below is
    // compared name by name.
    if (pictures_->count() != m.pictures.size()) {
        pictures_->clear();
        pictures_->addItems(m.pictures);
    }
    pictures_->setCurrentRow(m.pictureIndex);

    QStringList shown;
    for (int i = 0; i < source_->count(); ++i)
        shown << source_->item(i)->text();
    // An unchanged list is left standing, which keeps its scroll position across the many calls of
    // sync().
    if (shown != m.sourceNames) {
        source_->clear();
        source_->addItems(m.sourceNames);
    }
    // The selection is restored in either case, since refilling the list loses it and the model
    // may have changed it.
    for (int i = 0; i < source_->count(); ++i)
        source_->item(i)->setSelected(m.sourceSelection.contains(i));

    // Added rows start without items and removed rows delete theirs. The cell arrays of the model
    // must cover gridRows() entries, as they are indexed by row below.
    grid_->setRowCount(m.gridRows());
    for (int r = 0; r < grid_->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QString& text = (c == 0 ? m.leftCells : m.rightCells)[static_cast<std::size_t>(r)];
            QTableWidgetItem* it = grid_->item(r, c);
            // An item is made once per cell and then reused; setItem() hands it to the table,
            // which deletes it.
            if (!it) {
                it = new QTableWidgetItem;
                grid_->setItem(r, c, it);
            }
            it->setText(text);
        }
    }
    // Old marks go first, so a row the model no longer marks does not stay selected. selectRow()
    // also moves the current cell, and gridRowChosen() drops that signal because of syncing_.
    grid_->clearSelection();
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (m.rowMarks[static_cast<std::size_t>(r)])
            grid_->selectRow(r);

    include_->setEnabled(m.includeEnabled);
    includeAll_->setEnabled(m.includeAllEnabled);
    includeAll_->setVisible(m.includeAllVisible);
    exclude_->setEnabled(m.excludeEnabled);
    excludeAll_->setEnabled(m.excludeAllEnabled);
    excludeAll_->setVisible(m.excludeAllVisible);
    syncing_ = false;
}

// Stores the chosen rows in the model in ascending order, whatever order they were clicked in: 5,
// then 2 becomes 2, 5. No sync() follows, so the other widgets stay as they are.
void TcopyDlg::sourceSelectionChanged()
{
    if (syncing_)
        return;
    QList<int> rows;
    for (const QListWidgetItem* it : source_->selectedItems())
        rows << source_->row(it);
    std::sort(rows.begin(), rows.end());
    model_.sourceSelection = rows;
}

void TcopyDlg::gridRowChosen(int row)
{
    // The row is -1 when the grid has no current cell, and the model is not asked then.
    if (syncing_ || row < 0)
        return;
    model_.StringGrid1SelectCell(row);
    sync();
}

} // namespace qvxview::ui
