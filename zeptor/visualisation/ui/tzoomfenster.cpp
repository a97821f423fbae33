/*
 * Shows one enlarged range of a recorded course, lets the user enlarge it further and reads values
 * out under a movable cursor line. Mouse events of the picture come through eventFilter(), where
 * zoom mode takes precedence over the readout; keys come through keyPressEvent(). A finished
 * rectangle goes to zoomausfuehren(), which updates the range in zoom_, copies it to the program's
 * globals and redraws. Scale and colours are kept as copies, so the window goes on working after
 * the visualisation has closed. Closing the window writes starting values back to the globals.
 */
#include "zeptor/visualisation/ui/tzoomfenster.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/ui/tcolorqt.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/visualisation/varsetfile.h"
#include "zeptor/visualisation/ui/tfrmgetwert.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

namespace zeptor {

namespace {

constexpr int kLabelWidth = 40;
// The cursor's Home and End columns in picture pixels: 41 to 640 makes 600 columns.
constexpr int kFirstColumn = 41;
constexpr int kLastColumn = 640;

// Only the directory is shortened to dirChars; the file name is always appended whole, so it stays
// readable in the title.
QString runFile(const Pelk1glb& g, int dirChars)
{
    return ddc::shortenPath(ddc::dirOf(g.Simfile), dirChars) + ddc::fileNameOf(g.Simfile);
}

} // namespace

// Takes over the course copy and builds the widgets, but draws no curves: the picture is filled by
// draw(), which runs from zoomausfuehren(). Both viewer and gsim may be null.
Tzoomfenster::Tzoomfenster(TfrmZeptor& main, TfrmGetWert* viewer, TfrmGSim* gsim, std::vector<CoursePoint> copy,
                           const ZoomRange& range, QWidget* panel)
    : TCourseChild(main, panel), viewer_(viewer), gsim_(gsim), zoom_(std::move(copy), range)
{
    setObjectName(QStringLiteral("zoomfenster"));
    const Pelk1glb& g = main_.globals();
    if (gsim_)
        colours_ = gsim_->visu().allefarben;
    // Called for its side effect: it fills scale_, which draw() and the readout use directly.
    // Without a visualisation scale_ keeps its default.
    scale();

    labels_ = new QWidget(this);
    labels_->setObjectName(QStringLiteral("Panel2"));
    labels_->setGeometry(0, 0, kPictureWidth, kPanelHeight);
    // Channels count from 1 and the arrays from 0. Each channel has its name above its value in a
    // 40 pixel column; channel 16 starts at 10 + 15 * 40 = 610 and ends inside the 680 pixel
    // picture.
    for (int k = 1; k <= 16; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        auto* n = new QLabel(g.Zuweis_Z[i], labels_);
        n->setObjectName(QStringLiteral("varnamelabel") + QString::number(k));
        auto* v = new QLabel(labels_);
        v->setObjectName(QStringLiteral("wertlabel") + QString::number(k));
        for (QLabel* l : {n, v}) {
            l->setFont(courseLabelFont());
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, ddc::toQColor(colours_[i]));
            l->setPalette(p);
        }
        n->setGeometry(10 + (k - 1) * kLabelWidth, 1, kLabelWidth - 2, 14);
        v->setGeometry(10 + (k - 1) * kLabelWidth, 15, kLabelWidth - 2, 14);
        names_[i] = n;
        values_[i] = v;
    }
    picture_ = new TSurfaceBox(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setGeometry(0, kPanelHeight, kPictureWidth, kPictureHeight);
    picture_->surface().resize(kPictureWidth, kPictureHeight);
    picture_->installEventFilter(this);
    picture_->setMouseTracking(true);
    cursor_ = new QWidget(picture_);
    cursor_->setObjectName(QStringLiteral("Shape1"));
    // The line lies on top of the picture as its child. Letting mouse events through means that a
    // press or drag right on the line still reaches the picture and its event filter.
    cursor_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cursor_->setAutoFillBackground(true);
    QPalette black = cursor_->palette();
    black.setColor(QPalette::Window, Qt::black);
    cursor_->setPalette(black);
    cursor_->hide();
    box_ = new TZoomBox(picture_);
    box_->setObjectName(QStringLiteral("zoomshape"));

    readout_ = new QWidget(this);
    readout_->setObjectName(QStringLiteral("Panel1"));
    label9_ = new QLabel(readout_);
    label9_->setObjectName(QStringLiteral("Label9"));
    label9_->setGeometry(10, 6, 200, 18);
    label10_ = new QLabel(readout_);
    label10_->setObjectName(QStringLiteral("Label10"));
    label10_->setGeometry(230, 6, 240, 18);
    readout_->hide();

    pnlZoom = new QToolBar(this);
    pnlZoom->setObjectName(QStringLiteral("pnlZoom"));
    pnlZoom->setFixedHeight(30);
    pnlZoom->hide();
    setLentToolBar(pnlZoom);

    buildMenus();
    setWindowTitle(QStringLiteral("Zoomfenste ") + runFile(g, 25));
    setMinimumSize(kPictureWidth, kPanelHeight + kPictureHeight);
}

Tzoomfenster::~Tzoomfenster() = default;

void Tzoomfenster::buildMenus()
{
    QMenu* file = addMenu("Zoomfenster1", QStringLiteral("Zoomfenster"));
    addEntry(file, "Exportieren1", QStringLiteral("Exportieren"), [this] { Exportieren(); });
    addEntry(file, "Schliessen1", QStringLiteral("Schlie\u00dfen"), [this] { closeWindow(); });
    addTop("Getwert1", QStringLiteral("Getwert"), [this] { zoom_wertanzeige_init(); });
    addTop("Zoom1", QStringLiteral("Zoom"), [this] { startZoom(); });
    QMenu* o = addMenu("Optionen1", QStringLiteral("Optionen"));
    addEntry(o, "Umgebung1", QStringLiteral("Umgebung"), [this] { main_.runHandler(QStringLiteral("UmgebungOptClick")); });
}

QWidget* Tzoomfenster::zoomshape() const
{
    return box_;
}

// Refreshes scale_ as well as returning it, so a call here must come before code that reads scale_
// and needs current values.
ZoomScale Tzoomfenster::scale()
{
    // The scale of the visualisation while it is there; the last one seen after it closed.
    if (gsim_) {
        const Visualis& v = gsim_->visu();
        scale_ = ZoomScale{v.axis.XAchse, v.axis.Faktor, v.XAchsenFeld};
    }
    return scale_;
}

bool Tzoomfenster::zoomausfuehren(const ZoomRect& r)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // scale() runs first and renews scale_, so the draw() below uses the same scale as the zoom
    // calculation.
    const bool zoomed = zoom_.zoomausfuehren(r, scale());
    if (zoomed) {
        // The globals follow the last zoom made.
        Pelk1glb& g = main_.globals();
        g.xmin = static_cast<std::int32_t>(zoom_.range.xmin);
        g.xmax = static_cast<std::int32_t>(zoom_.range.xmax);
        // The range is held in wider types than the globals, so values are limited instead of
        // wrapping round: a ymax of 3000000000 is stored as 2147483647 and a factor of 40000 as
        // 32767. zoom_.range keeps the full values.
        g.ymin = static_cast<std::int32_t>(std::clamp<std::int64_t>(zoom_.range.ymin, INT32_MIN, INT32_MAX));
        g.ymax = static_cast<std::int32_t>(std::clamp<std::int64_t>(zoom_.range.ymax, INT32_MIN, INT32_MAX));
        g.xfaktor = static_cast<std::int16_t>(std::min(zoom_.range.xfaktor, 32767));
        g.yfaktor = static_cast<std::int16_t>(std::min(zoom_.range.yfaktor, 32767));
        draw();
        // The cursor stays in its column, but that column now stands for another place in the
        // course, so the values are read again.
        if (cursor_->isVisible())
            zoom_wertauslesen();
    }
    QApplication::restoreOverrideCursor();
    return zoomed;
}

// Renders into the picture's surface and then has the widget show it. It reads scale_ without
// refreshing it, which is left to the caller.
void Tzoomfenster::draw()
{
    zoom_.draw(picture_->surface(), scale_, colours_, main_.globals().KurvenFett);
    picture_->showChanges();
}

// ---- Readout ----------------------------------------------------------------------------------

void Tzoomfenster::zoom_wertanzeige_init()
{
    // Each start of the readout begins at the first column, even if the readout is already open.
    cursorX_ = kFirstColumn;
    cursor_->setGeometry(cursorX_, 10, 1, scale_.XAchsenFeld[4] + 5);
    cursor_->show();
    cursor_->raise();
    // Placed from the window's current size, over its bottom 30 pixels, and raised above the
    // picture.
    readout_->setGeometry(0, height() - 30, width(), 30);
    readout_->show();
    readout_->raise();
    for (QLabel* v : values_) {
        v->setText(QStringLiteral("0.000"));
        // Needed because zoom_getwertende() hides the value labels. The text set here is replaced
        // at once by the read below.
        v->show();
    }
    zoom_wertauslesen();
}

// Puts the column through wrapCursor() before using it, so key steps and mouse positions can be
// stored in cursorX_ unchecked. The line, both readout labels and all 16 values then follow the
// same corrected column.
void Tzoomfenster::zoom_wertauslesen()
{
    cursorX_ = CourseZoom::wrapCursor(cursorX_);
    cursor_->move(cursorX_, cursor_->y());
    label9_->setText(zoom_.xValueText(cursorX_));
    label10_->setText(CourseZoom::xPositionText(cursorX_));
    for (int k = 1; k <= 16; ++k)
        values_[static_cast<std::size_t>(k - 1)]->setText(zoom_.valueText(cursorX_, k));
}

void Tzoomfenster::zoom_getwertende()
{
    for (QLabel* v : values_)
        v->hide();
    // One column before the first readable one, the same value the member starts with.
    cursorX_ = 40;
    cursor_->move(cursorX_, cursor_->y());
    cursor_->hide();
    readout_->hide();
    // A maximised window keeps its size; resizing it would take it out of step with its state.
    if (QMdiSubWindow* s = subWindow(); s && !s->isMaximized())
        s->resize(s->width(), 530);
}

void Tzoomfenster::placeCursor(int x)
{
    cursorX_ = x;
    zoom_wertauslesen();
}

// ---- Zoom inside the zoom -----------------------------------------------------------------------

void Tzoomfenster::startZoom()
{
    // Zoom mode lasts until endZoomMode(). Clearing rect_ discards an earlier corner: a negative
    // startx means that no corner has been set yet. The viewer's own zoom entry is disabled
    // meanwhile.
    picture_->setCursor(Qt::CrossCursor);
    zoomMode_ = true;
    rect_ = ZoomRect{};
    if (viewer_)
        if (QAction* a = viewer_->item(QStringLiteral("Zoom1")))
            a->setEnabled(false);
}

// The common way out of zoom mode, after a finished zoom, a cancelled rectangle, Escape or
// deactivation. It undoes what startZoom() set, including the viewer's disabled entry if the
// viewer still exists.
void Tzoomfenster::endZoomMode()
{
    zoomMode_ = false;
    box_->hide();
    rect_ = ZoomRect{};
    picture_->unsetCursor();
    item(QStringLiteral("Zoom1"))->setEnabled(true);
    if (viewer_)
        if (QAction* a = viewer_->item(QStringLiteral("Zoom1")))
            a->setEnabled(true);
}

// Watches the picture's presses, moves and releases and passes them on afterwards, so the picture
// still gets them. While zoom mode is on, the readout part below is not reached.
bool Tzoomfenster::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (o != picture_ || (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(o, e);
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint at = m->position().toPoint();
    if (zoomMode_) {
        if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && rect_.startx < 0) {
            rect_ = ZoomRect{at.x(), at.y(), -1, -1};
            box_->setGeometry(at.x(), at.y(), 1, 1);
            box_->show();
            box_->raise();
        } else if (t == QEvent::MouseMove && rect_.startx >= 0) {
            // normalized() keeps the box drawable when the mouse is left of or above the first
            // corner, although such a rectangle will not be zoomed.
            box_->setGeometry(QRect(QPoint(rect_.startx, rect_.starty), at).normalized());
        } else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton && rect_.startx >= 0) {
            const ZoomRect r{rect_.startx, rect_.starty, at.x(), at.y()};
            // From a press at (100, 50), a release at (300, 200) zooms and one at (80, 200)
            // cancels. A release at (100, 200) has no width but does not go backwards either, so
            // neither branch runs: the corner stays and a later release decides.
            if (r.endx > r.startx && r.endy > r.starty) {
                picture_->unsetCursor();
                zoomausfuehren(r);
                const ZoomRange& z = zoom_.range;
                setWindowTitle(QStringLiteral("Zoom :") + runFile(main_.globals(), 25) +
                               QStringLiteral("  Faktor(Abszisse): ") + QString::number(z.xfaktor) +
                               QStringLiteral("  Faktor(Ordinate): ") + QString::number(z.yfaktor));
                endZoomMode();
            } else if (r.endx < r.startx || r.endy < r.starty) {
                endZoomMode();
            }
        }
        return QWidget::eventFilter(o, e);
    }
    if (!cursor_->isVisible())
        return QWidget::eventFilter(o, e);
    // A press only starts the drag; the line moves with the mouse or at the release, so a plain
    // click places it too.
    if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        dragging_ = true;
    } else if (t == QEvent::MouseMove && dragging_) {
        placeCursor(at.x());
    } else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
        dragging_ = false;
        placeCursor(at.x());
    }
    return QWidget::eventFilter(o, e);
}

void Tzoomfenster::keyPressEvent(QKeyEvent* e)
{
    if (zoomMode_ && e->key() == Qt::Key_Escape) {
        endZoomMode();
        e->accept();
        return;
    }
    if (!cursor_->isVisible()) {
        QWidget::keyPressEvent(e);
        return;
    }
    // True for Ctrl alone: Ctrl+Shift counts as no Ctrl. The keypad modifier is left out of the
    // mask, so Ctrl with a keypad arrow still takes the large step of 11 columns.
    const bool ctrl = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                      Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Right: cursorX_ += ctrl ? 11 : 1; break;
    case Qt::Key_Left: cursorX_ -= ctrl ? 11 : 1; break;
    case Qt::Key_End: cursorX_ = kLastColumn; break;
    case Qt::Key_Home: cursorX_ = kFirstColumn; break;
    case Qt::Key_Escape:
        // Returns before the read below, since the readout has just been hidden.
        zoom_getwertende();
        e->accept();
        return;
    // Other keys are swallowed as well while the readout is visible; they just read the same
    // column again.
    default: break;
    }
    zoom_wertauslesen();
    e->accept();
}

// ---- Activation, export, closing ----------------------------------------------------------------

void Tzoomfenster::deactivated()
{
    // Without this the viewer's zoom entry would stay disabled after the user has gone to another
    // window in the middle of a selection.
    if (zoomMode_)
        endZoomMode();
}

void Tzoomfenster::Exportieren()
{
    const Pelk1glb& g = main_.globals();
    ddc::FileRequest r;
    r.caption = QStringLiteral("Exportieren");
    r.dir = ddc::dirOf(g.Simfile);
    r.fileName = ddc::changeExt(g.Simfile, QStringLiteral("_z.bmp"));
    r.filter = QStringLiteral("Bitmap(*.bmp)|*.bmp");
    r.defaultExt = QStringLiteral("bmp");
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    // An empty name means that the file dialog was cancelled.
    if (chosen.isEmpty())
        return;
    saveBitmapFile(chosen, picture_->image());
}

void Tzoomfenster::closeEvent(QCloseEvent* e)
{
    // Comes first, while viewer and menu entries can still be reached, before the globals are
    // reset.
    deactivate();
    // The range and factors of an unzoomed picture back in the globals; this window's copy goes
    // with it, every other zoom window keeps its own.
    Pelk1glb& g = main_.globals();
    const ZoomRange start = initialZoomRange(scale());
    g.ymin = static_cast<std::int32_t>(std::clamp<std::int64_t>(start.ymin, INT32_MIN, INT32_MAX));
    g.ymax = static_cast<std::int32_t>(std::clamp<std::int64_t>(start.ymax, INT32_MIN, INT32_MAX));
    g.xfaktor = 1;
    g.yfaktor = 1;
    if (viewer_)
        if (QMdiSubWindow* s = viewer_->subWindow())
            s->showMaximized();
    e->accept();
}

} // namespace zeptor
