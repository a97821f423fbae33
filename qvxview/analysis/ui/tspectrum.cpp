/*
 * Shows power density spectra in MDI child windows, each with its own SpectrumState that
 * computation, zoom, cursor readout and export share. SpectrumWindows opens a window for a
 * request, and then has it compute the state, draw the axes and draw the bars, in that order. Zoom
 * steps change the state and redraw; cursor moves set a column and let ShowSpectrumCursor()
 * correct it and write the readouts. Labels, spin buttons and cursor are kept apart from the plot
 * canvas, so the export has to add what it needs of them.
 */
#include "qvxview/analysis/ui/tspectrum.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/help.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/tmainform.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qvxview::ui {

namespace {

// The band of the readouts is drawn in the colour of an active window caption.
const QColor kActiveCaption(0x99, 0xB4, 0xD1);
const QString kBitmapFilter = QStringLiteral("Bitmap|*.bmp");

// Positions within the picture, as the zoom labels are children of the image and not of the
// window.
constexpr int kZoomLabelLeft = 560;
constexpr int kXZoomCaptionTop = 2;
constexpr int kYZoomCaptionTop = 50;

QFont labelFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    return f;
}

} // namespace

// --- TSpectrum -------------------------------------------------------------------------------------

TSpectrum::TSpectrum(TMainForm& main, int slot)
    : main_(main), tag_(slot), menu_([this](const QString& name) { runHandler(name); })
{
    setObjectName(QStringLiteral("Spectrum"));
    setWindowTitle(QStringLiteral("Leistungsdichte"));
    setFocusPolicy(Qt::StrongFocus);
    resize(kSpectrumPictureWidth, kSpectrumClientHeight);

    image_ = new GraphImage(kSpectrumPictureWidth, kSpectrumPictureHeight, this);
    image_->canvas().fillRect(0, 0, kSpectrumPictureWidth, kSpectrumPictureHeight, clWhite);
    // The cursor starts hidden; Getwert1Click() shows it and sets its first column.
    image_->setCursorLine(false, 41, kSpectrumCursorTop, kSpectrumCursorHeight);
    image_->onPress = [this](Qt::MouseButton b, QPoint p) { imagePressed(b, p); };
    image_->onMove = [this](Qt::MouseButtons b, QPoint p) { imageMoved(b, p); };
    // Releasing any button ends a drag, wherever the pointer is then.
    image_->onRelease = [this](Qt::MouseButton, QPoint) { dragging_ = false; };

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setAutoFillBackground(true);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, kActiveCaption);
    panel_->setPalette(pp);

    // Labels 1 and 2 are the readouts on the band, 3 to 6 the zoom captions and factors on the
    // picture. The array counts from 0, so label i sits at index i - 1.
    for (int i = 1; i <= 6; ++i) {
        auto* l = new QLabel(i <= 2 ? panel_ : static_cast<QWidget*>(image_));
        l->setObjectName(QStringLiteral("Label%1").arg(i));
        l->setFont(labelFont());
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::black);
        if (i <= 2) {
            // The readouts stand in white boxes on the band.
            l->setAutoFillBackground(true);
            lp.setColor(QPalette::Window, Qt::white);
        } else {
            l->setAttribute(Qt::WA_TranslucentBackground);
        }
        l->setPalette(lp);
        labels_[static_cast<std::size_t>(i - 1)] = l;
    }
    label(3)->setText(QStringLiteral("Zoom X-Achse"));
    label(4)->setText(QStringLiteral("Zoom Y-Achse"));
    label(5)->setText(QStringLiteral("1"));
    label(6)->setText(QStringLiteral("1"));
    // ComposeSpectrumExport() reads the texts and positions of labels 3 and 4, so moving them here
    // also moves the captions in the exported bitmap.
    label(3)->setGeometry(kZoomLabelLeft, kXZoomCaptionTop, 90, 14);
    label(5)->setGeometry(kZoomLabelLeft, 22, 40, 14);
    label(4)->setGeometry(kZoomLabelLeft, kYZoomCaptionTop, 90, 14);
    label(6)->setGeometry(kZoomLabelLeft, 70, 40, 14);
    label(1)->hide();
    label(2)->hide();

    for (int i = 1; i <= 3; ++i) {
        auto* s = new SpinButton(image_);
        s->setObjectName(QStringLiteral("SpinButton%1").arg(i));
        // The keys stay with the window (its cursor keys).
        for (QToolButton* b : {s->upButton(), s->downButton()})
            b->setFocusPolicy(Qt::NoFocus);
        spins_[static_cast<std::size_t>(i - 1)] = s;
    }
    spinButton(1)->setGeometry(610, 16, 20, 28);
    spinButton(2)->setGeometry(610, 64, 20, 28);
    spinButton(3)->setGeometry(635, 64, 20, 28);
    connect(spinButton(1), &SpinButton::upClicked, this, &TSpectrum::SpinButton1UpClick);
    connect(spinButton(1), &SpinButton::downClicked, this, &TSpectrum::SpinButton1DownClick);
    connect(spinButton(2), &SpinButton::upClicked, this, &TSpectrum::SpinButton2UpClick);
    connect(spinButton(2), &SpinButton::downClicked, this, &TSpectrum::SpinButton2DownClick);
    connect(spinButton(3), &SpinButton::upClicked, this, &TSpectrum::SpinButton3UpClick);
    connect(spinButton(3), &SpinButton::downClicked, this, &TSpectrum::SpinButton3DownClick);
    // Zooming needs a spectrum; the Y zoom by 10 is always on.
    spinButton(1)->setEnabled(false);
    spinButton(2)->setEnabled(false);

    buildMenus();
    main_.setArrangeItemsEnabled(true);
}

TSpectrum::~TSpectrum() = default;

// Null until the window has been added to the MDI area, because addSubWindow() is what makes a
// QMdiSubWindow its parent.
QMdiSubWindow* TSpectrum::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TSpectrum::setStandardGeometry(int left)
{
    QMdiSubWindow* sub = subWindow();
    const QSize client(kSpectrumPictureWidth, kSpectrumClientHeight);
    if (!sub) {
        resize(client);
        return;
    }
    // The frame is measured as the difference between the subwindow and this widget, so the
    // subwindow should already be shown. With a client of 662 x 170 and a frame of 8 x 30 the
    // outer size is 670 x 200; in a viewport 700 high the top becomes 500. In a viewport lower
    // than the window the top is 0, which keeps the caption in view.
    const QSize outer = client + (sub->size() - size());
    const int top = std::max(0, main_.mdiArea()->viewport()->height() - outer.height());
    sub->setGeometry(left, top, outer.width(), outer.height());
}

QImage TSpectrum::picture() const
{
    return image_->picture();
}

QLabel* TSpectrum::label(int i) const
{
    return labels_[static_cast<std::size_t>(i - 1)];
}

SpinButton* TSpectrum::spinButton(int i) const
{
    return spins_[static_cast<std::size_t>(i - 1)];
}

bool TSpectrum::cursorVisible() const
{
    return image_->cursorVisible();
}

int TSpectrum::cursorColumn() const
{
    return image_->cursorColumn();
}

// Moves the cursor without changing whether it is shown, and does not limit the column;
// ShowSpectrumCursor() does that afterwards.
void TSpectrum::setCursorColumn(int left)
{
    image_->setCursorLine(image_->cursorVisible(), left, kSpectrumCursorTop, kSpectrumCursorHeight);
}

QAction* TSpectrum::item(const QString& name) const
{
    return menu_.item(name);
}

// The last argument of each item is the handler name that runHandler() compares, so a renamed
// handler has to be changed in both places. Getwert sits directly in the menu bar and has no
// submenu.
void TSpectrum::buildMenus()
{
    QMenu* datei = menu_.addMenu(this, QStringLiteral("Datei1"), QStringLiteral("Datei"));
    menu_.add(datei, QStringLiteral("Exportieren1"), QStringLiteral("Exportieren"), QStringLiteral("Exportieren1Click"));
    menu_.add(datei, QStringLiteral("Ende1"), QStringLiteral("Ende"), QStringLiteral("Ende1Click"));
    QAction* getwert = menu_.addTop(this, QStringLiteral("Getwert1"), QStringLiteral("Getwert"), QStringLiteral("Getwert1Click"));
    menuBar_ = {datei->menuAction(), getwert};
}

// An unknown or disabled item does nothing, so a call by name obeys the same limits as a click in
// the menu.
void TSpectrum::runHandler(const QString& itemName)
{
    QAction* a = item(itemName);
    if (!a || !a->isEnabled())
        return;
    const QString h = menu_.handler(itemName);
    if (h == QLatin1String("Exportieren1Click"))
        Exportieren1Click();
    else if (h == QLatin1String("Ende1Click"))
        Ende1Click();
    else if (h == QLatin1String("Getwert1Click"))
        Getwert1Click();
}

// --- Computation and drawing ---------------------------------------------------------------------

SpectrumOutcome TSpectrum::ComputeSpectrum(const CurveStore& store, const SpectrumRequest& request)
{
    // Curves count from 1. With CurveCount 3, a request for curve 2 is taken as it is, while 0 or
    // 4 leads to the search by name.
    const PictureSlot& slot = store.slot(request.slot);
    // The curve chosen in the chooser; by name only when the request names no curve of the slot.
    const int curve = request.curve >= 1 && request.curve <= slot.CurveCount ? request.curve
                                                                             : spectrumCurveOfName(slot, request.curveName);
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function. The same holds for the drawing and export calls below.
    const SpectrumOutcome o = qvxview::ComputeSpectrum(slot, curve, request.offset, request.length, request.options, state_);
    // A refused computation leaves the state alone, so the factor labels stay as they are too.
    if (o != SpectrumOutcome::Refused) {
        label(5)->setText(QString::number(state_.XZoom));
        label(6)->setText(QString::number(state_.YZoom));
    }
    return o;
}

void TSpectrum::DrawSpectrumAxes()
{
    runCommand([this] { qvxview::DrawSpectrumAxes(image_->canvas(), state_); });
    image_->update();
}

void TSpectrum::DrawSpectrumCurve()
{
    qvxview::DrawSpectrumCurve(image_->canvas(), state_);
    image_->update();
    // A new curve or zoom changes what lies under the cursor column, so the readouts are written
    // again.
    if (cursorVisible())
        ShowSpectrumCursor();
}

// Axes first, then the bars on top of them.
void TSpectrum::redraw()
{
    DrawSpectrumAxes();
    DrawSpectrumCurve();
}

// The readout is computed for the current column and returns the column it really belongs to,
// which is then set. Callers may therefore place the cursor anywhere first: a drag to x 600 ends
// at 562, the right limit.
void TSpectrum::ShowSpectrumCursor()
{
    const SpectrumReadout r = spectrumReadout(state_, cursorColumn());
    setCursorColumn(r.left);
    label(1)->setText(r.frequency);
    label(2)->setText(r.value);
}

void TSpectrum::enableZoomButtons()
{
    spinButton(1)->setEnabled(true);
    spinButton(2)->setEnabled(true);
}

// --- Zoom --------------------------------------------------------------------------------------------

void TSpectrum::xZoom(bool up)
{
    // The zoom function changes the state in place and returns false when the step is not
    // possible; label and picture then need no update.
    if (!(up ? spectrumXZoomUp(state_) : spectrumXZoomDown(state_)))
        return;
    label(5)->setText(QString::number(state_.XZoom));
    redraw();
}

// Shared by the two Y spin buttons, with steps of 1 and -1 or 10 and -10. A step that is refused
// leaves factor and picture untouched.
void TSpectrum::yZoom(int step)
{
    if (!spectrumYZoomBy(state_, step))
        return;
    label(6)->setText(QString::number(state_.YZoom));
    redraw();
}

void TSpectrum::SpinButton1UpClick()
{
    xZoom(true);
}

void TSpectrum::SpinButton1DownClick()
{
    xZoom(false);
}

void TSpectrum::SpinButton2UpClick()
{
    yZoom(1);
}

void TSpectrum::SpinButton2DownClick()
{
    yZoom(-1);
}

void TSpectrum::SpinButton3UpClick()
{
    yZoom(10);
}

void TSpectrum::SpinButton3DownClick()
{
    yZoom(-10);
}

// --- Cursor ----------------------------------------------------------------------------------------

void TSpectrum::Getwert1Click()
{
    // Choosing the command again while the cursor is visible puts it back to the first column.
    image_->setCursorLine(true, kSpectrumCursorFirst, kSpectrumCursorTop, kSpectrumCursorHeight);
    label(1)->show();
    label(2)->show();
    // The cursor keys reach keyPressEvent() only while this window has the focus.
    setFocus();
    ShowSpectrumCursor();
}

void TSpectrum::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Help works with or without a cursor; the keys below need a visible one.
    if (key == Qt::Key_F1) {
        ddc::helpContext(kHelpContext);
        return;
    }
    if (!cursorVisible())
        return;
    if (key == Qt::Key_Escape) {
        // Hides the line but keeps its column; the readouts go with it, so band and cursor always
        // agree.
        image_->setCursorLine(false, cursorColumn(), kSpectrumCursorTop, kSpectrumCursorHeight);
        label(1)->hide();
        label(2)->hide();
        return;
    }
    // The new column is taken from the key and whether Ctrl alone is held, then corrected and read
    // out by the next call.
    setCursorColumn(spectrumCursorAfterKey(cursorColumn(), cursorKeyOf(key), onlyCtrlHeld(modifiers)));
    ShowSpectrumCursor();
}

void TSpectrum::keyPressEvent(QKeyEvent* e)
{
    FormKeyDown(e->key(), e->modifiers());
    // Accepts keys that FormKeyDown() ignored as well, so they do not travel on to the parent
    // widgets.
    e->accept();
}

void TSpectrum::imagePressed(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton || !cursorVisible())
        return;
    // Pressing on the cursor drags it; a click elsewhere puts it there.
    if (image_->lineAt(pos, 2) == -1) {
        // Only arms the drag; the cursor stays put until the mouse moves.
        dragging_ = true;
        return;
    }
    // A click beside the cursor moves it but starts no drag, so moving on with the button held has
    // no effect.
    setCursorColumn(pos.x());
    ShowSpectrumCursor();
}

void TSpectrum::imageMoved(Qt::MouseButtons buttons, QPoint pos)
{
    // The button state is tested besides the flag, so a release that never arrived cannot leave
    // the cursor stuck to the pointer.
    if (!dragging_ || !(buttons & Qt::LeftButton))
        return;
    setCursorColumn(pos.x());
    ShowSpectrumCursor();
}

// --- Export and end ----------------------------------------------------------------------------------

QImage TSpectrum::ComposeSpectrumExport() const
{
    // Collects what the window shows outside the canvas: cursor, readouts, band colour and zoom
    // captions. The readout texts are passed even while hidden; readoutShown tells whether a
    // cursor is on display.
    SpectrumExportLook look;
    look.readoutShown = cursorVisible();
    look.cursorLeft = cursorColumn();
    look.frequency = label(1)->text();
    look.value = label(2)->text();
    look.bandColour = colorOf(kActiveCaption.rgb());
    look.xZoomCaption = label(3)->text();
    look.xZoomLeft = label(3)->x();
    look.xZoomTop = label(3)->y();
    look.yZoomCaption = label(4)->text();
    look.yZoomLeft = label(4)->x();
    look.yZoomTop = label(4)->y();
    QtGraphTextPainter painter;
    const GraphCanvas out = qvxview::ComposeSpectrumExport(image_->canvas(), state_, look, &painter);
    // The deep copy makes the result independent of the local canvas, which ends with this
    // function.
    return imageOf(out).copy();
}

void TSpectrum::Exportieren1Click()
{
    ddc::FileRequest r;
    r.dir = dialogStartDirectory(main_.settings().DataDirectory);
    r.filter = kBitmapFilter;
    // The suggested name follows the window title, which openSpectrum() sets from the caption of
    // the request.
    r.fileName = spectrumExportName(windowTitle());
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    // An empty name means the user cancelled, so nothing is composed.
    if (chosen.isEmpty())
        return;
    // Composed in memory and written whole: an old file stays until the new one is complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    // If encoding the bitmap fails, the file is not touched and the error text stays empty; the
    // message then has just its first line. A failed write adds the reason on a second line.
    if (!ComposeSpectrumExport().save(&buffer, "BMP") || !ddc::writeFileAtomic(chosen, bytes, &error))
        ddc::showMessage(cannotWriteText(chosen) + (error.isEmpty() ? QString() : QStringLiteral("\r") + error),
                         ddc::MsgIcon::Error);
}

// The timer is bound to the main window and the lambda holds only a pointer to it, so the delayed
// call does not depend on this window still existing.
void TSpectrum::Ende1Click()
{
    // Ends the program; the main window closes its children, this one among them, after the
    // menu command has returned.
    QTimer::singleShot(0, &main_, [m = &main_] { m->Ende1Click(); });
}

void TSpectrum::closeEvent(QCloseEvent* e)
{
    // A window can receive more than one close event; the flag makes sure that the main window is
    // told once.
    if (!closed_) {
        closed_ = true;
        main_.childWindowClosed(subWindow());
    }
    e->accept();
}

void TSpectrum::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The band keeps its height at the bottom and the picture gets the rest, never less than 0.
    const int h = std::max(0, height() - kSpectrumPanelHeight);
    image_->setGeometry(0, 0, width(), h);
    panel_->setGeometry(0, h, width(), kSpectrumPanelHeight);
    // The readouts are placed from the right edge: at a width of 662 label 1 starts at 532 and
    // label 2 at 402.
    label(1)->setGeometry(panel_->width() - 130, 6, 125, 18);
    label(2)->setGeometry(label(1)->x() - 130, 6, 125, 18);
}

// --- The port ----------------------------------------------------------------------------------------

SpectrumWindows::SpectrumWindows(TMainForm& main) : QObject(&main), main_(main) {}

// The MDI area also holds other child windows; the cast skips them and keeps the creation order.
QList<TSpectrum*> SpectrumWindows::windows() const
{
    QList<TSpectrum*> out;
    for (QMdiSubWindow* w : main_.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto* s = qobject_cast<TSpectrum*>(w->widget()))
            out << s;
    return out;
}

void SpectrumWindows::openSpectrum(const SpectrumRequest& request)
{
    // A range the computation cannot take opens no window.
    if (!spectrumRangeValid(request.offset, request.length))
        return;
    // The subwindow takes ownership of the widget, and with WA_DeleteOnClose closing it frees
    // both.
    auto* w = new TSpectrum(main_, request.slot);
    QMdiSubWindow* sub = main_.mdiArea()->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(request.caption);
    sub->show();
    // Comes after show(), because the frame size is worked out from the real sizes of subwindow
    // and widget.
    w->setStandardGeometry(request.windowLeft);
    main_.mdiArea()->setActiveSubWindow(sub);
    // The tables have to be filled before the two drawing calls, which read them from the window's
    // state.
    w->ComputeSpectrum(main_.store(), request);
    w->DrawSpectrumAxes();
    w->DrawSpectrumCurve();
}

void SpectrumWindows::activateSpectrum(int slot)
{
    const QList<TSpectrum*> all = windows();
    // Searches from the newest window back, since a slot can have several. With windows for slots
    // 2, 1 and 2, a call for slot 2 picks the third; without a match nothing happens.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if ((*it)->Tag() != slot)
            continue;
        main_.mdiArea()->setActiveSubWindow((*it)->subWindow());
        (*it)->setFocus();
        (*it)->enableZoomButtons();
        return;
    }
}

SpectrumWindows* installSpectrumWindows(TMainForm& main)
{
    // The main window is the QObject parent and deletes the port with itself, so the caller must
    // not delete the returned pointer.
    auto* windows = new SpectrumWindows(main);
    main.setSpectrumPort(windows);
    return windows;
}

} // namespace qvxview::ui
