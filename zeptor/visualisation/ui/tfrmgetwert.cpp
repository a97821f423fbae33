/*
 * Wraps a CourseViewer in an MDI window: keys, mouse and menu commands change the viewer first,
 * then flush() copies its labels, readout, cursor position and the changed picture area into the
 * widgets. The viewer draws straight into the surface of picture_, so a new viewer needs
 * setSurface() again, and a change of size goes through layoutPicture(). The visualisation is held
 * by a guarded pointer, because it can be destroyed before this window. Closing either hands back
 * to it, once, in closeEvent(), or is done silently through discard().
 */
#include "zeptor/visualisation/ui/tfrmgetwert.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/help.h"
#include "common/paths.h"
#include "common/ui/tcolorqt.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"
#include "zeptor/visualisation/ui/tvergroess.h"
#include "zeptor/visualisation/ui/tzoomfenster.h"
#include "zeptor/visualisation/ui/visualisationhost.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

namespace zeptor {

namespace {

// The pitch of the columns, not the width of a label: a label is 42 wide, so number 16 starts at
// 10 + 15 * 44 = 670 and ends at 712.
constexpr int kLabelWidth = 44;

// Changes a copy of the label's palette and sets it back; only the text role differs, so the
// background stays that of the panel.
void colourLabel(QLabel* l, TColor c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ddc::toQColor(c));
    l->setPalette(p);
}

} // namespace

// The viewer is made from the visualisation's data before any widget exists and gets its surface
// near the end, once picture_ is there. The picture gets its size and its first drawing from
// layoutPicture(), which resizeEvent() calls.
TfrmGetWert::TfrmGetWert(TfrmGSim& gsim, TfrmZeptor& main, VisualisationHost& host, QWidget* panel, int lang)
    : TCourseChild(main, panel), gsim_(&gsim), host_(host), viewer_(std::make_unique<CourseViewer>(gsim.visu()))
{
    setObjectName(QStringLiteral("frmGetWert"));

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pnlLabels"));
    // The object names count from 1, the arrays from 0: "lblsVar1" is names_[0]. Name and value of
    // a curve share its colour.
    for (int k = 1; k <= 16; ++k) {
        auto* n = new QLabel(panel_);
        n->setObjectName(QStringLiteral("lblsVar") + QString::number(k));
        n->setFont(courseLabelFont());
        n->setGeometry(10 + (k - 1) * kLabelWidth, 1, kLabelWidth - 2, 14);
        auto* v = new QLabel(panel_);
        v->setObjectName(QStringLiteral("lblsWerte") + QString::number(k));
        v->setFont(courseLabelFont());
        v->setGeometry(10 + (k - 1) * kLabelWidth, 15, kLabelWidth - 2, 14);
        colourLabel(n, gsim.visu().allefarben[static_cast<std::size_t>(k - 1)]);
        colourLabel(v, gsim.visu().allefarben[static_cast<std::size_t>(k - 1)]);
        names_[static_cast<std::size_t>(k - 1)] = n;
        values_[static_cast<std::size_t>(k - 1)] = v;
    }
    picture_ = new TSurfaceBox(this);
    picture_->setObjectName(QStringLiteral("imgZeitverlauf"));
    // The picture's mouse events are handled in eventFilter(). Tracking also delivers moves
    // without a button, so pictureMouse() has to check for a running drag itself.
    picture_->installEventFilter(this);
    picture_->setMouseTracking(true);
    cursor_ = new QWidget(picture_);
    cursor_->setObjectName(QStringLiteral("shpKursor"));
    // The cursor line lies on top of the picture; a click on it counts as a click on the picture
    // below.
    cursor_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cursor_->setAutoFillBackground(true);
    QPalette black = cursor_->palette();
    black.setColor(QPalette::Window, Qt::black);
    cursor_->setPalette(black);
    box_ = new TZoomBox(picture_);
    box_->setObjectName(QStringLiteral("shpZoombox"));

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbrGetWert"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* save = toolbar_->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    save->setObjectName(QStringLiteral("tbnSaveBild"));
    save->setToolTip(QStringLiteral("Bild speichern unter"));
    connect(save, &QAction::triggered, this, &TfrmGetWert::Speichernunter);
    toolbar_->addSeparator();
    auto* caption = new QLabel(QStringLiteral("X-Position:  "), toolbar_);
    toolbar_->addWidget(caption);
    xValue_ = new QLabel(toolbar_);
    xValue_->setObjectName(QStringLiteral("lblXPosition"));
    xValue_->setMinimumWidth(80);
    toolbar_->addWidget(xValue_);
    toolbar_->hide();
    setLentToolBar(toolbar_);

    // Has to run before the item() call below, which uses the entry it finds without a null check.
    buildMenus();
    const Pelk1glb& g = gsim.visu().g;
    if (g.process_flg == MS && !g.MSSTART)
        item(QStringLiteral("Umgebung1"))->setEnabled(false);
    setWindowTitle(viewer_->caption());
    viewer_->setSurface(&picture_->surface());
    // Every value except 1 becomes 2, so the viewer gets no other number than these two.
    viewer_->lang = lang == 1 ? 1 : 2;
    // The visualisation goes: the viewer of its course goes with it.
    connect(&gsim, &QObject::destroyed, this, &TfrmGetWert::discard);
}

TfrmGetWert::~TfrmGetWert() = default;

// The object names are the keys for item(). Zoom(), pictureMouse() and the constructor look
// entries up by them, so a renamed entry has to be renamed there too.
void TfrmGetWert::buildMenus()
{
    addTop("Visualisierung1", QStringLiteral("Zur &Visualisierung"), [this] { closeWindow(); });
    addTop("Norm1", QStringLiteral("&Norm"), [this] { Norm(); });
    addTop("Zoom1", QStringLiteral("&Zoom"), [this] { Zoom(); });
    QMenu* save = addMenu("Save1", QStringLiteral("&Save"));
    addEntry(save, "Bildspeichernunter1", QStringLiteral("&Bild speichern unter  .."), [this] { Speichernunter(); });
    addEntry(save, "Exportieren1", QStringLiteral("&Exportieren"), [this] { Exportieren(); });
    addEntry(save, "Drucken1", QStringLiteral("Drucken"), [this] { Drucken(); });
    QMenu* o = addMenu("Optionen1", QStringLiteral("&Optionen"));
    addEntry(o, "Umgebung1", QStringLiteral("&Umgebung"), [this] { main_.runHandler(QStringLiteral("UmgebungOptClick")); });
}

// zooms_ is only ever appended to. A destroyed zoom window leaves a null pointer behind, which is
// skipped here.
QList<Tzoomfenster*> TfrmGetWert::zoomWindows() const
{
    QList<Tzoomfenster*> out;
    for (const QPointer<Tzoomfenster>& z : zooms_)
        if (z)
            out << z.data();
    return out;
}

void TfrmGetWert::reload(int lang)
{
    if (!gsim_)
        return;
    // Read before the assignment below destroys the old viewer. Once set, the flag survives any
    // number of reloads, even if the new viewer starts with it cleared.
    const bool wasRunning = viewer_->SimuLief;
    viewer_ = std::make_unique<CourseViewer>(gsim_->visu());
    viewer_->SimuLief = viewer_->SimuLief || wasRunning;
    viewer_->setSurface(&picture_->surface());
    viewer_->lang = lang == 1 ? 1 : 2;
    // Fits the new viewer to the window and draws the course; the cursor goes back to its start as
    // well.
    layoutPicture();
    if (QMdiSubWindow* s = subWindow())
        main_.mdiArea()->setActiveSubWindow(s);
}

// ---- Picture ----------------------------------------------------------------------------------

void TfrmGetWert::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutPicture();
}

// Places label panel and picture and fits the surface to them. The picture is at least 680 wide:
// in a window of 500 x 400 it is 680 x 370 at y = 30, and its right part is cut off. The surface
// is resized only when the size really differs, but the course is drawn again each time.
void TfrmGetWert::layoutPicture()
{
    panel_->setGeometry(0, 0, width(), kPanelHeight);
    const int h = std::max(height() - kPanelHeight, 1);
    const int w = std::max(width(), 680);
    picture_->setGeometry(0, kPanelHeight, w, h);
    if (picture_->surface().width() != w || picture_->surface().height() != h)
        picture_->surface().resize(w, h);
    if (gsim_) {
        viewer_->FormResize(h, height());
        // The cursor position is not kept over a change of size.
        viewer_->cursorX = 41;
    }
    redraw();
}

// Draws the course, reads the values at the cursor and shows both. flush() comes last, since it
// copies what the two viewer calls left behind.
void TfrmGetWert::redraw()
{
    if (!gsim_)
        return;
    // Points 1..1200 of the copy as it stands: the detail view keeps its part.
    viewer_->ChangeScreen(1, kCoursePoints);
    viewer_->WertAuslesen();
    flush();
}

// The one place where viewer state reaches the widgets. It draws nothing itself, so whoever
// changes the viewer has to call it afterwards.
void TfrmGetWert::flush()
{
    picture_->showChanges();
    for (std::size_t k = 0; k < 16; ++k) {
        names_[k]->setText(viewer_->lblsVar[k]);
        values_[k]->setText(viewer_->lblsWerte[k]);
    }
    xValue_->setText(viewer_->xReadout);
    if (gsim_) {
        const std::array<int, 5>& feld = gsim_->visu().XAchsenFeld;
        // The line spans the plot area: with feld[0] = 10 and feld[4] = 210 it starts at y = 30
        // and is 200 high. printBitmap() uses the same offset of 20.
        cursor_->setGeometry(viewer_->cursorX, feld[0] + 20, 1, std::max(feld[4] - feld[0], 1));
    }
    cursor_->show();
    cursor_->raise();
}

// ---- Keys and mouse ---------------------------------------------------------------------------

void TfrmGetWert::keyPressEvent(QKeyEvent* e)
{
    if (!gsim_) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The keypad flag is masked out, so the keypad's arrows work too. Ctrl has to be the only
    // modifier: Ctrl+Shift+Right counts as a plain step.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (e->key()) {
    case Qt::Key_F1:
        ddc::helpContext(kHelpContext);
        break;
    case Qt::Key_Escape:
        closeWindow();
        return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        viewer_->cursorKey(e->key() == Qt::Key_Right, mods == Qt::ControlModifier);
        flush();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        viewer_->Enter();
        flush();
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

// Only looks on: the event is not consumed here, the base class decides about the result.
bool TfrmGetWert::eventFilter(QObject* o, QEvent* e)
{
    if (o == picture_ && gsim_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                          e->type() == QEvent::MouseButtonRelease))
        pictureMouse(e);
    return QWidget::eventFilter(o, e);
}

// Has two modes. In zoom mode a drag spans the box and the cursor stays put; otherwise a drag
// moves the cursor line.
void TfrmGetWert::pictureMouse(QEvent* e)
{
    // The cast holds because eventFilter() passes on only press, move and release events.
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint at = m->position().toPoint();
    CourseViewer& v = *viewer_;
    if (v.zoom) {
        if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            v.zoomPress(at.x(), at.y());
            box_->setGeometry(at.x(), at.y(), 1, 1);
            box_->show();
            box_->raise();
        } else if (e->type() == QEvent::MouseMove && v.zoomRect.startx >= 0) {
            v.zoomMove(at.x(), at.y());
            // A drag to the left or upwards gives a rectangle of negative size; normalized() swaps
            // the corners, so the box is visible in every direction.
            box_->setGeometry(QRect(QPoint(v.zoomRect.startx, v.zoomRect.starty), at).normalized());
        } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            ZoomRect r;
            // With the result Nothing the box, the cross cursor and the disabled menu entry stay
            // as they are. The other results end the zoom and undo what Zoom() has set.
            const CourseViewer::ZoomRelease result = v.zoomRelease(at.x(), at.y(), &r);
            if (result == CourseViewer::ZoomRelease::Nothing)
                return;
            box_->hide();
            picture_->unsetCursor();
            item(QStringLiteral("Zoom1"))->setEnabled(true);
            if (result == CourseViewer::ZoomRelease::Zoom)
                openZoomWindow(r);
            else
                ddc::showMessage(CourseViewer::wrongWayText(), ddc::MsgIcon::Information);
        }
        return;
    }
    // Outside zoom mode the cursor line follows a drag and goes where the button is released.
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        // A press alone does not move the cursor; a simple click places it on release.
        dragging_ = true;
    } else if (e->type() == QEvent::MouseMove && dragging_) {
        v.placeCursor(at.x());
        flush();
    } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
        dragging_ = false;
        v.placeCursor(at.x());
        flush();
    }
}

// ---- Zoom -------------------------------------------------------------------------------------

void TfrmGetWert::Zoom()
{
    if (!gsim_)
        return;
    // From here on pictureMouse() spans a box instead of moving the cursor. The menu entry stays
    // disabled until the release ends the zoom, so it cannot be started twice.
    viewer_->startZoom();
    box_->hide();
    picture_->setCursor(Qt::CrossCursor);
    item(QStringLiteral("Zoom1"))->setEnabled(false);
}

void TfrmGetWert::openZoomWindow(const ZoomRect& r)
{
    if (!gsim_)
        return;
    auto* z = new Tzoomfenster(main_, this, gsim_, viewer_->zoomCopy(), viewer_->zoomStartRange(),
                               main_.pnlReservedSpace());
    // On failure the window can be deleted directly, as it is neither in zooms_ nor added to the
    // main window yet.
    if (!z->zoomausfuehren(CourseViewer::toZoomRows(r))) {
        delete z;   // nothing marked inside the picture
        return;
    }
    z->setWindowTitle(viewer_->zoomCaption(z->zoom().range, 12));
    zooms_ << z;
    addCourseWindow(main_, z);
}

// ---- Commands ---------------------------------------------------------------------------------

void TfrmGetWert::Norm()
{
    if (!gsim_)
        return;
    // vergrinit() gets the visualisation's own axis and field, not copies, so a change also holds
    // for the live view. flush() takes the cursor's height from the same field and therefore comes
    // last.
    Visualis& v = gsim_->visu();
    vergrinit(v.axis, v.XAchsenFeld, this);
    viewer_->afterNorm();
    viewer_->WertAuslesen();
    flush();
}

void TfrmGetWert::Speichernunter()
{
    if (!gsim_)
        return;
    const Pelk1glb& g = gsim_->visu().g;
    ddc::FileRequest r;
    r.caption = QStringLiteral("Bild speichern unter");
    r.dir = ddc::dirOf(g.Simfile);
    r.fileName = viewer_->proposedPictureName();
    r.filter = QStringLiteral("Bilddateien (*.b*)|*.b*|Alle Dateien (*.*)|*.*");
    r.overwritePrompt = true;
    // An empty name means cancelled: nothing is saved, only the caption is set again.
    const QString chosen = ddc::dialogs().saveFile(r);
    if (!chosen.isEmpty()) {
        Dateiname = chosen;
        // The chosen path is the caption only while saving; savedCaption() replaces it, whether
        // the saving worked or not.
        setWindowTitle(Dateiname);
        gsim_->visu().Save_cfg();
        QString why;
        if (!viewer_->SaveGraph(Dateiname, &why))
            ddc::showMessage(why, ddc::MsgIcon::Error);
    }
    setWindowTitle(viewer_->savedCaption());
}

// Draws the course anew and puts it below a header with names, values and the header line. It uses
// gsim_ without a check, so the caller has to make sure the visualisation still exists.
QImage TfrmGetWert::printBitmap(int dirChars)
{
    viewer_->ChangeScreen(1, kCoursePoints);
    viewer_->WertAuslesen();
    const QImage shown = picture_->image();
    const QFont font = courseLabelFont();
    const QFontMetrics fm(font);
    const int line = fm.height();
    // Three rows carry text, the fourth is the gap above the picture.
    const int header = 4 * line;
    QImage out(shown.width(), shown.height() + header, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, header, shown);
    p.setPen(Qt::black);
    p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    p.setFont(font);
    const int step = fm.horizontalAdvance(QStringLiteral("XXXXXX"));
    const Visualis& v = gsim_->visu();
    for (int i = 1; i <= 16; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        p.setPen(ddc::toQColor(v.allefarben[k]));
        p.drawText(i * step, fm.ascent(), viewer_->lblsVar[k].left(10));
        p.drawText(i * step, line + fm.ascent(), viewer_->lblsWerte[k]);
    }
    p.setPen(Qt::black);
    p.drawText(step, 2 * line + fm.ascent(), viewer_->headerLine(dirChars));
    // The cursor on the screen is a widget and not part of the surface, so it is drawn here by
    // hand, moved down by the header.
    p.drawLine(viewer_->cursorX, header + v.XAchsenFeld[0] + 20, viewer_->cursorX, header + v.XAchsenFeld[4] + 20);
    return out;
}

void TfrmGetWert::Exportieren()
{
    if (!gsim_)
        return;
    const Pelk1glb& g = gsim_->visu().g;
    ddc::FileRequest r;
    r.caption = QStringLiteral("Exportieren");
    r.dir = ddc::dirOf(g.Simfile);
    r.fileName = viewer_->proposedBitmapName();
    r.filter = QStringLiteral("Bitmap(*.bmp)|*.bmp");
    r.defaultExt = QStringLiteral("bmp");
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    if (!chosen.isEmpty()) {
        saveBitmapFile(chosen, printBitmap(25));
        redraw();
    }
    setWindowTitle(viewer_->savedCaption());
}

void TfrmGetWert::Drucken()
{
    if (!gsim_)
        return;
    // No printer means the choice was cancelled.
    std::unique_ptr<QPrinter> printer = host_.choosePrinter(this);
    if (!printer)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage bmp = printBitmap(12);
    QPainter p;
    if (p.begin(printer.get())) {
        // The full printable width, the picture's proportions kept, on one page.
        const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
        const int pw = std::max(page.width(), 1);
        // Fits the width first, then the height if needed: a bitmap of 1000 x 800 on a page of
        // 2000 x 1500 gives 2000 x 1600, which is too high, so it becomes 1875 x 1500. The
        // products are formed in long long, so that large printer resolutions cannot overflow.
        int ph = static_cast<int>(static_cast<long long>(bmp.height()) * pw / std::max(bmp.width(), 1));
        int w = pw;
        if (ph > page.height() && page.height() > 0) {
            w = static_cast<int>(static_cast<long long>(pw) * page.height() / ph);
            ph = page.height();
        }
        p.drawImage(QRect(0, 0, w, ph), bmp);
        p.end();
    }
    QApplication::restoreOverrideCursor();
    redraw();
}

// ---- Closing ----------------------------------------------------------------------------------

void TfrmGetWert::discard()
{
    // Set before closing, so that closeEvent() skips the hand-over. This also runs when the
    // visualisation is being destroyed and must not be used any more.
    discarded_ = true;
    closeWindow();
}

void TfrmGetWert::closeEvent(QCloseEvent* e)
{
    // Comes first on every path, so that the main window does not keep the menus of a closed
    // window.
    deactivate();
    if (discarded_ || !gsim_) {
        e->accept();
        return;
    }
    // A second close event now takes the short way above; the hand-over runs once.
    discarded_ = true;
    const bool goOn = viewer_->closeHandOver();
    // The visualisation maximised again, its layout and picture for its own size.
    TfrmGSim* w = gsim_;
    if (QMdiSubWindow* s = w->subWindow()) {
        s->showMaximized();
        main_.mdiArea()->setActiveSubWindow(s);
    }
    // Sent by hand, because without a change of size Qt sends none, and TfrmGSim lays out and
    // paints in its resizeEvent(). The run continues only after that.
    QResizeEvent resize(w->size(), w->size());
    QCoreApplication::sendEvent(w, &resize);
    if (goOn)
        w->mniBalkenSimWeiterClick();
    e->accept();
}

} // namespace zeptor
