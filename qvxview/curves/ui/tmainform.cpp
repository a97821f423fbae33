/*
 * Runs the main window of the curve viewer: an MDI frame that opens curve, zoom and binary windows
 * and routes menu commands. The frame and its children share a picture store whose CurrentSlot
 * names the picture being worked on, so code that opens a window sets or restores it around
 * showing and activation. Activating a child passes through subWindowActivated, which tells the
 * old and new window and rebuilds the menu bar. FormCreate has to follow construction to load the
 * settings, and closeEvent writes them back once the children are gone.
 */
#include "qvxview/curves/ui/tmainform.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/paths.h"
#include "common/sharedinikeys.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvearithmetic.h"
#include "qvxview/curves/curveselection.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/ui/childmenus.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tauswahldlg.h"
#include "qvxview/curves/ui/tdlgoptionen.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tkurvauswdlg.h"
#include "qvxview/curves/ui/tlgdarst.h"
#include "qvxview/curves/ui/tzoomfenster.h"
#include "qvxview/curves/ui/windowparts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QTimer>

Q_LOGGING_CATEGORY(lcQvxviewInstance, "qvxview.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcQvxviewLoad, "qvxview.load", QtWarningMsg)

namespace qvxview::ui {

namespace {

const QString kScatterArchiveFilter = QStringLiteral("Streukurven-Dateien (*.c*)|*.c*|Alle Dateien (*.*)|*.*");

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), loader_(store_, settings_, *this), menu_([this](const QString& name) { runHandler(name); })
{
    // The MDI area has to exist before buildMenus, because that ends in updateMenuBar, which asks
    // the area for its active child. Mouse tracking on the viewport delivers move events without a
    // pressed button, which eventFilter depends on.
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kMainWindowCaption);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setBackground(QBrush(QColor(0, 0, 255)));
    mdi_->viewport()->setMouseTracking(true);
    mdi_->viewport()->installEventFilter(this);
    setCentralWidget(mdi_);
    chooser_ = [this](Tgraf&) { return runCurveChooser(*this); };
    // Mean, spread and correlation over a picked range are the curve window's own.
    rangeCommands_ = std::make_unique<CurveRangeCommands>(store_, modes_);
    // A plain pointer into the object owned by rangeCommands_; replacing or resetting that owner
    // would leave ports_.range dangling.
    ports_.range = rangeCommands_.get();
    buildMenus();
    // A curve window gets its FormActivate before the previously active window gets
    // FormDeactivate. The menu bar is rebuilt last, and also when w is null.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* g = w ? qobject_cast<Tgraf*>(w->widget()) : nullptr)
            g->FormActivate();
        slotWindowActivated(w);
        updateMenuBar();
    });
}

TMainForm::~TMainForm()
{
    // Children go first, while the store they read still exists.
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    // The loop runs over a copy of the list, since deleting a subwindow takes it out of the area's
    // own list.
    for (QMdiSubWindow* w : subs)
        delete w;
}

// An empty function removes the entry, so curveCommand gives null for that handler again instead
// of a pointer to something that cannot be called.
void TMainForm::setCurveCommand(const QString& handler, CurveCommand command)
{
    if (command)
        curveCommands_.insert(handler, std::move(command));
    else
        curveCommands_.remove(handler);
}

// The pointer leads into the table itself. Use it at once and do not keep it across a
// setCurveCommand call, which can move or remove the entry.
const TMainForm::CurveCommand* TMainForm::curveCommand(const QString& handler) const
{
    const auto it = curveCommands_.constFind(handler);
    return it == curveCommands_.constEnd() ? nullptr : &it.value();
}

// A function stored in printer_ takes the place of the printer dialog; chooseColour follows the
// same pattern with colour_.
std::unique_ptr<QPrinter> TMainForm::choosePrinter(QWidget* parent)
{
    return printer_ ? printer_(parent) : choosePrinterByDialog(parent);
}

std::optional<TColor> TMainForm::chooseColour(TColor current, QWidget* parent)
{
    if (colour_)
        return colour_(current, parent);
    const QColor c = QColorDialog::getColor(QColor::fromRgb(rgbOf(current)), parent);
    // QColorDialog returns an invalid colour on cancel. It becomes nullopt, so the caller can tell
    // a cancel from picking the current colour again.
    if (!c.isValid())
        return std::nullopt;
    return colorOf(c.rgb());
}

bool TMainForm::openFormulaEditor()
{
    if (!formulaEditor_)
        return false;
    // The factory runs only while there is no editor window, so a second call brings the existing
    // one forward. A factory that returns null leaves everything unchanged and the result is
    // false.
    if (!formulaEditorWindow_) {
        QWidget* editor = formulaEditor_(*this);
        if (!editor)
            return false;
        QMdiSubWindow* sub = mdi_->addSubWindow(editor);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(488, 290);
        formulaEditorWindow_ = sub;
    }
    QMdiSubWindow* sub = formulaEditorWindow_;
    sub->show();
    mdi_->setActiveSubWindow(sub);
    // A menu of the menu bar gives the focus back to the window it was opened from once its
    // command has returned: the editor takes it again after that.
    QTimer::singleShot(0, sub, [this, sub] { mdi_->setActiveSubWindow(sub); });
    return true;
}

// --- Menus -------------------------------------------------------------------------------------------

QAction* TMainForm::addItem(QMenu* menu, const QString& name, const QString& caption, const QString& handler)
{
    return menu_.add(menu, name, caption, handler);
}

// Commands resolve in two steps: an item name leads to a handler name held by menu_, and that name
// leads to the function in handlers_. Bildladen1, for example, leads to Bildladenclick. A handler
// name must therefore be spelled the same in addItem and in this table, or the item does nothing.
void TMainForm::buildMenus()
{
    handlers_ = {
        {QStringLiteral("Bildladenclick"), [this] { Bildladenclick(); }},
        {QStringLiteral("Streukurve_lesenClick"), [this] { Streukurve_lesenClick(); }},
        {QStringLiteral("ProtokolllesenstrgP1Click"), [this] { ProtokolllesenstrgP1Click(); }},
        {QStringLiteral("Archivprotokolllesen1Click"), [this] { Archivprotokolllesen1Click(); }},
        {QStringLiteral("Ende1Click"), [this] { Ende1Click(); }},
        {QStringLiteral("Nebeneinander1Click"), [this] { Nebeneinander1Click(); }},
        {QStringLiteral("berlappend1Click"), [this] { berlappend1Click(); }},
        {QStringLiteral("Symboleanordnen1Click"), [this] { Symboleanordnen1Click(); }},
        {QStringLiteral("Optionen1Click"), [this] { Optionen1Click(); }},
        {QStringLiteral("Inhalt1Click"), [this] { Inhalt1Click(); }},
        {QStringLiteral("Suche1Click"), [this] { Suche1Click(); }},
        {QStringLiteral("Info1Click"), [this] { Info1Click(); }},
    };

    QMenu* datei = menu_.addMenu(this, QStringLiteral("Datei1"), QStringLiteral("&Datei"));
    addItem(datei, QStringLiteral("Bildladen1"), QStringLiteral("Bild laden"), QStringLiteral("Bildladenclick"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    addItem(datei, QStringLiteral("Streukurvelesen1"), QStringLiteral("Streukurve lesen"), QStringLiteral("Streukurve_lesenClick"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    addItem(datei, QStringLiteral("ProtokolllesenstrgP1"), QStringLiteral("Protokoll lesen"),
            QStringLiteral("ProtokolllesenstrgP1Click"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    addItem(datei, QStringLiteral("Archivprotokolllesen1"), QStringLiteral("Archivprotokoll lesen"),
            QStringLiteral("Archivprotokolllesen1Click"));
    // This item has an empty handler name and is disabled, so runHandler stops at it before
    // looking anything up.
    QAction* imp = addItem(datei, QStringLiteral("Importieren1"), QStringLiteral("Importieren"), QString());
    imp->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    imp->setEnabled(false);
    addItem(datei, QStringLiteral("Ende1"), QStringLiteral("Ende"), QStringLiteral("Ende1Click"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));

    fenster_ = menu_.addMenu(this, QStringLiteral("Fenster1"), QStringLiteral("&Fenster"));
    addItem(fenster_, QStringLiteral("Nebeneinander1"), QStringLiteral("Nebeneinander"), QStringLiteral("Nebeneinander1Click"));
    addItem(fenster_, QStringLiteral("berlappend1"), QStringLiteral("Überlappend"), QStringLiteral("berlappend1Click"));
    addItem(fenster_, QStringLiteral("Symboleanordnen1"), QStringLiteral("Symbole anordnen"), QStringLiteral("Symboleanordnen1Click"));
    // Has to come after the three items are added, because setArrangeItemsEnabled uses the
    // looked-up actions without a null check.
    setArrangeItemsEnabled(false);
    // The window list is rebuilt each time the menu is about to open, so titles and the active
    // mark are current without tracking changes in between.
    connect(fenster_, &QMenu::aboutToShow, this, &TMainForm::fillWindowMenu);

    QAction* optionen = menu_.addTop(this, QStringLiteral("Optionen1"), QStringLiteral("&Optionen"), QStringLiteral("Optionen1Click"));

    QMenu* hilfe = menu_.addMenu(this, QStringLiteral("Hilfe1"), QStringLiteral("Hilfe"));
    addItem(hilfe, QStringLiteral("Inhalt1"), QStringLiteral("Inhalt"), QStringLiteral("Inhalt1Click"));
    addItem(hilfe, QStringLiteral("Suche1"), QStringLiteral("Suche über Schlüsselwort"), QStringLiteral("Suche1Click"));
    addItem(hilfe, QStringLiteral("Info1"), QStringLiteral("Info"), QStringLiteral("Info1Click"));

    // The file menu must stay first: updateMenuBar drops the first entry when a child brings its
    // own menus.
    mainTop_ = {datei->menuAction(), fenster_->menuAction(), optionen, hilfe->menuAction()};
    updateMenuBar();
}

QAction* TMainForm::item(const QString& name) const
{
    return menu_.item(name);
}

QList<QAction*> TMainForm::menuBarActions() const
{
    return menuBar()->actions();
}

// Takes the item's name, not the handler's. An unknown or disabled item, or one whose handler is
// not in the table, is silently ignored, so a command started from code obeys the same enabling as
// the menu.
void TMainForm::runHandler(const QString& name)
{
    QAction* a = item(name);
    if (!a || !a->isEnabled())
        return;
    const auto h = handlers_.find(menu_.handler(name));
    if (h != handlers_.end())
        h.value()();
}

// With a child that has menus active, its actions come first and the main entries follow without
// the first one. The main list of file, window, options and help thus becomes the child's actions,
// then window, options and help. A child without menus, or no child, gets the full main list.
void TMainForm::updateMenuBar()
{
    QMenuBar* bar = menuBar();
    bar->clear();
    QList<QAction*> top = mainTop_;
    if (Tgraf* g = activeCurveWindow())
        top = g->menuBarActions() + mainTop_.mid(1);
    else if (const QMdiSubWindow* w = mdi_->activeSubWindow(); w && dynamic_cast<const ChildMenus*>(w->widget()))
        top = dynamic_cast<const ChildMenus*>(w->widget())->childMenuBarActions() + mainTop_.mid(1);
    bar->addActions(top);
}

void TMainForm::setArrangeItemsEnabled(bool on)
{
    for (const char* name : {"Nebeneinander1", "berlappend1", "Symboleanordnen1"})
        item(QString::fromLatin1(name))->setEnabled(on);
}

void TMainForm::fillWindowMenu()
{
    // The separator is in windowList_ too, so this loop removes everything the previous opening
    // added and leaves the three fixed arrangement items.
    for (QAction* a : windowList_) {
        fenster_->removeAction(a);
        delete a;
    }
    windowList_.clear();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    if (subs.isEmpty())
        return;
    windowList_ << fenster_->addSeparator();
    int n = 1;
    for (QMdiSubWindow* w : subs) {
        // The ampersand makes the number's first digit the access key, so the third window, titled
        // X, appears as "3 X" and opens with 3.
        QAction* a = fenster_->addAction(QStringLiteral("&%1 %2").arg(n++).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
        windowList_ << a;
    }
}

void TMainForm::applyEnglishCaptions()
{
    const ddc::CaptionFile file = ddc::CaptionFile::load(settings_.ProgramDirectory, kMainCaptionFile, kMainCaptionFileLines);
    static const char* const names[9] = {"Datei1", "Bildladen1", "Streukurvelesen1", "ProtokolllesenstrgP1",
                                         "Archivprotokolllesen1", "Ende1", "Fenster1", "Optionen1", "Hilfe1"};
    for (int i = 0; i < 9; ++i) {
        // A line the file does not have keeps the German caption.
        QAction* a = item(QString::fromLatin1(names[i]));
        a->setText(file.text(i + 1, a->text()));
    }
}

// --- Start and end -------------------------------------------------------------------------------

void TMainForm::FormCreate(const QString& programDirectory, const QStringList& args)
{
    // The order matters here. Setting the program directory comes before IniFilePath is used to
    // open the ini file, and the command line is read after the ini settings, so what it sets
    // replaces them. The data directory is used for the display options only after both.
    setProgramDirectory(settings_, programDirectory);
    ini_ = std::make_unique<ddc::IniFile>(settings_.IniFilePath);
    readEvaluationSettings(*ini_, settings_, model_);
    readCommandLine(args, settings_);
    // Slots count from 1, which leaves 0 free to mean "no slot" in activeSlotTag.
    for (int n = 1; n <= kSlotCount; ++n)
        store_.slot(n).InUse = false;
    store_.OpenWindowCount = 0;
    store_.setDefaultColours();
    DisplayOptionsStatus status = DisplayOptionsStatus::Missing;
    settings_.Display = LoadBinaryDisplayConfig(ddc::storedNameToLocal(settings_.DataDirectory), &status);
    if (status == DisplayOptionsStatus::Malformed)
        ddc::showMessage(malformedDisplayOptionsText(startDisplayOptionsPath(ddc::storedNameToLocal(settings_.DataDirectory))),
                         ddc::MsgIcon::Error);
    if (settings_.english())
        applyEnglishCaptions();
    // The test is case-sensitive and looks for ".csv" anywhere in the path. Reading scatter curves
    // and archive protocols is then switched off at start; choosing another protocol later does
    // not switch them on again here.
    if (settings_.LastProtocolPath.contains(QStringLiteral(".csv"))) {
        item(QStringLiteral("Streukurvelesen1"))->setEnabled(false);
        item(QStringLiteral("Archivprotokolllesen1"))->setEnabled(false);
    }
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // After a completed close, a further close event is accepted at once, so the settings are not
    // written a second time.
    if (closed_) {
        e->accept();
        return;
    }
    // Children one at a time; a child that refuses to close keeps the program open.
    while (!mdi_->subWindowList().isEmpty()) {
        // The list is fetched anew on every pass because closing one child may also remove others.
        // If a child refuses, those closed before it stay closed and the settings are not written.
        QMdiSubWindow* w = mdi_->subWindowList().constFirst();
        if (!w->close()) {
            e->ignore();
            return;
        }
        // WA_DeleteOnClose frees a window only later, from the event loop. Without the direct
        // delete it would still be first in the list and this loop would not end.
        delete w;
    }
    closed_ = true;
    if (ini_) {
        writeEvaluationSettings(*ini_, settings_, model_);
        QString error;
        // A failed write is reported but does not stop the program from closing.
        if (ini_->hasPendingWrites() && !ini_->flush(&error))
            ddc::showMessage(QStringLiteral("Die Einstellungen können nicht in ") + settings_.IniFilePath +
                                 QStringLiteral(" geschrieben werden.\r") + error,
                             ddc::MsgIcon::Error);
    }
    e->accept();
}

void TMainForm::bringToFront()
{
    if (isMinimized()) {
        // Clearing just the minimised bit keeps the other state bits, so a window that was
        // maximised before comes back maximised.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
        qCInfo(lcQvxviewInstance) << "restored on request of another start";
    } else {
        show();
        raise();
        qCInfo(lcQvxviewInstance) << "raised on request of another start";
    }
    activateWindow();
}

// Moving the mouse over the area's background sets CurrentSlot back to the active child's slot. A
// tag of 0 leaves the old value standing, and the event is passed on in either case.
bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == mdi_->viewport() && e->type() == QEvent::MouseMove) {
        if (const int t = activeSlotTag())
            store_.CurrentSlot = static_cast<std::uint8_t>(t);
    }
    return QMainWindow::eventFilter(watched, e);
}

// --- Children --------------------------------------------------------------------------------------

QList<Tgraf*> TMainForm::curveWindows() const
{
    QList<Tgraf*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* g = qobject_cast<Tgraf*>(w->widget()))
            out << g;
    return out;
}

Tgraf* TMainForm::curveWindowOfSlot(int slot) const
{
    for (Tgraf* g : curveWindows())
        if (g->Tag() == slot)
            return g;
    return nullptr;
}

Tgraf* TMainForm::activeCurveWindow() const
{
    QMdiSubWindow* w = mdi_->activeSubWindow();
    return w ? qobject_cast<Tgraf*>(w->widget()) : nullptr;
}

// Gives 0 when no child is active or the active one belongs to no slot. Curve windows are asked
// first, then the other slot windows.
int TMainForm::activeSlotTag() const
{
    if (const Tgraf* g = activeCurveWindow())
        return g->Tag();
    if (const SlotWindow* w = activeSlotWindow())
        return w->Tag();
    return 0;
}

SlotWindow* TMainForm::activeSlotWindow() const
{
    QMdiSubWindow* w = mdi_->activeSubWindow();
    return w ? dynamic_cast<SlotWindow*>(w->widget()) : nullptr;
}

void TMainForm::slotWindowActivated(QMdiSubWindow* w)
{
    // A modal dialog takes the activation from the area for a while (w is null then): that is no
    // change of the active child.
    if (!w)
        return;
    // Activating the same window again sends no FormDeactivate, for example when a dialog closes
    // and the activation returns to the child that had it.
    if (lastActive_ && lastActive_ != w)
        if (auto* before = dynamic_cast<SlotWindow*>(lastActive_->widget()))
            before->FormDeactivate();
    lastActive_ = w;
    if (auto* b = qobject_cast<TLG_darst*>(w->widget()))
        b->FormbinActivate();
}

Tzoomfenster* TMainForm::zoomWindowOfSlot(int slot) const
{
    // A closed window stays in the list until the event loop frees it. Skipping it keeps a caller
    // from getting a window that is about to vanish; binaryDisplayOfSlot does the same.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* z = qobject_cast<Tzoomfenster*>(w->widget()); z && !z->closed() && z->Tag() == slot)
            return z;
    return nullptr;
}

TLG_darst* TMainForm::binaryDisplayOfSlot(int slot) const
{
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* b = qobject_cast<TLG_darst*>(w->widget()); b && !b->closed() && b->Tag() == slot)
            return b;
    return nullptr;
}

// The window is shown and brought to picture size before openOn receives the picked rectangle.
// CurrentSlot is set after the activation, so handlers run by it cannot leave another slot
// selected.
Tzoomfenster* TMainForm::openZoomWindow(int slot, const ZoomRectangle& picked)
{
    auto* zoom = new Tzoomfenster(*this, slot);
    QMdiSubWindow* sub = mdi_->addSubWindow(zoom);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->move(0, 0);
    sub->show();
    setClientSize(sub, zoom, QSize(kGraphPictureWidth, kGraphPictureHeight));
    mdi_->setActiveSubWindow(sub);
    store_.CurrentSlot = static_cast<std::uint8_t>(slot);
    zoom->openOn(picked);
    updateMenuBar();
    return zoom;
}

TLG_darst* TMainForm::openBinaryDisplay(int slot)
{
    // The slot is set before the display is constructed and again after activation, because the
    // activation handlers run in between.
    store_.CurrentSlot = static_cast<std::uint8_t>(slot);
    auto* display = new TLG_darst(*this, slot);
    QMdiSubWindow* sub = mdi_->addSubWindow(display);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->move(0, 0);
    sub->show();
    setClientSize(sub, display, QSize(662, 420));
    mdi_->setActiveSubWindow(sub);
    store_.CurrentSlot = static_cast<std::uint8_t>(slot);
    // Activation may already have called this through slotWindowActivated. The direct call makes
    // sure the traces are built before the display is returned.
    display->FormbinActivate();
    display->setFocus();
    updateMenuBar();
    return display;
}

Tgraf* TMainForm::openScatterWindow(const QString& caption, int xCurve, int yCurve)
{
    // The slot is remembered before opening, since it is the key for finding the new window again;
    // openCurveWindow returns nothing. If no window is found the result is null, but the
    // arrangement items are still enabled.
    const int slot = store_.CurrentSlot;
    openCurveWindow(caption, xCurve, yCurve);
    Tgraf* g = curveWindowOfSlot(slot);
    if (g) {
        g->item(QStringLiteral("Modell1"))->setEnabled(false);
        g->item(QStringLiteral("Bin1"))->setEnabled(false);
    }
    pictureLoaded();
    return g;
}

// Closes the windows on this slot that implement SlotWindow and leaves the others open. The list
// is a copy, so deleting inside the loop is possible, and the direct delete means they are gone
// when this returns.
void TMainForm::closeSlotWindows(int slot)
{
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    for (QMdiSubWindow* w : subs) {
        auto* sw = dynamic_cast<SlotWindow*>(w->widget());
        if (!sw || sw->Tag() != slot)
            continue;
        w->close();
        delete w;
    }
}

// The closing window may still be in the list, so it is left out of the count. With two children
// and one closing, one is left and the arrangement items go off; with three, two are left and they
// stay on.
void TMainForm::childWindowClosed(QMdiSubWindow* gone)
{
    int left = 0;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w != gone)
            ++left;
    if (left < 2)
        setArrangeItemsEnabled(false);
}

// --- Loading ---------------------------------------------------------------------------------------

bool TMainForm::selectCurves(CurveSelection& selection)
{
    // The dialog works on the caller's selection object. The result is true only if the dialog was
    // accepted.
    Tkurvauswdlg dlg(selection, this);
    return runModal(dlg) == QDialog::Accepted;
}

// Opens a curve window on the current slot. The slot number is taken at the start and written back
// after showing and activating, as these run activation code, and drawAfterLoad comes after that.
// Labels count from 1 and colours from 0, so label 1 takes colour 0.
void TMainForm::openCurveWindow(const QString& caption, int xCurve, int yCurve)
{
    const int slotNo = store_.CurrentSlot;
    PictureSlot& slot = store_.current();
    auto* graf = new Tgraf(*this, slotNo);
    for (int i = 1; i <= kMaxCurves; ++i) {
        const TColor c = slot.CurveColours[static_cast<std::size_t>(i - 1)];
        for (QLabel* l : {graf->nameLabel(i), graf->valueLabel(i)}) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, QColor::fromRgb(rgbOf(c)));
            l->setPalette(p);
        }
    }
    QMdiSubWindow* sub = mdi_->addSubWindow(graf);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    graf->setWindowTitle(caption);
    sub->show();
    graf->setStandardSize();
    mdi_->setActiveSubWindow(sub);
    // A curve number other than 0 for the x axis switches off XAchsenormieren1.
    if (xCurve != 0)
        graf->item(QStringLiteral("XAchsenormieren1"))->setEnabled(false);
    // Copying depends on free room in slot 1, whichever slot this window shows, and is judged
    // once, at opening.
    graf->item(QStringLiteral("Kurvenkopieren1"))->setEnabled(store_.slot(1).CurveCount < kMaxCurves);
    store_.CurrentSlot = static_cast<std::uint8_t>(slotNo);
    graf->drawAfterLoad(xCurve, yCurve);
    updateMenuBar();
    qCInfo(lcQvxviewLoad).noquote() << "curve window of slot" << slotNo << "with" << store_.slot(slotNo).SampleCount
                                    << "samples:" << caption;
}

void TMainForm::pictureLoaded()
{
    setArrangeItemsEnabled(true);
}

// Calls with true stack up and a single call with false undoes them all: after two calls with
// true, one with false restores the cursor twice. A call with false and nothing pending does
// nothing.
void TMainForm::setBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busy_;
    } else {
        while (busy_ > 0) {
            QApplication::restoreOverrideCursor();
            --busy_;
        }
    }
}

// --- Handlers -----------------------------------------------------------------------------------

void TMainForm::Bildladenclick()
{
    loader_.Bildladenclick();
}

void TMainForm::Streukurve_lesenClick()
{
    // Both values are set before the scatter window opens and cleared at the end, also when the
    // file choice is cancelled or no scatter window is available. An early return added in between
    // would leave them set for later loads.
    settings_.SelectionSwitch = kSwitchNoSelection;
    store_.EverySecondValue = true;
    if (!scatterWindow_) {
        menu_.notAvailable(QStringLiteral("Streukurvelesen1"));
    } else {
        ddc::FileRequest r;
        r.dir = dialogStartDirectory(settings_.DataDirectory);
        r.filter = kScatterArchiveFilter;
        r.defaultExt = QStringLiteral("*.c*");
        r.mustExist = true;
        const QString file = ddc::dialogs().openFile(r);
        if (!file.isEmpty()) {
            settings_.DataDirectory = ddc::dirOf(file);
            // The scatter-curve window keeps the archive's name itself; the curve windows'
            // slots stay as they are.
            scatterWindow_(file);
        }
    }
    // The switch of the command line no longer applies.
    settings_.SelectionSwitch.clear();
    store_.EverySecondValue = false;
}

void TMainForm::ProtokolllesenstrgP1Click()
{
    if (!protocolWindow_) {
        menu_.notAvailable(QStringLiteral("ProtokolllesenstrgP1"));
        return;
    }
    const QString csv = QStringLiteral(".csv");
    const QString adsp = ini_ ? ini_->readString(ddc::SharedIniKeys::kAdspProtokollSection, ddc::SharedIniKeys::kAdspLastprotokoll, QString()) : QString();
    ddc::FileRequest r;
    r.dir = ddc::dirOf(settings_.LastProtocolPath);
    if (adsp.contains(csv)) {
        r.filter = QStringLiteral("Protokoll-Dateien (*.csv)|*.csv| Protokoll-Dateien (*.p*)|*.p*|");
        r.fileName = adsp;
    }
    // This test runs second and wins over the one before. With "b.csv" from the ini file and
    // "a.p1" as last protocol, the dialog starts with the *.p* filter and "a.p1".
    if (!settings_.LastProtocolPath.contains(csv)) {
        r.filter = QStringLiteral("Protokoll-Dateien (*.p*)|*.p*| Protokoll-Dateien (*.csv)|*.csv|");
        r.fileName = settings_.LastProtocolPath;
    }
    r.defaultExt = QStringLiteral("csv");
    r.mustExist = true;
    const QString file = ddc::dialogs().openFile(r);
    if (file.isEmpty())
        return;
    settings_.LastProtocolPath = file;
    // The protocol window keeps its file names itself; the curve windows' slots stay as they are.
    protocolWindow_(file);
}

void TMainForm::Archivprotokolllesen1Click()
{
    if (!archiveWindow_) {
        menu_.notAvailable(QStringLiteral("Archivprotokolllesen1"));
        return;
    }
    ddc::FileRequest r;
    r.dir = ddc::dirOf(settings_.RunFile) + QStringLiteral("archiv");
    // The kind of the last protocol decides which archives are offered: ".csv" in its path gives
    // csv archives, anything else gives *.arb.
    if (settings_.LastProtocolPath.contains(QStringLiteral(".csv"))) {
        r.filter = QStringLiteral("Archiv-Dateien (*.csv)|*.csv| Protokoll-Dateien (*.p*)|*.p*|");
        r.defaultExt = QStringLiteral("csv");
    } else {
        r.filter = QStringLiteral("Archiv - Dateien (*.arb)|*.arb|");
        r.defaultExt = QStringLiteral("arb");
    }
    r.mustExist = true;
    const QString file = ddc::dialogs().openFile(r);
    if (!file.isEmpty())
        archiveWindow_(file);
}

void TMainForm::Ende1Click()
{
    close();
}

void TMainForm::Nebeneinander1Click()
{
    mdi_->tileSubWindows();
}

void TMainForm::berlappend1Click()
{
    mdi_->cascadeSubWindows();
}

void TMainForm::Symboleanordnen1Click()
{
    // The minimised children in a row along the bottom of the frame.
    int x = 0;
    // Icons line up from the left by their own widths: with two of width 160 and height 30 in an
    // area 600 high, they go to (0, 570) and (160, 570). Children that are not minimised are left
    // where they are.
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (!w->isMinimized())
            continue;
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

void TMainForm::Optionen1Click()
{
    Tdlgoptionen dlg(settings_, this);
    runModal(dlg);
}

void TMainForm::Inhalt1Click()
{
    ddc::helpContext(0);
}

void TMainForm::Suche1Click()
{
    ddc::helpKeyword();
}

void TMainForm::Info1Click()
{
    ddc::showMessage(kInfoText, ddc::MsgIcon::Information);
}

} // namespace qvxview::ui
