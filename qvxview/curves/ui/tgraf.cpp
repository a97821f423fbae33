/*
 * Shows one picture slot of the curve store in a window and turns menu, key and mouse input into
 * changes of that slot. Menu items arrive by name in runHandler, which picks the method or passes
 * the handler name on. Interaction modes run in a GraphModeMachine that answers through ModeView,
 * while drawing goes through the helper drawing into the canvas of the GraphImage. The store's
 * CurrentSlot is shared by the windows, so methods call takeSlot before they work on the store,
 * and again after a dialog or mode step that may have moved it.
 */
#include "qvxview/curves/ui/tgraf.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/displaytransforms.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/picturesettings.h"
#include "qvxview/curves/scatterdisplay.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tmainform.h"
#include "qvxview/curves/ui/tvergroess.h"
#include "qvxview/curves/ui/windowparts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace qvxview::ui {

namespace {

constexpr int kPanelHeight = 30;
// The cursor line runs from row 40 over 415 rows to row 455, the same end that drawBorderLine
// uses.
constexpr int kCursorTop = 40;
constexpr int kCursorHeight = 415;

QColor colourOf(TColor c)
{
    return QColor::fromRgb(rgbOf(c));
}

// The colours of the range markers: before the step, after it, the dynamic range.
const QColor kMarkerColours[kRangeMarkerCount] = {
    QColor(0, 255, 0), QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 0, 0), QColor(255, 0, 255), QColor(255, 0, 255),
};

// The variant of DrawSlotCurves that keeps the current view.
int currentView(const PictureSlot& s)
{
    // A step of 1 means the stretched view; other steps are drawn over the full width.
    return s.StepWidth == 1 ? kDrawStretched : kDrawFullWidth;
}

} // namespace

// What the interaction modes ask of the window.
class Tgraf::ModeView : public ModeWindow {
public:
    // A nested class, so it reaches the private members of the window. The window owns it through
    // view_, which keeps the reference valid.
    explicit ModeView(Tgraf& g) : g_(g) {}
    int cursorColumn() const override { return g_.cursorColumn(); }
    bool cursorVisible() const override { return g_.cursorVisible(); }
    void setCursorColumn(int left) override { g_.setCursorColumn(left); }
    // Mode results go to the "Look" methods, which adjust just the window. EndGraphMode and
    // ShowModeStatus would enter the mode machine again.
    void modeEnded(const EndGraphModeResult& r) override { g_.modeEndedLook(r); }
    void modeStatusShown(const std::optional<QString>& text) override { g_.modeStatusLook(text); }
    void showCursorValues() override { g_.ShowCursorValues(); }
    void setPrompt(const QString& text) override { g_.label11_->setText(text); }
    void drawSlotCurves(int variant) override { g_.DrawSlotCurves(variant); }
    void showSampleRange(int first, int last) override { g_.ShowSampleRange(first, last); }
    void drawBorderLine(int column) override { g_.drawBorderLine(column); }
    void placeMarker(RangeMarker m, int column) override { g_.placeMarker(m, column); }
    void hideMarkers() override { g_.hideMarkers(); }
    void setStretchItemsEnabled(bool on) override
    {
        // The names must match those given in buildMenus, because the found item is used without a
        // null check. The first two sit in the menu "Normierung", the others in the popup menu.
        for (const char* name : {"Interpolation1", "Stretch1", "Maximum1", "Minimum1"})
            g_.item(QString::fromLatin1(name))->setEnabled(on);
    }
    void takeFocus() override
    {
        // The subwindow is activated before the focus is set, so that the keys reach this picture.
        // Outside an MDI area just the focus is taken.
        if (QMdiSubWindow* sub = g_.subWindow())
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        g_.setFocus();
    }
    int windowLeft() const override
    {
        // Inside a subwindow the widget's own x is relative to the frame, so the position in the
        // area has to come from the subwindow.
        const QMdiSubWindow* sub = g_.subWindow();
        return sub ? sub->x() : g_.x();
    }

private:
    Tgraf& g_;
};

Tgraf::Tgraf(TMainForm& main, int slot)
    : QWidget(nullptr), main_(main), tag_(slot), menu_([this](const QString& name) { runHandler(name); }),
      view_(std::make_unique<ModeView>(*this))
{
    setObjectName(QStringLiteral("graf"));
    setWindowTitle(QStringLiteral("noname"));
    // The widget is deleted once its close is accepted, so closeEvent has to give the slot back
    // before that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Needed for keyPressEvent: without a focus policy a click would not bring the keyboard here.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    image_ = new GraphImage(kGraphPictureWidth, kGraphPictureHeight, this);
    image_->onPress = [this](Qt::MouseButton b, QPoint p) { imagePressed(b, p); };
    image_->onMove = [this](Qt::MouseButtons b, QPoint p) { imageMoved(b, p); };
    image_->onRelease = [this](Qt::MouseButton b, QPoint p) { imageReleased(b, p); };

    // FormCreate: the two label rows, column i at x = 40 (i - 1) + 10.
    for (int i = 1; i <= kMaxCurves; ++i) {
        auto* name = new QLabel(QStringLiteral("Var%1").arg(i), image_);
        name->setObjectName(QStringLiteral("NameLabel%1").arg(i));
        // The labels are 42 wide at a distance of 40, so neighbours overlap by 2 pixels. Column 8
        // starts at 40 * 7 + 10 = 290.
        name->setGeometry(40 * (i - 1) + 10, 0, 42, 16);
        name->setAlignment(Qt::AlignCenter);
        name->setFont(slotLabelFont());
        name->setAttribute(Qt::WA_TranslucentBackground);
        setLabelTextColour(name, clRed);
        // The 1-based curve number, which eventFilter reads back to learn which label was clicked.
        // The value labels carry neither tag nor filter.
        name->setProperty("tag", i);
        name->installEventFilter(this);
        NameLabels[static_cast<std::size_t>(i - 1)] = name;

        auto* value = new QLabel(QStringLiteral("00.00"), image_);
        value->setObjectName(QStringLiteral("ValueLabel%1").arg(i));
        value->setGeometry(40 * (i - 1) + 10, 13, 42, 16);
        value->setAlignment(Qt::AlignCenter);
        value->setFont(slotLabelFont());
        value->setAttribute(Qt::WA_TranslucentBackground);
        setLabelTextColour(value, clRed);
        // Hidden until modeStatusLook shows the readout; modeEndedLook hides it again.
        value->hide();
        ValueLabels[static_cast<std::size_t>(i - 1)] = value;
    }

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setAutoFillBackground(true);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, kActiveCaptionColour);
    panel_->setPalette(pp);
    // The boxes have fixed places in the 30 pixel band: rows 6 to 24, columns 5 to 289, 296 to 497
    // and 504 to 653. RenderGraphBitmap paints its own boxes at nearly the same places, so a
    // change here needs one there.
    auto makeStatus = [this](const char* name, int x, int w) {
        auto* l = new QLabel(panel_);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, 6, w, 18);
        l->setAutoFillBackground(true);
        QPalette lp = l->palette();
        lp.setColor(QPalette::Window, Qt::white);
        lp.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(lp);
        return l;
    };
    label10_ = makeStatus("Label10", 5, 284);
    label11_ = makeStatus("Label11", 296, 201);
    label9_ = makeStatus("Label9", 504, 149);
    panel_->hide();

    buildMenus();
    // Single lines are the initial style, so the item that would choose them starts disabled. This
    // has to follow buildMenus, which creates the item.
    item(QStringLiteral("Einfach1"))->setEnabled(false);
    layoutParts();
}

// Defaulted here, below ModeView, where the class that view_ deletes is complete.
Tgraf::~Tgraf() = default;

// Finds the slot by the window's own tag, so it does not depend on CurrentSlot. The reference
// points into the store, and writes through it change the picture's state directly.
PictureSlot& Tgraf::slot()
{
    return main_.store().slot(tag_);
}

// An MDI area puts the widget inside a QMdiSubWindow, which is then its parent. The result is null
// when the window stands alone, and callers handle that case.
QMdiSubWindow* Tgraf::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

GraphCanvas& Tgraf::canvas()
{
    return image_->canvas();
}

QImage Tgraf::picture() const
{
    return image_->picture();
}

bool Tgraf::cursorVisible() const
{
    return image_->cursorVisible();
}

int Tgraf::cursorColumn() const
{
    return image_->cursorColumn();
}

// Moves the line sideways and hands its visibility, top and height back unchanged. The shown
// values do not follow by themselves; callers run ShowCursorValues afterwards.
void Tgraf::setCursorColumn(int left)
{
    image_->setCursorLine(image_->cursorVisible(), left, image_->cursorTop(), image_->cursorHeight());
}

// Makes this window's slot the current one for functions that receive the whole store and no slot
// number. Other windows set the same field, so the choice may be gone after a modal dialog or a
// call into another window.
void Tgraf::takeSlot()
{
    main_.store().CurrentSlot = static_cast<std::uint8_t>(tag_);
}

bool Tgraf::readoutMode() const
{
    return main_.store().slot(tag_).GraphMode == kGraphModeReadout;
}

// Runs a drawing step as a command under the busy cursor. The repaint is requested outside the
// command, so it also follows when the command reports a failure, and that result is not passed
// on.
template <class F>
void Tgraf::drawing(F&& f)
{
    BusyCursor busy;
    runCommand([&] { f(); });
    image_->update();
}

// --- Menus -----------------------------------------------------------------------------------------

QAction* Tgraf::addItem(QMenu* menu, const QString& name, const QString& caption, const QString& handler)
{
    return menu_.add(menu, name, caption, handler);
}

// Besides creating the action, this keeps it in menuBar_, whose order is the order of creation.
QAction* Tgraf::addTopItem(const QString& name, const QString& caption, const QString& handler)
{
    QAction* a = menu_.addTop(this, name, caption, handler);
    menuBar_ << a;
    return a;
}

// The item names are keys: the rest of the window finds, enables and runs items by them, so they
// must be unique within the window. The handler text decides in runHandler what is executed; a new
// item needs a branch there or a command found under its handler name.
void Tgraf::buildMenus()
{
    auto menu = [this](const QString& name, const QString& caption) {
        QMenu* m = menu_.addMenu(this, name, caption);
        menuBar_ << m->menuAction();
        return m;
    };
    QMenu* datei = menu(QStringLiteral("Datei1"), QStringLiteral("&Datei"));
    addItem(datei, QStringLiteral("NchstesBild1"), QStringLiteral("Nächstes Bild"), QStringLiteral("NchstesBild1Click"));
    addItem(datei, QStringLiteral("Kurvenkopieren1"), QStringLiteral("Kurven kopieren"), QStringLiteral("Kurvenkopieren1Click"))
        ->setEnabled(false);
    // Starts disabled for each slot, but just the window of slot 1 turns it on, in GetWert1Click
    // or dateiMenuOpened.
    addItem(datei, QStringLiteral("Kurvenzusammenfgen1"), QStringLiteral("Kurven zusammenfügen"),
            QStringLiteral("Kurvenzusammenfgen1Click"))
        ->setEnabled(false);
    addItem(datei, QStringLiteral("Speichernbild"), QStringLiteral("Speichern"), QStringLiteral("SpeichernbildClick"));
    addItem(datei, QStringLiteral("Speichernunter1"), QStringLiteral("Speichern unter"), QStringLiteral("Speichernunter1Click"));
    addItem(datei, QStringLiteral("Exportieren1"), QStringLiteral("Exportieren"), QStringLiteral("Exportieren1Click"));
    // Has no handler and stays disabled; runHandler would do nothing with an empty handler anyway.
    addItem(datei, QStringLiteral("Importieren1"), QStringLiteral("Importieren"), QString())->setEnabled(false);
    addItem(datei, QStringLiteral("Drucken1"), QStringLiteral("Drucken"), QStringLiteral("Drucken1Click"));
    addItem(datei, QStringLiteral("Ende1"), QStringLiteral("Ende"), QStringLiteral("Ende1Click"));
    connect(datei, &QMenu::aboutToShow, this, &Tgraf::dateiMenuOpened);

    addTopItem(QStringLiteral("Reset1"), QStringLiteral("&Reset"), QStringLiteral("Reset1Click"));
    addTopItem(QStringLiteral("GetWert1"), QStringLiteral("&GetWert"), QStringLiteral("GetWert1Click"))
        ->setShortcut(QKeySequence(Qt::Key_G));

    QMenu* kurven = menu(QStringLiteral("Kurven1"), QStringLiteral("&Kurven"));
    addItem(kurven, QStringLiteral("Namenbearbeiten1"), QStringLiteral("Namen bearbeiten"), QStringLiteral("Namenbearbeiten1Click"));
    addItem(kurven, QStringLiteral("Lschen1"), QStringLiteral("Löschen"), QStringLiteral("Lschen1Click"));
    addItem(kurven, QStringLiteral("Speichernkurve"), QStringLiteral("Speichern"), QStringLiteral("SpeichernkurveClick"));
    addItem(kurven, QStringLiteral("Duplizieren1"), QStringLiteral("Duplizieren"), QStringLiteral("Duplizieren1Click"));
    addItem(kurven, QStringLiteral("Sortieren1"), QStringLiteral("Sortieren"), QStringLiteral("Sortieren1Click"));
    connect(kurven, &QMenu::aboutToShow, this, &Tgraf::kurvenMenuOpened);

    // A second top menu with the caption "Kurven", holding the line styles. Its items come in
    // pairs, of which the one in force is disabled.
    QMenu* linien = menu(QStringLiteral("Kurven2"), QStringLiteral("&Kurven"));
    addItem(linien, QStringLiteral("Fett1"), QStringLiteral("Fett"), QStringLiteral("Fett1Click"));
    addItem(linien, QStringLiteral("Einfach1"), QStringLiteral("Einfach"), QStringLiteral("Einfach1Click"));
    addItem(linien, QStringLiteral("Verbinden1"), QStringLiteral("Punkte verbinden"), QStringLiteral("Verbinden1Click"));
    addItem(linien, QStringLiteral("Verbindungaufheben1"), QStringLiteral("Verbindung aufheben"),
            QStringLiteral("Verbindungaufheben1Click"))
        ->setEnabled(false);

    QMenu* mathe = menu(QStringLiteral("Mathe1"), QStringLiteral("&Mathe"));
    addItem(mathe, QStringLiteral("Integration1"), QStringLiteral("Integration"), QStringLiteral("Integration1Click"));
    addItem(mathe, QStringLiteral("Differenzierung1"), QStringLiteral("Differenzierung"), QStringLiteral("Differenzierung1Click"));
    addItem(mathe, QStringLiteral("Mittelwert1"), QStringLiteral("Mittelwert"), QStringLiteral("Mittelwert1Click"));
    addItem(mathe, QStringLiteral("Streuung1"), QStringLiteral("Streuung"), QStringLiteral("Streuung1Click"));
    addItem(mathe, QStringLiteral("Korrelation1"), QStringLiteral("Korrelation"), QStringLiteral("Korrelation1Click"));
    addItem(mathe, QStringLiteral("Leistungsdichte1"), QStringLiteral("Leistungsdichte"), QStringLiteral("Leistungsdichte1Click"));
    addItem(mathe, QStringLiteral("Filtern1"), QStringLiteral("Filtern"), QStringLiteral("Filtern1Click"));
    addItem(mathe, QStringLiteral("Modell1"), QStringLiteral("Modell"), QStringLiteral("Modell1Click"));
    addItem(mathe, QStringLiteral("Bin1"), QStringLiteral("Bin"), QStringLiteral("Bin1Click"));
    connect(mathe, &QMenu::aboutToShow, this, &Tgraf::toolsMenuOpened);

    addTopItem(QStringLiteral("Formeleditor1"), QStringLiteral("Form&eleditor"), QStringLiteral("Formeleditor1Click"));

    QMenu* norm = menu(QStringLiteral("Normierung1"), QStringLiteral("&Normierung"));
    addItem(norm, QStringLiteral("xachsennorm"), QStringLiteral("Vergrößerung/X-Achse"), QStringLiteral("xachsennormClick"));
    addItem(norm, QStringLiteral("XAchsenormieren1"), QStringLiteral("Streukurvendarstellung"), QStringLiteral("XAchsenormieren1Click"));
    addItem(norm, QStringLiteral("Interpolation1"), QStringLiteral("Interpolation"), QStringLiteral("Interpolation1Click"));
    addItem(norm, QStringLiteral("Stretch1"), QStringLiteral("Stretch"), QStringLiteral("Stretch1Click"));
    // The handler starts with a small letter. The comparison in runHandler is case-sensitive and
    // spells it the same way.
    addItem(norm, QStringLiteral("Compress1"), QStringLiteral("Compress"), QStringLiteral("compress1Click"));
    addItem(norm, QStringLiteral("Cut1"), QStringLiteral("Cut"), QStringLiteral("Cut1Click"));
    connect(norm, &QMenu::aboutToShow, this, &Tgraf::toolsMenuOpened);

    addTopItem(QStringLiteral("Zoom1"), QStringLiteral("&Zoom"), QStringLiteral("Zoom1Click"));

    // The popup is left out of menuBar_; nameLabelReleased opens it. Its first four items carry a
    // leading P because the plain names already belong to the menu "Mathe".
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    addItem(popup_, QStringLiteral("PIntegration1"), QStringLiteral("Integration"), QStringLiteral("PIntegration1Click"));
    addItem(popup_, QStringLiteral("PDifferenzierung1"), QStringLiteral("Differenzierung"), QStringLiteral("PDifferenzierung1Click"));
    addItem(popup_, QStringLiteral("PMittelwert1"), QStringLiteral("Mittelwert"), QStringLiteral("PMittelwert1Click"));
    addItem(popup_, QStringLiteral("PStreuung1"), QStringLiteral("Streuung"), QStringLiteral("PStreuung1Click"));
    addItem(popup_, QStringLiteral("Farbendern1"), QStringLiteral("Farbe ändern"), QStringLiteral("Farbendern1Click"));
    addItem(popup_, QStringLiteral("Addmconst1"), QStringLiteral("Add.m.const."), QStringLiteral("Addmconst1Click"));
    addItem(popup_, QStringLiteral("Multmconst1"), QStringLiteral("Mult.m.const."), QStringLiteral("Multmconst1Click"));
    addItem(popup_, QStringLiteral("Maximum1"), QStringLiteral("Maximum"), QStringLiteral("Maximum1Click"));
    addItem(popup_, QStringLiteral("Minimum1"), QStringLiteral("Minimum"), QStringLiteral("Minimum1Click"));
}

QAction* Tgraf::item(const QString& name) const
{
    return menu_.item(name);
}

QList<QAction*> Tgraf::menuBarActions() const
{
    return menuBar_;
}

// Takes the name of an item, not of a handler. A missing or disabled item is ignored, so the
// enabled state guards the command itself and not just the menu. After the fixed names come the
// window commands, then the curve commands, then those registered with the main window; a handler
// nobody knows is reported as not available.
void Tgraf::runHandler(const QString& name)
{
    QAction* a = item(name);
    if (!a || !a->isEnabled())
        return;
    const QString handler = menu_.handler(name);
    takeSlot();
    if (handler == QLatin1String("GetWert1Click"))
        GetWert1Click();
    else if (handler == QLatin1String("Fett1Click"))
        Fett1Click();
    else if (handler == QLatin1String("Einfach1Click"))
        Einfach1Click();
    else if (handler == QLatin1String("Verbinden1Click"))
        Verbinden1Click();
    else if (handler == QLatin1String("Verbindungaufheben1Click"))
        Verbindungaufheben1Click();
    else if (handler == QLatin1String("Ende1Click"))
        Ende1Click();
    else if (handler == QLatin1String("NchstesBild1Click"))
        NchstesBild1Click();
    else if (handler == QLatin1String("Reset1Click"))
        Reset1Click();
    else if (handler == QLatin1String("Interpolation1Click"))
        Interpolation1Click();
    else if (handler == QLatin1String("Stretch1Click"))
        Stretch1Click();
    else if (handler == QLatin1String("compress1Click"))
        compress1Click();
    else if (handler == QLatin1String("xachsennormClick"))
        xachsennormClick();
    else if (handler == QLatin1String("Cut1Click"))
        Cut1Click();
    else if (runWindowCommand(handler))
        return;
    else if (runCurveCommand(handler))
        return;
    else if (const TMainForm::CurveCommand* command = main_.curveCommand(handler))
        (*command)(*this);
    else if (!handler.isEmpty())
        menu_.notAvailable(name);
}

// Built anew for each call, so nothing in the machine itself lasts between calls; what has to last
// is kept in the store and in the state objects of the main window. The slot is taken first
// because the machine works on the shared store.
GraphModeMachine Tgraf::modeMachine()
{
    takeSlot();
    return GraphModeMachine(main_.store(), tag_, main_.modes(), main_.model(), main_.modePorts(),
                            main_.chooserResults().Spectrum, *view_);
}

// Run before a command starts something that an active mode could disturb. Callers take the slot
// again afterwards.
void Tgraf::modeEntry()
{
    runCommand([&] { modeMachine().modeEntry(); });
}

void Tgraf::toolsMenuOpened()
{
    runCommand([&] { modeMachine().menuOpened(ModeMenu::Tools); });
}

void Tgraf::kurvenMenuOpened()
{
    runCommand([&] { modeMachine().menuOpened(ModeMenu::Curves); });
    // Duplicating needs a free curve place in this slot.
    item(QStringLiteral("Duplizieren1"))->setEnabled(slot().CurveCount < kMaxCurves);
}

// Works out the enabled states each time the menu opens, because other windows may have been
// opened, closed or filled meanwhile.
void Tgraf::dateiMenuOpened()
{
    takeSlot();
    CurveStore& store = main_.store();
    int open = 0;
    for (int n = 1; n <= kSlotCount; ++n)
        if (store.slot(n).InUse)
            ++open;
    // A further picture needs a free slot.
    item(QStringLiteral("NchstesBild1"))->setEnabled(open < kSlotCount);
    const PictureSlot& first = store.slot(1);
    // Copying needs two open pictures and room in slot 1. With two open and 5 curves in slot 1 the
    // item is on; with 8 curves there it is off however many are open.
    item(QStringLiteral("Kurvenkopieren1"))->setEnabled(open >= 2 && first.CurveCount != 8);
    // Other windows leave the item disabled as it was created. Here it takes the readout mode, for
    // the cursor position, and a second picture to join from.
    if (tag_ == 1)
        item(QStringLiteral("Kurvenzusammenfgen1"))
            ->setEnabled(first.GraphMode == kGraphModeReadout && store.OpenWindowCount > 1);
}

// Brings the slot's line flags into step with this window's menu: while "Fett" can still be
// chosen, the curves are not bold, and likewise for connected points. The flags are just cleared
// here; setting them is left to the click methods.
void Tgraf::FormActivate()
{
    PictureSlot& s = slot();
    if (item(QStringLiteral("Fett1"))->isEnabled())
        s.BoldCurves = false;
    if (item(QStringLiteral("Verbinden1"))->isEnabled())
        s.ConnectPoints = false;
}

// --- Size and layout ---------------------------------------------------------------------------------

QSize Tgraf::standardSize(int extraHeight) const
{
    const QSize client(kGraphPictureWidth, kGraphPictureHeight + extraHeight);
    const QMdiSubWindow* sub = subWindow();
    if (!sub)
        return client;
    const QSize frame = sub->size() - size();
    return client + frame;
}

// Compares without the status band, so a readout window, which is 30 pixels higher, does not count
// as standard. Reset1Click therefore asks this just outside the modes.
bool Tgraf::atStandardSize() const
{
    return size() == QSize(kGraphPictureWidth, kGraphPictureHeight);
}

void Tgraf::setStandardSize(int extraHeight, bool fixed)
{
    QMdiSubWindow* sub = subWindow();
    if (!sub) {
        resize(kGraphPictureWidth, kGraphPictureHeight + extraHeight);
        return;
    }
    const QSize s = standardSize(extraHeight);
    // An earlier fixed size would block the resize, so the limits are lifted first and set again
    // at the end if wanted.
    sub->setMinimumSize(0, 0);
    sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    sub->resize(s);
    if (fixed)
        sub->setFixedSize(s);
}

void Tgraf::layoutParts()
{
    // isVisible is false as long as the window itself is not shown; isVisibleTo also recognises a
    // panel that will appear together with the window.
    const bool band = panel_->isVisible() || panel_->isVisibleTo(this);
    // A window lower than the band leaves the picture a height of 0, not a negative one.
    const int h = band ? std::max(0, height() - kPanelHeight) : height();
    image_->setGeometry(0, 0, width(), h);
    panel_->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
}

void Tgraf::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The picture keeps its pixels; only its display follows the window.
    layoutParts();
}

// --- Drawing ---------------------------------------------------------------------------------------

void Tgraf::RefreshCurveNameLabels()
{
    const PictureSlot& s = slot();
    for (int i = 1; i <= kMaxCurves; ++i)
        nameLabel(i)->setText(s.CurveNames[static_cast<std::size_t>(i - 1)]);
}

void Tgraf::DrawSlotCurves(int variant)
{
    takeSlot();
    drawing([&] {
        // The qualifier is needed: inside the class the plain name would find this method instead
        // of the drawing function.
        qvxview::DrawSlotCurves(canvas(), slot(), variant);
        RefreshCurveNameLabels();
    });
}

void Tgraf::ShowSampleRange(int first, int last)
{
    // The drawing function gets the store and no slot number, so the slot must be current before
    // it runs.
    takeSlot();
    drawing([&] {
        qvxview::ShowSampleRange(canvas(), main_.store(), first, last);
        RefreshCurveNameLabels();
    });
}

void Tgraf::drawAfterLoad(int xCurve, int yCurve)
{
    // An x curve of 0 stands for the ordinary display over the whole sample range.
    if (xCurve == 0) {
        ShowSampleRange(1, kMaxSamples + 1);
        return;
    }
    // The scatter display: the branches of the y curve over the x curve.
    takeSlot();
    drawing([&] {
        DrawScatterBranches(canvas(), main_.store(), 1, kMaxSamples + 1, xCurve, yCurve);
        RefreshCurveNameLabels();
    });
    // Reached by the scatter display alone; the ordinary display has already returned above.
    main_.store().PictureLoaded = false;
}

// Composes the picture anew instead of grabbing the window, so the result keeps the picture's own
// pixel size whatever size the window has. Labels, status band and cursor line are separate
// widgets or overlays on screen and are painted in here, the last two just in readout mode.
QImage Tgraf::RenderGraphBitmap() const
{
    const PictureSlot& s = main_.store().slot(tag_);
    const bool readout = s.GraphMode == kGraphModeReadout;
    const QImage pic = image_->picture();
    QImage out(pic.width(), pic.height() + (readout ? kPanelHeight : 0), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, pic);
    p.setFont(slotLabelFont());
    const QFontMetrics fm(p.font());
    const CurveStore& store = main_.store();
    for (int i = 1; i <= kMaxCurves; ++i) {
        // The text takes the curve's default colour from the store, not the colour the label has
        // on screen.
        p.setPen(colourOf(store.DefaultColours[static_cast<std::size_t>(i - 1)]));
        const QLabel* n = nameLabel(i);
        // The offset draws the columns together from a distance of 40 to 35: label 1 at x 10 goes
        // to 10 - 5 + 30 = 35, label 8 at 290 to 290 - 40 + 30 = 280. Text is placed by its
        // baseline, so the ascent is added to the top. Names are cut after 10 characters, values
        // after 20.
        p.drawText(QPoint(n->x() - 5 * i + 30, n->y() + 5 + fm.ascent()), n->text().left(10));
        if (readout) {
            const QLabel* v = valueLabel(i);
            p.drawText(QPoint(v->x() - 5 * i + 30, v->y() + 5 + fm.ascent()), v->text().left(20));
        }
    }
    if (readout) {
        const int h = out.height();
        p.fillRect(QRect(0, h - 30, out.width(), 30), kActiveCaptionColour);
        p.setPen(Qt::black);
        // Takes left, top, right and bottom edges, and separately the x at which the text starts.
        auto box = [&](int l, int t, int r, int b, const QString& text, int tx) {
            p.fillRect(QRect(l, t, r - l, b - t), Qt::white);
            p.drawText(QPoint(tx, t + fm.ascent()), text);
        };
        // Label10 is hidden when no curve was chosen for the binary readout; its box is then left
        // out as well.
        if (label10_->isVisible())
            box(5, h - 24, 290, h - 8, label10_->text(), 10);
        box(295, h - 24, 495, h - 8, label11_->text(), 300);
        box(505, h - 24, 655, h - 8, label9_->text(), 510);
        // Starts 5 rows lower and is 5 shorter, so the lower end stays put: top 40 and height 415
        // give rows 45 to 455.
        p.fillRect(QRect(image_->cursorColumn(), image_->cursorTop() + 5, 1, image_->cursorHeight() - 5), Qt::black);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The one pixel outline lies on the right and lower edge of the given rectangle, so the size
    // is reduced by 1 to keep it inside the image.
    p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    return out;
}

// --- Readout and modes -------------------------------------------------------------------------------

void Tgraf::ShowCursorValues()
{
    // Reads the slot at the cursor column and spreads the result over the labels. The readout may
    // return another column than it was given, and the line is moved there so that line and values
    // agree.
    takeSlot();
    runCommand([&] {
        const CursorReadout r = qvxview::ShowCursorValues(slot(), image_->cursorColumn());
        setCursorColumn(r.left);
        label9_->setText(r.xValue);
        for (int i = 1; i <= kMaxCurves; ++i)
            valueLabel(i)->setText(r.values[static_cast<std::size_t>(i - 1)]);
        // Outside the readout Label11 carries the prompt of the running mode, which must not be
        // overwritten.
        if (readoutMode()) {
            label11_->setText(r.samplePosition);
            // A ReadoutCurve of 0 means that no curve is read out in binary form.
            if (slot().ReadoutCurve != 0)
                label10_->setText(r.binary);
        }
    });
}

void Tgraf::ShowModeStatus()
{
    runCommand([&] { modeMachine().showModeStatus(); });
}

// Puts the window into its measuring look: fixed standard size with the band, cursor line at the
// first plot column, value labels shown. It is reached from the mode machine through ModeView.
void Tgraf::modeStatusLook(const std::optional<QString>& modeText)
{
    takeSlot();
    setStandardSize(kPanelHeight, true);
    label10_->show();
    label11_->show();
    // In readout mode this prompt does not last: ShowCursorValues at the end replaces it with the
    // sample position. Other modes keep it until they set their own.
    label11_->setText(kLeftBorderPrompt);
    // Without a mode text the label keeps what it showed before.
    if (modeText)
        label10_->setText(*modeText);
    image_->setCursorLine(true, kFirstPlotColumn, kCursorTop, kCursorHeight);
    // The panel must be shown before layoutParts, which reserves room for the band just when the
    // panel is visible. The resize above ran its layout before that.
    panel_->show();
    layoutParts();
    for (QLabel* v : ValueLabels) {
        // A placeholder that ShowCursorValues replaces at once.
        v->setText(QStringLiteral("0.000"));
        v->show();
    }
    ShowCursorValues();
}

void Tgraf::EndGraphMode()
{
    runCommand([&] { modeMachine().endGraphMode(); });
}

// Takes the measuring look back after the mode machine has ended a mode; the result says what has
// to be redrawn.
void Tgraf::modeEndedLook(const EndGraphModeResult& r)
{
    takeSlot();
    // Joining depends on the readout cursor of slot 1, which disappears here.
    if (tag_ == 1)
        item(QStringLiteral("Kurvenzusammenfgen1"))->setEnabled(false);
    if (r.undidStretch) {
        item(QStringLiteral("Maximum1"))->setEnabled(true);
        item(QStringLiteral("Minimum1"))->setEnabled(true);
        DrawSlotCurves(kDrawFullWidth);
    }
    // The border line is painted into the picture itself, so it takes a full redraw to remove it.
    if (r.redrawBorder)
        DrawSlotCurves(kDrawFullWidth);
    item(QStringLiteral("Interpolation1"))->setEnabled(true);
    item(QStringLiteral("Stretch1"))->setEnabled(true);
    for (QLabel* v : ValueLabels)
        v->hide();
    // The hidden line is parked on the value axis, keeping its top and height for the next use.
    image_->setCursorLine(false, kValueAxisColumn, image_->cursorTop(), image_->cursorHeight());
    panel_->hide();
    if (QMdiSubWindow* sub = subWindow()) {
        // The width is kept and just the height goes back to the standard without the band. The
        // fixed size set by modeStatusLook has to be lifted first, which also lets the user resize
        // the window again.
        const int width = sub->width();
        sub->setMinimumSize(0, 0);
        sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        sub->resize(width, standardSize().height());
    }
    layoutParts();
    // One zoom window per slot: "&Zoom" comes back when it closes.
    item(QStringLiteral("Zoom1"))->setEnabled(!main_.zoomWindowOfSlot(tag_));
    unsetCursor();
}

// Draws into the canvas, unlike the range markers, which are an overlay and can be hidden without
// a redraw.
void Tgraf::drawBorderLine(int column)
{
    canvas().setPenColor(clRed);
    canvas().moveTo(column, kCursorTop);
    canvas().lineTo(column, 455);
    image_->update();
}

void Tgraf::placeMarker(RangeMarker marker, int column)
{
    // The enum value is both the index of the marker in the image and that of its colour, so the
    // order of kMarkerColours must follow RangeMarker.
    const int i = static_cast<int>(marker);
    image_->setMarker(i, {true, column, image_->cursorTop(), image_->cursorHeight(), kMarkerColours[i]});
}

void Tgraf::hideMarkers()
{
    for (int i = 0; i < kRangeMarkerCount; ++i) {
        // The column is kept and just the visibility cleared, so markerColumn still answers for a
        // hidden marker. The list may be shorter than the marker count; missing entries are filled
        // with an invisible default.
        GraphImage::Marker m = i < image_->markers().size() ? image_->markers()[i] : GraphImage::Marker{};
        m.visible = false;
        image_->setMarker(i, m);
    }
}

bool Tgraf::markerVisible(RangeMarker marker) const
{
    const int i = static_cast<int>(marker);
    return i < image_->markers().size() && image_->markers()[i].visible;
}

int Tgraf::markerColumn(RangeMarker marker) const
{
    const int i = static_cast<int>(marker);
    // A marker that was not placed yet reports column 0.
    return i < image_->markers().size() ? image_->markers()[i].column : 0;
}

// Starts the readout with the cursor line. Depending on the settings and on whether a curve
// chooser is installed, the window goes without the binary digits or asks for the curve that
// supplies them.
void Tgraf::GetWert1Click()
{
    takeSlot();
    modeEntry();
    // modeEntry may have run other code on the shared store, so the slot is made current again.
    takeSlot();
    PictureSlot& s = slot();
    // Set before the status is shown, because ShowCursorValues fills the sample position just in
    // this mode.
    s.GraphMode = kGraphModeReadout;
    if (tag_ == 1 && main_.store().OpenWindowCount > 1)
        item(QStringLiteral("Kurvenzusammenfgen1"))->setEnabled(true);
    const auto& chooser = main_.curveChooser();
    if (!main_.settings().BinarySelection) {
        // ShowModeStatus makes Label10 visible, so the label has to be hidden after this call and
        // not before.
        ShowModeStatus();
        // No binary readout: Label10 would show the digits of an earlier one.
        label10_->hide();
        ShowCursorValues();
        return;
    }
    if (!chooser) {
        // Until the curve chooser is there, no curve is offered for the binary readout.
        ShowModeStatus();
        slot().ReadoutCurve = 0;
        label10_->hide();
        ShowCursorValues();
        return;
    }
    // A cancelled choice drops the new mode before the cursor and the band have been shown.
    if (!chooser(*this)) {
        slot().GraphMode = kGraphModeNone;
        return;
    }
    takeSlot();
    ShowModeStatus();
    // The chooser leaves its choice in CurrentCurve. Keeping a copy lets the binary readout stay
    // with that curve when CurrentCurve changes later, for example by a right click on a name
    // label.
    slot().ReadoutCurve = slot().CurrentCurve;
    label10_->setVisible(slot().ReadoutCurve != 0);
    ShowCursorValues();
}

void Tgraf::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    takeSlot();
    // A copy taken at the start, because escape below may change GraphMode and the zoom test at
    // the end must see the mode the key was pressed in.
    const QString mode = slot().GraphMode;
    if (key == Qt::Key_F1) {
        ddc::helpContext(curveWindowHelpContext(mode));
        return;
    }
    // While the cursor line is shown Escape goes to the mode machine; other keys are turned into a
    // new column, with Ctrl held alone as a separate case.
    if (cursorVisible()) {
        if (key == Qt::Key_Escape) {
            runCommand([&] { modeMachine().escape(); });
        } else {
            setCursorColumn(cursorColumnAfterKey(cursorColumn(), cursorKeyOf(key), onlyCtrlHeld(modifiers)));
            ShowCursorValues();
        }
    }
    // Abandons the zoom selection: pointer shape, rubber rectangle and collected points are
    // cleared together, then the menu item comes back.
    if (mode == kGraphModeZoom && key == Qt::Key_Escape) {
        unsetCursor();
        image_->unsetCursor();
        image_->setZoomShape(false, QRect());
        zoom_.clear();
        slot().GraphMode = kGraphModeNone;
        item(QStringLiteral("Zoom1"))->setEnabled(true);
    }
}

// Character 13 confirms the current step of a mode. Both Enter keys and the right mouse button
// come through here.
void Tgraf::FormKeyPress(QChar key)
{
    if (key != QChar(13))
        return;
    runCommand([&] { modeMachine().enter(); });
}

void Tgraf::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    FormKeyDown(key, e->modifiers());
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        FormKeyPress(QChar(13));
    // Accepted for every key, so none travels on to the parent widget.
    e->accept();
}

// --- Mouse -------------------------------------------------------------------------------------------

void Tgraf::imagePressed(Qt::MouseButton button, QPoint pos)
{
    takeSlot();
    // The right button confirms like Enter, before the zoom gets to see the press.
    if (button == Qt::RightButton)
        FormKeyPress(QChar(13));
    // The zoom has first claim on the mouse; what it uses must not also move the cursor line.
    if (zoomPressed(pos))
        return;
    // Pressing the cursor line or a range marker starts dragging the cursor line.
    if (button == Qt::LeftButton && cursorVisible() && image_->lineAt(pos, 2) != -2)
        dragging_ = true;
}

void Tgraf::imageMoved(Qt::MouseButtons buttons, QPoint pos)
{
    // Follows the active window and not the one under the mouse, so that passing over another
    // picture does not make its slot current. With no active slot window, tag 0, this window's own
    // slot is taken.
    main_.store().CurrentSlot = static_cast<std::uint8_t>(main_.activeSlotTag() ? main_.activeSlotTag() : tag_);
    if (zoomMoved(pos))
        return;
    // The button is checked as well, so a move without it does not drag the line even if the flag
    // is still set.
    if (dragging_ && (buttons & Qt::LeftButton)) {
        setCursorColumn(pos.x());
        ShowCursorValues();
    }
}

void Tgraf::imageReleased(Qt::MouseButton button, QPoint pos)
{
    takeSlot();
    // The last move has already placed the line, so the end of a drag does not set it again. A
    // plain click takes the path below and jumps the line to the clicked column.
    if (dragging_) {
        dragging_ = false;
        return;
    }
    if (zoomReleased(pos))
        return;
    if (slot().GraphMode != kGraphModeZoom && button == Qt::LeftButton && cursorVisible()) {
        setCursorColumn(pos.x());
        ShowCursorValues();
    }
}

void Tgraf::nameLabelReleased(int tag, QMouseEvent* e)
{
    if (e->button() != Qt::RightButton)
        return;
    takeSlot();
    // The popup commands work on CurrentCurve, so it has to be set before the menu appears.
    slot().CurrentCurve = static_cast<std::uint8_t>(tag);
    // Opens 30 pixels below the pointer.
    popup_->popup(e->globalPosition().toPoint() + QPoint(0, 30));
}

void Tgraf::mouseMoveEvent(QMouseEvent* e)
{
    // The same rule as in imageMoved for moves that reach the window itself, except that without
    // an active slot window CurrentSlot stays as it is.
    if (const int t = main_.activeSlotTag())
        main_.store().CurrentSlot = static_cast<std::uint8_t>(t);
    QWidget::mouseMoveEvent(e);
}

bool Tgraf::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        // An object without the property gives 0 and falls through to the default handling.
        const int tag = watched->property("tag").toInt();
        if (tag >= 1 && tag <= kMaxCurves) {
            nameLabelReleased(tag, static_cast<QMouseEvent*>(e));
            // The release is consumed for each button, although just the right one opens the menu.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// --- Display transforms ---------------------------------------------------------------------------

void Tgraf::doubleDensityCommand(int variant, const QString& refusal)
{
    takeSlot();
    // Checked before modeEntry, so a refused command leaves the running mode untouched.
    if (!canDoubleDensity(slot())) {
        ddc::showMessage(refusal, ddc::MsgIcon::Information);
        return;
    }
    BusyCursor busy;
    modeEntry();
    takeSlot();
    // When doubling fails the picture is not redrawn and the cursor stays where it is.
    if (!runCommand([&] { doubleDensity(slot(), variant); }))
        return;
    DrawSlotCurves(kDrawFullWidth);
    if (readoutMode()) {
        // Doubling shifts the samples to other columns, so the cursor line is moved to follow. If
        // the new column cannot be worked out the line stays, and the values are read there.
        int left = 0;
        if (runCommand([&] { left = cursorColumnAfterDoubling(slot()); }))
            setCursorColumn(left);
        ShowCursorValues();
    }
}

void Tgraf::Interpolation1Click()
{
    doubleDensityCommand(kExpandInterpolate, kInterpolationRefusedText);
}

void Tgraf::Stretch1Click()
{
    doubleDensityCommand(kExpandRepeat, kStretchCommandRefusedText);
}

void Tgraf::compress1Click()
{
    takeSlot();
    GraphModeState& modes = main_.modes();
    // The dialog runs under the mode "Compress", so the present mode is put aside and restored
    // below, after Cancel as well. SavedMode belongs to the state shared by the windows.
    modes.SavedMode = slot().GraphMode;
    slot().GraphMode = kGraphModeCompress;
    {
        Tvergroess dlg(main_.store(), main_.magnification(), this);
        if (runModal(dlg) == QDialog::Accepted) {
            BusyCursor busy;
            takeSlot();
            // Switched off before the command runs, so it stays off even if the command fails.
            // Reset1Click turns it on again.
            item(QStringLiteral("Compress1"))->setEnabled(false);
            // Works with the CompressChoice found in the store after OK. The curves are redrawn
            // just on success, in the view the window already has.
            if (runCommand([&] { CompressSamples(slot(), main_.store().CompressChoice); }))
                DrawSlotCurves(currentView(slot()));
        }
    }
    takeSlot();
    slot().GraphMode = modes.SavedMode;
    if (readoutMode())
        ShowCursorValues();
}

void Tgraf::xachsennormClick()
{
    takeSlot();
    GraphModeState& modes = main_.modes();
    {
        // The same dialog class as in compress1Click; the mode stored in the slot is what differs
        // while it runs.
        Tvergroess dlg(main_.store(), main_.magnification(), this);
        modes.SavedMode = slot().GraphMode;
        slot().GraphMode = kGraphModeXAxis;
        if (runModal(dlg) == QDialog::Accepted) {
            takeSlot();
            // The new scale in the view the window shows.
            if (runCommand([&] { deriveValueBand(slot()); }))
                DrawSlotCurves(currentView(slot()));
        }
    }
    takeSlot();
    slot().GraphMode = modes.SavedMode;
    if (readoutMode())
        ShowCursorValues();
    // The scale is kept with the picture, after Cancel as well (then unchanged).
    runCommand([&] { WritePictureSettings(main_.store()); });
}

void Tgraf::Cut1Click()
{
    runCommand([&] { modeMachine().startCut(); });
}

// Returns the slot to its normal view. A readout survives and gets a new cursor column; other
// modes are ended. The steps on the menu come before the redraw, which uses the flags and the pen
// width set here.
void Tgraf::Reset1Click()
{
    takeSlot();
    BusyCursor busy;
    PictureSlot& s = slot();
    s.BoldCurves = false;
    s.ConnectPoints = false;
    // Flags and menu pairs have to change together, because FormActivate derives the flags from
    // the enabled items.
    item(QStringLiteral("Fett1"))->setEnabled(true);
    item(QStringLiteral("Einfach1"))->setEnabled(false);
    item(QStringLiteral("Verbinden1"))->setEnabled(true);
    item(QStringLiteral("Verbindungaufheben1"))->setEnabled(false);
    canvas().setPenWidth(1);
    if (s.GraphMode != kGraphModeNone && s.GraphMode != kGraphModeReadout) {
        EndGraphMode();
    } else if (s.GraphMode == kGraphModeNone && !atStandardSize()) {
        // A resized window comes back to its standard size; the readout keeps its status band.
        setStandardSize();
        layoutParts();
    }
    // Ending the mode may have moved CurrentSlot, and ResetSlotView gets the store without a slot
    // number.
    takeSlot();
    // The normal view again: the readout stretch is gone with it.
    for (const char* name : {"Interpolation1", "Stretch1", "Compress1", "Maximum1", "Minimum1"})
        item(QString::fromLatin1(name))->setEnabled(true);
    if (!runCommand([&] { ResetSlotView(main_.store()); }))
        return;
    ShowSampleRange(1, kMaxSamples + 1);
    if (readoutMode()) {
        // The old column belongs to the view before the reset, so a new one is computed before the
        // values are read.
        int left = 0;
        if (runCommand([&] { left = cursorColumnAfterReset(slot()); }))
            setCursorColumn(left);
        ShowCursorValues();
    }
}

// --- Display commands -----------------------------------------------------------------------------------

void Tgraf::Fett1Click()
{
    takeSlot();
    item(QStringLiteral("Fett1"))->setEnabled(false);
    item(QStringLiteral("Einfach1"))->setEnabled(true);
    slot().BoldCurves = true;
    // Set before the redraw: the canvas keeps the pen width and draws the curves with it.
    canvas().setPenWidth(2);
    // Goes to the full width even from a stretched view, unlike the commands for connecting
    // points.
    DrawSlotCurves(kDrawFullWidth);
}

void Tgraf::Einfach1Click()
{
    takeSlot();
    item(QStringLiteral("Fett1"))->setEnabled(true);
    item(QStringLiteral("Einfach1"))->setEnabled(false);
    slot().BoldCurves = false;
    canvas().setPenWidth(1);
    DrawSlotCurves(kDrawFullWidth);
}

void Tgraf::Verbinden1Click()
{
    takeSlot();
    item(QStringLiteral("Verbinden1"))->setEnabled(false);
    item(QStringLiteral("Verbindungaufheben1"))->setEnabled(true);
    slot().ConnectPoints = true;
    // Keeps the present view by working out the variant from the step: step 1 gives variant 2,
    // step 2 gives variant 1.
    DrawSlotCurves(3 - slot().StepWidth);
}

void Tgraf::Verbindungaufheben1Click()
{
    takeSlot();
    item(QStringLiteral("Verbinden1"))->setEnabled(true);
    item(QStringLiteral("Verbindungaufheben1"))->setEnabled(false);
    slot().ConnectPoints = false;
    DrawSlotCurves(3 - slot().StepWidth);
}

// The close is put off to the event loop, because closing the main window also closes this one
// while its menu handler is still running. With the main window as context, the call is dropped if
// that window is gone by then.
void Tgraf::Ende1Click()
{
    // Ends the program; the main window closes its children first.
    QTimer::singleShot(0, &main_, [m = &main_] { m->close(); });
}

void Tgraf::NchstesBild1Click()
{
    takeSlot();
    main_.loader().NchstesBild1Click(tag_);
}

// --- Closing -----------------------------------------------------------------------------------------

void Tgraf::closeEvent(QCloseEvent* e)
{
    // A second close event must not free the slot or lower the window count again.
    if (!closed_) {
        closed_ = true;
        CurveStore& store = main_.store();
        store.CurrentSlot = static_cast<std::uint8_t>(tag_);
        PictureSlot& s = store.current();
        s.InUse = false;
        // The slot's binary display and zoom window close with it.
        main_.closeSlotWindows(tag_);
        // Closing the dependent windows may have changed CurrentSlot, and ResetPictureSlot acts on
        // the store without being told a slot.
        store.CurrentSlot = static_cast<std::uint8_t>(tag_);
        store.ResetPictureSlot();
        // A window without data blocks does not lower the count. The blocks are freed once the
        // dependent windows are closed.
        if (s.ReadData || s.ShownData) {
            s.freeSampleBlocks();
            if (store.OpenWindowCount > 0)
                --store.OpenWindowCount;
        }
        main_.childWindowClosed(subWindow());
        // With no picture open "Bild laden" is there again (a binary display turned it off).
        bool anyOpen = false;
        // This window's slot was marked unused above, so it does not count itself; after the last
        // picture closes the scan finds nothing.
        for (int n = 1; n <= kSlotCount; ++n)
            anyOpen = anyOpen || store.slot(n).InUse;
        if (!anyOpen)
            main_.item(QStringLiteral("Bildladen1"))->setEnabled(true);
    }
    e->accept();
}

} // namespace qvxview::ui
