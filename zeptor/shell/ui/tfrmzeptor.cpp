/*
 * Puts a Qt window around a ZeptorShell: the shell keeps the state, and applyView carries its
 * view() over to menus, buttons and status panels. Menu items and tool buttons are built from
 * tables and name their handler by a string; runHandler looks it up in handlers_ at the click,
 * runs it and refreshes the view. setHandler under a known name replaces the function, which is
 * how other parts take over the placeholders. After construction FormCreate has to run before the
 * state shown is real. Files open through editors_ as MDI sub-windows, which the tabs find by a
 * pointer kept as tab data.
 */
#include "zeptor/shell/ui/tfrmzeptor.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/paths.h"
#include "zeptor/shell/ui/editorfactory.h"
#include "zeptor/shell/ui/shelldialogs.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcZeptorInstance, "zeptor.instance")

namespace zeptor {

namespace {

constexpr int kHelpMainWindow = 50;
// Property of a splash made before the main window was shown: it starts when the window shows.
constexpr const char* kSplashWaits = "splashWaits";
// The least width of each status panel; a panel is widened to its longest text in the running
// font (panelTexts).
const int kPanelWidths[6] = {165, 200, 110, 110, 200, 50};

/// The longest texts panels 1..5 show: the shortened project directory, the edit and run file of
/// an 8.3 name, the modem state the link writes, the engine's and the controller's state.
QStringList panelTexts(int panel)
{
    switch (panel) {
    case 1: return {QStringLiteral("/home/nutzer/Anlage1/")};
    case 2: return {QStringLiteral("Edit: NONAMEXX.DDT")};
    case 3: return {QStringLiteral("Run: NONAMEXX.DDT")};
    case 4: return {QStringLiteral("Keine Modemverbindung"), QStringLiteral("Modemverbindung mit 0123456789 (19200 Baud)")};
    case 5: return {QStringLiteral("Keine Echtzeitsimulation"), QStringLiteral("Fataler Fehler in der Steuerung !")};
    default: return {};
    }
}

/// A status panel of a set width that gives way when the window is narrower than all panels.
class StatusPanel : public QLabel {
public:
    using QLabel::QLabel;
    // Set by fitStatusPanels. Under the Maximum size policy the hint is also the upper limit, so a
    // panel does not grow past this width.
    int preferredWidth = 0;
    QSize sizeHint() const override { return {preferredWidth, QLabel::sizeHint().height()}; }
    // A plain QLabel asks for room for its whole text and would so dictate a least window width; a
    // minimum of 0 lets the layout squeeze the panel.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};

// Captions and patterns alternate, separated by "|". OpenChild offers this list while no work file
// is known and kEditFileFilter once there is one.
const QString kOpenFileDialogFilter =
    QStringLiteral("DDC-Dateien (*.DDT)|*.DDT|DDC-Bibliothesfiles (*.LIB)|*.lib|Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
const QString kEditFileFilter = QStringLiteral("DDC - Dateien  (*.ddt / *.lib)|*.ddt;*.lib|Alle Dateien  (*.*)|*.*");

} // namespace

TfrmZeptor::TfrmZeptor(Pelk1glb& g, QWidget* parent) : QMainWindow(parent), shell_(g)
{
    setObjectName(QStringLiteral("frmZeptor"));
    setWindowTitle(QStringLiteral("Zeptor"));

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    reserved_ = new QWidget(central);
    reserved_->setObjectName(QStringLiteral("pnlReservedSpace"));
    reservedLayout_ = new QHBoxLayout(reserved_);
    reservedLayout_->setContentsMargins(2, 2, 2, 2);
    v->addWidget(reserved_);
    tabs_ = new QTabBar(central);
    tabs_->setObjectName(QStringLiteral("tstFiles"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    v->addWidget(tabs_);
    auto* err = new QFrame(central);
    err->setObjectName(QStringLiteral("errorpanel"));
    err->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* errRow = new QHBoxLayout(err);
    auto* errPicture = new QLabel(err);
    errPicture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    auto* errCaption = new QLabel(QStringLiteral("Falsche Antwort (... mehr Werte erwartet oder CRC-Fehler)"), err);
    errCaption->setObjectName(QStringLiteral("errorpanelCaption"));
    errCaption->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    errRow->addWidget(errPicture);
    errRow->addWidget(errCaption, 1);
    err->hide();
    errorpanel_ = err;
    v->addWidget(errorpanel_);
    // The docked command palette's panel and the MDI area share one row; the row's direction
    // puts the panel at the edge the palette docks to.
    auto* h = new QBoxLayout(QBoxLayout::LeftToRight);
    h->setSpacing(0);
    dlgEditRow_ = h;
    pnlDlgEdit_ = new QWidget(central);
    pnlDlgEdit_->setObjectName(QStringLiteral("pnlDlgEdit"));
    pnlDlgEdit_->hide();
    h->addWidget(pnlDlgEdit_);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    h->addWidget(mdi_, 1);
    v->addLayout(h, 1);
    setCentralWidget(central);

    // Menus and tool bars come before the status bar, because buildStatusBar measures the hints
    // found in items_ and buttons_. The handlers may follow last, as they are looked up by name at
    // the click.
    buildMenus();
    buildToolBars();
    buildStatusBar();
    installDefaultHandlers();
    connect(tabs_, &QTabBar::currentChanged, this, &TfrmZeptor::tstFilesChange);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { ddc::helpContext(kHelpMainWindow); });

    // The status panels follow the run file and the edit file whoever changes them.
    idle_ = new QTimer(this);
    // Started by FormCreate and stopped by closeEvent, so the ticks fall between the shell's
    // creation and its closing.
    idle_->setInterval(250);
    connect(idle_, &QTimer::timeout, this, &TfrmZeptor::AppIdle);
}

TfrmZeptor::~TfrmZeptor()
{
    // Child windows go while this window is whole: an editor gives its menus and tool bar back.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        delete w;
    // The pointer is null if the box has closed and deleted itself before.
    if (splash_)
        delete splash_.data();
    // Comes last, when the editors and the splash, which may still use the shell, are gone.
    shell_.FormDestroy();
}

void TfrmZeptor::FormCreate(const QString& startdir, const QStringList& args, bool splash)
{
    // The shell comes first, since the steps below read from it. The first full applyView follows
    // AppIdle and SetWindow so that it paints their results, and the timer starts when there is a
    // state to poll.
    shell_.FormCreate(startdir, args);
    applyEnglishCaptions();
    shell_.AppIdle();
    shell_.SetWindow();
    applyView();
    idle_->start();
    if (splash)
        showSplash();
}

// --- Menus ---------------------------------------------------------------------------------------

void TfrmZeptor::buildMenus()
{
    // Made before the tables are read, because buildMenu puts the help menu into it. The top-level
    // entries of both kinds exist side by side from here on; applyView shows one set and hides the
    // other.
    corner_ = new QMenuBar(menuBar());
    corner_->setObjectName(QStringLiteral("HilfeCorner"));
    menuBar()->setCornerWidget(corner_, Qt::TopRightCorner);
    buildMenu(MenuBarKind::Full);
    buildMenu(MenuBarKind::Reduced);
}

// Depends on the order of the table: a parent is looked up in menus_, so its row has to precede
// its children, and a separator needs a parent. Names serve as keys for both kinds together; a
// later row of the same name would replace the earlier one in items_.
void TfrmZeptor::buildMenu(MenuBarKind kind)
{
    for (const MenuItemDef& d : menuItems(kind)) {
        QAction* a = nullptr;
        QMenu* parentMenu = d.parent.isEmpty() ? nullptr : menus_.value(d.parent);
        if (d.isMenu) {
            auto* m = new QMenu(d.caption, this);
            m->setObjectName(d.name);
            menus_.insert(d.name, m);
            // A menu is represented by its action, so hiding, enabling and status tips work the
            // same way for menus and plain items.
            a = m->menuAction();
            if (parentMenu)
                parentMenu->addMenu(m);
            else if (d.group == 10)
                corner_->addMenu(m); // the help menu at the right end of the menu bar
            else
                menuBar()->addMenu(m);
        } else if (d.separator) {
            a = parentMenu->addSeparator();
        } else {
            a = new QAction(d.caption, this);
            if (parentMenu)
                parentMenu->addAction(a);
            else
                menuBar()->addAction(a);
        }
        a->setObjectName(d.name);
        a->setStatusTip(d.hint);
        a->setEnabled(d.enabled);
        a->setVisible(d.visible);
        // Read back by mergeMenu to find the place in the menu bar and by applyView to hide the
        // items a merged menu stands in for.
        a->setProperty("menuGroup", d.group);
        a->setProperty("tag", d.tag);
        a->setProperty("handler", d.handler);
        items_.insert(d.name, a);
        // The top-level entries are the ones applyView shows or hides per menu kind; the help menu
        // in the corner is among them.
        if (d.parent.isEmpty())
            (kind == MenuBarKind::Full ? fullTop_ : reducedTop_) << a;
        if (!d.handler.isEmpty()) {
            handlerActions_[d.handler] << a;
            // Name and tag are copied into the connection, not the handler function. A handler
            // installed later therefore takes effect without reconnecting, and the tag tells apart
            // items that share one handler.
            const QString handler = d.handler;
            const int tag = d.tag;
            connect(a, &QAction::triggered, this, [this, handler, tag] { runHandler(handler, tag); });
        }
    }
}

void TfrmZeptor::buildToolBars()
{
    bar1_ = new QToolBar(QStringLiteral("tbrDDC_Main1"), reserved_);
    bar1_->setObjectName(QStringLiteral("tbrDDC_Main1"));
    bar2_ = new QToolBar(QStringLiteral("tbrDDC_Main2"), reserved_);
    bar2_->setObjectName(QStringLiteral("tbrDDC_Main2"));
    for (QToolBar* b : {bar1_, bar2_}) {
        b->setMovable(false);
        b->setFloatable(false);
        b->setIconSize(QSize(20, 20));
    }
    reservedLayout_->addWidget(bar1_);
    // The stretch is the layout's second entry; addReservedWidget inserts in front of it by index.
    reservedLayout_->addStretch(1);
    reservedLayout_->addWidget(bar2_);
    const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("tbnNeu"), QStyle::SP_FileIcon},
        {QStringLiteral("tbnOpen"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("tbnLib"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("tbnZustand"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("tbnVisualis"), QStyle::SP_ComputerIcon},
        {QStringLiteral("tbnAnwenderprog"), QStyle::SP_ArrowRight},
        {QStringLiteral("tbnModem"), QStyle::SP_BrowserStop},
        {QStringLiteral("tbnHilfe"), QStyle::SP_MessageBoxQuestion},
    };
    for (const ToolButtonDef& d : toolButtons()) {
        auto* b = new QToolButton(this);
        b->setObjectName(d.name);
        b->setFixedSize(35, 26);
        b->setAutoRaise(true);
        // A caption wins over an icon. A button with neither a caption nor an entry in icons stays
        // blank but works.
        if (!d.caption.isEmpty())
            b->setText(d.caption);
        else if (icons.contains(d.name))
            b->setIcon(style()->standardIcon(icons.value(d.name)));
        b->setToolTip(d.hint);
        b->setStatusTip(d.hint);
        b->setEnabled(d.enabled);
        (d.bar == QLatin1String("tbrDDC_Main2") ? bar2_ : bar1_)->addWidget(b);
        buttons_.insert(d.name, b);
        handlerButtons_[d.handler] << b;
        // Buttons pass tag 0, so a handler that depends on its tag gets no distinction from here.
        const QString handler = d.handler;
        connect(b, &QToolButton::clicked, this, [this, handler] { runHandler(handler, 0); });
    }
}

void TfrmZeptor::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("stbStatus"));
    sb->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        auto* l = new StatusPanel(sb);
        l->setObjectName(QStringLiteral("stbStatusPanel") + QString::number(i));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        sb->addWidget(l);
        // The position in panels_ is the panel's index in view().status and in setStatusText.
        panels_ << l;
    }
    fitStatusPanels();
}

// Sets each panel's preferred width from the longest text it is expected to show. Run again after
// applyEnglishCaptions, since other hints have other lengths.
void TfrmZeptor::fitStatusPanels()
{
    // Panel 0 shows the hints of this window's items and buttons.
    QStringList hints;
    for (const QAction* a : std::as_const(items_))
        hints << a->statusTip();
    for (const QToolButton* b : std::as_const(buttons_))
        hints << b->statusTip();
    for (int i = 0; i < 6; ++i) {
        // The cast holds because buildStatusBar fills panels_ with StatusPanel objects and nothing
        // else.
        auto* l = static_cast<StatusPanel*>(panels_[i]);
        const QFontMetrics fm(l->font());
        int w = 0;
        for (const QString& t : i == 0 ? hints : panelTexts(i))
            w = std::max(w, fm.horizontalAdvance(t));
        const QMargins m = l->contentsMargins();
        w += m.left() + m.right() + 2 * l->frameWidth() + 2 * l->margin() + fm.averageCharWidth();
        // The table gives the lower limit. For panel 0, with 165 in the table, a 180 pixel hint
        // plus 12 for margins, frame and spare gives 192, which is taken; a 100 pixel hint gives
        // 112 and the panel stays at 165.
        l->preferredWidth = std::max(kPanelWidths[i], w);
        // Tells the layout that the size hint has changed; otherwise it would keep the old widths.
        l->updateGeometry();
    }
}

void TfrmZeptor::installDefaultHandlers()
{
    setHandler(QStringLiteral("NewPrimaryChild"), [this] { NewPrimaryChild(); });
    setHandler(QStringLiteral("OeffnenClick"), [this] { OeffnenClick(); });
    // The one handler here that uses the tag; the others go through the overload that drops it.
    setHandler(QStringLiteral("HistoryClick"), Handler([this](int tag) { HistoryClick(tag); }));
    setHandler(QStringLiteral("Beenden1Click"), [this] { Beenden1Click(); });
    setHandler(QStringLiteral("Edit1Click"), [this] { Edit1Click(); });
    setHandler(QStringLiteral("File1Click"), [this] { File1Click(); });
    setHandler(QStringLiteral("Translator1Click"), [this] { Translator1Click(); });
    setHandler(QStringLiteral("Anwenderprogramm1Click"), [this] { Anwenderprogramm1Click(); });
    setHandler(QStringLiteral("ReglerentwurfClick"), [this] { ReglerentwurfClick(); });
    setHandler(QStringLiteral("AuswertungClick"), [this] { AuswertungClick(); });
    setHandler(QStringLiteral("ProjektOptClick"), [this] { ProjektOptClick(); });
    setHandler(QStringLiteral("UmgebungOptClick"), [this] { UmgebungOptClick(); });
    setHandler(QStringLiteral("CfgFileauslesenClick"), [this] { CfgFileauslesenClick(); });
    setHandler(QStringLiteral("Inhalt1Click"), [this] { Inhalt1Click(); });
    setHandler(QStringLiteral("SucheUebSchlwortClick"), [this] { SucheUebSchlwortClick(); });
    setHandler(QStringLiteral("Info1Click"), [this] { Info1Click(); });
    // Project archives, flash, library, link and firmware: their parts install these handlers.
    for (const char* name : {"ProjektSichernClick", "ProjektEinlesenClick", "einlesen1Click", "Flashschreiben1Click", "Flashlesen1Click",
                             "Lib1Click", "Zustand1Click", "Visualisierung1Click",
                             "Modemverbindungabbauen1Click", "Firmware1Click", "FlashaktionenClick"}) {
        const QString handler = QString::fromLatin1(name);
        // A placeholder that tells the user the function is missing. A later setHandler under the
        // same name replaces it.
        setHandler(handler, [this, handler] { notAvailable(handler); });
    }
}

// With several items for one handler the first built is returned. The full menu is built before
// the reduced one, so its item wins; null if no item names the handler.
QAction* TfrmZeptor::action(const QString& handler) const
{
    const QList<QAction*> list = handlerActions_.value(handler);
    return list.isEmpty() ? nullptr : list.first();
}

QList<QAction*> TfrmZeptor::actions(const QString& handler) const
{
    return handlerActions_.value(handler);
}

QAction* TfrmZeptor::item(const QString& name) const
{
    return items_.value(name);
}

QToolButton* TfrmZeptor::toolButton(const QString& name) const
{
    return buttons_.value(name);
}

QList<QAction*> TfrmZeptor::menuBarActions(MenuBarKind kind) const
{
    return kind == MenuBarKind::Full ? fullTop_ : reducedTop_;
}

// Replaces any function already stored under the name. Menu items and buttons need no update, as
// they hold the name alone.
void TfrmZeptor::setHandler(const QString& handler, Handler h)
{
    handlers_.insert(handler, std::move(h));
}

void TfrmZeptor::setHandler(const QString& handler, std::function<void()> h)
{
    handlers_.insert(handler, [f = std::move(h)](int) { f(); });
}

// The common way of clicks, the modem hang-up in closeEvent and the follow-up of the about box. A
// name without a function is silently ignored.
void TfrmZeptor::runHandler(const QString& handler, int tag)
{
    const auto it = handlers_.constFind(handler);
    if (it == handlers_.constEnd() || !*it)
        return;
    const Handler h = *it; // a handler may replace itself while it runs
    h(tag);
    // Shows what the handler changed at once. The timer would not be enough: its tick updates
    // panels 1 to 3 and leaves menus and buttons alone.
    shell_.AppIdle();
    applyView();
}

void TfrmZeptor::notAvailable(const QString& handler)
{
    const QAction* a = action(handler);
    const QString caption = a ? a->text() : handler;
    ddc::showMessage(notAvailableText(caption), ddc::MsgIcon::Information);
}

// Inserts a child window's menu into the menu bar by group number and hides this window's own
// items of that group. The menu stays the caller's and has to be taken out with unmergeMenu before
// it is deleted, because applyView touches each entry of merged_.
void TfrmZeptor::mergeMenu(QAction* menu, int group)
{
    if (!menu)
        return;
    // Merging a menu again moves it to its new place and leaves a single entry.
    unmergeMenu(menu);
    // The menu goes before the first item of a higher group: among groups 1, 2 and 9, a menu of
    // group 3 lands before the 9. Corner entries are passed over, as they are not in this menu
    // bar. If nothing is found, insertAction with null appends at the end.
    QAction* before = nullptr;
    for (QAction* a : fullTop_)
        if (a->property("menuGroup").toInt() > group && menuBar()->actions().contains(a)) {
            before = a;
            break;
        }
    menuBar()->insertAction(before, menu);
    merged_ << qMakePair(menu, group);
    applyView();
}

// Does nothing for a menu that is not merged. Otherwise applyView brings the hidden items of the
// group back, unless another merged menu still covers it.
void TfrmZeptor::unmergeMenu(QAction* menu)
{
    for (qsizetype i = 0; i < merged_.size(); ++i)
        if (merged_[i].first == menu) {
            menuBar()->removeAction(menu);
            merged_.removeAt(i);
            applyView();
            return;
        }
}

// Names are looked up among the menu items first, then among the buttons; unknown ones are
// skipped. An empty list means the built-in captions stay.
void TfrmZeptor::applyEnglishCaptions()
{
    const std::vector<CaptionChange> changes = shell_.englishCaptions();
    if (changes.empty())
        return;
    for (const CaptionChange& c : changes) {
        if (QAction* a = items_.value(c.name)) {
            if (c.field == CaptionTarget::Caption) {
                if (QMenu* m = menus_.value(c.name))
                    m->setTitle(c.text);
                else
                    a->setText(c.text);
            } else {
                a->setStatusTip(c.text);
            }
        } else if (QToolButton* b = buttons_.value(c.name)) {
            if (c.field == CaptionTarget::Hint) {
                b->setToolTip(c.text);
                b->setStatusTip(c.text);
            } else {
                b->setText(c.text);
            }
        }
    }
    fitStatusPanels();
}

// --- View ----------------------------------------------------------------------------------------

void TfrmZeptor::applyView()
{
    // Works out each state afresh from the view and merged_, with no memory of the last call, so
    // it can be called after any change and as often as needed.
    const ShellView& v = shell_.view();
    auto mergedGroup = [this](int group) {
        for (const auto& m : merged_)
            if (m.second == group)
                return true;
        return false;
    };
    for (QAction* a : fullTop_) {
        // With the full menu on and a merged menu of group 2, the full items of group 2 are hidden
        // and the others shown. With it off, this whole list is hidden and the reduced one follows
        // the same rule.
        bool visible = v.fullMenu && !mergedGroup(a->property("menuGroup").toInt());
        if (a->objectName() == QLatin1String("Reglerentwurf"))
            visible = visible && v.regVisible;
        a->setVisible(visible);
    }
    // A child window's menus stand in for the items of their group under either menu.
    for (QAction* a : reducedTop_)
        a->setVisible(!v.fullMenu && !mergedGroup(a->property("menuGroup").toInt()));
    for (const auto& m : merged_)
        m.first->setVisible(true);

    // The names from here on must exist in the menu and button tables: a missing one yields a null
    // pointer, which is used without a check.
    items_.value(QStringLiteral("Run1"))->setEnabled(v.runMenuEnabled);
    items_.value(QStringLiteral("MasterSlave1"))->setEnabled(v.masterSlaveEnabled);
    for (const char* n : {"Flashschreiben1", "Flashlesen1", "FlashlesenNone"})
        items_.value(QString::fromLatin1(n))->setEnabled(v.flashItemsEnabled);
    items_.value(QStringLiteral("Flashaktionen"))->setEnabled(v.speicheroperationenEnabled);
    items_.value(QStringLiteral("Modemverbindungabbauen1"))->setEnabled(v.modemConnected);
    buttons_.value(QStringLiteral("tbnModem"))->setEnabled(v.modemConnected);
    buttons_.value(QStringLiteral("tbnSIM"))->setEnabled(v.simEnabled);
    buttons_.value(QStringLiteral("tbnZustand"))->setEnabled(v.zustandEnabled);
    buttons_.value(QStringLiteral("tbnLib"))->setEnabled(v.libEnabled);

    for (int i = 0; i < 4; ++i) {
        // Captions 0 to 3 belong to the items History1 to History4.
        QAction* h = items_.value(QStringLiteral("History") + QString::number(i + 1));
        h->setText(v.history.captions[i]);
        h->setVisible(v.history.visible[i]);
    }
    items_.value(QStringLiteral("Trennstrich"))->setVisible(v.history.separatorVisible);

    for (int i = 0; i < 6; ++i)
        if (panels_[i]->text() != v.status[i])
            panels_[i]->setText(v.status[i]);
}

// Each call inserts at index 1, so the newest widget sits next to the main tool bar and earlier
// ones move right. Null is ignored.
void TfrmZeptor::addReservedWidget(QWidget* w)
{
    if (!w)
        return;
    // Between the main tool bar (with the stretch behind it) and the help tool bar.
    reservedLayout_->insertWidget(1, w);
}

void TfrmZeptor::setStatusText(int panel, const QString& text)
{
    if (panel < 0 || panel > 5)
        return;
    // Kept in the view as well as in the label; with the label alone, the next applyView would
    // bring the old text back.
    shell_.view().status[panel] = text;
    panels_[panel]->setText(text);
}

void TfrmZeptor::SetWindow()
{
    shell_.SetWindow();
    applyView();
}

void TfrmZeptor::AppIdle()
{
    shell_.AppIdle();
    // Panel 0 belongs to the hints, and 4 and 5 change through setStatusText or applyView, so the
    // tick leaves them out.
    for (int i = 1; i <= 3; ++i)
        if (panels_[i]->text() != shell_.view().status[i])
            panels_[i]->setText(shell_.view().status[i]);
}

void TfrmZeptor::NewLastFile(const QString& name)
{
    shell_.NewLastFile(name);
    applyView();
}

void TfrmZeptor::UpdateHistoryMenu()
{
    shell_.UpdateHistoryMenu();
    applyView();
}

void TfrmZeptor::setModemConnected(bool up)
{
    shell_.view().modemConnected = up;
    applyView();
}

// Runs each time the window becomes active, also after a dialog has closed, so it has to bear
// repetition. The shell's answer says whether its work file is to be opened; if a tab has that
// file already, openEditorWindow brings it forward.
void TfrmZeptor::FormActivate()
{
    const bool open = shell_.FormActivate();
    applyView();
    if (open)
        openEditorWindow(shell_.g.WorkFilePath);
}

bool TfrmZeptor::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::StatusTip:
        // Panel 0 shows the current hint; the other panels stay.
        setStatusText(0, static_cast<QStatusTipEvent*>(e)->tip());
        // Not passed on: QMainWindow would show the tip as a temporary status bar message, which
        // hides the panels. An empty tip, sent when the mouse leaves an item, clears panel 0.
        return true;
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::Show:
        // A waiting splash follows this window once it is on the screen.
        if (splash_ && splash_->property(kSplashWaits).toBool()) {
            // Cleared first, so a later show, such as after hiding the window, does not start the
            // splash again.
            splash_->setProperty(kSplashWaits, false);
            // Queued, so the splash starts after this show event has been dealt with. The box may
            // be gone by then, hence the second check.
            QMetaObject::invokeMethod(this, [this] {
                if (splash_)
                    splash_->startSplash();
            }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void TfrmZeptor::closeEvent(QCloseEvent* e)
{
    // Once the shell has agreed, a further close event is accepted without asking it again.
    if (closed_) {
        e->accept();
        return;
    }
    // The shell decides whether the window may close and gets a way to hang up the modem. That
    // goes through the handler name, so the function installed at that time is used. On refusal
    // nothing has changed here and the timer runs on.
    if (!shell_.FormClose([this] { runHandler(QStringLiteral("Modemverbindungabbauen1Click")); })) {
        e->ignore();
        return;
    }
    closed_ = true;
    idle_->stop();
    e->accept();
}

void TfrmZeptor::bringToFront()
{
    if (isMinimized()) {
        // Takes away just the minimised bit; a window that was maximised before comes back
        // maximised.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
        qCInfo(lcZeptorInstance) << "restored on request of another start";
    } else {
        show();
        raise();
        qCInfo(lcZeptorInstance) << "raised on request of another start";
    }
    activateWindow();
}

// --- Editors and tabs ----------------------------------------------------------------------------

int TfrmZeptor::addFileTab(const QString& caption, QMdiSubWindow* window)
{
    const int i = tabs_->addTab(caption);
    // Qt makes the first tab current inside addTab, before this data is set. tstFilesChange then
    // finds no window and does nothing.
    tabs_->setTabData(i, QVariant::fromValue(static_cast<QObject*>(window)));
    if (window) {
        // Tied to the tab set, so nothing runs once the tab set itself is gone.
        QTabBar* tabs = tabs_;
        // By the time destroyed is sent, the object is no longer a QMdiSubWindow and a cast would
        // fail, so bare QObject pointers are compared. Each tab has its own connection that
        // removes one tab; a window named by two tabs thus loses both.
        connect(window, &QObject::destroyed, tabs, [tabs](QObject* gone) {
            for (int k = 0; k < tabs->count(); ++k)
                if (tabs->tabData(k).value<QObject*>() == gone) {
                    tabs->removeTab(k);
                    return;
                }
        });
    }
    return i;
}

void TfrmZeptor::setFileTabCaption(QMdiSubWindow* window, const QString& caption)
{
    for (int k = 0; k < tabs_->count(); ++k)
        if (fileTabWindow(k) == window)
            tabs_->setTabText(k, caption);
}

// Null for an index out of range, including the -1 that Qt reports when the last tab has gone, and
// for a tab added without a window.
QMdiSubWindow* TfrmZeptor::fileTabWindow(int index) const
{
    if (index < 0 || index >= tabs_->count())
        return nullptr;
    return qobject_cast<QMdiSubWindow*>(tabs_->tabData(index).value<QObject*>());
}

void TfrmZeptor::tstFilesChange(int index)
{
    if (QMdiSubWindow* w = fileTabWindow(index)) {
        mdi_->setActiveSubWindow(w);
        w->showMaximized();
    }
}

// One editor per file: the open tabs are searched before a new window is made. Returns null when
// no editor factory is installed or the factory opens nothing; in neither case is a tab added.
QMdiSubWindow* TfrmZeptor::openEditorWindow(const QString& path)
{
    if (!editors_) {
        notAvailable(QStringLiteral("Edit1Click"));
        return nullptr;
    }
    for (int k = 0; k < tabs_->count(); ++k) {
        QMdiSubWindow* w = fileTabWindow(k);
        if (w && ddc::samePath(editors_->editorFile(w), path)) {
            tabs_->setCurrentIndex(k);
            // Called directly because setCurrentIndex sends no signal when the tab is already the
            // current one, and the window still has to come forward.
            tstFilesChange(k);
            return w;
        }
    }
    QMdiSubWindow* w = editors_->openEditor(*this, path);
    if (w) {
        const int i = addFileTab(ddc::fileNameOf(path), w);
        tabs_->setCurrentIndex(i);
    }
    return w;
}

// True means that a file was chosen, and Edit1Click shows the palette on it; false means cancelled
// or no editor factory.
bool TfrmZeptor::OpenChild()
{
    if (!editors_) {
        notAvailable(QStringLiteral("Edit1Click"));
        return false;
    }
    const Pelk1glb& g = shell_.g;
    ddc::FileRequest r;
    r.caption = QStringLiteral("Öffnen");
    r.defaultExt = QStringLiteral("ddt");
    r.mustExist = true;
    // The text "ERROR" in WorkFilePath counts as no file. The dialog then starts in Startdir
    // instead of the work file's directory and suggests no name.
    if (!g.WorkFilePath.isEmpty() && g.WorkFilePath != QLatin1String("ERROR")) {
        r.dir = ddc::dirOf(g.WorkFilePath);
        r.fileName = ddc::fileNameOf(g.WorkFilePath);
        r.filter = kEditFileFilter;
    } else {
        r.dir = g.Startdir;
        r.filter = kOpenFileDialogFilter;
    }
    const QString file = ddc::dialogs().openFile(r);
    if (file.isEmpty())
        return false;
    openEditorWindow(file);
    return true;
}

void TfrmZeptor::NewChild()
{
    if (!editors_) {
        notAvailable(QStringLiteral("NewPrimaryChild"));
        return;
    }
    // Numbered by the windows open now: with two open, the new one is NONAME3. The tab itself
    // reads "Noname".
    const QString caption = QStringLiteral("NONAME") + QString::number(mdi_->subWindowList().size() + 1);
    QMdiSubWindow* w = editors_->newEditor(*this, caption);
    if (!w)
        return;
    // The tab is tied to the active sub-window; w is used when the MDI area reports none as
    // active.
    QMdiSubWindow* active = mdi_->activeSubWindow() ? mdi_->activeSubWindow() : w;
    const int i = addFileTab(QStringLiteral("Noname"), active);
    tabs_->setCurrentIndex(i);
}

void TfrmZeptor::setDlgEditEdge(Qt::Edge edge)
{
    // The panel is the first entry of the row, so the direction alone moves it: RightToLeft puts
    // the first entry at the right, BottomToTop at the bottom. No widget is taken out or inserted
    // again.
    switch (edge) {
    case Qt::LeftEdge: dlgEditRow_->setDirection(QBoxLayout::LeftToRight); break;
    case Qt::RightEdge: dlgEditRow_->setDirection(QBoxLayout::RightToLeft); break;
    case Qt::TopEdge: dlgEditRow_->setDirection(QBoxLayout::TopToBottom); break;
    case Qt::BottomEdge: dlgEditRow_->setDirection(QBoxLayout::BottomToTop); break;
    }
}

QRect TfrmZeptor::dlgEditArea() const
{
    // In the coordinates of the central widget, and covering the palette's panel together with the
    // MDI area.
    return dlgEditRow_->geometry();
}

void TfrmZeptor::showPalette()
{
    // Needs both the user's setting and an installed palette function; otherwise nothing happens.
    if (shell_.state().ShowDlgEdit && palette_)
        palette_();
}

// --- Splash and about box ------------------------------------------------------------------------

void TfrmZeptor::showSplash()
{
    // A child of this window, so a window manager keeps it above; shown after this window, so
    // it is on top without one as well.
    auto* box = new TAboutBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    splash_ = box;
    connect(box, &QDialog::finished, this, [this, box] { aboutFinished(box); });
    // A window not yet on the screen just marks the box; event() starts it at the first show.
    if (isVisible())
        box->startSplash();
    else
        box->setProperty(kSplashWaits, true);
}

TAboutBox* TfrmZeptor::splash() const
{
    return splash_.data();
}

// Serves the splash and the about box alike. The shell names the handler to run next, or gives an
// empty name for none; the timer drops the call if this window goes first.
void TfrmZeptor::aboutFinished(TAboutBox* box)
{
    (void)box;
    // Decided now, while ohne_Ablauf still tells how the box was opened; run after it is gone.
    const QString handler = shell_.aboutClosed();
    if (!handler.isEmpty())
        QTimer::singleShot(0, this, [this, handler] { runHandler(handler); });
}

// --- Handlers ------------------------------------------------------------------------------------

void TfrmZeptor::NewPrimaryChild()
{
    TBRDlgWorkdirChange dlg(shell_, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    NewChild();
    showPalette();
}

void TfrmZeptor::OeffnenClick()
{
    TfdlgOpenFiles dlg(shell_, this);
    const int result = dlg.exec();
    // A result of its own, apart from accepted and rejected. The shell is refreshed below for each
    // result, a cancelled dialog included.
    if (result == mrZumEditor)
        openEditorWindow(shell_.g.WorkFilePath);
    shell_.SetWindow();
    shell_.projectChange(true);
    applyView();
}

void TfrmZeptor::HistoryClick(int tag)
{
    shell_.HistoryClick(tag);
    applyView();
}

void TfrmZeptor::Beenden1Click()
{
    close();
}

void TfrmZeptor::Edit1Click()
{
    if (OpenChild())
        showPalette();
    // Runs whether or not a file was chosen, so the process directory is CurrentDir after the file
    // dialog in either case.
    ZeptorShell::setProcessDir(shell_.g.CurrentDir);
}

void TfrmZeptor::File1Click()
{
    TfdlgSelectFile dlg(shell_, this);
    if (dlg.exec() == QDialog::Accepted)
        shell_.SetWindow();
    applyView();
}

void TfrmZeptor::Translator1Click()
{
    // The translator is installed from outside and may be absent; the user then gets the notice
    // instead of a call through a null pointer.
    if (!translator_) {
        notAvailable(QStringLiteral("Translator1Click"));
        return;
    }
    shell_.Translator1Click(*translator_, library_);
}

void TfrmZeptor::Anwenderprogramm1Click()
{
    if (!translator_) {
        notAvailable(QStringLiteral("Anwenderprogramm1Click"));
        return;
    }
    shell_.Anwenderprogramm1Click(*translator_, library_, codeGen_);
}

void TfrmZeptor::ReglerentwurfClick()
{
    shell_.ReglerentwurfClick();
}

void TfrmZeptor::AuswertungClick()
{
    shell_.AuswertungClick();
}

void TfrmZeptor::ProjektOptClick()
{
    if (!projectOptions_) {
        notAvailable(QStringLiteral("ProjektOptClick"));
        return;
    }
    // The two shell calls enclose the dialog and have to stay a pair; the second runs whatever the
    // user did in it.
    shell_.beforeProjectOptions();
    projectOptions_();
    shell_.afterProjectOptions();
}

void TfrmZeptor::UmgebungOptClick()
{
    // Made without a parent, so it is a window of its own that is not kept above this one; exec()
    // still blocks the other windows meanwhile.
    TfdlgUmgOptionen dlg(shell_, nullptr);
    dlg.exec();
}

void TfrmZeptor::CfgFileauslesenClick()
{
    TBBDlgAktOpt dlg(shell_, this);
    dlg.exec();
}

void TfrmZeptor::Inhalt1Click()
{
    ddc::helpContents();
}

void TfrmZeptor::SucheUebSchlwortClick()
{
    ddc::helpKeyword();
}

void TfrmZeptor::Info1Click()
{
    // Must be set before the box opens and stay set until it has closed: finished is sent inside
    // exec(), and aboutFinished asks the shell at that moment. The inner block destroys the box
    // before the flag is taken back.
    shell_.state().ohne_Ablauf = true;
    {
        TAboutBox box(this);
        connect(&box, &QDialog::finished, this, [this, b = &box] { aboutFinished(b); });
        box.exec();
    }
    shell_.state().ohne_Ablauf = false;
}

} // namespace zeptor
