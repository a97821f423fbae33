/*
 * Shows a library's pages of parameters as an MDI child window, with menus and a tool bar that
 * join the main window while the child is active. Lib1Click creates and sizes the window, then
 * calls FormCreate, and the load dialog leads on to WritePage, whose tab change builds the first
 * page. lib_ holds the data and describes each page, and ShowPage makes the widgets and remembers
 * the TParameter behind each one in pageControls_. Because these are plain pointers, a typed entry
 * has to be committed first, then the page cleared, and only then may the sets be released.
 */
#include "zeptor/library/ui/tfrmlib.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/ui/numedits.h"
#include "zeptor/library/paramvalues.h"
#include "zeptor/library/ui/tfdlglibpms.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zeptor {

namespace {

// Menu groups of the main menu bar the window's menus stand in.
constexpr int kGroupDatei = 0;
constexpr int kGroupLib = 2;
constexpr int kGroupProtokoll = 4;

constexpr int kLeftPanelWidth = 130;
constexpr int kTabPanelHeight = 24;
constexpr int kScrollButtonWidth = 22;
// The window's height at which the page layout has its nominal sizes.
constexpr double kNominalHeight = 600.0;

const QColor kAqua(0, 255, 255);
const QColor kNavy(0, 0, 128);

const char* const kOpenFilter = "DDC-Bibliotheken (*.lib)|*.lib|DDC-Parametersätze (*.pms)|*.pms|alle Dateien (*.*)|*.*";
// SpeichernUnterClick passes on the position of the chosen entry, not its text, so changing the
// order here changes what saveMainAs is told.
const char* const kSaveFilter = "Parametersatz (*.pms)|*.pms|Pms DDC 1.0 (*.pms)|*.pms|alle Dateien (*.*)|.*";

} // namespace

// =================================================================================================
// TTabSet
// =================================================================================================

TTabSet::TTabSet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tstSeiten"));
}

// Resetting the index to -1 lets a following setTabIndex(0) pass its "already current" test, so
// change is emitted even if tab 0 was selected before.
void TTabSet::setTabs(const QStringList& tabs)
{
    tabs_ = tabs;
    index_ = -1;
    first_ = 0;
    update();
}

int TTabSet::tabWidth(int i) const
{
    return fontMetrics().horizontalAdvance(tabs_[i]) + 16;
}

// Counts the tabs that fit completely, starting at first_. Widths of 60, 70 and 80 in a strip of
// 150 give 2, as the third would end at 210. The first one counts even when it is too wide, so a
// narrow strip still shows a tab.
int TTabSet::visibleTabs() const
{
    int x = 0;
    int n = 0;
    for (int i = first_; i < tabs_.size(); ++i) {
        const int w = tabWidth(i);
        if (x + w > width() && n > 0)
            break;
        x += w;
        ++n;
    }
    return n;
}

// A tab outside the visible range gets a null rectangle, which contains no point.
QRect TTabSet::tabRect(int i) const
{
    if (i < first_ || i >= first_ + visibleTabs())
        return {};
    int x = 0;
    for (int k = first_; k < i; ++k)
        x += tabWidth(k);
    return {x, 0, tabWidth(i), height()};
}

// An index out of range or already current is ignored without a signal. index_ is set before
// change goes out, so a receiver that asks for the current tab gets the new one.
void TTabSet::setTabIndex(int i)
{
    if (i < 0 || i >= tabs_.size() || i == index_)
        return;
    index_ = i;
    update();
    emit change(i);
}

void TTabSet::setFirstIndex(int i)
{
    // The inner max keeps the upper limit at 0 for an empty list, because std::clamp needs a lower
    // limit that is not above the upper one.
    first_ = std::clamp(i, 0, std::max(0, static_cast<int>(tabs_.size()) - 1));
    update();
}

// Moves five tabs back and selects the last one then visible. From first_ = 7 with four tabs
// fitting, first_ becomes 2 and tab 5 is selected. With an empty list the index comes out as 0,
// which setTabIndex refuses.
void TTabSet::scrollLeft()
{
    setFirstIndex(first_ - 5);
    setTabIndex(first_ + std::max(visibleTabs(), 1) - 1);
}

// Moves five tabs on and selects the first one then visible. With 12 tabs and first_ = 8, the
// target 13 is limited to 11, the last tab.
void TTabSet::scrollRight()
{
    setFirstIndex(first_ + 5);
    setTabIndex(first_);
}

QSize TTabSet::sizeHint() const
{
    return {200, kTabPanelHeight};
}

void TTabSet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int n = visibleTabs();
    for (int i = first_; i < first_ + n; ++i) {
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle on the right and at
        // the bottom, hence the reduction.
        const QRect r = tabRect(i).adjusted(0, 0, -1, -1);
        p.fillRect(r, i == index_ ? palette().base() : palette().button());
        p.setPen(palette().windowText().color());
        p.drawRect(r);
        QFont f = font();
        f.setBold(i == index_);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, tabs_[i]);
    }
}

void TTabSet::mousePressEvent(QMouseEvent* e)
{
    const int n = visibleTabs();
    for (int i = first_; i < first_ + n; ++i)
        if (tabRect(i).contains(e->position().toPoint())) {
            setTabIndex(i);
            return;
        }
}

// =================================================================================================
// TfrmLib
// =================================================================================================

TfrmLib::TfrmLib(TfrmZeptor& main, QWidget* externalPanel, QWidget* parent)
    : QWidget(parent), main_(main), lib_(main.globals()), ExternalPanel(externalPanel)
{
    setObjectName(QStringLiteral("frmLib"));
    setWindowTitle(QStringLiteral("Lib"));
    buildMenus();
    buildToolBar();
    buildPanels();
    // lib_ knows nothing of the widgets and reaches the window through these two callbacks. They
    // capture this, which is sound because lib_ is a member and does not outlive the window.
    lib_.laendereinstell = [this] { main_.Laendereinstell(); };
    lib_.takePendingEntry = [this] { takePendingEntry(); };
    connect(main_.mdiArea(), &QMdiArea::subWindowActivated, this, &TfrmLib::subWindowActivated);
}

TfrmLib::~TfrmLib()
{
    // The menus and the tool bar go back before they go.
    deactivate();
    // deactivate has given the tool bar back to this window if it stood in the main window, so it
    // can be deleted here.
    delete toolbar_;
    // After closeEvent the flag is already cleared, and the object may live on until the event
    // loop deletes it. By then the flag can belong to a newly opened window, so it is left alone.
    if (!closing_)
        main_.state().Lib_offen = false;
}

// Gives null for a null argument and for a child window that holds some other widget.
TfrmLib* TfrmLib::of(QMdiSubWindow* w)
{
    return w ? qobject_cast<TfrmLib*>(w->widget()) : nullptr;
}

// Null while the window does not stand in an MDI frame.
QMdiSubWindow* TfrmLib::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QAction* TfrmLib::action(const QString& name) const
{
    return actions_.value(name);
}

// Each action made here is entered in actions_ under its object name, which is how action() finds
// it later. menus_ pairs the actions with their group in the main menu bar, and activate and
// deactivate work from that list.
void TfrmLib::buildMenus()
{
    auto make = [this](const char* name, const QString& caption, std::function<void()> f) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        actions_.insert(a->objectName(), a);
        return a;
    };
    datei_ = new QMenu(QStringLiteral("&Datei"), this);
    datei_->setObjectName(QStringLiteral("Datei1"));
    datei_->menuAction()->setObjectName(QStringLiteral("Datei1"));
    QAction* neu = make("NeuerParametersatz1", QStringLiteral("&Neuer Parametersatz"), [this] { NeuerParametersatzClick(); });
    neu->setEnabled(false);
    datei_->addAction(neu);
    datei_->addAction(make("Oeffnen1", QStringLiteral("Öffnen ..."), [this] { OeffnenClick(); }));
    datei_->addAction(make("DateinamenZuordnen1", QStringLiteral("Dateinamen zuordnen und S&peichern"), [this] { DateinamenZuordnenClick(); }));
    datei_->addAction(make("SpeichernUnter1", QStringLiteral("Parametersatz Speichern &unter ..."), [this] { SpeichernUnterClick(); }));
    datei_->addSeparator();
    datei_->addAction(make("LibSchliessen1", QStringLiteral("Lib &Schließen"), [this] {
        // Closing the frame closes the widget inside it as well, so closeEvent runs on both ways
        // and can refuse.
        if (QMdiSubWindow* w = subWindow())
            w->close();
        else
            close();
    }));
    QAction* verbinden = make("Verbinden1", QStringLiteral("Verbinden"), [this] { VerbindenClick(); });
    QAction* archiv = make("Archiv1", QStringLiteral("&Archiv"), [] {});
    archiv->setEnabled(false);
    QAction* proto = make("Protokollgenerator1", QStringLiteral("Protokollgenerator"), [this] { main_.runHandler(QStringLiteral("AuswertungClick")); });
    menus_ = {{datei_->menuAction(), kGroupDatei}, {verbinden, kGroupLib}, {archiv, kGroupLib}, {proto, kGroupProtokoll}};
}

// The buttons carry handler names that the main window looks up on a click. The bar stays hidden
// until activate shows it.
void TfrmLib::buildToolBar()
{
    toolbar_ = new QToolBar(QStringLiteral("tbrLib"), this);
    toolbar_->setObjectName(QStringLiteral("tbrLib"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(20, 20));
    struct Button {
        const char* name;
        QString caption;
        QString hint;
        const char* handler;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {
        {"tbnSIM", QStringLiteral("SIM"), QStringLiteral("Run Simulation"), "Translator1Click", QStyle::SP_MediaPlay},
        {"tbnZustand", QString(), QStringLiteral("M-S Zustand"), "Zustand1Click", QStyle::SP_MessageBoxInformation},
        {"tbnVisualis", QString(), QStringLiteral("M-S Visualisierung"), "Visualisierung1Click", QStyle::SP_ComputerIcon},
        {"tbnAnwenderprog", QString(), QStringLiteral("M-S Einstellungen senden"), "Anwenderprogramm1Click", QStyle::SP_ArrowRight},
    };
    for (const Button& b : buttons) {
        auto* a = new QAction(b.caption, toolbar_);
        a->setObjectName(QString::fromLatin1(b.name));
        a->setToolTip(b.hint);
        a->setStatusTip(b.hint);
        // A button with a caption shows that text, so the icon in the table takes effect just for
        // those without one.
        if (b.caption.isEmpty())
            a->setIcon(style()->standardIcon(b.icon));
        const QString handler = QString::fromLatin1(b.handler);
        connect(a, &QAction::triggered, this, [this, handler] { main_.runHandler(handler); });
        toolbar_->addAction(a);
        if (QWidget* w = toolbar_->widgetForAction(a))
            w->setObjectName(QString::fromLatin1(b.name));
        actions_.insert(a->objectName(), a);
    }
    toolbar_->hide();
}

void TfrmLib::buildPanels()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    left_panel_ = new QWidget(this);
    left_panel_->setObjectName(QStringLiteral("pnlLinks"));
    left_panel_->setFixedWidth(kLeftPanelWidth);
    auto* lv = new QVBoxLayout(left_panel_);
    lv->setContentsMargins(6, 6, 6, 6);
    lblPgNum_ = new QLabel(left_panel_);
    lblPgNum_->setObjectName(QStringLiteral("lblPgNum"));
    lv->addWidget(lblPgNum_);
    lv->addSpacing(12);
    const char* labels[] = {"Protokollstart für", "Prüfstände"};
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), left_panel_);
        l->setObjectName(QStringLiteral("lblProtokoll") + QString::number(i + 1));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
        protocolLabels_[static_cast<std::size_t>(i)] = l;
        lv->addWidget(l);
    }
    for (int n = 1; n <= 5; ++n) {
        auto* b = new QPushButton(QStringLiteral("Kanal ") + QString::number(n), left_panel_);
        b->setObjectName(QStringLiteral("btnKanal") + QString::number(n));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, n] { channelClick(n); });
        channels_[static_cast<std::size_t>(n - 1)] = b;
        lv->addWidget(b);
    }
    lv->addStretch(1);
    row->addWidget(left_panel_);

    auto* right = new QWidget(this);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    scx_ = new QScrollArea(right);
    scx_->setObjectName(QStringLiteral("scxSeiten"));
    scx_->setWidgetResizable(true);
    // Created without a parent because setWidget hands it over to the scroll area.
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("pnlSeite"));
    QPalette pp = page_->palette();
    pp.setColor(QPalette::Window, kAqua);
    page_->setPalette(pp);
    page_->setAutoFillBackground(true);
    scx_->setWidget(page_);
    QPalette sp = scx_->viewport()->palette();
    sp.setColor(QPalette::Window, kAqua);
    scx_->viewport()->setPalette(sp);
    scx_->viewport()->setAutoFillBackground(true);
    rv->addWidget(scx_, 1);

    tabPanel_ = new QWidget(right);
    tabPanel_->setObjectName(QStringLiteral("pnlTabs"));
    tabPanel_->setFixedHeight(kTabPanelHeight);
    tabs_ = new TTabSet(tabPanel_);
    left_ = new QPushButton(QStringLiteral("<"), tabPanel_);
    left_->setObjectName(QStringLiteral("btnLinks"));
    right_ = new QPushButton(QStringLiteral(">"), tabPanel_);
    right_->setObjectName(QStringLiteral("btnRechts"));
    for (QPushButton* b : {left_, right_})
        b->setAutoDefault(false);
    connect(tabs_, &TTabSet::change, this, &TfrmLib::tabChange);
    connect(left_, &QPushButton::clicked, tabs_, &TTabSet::scrollLeft);
    connect(right_, &QPushButton::clicked, tabs_, &TTabSet::scrollRight);
    rv->addWidget(tabPanel_);
    row->addWidget(right, 1);
    // The layout may give the strip its new width after the window's own resizeEvent has run, so
    // the strip's resize is watched too.
    tabPanel_->installEventFilter(this);
    showTabs(false);
}

// Places the strip by hand: a width of 700 gives the tabs 656 and puts the buttons at 656 and 678.
// The max keeps the tab width from going negative in a very narrow window.
void TfrmLib::layoutTabPanel()
{
    const int w = tabPanel_->width();
    tabs_->setGeometry(0, 0, std::max(0, w - 2 * kScrollButtonWidth), kTabPanelHeight);
    left_->setGeometry(w - 2 * kScrollButtonWidth, 0, kScrollButtonWidth, kTabPanelHeight);
    right_->setGeometry(w - kScrollButtonWidth, 0, kScrollButtonWidth, kTabPanelHeight);
    tabs_->update();
}

bool TfrmLib::eventFilter(QObject* o, QEvent* e)
{
    if (o == tabPanel_ && e->type() == QEvent::Resize)
        layoutTabPanel();
    return QWidget::eventFilter(o, e);
}

void TfrmLib::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutTabPanel();
}

void TfrmLib::showTabs(bool on)
{
    tabs_->setVisible(on);
    left_->setVisible(on);
    right_->setVisible(on);
    layoutTabPanel();
}

// Must run after the window has its size, since the page scale is taken from the height here and
// not updated on later resizing.
void TfrmLib::FormCreate()
{
    main_.Laendereinstell();
    main_.state().Lib_offen = true;
    lib_.FormCreate();
    // A height of 600 gives 1.0, and 630 gives about 1.05.
    heightFactor_ = static_cast<double>(static_cast<float>(height()) / static_cast<float>(kNominalHeight));
    // The channel buttons and their labels appear just for processor type 0.
    const bool channels = main_.globals().Proz_Typ == 0;
    for (QLabel* l : protocolLabels_)
        l->setVisible(channels);
    for (QPushButton* b : channels_)
        b->setVisible(channels);
    if (main_.globals().english())
        applyEnglishCaptions();
    layoutTabPanel();
}

// The captions come by position: 0 and 1 are the labels, 2 to 6 the channels, 7 to 9 the menu
// entries, 10 to 13 the tool bar hints and 14 the protocol generator. The hint order differs from
// the order of the buttons.
void TfrmLib::applyEnglishCaptions()
{
    const std::array<QString, 15> c = LibraryWindow::englishCaptions(main_.globals().Startdir);
    protocolLabels_[0]->setText(c[0]);
    protocolLabels_[1]->setText(c[1]);
    for (int n = 0; n < 5; ++n)
        channels_[static_cast<std::size_t>(n)]->setText(c[static_cast<std::size_t>(2 + n)]);
    datei_->setTitle(c[7]);
    // action() returns null for an unknown name and the result is used unchecked, so these names
    // have to match those in buildMenus and buildToolBar.
    action(QStringLiteral("Oeffnen1"))->setText(c[8]);
    action(QStringLiteral("LibSchliessen1"))->setText(c[9]);
    const char* hints[] = {"tbnZustand", "tbnVisualis", "tbnAnwenderprog", "tbnSIM"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = action(QString::fromLatin1(hints[i]));
        a->setToolTip(c[static_cast<std::size_t>(10 + i)]);
        a->setStatusTip(c[static_cast<std::size_t>(10 + i)]);
    }
    action(QStringLiteral("Protokollgenerator1"))->setText(c[14]);
    action(QStringLiteral("DateinamenZuordnen1"))->setVisible(false);
    action(QStringLiteral("SpeichernUnter1"))->setVisible(false);
}

// --- Activation ----------------------------------------------------------------------------------

void TfrmLib::subWindowActivated(QMdiSubWindow* w)
{
    if (!w)
        return;   // the main window lost the focus to a dialog: the window stays as it is
    if (w == subWindow())
        activate();
    else
        deactivate();
}

// May be called repeatedly, as the active_ test keeps the menus from being merged twice. A window
// that is closing no longer puts its menus back.
void TfrmLib::activate()
{
    if (active_ || closing_)
        return;
    active_ = true;
    for (const auto& m : menus_)
        main_.mergeMenu(m.first, m.second);
    // Without the external panel the tool bar has nowhere to stand and remains hidden.
    if (ExternalPanel && toolbar_) {
        main_.addReservedWidget(toolbar_);
        toolbar_->show();
    }
}

void TfrmLib::deactivate()
{
    if (!active_)
        return;
    active_ = false;
    for (const auto& m : menus_)
        main_.unmergeMenu(m.first);
    if (toolbar_) {
        toolbar_->hide();
        // Taken back from the main window, so that its lifetime is again tied to this window.
        toolbar_->setParent(this);
    }
}

// --- Loading -------------------------------------------------------------------------------------

bool TfrmLib::runLoadDialog()
{
    TfdlgLibPms dlg(lib_, LibPmsMode::wtLoad, this);
    return dlg.exec() == QDialog::Accepted;
}

// Clears the page before the library can change, because the controls point into its parameters.
// Giving up in the pick list or in the dialog leaves the page empty.
void TfrmLib::LibPickListClick()
{
    ClearPage();
    if (!lib_.LibPickListClick())
        return;
    if (!runLoadDialog())
        return;
    lib_.LoadAllPms();
    action(QStringLiteral("NeuerParametersatz1"))->setEnabled(true);
    showTabs(true);
    // The tabs are made visible first, then filled. The first page is drawn by the tab change this
    // sets off.
    WritePage();
}

void TfrmLib::OeffnenClick()
{
    ddc::FileRequest r;
    r.caption = QStringLiteral("Öffnen ...");
    r.dir = main_.globals().CurrentDir;
    r.filter = QString::fromUtf8(kOpenFilter);
    r.mustExist = true;
    const QString file = ddc::dialogs().openFile(r);
    if (file.isEmpty())
        return;
    // What was edited is kept before the sets are released.
    takePendingEntry();
    if (lib_.hasLibrary())
        lib_.SaveAll();
    // The controls must be gone before openLibrary replaces the parameters they point to.
    ClearPage();
    if (!lib_.openLibrary(file))
        return;
    if (runLoadDialog()) {
        lib_.LoadAllPms();
        action(QStringLiteral("NeuerParametersatz1"))->setEnabled(true);
    }
    // Appears after a cancelled load dialog as well. No tabs or page are filled on this path, and
    // the text asks the user to close the window and open it again.
    ddc::dialogs().message({QStringLiteral("Die gesamte Information aller Seiten\rist erst beim zweiten Öffnen zugänglich\r also LIB - "
                                           "Fenster schließen und nochmal öffnen !\r                                            - OK."),
                            QString(), ddc::MsgIcon::Error, ddc::MsgButton::OkCancel, 0, 0});
}

void TfrmLib::NeuerParametersatzClick()
{
    takePendingEntry();
    lib_.newParameterSets();
    // The fields on screen still show the previous values, so the current page is built anew,
    // provided a page was selected at all.
    if (tabs_->isVisible() && tabs_->tabIndex() >= 0) {
        ClearPage();
        ShowPage(lib_.PageNr);
    }
}

void TfrmLib::DateinamenZuordnenClick()
{
    if (!lib_.hasLibrary()) {
        ddc::showMessage(QStringLiteral("Keine Bibliothek geladen!"));
        return;
    }
    takePendingEntry();
    TfdlgLibPms dlg(lib_, LibPmsMode::wtSave, this);
    // A dialog that ends with kMerged has saved already, so SaveAll follows on Accepted alone.
    if (dlg.exec() == QDialog::Accepted)
        lib_.SaveAll();
}

// Opens the same dialog as the file menu entry, as the merge is started by a button in it.
void TfrmLib::VerbindenClick()
{
    DateinamenZuordnenClick();
}

void TfrmLib::SpeichernUnterClick()
{
    if (!lib_.hasLibrary()) {
        ddc::showMessage(QStringLiteral("Keine Bibliothek geladen!"));
        return;
    }
    takePendingEntry();
    // hasLibrary has been checked above, as entry 0 must exist here. The proposed folder comes
    // from the library and the proposed name from the current set.
    const TParametersatz& s = *lib_.FileList[0];
    int filter = 1;
    ddc::FileRequest r;
    r.caption = QStringLiteral("Parametersatz sichern");
    r.dir = ddc::dirOf(s.libname);
    r.fileName = ddc::fileNameOf(s.pmsname);
    r.filter = QString::fromUtf8(kSaveFilter);
    r.filterIndex = 1;
    r.defaultExt = QStringLiteral("pms");
    // Points to a local variable, which is enough because the dialog returns before the method
    // ends. It keeps the value 1 if the dialog does not write to it.
    r.chosenFilter = &filter;
    const QString file = ddc::dialogs().saveFile(r);
    if (file.isEmpty())
        return;
    lib_.saveMainAs(file, filter);
}

void TfrmLib::channelClick(int channel)
{
    // Nothing happens to the channel's file unless the question is answered with OK.
    const int answer = ddc::dialogs().message(
        {LibraryWindow::channelQuestion(channel, main_.globals().english()), QString(), ddc::MsgIcon::Warning, ddc::MsgButton::OkCancel, 0, 0});
    if (answer == ddc::MsgButton::Ok)
        lib_.KoFileLoeschen(channel);
}

bool TfrmLib::saveAndMerge()
{
    // An entry still being typed has to reach its parameter before the merge reads the values.
    takePendingEntry();
    return lib_.Verbinden(true);
}

// --- Pages ---------------------------------------------------------------------------------------

void TfrmLib::WritePage()
{
    // Pages count from 1 and tabs from 0, so tab 0 carries the title of page 1 and tabChange adds
    // the 1 again.
    QStringList titles;
    for (int p = 1; p <= lib_.tabCount(); ++p)
        titles << lib_.pages[static_cast<std::size_t>(p)];
    tabs_->setTabs(titles);
    layoutTabPanel();
    tabs_->setTabIndex(0);
}

void TfrmLib::tabChange(int index)
{
    // The old page's fields still exist at this point. After ClearPage their text would be lost.
    takePendingEntry();
    ClearPage();
    ShowPage(index + 1);
}

// Deletes the controls at once, so it must not be reached from a signal of one of them.
void TfrmLib::ClearPage()
{
    for (const auto& c : pageControls_) {
        // A line edit that loses the focus while being deleted can emit editingFinished, which
        // would call commitField while the list holds deleted widgets.
        c.first->blockSignals(true);
        delete c.first;
    }
    pageControls_.clear();
}

// lib_.ShowPage supplies a description of each control, with position, text and state, and this
// method turns it into widgets. The lambdas keep the raw TParameter pointer, so the parameters
// have to outlive the page.
void TfrmLib::ShowPage(int p)
{
    ClearPage();
    const int areaWidth = scx_->viewport()->width();
    const std::vector<PageControl> controls = lib_.ShowPage(p, heightFactor_, areaWidth);
    // At a factor of 1.05 this is 35.7, rounded to 36 pixels per place.
    const int spacing = static_cast<int>(std::lround(heightFactor_ * 34));
    // The page is as wide as the area (at least the drop-down lists) and holds every place.
    page_->setMinimumSize(780, (maxplace + 2) * spacing);
    QWidget* frame = nullptr;
    for (const PageControl& c : controls) {
        QWidget* w = nullptr;
        TParameter* param = c.param;
        switch (c.kind) {
        case PageControl::CheckBox:
        case PageControl::ExclusiveBox: {
            auto* b = new QCheckBox(c.text, page_);
            b->setChecked(c.checked);
            const bool exclusive = c.kind == PageControl::ExclusiveBox;
            connect(b, &QCheckBox::clicked, this, [this, param, exclusive](bool checked) {
                if (exclusive)
                    lib_.clickE(param, checked);
                else
                    lib_.clickB(param, checked);
                // Ticking one box may change the values of others, an exclusive group being the
                // obvious case, so the boxes are all read back from their parameters.
                refreshBoxes();
            });
            w = b;
            break;
        }
        case PageControl::DropDown: {
            auto* cb = new QComboBox(page_);
            cb->addItems(c.items);
            cb->setCurrentIndex(c.selected);
            // activated comes from the user's choice alone, so the setCurrentIndex above does not
            // count as a change.
            connect(cb, &QComboBox::activated, this, [this, param](int i) { lib_.comboChange(param, i); });
            w = cb;
            break;
        }
        case PageControl::IntField: {
            auto* e = new ddc::TEditInt(page_);
            e->setFrame(false);
            // setText also clears the modified mark, so a field nobody types in is not written
            // back by commitField.
            e->setText(c.text);
            connect(e, &QLineEdit::editingFinished, this, [this, e] { commitField(e); });
            w = e;
            break;
        }
        case PageControl::RealField: {
            auto* e = new ddc::TEditReal(page_);
            e->setFrame(false);
            e->setText(c.text);
            e->setReadOnly(c.readOnly);
            connect(e, &QLineEdit::editingFinished, this, [this, e] { commitField(e); });
            w = e;
            break;
        }
        case PageControl::Label:
        case PageControl::Heading: {
            auto* l = new QLabel(c.text, page_);
            if (c.kind == PageControl::Heading) {
                QFont f(QStringLiteral("Times New Roman"));
                f.setPointSize(12);
                f.setBold(true);
                l->setFont(f);
                QPalette pl = l->palette();
                pl.setColor(QPalette::WindowText, kNavy);
                l->setPalette(pl);
            }
            w = l;
            break;
        }
        case PageControl::Frame: {
            auto* f = new QFrame(page_);
            f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            frame = f;
            w = f;
            // The frame is decoration and carries no parameter.
            param = nullptr;
            break;
        }
        }
        w->setObjectName(c.name);
        w->setProperty("tag", c.tag);
        w->setGeometry(c.x, c.y, c.w, c.h);
        w->setEnabled(c.enabled);
        // Widgets added to a parent that is already visible stay hidden until shown.
        w->show();
        pageControls_.emplace_back(w, param);
    }
    // Siblings created later lie on top, so the frame would cover the fields made before it.
    if (frame)
        frame->lower();
    lblPgNum_->setText(QString::number(p) + QStringLiteral("   "));
}

void TfrmLib::refreshBoxes()
{
    for (const auto& c : pageControls_)
        if (auto* b = qobject_cast<QCheckBox*>(c.first); b && c.second) {
            // Keeps the update from sending signals as if the user had clicked.
            const QSignalBlocker block(b);
            b->setChecked(c.second->wert == valueOn());
        }
}

// Writes a field's value to its parameter if the user has changed it. Both the end of editing and
// takePendingEntry lead here, and the modified mark decides which of them does the work. Widgets
// that are not line edits are passed over.
void TfrmLib::commitField(QWidget* field)
{
    auto* e = qobject_cast<QLineEdit*>(field);
    if (!e || !e->isModified())
        return;
    // Cleared before the value is handed on, so that a takePendingEntry called back from lib_ does
    // not commit the same field again.
    e->setModified(false);
    TParameter* param = nullptr;
    for (const auto& c : pageControls_)
        if (c.first == field)
            param = c.second;
    if (!param)
        return;
    if (auto* i = qobject_cast<ddc::TEditInt*>(e))
        lib_.leaveInt(param, i->Wert());
    else if (auto* r = qobject_cast<ddc::TEditReal*>(e))
        lib_.leaveReal(param, r->WertReal());
}

// Picking a menu entry need not end the editing of a field, so the methods that save, replace or
// leave the page call this first. The list must not change while the loop runs.
void TfrmLib::takePendingEntry()
{
    for (const auto& c : pageControls_)
        commitField(c.first);
}

// --- Closing -------------------------------------------------------------------------------------

void TfrmLib::closeEvent(QCloseEvent* e)
{
    // Once the closing work is done, a further close event passes without saving or asking again.
    if (closing_) {
        e->accept();
        return;
    }
    takePendingEntry();
    // A failed save leaves the decision to the user. Any answer but Yes keeps the window open with
    // its sets still loaded.
    if (!lib_.SaveAll()) {
        const int answer = ddc::dialogs().message({QStringLiteral("Die Parametersätze konnten nicht alle gespeichert werden.\r"
                                                                  "Soll das Bibliotheksfenster trotzdem geschlossen werden?"),
                                                   QString(), ddc::MsgIcon::Warning, ddc::MsgButton::YesNo, ddc::MsgButton::No, 0});
        if (answer != ddc::MsgButton::Yes) {
            e->ignore();
            return;
        }
    }
    ClearPage();
    lib_.ClearLibPms();
    // Set before deactivate, so that an activation arriving afterwards cannot merge the menus
    // again.
    closing_ = true;
    deactivate();
    main_.state().Lib_offen = false;
    e->accept();
}

// =================================================================================================
// LibraryHost
// =================================================================================================

LibraryHost::LibraryHost(TfrmZeptor& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("LibraryHost"));
}

// Both parts are needed: a closed window may exist until the event loop deletes it, while the flag
// is already false.
bool LibraryHost::isOpen() const
{
    return frmLib_ && main_.state().Lib_offen;
}

// With no open window there is nothing to save, which counts as success.
bool LibraryHost::saveAndMerge()
{
    return !isOpen() || frmLib_->saveAndMerge();
}

// An open window is brought to the front and no second one is made. For a new one the order
// matters: size it, then call FormCreate, then load.
void LibraryHost::Lib1Click()
{
    if (isOpen()) {
        if (QMdiSubWindow* w = frmLib_->subWindow()) {
            w->showNormal();
            main_.mdiArea()->setActiveSubWindow(w);
            w->raise();
        }
        return;
    }
    auto* f = new TfrmLib(main_, main_.pnlReservedSpace());
    QMdiSubWindow* w = main_.mdiArea()->addSubWindow(f);
    // Closing then removes the frame together with the TfrmLib inside it, and the next call starts
    // with a fresh window.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("Lib"));
    frmLib_ = f;
    w->resize(900, 630);
    w->show();
    // The window's own area is 600 high where the MDI area has the room (the page layout's
    // nominal size), else as high as the area allows.
    // (A window opened while the others are maximised is maximised too and keeps that size.)
    if (!w->isMaximized()) {
        const QSize area = main_.mdiArea()->viewport()->size();
        // Height of title bar and borders, added so that the inner area and not the frame comes to
        // 600.
        const int frame = w->height() - f->height();
        // With a frame part of 30, an area of 800 x 500 gives a window of 800 x 500, and one of
        // 1000 x 800 gives 900 x 630. An area below 200 high or 400 wide is taken as no usable
        // limit in that direction.
        const int height = area.height() >= 200 ? std::min(600 + frame, area.height()) : 600 + frame;
        const int width = area.width() >= 400 ? std::min(900, area.width()) : 900;
        w->resize(width, height);
    }
    main_.mdiArea()->setActiveSubWindow(w);
    f->FormCreate();
    // With entries in HistList the window goes straight to loading, otherwise it opens empty.
    if (!f->lib().HistList.empty())
        f->LibPickListClick();
}

LibraryHost* installLibrary(TfrmZeptor& main)
{
    // The host is a child of the main window, so the pointer held by the handler stays valid as
    // long as that window exists.
    auto* host = new LibraryHost(main);
    main.setLibrary(host);
    main.setHandler(QStringLiteral("Lib1Click"), [host] { host->Lib1Click(); });
    return host;
}

} // namespace zeptor
