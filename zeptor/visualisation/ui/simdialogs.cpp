/*
 * Holds the dialogs of the simulation window: choosing variables for the display, setting a value
 * as real, hexadecimal or binary, picking the variable whose value is set, and reporting an
 * exceeded limit. The two variable dialogs keep their data in a model object: widget contents are
 * read into it before it acts and are shown from it afterwards. Accepting passes the result to the
 * visualisation, and the owner window is then refreshed. The limit display is installed as a
 * callback on the host and blocks in a modal dialog until a button is pressed.
 */
#include "zeptor/visualisation/ui/simdialogs.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/ui/numedits.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"
#include "zeptor/visualisation/ui/visualisationhost.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace zeptor {

namespace {

constexpr int kSetVarHelp = 404;
constexpr int kSetAnfWertHelp = 402;

QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect at)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(at);
    return b;
}

} // namespace

// ---- TfdlgSetVar ----------------------------------------------------------------------------------

void TSetVarGrid::dragEnterEvent(QDragEnterEvent* e)
{
    // Only drags from the dialog's own variable list are taken. Qt sends no move events after a
    // refused enter, so this accepts the list at any position and leaves the check of the cell to
    // dragMoveEvent.
    if (e->source() == source)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TSetVarGrid::dragMoveEvent(QDragMoveEvent* e)
{
    // Only the name column of the 16 rows takes a variable.
    const QModelIndex at = indexAt(e->position().toPoint());
    if (e->source() == source && at.isValid() && at.column() == 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TSetVarGrid::dropEvent(QDropEvent* e)
{
    // The target is checked again here, as the drop itself decides which row is filled. The base
    // class is not called, so the table adds no cells of its own; the dialog does the work through
    // the callback.
    const QModelIndex at = indexAt(e->position().toPoint());
    if (e->source() != source || !source || !at.isValid() || at.column() != 0) {
        e->ignore();
        return;
    }
    // A copy action matters to the list: after a move Qt would remove the dragged entries from it.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (dropped)
        dropped(source->currentRow(), at.row());
}

// Works on a model built from the present globals and program. Nothing is written back to them
// before accept, so Abbrechen drops the changes by closing.
TfdlgSetVar::TfdlgSetVar(TfrmGSim& owner)
    : QDialog(&owner), owner_(owner), model_(owner.visu().g, owner.visu().program)
{
    setObjectName(QStringLiteral("fdlgSetVar"));
    setWindowTitle(QStringLiteral("Auswahl-Dialog"));
    // The dialog deletes itself when it closes, so a caller must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(552, 311);

    auto* caption = new QLabel(QStringLiteral("vorhandene Variablen:"), this);
    caption->setGeometry(8, 6, 140, 16);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstVariablen"));
    list_->setGeometry(8, 24, 120, 240);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    add_ = button(this, "btnAdd", QStringLiteral(">"), QRect(136, 60, 32, 26));
    auto* remove = button(this, "btnRemove", QStringLiteral("<"), QRect(136, 94, 32, 26));
    auto* clear = button(this, "btnClear", QStringLiteral("<<"), QRect(136, 128, 32, 26));
    remove->setEnabled(false);
    clear->setEnabled(false);

    grid_ = new TSetVarGrid(SetVarModel::MaxVar, 3, this);
    grid_->setObjectName(QStringLiteral("grdVariablen"));
    grid_->setGeometry(176, 8, 368, 258);
    grid_->setHorizontalHeaderLabels(model_.headers());
    grid_->setColumnWidth(0, 65);
    grid_->setColumnWidth(1, 50);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setAcceptDrops(true);
    // In a scrolling view the drag events arrive at the viewport, so it has to accept drops as
    // well as the grid.
    grid_->viewport()->setAcceptDrops(true);
    grid_->setDragDropMode(QAbstractItemView::DropOnly);
    grid_->source = list_;
    grid_->dropped = [this](int item, int row) { dropItem(item, row + 1); };
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // The model counts rows from 1: grid row 0 is AktRow 1. Qt reports row -1 when no cell is
        // current, and then the last row is kept.
        if (row >= 0)
            model_.AktRow = row + 1;
    });

    ok_ = button(this, "OKBtn", QStringLiteral("OK"), QRect(256, 276, 88, 28));
    ok_->setDefault(true);
    cancel_ = button(this, "CancelBtn", QStringLiteral("Abbrechen"), QRect(352, 276, 88, 28));
    auto* help = button(this, "HelpBtn", QStringLiteral("&Hilfe"), QRect(448, 276, 88, 28));
    connect(add_, &QPushButton::clicked, this, &TfdlgSetVar::addClick);
    connect(ok_, &QPushButton::clicked, this, &TfdlgSetVar::accept);
    connect(cancel_, &QPushButton::clicked, this, &TfdlgSetVar::reject);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(kSetVarHelp); });
    showModel();
}

// Writes the whole model into list and grid. The list is rebuilt, so its selection is lost, while
// grid items are created once and afterwards only get new text.
void TfdlgSetVar::showModel()
{
    list_->clear();
    list_->addItems(model_.list);
    for (int r = 0; r < SetVarModel::MaxVar; ++r) {
        const SetVarModel::Row& row = model_.rows[static_cast<std::size_t>(r)];
        const QString cells[] = {row.name, row.factor, row.extra};
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem* it = grid_->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                grid_->setItem(r, c, it);
            }
            it->setText(cells[c]);
        }
    }
}

// Brings typed cells into the model. It has to run before each model change, since showModel
// overwrites the grid and would otherwise discard what the user typed. A cell without an item
// leaves the model's text as it is.
void TfdlgSetVar::readGrid()
{
    for (int r = 0; r < SetVarModel::MaxVar; ++r) {
        SetVarModel::Row& row = model_.rows[static_cast<std::size_t>(r)];
        QString* cells[] = {&row.name, &row.factor, &row.extra};
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* it = grid_->item(r, c))
                *cells[c] = it->text();
    }
}

void TfdlgSetVar::addClick()
{
    readGrid();
    // The rows are collected first, because showModel clears the list and with it the items behind
    // the selection.
    QList<int> selected;
    for (QListWidgetItem* it : list_->selectedItems())
        selected << list_->row(it);
    model_.addSelected(selected);
    showModel();
}

// The item is a 0-based list row and the grid row is 1-based. When the model refuses the drop, the
// grid is not redrawn, but the cells read before stay in the model.
void TfdlgSetVar::dropItem(int item, int row)
{
    readGrid();
    if (model_.drop(item, row))
        showModel();
}

void TfdlgSetVar::accept()
{
    readGrid();
    Visualis& v = owner_.visu();
    // apply returns a text only on failure; the dialog then stays open with the entries so that
    // they can be corrected.
    if (const std::optional<QString> error = model_.apply(v.g, v.program)) {
        ddc::showMessage(*error, ddc::MsgIcon::Warning);
        return;
    }
    // The curves and bars are resolved before the repaint below, so that it draws the new
    // variables.
    v.resolveCurvesThenBars();
    // Closing only schedules the deletion for the event loop, so owner_ can still be used below.
    QDialog::accept();
    // The window drawn again and its variable page stepped forward and back once.
    v.FormPaint();
    owner_.pageButton(1);
    owner_.pageButton(-1);
}

// ---- TfdlgSetVar_Z -------------------------------------------------------------------------------

TfdlgSetVar_Z::TfdlgSetVar_Z(TfrmGSim& owner) : QDialog(&owner), owner_(owner), model_(owner.visu().program)
{
    setObjectName(QStringLiteral("fdlgSetVar_Z"));
    setWindowTitle(QStringLiteral("Set Variable"));
    setFixedSize(300, 130);
    auto* caption = new QLabel(QStringLiteral("Variable:"), this);
    caption->setGeometry(12, 14, 60, 20);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("cbxVariable"));
    combo_->setEditable(true);
    // Typed text is used as the variable but does not become a new entry in the list.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->addItems(model_.items);
    combo_->setGeometry(76, 12, 120, 24);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("btnUp"));
    up_->setArrowType(Qt::UpArrow);
    up_->setGeometry(214, 4, 24, 18);
    number_ = new QLabel(this);
    number_->setObjectName(QStringLiteral("lblGrafNr"));
    number_->setAlignment(Qt::AlignCenter);
    number_->setGeometry(214, 22, 24, 16);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("btnDown"));
    down_->setArrowType(Qt::DownArrow);
    down_->setGeometry(214, 38, 24, 18);
    ok_ = button(this, "OKBtn", QStringLiteral("OK"), QRect(12, 90, 88, 28));
    ok_->setDefault(true);
    auto* cancel = button(this, "CancelBtn", QStringLiteral("Abbrechen"), QRect(106, 90, 88, 28));
    auto* help = button(this, "HelpBtn", QStringLiteral("&Hilfe"), QRect(200, 90, 88, 28));
    connect(up_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(ok_, &QPushButton::clicked, this, &TfdlgSetVar_Z::accept);
    connect(cancel, &QPushButton::clicked, this, &TfdlgSetVar_Z::reject);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(kSetVarHelp); });
}

// The model decides which arrows can be used; the dialog does no range check of its own.
void TfdlgSetVar_Z::showModel()
{
    number_->setText(QString::number(model_.FGrafNr));
    up_->setEnabled(model_.upEnabled);
    down_->setEnabled(model_.downEnabled);
    combo_->setCurrentText(model_.text);
}

// Entry point: loads graph n into the model, shows it and runs modally. The result is that of
// exec, so it tells OK from Abbrechen.
int TfdlgSetVar_Z::SetGraf(int n)
{
    model_.SetGraf(n, owner_.visu().g);
    showModel();
    return exec();
}

void TfdlgSetVar_Z::applied()
{
    owner_.variablesChanged();
}

void TfdlgSetVar_Z::step(int d)
{
    // The typed text must reach the model before it steps, because showModel replaces it with the
    // text of the next graph.
    model_.text = combo_->currentText();
    model_.step(d, owner_.visu().g, owner_.visu().program);
    // The owner is told after every step, not just at OK. Abbrechen merely closes and does not
    // take back earlier steps.
    applied();
    showModel();
    combo_->setFocus();
}

void TfdlgSetVar_Z::accept()
{
    model_.text = combo_->currentText();
    model_.apply(owner_.visu().g, owner_.visu().program);
    applied();
    QDialog::accept();
}

// ---- TfdlgLGSet ----------------------------------------------------------------------------------

TfdlgLGSet::TfdlgLGSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fdlgLGSet"));
    setWindowTitle(QStringLiteral("Logisches Ger\u00e4t setzen"));
    setFixedSize(313, 197);
    auto* l1 = new QLabel(QStringLiteral("Neuer Wert f\u00fcr"), this);
    l1->setObjectName(QStringLiteral("LGLabel1"));
    l1->setGeometry(12, 10, 150, 18);
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("LGLabel2"));
    label2_->setGeometry(12, 30, 150, 18);
    auto* box = new QGroupBox(QStringLiteral("Zahlendarstellung"), this);
    box->setObjectName(QStringLiteral("rgrDarstellung"));
    box->setGeometry(180, 8, 122, 100);
    forms_ = new QButtonGroup(this);
    const QStringList items{QStringLiteral("Gleitkomma"), QStringLiteral("Hexadezimal"), QStringLiteral("Dual")};
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(QStringLiteral("rbn") + items[i]);
        b->setGeometry(10, 22 + 24 * i, 108, 22);
        // The button ids are the LGFormat values: choose casts an id to the format and looks up
        // the button by the same number.
        forms_->addButton(b, i);
    }
    forms_->button(0)->setChecked(true);
    ok_ = button(this, "OKBtn", QStringLiteral("OK"), QRect(40, 150, 100, 30));
    ok_->setDefault(true);
    auto* cancel = button(this, "CancelBtn", QStringLiteral("Abbrechen"), QRect(170, 150, 100, 30));
    connect(ok_, &QPushButton::clicked, this, &TfdlgLGSet::accept);
    connect(cancel, &QPushButton::clicked, this, &TfdlgLGSet::reject);
    connect(forms_, &QButtonGroup::idClicked, this, [this](int id) { choose(static_cast<LGFormat>(id)); });
    // Creates the first edit, an empty real one that matches the radio button checked above.
    makeEdit(LGFormat::Real, QString());
}

QString TfdlgLGSet::editText() const
{
    // A digit group edit gives its content through Text(), the real edit through text(), so the
    // kind of widget is tested first.
    if (auto* d = qobject_cast<ddc::TDigitGroupEdit*>(edit_))
        return d->Text();
    return edit_ ? edit_->text() : QString();
}

void TfdlgLGSet::makeEdit(LGFormat f, const QString& text)
{
    const QRect at(12, 60, 150, 24);
    // The three formats need different widget classes, so the edit is replaced and not
    // reconfigured. Pointers to the old one are invalid from here on. The constructor's call comes
    // through here as well, which requires edit_ to start as null.
    delete edit_;
    format_ = f;
    if (f == LGFormat::Real) {
        auto* e = new ddc::TEditReal(this);
        e->setObjectName(QStringLiteral("LGEditReal"));
        e->setText(text);
        edit_ = e;
    } else {
        ddc::TDigitGroupEdit* e = nullptr;
        if (f == LGFormat::Hex) {
            e = new ddc::THexEdit(this);
            e->setObjectName(QStringLiteral("LGHexEdit"));
            // Two groups of two hexadecimal digits hold 16 bits, the same as the four groups of
            // four binary digits below.
            e->setGroups(2);
            e->setDigitsPerGroup(2);
        } else {
            e = new ddc::TDualEdit(this);
            e->setObjectName(QStringLiteral("LGDualEdit"));
            e->setGroups(4);
            e->setDigitsPerGroup(4);
        }
        // The text has one blank between groups and the groups count from 1: "12 AB" puts "12" in
        // group 1 and "AB" in group 2.
        const QStringList groups = text.split(QLatin1Char(' '));
        for (int k = 0; k < groups.size(); ++k)
            e->SetGroupString(k + 1, groups[k]);
        edit_ = e;
    }
    edit_->setGeometry(at);
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    edit_->show();
    edit_->setFocus();
}

void TfdlgLGSet::setRealText(const QString& t)
{
    // The switch comes first because it replaces the edit; the text then goes into the new real
    // one.
    if (format_ != LGFormat::Real)
        choose(LGFormat::Real);
    edit_->setText(t);
    edit_->setFocus();
}

void TfdlgLGSet::choose(LGFormat f)
{
    // Needed when the call comes from setRealText and not from a click. setChecked does not emit
    // idClicked, so choose is not entered a second time.
    if (QAbstractButton* b = forms_->button(static_cast<int>(f)))
        b->setChecked(true);
    if (f == format_)
        return;
    // The old text is read and converted while the old edit and format_ still exist; makeEdit then
    // replaces both.
    makeEdit(f, switchLGFormat(format_, editText(), f));
}

void TfdlgLGSet::accept()
{
    const LGResult r = lgDialogResult(format_, editText());
    // Without a word the dialog stays open, and a message is shown only if the conversion supplied
    // one.
    if (!r.word) {
        if (!r.message.isEmpty())
            ddc::showMessage(r.message, ddc::MsgIcon::Warning);
        return;
    }
    // Stored before closing, so the value is there when a modal call returns.
    tag_ = *r.word;
    QDialog::accept();
}

// ---- TfdlgSetAnfWert -----------------------------------------------------------------------------

TfdlgSetAnfWert::TfdlgSetAnfWert(TfrmGSim& owner) : QDialog(&owner), owner_(owner)
{
    setObjectName(QStringLiteral("fdlgSetAnfWert"));
    setWindowTitle(QStringLiteral("Werte setzen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(208, 352);
    auto* box = new QGroupBox(QStringLiteral("Variable w\u00e4hlen"), this);
    box->setObjectName(QStringLiteral("rgrVariable"));
    box->setGeometry(8, 8, 192, 290);
    items_ = new QButtonGroup(this);
    const QStringList names = setAnfWertItems(owner.visu().g);
    // The rows share 264 pixels but are at least 16 high: 8 names give 33 each, 12 give 22. The
    // inner max prevents a division by zero when there are no names.
    const int rowHeight = std::max(16, 264 / std::max<int>(static_cast<int>(names.size()), 1));
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QRadioButton(names[i], box);
        b->setObjectName(QStringLiteral("rbnVariable") + QString::number(i + 1));
        b->setGeometry(10, 20 + rowHeight * i, 170, rowHeight);
        items_->addButton(b, i);
    }
    ok_ = button(this, "OKBtn", QStringLiteral("OK"), QRect(8, 310, 60, 30));
    cancel_ = button(this, "CancelBtn", QStringLiteral("Abbruch"), QRect(74, 310, 60, 30));
    auto* help = button(this, "HelpBtn", QStringLiteral("&Hilfe"), QRect(140, 310, 60, 30));
    connect(ok_, &QPushButton::clicked, this, &TfdlgSetAnfWert::okClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(kSetAnfWertHelp); });
    // Beside the main window's top-left corner.
    if (QWidget* top = owner.window())
        move(top->frameGeometry().topLeft() + QPoint(10, 100));
}

void TfdlgSetAnfWert::okClick()
{
    // checkedId is -1 while nothing is chosen, and then OK does nothing.
    const int chosen = items_->checkedId();
    if (chosen < 0)
        return;
    Visualis& v = owner_.visu();
    // The output mode decides which number is set. Ids start at 0 and both numbers at 1, so the
    // first button gives 1. In other modes no value is set, but the owner is still flushed. The
    // dialog stays open for further values.
    if (v.g.AusgModus == 1) {
        v.Blk_Nr = chosen + 1;
        v.setnewblkvalue();
    } else if (v.g.AusgModus == 0) {
        v.GrafNr = chosen + 1;
        v.setnewvalue();
    }
    owner_.flush();
}

// ---- TfrmGrenzAnz --------------------------------------------------------------------------------

TfrmGrenzAnz::TfrmGrenzAnz(TfrmZeptor& main, std::function<void()> halt)
    : QDialog(&main, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), main_(main),
      halt_(std::move(halt))
{
    setObjectName(QStringLiteral("frmGrenzAnz"));
    setWindowTitle(QStringLiteral("Grenzwert-\u00dcberschreitung"));
    setFixedSize(303, 203);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 128, 128));   // teal
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    struct Row {
        const char* caption;
        const char* field;
    } rows[] = {{"Reglerfkt.-nummer:", "lblReglerfkt"}, {"Modulnummer:", "lblModulnr"}, {"Modul:", "lblModul"},
                {"Folgemodule:", "lblFolgemodule"}, {"aktueller Wert:", "lblWert"}, {"Takt:", "lblTakt"}};
    // Rows are 24 apart: the six start at 10 to 130, and the last ends at 148, above the buttons
    // at 160.
    int y = 10;
    for (const Row& r : rows) {
        auto* c = new QLabel(QString::fromUtf8(r.caption), this);
        c->setGeometry(10, y, 110, 18);
        auto* f = new QLabel(this);
        f->setObjectName(QString::fromLatin1(r.field));
        f->setGeometry(124, y, 170, 18);
        if (QLatin1String(r.field) == QLatin1String("lblModul")) {
            // A label normally leaves its background to the parent; without this the red would not
            // be visible.
            f->setAutoFillBackground(true);
            QPalette red = f->palette();
            red.setColor(QPalette::Window, Qt::red);
            f->setPalette(red);
        }
        y += 24;
    }
    weiter_ = button(this, "btnWeiter", QStringLiteral("Weiter"), QRect(30, 160, 100, 30));
    anhalten_ = button(this, "btnAnhalten", QStringLiteral("Anhalten"), QRect(170, 160, 100, 30));
    connect(weiter_, &QPushButton::clicked, this, &QDialog::accept);
    connect(anhalten_, &QPushButton::clicked, this, [this] {
        // The stop is requested before the dialog closes and the caller goes on.
        if (halt_)
            halt_();
        accept();
    });
}

QLabel* TfrmGrenzAnz::field(const QString& name) const
{
    return findChild<QLabel*>(name);
}

// Fills the fields by object name, so the names here must match the table in the constructor; a
// lookup that fails gives a null pointer. It returns only when the dialog has been closed.
void TfrmGrenzAnz::GrenzAnz(const LimitDisplayInfo& info)
{
    const LimitTexts t = limitTexts(info);
    field(QStringLiteral("lblReglerfkt"))->setText(t.function);
    field(QStringLiteral("lblModulnr"))->setText(t.module);
    field(QStringLiteral("lblModul"))->setText(t.moduleName);
    field(QStringLiteral("lblFolgemodule"))->setText(t.following);
    field(QStringLiteral("lblWert"))->setText(t.value);
    field(QStringLiteral("lblTakt"))->setText(t.takt);
    // The position is measured from the active child window, or from the main window if there is
    // none, and is worked out anew at each display.
    QPoint corner = main_.mapToGlobal(QPoint(0, 0));
    if (QMdiSubWindow* child = main_.mdiArea()->activeSubWindow())
        corner = child->mapToGlobal(QPoint(0, 0));
    move(corner + QPoint(400, 350));
    exec();
}

void installLimitDisplay(VisualisationHost& host, TfrmZeptor& main)
{
    // Host and main window are captured by reference, so both must outlive the installed callback.
    host.setLimitDisplay([&host, &main](const LimitDisplayInfo& info) {
        // The setting is read at each report, so switching it takes effect without installing
        // again.
        if (!main.globals().grenzaus)
            return;
        // The modal dialog keeps events running, and the simulation window may be closed
        // meanwhile. The guarded pointer then turns null and Anhalten posts nothing.
        QPointer<TfrmGSim> window = host.frmGSim();
        TfrmGrenzAnz frmGrenzAnz(main, [window] {
            if (window)
                window->visu().post(vzStop);
        });
        frmGrenzAnz.GrenzAnz(info);
    });
}

} // namespace zeptor
