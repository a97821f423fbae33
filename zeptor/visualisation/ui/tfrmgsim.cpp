/*
 * Shows a running program as bars, as a time course or as technology pages, around one Visualis
 * object that holds the state. Commands change that object, and flush(), called after them and by
 * a 16 ms timer, copies the changes into the widgets. AusgModus tells which view is shown; a
 * change runs the Leave method of the old view before the Init method of the new one. In
 * master-slave operation such a change is only posted. The menus exist as one set per view and
 * mode and are merged into the main window while this window is active. Closing during a run is
 * refused first and requested through VisuZuStand; a later close event finishes it.
 */
#include "zeptor/visualisation/ui/tfrmgsim.h"

#include "zeptor/visualisation/flashprotocol.h"

#include "common/ui/tcolorqt.h"
#include "common/captions.h"
#include "common/dialogs.h"
#include "common/paths.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/engine/engine.h"
#include "zeptor/visualisation/ui/pagearea.h"
#include "zeptor/visualisation/ui/protocolpanel.h"
#include "zeptor/visualisation/ui/tfrmgetwert.h"
#include "zeptor/visualisation/ui/tfrmminimonitor.h"
#include "zeptor/visualisation/ui/visualisationhost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace zeptor {

namespace {

constexpr int kStatusHeight = 44;
constexpr int kLabelPanelHeight = kCourseLabelRows;
constexpr int kValueBoxWidth = 110;
constexpr int kFrameMs = 16;   // one screen frame
constexpr int kMenuGroupFront = 1;   // the main window's menu groups the window's menus take
constexpr int kMenuGroupBack = 5;

QColor qcolor(TColor c)
{
    return ddc::toQColor(c);
}

// Sized in pixels and not in points, since the rows it is drawn in have fixed pixel heights on
// every screen.
QFont smallFont()
{
    QFont f = QApplication::font();
    f.setPixelSize(11);
    return f;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int round0(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

// ---- Small widgets ----------------------------------------------------------------------------

void QtSurface::drawTextPixels(const TextItem& t)
{
    // An empty surface has no pixels a painter could work on.
    if (width() <= 0 || height() <= 0 || t.text.isEmpty())
        return;
    // Wraps the surface's own memory without a copy, so the painter writes straight into its
    // pixels. A line takes width * 4 bytes, 32 bits per pixel.
    QImage img(reinterpret_cast<uchar*>(bits()), width(), height(), width() * 4, QImage::Format_RGB32);
    QPainter p(&img);
    p.setFont(smallFont());
    p.setPen(qcolor(t.colour));
    // t.y is the top of the text, but Qt expects the baseline, hence the added ascent.
    p.drawText(QPoint(t.x, t.y + QFontMetrics(smallFont()).ascent()), t.text);
}

TSurfaceBox::TSurfaceBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ptbAnzeige"));
    // Qt does not erase the widget before painting, so paintEvent() has to cover the whole
    // requested area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Requests a repaint of just the area drawn since the last call and returns false if there is
// none. That keeps the frame timer cheap while nothing changes.
bool TSurfaceBox::showChanges()
{
    const MemorySurface::Rect r = surface_.takeDirty();
    if (r.empty())
        return false;
    // right and bottom are exclusive: left 10 and right 30 give a width of 20.
    update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    return true;
}

QImage TSurfaceBox::image() const
{
    // bits() is not const; the pixels are only read here. copy() detaches the image from the
    // surface, so later drawing or resizing does not touch it.
    auto& s = const_cast<QtSurface&>(surface_);
    return QImage(reinterpret_cast<const uchar*>(s.bits()), s.width(), s.height(), s.width() * 4, QImage::Format_RGB32)
        .copy();
}

void TSurfaceBox::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QImage img(reinterpret_cast<const uchar*>(surface_.bits()), surface_.width(), surface_.height(),
                     surface_.width() * 4, QImage::Format_RGB32);
    const QRect r = e->rect();
    // The fill covers the part of the widget that lies outside the surface, for instance while the
    // surface is still smaller than the widget.
    p.fillRect(r, palette().window());
    // Surface and widget share their coordinates, so the requested rectangle is source and target
    // alike, without scaling.
    p.drawImage(r.topLeft(), img, r);
}

// The tag is sent along with doubleClicked, so one handler can serve all sixteen boxes.
TTextBox::TTextBox(int tag, QWidget* parent) : QWidget(parent), tag_(tag)
{
    setAutoFillBackground(false);
}

// An unchanged text causes no repaint; flush() sets all boxes again whenever any text has changed.
void TTextBox::setText(const QString& t)
{
    if (t == text_)
        return;
    text_ = t;
    update();
}

void TTextBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), qcolor(clBtnFace));
    p.setFont(smallFont());
    p.setPen(Qt::black);
    p.drawText(QPoint(2, 2 + QFontMetrics(smallFont()).ascent()), text_);
}

void TTextBox::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked(tag_);
}

// Starts with sixteen zeros, so there is something to draw before the first setDigits().
TDigitBox::TDigitBox(QWidget* parent) : QWidget(parent), digits_(16, QLatin1Char('0'))
{
    setObjectName(QStringLiteral("ptbLGBAD"));
}

// The positions are compared too: after a change of the window's size the digits may be the same
// but stand elsewhere.
void TDigitBox::setDigits(const QString& d, const std::array<int, 16>& x)
{
    if (d == digits_ && x == x_)
        return;
    digits_ = d;
    x_ = x;
    update();
}

void TDigitBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), qcolor(clBtnFace));
    p.setFont(smallFont());
    p.setPen(Qt::black);
    const int ascent = QFontMetrics(smallFont()).ascent();
    // Guards both ends: a shorter text draws only the digits it has, a longer one stops at the
    // sixteen positions.
    for (int k = 0; k < 16 && k < digits_.size(); ++k)
        p.drawText(QPoint(x_[static_cast<std::size_t>(k)], 2 + ascent), QString(digits_[k]));
}

void TDigitBox::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}

// The underscores stand in the label until flush() writes the first real text.
TTagLabel::TTagLabel(int tag, QWidget* parent) : QLabel(QStringLiteral("_____"), parent), tag_(tag)
{
    setFont(smallFont());
}

void TTagLabel::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked(tag_);
}

// The signal is handled at once: labelPopup() runs its menu inside the emit, so the base class
// gets the event only after the menu has closed.
void TTagLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        emit rightReleased(tag_, e->globalPosition().toPoint());
    QLabel::mouseReleaseEvent(e);
}

// ---- The window -------------------------------------------------------------------------------

enum class TfrmGSim::Cmd {
    // What a menu entry can trigger. makeItem() ties an entry to one of these, run() leads it to
    // its method; a new value needs a case there.
    Start, Halt, Weiter, SetVariable, SetWerte, Achsbezeichnung, Balken, Zeitverlauf, Technologie, Seitenname,
    Zuordnungsliste,
    BildSpeichern, Drucken, LgbadSpeichern, Streukurven, Protokoll, Umgebung, Fehlermeldungen, Norm, Get, Voll,
    Schliessen, NotYet, NOxAnhaengen, NOxNeu, ProtokollVorbereiten,
};

// The order matters: the widgets come first, since the tool bar, the menus and visu_ refer to
// them, and FormCreate() comes last, because it uses the menu entries, the tool buttons and the
// page label.
TfrmGSim::TfrmGSim(VisualisationHost& host, TfrmZeptor& main, TfrmModule* engine, TranslatedProgram& program,
                   QWidget* panel)
    : QWidget(nullptr), host_(host), main_(main), engine_(engine), visu_(main.globals(), main.state(), program),
      ExternalPanel(panel)
{
    setObjectName(QStringLiteral("frmGSim"));
    setFocusPolicy(Qt::StrongFocus);
    // The engine is asked at each call rather than once, and without an engine the counter reads
    // 0.
    visu_.currentTakt = [this]() -> std::uint16_t { return engine_ ? engine_->Takt : 0; };
    visu_.statusText = [this](int panel, const QString& text) { main_.setStatusText(panel, text); };
    buildWidgets();
    buildToolBar();
    buildMenus();
    // The surface belongs to anzeige_; visu_ only draws into it. It is attached before
    // FormCreate(), so a drawing from there already has its target.
    visu_.setSurface(&anzeige_->surface());
    visu_.tech.setWindow(this);
    visu_.tech.setDialogs(host_.pageDialogs());
    installPageWindowParts(*this, visu_);

    // Gathers whatever was drawn or changed within one frame into a single update, independent of
    // how often the run draws.
    frame_ = new QTimer(this);
    frame_->setInterval(kFrameMs);
    connect(frame_, &QTimer::timeout, this, &TfrmGSim::flush);
    frame_->start();
    // The two page timers are created stopped; pageTimersRunning() starts and stops them together.
    Timer20ms_U = new QTimer(this);
    Timer20ms_U->setObjectName(QStringLiteral("Timer20ms_U"));
    Timer20ms_U->setInterval(20);
    connect(Timer20ms_U, &QTimer::timeout, this, [this] { visu_.tech.Timer20ms_UTimer(); });
    Timer500ms_U = new QTimer(this);
    Timer500ms_U->setObjectName(QStringLiteral("Timer500ms_U"));
    Timer500ms_U->setInterval(500);
    connect(Timer500ms_U, &QTimer::timeout, this, [this] { visu_.tech.Timer500ms_UTimer(); });
    // The tick only raises a flag in visu_ and draws nothing itself. The time-course view starts
    // this timer, and leaving that view stops it.
    Timer_Z = new QTimer(this);
    Timer_Z->setInterval(50);
    connect(Timer_Z, &QTimer::timeout, this, [this] { visu_.TimerFlag_Z = true; });

    FormCreate();
}

// Takes the menus out of the main window while their actions still exist, and only then deletes
// them.
TfrmGSim::~TfrmGSim()
{
    deactivate();
    // Reached when the window is destroyed without a completed closeEvent(). After a normal close
    // this has been done already, and closed_ prevents a second notice to the engine.
    if (!closed_) {
        main_.state().GSim_offen = false;
        if (engine_)
            engine_->visualisationClosed(this);
    }
    // These menus were created without a parent, so nobody else deletes them.
    for (QMenu* m : ownedMenus_)
        delete m;
}

// Gives null for a null window and for one with other contents, so it also serves as a test for
// the kind of window.
TfrmGSim* TfrmGSim::of(QMdiSubWindow* w)
{
    return w ? qobject_cast<TfrmGSim*>(w->widget()) : nullptr;
}

// Null as long as the window does not sit in an MDI sub-window; callers have to check.
QMdiSubWindow* TfrmGSim::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TfrmGSim::FormCreate()
{
    Pelk1glb& g = main_.globals();
    setWindowTitle(ddc::shortenPath(ddc::dirOf(g.Simfile), 25) + ddc::fileNameOf(g.Simfile));
    main_.state().GSim_offen = true;
    // Set before FormCreate() of visu_, so that anything drawn there already finds the default
    // colours.
    visu_.allefarben = defaultCurveColours();
    visu_.FormCreate();
    lblSeite_->setText(visu_.lblSeite);
    // Start is enabled here in simulation only; in master-slave operation the entries stay
    // disabled until someone calls SetStart().
    if (g.process_flg == SIM)
        SetStart(true);
    // Process type 0 has no use of the two NOx entries, type 1 none of the scatter-curve entry in
    // the technology menu; other types keep all of them.
    if (g.Proz_Typ == 0) {
        for (const char* n : {"NOxSensordatenspeichern1", "NeueNOxDateibeginnen1"})
            if (QAction* a = item(QString::fromLatin1(n)))
                a->setEnabled(false);
    } else if (g.Proz_Typ == 1) {
        if (QAction* a = item(QStringLiteral("Backupspeichernunter3")))
            a->setEnabled(false);
    }
    if (g.english())
        applyEnglishCaptions();
    miniMonitor_ = std::make_unique<MiniMonitorHost>(main_, visu_);
    // Connected last, when menus and tool bar are complete, because the slot merges them into the
    // main window.
    connect(main_.mdiArea(), &QMdiArea::subWindowActivated, this, &TfrmGSim::subWindowActivated);
}

void TfrmGSim::buildWidgets()
{
    anzeige_ = new TSurfaceBox(this);
    anzeige_->hide();
    pnlLabels_ = new QWidget(this);
    pnlLabels_->setObjectName(QStringLiteral("pnlLabels"));
    pnlLabels_->hide();
    // Tags and object names count from 1 to 16, the arrays from 0. The flag passed to the handlers
    // tells the two label rows apart: false for lblSymb, true for lblBem.
    for (int i = 1; i <= 16; ++i) {
        auto* s = new TTagLabel(i, pnlLabels_);
        s->setObjectName(QStringLiteral("lblSymb") + QString::number(i));
        connect(s, &TTagLabel::doubleClicked, this, [this](int tag) { labelDoubleClick(tag, false); });
        connect(s, &TTagLabel::rightReleased, this, [this](int tag, QPoint p) { labelPopup(tag, false, p); });
        symb_[static_cast<std::size_t>(i - 1)] = s;
        auto* b = new TTagLabel(i, pnlLabels_);
        b->setObjectName(QStringLiteral("lblBem") + QString::number(i));
        connect(b, &TTagLabel::doubleClicked, this, [this](int tag) { labelDoubleClick(tag, true); });
        connect(b, &TTagLabel::rightReleased, this, [this](int tag, QPoint p) { labelPopup(tag, true, p); });
        bem_[static_cast<std::size_t>(i - 1)] = b;
        auto* w = new TTextBox(i, this);
        w->setObjectName(QStringLiteral("ptbWert") + QString::number(i));
        w->hide();
        // Both indices are set before the value is asked for, the same way SetWert1Click() does it
        // outside the time course.
        connect(w, &TTextBox::doubleClicked, this, [this](int tag) {
            visu_.GrafNr = visu_.Blk_Nr = tag;
            visu_.setnewblkvalue();
            flush();
        });
        wert_[static_cast<std::size_t>(i - 1)] = w;
    }
    scxUserForm_ = new TPageArea(this);
    scxUserForm_->hide();
    // Held in a general widget pointer; protocolPanel() casts it back and relies on this type.
    Panel1_ = new TProtocolPanel(visu_, this);

    status_ = new QGroupBox(this);
    status_->setObjectName(QStringLiteral("gboStatus"));
    // Makes a label in the status strip. Its place comes later from layoutWidgets(), since it
    // depends on the width of the window.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, status_);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(smallFont());
        return l;
    };
    lblLG_ = label("lblLG", QStringLiteral("LG"));
    lblLGBADGlb_ = label("lblLGBADGlb", QStringLiteral("0"));
    lblLG16_ = label("lblLG16", QStringLiteral("16"));
    lblLG9_ = label("lblLG9", QStringLiteral("9"));
    lblLG8_ = label("lblLG8", QStringLiteral("8"));
    lblLG1_ = label("lblLG1", QStringLiteral("1"));
    lgbad_ = new TDigitBox(status_);
    connect(lgbad_, &TDigitBox::doubleClicked, this, &TfrmGSim::ptbLGBADDblClick);
    // The counter, its caption and the page name have fixed places inside this panel;
    // layoutWidgets() moves the panel as a whole.
    pnlTakt_ = new QWidget(status_);
    pnlTakt_->setObjectName(QStringLiteral("pnlTakt"));
    auto* taktBez = new QLabel(QStringLiteral("Takt:"), pnlTakt_);
    taktBez->setObjectName(QStringLiteral("lblTaktBez"));
    taktBez->setFont(smallFont());
    taktBez->setGeometry(4, 6, 34, 16);
    takt_ = new TTextBox(0, pnlTakt_);
    takt_->setObjectName(QStringLiteral("ptbTakt"));
    takt_->setGeometry(40, 4, 52, 18);
    lblSeite_ = new QLabel(pnlTakt_);
    lblSeite_->setObjectName(QStringLiteral("lblSeite"));
    lblSeite_->setFont(smallFont());
    lblSeite_->setGeometry(104, 6, 120, 16);
}

void TfrmGSim::buildToolBar()
{
    // Starts hidden as a child of this window. activate() lends it to the main window,
    // deactivate() takes it back.
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbrVisualisierung"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->hide();
    // Makes one tool button. Action and button get the same name, and buttons_ keeps the button
    // under it for button(). SP_CustomBase means "no icon".
    auto add = [this](const char* name, const QString& text, const QString& hint, std::function<void()> f,
                      QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        QAction* a = toolbar_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        if (icon != QStyle::SP_CustomBase) {
            a->setIcon(style()->standardIcon(icon));
        }
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        // The bar creates the button for the action itself; the cast gives null if it chose some
        // other widget, and then there is nothing to register.
        auto* b = qobject_cast<QToolButton*>(toolbar_->widgetForAction(a));
        if (b) {
            b->setObjectName(QString::fromLatin1(name));
            if (icon != QStyle::SP_CustomBase)
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            buttons_.insert(QString::fromLatin1(name), b);
        }
        return a;
    };
    QAction* start = add("tbnNeustart", QString(), QStringLiteral("Neustart"), [this] { mniBalkenSimStartClick(); },
                         QStyle::SP_MediaPlay);
    QAction* halt = add("tbnAnhalten", QStringLiteral("Halt"), QStringLiteral("Anhalten"), [this] { mniBalkenSimStopClick(); },
                        QStyle::SP_MediaStop);
    QAction* weiter = add("tbnWeiter", QString(), QStringLiteral("Weiter"), [this] { mniBalkenSimWeiterClick(); },
                          QStyle::SP_MediaSeekForward);
    // Run actions start disabled. They go into the same lists as the menu entries, so SetStart(),
    // SetStop() and SetWeiter() switch button and menu entry together.
    for (QAction* a : {start, halt, weiter})
        a->setEnabled(false);
    startItems_ << start;
    stopItems_ << halt;
    weiterItems_ << weiter;
    toolbar_->addSeparator();
    // The four device buttons step the shown data-block word by 1 or 100; F5 and F6 do the same
    // from the keyboard.
    add("tbnLGDec100", QStringLiteral("LG-100"), QStringLiteral("LG -100"), [this] { deviceButton(-100); });
    add("tbnLGDec1", QStringLiteral("LG-1"), QStringLiteral("LG -1"), [this] { deviceButton(-1); });
    add("tbnLGInc1", QStringLiteral("LG+1"), QStringLiteral("LG +1"), [this] { deviceButton(1); });
    add("tbnLGInc100", QStringLiteral("LG+100"), QStringLiteral("LG +100"), [this] { deviceButton(100); });
    toolbar_->addSeparator();
    // Same steps as the page keys: 1 plain, 10 with Shift.
    add("tbnVarDec10", QStringLiteral("<<"), QStringLiteral("Variablenseite -10"), [this] { pageButton(-10); });
    add("tbnVarDec1", QStringLiteral("<"), QStringLiteral("Variablenseite -1"), [this] { pageButton(-1); });
    add("tbnVarInc1", QStringLiteral(">"), QStringLiteral("Variablenseite +1"), [this] { pageButton(1); });
    add("tbnVarInc10", QStringLiteral(">>"), QStringLiteral("Variablenseite +10"), [this] { pageButton(10); });
    toolbar_->addSeparator();
    add("tbnBalken", QStringLiteral("Balken"), QStringLiteral("Balkendarstellung"), [this] { Balken1Click(); });
    add("tbnZeit", QStringLiteral("Zeit"), QStringLiteral("Zeitverlauf-Darstellung"), [this] { Zeitverlauf1Click(); });
    add("tbnTechnologie", QStringLiteral("Techn."), QStringLiteral("Technologie-Darstellung"),
        [this] { Technologie1Click(); });
    toolbar_->addSeparator();
    add("tbnSaveBild", QString(), QStringLiteral("Bild speichern"), [this] { Speichernunter1Click(); },
        QStyle::SP_DialogSaveButton);
}

// Makes an entry and files it. With a parent it goes into that menu, without one it becomes a
// top-level entry of the set. The English line numbers are stored as a property for
// applyEnglishCaptions(), so captions can be replaced later without a second table.
QAction* TfrmGSim::makeItem(MenuSet set, const QString& name, const QString& caption, Cmd cmd, QMenu* parent,
                            std::initializer_list<int> englishLines, const QString& hint)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!hint.isEmpty())
        a->setStatusTip(hint);
    a->setProperty("englishLines", QVariant::fromValue(QList<int>(englishLines)));
    // The action is passed along so that a message can quote the caption of the entry.
    connect(a, &QAction::triggered, this, [this, cmd, a] { run(cmd, a); });
    if (parent)
        parent->addAction(a);
    else
        menus_[static_cast<int>(set)] << a;
    // A list per name, since a name may occur more than once; item() returns the first.
    items_[name] << a;
    return a;
}

void TfrmGSim::buildMenus()
{
    // Start, halt and continue: one item each, in every menu.
    auto* start = new QAction(QStringLiteral("Sta&rt"), this);
    start->setObjectName(QStringLiteral("Start"));
    auto* halt = new QAction(QStringLiteral("Ha&lt"), this);
    halt->setObjectName(QStringLiteral("Halt"));
    auto* weiter = new QAction(QStringLiteral("&Weiter"), this);
    weiter->setObjectName(QStringLiteral("Weiter"));
    for (QAction* a : {start, halt, weiter})
        a->setEnabled(false);
    connect(start, &QAction::triggered, this, [this] { mniBalkenSimStartClick(); });
    connect(halt, &QAction::triggered, this, [this] { mniBalkenSimStopClick(); });
    connect(weiter, &QAction::triggered, this, [this] { mniBalkenSimWeiterClick(); });
    startItems_ << start;
    stopItems_ << halt;
    weiterItems_ << weiter;
    items_[QStringLiteral("Start")] << start;
    items_[QStringLiteral("Halt")] << halt;
    items_[QStringLiteral("Weiter")] << weiter;

    // Makes a top-level menu of a set. It has no parent, so ownedMenus_ keeps it for the
    // destructor. The set stores the menu's action, because that is what gets merged into the main
    // window.
    auto menu = [this](MenuSet set, const char* name, const QString& caption, std::initializer_list<int> eng = {}) {
        auto* m = new QMenu(caption);
        ownedMenus_ << m;
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setProperty("englishLines", QVariant::fromValue(QList<int>(eng)));
        menus_[static_cast<int>(set)] << m->menuAction();
        items_[QString::fromLatin1(name)] << m->menuAction();
        return m;
    };
    // Puts the same three actions into each set, so their enabled state holds in every view
    // without being copied.
    auto runItems = [&](MenuSet set) { menus_[static_cast<int>(set)] << start << halt << weiter; };
    const QString closeHint = QStringLiteral("Stop des Ablaufes und Verlassen ");
    const QString schliessen = QStringLiteral("S&chlie\u00dfen");
    auto I = [this](MenuSet s, const char* n, const QString& c, Cmd cmd, QMenu* p, std::initializer_list<int> e = {},
                    const QString& hint = QString()) { return makeItem(s, QString::fromLatin1(n), c, cmd, p, e, hint); };

    // Bars, simulation.
    {
        // The order of the calls is the order in the menu bar. mergeMenus() also depends on it:
        // everything from the entry named "Optionen..." onwards goes behind the front group.
        const MenuSet s = MenuSet::Balken;
        runItems(s);
        QMenu* set = menu(s, "Set1", QStringLiteral("S&et"));
        I(s, "SetVariable1", QStringLiteral("Set &Variable"), Cmd::SetVariable, set);
        I(s, "SetWerte1", QStringLiteral("Set &Werte"), Cmd::SetWerte, set);
        QMenu* d = menu(s, "Darstellung1", QStringLiteral("&Darst"), {1});
        I(s, "Zeitverlauf1", QStringLiteral("&Zeitverlauf"), Cmd::Zeitverlauf, d, {8});
        I(s, "Technologie1", QStringLiteral("&Technologie"), Cmd::Technologie, d);
        QMenu* sv = menu(s, "Save1", QStringLiteral("&Save"));
        I(s, "Bildspeichernunter1", QStringLiteral("&Bild speichern unter .."), Cmd::BildSpeichern, sv);
        I(s, "Lgbsave01", QStringLiteral("&LGBAD speichern "), Cmd::LgbadSpeichern, sv);
        QMenu* o = menu(s, "Optionen1", QStringLiteral("&Optionen"), {2});
        I(s, "Umgabung1", QStringLiteral("&Umgebung"), Cmd::Umgebung, o);
        // Without a parent menu this is an entry of its own in the bar.
        I(s, "Stop1", schliessen, Cmd::Schliessen, nullptr, {}, closeHint);
    }
    // Bars, master-slave.
    {
        const MenuSet s = MenuSet::Balken_MS;
        runItems(s);
        // The names "Setzen_MS", "MenuItem5" and "MenuItem1" belong to the Set menus of the sets
        // that can show in master-slave operation; InitDDCSim() looks them up to disable them.
        QMenu* set = menu(s, "Setzen_MS", QStringLiteral("&Set"));
        I(s, "SetWerte2", QStringLiteral("Set &Werte"), Cmd::SetWerte, set);
        I(s, "SetVariable3", QStringLiteral("Set &Variable"), Cmd::SetVariable, set);
        QMenu* d = menu(s, "Darstellung5", QStringLiteral("&Darst"));
        I(s, "Zeitverlauf3", QStringLiteral("&Zeitverlauf"), Cmd::Zeitverlauf, d);
        I(s, "Technologie3", QStringLiteral("&Technologie"), Cmd::Technologie, d);
        QMenu* sv = menu(s, "Save4", QStringLiteral("Sa&ve"));
        I(s, "Bildspeichernunter4", QStringLiteral("&Bild speichern unter .."), Cmd::BildSpeichern, sv);
        I(s, "Lgbsave02", QStringLiteral("&LGBAD speichern "), Cmd::LgbadSpeichern, sv);
        I(s, "Backupspeichernunter1", QStringLiteral("&Streukurven speichern unter .."), Cmd::Streukurven, sv);
        I(s, "Protokollspeichernunter1", QStringLiteral("&Protokoll speichern unter"), Cmd::Protokoll, sv, {12});
        QMenu* o = menu(s, "Optionen5", QStringLiteral("&Optionen"));
        I(s, "Umgebung4", QStringLiteral("&Umgebung"), Cmd::Umgebung, o);
        I(s, "Fehlermeldungen1", QStringLiteral("Fehlermeldungen"), Cmd::Fehlermeldungen, o, {13});
        I(s, "schlieen4", schliessen, Cmd::Schliessen, nullptr, {3}, closeHint);
    }
    // Time course, simulation.
    {
        const MenuSet s = MenuSet::Zeit_Sim;
        runItems(s);
        QMenu* set = menu(s, "Set2", QStringLiteral("S&et"));
        I(s, "SetVariable2", QStringLiteral("Set &Variable"), Cmd::SetVariable, set);
        I(s, "Anfangswert1", QStringLiteral("Set &Wert"), Cmd::SetWerte, set);
        I(s, "Achsbezeichnung1", QStringLiteral("Set Achs&bezeichnung"), Cmd::Achsbezeichnung, set);
        QMenu* d = menu(s, "Darstellung4", QStringLiteral("&Darst"), {1});
        I(s, "Balken1", QStringLiteral("&Balken"), Cmd::Balken, d);
        I(s, "Technologie4", QStringLiteral("&Technologie"), Cmd::Technologie, d);
        QMenu* sv = menu(s, "Save2", QStringLiteral("&Save"));
        I(s, "Bildspeichernunter5", QStringLiteral("Bild s&peichern unter ..."), Cmd::BildSpeichern, sv);
        I(s, "Drucken1", QStringLiteral("Bildschirm &drucken"), Cmd::Drucken, sv);
        I(s, "Lgbsave03", QStringLiteral("&LGBAD speichern "), Cmd::LgbadSpeichern, sv);
        QMenu* o = menu(s, "Optionen2", QStringLiteral("&Optionen"), {2});
        I(s, "Umgebung1", QStringLiteral("&Umgebung"), Cmd::Umgebung, o, {16});
        I(s, "Norm1", QStringLiteral("&Norm"), Cmd::Norm, nullptr);
        I(s, "GetWerte1", QStringLiteral("&Get"), Cmd::Get, nullptr);
        I(s, "Schlieen1", schliessen, Cmd::Schliessen, nullptr, {3});
    }
    // Time course, master-slave.
    {
        const MenuSet s = MenuSet::Zeit_MS;
        runItems(s);
        QMenu* set = menu(s, "MenuItem5", QStringLiteral("S&et"));
        I(s, "Anfangswert2", QStringLiteral("Set &Wert"), Cmd::SetWerte, set);
        I(s, "Achsbezeichnung2", QStringLiteral("Set Achs&bezeichnung"), Cmd::Achsbezeichnung, set);
        I(s, "SetVariable4", QStringLiteral("SET &Variable"), Cmd::SetVariable, set);
        // Number 1 is the line of the English caption file; several menus share it, as they carry
        // the same caption.
        QMenu* d = menu(s, "Darstellung3", QStringLiteral("&Darst"), {1});
        I(s, "Balken2", QStringLiteral("&Balken"), Cmd::Balken, d);
        I(s, "Technologie2", QStringLiteral("&Technologie"), Cmd::Technologie, d, {15});
        QMenu* sv = menu(s, "Save3", QStringLiteral("&Save"));
        I(s, "Bildspeichernunter2", QStringLiteral("&Bild speichern unter ..."), Cmd::BildSpeichern, sv, {9});
        I(s, "Drucken2", QStringLiteral("Bildschirm &Drucken"), Cmd::Drucken, sv, {14});
        I(s, "Backupspeichernunter2", QStringLiteral("&Streukurven speichern unter .."), Cmd::Streukurven, sv, {10});
        I(s, "LGBADspeicherunter1", QStringLiteral("&LGBAD speicher unter .."), Cmd::LgbadSpeichern, sv, {11});
        I(s, "Protokollspeichernunter2", QStringLiteral("&Protokoll speichern unter .."), Cmd::Protokoll, sv, {12});
        QMenu* o = menu(s, "Optionen3", QStringLiteral("&Optionen"), {2});
        I(s, "Umgebung2", QStringLiteral("&Umgebung"), Cmd::Umgebung, o, {16});
        I(s, "Fehlermeldungen2", QStringLiteral("Fehlermeldungen"), Cmd::Fehlermeldungen, o, {13});
        I(s, "Norm2", QStringLiteral("&Norm"), Cmd::Norm, nullptr);
        I(s, "GetWerte2", QStringLiteral("&Get"), Cmd::Get, nullptr);
        I(s, "Voll1", QStringLiteral("&Voll"), Cmd::Voll, nullptr);
        I(s, "Schlieen2", schliessen, Cmd::Schliessen, nullptr, {3});
    }
    // Technology pages.
    {
        // The technology view has one set for both modes, so the entries for simulation and for
        // master-slave operation stand side by side here.
        const MenuSet s = MenuSet::Technolg;
        runItems(s);
        QMenu* set = menu(s, "MenuItem1", QStringLiteral("S&et"));
        I(s, "SeitennameSetzen1", QStringLiteral("Seiten&name setzen"), Cmd::Seitenname, set);
        set->addSeparator();
        I(s, "Zuordnungsliste1", QStringLiteral("Zuordnungsliste speichern..."), Cmd::Zuordnungsliste, set);
        set->addSeparator();
        // Kept so that pageMenuChanged() can add its entries at the end of this menu, after the
        // separator.
        technologySet_ = set;   // the page entries follow
        QMenu* d = menu(s, "Darstellung2", QStringLiteral("&Darst"), {1});
        I(s, "Balken3", QStringLiteral("&Balken"), Cmd::Balken, d);
        I(s, "Zeitverlauf2", QStringLiteral("&Zeitverlauf"), Cmd::Zeitverlauf, d, {8});
        QMenu* sv = menu(s, "Save5", QStringLiteral("&Save"));
        I(s, "Bildspeichernunter3", QStringLiteral("&Bild speichern unter.."), Cmd::BildSpeichern, sv, {9});
        I(s, "Backupspeichernunter3", QStringLiteral("&Streukurven speichern unter .."), Cmd::Streukurven, sv, {10});
        I(s, "LGBADspeicherunter2", QStringLiteral("&LGBAD speicher unter .."), Cmd::LgbadSpeichern, sv, {11});
        I(s, "Protokollspeichernunter3", QStringLiteral("&Protokoll speichern unter .."), Cmd::Protokoll, sv, {12});
        I(s, "NOxSensordatenspeichern1", QStringLiteral("NOx Daten an vorhandene Datei anh\u00e4ngen"), Cmd::NOxAnhaengen, sv);
        I(s, "NeueNOxDateibeginnen1", QStringLiteral("Neue NOx Datei beginnen"), Cmd::NOxNeu, sv);
        QMenu* o = menu(s, "Optionen4", QStringLiteral("&Optionen"), {2});
        I(s, "Umgebung3", QStringLiteral("Umgebung"), Cmd::Umgebung, o, {16});
        I(s, "Fehlermeldungen3", QStringLiteral("Fehlermeldungen"), Cmd::Fehlermeldungen, o, {13});
        I(s, "Textendern1", QStringLiteral("Protokoll vorbereiten"), Cmd::ProtokollVorbereiten, o, {17});
        I(s, "Schlieen3", schliessen, Cmd::Schliessen, nullptr, {3});
    }
}

void TfrmGSim::applyEnglishCaptions()
{
    const ddc::CaptionFile eng = ddc::CaptionFile::load(main_.globals().Startdir, QStringLiteral("Visualis.eng"), 50);
    auto line = [&](int n, const QString& german) { return n <= 17 ? eng.text(n, german) : german; };
    // as_const keeps the loop from detaching and copying the shared Qt container.
    for (const QList<QAction*>& list : std::as_const(items_))
        for (QAction* a : list) {
            const QList<int> lines = a->property("englishLines").value<QList<int>>();
            if (lines.isEmpty())
                continue;
            // A menu carries its caption in the title, a plain entry in the action's text. Only
            // the first number of the list is used.
            if (QMenu* m = a->menu())
                m->setTitle(line(lines.front(), m->title()));
            else
                a->setText(line(lines.front(), a->text()));
        }
    // The tool buttons keep their text and get new hints. The action gets the hint too, since the
    // button takes its hints from there when the action changes.
    auto hint = [&](const char* name, int n) {
        if (QToolButton* b = button(QString::fromLatin1(name))) {
            const QString t = line(n, b->toolTip());
            b->setToolTip(t);
            b->setStatusTip(t);
            if (QAction* a = b->defaultAction()) {
                a->setToolTip(t);
                a->setStatusTip(t);
            }
        }
    };
    hint("tbnVarInc1", 4);
    hint("tbnVarInc10", 5);
    hint("tbnVarDec1", 6);
    hint("tbnVarDec10", 7);
    hint("tbnZeit", 8);
    hint("tbnTechnologie", 15);
}

// A set that was never filled gives an empty list, so callers can loop over it without a check.
QList<QAction*> TfrmGSim::menuItems(MenuSet m) const
{
    return menus_.value(static_cast<int>(m));
}

// Null for an unknown name; callers test the result before they use it.
QAction* TfrmGSim::item(const QString& name) const
{
    const QList<QAction*> l = items_.value(name);
    return l.isEmpty() ? nullptr : l.front();
}

QToolButton* TfrmGSim::button(const QString& name) const
{
    return buttons_.value(name);
}

void TfrmGSim::notAvailable(QAction* a)
{
    ddc::showMessage(ddc::notAvailableText(a ? a->text() : QString()), ddc::MsgIcon::Information);
}

// Leads each menu command to its method. The switch has no default, so a compiler can point out a
// Cmd that was forgotten. The flush at the end serves all commands, even those whose method shows
// nothing itself.
void TfrmGSim::run(Cmd cmd, QAction* a)
{
    switch (cmd) {
    case Cmd::Start: mniBalkenSimStartClick(); break;
    case Cmd::Halt: mniBalkenSimStopClick(); break;
    case Cmd::Weiter: mniBalkenSimWeiterClick(); break;
    case Cmd::Balken: Balken1Click(); break;
    case Cmd::Zeitverlauf: Zeitverlauf1Click(); break;
    case Cmd::Technologie: Technologie1Click(); break;
    case Cmd::Seitenname: SeitennameSetzen1Click(); break;
    case Cmd::Zuordnungsliste: Zuordnungslistespeichern1Click(); break;
    case Cmd::BildSpeichern: Speichernunter1Click(); break;
    case Cmd::Drucken: Drucken1Click(); break;
    case Cmd::LgbadSpeichern: Lgbsave01Click(); break;
    case Cmd::Achsbezeichnung: AchsbezeichnungClick(); break;
    case Cmd::Umgebung: Umgabung1Click(); break;
    case Cmd::Schliessen: Stop1click(); break;
    case Cmd::Protokoll:
        // Saving the flash protocol exists only for this processor; with others the entry just
        // shows a message.
        if (main_.globals().isAdsp2191()) {
            FlashProtoSpeichern(visu_, QDateTime::currentDateTime());
            break;
        }
        notAvailable(a);
        break;
    // The helper object lives for this one call, so it cannot keep anything between two clicks.
    case Cmd::NOxAnhaengen: SensorData(visu_).NOxSensordatenspeichern1Click(); break;
    case Cmd::NOxNeu: SensorData(visu_).NeueNOxDateibeginnen1Click(); break;
    case Cmd::ProtokollVorbereiten: protocolPanel()->Textendern1Click(); break;
    case Cmd::SetVariable: SetVariable1Click(); break;
    case Cmd::SetWerte: SetWerte1Click(); break;
    case Cmd::Norm: Norm1Click(); break;
    case Cmd::Get: GetWerte1Click(); break;
    case Cmd::Voll:
    case Cmd::Streukurven:
    case Cmd::Fehlermeldungen:
    case Cmd::NotYet: notAvailable(a); break;
    }
    flush();
}

// ---- Activation and menus -----------------------------------------------------------------------

TfrmGSim::MenuSet TfrmGSim::menuForView() const
{
    // Bars and time course have one set per mode, the pages just one. In bar view (1) the result
    // is Balken_MS in master-slave operation and Balken otherwise; each number other than 1 and 2
    // counts as time course.
    const bool ms = main_.globals().process_flg == MS;
    switch (main_.globals().AusgModus) {
    case 1: return ms ? MenuSet::Balken_MS : MenuSet::Balken;
    case 2: return MenuSet::Technolg;
    default: return ms ? MenuSet::Zeit_MS : MenuSet::Zeit_Sim;
    }
}

void TfrmGSim::setMenu(MenuSet m)
{
    if (m == menu_)
        return;
    // The old set has to be unmerged before menu_ changes, because menu_ tells which entries are
    // in the main window. If the window is not active, the new set is only noted and activate()
    // merges it later.
    const bool wasActive = active_;
    if (wasActive)
        for (QAction* a : menuItems(menu_))
            main_.unmergeMenu(a);
    menu_ = m;
    if (wasActive)
        mergeMenus();
}

void TfrmGSim::subWindowActivated(QMdiSubWindow* w)
{
    if (!w)
        return;   // the main window lost the focus to a dialog: the window stays as it is
    // Also covers the time before the window has a sub-window: then every activation counts as
    // that of another window. Repeated calls do no harm, as both methods check active_.
    if (w == subWindow())
        activate();
    else
        deactivate();
}

// Lends menus and tool bar to the main window. active_ keeps them from being merged twice.
void TfrmGSim::activate()
{
    if (active_)
        return;
    active_ = true;
    mergeMenus();
    if (ExternalPanel) {
        main_.addReservedWidget(toolbar_);
        toolbar_->show();
    }
    // Without the focus keyPressEvent() would not get the page and function keys.
    setFocus();
}

void TfrmGSim::mergeMenus()
{
    // The run, set, view and save menus take the place of the main window's "&Edit"; "&Optionen"
    // and the items behind it that of its "&Optionen".
    int group = kMenuGroupFront;
    // In the simulation's time course, Start, Halt, Weiter, Set2, Darstellung4 and Save2 go into
    // group 1, and Optionen2, Norm1, GetWerte1 and Schlieen1 into group 5, as the group is never
    // set back within the loop.
    for (QAction* a : menuItems(menu_)) {
        if (a->objectName().startsWith(QLatin1String("Optionen")))
            group = kMenuGroupBack;
        main_.mergeMenu(a, group);
    }
}

// The reverse of activate(); does nothing if the window is not active, so the closing paths can
// call it freely.
void TfrmGSim::deactivate()
{
    if (!active_)
        return;
    active_ = false;
    for (QAction* a : menuItems(menu_))
        main_.unmergeMenu(a);
    if (toolbar_) {
        toolbar_->hide();
        // Back under this window, so that it is destroyed with it and not left in the main
        // window's panel.
        toolbar_->setParent(this);
    }
}

// ---- Views --------------------------------------------------------------------------------------

void TfrmGSim::InitDDCSim()
{
    // Opens the view AusgModus already names. No Leave method runs, since no view has been set up
    // before.
    Pelk1glb& g = main_.globals();
    if (g.AusgModus == 1)
        InitBalken_fenster();
    else if (g.AusgModus == 2)
        InitUser_fenster();
    else
        InitGrafik_fenster();
    visu_.NeuBild = false;
    // In master-slave operation without MSSTART neither the environment nor values may be changed
    // from here. The names cover all three sets this mode uses.
    if (g.process_flg == MS && !g.MSSTART) {
        for (const char* n : {"Umgebung2", "Umgebung3", "Umgebung4", "Setzen_MS", "MenuItem5", "MenuItem1"})
            if (QAction* a = item(QString::fromLatin1(n)))
                a->setEnabled(false);
    }
    // Comes after the view has been set up, because the start already draws into it.
    if (g.ablauf == 10)
        mniBalkenSimStartClick();
}

// Switches the window to the bars: visu_ first, then button and menu, then the widgets, and layout
// and drawing at the end.
void TfrmGSim::InitBalken_fenster()
{
    visu_.InitBalken_fenster();
    // The button of the shown view is disabled until LeaveBalken_fenster() enables it again.
    if (QToolButton* b = button(QStringLiteral("tbnBalken")))
        b->setEnabled(false);
    // menuForView() reads AusgModus, so visu_ has to have switched the view by now.
    setMenu(menuForView());
    // The bars are not saved as a picture by this button, so it is hidden; Zeitverlauf1Click()
    // shows it again. The action is hidden, because the bar shows its buttons by their actions.
    if (QToolButton* b = button(QStringLiteral("tbnSaveBild")))
        b->defaultAction()->setVisible(false);
    anzeige_->show();
    pnlLabels_->show();
    for (TTextBox* w : wert_)
        w->show();
    for (std::size_t i = 0; i < 16; ++i) {
        symb_[i]->show();
        bem_[i]->show();
    }
    // The layout gives the surface the size of this view; painting before it would use the size of
    // the last one.
    FormResize();
    visu_.FormPaint();
    flush();
}

// Undoes what the Init method has switched. It has to run while AusgModus still names this view,
// because leaveView() chooses by that number.
void TfrmGSim::LeaveBalken_fenster()
{
    if (QToolButton* b = button(QStringLiteral("tbnBalken")))
        b->setEnabled(true);
    visu_.LeaveBalken_fenster();
    anzeige_->hide();
    pnlLabels_->hide();
    for (TTextBox* w : wert_)
        w->hide();
}

void TfrmGSim::InitGrafik_fenster()
{
    visu_.InitGrafik_fenster();
    if (QToolButton* b = button(QStringLiteral("tbnZeit")))
        b->setEnabled(false);
    setMenu(menuForView());
    anzeige_->show();
    pnlLabels_->show();
    // Value boxes belong to the bars; here the values stand in the labels above the curves.
    for (TTextBox* w : wert_)
        w->hide();
    for (std::size_t i = 0; i < 16; ++i) {
        symb_[i]->show();
        bem_[i]->show();
    }
    // Runs in this view only; LeaveGrafik_fenster() and technologyViewShown() stop it.
    Timer_Z->start();
    FormResize();
    visu_.FormPaint();
    flush();
}

void TfrmGSim::LeaveGrafik_fenster()
{
    // Stopped first, so no tick raises the flag while the view is taken down.
    Timer_Z->stop();
    if (QToolButton* b = button(QStringLiteral("tbnZeit")))
        b->setEnabled(true);
    visu_.LeaveGrafik_fenster();
    anzeige_->hide();
    pnlLabels_->hide();
    for (std::size_t i = 0; i < 8; ++i)
        bem_[i]->hide();
}

void TfrmGSim::leaveView()
{
    // Chooses by the view that is still shown, so it has to be called before an Init method. A
    // number other than 0, 1 and 2 leaves the window as it is.
    if (main_.globals().AusgModus == 1)
        LeaveBalken_fenster();
    else if (main_.globals().AusgModus == 0)
        LeaveGrafik_fenster();
    else if (main_.globals().AusgModus == 2)
        visu_.tech.LeaveUser_fenster();
}

void TfrmGSim::InitUser_fenster()
{
    // The buttons and widgets of this window are switched in technologyViewShown(), not here.
    visu_.tech.InitUser_fenster();
    flush();
}

void TfrmGSim::Balken1Click()
{
    // In master-slave operation the click only posts the request; the view is not touched here.
    if (main_.globals().process_flg == MS) {
        visu_.post(vzBalken);
        return;
    }
    // The view is shown already; leaving and entering it again would only redraw it.
    if (main_.globals().AusgModus == 1)
        return;
    leaveView();
    InitBalken_fenster();
}

void TfrmGSim::Zeitverlauf1Click()
{
    if (main_.globals().process_flg == MS) {
        visu_.post(vzZeitverlauf);
        return;
    }
    // The same steps as in Balken1Click(): post in master-slave operation, ignore the shown view,
    // otherwise leave and enter.
    if (main_.globals().AusgModus == 0)
        return;
    leaveView();
    InitGrafik_fenster();
    // Both other views hide this button, so it is shown again after the change.
    if (QToolButton* b = button(QStringLiteral("tbnSaveBild")))
        b->defaultAction()->setVisible(true);
}

void TfrmGSim::Technologie1Click()
{
    if (main_.globals().process_flg == MS) {
        visu_.post(vzTechnologie);
        return;
    }
    if (main_.globals().AusgModus == 2)
        return;
    leaveView();
    InitUser_fenster();
}

void TfrmGSim::SeitennameSetzen1Click()
{
    visu_.tech.SeitennameSetzen1Click();
}

void TfrmGSim::Zuordnungslistespeichern1Click()
{
    visu_.tech.Zuordnungslistespeichern1Click();
}

void TfrmGSim::mnuSeiteClick(int page)
{
    visu_.tech.mnuSeiteClick(page);
    flush();
}

// ---- The page view ------------------------------------------------------------------------------

TProtocolPanel* TfrmGSim::protocolPanel() const
{
    // Holds only because buildWidgets() stores a TProtocolPanel in Panel1_; another widget there
    // would break this cast unnoticed.
    return static_cast<TProtocolPanel*>(Panel1_);
}

PageArea* TfrmGSim::pageArea()
{
    return scxUserForm_;
}

// Switches the widgets between the page view and the two drawn views. On the way back only the
// page area and the status strip change here; the Init method of the next view shows the picture
// and the labels.
void TfrmGSim::technologyViewShown(bool shown)
{
    if (QToolButton* b = button(QStringLiteral("tbnTechnologie")))
        b->setEnabled(!shown);
    // The device buttons step the number shown in the status strip, and that strip is hidden while
    // the pages show.
    for (const char* n : {"tbnLGDec100", "tbnLGDec1", "tbnLGInc1", "tbnLGInc100"})
        if (QToolButton* b = button(QString::fromLatin1(n)))
            b->setEnabled(!shown);
    if (shown) {
        setMenu(MenuSet::Technolg);
        if (QToolButton* b = button(QStringLiteral("tbnSaveBild")))
            b->defaultAction()->setVisible(false);
        Timer_Z->stop();
        anzeige_->hide();
        pnlLabels_->hide();
        for (TTextBox* w : wert_)
            w->hide();
        status_->hide();
        scxUserForm_->show();
        // The page area overlaps the other children, so it has to be on top.
        scxUserForm_->raise();
    } else {
        scxUserForm_->hide();
        status_->show();
    }
    // The page area takes the full height only while AusgModus is 2, so its place is worked out
    // again after each change.
    layoutWidgets();
}

// Brings the page entries of the technology menu in line with the pages. Does nothing until
// buildMenus() has created the menu.
void TfrmGSim::pageMenuChanged()
{
    if (!technologySet_)
        return;
    const std::vector<PageMenuEntry> entries = visu_.tech.pageMenu();
    // Rebuilt only when the pages changed; captions and check marks follow in place.
    bool same = static_cast<std::size_t>(pageItems_.size()) == entries.size();
    // The sizes were compared first, so the index is valid in both lists; the loop ends at the
    // first name that differs.
    for (std::size_t i = 0; same && i < entries.size(); ++i)
        same = pageItems_[static_cast<qsizetype>(i)]->objectName() == entries[i].name;
    if (!same) {
        for (QAction* a : std::as_const(pageItems_)) {
            technologySet_->removeAction(a);
            // Not deleted at once: the change can come from a click on this very entry, whose
            // signal is then still being handled.
            a->deleteLater();
        }
        pageItems_.clear();
        for (const PageMenuEntry& e : entries) {
            auto* a = new QAction(this);
            a->setObjectName(e.name);
            a->setCheckable(true);
            // Copied, because the entry belongs to a local list that is gone when the click comes.
            const int page = e.page;
            connect(a, &QAction::triggered, this, [this, page] { mnuSeiteClick(page); });
            technologySet_->addAction(a);
            pageItems_ << a;
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QAction* a = pageItems_[static_cast<qsizetype>(i)];
        a->setText(entries[i].caption);
        // A click toggles the mark of a checkable entry by itself; this sets it back to what the
        // pages say. setChecked() does not emit triggered, so no page change starts from here.
        a->setChecked(entries[i].checked);
    }
}

void TfrmGSim::pageTimersRunning(bool running)
{
    if (running) {
        Timer20ms_U->start();
        Timer500ms_U->start();
    } else {
        Timer20ms_U->stop();
        Timer500ms_U->stop();
    }
}

// ---- Layout -------------------------------------------------------------------------------------

void TfrmGSim::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Layout first, as it gives the surface its new size, then the drawing, then the display.
    // TfrmGetWert::closeEvent() sends this event by hand to get the same three steps.
    FormResize();
    visu_.FormPaint();
    flush();
}

void TfrmGSim::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormResize();
}

void TfrmGSim::FormResize()
{
    // visu_ works out the layout from the window's size and the height of the status strip;
    // layoutWidgets() only applies the result, so the numbers have one source.
    visu_.FormResize(width(), width(), height(), kStatusHeight);
    layoutWidgets();
}

// Applies the computed layout to the widgets and the surface. It paints nothing; callers that
// changed the size have to paint afterwards.
void TfrmGSim::layoutWidgets()
{
    const VisuLayout& l = visu_.layout;
    const double f = l.fWidthFactor;
    // A window lower than the status strip would give a negative height.
    const int H = std::max(l.WorkSpaceHeight, 0);
    status_->setGeometry(0, H, width(), kStatusHeight);
    // The technology view's page area fills the window (its status strip is hidden).
    scxUserForm_->setGeometry(0, 0, width(), main_.globals().AusgModus == 2 ? height() : H);

    QSize box;
    if (main_.globals().AusgModus == 1) {
        box = QSize(l.barDrawWidth, H);
        anzeige_->setGeometry(0, 0, box.width(), box.height());
        // The label panel gets what is left beside the bars, the value boxes and a margin: with a
        // width of 1000, bars of 500 and factor 1 it is 1000 - 610 - 20 = 370 wide and starts at x
        // = 630.
        const int panelW = std::max(width() - (l.barDrawWidth + kValueBoxWidth) - round0(20 * f), 0);
        pnlLabels_->setGeometry(width() - panelW, 0, panelW, H);
        for (std::size_t i = 0; i < 16; ++i) {
            const int top = l.barTop[i];
            // A box is as high as its bar, but at least high enough for one line of text.
            const int h = std::max(l.barBottom[i] - top, 14);
            wert_[i]->setGeometry(l.valueBoxLeft, top, kValueBoxWidth, h);
            // The box is a sibling of the picture, so it has to be raised above it.
            wert_[i]->raise();
            // The symbol ends 4 pixels before the remark, with at least 30 pixels left for it in a
            // narrow window.
            symb_[i]->setGeometry(l.symbLeft, top, std::max(l.bemLeft - l.symbLeft - 4, 30), 16);
            bem_[i]->setGeometry(l.bemLeft, top, std::max(panelW - l.bemLeft, 30), 16);
        }
    } else {
        // The labels lie above the picture here; it gets the height below them.
        pnlLabels_->setGeometry(0, 0, width(), kLabelPanelHeight);
        box = QSize(l.WorkSpaceWidth, std::max(H - kLabelPanelHeight, 0));
        anzeige_->setGeometry(0, kLabelPanelHeight, box.width(), box.height());
        // The column width grows with the square of the factor: 29 pixels at factor 1, 65 at 1.5.
        const int w = round0(f * f * 29);
        // Eight columns of symbols, then eight of remarks, each two rows high. At a column width
        // of 29, symbols 1 and 9 stand above each other at x = 10, remarks 1 and 9 at 8 * 29 + 10
        // = 242.
        for (int i = 1; i <= 8; ++i) {
            const auto a = static_cast<std::size_t>(i - 1);
            symb_[a]->setGeometry((i - 1) * w + 10, 1, w, 12);
            symb_[a + 8]->setGeometry((i - 1) * w + 10, 13, w, 12);
            bem_[a]->setGeometry((i + 7) * w + 10, 1, w, 12);
            bem_[a + 8]->setGeometry((i + 7) * w + 10, 13, w, 12);
        }
    }
    // Resized only on a real change, so a mere switch of widgets leaves the drawing alone.
    if (anzeige_->surface().width() != box.width() || anzeige_->surface().height() != box.height())
        anzeige_->surface().resize(box.width(), box.height());

    // Status strip: the device number, the digits of its word with their captions, the counter.
    lblLG_->setGeometry(6, 20, 20, 16);
    lblLGBADGlb_->setGeometry(26, 20, 36, 16);
    const int lgLeft = 66;
    lgbad_->move(lgLeft, 18);
    lblLG16_->setGeometry(lgLeft, 4, 20, 14);
    // The digits run from 16 on the left to 1 on the right, so digit n stands at index 16 - n: 9
    // at index 7, 8 at index 8 and 1 at index 15.
    lblLG9_->setGeometry(lgLeft + l.fPosiLG[7], 4, 20, 14);
    lblLG8_->setGeometry(lgLeft + l.fPosiLG[8], 4, 20, 14);
    lblLG1_->setGeometry(lgLeft + l.fPosiLG[15], 4, 20, 14);
    // Reaches 10 pixels past the start of the last digit, so that it is not cut off.
    lgbad_->resize(lblLG1_->x() - lgLeft + 10, 18);
    pnlTakt_->setGeometry(lgLeft + l.fPosiLG[15] + round0(20 * f), 10, 240, 28);
}

// ---- Run commands -------------------------------------------------------------------------------

void TfrmGSim::setRunItems(QList<QAction*>& items, bool enabled)
{
    // Each list holds the tool bar's action and the menu entry shared by all sets, so both always
    // agree.
    for (QAction* a : items)
        a->setEnabled(enabled);
}

void TfrmGSim::SetStart(bool enabled)
{
    setRunItems(startItems_, enabled);
}

void TfrmGSim::SetStop(bool enabled)
{
    setRunItems(stopItems_, enabled);
    // True only at the change from running to stopped, so it has to be worked out before
    // haltEnabled is overwritten. Repeated calls with false do not draw again. closeEvent() uses
    // haltEnabled to tell whether a run is going.
    const bool ended = visu_.haltEnabled && !enabled;
    visu_.haltEnabled = enabled;
    // However the run ended (halt, the automatic stop, an error), the value row shows its end.
    if (ended && main_.globals().AusgModus == 0) {
        visu_.showLastValues();
        flush();
    }
}

void TfrmGSim::SetWeiter(bool enabled)
{
    setRunItems(weiterItems_, enabled);
}

void TfrmGSim::mniBalkenSimStartClick()
{
    // visu_ prepares the run, and its changes are shown before the engine takes over. In
    // master-slave operation startCommand() is all that happens here.
    visu_.startCommand();
    flush();
    if (main_.globals().process_flg == SIM && engine_)
        engine_->SimStart_neu();
}

void TfrmGSim::mniBalkenSimStopClick()
{
    // Only tells visu_ to halt; the engine is not called from here.
    visu_.haltCommand();
    flush();
}

void TfrmGSim::mniBalkenSimWeiterClick()
{
    // The engine gets the same call as for a start; the difference lies in what visu_ was told
    // before.
    visu_.continueCommand();
    if (main_.globals().process_flg == SIM && engine_)
        engine_->SimStart_neu();
}

// Shared by the tool buttons and F5/F6. The step is signed: -100 goes back a hundred.
void TfrmGSim::deviceButton(int step)
{
    visu_.deviceStep(step);
    flush();
}

void TfrmGSim::pageButton(int step)
{
    // The protocol panel is hidden before the variable page changes.
    Panel1_->hide();
    visu_.ChangeVarPage(step);
    flush();
}

void TfrmGSim::Umgabung1Click()
{
    main_.runHandler(QStringLiteral("UmgebungOptClick"));
}

void TfrmGSim::Stop1click()
{

    // Closing the sub-window also sends a close event to this widget. If closeEvent() ignores it,
    // the sub-window stays open too. Without a sub-window the widget closes itself.
    if (QMdiSubWindow* w = subWindow())
        w->close();
    else
        QWidget::close();
}

void TfrmGSim::Close()
{
    Stop1click();
}

// Passed on to the host, which decides how the violation is shown.
void TfrmGSim::GrenzAnz(const LimitDisplayInfo& info)
{
    host_.showLimit(info);
}

// ---- Value setting and labels -------------------------------------------------------------------

void TfrmGSim::labelDoubleClick(int tag, bool bem)
{
    // In the time course the lower label row, tags 9 to 16, carries values. A double click on
    // lblSymb 3 chooses the variable of curve 3, one on lblSymb 12 sets the value of curve 12 - 8
    // = 4. In the bars a symbol opens the variable dialog, and a remark does nothing.
    const bool time = main_.globals().AusgModus == 0;
    if (!bem) {
        visu_.Blk_Nr = visu_.GrafNr = tag;
        if (time && tag >= 9) {
            visu_.GrafNr = tag - 8;
            visu_.setnewvalue();
        } else if (time) {
            SetGraf(tag);
        } else {
            SetVariable1Click();
        }
    } else if (time) {
        // The remark labels serve curves 9 to 16: tag 3 chooses the variable of curve 11, tag 12
        // sets the value of curve 12.
        visu_.GrafNr = tag;
        if (tag <= 8)
            SetGraf(tag + 8);   // the names of curves 9..16
        else
            visu_.setnewvalue();
    }
    flush();
}

void TfrmGSim::SetWert1Click(int tag)
{
    if (main_.globals().AusgModus == 0) {
        // Moves a tag of the upper row to the value label below it, so labelDoubleClick() asks for
        // the value and not for the variable: tag 3 becomes 11, which means curve 3 for the
        // symbols and curve 11 for the remarks.
        if (tag < 9)
            tag += 8;
        // Zweite_8_Kurven tells which label group was clicked; labelPopup() sets it before this is
        // called.
        labelDoubleClick(tag, visu_.Zweite_8_Kurven);
    } else {
        visu_.GrafNr = visu_.Blk_Nr = tag;
        visu_.setnewblkvalue();
        flush();
    }
}

void TfrmGSim::Farbe1Click(int tag)
{
    // The tag becomes an array index below, so anything outside 1 to 16 ends here.
    if (tag < 1 || tag > 16)
        return;
    int channel = tag;
    // Both label rows of a column belong to one curve: tag 11 gives (11 - 1) % 8 + 1 = 3 in the
    // first group and 11 in the second.
    if (main_.globals().AusgModus == 0)
        channel = visu_.Zweite_8_Kurven ? (tag - 1) % 8 + 9 : (tag - 1) % 8 + 1;
    // A reference, so the assignment below changes the curve's colour directly; an empty answer
    // leaves it as it was.
    auto& colour = visu_.allefarben[static_cast<std::size_t>(channel - 1)];
    if (const std::optional<TColor> c = host_.chooseColour(colour, this))
        colour = *c;
    visu_.FormPaint();
    flush();
}

void TfrmGSim::labelPopup(int tag, bool bem, QPoint)
{
    // Has to be set before the menu runs, because the commands chosen in it read the flag.
    visu_.Zweite_8_Kurven = bem;
    QMenu PMenuVar(this);
    PMenuVar.setObjectName(QStringLiteral("PMenuVar"));
    QAction* setVar = PMenuVar.addAction(QStringLiteral("Set Variable"));
    QAction* setWert = PMenuVar.addAction(QStringLiteral("Set Wert"));
    QAction* farbe = PMenuVar.addAction(QStringLiteral("Farbe"));
    // In the bar view the colour can be chosen only if the bars are coloured; in the other views
    // the entry is shown.
    farbe->setVisible(!(main_.globals().AusgModus == 1 && !main_.globals().BalkenBunt));
    QLabel* l = bem ? static_cast<QLabel*>(lblBem(tag)) : static_cast<QLabel*>(lblSymb(tag));
    // The menu opens at a place worked out from label, panel and main window, not at the mouse
    // pointer.
    const QPoint at(l->x() + pnlLabels_->x() + main_.x() + 30, l->y() + main_.y() + 85);
    // Returns null if the menu is closed without a choice; then none of the comparisons below
    // matches.
    QAction* chosen = PMenuVar.exec(at);
    if (chosen == setVar)
        SetVariable1Click();
    else if (chosen == setWert)
        SetWert1Click(tag);
    else if (chosen == farbe)
        Farbe1Click(tag);
}

void TfrmGSim::AchsbezeichnungClick()
{
    Pelk1glb& g = main_.globals();
    // The two questions are independent: cancelling one keeps its old text and still leads on to
    // the other. The texts are cut to 20 and 50 characters.
    if (const std::optional<QString> x = ddc::dialogs().inputText(
            {QStringLiteral("Text X-Achse"), QStringLiteral("Neue X-Achsenbezeichnung:"), g.XAchsetxt}))
        g.XAchsetxt = x->left(20);
    if (const std::optional<QString> y = ddc::dialogs().inputText(
            {QStringLiteral("Text Y-Achse"), QStringLiteral("Neue Y-Achsenbezeichnung:"), g.YAchsetxt}))
        g.YAchsetxt = y->left(50);
    visu_.FormPaint();
    flush();
}

// ---- Saving and printing ------------------------------------------------------------------------

void TfrmGSim::Speichernunter1Click()
{
    Pelk1glb& g = main_.globals();
    ddc::FileRequest r;
    r.caption = QStringLiteral("Bild speichern unter ...");
    r.dir = visu_.pictureDir();
    r.fileName = visu_.proposedPictureName();
    r.filter = QStringLiteral("Bilddateien|*.b*|Alle Dateien (*.*)|*.*");
    const QString chosen = ddc::dialogs().saveFile(r);
    if (!chosen.isEmpty()) {
        // Set before Save_cfg(), which would otherwise still see the old directory.
        g.Lastbild = ddc::dirOf(chosen);
        visu_.Save_cfg();
        QString why;
        if (!visu_.SaveGraph(chosen, &why))
            ddc::showMessage(why, ddc::MsgIcon::Error);
    }
    // Runs after cancelling and after a failure too, so the caption ends up the same in each case.
    setWindowTitle(QStringLiteral("Zeitverlauf ") + ddc::shortenPath(ddc::dirOf(g.Simfile), 25) +
                   ddc::fileNameOf(g.Simfile));
}

void TfrmGSim::Lgbsave01Click()
{
    visu_.Save_LGBAD();
}

void TfrmGSim::Drucken1Click()
{
    std::unique_ptr<QPrinter> printer = host_.choosePrinter(this);
    // No printer means the choice was cancelled; nothing has been changed yet.
    if (!printer)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int w = std::max(anzeige_->width(), 1), h = std::max(anzeige_->height(), 1);
    // The course is drawn into a surface of its own, as large as the one on the screen, so frame
    // and names do not appear in the window.
    QtSurface druckbild(w, h);
    visu_.ChangeScreen(1, kCoursePoints, &druckbild);
    druckbild.frame(0, 0, w - 1, h - 1, clBlack);
    const Pelk1glb& g = main_.globals();
    // The names stand 50 pixels apart, the first at x = 80, the last at 830, each cut to 10
    // characters and in its curve's colour.
    for (int i = 1; i <= 16; ++i)
        druckbild.text(50 * i + 30, 20, g.Zuweis_Z[static_cast<std::size_t>(i - 1)].left(10),
                       visu_.allefarben[static_cast<std::size_t>(i - 1)]);
    // Refers to the memory of druckbild without a copy, so druckbild has to live until the page is
    // drawn.
    const QImage img(reinterpret_cast<const uchar*>(druckbild.bits()), w, h, w * 4, QImage::Format_RGB32);
    QPainter p;
    if (p.begin(printer.get())) {
        const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
        const int pw = std::max(page.width(), 1);
        // Fits the width of the page and keeps the proportions: 800 x 600 on a page 2400 wide
        // becomes 1800 high. The product is formed in long long against overflow.
        p.drawImage(QRect(0, 0, pw - 1, static_cast<int>(static_cast<long long>(h) * pw / w)), img);
        p.end();
    }
    QApplication::restoreOverrideCursor();
    visu_.FormPaint();
    flush();
}

// ---- Keys, closing, showing ---------------------------------------------------------------------

void TfrmGSim::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is masked out, so that the page keys of the keypad work as well.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Plain is 1, Shift is 10, and any other combination gives 0, which means the key does nothing
    // but is still taken.
    const int step = mods == Qt::NoModifier ? 1 : mods == Qt::ShiftModifier ? 10 : 0;
    switch (e->key()) {
    case Qt::Key_PageUp:
        if (step)
            pageButton(-step);
        break;
    case Qt::Key_PageDown:
        if (step)
            pageButton(step);
        break;
    // Shift stands for 100 here, not for 10: the step only tells which of the two cases it is.
    case Qt::Key_F5:
        if (step)
            deviceButton(step == 1 ? -1 : -100);
        break;
    case Qt::Key_F6:
        if (step)
            deviceButton(step == 1 ? 1 : 100);
        break;
    // Acts in master-slave operation only; in simulation the key is taken without effect.
    case Qt::Key_Escape:
        if (main_.globals().process_flg == MS)
            main_.globals().MSring = 1;
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TfrmGSim::Stopohneclick()
{
    // The mini monitor was created with visu_, so it goes before the parts below are stopped.
    miniMonitor_.reset();
    // Closed without a hand-over; a normal close of the viewer would maximise this window again
    // and could continue the run.
    if (frmGetWert_)
        frmGetWert_->discard();
    if (QWidget* err = main_.errorpanel())
        err->hide();
    Timer20ms_U->stop();
    Timer500ms_U->stop();
    Timer_Z->stop();
    Pelk1glb& g = main_.globals();
    // The pages are stopped only if they are the view being shown.
    if (g.AusgModus == 2)
        visu_.tech.MultibilderStopen();
    // In simulation the value table is emptied and its status text cleared; master-slave operation
    // leaves both alone.
    if (g.process_flg == SIM) {
        visu_.simTable = SimValueTable{};
        main_.setStatusText(5, QString());
    }
    bool editor = false;
    // Maximises the editor windows again and notes whether there is one at all.
    for (QMdiSubWindow* w : main_.mdiArea()->subWindowList())
        if (TEditForm::of(w)) {
            w->showMaximized();
            editor = true;
        }
    // Goes back to the last editor tab only if an editor is open and the number still fits, as
    // tabs may have been closed during the visualisation.
    const int tab = main_.state().LetztesEditFenster;
    if (editor && tab >= 0 && tab < main_.tstFiles()->count())
        main_.tstFiles()->setCurrentIndex(tab);
}

// Works in two passes while a run is going. The first saves in simulation, refuses the event and
// requests the end through VisuZuStand; a later event finds kzVisuClose, or in simulation no run
// any more, and closes for good. In master-slave operation kzVisuClose is needed in every case.
void TfrmGSim::closeEvent(QCloseEvent* e)
{
    if (closed_) {
        e->accept();
        return;
    }
    Pelk1glb& g = main_.globals();
    TfrmZeptorState& st = main_.state();
    const bool sim = g.process_flg == SIM;
    const bool atOnce = st.Komuzustand == kzVisuClose || (sim && !visu_.haltEnabled);
    if (!atOnce) {
        // A run goes: save now, then let the run loop end it; it closes the window again.
        e->ignore();
        if (sim) {
            visu_.closeSave();
            // Keeps the second pass from saving again.
            closeSaved_ = true;
            st.GSim_offen = false;
        }
        st.VisuZuStand = vzClose;
        return;
    }
    // Closing while halted saves the variable set the same way.
    if (sim && !closeSaved_) {
        visu_.closeSave();
        closeSaved_ = true;
    }
    main_.setStatusText(4, g.Proz_Typ == 0 ? QStringLiteral("Keine Modemverbindung") : QStringLiteral(" "));
    // Stops timers and helper windows while the window is still complete; only afterwards are the
    // flags set and the engine told.
    Stopohneclick();
    unsetCursor();
    st.GSim_offen = false;
    st.Komuzustand = kzNone;
    // Set before the engine is told, so that a further close event or the destructor does not
    // repeat the end.
    closed_ = true;
    // No flush() from the timer after this point.
    frame_->stop();
    deactivate();
    if (engine_)
        engine_->visualisationClosed(this);
    e->accept();
}

// Brings the state of visu_ into the widgets. The picture is checked on each call, the texts only
// if textsChanged is set, so code that changes a text has to raise that flag.
void TfrmGSim::flush()
{
    anzeige_->showChanges();
    if (!visu_.textsChanged)
        return;
    // Cleared before the texts are read: a change raised during the update is then shown with the
    // next frame and not lost.
    visu_.textsChanged = false;
    const Pelk1glb& g = main_.globals();
    takt_->setText(visu_.taktText());
    lgbad_->setDigits(visu_.lgbadDigits, visu_.layout.fPosiLG);
    lblLGBADGlb_->setText(QString::number(g.LGBADglb));
    lblSeite_->setText(visu_.lblSeite);
    // Sets the palette only when the colour differs from the last one shown. The property covers
    // the first call, when the remembered colour has not been applied to the label yet and could
    // match by chance.
    auto show = [](TTagLabel* l, const LabelState& s, TColor& shown) {
        l->setText(s.text);
        if (shown != s.colour || l->property("coloured").isNull()) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, qcolor(s.colour));
            l->setPalette(p);
            l->setProperty("coloured", true);
            shown = s.colour;
        }
    };
    for (std::size_t i = 0; i < 16; ++i) {
        show(symb_[i], visu_.lblSymb[i], shownSymbColour_[i]);
        show(bem_[i], visu_.lblBem[i], shownBemColour_[i]);
    }
    // The value boxes are visible in the bar view only, so their texts are not built in the other
    // views.
    if (g.AusgModus == 1)
        for (int i = 1; i <= 16; ++i)
            wert_[static_cast<std::size_t>(i - 1)]->setText(visu_.barText(i));
}

} // namespace zeptor
