/*
 * Runs the editor window, which shows one block both as a list of values and as a diagram, and
 * edits, loads, saves and exports it. doc_ holds the values and the list holds the selection;
 * MarkSelection and ComputeMean copy that selection into the diagram's marks and the view, so they
 * follow a selection change. New and opened blocks pass through askSave, then the document, then
 * ResetView, which rebuilds the display. Solar evaluation works on a copy of the block, but shares
 * table_ with the picture export.
 */
#include "tabulon/ui/tform1.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "tabulon/ui/diagramview.h"
#include "tabulon/ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tabulon {

namespace {

const QString kBlockFilter = QStringLiteral("Sim-Dateien (*.lgs)|*.l*|Echtzeit-Dateien (*.lge)|*.l*");
const QString kPictureFilter = QStringLiteral("Bild-Dateien (*.b*)|*.b*|Alle Dateien (*.*)|*.*");

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("LGBAD-Editor"));
    setMinimumSize(650, 500);
    auto* central = new QWidget(this);
    setCentralWidget(central);

    list_ = new QListWidget(central);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    list_->setVisible(false);
    list_->installEventFilter(this);
    // Qt delivers an item view's mouse events to its viewport and its key events to the view
    // itself, so both need the filter.
    list_->viewport()->installEventFilter(this);

    valueLabel_ = new QLabel(QStringLiteral("LGBAD ändern"), central);
    valueEdit_ = new QLineEdit(central);
    valueEdit_->installEventFilter(this);
    // textEdited reports user edits but not setText, so showing another value does not count as a
    // change.
    connect(valueEdit_, &QLineEdit::textEdited, this, [this] { editModified_ = true; });
    meanLabel_ = new QLabel(QStringLiteral("Mittelwert"), central);
    meanEdit_ = new QLineEdit(central);
    meanEdit_->setReadOnly(true);
    meanLabel_->setVisible(false);
    meanEdit_->setVisible(false);
    solarLabel_ = new QLabel(QStringLiteral("Anzahl der Dateien für Solarauswertung"), central);
    solarEdit_ = new QLineEdit(QStringLiteral("1"), central);

    repBox_ = new QGroupBox(QStringLiteral("Zahlendarstellung"), central);
    repGroup_ = new QButtonGroup(this);
    auto* repLayout = new QVBoxLayout(repBox_);
    const char* names[] = {"Festkommazahl", "Ganzzahl", "Hexadezimal"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(names[i]), repBox_);
        // The button id is cast straight to Representation, so the order of the names must match
        // the enum's values.
        repGroup_->addButton(b, i);
        repLayout->addWidget(b);
    }
    repGroup_->button(0)->setChecked(true);
    // idClicked fires for user clicks only; the setChecked call inside setRepresentation therefore
    // does not lead back here.
    connect(repGroup_, &QButtonGroup::idClicked, this, [this](int id) { setRepresentation(static_cast<Representation>(id)); });

    scroll_ = new QScrollArea(central);
    view_ = new DiagramView(doc_, diagram_);
    // The view is created without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(false);
    plus_ = new QPushButton(QStringLiteral("+"), central);
    minus_ = new QPushButton(QStringLiteral("-"), central);
    connect(plus_, &QPushButton::clicked, this, [this] { zoom(true); });
    connect(minus_, &QPushButton::clicked, this, [this] { zoom(false); });

    connect(view_, &DiagramView::indexPressed, this, [this](int c) {
        selectOnly(c);
        // Leaves up to three rows of context above the pressed one: index 100 puts row 97 at the
        // top, index 1 puts row 0 there.
        list_->scrollToItem(list_->item(std::max(0, c - 3)), QAbstractItemView::PositionAtTop);
        valueEdit_->setFocus();
        // Needed besides setFocus, because a field that already has the focus gets no FocusIn
        // event and would keep the old value.
        showFocusedValue();
        ComputeMean();
        MarkSelection();
    });
    connect(view_, &DiagramView::rangeDragged, this, [this](int f, int e) {
        // Keeps the list's own signals quiet while rows change one by one. The current row is not
        // moved, so it stays at the index where the drag began.
        const QSignalBlocker b(list_);
        list_->clearSelection();
        for (int i : DragSelection(f, e))
            list_->item(i)->setSelected(true);
        valueEdit_->setFocus();
        ComputeMean();
        MarkSelection();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int) { showFocusedValue(); });

    rangeDlg_ = new TBereichDlg(this);
    curveDlg_ = new TKurvenDlg(this);
    // The menus come before applyLayout, which measures the menu bar, and before UpdateMenus,
    // which looks the actions up by name. All widgets must exist by now too, since resizeEvent
    // also runs applyLayout.
    buildMenus();
    resize(900, 640);
    applyLayout();
    UpdateMenus();
}

TForm1::~TForm1() = default;

// Gives null for an unknown name. Callers in this class use the result without a test, so the
// names they pass must match those registered in buildMenus.
QAction* TForm1::action(const QString& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TForm1::buildMenus()
{
    // Registers the action under its name for action(). The triggered signal carries the checked
    // state: handlers with a bool parameter receive it, the others ignore it.
    auto add = [this](QMenu* m, const QString& name, const QString& text, auto fn, const QKeySequence& key = {}) {
        QAction* a = m->addAction(text);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, fn);
        actions_[name] = a;
        return a;
    };
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    add(datei, "Neu", QStringLiteral("&Neu..."), [this] { NeuClick(); });
    add(datei, "Oeffnen", QStringLiteral("Ö&ffnen..."), [this] { OeffnenClick(); });
    add(datei, "Speichern", QStringLiteral("&Speichern"), [this] { SpeichernClick(); });
    add(datei, "SpeichernUnter", QStringLiteral("Speichern &unter..."), [this] { SpeichernUnterClick(); });
    add(datei, "GrafikSpeichern", QStringLiteral("&Grafik speichern..."), [this] { GrafikSpeichernClick(); });
    datei->addSeparator();
    add(datei, "Beenden", QStringLiteral("&Beenden"), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Bearbeiten"));
    // Looked up at the moment of the command, so cut, copy, paste and delete act on whichever line
    // edit has the focus, and do nothing if none has.
    auto activeEdit = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
    add(edit, "Ausschneiden", QStringLiteral("&Ausschneiden"), [activeEdit] { if (auto* e = activeEdit()) e->cut(); }, QKeySequence(Qt::CTRL | Qt::Key_X));
    add(edit, "Kopieren", QStringLiteral("&Kopieren"), [this, activeEdit] {
        // With the focus in the list, copying means the selected lines. Going through the action
        // respects its enabled state, so nothing is copied while no block is present.
        if (list_->hasFocus())
            action("AusListeKopieren")->trigger();
        else if (auto* e = activeEdit())
            e->copy();
    }, QKeySequence(Qt::CTRL | Qt::Key_C));
    add(edit, "AusListeKopieren", QStringLiteral("Aus Li&ste kopieren"), [this] {
        QStringList lines;
        for (int i : selectedIndices())
            lines << list_->item(i)->text();
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    }, QKeySequence(Qt::CTRL | Qt::Key_L));
    add(edit, "Einfuegen", QStringLiteral("&Einfügen"), [activeEdit] { if (auto* e = activeEdit()) e->paste(); }, QKeySequence(Qt::CTRL | Qt::Key_V));
    add(edit, "Loeschen", QStringLiteral("&Löschen"), [activeEdit] { if (auto* e = activeEdit()) e->del(); }, QKeySequence(Qt::CTRL | Qt::Key_Delete));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Anzeige"));
    QAction* numbers = add(view, "Zahlenwerte", QStringLiteral("&Zahlenwerte"), [this](bool on) {
        // The list also needs a block to be shown; ResetView later applies the check mark when a
        // block arrives.
        list_->setVisible(on && doc_.BlockPresent);
        valueEdit_->setVisible(on);
        valueLabel_->setVisible(on);
    });
    numbers->setCheckable(true);
    numbers->setChecked(true);
    QAction* graph = add(view, "Grafik", QStringLiteral("&Grafik"), [this](bool on) {
        scroll_->setVisible(on);
        plus_->setVisible(on);
        minus_->setVisible(on);
    });
    graph->setCheckable(true);
    graph->setChecked(true);
    QAction* mean = add(view, "Mittelwert", QStringLiteral("&Mittelwert"), [this](bool on) {
        // Set before ComputeMean runs, because that writes the text field only while this flag is
        // on.
        meanShown_ = on;
        meanEdit_->setVisible(on);
        meanLabel_->setVisible(on);
        view_->showMean = on;
        if (on)
            ComputeMean();
        view_->update();
    });
    mean->setCheckable(true);
    add(view, "Kurvendarstellung", QStringLiteral("&Kurvendarstellung..."), [this] { KurvendarstellungClick(); });

    QMenu* solar = menuBar()->addMenu(QStringLiteral("&Solarauswertung"));
    add(solar, "Temperaturen", QStringLiteral("Temperaturen"), [this] { SolarEvaluate(SolarKind::Temperaturen); });
    add(solar, "Energie1", QStringLiteral("Energie 1"), [this] { SolarEvaluate(SolarKind::Energie); });
    add(solar, "TempSpeichern", QStringLiteral("Temp. Speichern unter"), [this] { SolarSave(SolarKind::Temperaturen); });
    add(solar, "EnergieSpeichern", QStringLiteral("Energie 1 speichern unter"), [this] { SolarSave(SolarKind::Energie); });
}

void TForm1::UpdateMenus()
{
    for (const char* n : {"Speichern", "SpeichernUnter", "GrafikSpeichern", "AusListeKopieren", "Zahlenwerte", "Grafik", "Mittelwert",
                          "Kurvendarstellung"})
        action(QString::fromLatin1(n))->setEnabled(doc_.BlockPresent);
}

// Places everything by fixed offsets from the window size. At 900 by 640 the scroll area is 651
// wide and 397 high, and the diagram gets a paint height of 377. Since the height is derived
// afresh, every call also drops a zoomed height.
void TForm1::applyLayout()
{
    const int w = width();
    const int h = height();
    const int top = menuBar()->isVisible() ? menuBar()->height() : 0;
    const int ch = h - top;   // client height
    list_->setGeometry(8, 8, 220, std::max(50, h - 67));
    const int x = 236;
    valueLabel_->setGeometry(x, 8, 200, 18);
    valueEdit_->setGeometry(x, 28, 160, 24);
    meanLabel_->setGeometry(x + 180, 8, 120, 18);
    meanEdit_->setGeometry(x + 180, 28, 160, 24);
    solarLabel_->setGeometry(x, 60, 260, 18);
    solarEdit_->setGeometry(x, 80, 60, 24);
    repBox_->setGeometry(x + 300, 56, 200, 100);
    plus_->setGeometry(x, 130, 30, 26);
    minus_->setGeometry(x + 34, 130, 30, 26);
    const int sbH = std::max(60, h - 243);
    const int sbW = std::max(100, w - 249);
    scroll_->setGeometry(x, std::max(162, ch - sbH - 8), sbW, sbH);
    view_->setPaintHeight(std::max(40, sbH - 20));
    // Follows setPaintHeight because it takes the new height. The layout is then repeated with the
    // representation's settings in place.
    diagram_.ApplyRepresentation(rep_, view_->height());
    diagram_.Layout(view_->width(), view_->height());
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    applyLayout();
}

std::vector<int> TForm1::selectedIndices() const
{
    std::vector<int> out;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected())
            out.push_back(i);
    return out;
}

void TForm1::FillList()
{
    // Remembers the top row so that a refill does not scroll the list away. indexAt gives -1 where
    // there is no item, which the later test for top > 0 covers along with row 0.
    const int top = list_->count() ? list_->indexAt(QPoint(1, 1)).row() : 0;
    // Clearing the list changes the current row; without the blocker, currentRowChanged would
    // overwrite the value field. Selection and current row are lost here, and setRepresentation
    // restores them.
    const QSignalBlocker b(list_);
    list_->clear();
    QStringList lines;
    lines.reserve(kBlockWords);
    for (int i = 0; i < kBlockWords; ++i)
        lines << ListLine(doc_.BlockValues[static_cast<std::size_t>(i)], i, rep_);
    list_->addItems(lines);
    if (top > 0)
        list_->scrollToItem(list_->item(top), QAbstractItemView::PositionAtTop);
}

// Replaces the text of one row and so keeps selection and scroll position, unlike FillList. The
// list must already be filled.
void TForm1::refreshLine(int i)
{
    list_->item(i)->setText(ListLine(doc_.BlockValues[static_cast<std::size_t>(i)], i, rep_));
}

void TForm1::ComputeMean()
{
    double m = 0;
    auto sel = selectedIndices();
    const QString text = MeanText(doc_.BlockValues, sel, rep_, &m);
    // The view gets the mean and the indices even while the text field is hidden, so both are
    // current when the display is switched on.
    view_->SelectionMean = m;
    view_->selection = std::move(sel);
    if (meanShown_)
        meanEdit_->setText(text);
    view_->update();
}

void TForm1::MarkSelection()
{
    // The marks are rebuilt from the list each time, in ascending order. setRepresentation later
    // restores the selection from them, so the two must stay in step.
    diagram_.ClearMarks();
    for (int i : selectedIndices())
        diagram_.AddMark(i);
    // Without a current row the list reports -1; index 0 then serves as the anchor for a drag.
    view_->focusedIndex = std::max(0, list_->currentRow());
    view_->update();
}

void TForm1::selectOnly(int index)
{
    // The blocker also suppresses currentRowChanged, so callers show the new value themselves with
    // showFocusedValue.
    const QSignalBlocker b(list_);
    list_->clearSelection();
    list_->setCurrentRow(index);
    list_->item(index)->setSelected(true);
    view_->focusedIndex = index;
}

void TForm1::showFocusedValue()
{
    const int row = list_->currentRow();
    if (row < 0 || !doc_.BlockPresent)
        return;
    valueEdit_->setText(ValueToText(doc_.BlockValues[static_cast<std::size_t>(row)], rep_));
    valueEdit_->selectAll();
    // Taken from the field after the text is set, as the reference for editChanged. Together with
    // the cleared flag this makes the field count as unchanged.
    shownText_ = valueEdit_->text();
    editModified_ = false;
}

void TForm1::listMoved()
{
    const int top = list_->indexAt(QPoint(1, 1)).row();
    // Scrolls the diagram along with the list, 100 pixels short of the top row's number: row 350
    // gives 250, and rows up to 100 give 0.
    scroll_->horizontalScrollBar()->setValue(std::max(0, top - 100));
    MarkSelection();
    ComputeMean();
}

bool TForm1::editChanged() const
{
    // The flag counts any typing, even if the text ends up as it was; the comparison also catches
    // a text that was changed without the textEdited signal.
    return editModified_ || valueEdit_->text() != shownText_;
}

void TForm1::CommitEdit()
{
    editModified_ = false;
    // An empty field or a hidden list stores nothing, so the values stay as they are.
    if (valueEdit_->text().isEmpty() || !list_->isVisible())
        return;
    const auto sel = selectedIndices();
    // The one text goes to the document together with the whole selection, not just the focused
    // row. If it is refused, the selection is dropped and no line is refreshed.
    if (!doc_.CommitEdit(valueEdit_->text(), rep_, sel)) {
        list_->clearSelection();
        return;
    }
    for (int i : sel)
        refreshLine(i);
    view_->update();
}

bool TForm1::eventFilter(QObject* o, QEvent* e)
{
    if (o == valueEdit_) {
        if (e->type() == QEvent::FocusIn) {
            showFocusedValue();
        } else if (e->type() == QEvent::FocusOut) {
            if (editChanged())
                CommitEdit();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const int key = k->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
                // Only a changed field stores: the text shown is the value as it stands.
                if (key != Qt::Key_Up && editChanged())
                    CommitEdit();
                // Moves only when the list is filled, as selectOnly needs an existing row. From
                // row 10, Return or Down leads to 11 and Up to 9; at either end the row stays. A
                // multiple selection shrinks to the one row.
                if (list_->count() == kBlockWords) {
                    const int f = std::max(0, list_->currentRow());
                    const int next = key == Qt::Key_Up ? std::max(0, f - 1) : std::min(kBlockWords - 1, f + 1);
                    selectOnly(next);
                    list_->scrollToItem(list_->item(next));
                    // Loads the new row's value and resets the change state, so a later loss of
                    // focus does not store the previous text into this row.
                    showFocusedValue();
                    ComputeMean();
                    MarkSelection();
                }
                // Consumes the key, so the line edit does not handle it as well.
                return true;
            }
        }
    } else if (o == list_) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                valueEdit_->setFocus();
                return true;
            }
        } else if (e->type() == QEvent::KeyRelease) {
            // Acts on the release, since the list has handled the key press by then and its
            // selection is up to date.
            listMoved();
        }
    } else if (o == list_->viewport() && e->type() == QEvent::MouseButtonRelease) {
        listMoved();
    }
    return QMainWindow::eventFilter(o, e);
}

void TForm1::ResetView()
{
    doc_.Modified = false;
    // Must come before setRepresentation, which reselects the marked rows; the previous block's
    // marks would otherwise become the new block's selection.
    diagram_.ClearMarks();
    applyLayout();
    setRepresentation(rep_);
    list_->setVisible(action("Zahlenwerte")->isChecked());
    UpdateMenus();
}

void TForm1::setRepresentation(Representation r)
{
    rep_ = r;
    // Brings the radio buttons into line when the call comes from code and not from a click.
    if (repGroup_->checkedId() != static_cast<int>(r))
        repGroup_->button(static_cast<int>(r))->setChecked(true);
    if (doc_.BlockPresent) {
        // Read before FillList, which clears the current row along with the items.
        const int focused = list_->currentRow();
        FillList();
        {
            const QSignalBlocker b(list_);
            if (focused >= 0)
                list_->setCurrentRow(focused, QItemSelectionModel::NoUpdate);
            for (const MarkRange& m : diagram_.MarkedRanges)
                for (int i = m.first; i < m.first + m.count && i < kBlockWords; ++i)
                    list_->item(i)->setSelected(true);
        }
        ComputeMean();
        valueEdit_->setFocus();
        // The field shows the focused value in the new representation, never the old text.
        showFocusedValue();
    }
    // Runs without a block too, because the axes are drawn even when there are no values.
    diagram_.ApplyRepresentation(r, view_->height());
    diagram_.Layout(view_->width(), view_->height());
    view_->update();
}

// Returns false when the user cancels, and the caller must then stop before it replaces the block
// or closes. A missing or unmodified block raises no question.
bool TForm1::askSave()
{
    if (!doc_.BlockPresent || !doc_.Modified)
        return true;
    const int a = ddc::dialogs().message({doc_.CurrentFile + QStringLiteral(" wurde geändert. Änderungen speichern?"), QString(),
                                          ddc::MsgIcon::Question, ddc::MsgButton::YesNoCancel});
    if (a == ddc::MsgButton::Cancel)
        return false;
    if (a == ddc::MsgButton::Yes)
        SpeichernClick();
    return true;
}

QString TForm1::askFileName(const QString& caption, const QString& filter, const QString& preset)
{
    // Refusing to overwrite opens the file dialog again with the same preset, while cancelling
    // that dialog ends the loop with an empty name. The current file is exempt from the question,
    // as saving over it is the normal case.
    for (;;) {
        ddc::FileRequest r;
        r.caption = caption;
        r.filter = filter;
        r.fileName = preset;
        const QString f = ddc::dialogs().saveFile(r);
        if (f.isEmpty())
            return QString();
        if (ddc::fileExists(f) && f != doc_.CurrentFile) {
            if (!ddc::askYesNo(f + QStringLiteral(" existiert bereits. Überschreiben?")))
                continue;
        }
        return f;
    }
}

void TForm1::NeuClick()
{
    if (!askSave())
        return;
    doc_.NewBlock();
    ResetView();
    setWindowTitle(doc_.Caption());
}

void TForm1::openFile(const QString& path)
{
    // Name, view and caption change only after a successful load. This method does not ask about
    // unsaved changes; OeffnenClick does so before calling it.
    if (doc_.LoadBlock(path) != BlockDocument::LoadResult::Loaded)
        return;
    doc_.CurrentFile = path;
    ResetView();
    setWindowTitle(doc_.Caption());
}

void TForm1::OeffnenClick()
{
    if (!askSave())
        return;
    ddc::FileRequest r;
    r.caption = QStringLiteral("Öffnen");
    r.filter = kBlockFilter;
    r.mustExist = true;
    const QString f = ddc::dialogs().openFile(r);
    if (!f.isEmpty())
        openFile(f);
}

void TForm1::SpeichernClick()
{
    if (!doc_.BlockPresent)
        return;
    // kNewFile stands for a block that has no file yet, so a name has to be asked for first.
    if (doc_.CurrentFile == BlockDocument::kNewFile) {
        saveAs();
        return;
    }
    QString err;
    if (!doc_.SaveBlock(doc_.CurrentFile, &err))
        ddc::showMessage(QStringLiteral("Die Datei ") + doc_.CurrentFile + QStringLiteral(" kann nicht gespeichert werden:\r") + err, ddc::MsgIcon::Error);
}

bool TForm1::saveAs()
{
    const QString f = askFileName(QStringLiteral("Speichern unter"), kBlockFilter,
                                  doc_.CurrentFile == BlockDocument::kNewFile ? QString() : doc_.CurrentFile);
    if (f.isEmpty())
        return false;
    QString err;
    if (!doc_.SaveBlock(f, &err)) {
        ddc::showMessage(QStringLiteral("Die Datei ") + f + QStringLiteral(" kann nicht gespeichert werden:\r") + err, ddc::MsgIcon::Error);
        return false;
    }
    // Adopted only once the save has succeeded, so a cancelled or failed attempt leaves the block
    // tied to its earlier file.
    doc_.CurrentFile = f;
    setWindowTitle(doc_.Caption());
    return true;
}

void TForm1::SpeichernUnterClick()
{
    if (doc_.BlockPresent)
        saveAs();
}

void TForm1::GrafikSpeichernClick()
{
    if (!doc_.BlockPresent)
        return;
    // Proposes the first marked range, cut to kTableRows values. With a kTableRows of 1200, a mark
    // at 5000 with 3000 values gives 5000 to 6199. Without marks the dialog keeps the range it
    // last held.
    if (!diagram_.MarkedRanges.empty()) {
        const MarkRange& m = diagram_.MarkedRanges.front();
        rangeDlg_->setRange(m.first, std::min(m.first + m.count - 1, m.first + kTableRows - 1));
    }
    if (rangeDlg_->exec() != QDialog::Accepted)
        return;
    table_ = RangeTable(doc_.BlockValues, rangeDlg_->first(), rangeDlg_->last());
    const QString f = askFileName(QStringLiteral("Grafik speichern"), kPictureFilter, QString());
    if (f.isEmpty())
        return;
    QString err;
    if (!WriteTable(f, table_, &err))
        ddc::showMessage(QStringLiteral("Die Datei ") + f + QStringLiteral(" kann nicht geschrieben werden:\r") + err, ddc::MsgIcon::Error);
}

void TForm1::KurvendarstellungClick()
{
    // Ensures a colour row is selected before the dialog opens. The view takes over colour and
    // width only on OK.
    curveDlg_->prepare();
    if (curveDlg_->exec() == QDialog::Accepted) {
        view_->CurveColour = curveDlg_->curveColour();
        view_->curveWidth = curveDlg_->curveWidth();
        view_->update();
    }
}

void TForm1::SolarEvaluate(SolarKind kind)
{
    // Parsed into a wide type so that the range check sees the full number before it is narrowed
    // to int.
    long long count = 0;
    if (!ddc::parseInteger(solarEdit_->text(), count)) {
        ddc::showMessage(QStringLiteral("'") + solarEdit_->text() + QStringLiteral("' ist kein gültiger ganzzahliger Wert."), ddc::MsgIcon::Error);
        return;
    }
    if (count < 1 || count > kSolarMaxSeries) {
        ddc::showMessage(QStringLiteral("Die Anzahl der Dateien für die Solarauswertung muss zwischen 1 und ") + QString::number(kSolarMaxSeries) +
                             QStringLiteral(" liegen."),
                         ddc::MsgIcon::Error);
        return;
    }
    SolarFileCount = static_cast<int>(count);
    // The evaluation reads the day files into a block of its own, starting from the open one, and
    // writes a fresh table: the window keeps editing its block and file.
    BlockDocument days = doc_;
    table_ = ValueTable{};
    for (int s = 0; s < SolarFileCount; ++s) {
        ddc::FileRequest r;
        r.caption = QStringLiteral("Öffnen");
        r.filter = kBlockFilter;
        r.mustExist = true;
        const QString f = ddc::dialogs().openFile(r);
        // Cancelling a file dialog does not end the run: the series is evaluated from whatever
        // days already holds. If the second of three dialogs is cancelled, series 1 uses the data
        // of series 0; in the first pass it is the open block.
        if (!f.isEmpty()) {
            days.CurrentFile = f;
            days.LoadBlock(f);
        }
        EvaluateSolarSeries(days, table_, s, kind);
    }
    // Kept as the file name that SolarSave proposes.
    solarFile_ = days.CurrentFile;
}

void TForm1::SolarSave(SolarKind kind)
{
    ddc::FileRequest r;
    r.caption = QStringLiteral("Speichern unter");
    r.fileName = solarFile_.isEmpty() ? doc_.CurrentFile : solarFile_;
    const QString f = ddc::dialogs().saveFile(r);
    if (f.isEmpty())
        return;
    table_.TableColumnCount = 8;
    // The kind selects only the column names here; the values are the ones already in table_.
    table_.TableColumnNames = SolarColumnNames(kind);
    QString err;
    if (!WriteTable(f, table_, &err))
        ddc::showMessage(QStringLiteral("Die Datei ") + f + QStringLiteral(" kann nicht geschrieben werden:\r") + err, ddc::MsgIcon::Error);
}

void TForm1::zoom(bool in)
{
    const int h = view_->height();
    const int nh = in ? TDiagram::ZoomInHeight(h) : TDiagram::ZoomOutHeight(h, scroll_->height());
    // An unchanged height means the zoom has reached its limit, so the scroll position is left
    // alone.
    if (nh == h)
        return;
    QScrollBar* vs = scroll_->verticalScrollBar();
    // The relative height of the point in the middle of the visible part, which is to stay there.
    // With height 400, bar at 100 and viewport 200 it is 0.5; at height 800 the bar then goes to
    // 0.5 * 800 - 100 = 300.
    const double rel = h > 0 ? static_cast<double>(vs->value() + scroll_->viewport()->height() / 2) / h : 0;
    view_->setPaintHeight(nh);
    // setPaintHeight has laid the diagram out with the old step, so the layout is repeated once
    // the step fits the new height.
    diagram_.YStep = TDiagram::YStepFor(rep_, nh);
    diagram_.Layout(view_->width(), nh);
    // Set last, because the bar's range grows with the view and the old maximum would cut off a
    // larger value.
    vs->setValue(static_cast<int>(rel * nh) - scroll_->viewport()->height() / 2);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // The menu's exit command calls close() and so arrives here too. Ignoring the event keeps the
    // window open.
    if (!askSave()) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace tabulon
