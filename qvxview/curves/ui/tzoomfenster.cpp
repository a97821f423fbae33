/*
 * Shows an enlarged part of one slot's curves in an MDI child window and lets the user zoom again,
 * read values at a cursor, change the line style, export, save and print. openOn() copies the
 * slot's shown samples into copy_, and the zooms, redraws, readouts and saving work with that
 * copy. The slot's GraphMode decides what mouse and keys do. Since the store has one CurrentSlot
 * for all windows, handlers call takeSlot() before they work on the slot. Closing the window
 * restores the slot's scale for its curve window.
 */
#include "qvxview/curves/ui/tzoomfenster.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/paths.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/picturesettings.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/printerseam.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tmainform.h"
#include "qvxview/curves/ui/windowparts.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>

namespace qvxview::ui {

namespace {

constexpr int kPanelHeight = 30;
// The cursor line covers rows 40 to 454 of the picture (40 + 415 = 455).
constexpr int kCursorTop = 40;
constexpr int kCursorHeight = 415;

} // namespace

// The slot's colours and line style are read here, so its settings must be in place before the
// window is made. The samples follow with openOn(). The window keeps a reference to the main form,
// which must outlive it.
Tzoomfenster::Tzoomfenster(TMainForm& main, int slot)
    : QWidget(nullptr), main_(main), tag_(slot), copy_(std::make_unique<SampleBlock>()),
      menu_([this](const QString& name) { runHandler(name); })
{
    setObjectName(QStringLiteral("zoomfenster"));
    // Closing frees the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    image_ = new GraphImage(kGraphPictureWidth, kGraphPictureHeight, this);
    image_->canvas().fillRect(0, 0, kGraphPictureWidth, kGraphPictureHeight, clWhite);
    image_->onPress = [this](Qt::MouseButton b, QPoint p) { imagePressed(b, p); };
    image_->onMove = [this](Qt::MouseButtons b, QPoint p) { imageMoved(b, p); };
    image_->onRelease = [this](Qt::MouseButton b, QPoint p) { imageReleased(b, p); };

    const PictureSlot& s = main_.store().slot(tag_);
    for (int i = 1; i <= kMaxCurves; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        auto make = [&](const QString& text, const QString& name, int y) {
            auto* l = new QLabel(text, image_);
            l->setObjectName(name);
            // Labels are 42 wide at a spacing of 40: curve 3 starts at 40 * 2 + 10 = 90 and
            // overlaps its neighbour by 2 pixels. They are children of the image and transparent,
            // so the plot shows through.
            l->setGeometry(40 * (i - 1) + 10, y, 42, 16);
            l->setAlignment(Qt::AlignCenter);
            l->setFont(slotLabelFont());
            l->setAttribute(Qt::WA_TranslucentBackground);
            setLabelTextColour(l, s.CurveColours[k]);
            return l;
        };
        names_[k] = make(QStringLiteral("Var"), QStringLiteral("NameLabel%1").arg(i), 3);
        values_[k] = make(QStringLiteral("0.000"), QStringLiteral("ValueLabel%1").arg(i), 16);
        values_[k]->hide();
    }

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setAutoFillBackground(true);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, kActiveCaptionColour);
    panel_->setPalette(pp);
    auto status = [this](const char* name, int x, int w) {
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
    label10_ = status("Label10", 280, 201);
    label9_ = status("Label9", 495, 150);
    // The band appears only with the readout; layoutParts() looks at this state to divide the
    // height.
    panel_->hide();

    buildMenus();
    // The menus must exist before their items are looked up. In each pair, the item that matches
    // the slot's present state is disabled, and the click handlers keep it that way.
    item(QStringLiteral("Fett1"))->setEnabled(!s.BoldCurves);
    item(QStringLiteral("Einfach1"))->setEnabled(s.BoldCurves);
    item(QStringLiteral("verbinden1"))->setEnabled(!s.ConnectPoints);
    item(QStringLiteral("Verbindungaufheben1"))->setEnabled(s.ConnectPoints);
    image_->canvas().setPenWidth(s.BoldCurves ? 2 : 1);
    setWindowTitle(QStringLiteral("Zoom :") + s.FileName);
    resize(kGraphPictureWidth, kGraphPictureHeight);
    layoutParts();
    main_.setArrangeItemsEnabled(true);
}

Tzoomfenster::~Tzoomfenster() = default;

PictureSlot& Tzoomfenster::slot()
{
    return main_.store().slot(tag_);
}

// Gives nullptr while the window is not wrapped in an MDI child; Ende1Click() handles that case.
QMdiSubWindow* Tzoomfenster::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QImage Tzoomfenster::picture() const
{
    return image_->picture();
}

bool Tzoomfenster::cursorVisible() const
{
    return image_->cursorVisible();
}

int Tzoomfenster::cursorColumn() const
{
    return image_->cursorColumn();
}

// Moves the line sideways only; its visibility, top and height stay as they were.
void Tzoomfenster::setCursorColumn(int left)
{
    image_->setCursorLine(image_->cursorVisible(), left, image_->cursorTop(), image_->cursorHeight());
}

// Makes this window's slot the one the store works on. Any other window may have changed
// CurrentSlot in the meantime, also while a dialog was open.
void Tzoomfenster::takeSlot()
{
    main_.store().CurrentSlot = static_cast<std::uint8_t>(tag_);
}

bool Tzoomfenster::readoutMode() const
{
    return main_.store().slot(tag_).GraphMode == kGraphModeReadout;
}

// --- Menus -------------------------------------------------------------------------------------------

void Tzoomfenster::buildMenus()
{
    // Each call appends to menuBar_, so the order of the calls here is the order of the list.
    auto menu = [this](const QString& name, const QString& caption) {
        QMenu* m = menu_.addMenu(this, name, caption);
        menuBar_ << m->menuAction();
        return m;
    };
    QMenu* ausgabe = menu(QStringLiteral("Ausgabe1"), QStringLiteral("&Ausgabe"));
    menu_.add(ausgabe, QStringLiteral("Exportieren1"), QStringLiteral("Exportieren"), QStringLiteral("Exportieren1Click"));
    menu_.add(ausgabe, QStringLiteral("Drucken1"), QStringLiteral("Drucken"), QStringLiteral("Drucken1Click"));
    // Item names and handler names do not match here: the item "Ende1" saves, and the handler
    // Ende1Click belongs to "Zoomfensterschlieen1". Callers of runHandler() pass the item name.
    menu_.add(ausgabe, QStringLiteral("Ende1"), QStringLiteral("Speichern unter"), QStringLiteral("Speichernunter1Click"));
    menu_.add(ausgabe, QStringLiteral("Zoomfensterschlieen1"), QStringLiteral("Zoomfenster schließen"), QStringLiteral("Ende1Click"));
    QMenu* kurven = menu(QStringLiteral("Kurven1"), QStringLiteral("&Kurven"));
    menu_.add(kurven, QStringLiteral("Fett1"), QStringLiteral("Fett"), QStringLiteral("Fett1Click"));
    menu_.add(kurven, QStringLiteral("Einfach1"), QStringLiteral("Einfach"), QStringLiteral("Einfach1Click"));
    menu_.add(kurven, QStringLiteral("verbinden1"), QStringLiteral("Punkte verbinden"), QStringLiteral("verbinden1Click"));
    menu_.add(kurven, QStringLiteral("Verbindungaufheben1"), QStringLiteral("Verbindung aufheben"),
              QStringLiteral("Verbindungaufheben1Click"));
    menuBar_ << menu_.addTop(this, QStringLiteral("Getwert1"), QStringLiteral("&Getwert"), QStringLiteral("Getwert1Click"));
    menuBar_ << menu_.addTop(this, QStringLiteral("Zoom1"), QStringLiteral("&Zoom"), QStringLiteral("Zoom1Click"));
}

// Takes an item's component name, not a handler name. A missing or disabled item does nothing, so
// a call from code obeys the same locks as the menu. The item's handler name is then looked up in
// the table below.
void Tzoomfenster::runHandler(const QString& name)
{
    QAction* a = item(name);
    if (!a || !a->isEnabled())
        return;
    using Handler = void (Tzoomfenster::*)();
    // One table serves all zoom windows: it holds member pointers, which are applied to this
    // window at the call.
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("Exportieren1Click"), &Tzoomfenster::Exportieren1Click},
        {QStringLiteral("Drucken1Click"), &Tzoomfenster::Drucken1Click},
        {QStringLiteral("Speichernunter1Click"), &Tzoomfenster::Speichernunter1Click},
        {QStringLiteral("Ende1Click"), &Tzoomfenster::Ende1Click},
        {QStringLiteral("Fett1Click"), &Tzoomfenster::Fett1Click},
        {QStringLiteral("Einfach1Click"), &Tzoomfenster::Einfach1Click},
        {QStringLiteral("verbinden1Click"), &Tzoomfenster::verbinden1Click},
        {QStringLiteral("Verbindungaufheben1Click"), &Tzoomfenster::Verbindungaufheben1Click},
        {QStringLiteral("Getwert1Click"), &Tzoomfenster::Getwert1Click},
        {QStringLiteral("Zoom1Click"), &Tzoomfenster::Zoom1Click},
    };
    const auto it = handlers.constFind(menu_.handler(name));
    if (it != handlers.constEnd())
        (this->*it.value())();
}

// --- Layout ------------------------------------------------------------------------------------------

void Tzoomfenster::layoutParts()
{
    // isVisibleTo() asks whether the band would show once the window does, so the layout is also
    // right before the window is first shown. At a height of 500 with the band, the image gets 470
    // rows and the band starts at row 470.
    const bool band = panel_->isVisibleTo(this);
    image_->setGeometry(0, 0, width(), band ? std::max(0, height() - kPanelHeight) : height());
    panel_->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
}

// Also puts the width back to the picture's. The layout is done here explicitly because an
// unchanged size need not bring a resize event.
void Tzoomfenster::setClientHeight(int height)
{
    setClientSize(subWindow(), this, QSize(kGraphPictureWidth, height));
    layoutParts();
}

void Tzoomfenster::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutParts();
}

// --- Zoom ----------------------------------------------------------------------------------------------

void Tzoomfenster::refreshNameLabels()
{
    const PictureSlot& s = slot();
    for (int i = 1; i <= kMaxCurves; ++i)
        nameLabel(i)->setText(s.CurveNames[static_cast<std::size_t>(i - 1)]);
}

// Takes the samples first and zooms only when that worked. A slot without shown samples raises a
// range fault inside runCommand(), which then returns false, and the picture stays white.
void Tzoomfenster::openOn(const ZoomRectangle& picked)
{
    takeSlot();
    if (!runCommand([&] {
            if (!slot().ShownData)
                qvxview::raise(ArithmeticFault::Range);
            *copy_ = *slot().ShownData;
        }))
        return;
    ExecuteZoom(picked);
}

// Zooms to a rectangle picked on the picture. After a fault or an empty step, the names, caption
// and cursor values keep their old contents. The free function needs its namespace because this
// method hides it.
void Tzoomfenster::ExecuteZoom(const ZoomRectangle& picked)
{
    // The inner block ends the busy cursor before the readout is refreshed.
    takeSlot();
    {
        BusyCursor busy;
        ZoomStep step;
        if (!runCommand([&] { step = qvxview::ExecuteZoom(image_->canvas(), slot(), *copy_, picked); }) || step.empty) {
            image_->update();
            return;
        }
        refreshNameLabels();
        const PictureSlot& s = slot();
        setWindowTitle(zoomCaption(s.FileName, s.ZoomXFactor, s.ZoomYFactor));
        image_->update();
    }
    // The cursor stays in its column, but after the zoom that column stands for other samples.
    if (cursorVisible())
        ShowZoomCursorValues();
}

// Arms the picking of a rectangle: press sets one corner, release the other. The item stays
// disabled until the release or Esc ends the pick.
void Tzoomfenster::Zoom1Click()
{
    takeSlot();
    slot().GraphMode = kGraphModeZoom;
    image_->setCursor(Qt::CrossCursor);
    picked_.clear();
    item(QStringLiteral("Zoom1"))->setEnabled(false);
}

void Tzoomfenster::imagePressed(Qt::MouseButton button, QPoint pos)
{
    takeSlot();
    // Any mouse button can set the first corner; once it is set, a further press does not move it.
    if (slot().GraphMode == kGraphModeZoom && !picked_.firstCornerSet()) {
        picked_.x1 = pos.x();
        picked_.y1 = pos.y();
        image_->setZoomShape(true, QRect(pos, QSize(1, 1)));
        return;
    }
    if (button == Qt::LeftButton && cursorVisible() && image_->lineAt(pos, 2) == -1)
        dragging_ = true;
}

// Uses the slot of the active child rather than this window's own, so moving the mouse over an
// inactive zoom window does not take CurrentSlot away from the active one. A tag of 0 leaves it
// unchanged.
void Tzoomfenster::imageMoved(Qt::MouseButtons buttons, QPoint pos)
{
    if (const int t = main_.activeSlotTag())
        main_.store().CurrentSlot = static_cast<std::uint8_t>(t);
    if (slot().GraphMode == kGraphModeZoom && picked_.firstCornerSet()) {
        // The size may be negative: a press at (100, 80) and a move to (70, 120) give width -30
        // and height 40. The corners are not sorted here or on release.
        image_->setZoomShape(true, QRect(picked_.x1, picked_.y1, pos.x() - picked_.x1, pos.y() - picked_.y1));
        return;
    }
    if (dragging_ && (buttons & Qt::LeftButton)) {
        setCursorColumn(pos.x());
        ShowZoomCursorValues();
    }
}

// The order of the cases matters: the end of a cursor drag comes first and does nothing more,
// since the moves already placed the line. Then comes the second corner of a zoom, and last a
// plain left click, which puts the cursor at the mouse.
void Tzoomfenster::imageReleased(Qt::MouseButton button, QPoint pos)
{
    takeSlot();
    if (dragging_) {
        dragging_ = false;
        return;
    }
    if (slot().GraphMode == kGraphModeZoom) {
        // A release without a press on the plot picks nothing.
        if (!picked_.firstCornerSet())
            return;
        picked_.x2 = pos.x();
        picked_.y2 = pos.y();
        image_->unsetCursor();
        const ZoomRectangle picked = picked_;
        ExecuteZoom(picked);
        // The pick ends here whether or not the zoom succeeded, so a new one has to be started
        // from the menu.
        takeSlot();
        slot().GraphMode = kGraphModeNone;
        image_->setZoomShape(false, QRect());
        picked_.clear();
        item(QStringLiteral("Zoom1"))->setEnabled(true);
        return;
    }
    if (button == Qt::LeftButton && cursorVisible()) {
        setCursorColumn(pos.x());
        ShowZoomCursorValues();
    }
}

void Tzoomfenster::mouseMoveEvent(QMouseEvent* e)
{
    if (const int t = main_.activeSlotTag())
        main_.store().CurrentSlot = static_cast<std::uint8_t>(t);
    QWidget::mouseMoveEvent(e);
}

// --- Readout ----------------------------------------------------------------------------------------

void Tzoomfenster::Getwert1Click()
{
    // The mode is set first and the cursor placed next, because the values are read at the
    // cursor's column.
    takeSlot();
    slot().GraphMode = kGraphModeReadout;
    StartZoomReadout();
    ShowZoomCursorValues();
}

// Puts the cursor at the first plot column and opens the value band. The borders it resets belong
// to the main form and are shared with the other windows.
void Tzoomfenster::StartZoomReadout()
{
    main_.modes().LeftBorder = -1;
    main_.modes().RightBorder = -1;
    image_->setCursorLine(true, kFirstPlotColumn, kCursorTop, kCursorHeight);
    // The band must be shown before the height is set, since layoutParts() takes its rows off the
    // image only while it is visible. The client area grows by the same 30 rows, so the picture
    // keeps its height.
    panel_->show();
    setClientHeight(kGraphPictureHeight + kPanelHeight);
    for (QLabel* v : values_) {
        v->setText(QStringLiteral("0.000"));
        v->show();
    }
}

// Fills the value labels and the band from the samples at the cursor column. The column that comes
// back replaces the one asked for, so line and values agree. If the readout fails, the line and
// the old texts stay.
void Tzoomfenster::ShowZoomCursorValues()
{
    takeSlot();
    runCommand([&] {
        const ZoomReadout r = qvxview::ShowZoomCursorValues(slot(), *copy_, cursorColumn());
        setCursorColumn(r.left);
        label9_->setText(r.xValue);
        label10_->setText(r.samplePosition);
        for (int i = 1; i <= kMaxCurves; ++i)
            valueLabel(i)->setText(r.values[static_cast<std::size_t>(i - 1)]);
    });
}

// Leaves the zoom mode set on purpose of the caller: FormKeyDown() tests for that mode right
// afterwards, so the same Esc also clears the pick, enables "Zoom1" and sets the mode to none.
void Tzoomfenster::EndZoomReadout()
{
    takeSlot();
    slot().GraphMode = kGraphModeZoom;
    main_.modes().LeftBorder = -1;
    for (QLabel* v : values_)
        v->hide();
    image_->setCursorLine(false, kValueAxisColumn, image_->cursorTop(), image_->cursorHeight());
    // Hidden before the height is set, so that layoutParts() gives the whole client area to the
    // image.
    panel_->hide();
    setClientHeight(kGraphPictureHeight);
}

// F1 opens the help for the present state. With the cursor shown, Esc ends the readout and other
// keys go to the cursor. Esc then also ends a zoom pick, which works without a cursor too.
void Tzoomfenster::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    takeSlot();
    if (key == Qt::Key_F1) {
        ddc::helpContext(cursorVisible() ? kZoomReadoutHelpContext : kZoomHelpContext);
        return;
    }
    if (cursorVisible()) {
        if (key == Qt::Key_Escape) {
            EndZoomReadout();
        } else {
            // Keys other than these four still go through as Other and refresh the values.
            CursorKey k = CursorKey::Other;
            switch (key) {
            case Qt::Key_Right: k = CursorKey::Right; break;
            case Qt::Key_Left: k = CursorKey::Left; break;
            case Qt::Key_End: k = CursorKey::End; break;
            case Qt::Key_Home: k = CursorKey::Home; break;
            default: break;
            }
            // True only for Ctrl without Shift, Alt or Meta. The keypad flag is not in the mask,
            // so arrow keys on the keypad count the same.
            const bool ctrlOnly = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                                  Qt::ControlModifier;
            setCursorColumn(cursorColumnAfterKey(cursorColumn(), k, ctrlOnly));
            ShowZoomCursorValues();
        }
    }
    // Tested after the readout part because EndZoomReadout() may just have set the zoom mode.
    takeSlot();
    if (key == Qt::Key_Escape && slot().GraphMode == kGraphModeZoom) {
        image_->unsetCursor();
        image_->setZoomShape(false, QRect());
        picked_.clear();
        slot().GraphMode = kGraphModeNone;
        item(QStringLiteral("Zoom1"))->setEnabled(true);
    }
}

void Tzoomfenster::keyPressEvent(QKeyEvent* e)
{
    FormKeyDown(e->key(), e->modifiers());
    // Accepting every key, used or not, keeps it from travelling on to the parent window.
    e->accept();
}

// Ends the slot's mode when another window becomes active. It addresses the slot by tag and leaves
// CurrentSlot alone, which may already belong to the new window. After closing it does nothing, as
// closeEvent() has reset the mode.
void Tzoomfenster::FormDeactivate()
{
    if (closed_)
        return;
    main_.store().slot(tag_).GraphMode = kGraphModeNone;
}

// --- Line width and connection ------------------------------------------------------------------------

void Tzoomfenster::redrawOver()
{
    // Draws on top of the present picture. That is enough for bold or connected curves, which only
    // add pixels.
    takeSlot();
    BusyCursor busy;
    runCommand([&] { DrawSlotCurves(image_->canvas(), slot(), kDrawFullWidth, copy_.get()); });
    refreshNameLabels();
    image_->update();
}

void Tzoomfenster::redrawClean()
{
    // Redraws the zoomed picture from the copy, for the commands that make lines thinner or remove
    // connections: drawing over the old picture would leave the old pixels standing.
    takeSlot();
    BusyCursor busy;
    runCommand([&] { RedrawZoom(image_->canvas(), slot(), *copy_); });
    refreshNameLabels();
    image_->update();
}

void Tzoomfenster::Fett1Click()
{
    takeSlot();
    item(QStringLiteral("Fett1"))->setEnabled(false);
    item(QStringLiteral("Einfach1"))->setEnabled(true);
    slot().BoldCurves = true;
    // The canvas keeps its own pen width, so it has to follow BoldCurves before the redraw.
    image_->canvas().setPenWidth(2);
    redrawOver();
}

void Tzoomfenster::Einfach1Click()
{
    takeSlot();
    item(QStringLiteral("Fett1"))->setEnabled(true);
    item(QStringLiteral("Einfach1"))->setEnabled(false);
    slot().BoldCurves = false;
    image_->canvas().setPenWidth(1);
    redrawClean();
}

void Tzoomfenster::verbinden1Click()
{
    takeSlot();
    item(QStringLiteral("verbinden1"))->setEnabled(false);
    item(QStringLiteral("Verbindungaufheben1"))->setEnabled(true);
    slot().ConnectPoints = true;
    redrawOver();
}

void Tzoomfenster::Verbindungaufheben1Click()
{
    takeSlot();
    item(QStringLiteral("verbinden1"))->setEnabled(true);
    item(QStringLiteral("Verbindungaufheben1"))->setEnabled(false);
    slot().ConnectPoints = false;
    redrawClean();
}

// --- Export, saving, printing ----------------------------------------------------------------------

QImage Tzoomfenster::RenderZoomBitmap() const
{
    // Composes the export picture by hand, because name labels, value band and cursor line are
    // separate from the stored picture. Below a picture of 400 rows it adds 35, or 65 in readout
    // mode, where the band takes the lowest 30: rows 435 to 464 of 465.
    const bool readout = readoutMode();
    const QImage pic = image_->picture();
    QImage out(pic.width(), pic.height() + (readout ? 65 : 35), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, pic);
    p.setFont(slotLabelFont());
    const QFontMetrics fm(p.font());
    const CurveStore& store = main_.store();
    for (int i = 1; i <= kMaxCurves; ++i) {
        p.setPen(QColor::fromRgb(rgbOf(store.DefaultColours[static_cast<std::size_t>(i - 1)])));
        const QLabel* n = nameLabel(i);
        // drawText() with a point places the baseline, so the ascent is added to get the label's
        // top. Texts are cut to 20 characters.
        p.drawText(QPoint(n->x() + 20, n->y() + 5 + fm.ascent()), n->text().left(20));
        if (readout) {
            const QLabel* v = valueLabel(i);
            p.drawText(QPoint(v->x() + 20, v->y() + 5 + fm.ascent()), v->text().left(20));
        }
    }
    if (readout && panel_->isVisibleTo(this)) {
        const int h = out.height();
        p.fillRect(QRect(0, h - 30, out.width(), 30), kActiveCaptionColour);
        p.setPen(Qt::black);
        auto box = [&](int l, int t, int r, int b, const QString& text, int tx) {
            p.fillRect(QRect(l, t, r - l, b - t), Qt::white);
            p.drawText(QPoint(tx, t + fm.ascent()), text);
        };
        if (label10_->isVisibleTo(this))
            box(295, h - 24, 495, h - 8, label10_->text(), 300);
        box(505, h - 24, 655, h - 8, label9_->text(), 510);
        // Starts 5 rows lower and is 5 shorter, so the lower end stays: 40 + 5 = 45 with height
        // 410 ends at 455, like the line on screen.
        p.fillRect(QRect(image_->cursorColumn(), image_->cursorTop() + 5, 1, image_->cursorHeight() - 5), Qt::black);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // Qt outlines a rectangle one pixel beyond its width and height, hence the - 1 to keep the
    // frame inside the image.
    p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    return out;
}

void Tzoomfenster::Exportieren1Click()
{
    takeSlot();
    ddc::FileRequest r;
    r.dir = dialogStartDirectory(main_.settings().DataDirectory);
    r.filter = kWindowBitmapFilter;
    r.fileName = windowBitmapProposal(slot().FileName, kZoomBitmapSuffix);
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    // Other windows can change CurrentSlot while the dialog is open, so it is taken again. An
    // empty name means that nothing was chosen.
    takeSlot();
    if (chosen.isEmpty())
        return;
    if (!saveBitmap(RenderZoomBitmap(), chosen))
        ddc::showMessage(cannotWriteText(chosen), ddc::MsgIcon::Error);
}

void Tzoomfenster::Speichernunter1Click()
{
    takeSlot();
    ddc::FileRequest r;
    r.dir = dialogStartDirectory(main_.settings().DataDirectory);
    r.filter = kPictureSaveFilter;
    r.fileName = ddc::fileNameOf(zoomSaveProposal(slot().FileName));
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    takeSlot();
    if (chosen.isEmpty())
        return;
    // The enlarged samples under the new name, with its settings; the slot keeps its own name.
    const bool saved = runCommand([&] {
        // Both writers take the store, not a slot, and so depend on the CurrentSlot set above.
        // Settings and samples share one command: if the settings fail, the samples are not
        // written and the caption stays.
        WritePictureSettings(main_.store(), chosen);
        WritePictureFile(main_.store(), chosen, copy_.get(), kMaxSamples);
    });
    if (saved) {
        const PictureSlot& s = slot();
        setWindowTitle(zoomCaption(chosen, s.ZoomXFactor, s.ZoomYFactor));
    }
}

// Draws names, values, cursor and caption into the picture itself, without the extra rows of
// RenderZoomBitmap(). The conversion gives an image of its own, so the shown picture is not
// touched.
QImage Tzoomfenster::PrintBitmap() const
{
    const bool readout = readoutMode();
    QImage out = image_->picture().convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    p.setFont(slotLabelFont());
    const int ascent = QFontMetrics(p.font()).ascent();
    const CurveStore& store = main_.store();
    for (int i = 1; i <= kMaxCurves; ++i) {
        // Closer spacing than on screen: curve 4 starts at 38 * 3 + 30 = 144.
        const int x = 38 * (i - 1) + 30;
        p.setPen(QColor::fromRgb(rgbOf(store.DefaultColours[static_cast<std::size_t>(i - 1)])));
        p.drawText(QPoint(x, 15 + ascent), nameLabel(i)->text());
        if (readout)
            p.drawText(QPoint(x, 30 + ascent), valueLabel(i)->text());
    }
    p.setPen(Qt::black);
    const int h = out.height();
    if (readout) {
        // Leaves 70 rows free at top and bottom: in a picture of 400 rows the line has 260, from
        // 70 to 329.
        p.fillRect(QRect(image_->cursorColumn(), 70, 1, h - 140), Qt::black);
        p.drawText(QPoint(450, h - 40 + ascent), label9_->text());
        p.drawText(QPoint(450, h - 20 + ascent), label10_->text());
    }
    p.drawText(QPoint(40, h - 20 + ascent), windowTitle());
    p.end();
    return out;
}

void Tzoomfenster::Drucken1Click()
{
    takeSlot();
    // A null printer means that the user cancelled, and nothing is rendered.
    std::unique_ptr<QPrinter> printer = main_.choosePrinter(&main_);
    if (!printer)
        return;
    const QImage picture = PrintBitmap();
    BusyCursor busy;
    runCommand([&] { printPictureStretched(*printer, picture); });
}

// --- Closing ---------------------------------------------------------------------------------------

void Tzoomfenster::Ende1Click()
{
    // Closes the MDI child rather than the widget inside it, so that the frame goes too;
    // closeEvent() is reached either way.
    if (QMdiSubWindow* sub = subWindow())
        sub->close();
    else
        close();
}

void Tzoomfenster::closeEvent(QCloseEvent* e)
{
    // The clean-up runs once, even if a second close event arrives. Setting closed_ first also
    // stops FormDeactivate() from touching the slot while the window goes away.
    if (!closed_) {
        closed_ = true;
        CurveStore& store = main_.store();
        store.CurrentSlot = static_cast<std::uint8_t>(tag_);
        PictureSlot& s = store.current();
        main_.childWindowClosed(subWindow());
        // The curve window may already be gone. If it is there, its zoom item is enabled again, as
        // the slot's zoom window is closing.
        if (Tgraf* g = main_.curveWindowOfSlot(tag_))
            g->item(QStringLiteral("Zoom1"))->setEnabled(true);
        s.GraphMode = kGraphModeNone;
        // The curve window's scale again; the curve window itself is not redrawn.
        runCommand([&] { restoreAfterZoom(s); });
    }
    // Closing is never refused, not even when restoring the scale fails.
    e->accept();
}

} // namespace qvxview::ui
