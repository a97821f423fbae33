/*
 * Two entry dialogs that turn numbers typed into small tables into command lines. Both build their
 * tables from the same cell helpers, collect the texts on OK, and pass them to a check function
 * that returns either finished lines or a refusal. A refusal is shown as a message and the dialog
 * stays open; otherwise the lines are stored and the dialog is accepted. The N-point dialog can
 * resize its table at any time, while the transfer-function dialog works in two stages: InGk1 sets
 * it up, btnKoeffClick checks the orders and opens the grids, and only then can OK be used.
 */
#include "zeptor/editor/ui/tableentrydialogs.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/ui/numedits.h"
#include "common/ui/tspineditnew.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace zeptor {

namespace {

// Used both for the default section height in makeGrid and for the grid height worked out in
// btnKoeffClick. The two must agree, or the visible area would cut through a row.
constexpr int kRowHeight = 24;

/// A grid like the class library's string grid: its own headers hidden, text cells that are
/// edited as soon as a key is typed (or on a double click or F2), Tab moving from cell to cell.
QTableWidget* makeGrid(const char* name, int columns, QWidget* parent)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(columns);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(kRowHeight);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    g->setTabKeyNavigation(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

/// A fixed cell: shown greyed, neither selectable nor editable.
void setFixedCell(QTableWidget* g, int row, int column, const QString& text)
{
    // An existing item is reused, so calling this again for the same cell only refreshes its text
    // and look.
    QTableWidgetItem* it = g->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(row, column, it);
    }
    it->setText(text);
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(g->palette().button());
}

// Only flags and background are touched, never the text. That is how values already typed survive
// when buildGrid runs again.
void setEditableCell(QTableWidget* g, int row, int column)
{
    QTableWidgetItem* it = g->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(row, column, it);
    }
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // Clears the grey left from an earlier role of the cell. With a count of 1, row 2 is the last
    // row and its column 1 is grey; after the count goes to 3, the same cell takes a switch value
    // and must look editable again.
    it->setData(Qt::BackgroundRole, QVariant());
}

// A table widget holds no item for a cell that was never filled, and none for a row that does not
// exist. Both read as an empty text here, so the callers can collect rows without testing them
// first.
QString cellText(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* it = g->item(row, column);
    return it ? it->text() : QString();
}

// Uses the size the widget has at the moment of the call, so it has to run after the size is
// settled. The available area of the screen leaves out task bars and the like.
void centreOnScreen(QWidget* w)
{
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace

// --- N-point dialog ----------------------------------------------------------------------------

TInPVNForm::TInPVNForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InPVNForm"));
    setWindowTitle(QStringLiteral("N-Punkt-Glied [PVN]"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Anzahl Schaltpunkte:"), this));
    count_ = new ddc::TSpinEditNew(this);
    count_->setObjectName(QStringLiteral("senSchaltpkte"));
    count_->setValue(1);
    // The working tables hold 50 switch points.
    count_->setMinValue(1);
    count_->setMaxValue(kMaxSwitchPoints);
    row->addWidget(count_);
    row->addStretch(1);
    top->addLayout(row);
    top->addWidget(new QLabel(QStringLiteral("Tabelle der Schalt- und Amplitudenwerte:"), this));
    grid_ = makeGrid("sgrSchaltpkte", 3, this);
    grid_->setColumnWidth(0, 42);
    grid_->setColumnWidth(1, 96);
    grid_->setColumnWidth(2, 96);
    grid_->setMinimumWidth(42 + 96 + 96 + 24);
    // Sends the grid's focus events through eventFilter, which is what brings the row count up to
    // date after the count field was changed.
    grid_->installEventFilter(this);
    top->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them. With this off, Enter in the table does not close the dialog.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    help->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpPvn); });
    // Needs count_ and grid_ to exist already. The initial count of 1 gives three rows: heading,
    // one switch point, and the final amplitude.
    buildGrid();
}

// The count is selected as well as focused, so that typing replaces it at once.
void TInPVNForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    centreOnScreen(this);
    count_->setFocus(Qt::OtherFocusReason);
    count_->selectAll();
}

// Compares the grid with the count only when the grid receives the focus, not at each change of
// the count. Stepping from 5 to 2 and back to 5 before entering the grid therefore loses no rows.
// The focus event itself is passed on to the base class.
bool TInPVNForm::eventFilter(QObject* o, QEvent* e)
{
    // Entering the grid gives it the rows of the count (a grid that has them already stays, and
    // so does a cell editor that hands the focus back).
    if (o == grid_ && e->type() == QEvent::FocusIn && grid_->rowCount() != count_->value() + 2)
        buildGrid();
    return QDialog::eventFilter(o, e);
}

// For n switch points there are n + 1 amplitudes, one more than the points that separate them.
// With n = 3 the grid has 5 rows: row 0 the headings, rows 1 to 3 a switch value and an amplitude
// each, row 4 an amplitude alone.
void TInPVNForm::buildGrid()
{
    const int n = count_->value();
    if (n < 0)
        return;
    // Shrinking drops the rows at the end together with their texts; growing adds rows without
    // items, which the loop below fills in.
    grid_->setRowCount(n + 2);
    const QStringList headings = pvnHeadings();
    for (int c = 0; c < 3; ++c)
        setFixedCell(grid_, 0, c, headings[c]);
    for (int r = 1; r <= n + 1; ++r) {
        setFixedCell(grid_, r, 0, pvnRowLabel(r, n));
        setEditableCell(grid_, r, 1);
        setEditableCell(grid_, r, 2);
    }
    // The last row holds only an amplitude.
    QTableWidgetItem* last = grid_->item(n + 1, 1);
    // Has to follow the loop, which made this cell editable like the others and guarantees that
    // its item exists. OKBtnClick reads column 1 only up to row n, so this cell is never
    // collected.
    last->setFlags(Qt::NoItemFlags);
    last->setBackground(grid_->palette().button());
    grid_->setEnabled(true);
}

// Rows past the current end are ignored, so the grid must already have been built for the wanted
// count. Setting the text in code is not held back by the cell's flags.
void TInPVNForm::setCell(int row, int column, const QString& text)
{
    if (row >= grid_->rowCount())
        return;
    if (!grid_->item(row, column))
        grid_->setItem(row, column, new QTableWidgetItem);
    grid_->item(row, column)->setText(text);
}

QString TInPVNForm::cell(int row, int column) const
{
    return cellText(grid_, row, column);
}

// Returns true only when the dialog was accepted. On every refusal it stays open with its entries
// unchanged, and the focus goes to the part that needs correcting.
bool TInPVNForm::OKBtnClick()
{
    // A true result from checkLimits counts as a refusal here, so the count is not used until the
    // field has passed.
    if (count_->checkLimits()) {
        count_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const int n = count_->value();
    // For n = 2 this collects the switch values of rows 1 and 2 and the amplitudes of rows 1 to 3.
    // If the count was raised without entering the grid since, the missing rows arrive at checkPvn
    // as empty texts.
    QStringList s, a;
    for (int r = 1; r <= n; ++r)
        s << cellText(grid_, r, 1);
    for (int r = 1; r <= n + 1; ++r)
        a << cellText(grid_, r, 2);
    const EntryResult r = checkPvn(n, s, a);
    if (r.outcome != EntryResult::Insert) {
        ddc::dialogs().message(refusalMessage(r.refusal));
        grid_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Assigned on success only, so lines() never shows the result of a refused attempt.
    lines_ = r.lines;
    accept();
    return true;
}

// --- Transfer-function dialog --------------------------------------------------------------------

TInGkForm::TInGkForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InGkForm"));
    auto* top = new QVBoxLayout(this);
    auto* formula = new QGridLayout;
    lblG_ = new QLabel(this);
    lblG_->setObjectName(QStringLiteral("lblG"));
    lblZahler_ = new QLabel(this);
    lblZahler_->setObjectName(QStringLiteral("lblZahler"));
    lblNenner_ = new QLabel(this);
    lblNenner_->setObjectName(QStringLiteral("lblNenner"));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    // Lays the three labels out as a written fraction: the name on the left across all three rows,
    // then numerator, rule and denominator stacked in column 1.
    formula->addWidget(lblG_, 0, 0, 3, 1);
    formula->addWidget(lblZahler_, 0, 1, Qt::AlignHCenter);
    formula->addWidget(line, 1, 1);
    formula->addWidget(lblNenner_, 2, 1, Qt::AlignHCenter);
    formula->setColumnStretch(1, 1);
    top->addLayout(formula);

    auto* orders = new QGridLayout;
    // The ranges of both order fields depend on the command and are set in InGk1.
    m_ = new QSpinBox(this);
    m_->setObjectName(QStringLiteral("sedOrdZaehler"));
    n_ = new QSpinBox(this);
    n_->setObjectName(QStringLiteral("sedOrdNenner"));
    ta_ = new ddc::TEditReal(QStringLiteral("0"), this);
    ta_->setObjectName(QStringLiteral("edrTastzeit"));
    taLabel_ = new QLabel(QStringLiteral("Tastzeit (sec.)     ta ="), this);
    koeff_ = new QPushButton(QStringLiteral("Koeffizienten eingeben"), this);
    koeff_->setObjectName(QStringLiteral("btnKoeff"));
    orders->addWidget(new QLabel(QStringLiteral("Ordnung Zähler :  m ="), this), 0, 0);
    orders->addWidget(m_, 0, 1);
    orders->addWidget(new QLabel(QStringLiteral("Ordnung Nenner : n ="), this), 1, 0);
    orders->addWidget(n_, 1, 1);
    orders->addWidget(taLabel_, 2, 0);
    orders->addWidget(ta_, 2, 1);
    orders->addWidget(koeff_, 3, 0, 1, 2);
    top->addLayout(orders);

    auto* grids = new QGridLayout;
    numLabel_ = new QLabel(QStringLiteral("Zählerkoffizienten:"), this);
    denLabel_ = new QLabel(QStringLiteral("Nennerkoeffizienten:"), this);
    // Labels and grids stay hidden until btnKoeffClick knows how many coefficients there are.
    numLabel_->hide();
    denLabel_->hide();
    grids->addWidget(numLabel_, 0, 0);
    grids->addWidget(denLabel_, 0, 1);
    num_ = makeGrid("sgrZahlerKoeff", 2, this);
    den_ = makeGrid("sgrNennerkoeff", 2, this);
    for (QTableWidget* g : {num_, den_}) {
        g->setColumnWidth(0, 42);
        g->setColumnWidth(1, 86);
        g->setMinimumWidth(42 + 86 + 24);
        g->hide();
        g->setEnabled(false);
    }
    grids->addWidget(num_, 1, 0);
    grids->addWidget(den_, 1, 1);
    top->addLayout(grids, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    // Without accepted orders there are no coefficients to check. OKBtnClick relies on this state
    // as its guard.
    ok_->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    help_ = new QPushButton(QStringLiteral("Hilfe"), this);
    help_->setObjectName(QStringLiteral("HelpBtn"));
    for (QPushButton* b : {koeff_, ok_, cancel, help_})
        b->setAutoDefault(false);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(help_);
    top->addLayout(buttons);

    connect(koeff_, &QPushButton::clicked, this, [this] { btnKoeffClick(); });
    connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The topic is looked up at the moment of the click, so it is the one of the setup that InGk1
    // stored after construction. The F1 shortcut below does the same.
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(setup_.helpTopic()); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { ddc::helpContext(setup_.helpTopic()); });
}

// Has to be called before the dialog is shown, since it supplies captions, ranges and the kind
// that all later checks use. An unknown command returns before anything is changed.
bool TInGkForm::InGk1(int command)
{
    const std::optional<GkSetup> s = gkSetup(command);
    if (!s)
        return false;
    setup_ = *s;
    setWindowTitle(setup_.caption);
    lblG_->setText(setup_.lblG);
    lblZahler_->setText(setup_.numerator);
    lblNenner_->setText(setup_.denominator);
    m_->setRange(setup_.mMin, setup_.mMax);
    n_->setRange(setup_.nMin, setup_.nMax);
    // The text is set even when the field is hidden, because btnKoeffClick reads the sample time
    // for either kind and hands it to the check.
    ta_->setText(setup_.sampleTimeText);
    ta_->setVisible(setup_.sampleTime);
    taLabel_->setVisible(setup_.sampleTime);
    return true;
}

void TInGkForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    centreOnScreen(this);
    m_->setFocus(Qt::OtherFocusReason);
    m_->selectAll();
}

// r.focus is matched against the object names given in the constructor. Renaming a widget there
// would leave the focus where it was after a refusal.
void TInGkForm::refuse(const Refusal& r)
{
    ddc::dialogs().message(refusalMessage(r));
    if (QWidget* w = findChild<QWidget*>(r.focus))
        w->setFocus(Qt::OtherFocusReason);
}

// The step from orders to coefficients. A refusal leaves the order fields open for correction;
// success freezes them and opens the grids, so within one dialog this succeeds once through the
// button.
bool TInGkForm::btnKoeffClick()
{
    // Takes over text that is typed but not yet committed, so that value() below returns what the
    // user sees.
    m_->interpretText();
    n_->interpretText();
    const int m = m_->value(), n = n_->value();
    const ddc::RealFieldValue ta{ta_->WertReal(), ta_->ConvError()};
    if (const std::optional<Refusal> r = checkGkOrders(setup_.kind, m, n, ta)) {
        refuse(*r);
        return false;
    }
    // Keeps the checked values for OKBtnClick, so the coefficients are judged against the same
    // orders the grids were built for.
    mValue_ = m;
    nValue_ = n;
    taValue_ = ta.value;
    const QStringList numLabels = gkNumeratorLabels(setup_.kind, m);
    const QStringList denLabels = gkDenominatorLabels(setup_.kind, n);
    // The label lists decide the number of rows, which keeps labels and value cells in step for
    // each kind.
    num_->setRowCount(static_cast<int>(numLabels.size()));
    den_->setRowCount(static_cast<int>(denLabels.size()));
    for (int r = 0; r < numLabels.size(); ++r) {
        setFixedCell(num_, r, 0, numLabels[r]);
        setEditableCell(num_, r, 1);
    }
    for (int r = 0; r < denLabels.size(); ++r) {
        setFixedCell(den_, r, 0, denLabels[r]);
        setEditableCell(den_, r, 1);
    }
    // Both grids get the same height, that of the longer one up to eight rows. With 3 and 11
    // coefficients rowsShown is 8: both are 8 * 24 = 192 pixels high plus frame, and only the grid
    // with 11 rows gets extra width for a scroll bar.
    const int rowsShown = std::min(8, std::max(num_->rowCount(), den_->rowCount()));
    for (QTableWidget* g : {num_, den_}) {
        // Up to eight rows in view, the rest by scrolling.
        const int bar = g->rowCount() > rowsShown ? g->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        g->setFixedSize(42 + 86 + 2 * g->frameWidth() + bar, rowsShown * kRowHeight + 2 * g->frameWidth());
        g->show();
        g->setEnabled(true);
    }
    numLabel_->show();
    denLabel_->show();
    // The grids have just made the dialog larger, so it is resized first and then centred again by
    // its new size.
    adjustSize();
    centreOnScreen(this);
    // The orders and the sample time are final for this showing.
    for (QWidget* w : std::initializer_list<QWidget*>{m_, n_, ta_, koeff_})
        w->setEnabled(false);
    ok_->setEnabled(true);
    // From here on Enter may press OK; until now the dialog had no default button.
    ok_->setDefault(true);
    // Column 0 holds the fixed labels, so entry starts in column 1.
    num_->setCurrentCell(0, 1);
    num_->setFocus(Qt::OtherFocusReason);
    return true;
}

// Does nothing before btnKoeffClick has opened the grids, because they have no rows until then.
void TInGkForm::setCoefficient(bool numerator, int row, const QString& text)
{
    QTableWidget* g = numerator ? num_ : den_;
    if (row < g->rowCount() && g->item(row, 1))
        g->item(row, 1)->setText(text);
}

bool TInGkForm::OKBtnClick()
{
    // The method can also be called directly, not just through the button, so the disabled state
    // is checked here too.
    if (!ok_->isEnabled())
        return false;
    QStringList num, den;
    for (int r = 0; r < num_->rowCount(); ++r)
        num << cellText(num_, r, 1);
    for (int r = 0; r < den_->rowCount(); ++r)
        den << cellText(den_, r, 1);
    // Uses the orders and sample time saved by btnKoeffClick rather than reading the fields again.
    const EntryResult r = checkGkCoefficients(setup_.kind, mValue_, nValue_, taValue_, num, den);
    if (r.outcome != EntryResult::Insert) {
        refuse(r.refusal);
        return false;
    }
    lines_ = r.lines;
    accept();
    return true;
}

} // namespace zeptor
