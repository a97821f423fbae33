/*
 * Shows one curve of a slot in the binary display, with a cursor line and three value fields below
 * the picture. Showing a curve loads it into display_, draws it on the image's canvas and then
 * reads out the values at the cursor; keys, mouse and menu afterwards repeat only the steps they
 * need. The store has one current slot for all windows, so the methods that work on slot data set
 * it to this window's slot first. Closing releases the display and reports to the main window
 * once.
 */
#include "qvxview/curves/ui/tlgdarst.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/cursorreadout.h"
#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/ui/graphimage.h"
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
#include <QTimer>

namespace qvxview::ui {

namespace {

// Used by the layout and by the export, so the saved bitmap has a strip as high as the one on
// screen.
constexpr int kPanelHeight = 30;
// The client of a window of 670 x 450.
constexpr int kClientWidth = 662;
constexpr int kClientHeight = 420;

} // namespace

// Builds the parts only; the curve is loaded later by showCurrentCurve(), directly or through
// FormbinActivate(). Menu choices arrive in runHandler() by item name. The main window is held by
// reference and must outlive this one.
TLG_darst::TLG_darst(TMainForm& main, int slot)
    : QWidget(nullptr), main_(main), tag_(slot), menu_([this](const QString& name) { runHandler(name); })
{
    setObjectName(QStringLiteral("LG_darst"));
    setWindowTitle(kBinaryDisplayTitle);
    // Qt deletes the widget once a close is accepted, so pointers to it must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouseMoveEvent() would come only while a button is held.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    image_ = new GraphImage(kBinaryPictureWidth, kBinaryPictureHeight, this);
    image_->setObjectName(QStringLiteral("Imagebin"));
    image_->canvas().fillRect(0, 0, kBinaryPictureWidth, kBinaryPictureHeight, clWhite);
    image_->setCursorLine(true, 41, kBinaryCursorTop, kBinaryCursorHeight);
    // A left press for which lineAt() gives -1 starts a drag; after any other left press the
    // cursor jumps on release.
    image_->onPress = [this](Qt::MouseButton b, QPoint p) {
        takeSlot();
        if (b == Qt::LeftButton && image_->lineAt(p, 2) == -1)
            dragging_ = true;
    };
    image_->onMove = [this](Qt::MouseButtons b, QPoint p) {
        // The mouse may pass over this window while another is active, so the active window's slot
        // becomes current, not this one's. A tag of 0 leaves the slot as it is.
        if (const int t = main_.activeSlotTag())
            main_.store().CurrentSlot = static_cast<std::uint8_t>(t);
        if (dragging_ && (b & Qt::LeftButton)) {
            setCursorColumn(p.x());
            ShowBinaryCursorValues();
        }
    };
    image_->onRelease = [this](Qt::MouseButton b, QPoint p) {
        takeSlot();
        // The moves have already placed the cursor, so the release only ends the drag.
        if (dragging_) {
            dragging_ = false;
            return;
        }
        if (b == Qt::LeftButton) {
            setCursorColumn(p.x());
            ShowBinaryCursorValues();
        }
    };

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panelbin"));
    panel_->setAutoFillBackground(true);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, kActiveCaptionColour);
    panel_->setPalette(pp);
    auto status = [this](const char* name, int x, int w) {
        auto* l = new QLabel(panel_);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, 6, w, 18);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette lp = l->palette();
        lp.setColor(QPalette::Window, Qt::white);
        lp.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(lp);
        return l;
    };
    // The value field holds a name of 8 characters and a negative value.
    label9_ = status("Label9", 5, 300);
    label10_ = status("Label10", 310, 180);
    label11_ = status("Label11", 495, 150);

    buildMenus();
    display_.setBold(false);
    // The disabled item of the pair marks the line weight in force. The items exist only after
    // buildMenus().
    item(QStringLiteral("Kurvenfett1"))->setEnabled(true);
    item(QStringLiteral("Kurveneinfach1"))->setEnabled(false);
    resize(kClientWidth, kClientHeight);
    // A hidden widget gets its resize event only when it is shown, so the parts are placed here
    // directly.
    layoutParts();
    if (QAction* load = main_.item(QStringLiteral("Bildladen1")))
        load->setEnabled(false);
    main_.setArrangeItemsEnabled(true);
}

TLG_darst::~TLG_darst() = default;

// Null while the window does not sit in an MDI frame.
QMdiSubWindow* TLG_darst::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QImage TLG_darst::picture() const
{
    return image_->picture();
}

int TLG_darst::cursorColumn() const
{
    return image_->cursorColumn();
}

void TLG_darst::setCursorColumn(int left)
{
    image_->setCursorLine(true, left, kBinaryCursorTop, kBinaryCursorHeight);
}

void TLG_darst::takeSlot()
{
    main_.store().CurrentSlot = static_cast<std::uint8_t>(tag_);
}

// The last argument of each entry must match a key of the table in runHandler(), or the item does
// nothing.
void TLG_darst::buildMenus()
{
    QMenu* datei = menu_.addMenu(this, QStringLiteral("Datei1"), QStringLiteral("Datei"));
    menuBar_ << datei->menuAction();
    menu_.add(datei, QStringLiteral("Kurveneinfach1"), QStringLiteral("Kurven einfach"), QStringLiteral("Kurveneinfach1Click"));
    menu_.add(datei, QStringLiteral("Kurvenfett1"), QStringLiteral("Kurven fett"), QStringLiteral("Kurvenfett1Click"));
    menu_.add(datei, QStringLiteral("Exportieren1"), QStringLiteral("Binärdarstellung exportieren"),
              QStringLiteral("Exportieren1Click"));
    menu_.add(datei, QStringLiteral("Ende1"), QStringLiteral("Ende"), QStringLiteral("Ende1Click"));
}

// Resolves in two steps: the item "Kurvenfett1" gives the handler name "Kurvenfett1Click", which
// the table maps to the method. Unknown and disabled items are ignored, also when the call does
// not come from the menu.
void TLG_darst::runHandler(const QString& name)
{
    QAction* a = item(name);
    if (!a || !a->isEnabled())
        return;
    using Handler = void (TLG_darst::*)();
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("Kurveneinfach1Click"), &TLG_darst::Kurveneinfach1Click},
        {QStringLiteral("Kurvenfett1Click"), &TLG_darst::Kurvenfett1Click},
        {QStringLiteral("Exportieren1Click"), &TLG_darst::Exportieren1Click},
        {QStringLiteral("Ende1Click"), &TLG_darst::Ende1Click},
    };
    const auto it = handlers.constFind(menu_.handler(name));
    if (it != handlers.constEnd())
        (this->*it.value())();
}

// The picture keeps its size at the top left while the panel follows the bottom edge: at a height
// of 420 it starts at 390. In a lower window the panel, created later, covers the end of the
// picture.
void TLG_darst::layoutParts()
{
    image_->setGeometry(0, 0, kBinaryPictureWidth, kBinaryPictureHeight);
    panel_->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
}

void TLG_darst::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutParts();
    image_->update();
}

// --- Traces ----------------------------------------------------------------------------------------

void TLG_darst::draw()
{
    takeSlot();
    BusyCursor busy;
    const PictureSlot& s = main_.store().slot(tag_);
    runCommand([&] { display_.draw(image_->canvas(), main_.store(), s.XAxisLabel); });
    image_->update();
}

// Loads on the first activation only. The flag is cleared even if loading failed; a later change
// of curve needs a direct call of showCurrentCurve().
void TLG_darst::FormbinActivate()
{
    if (!buildPending_)
        return;
    showCurrentCurve();
    buildPending_ = false;
}

void TLG_darst::showCurrentCurve()
{
    takeSlot();
    const PictureSlot& s = main_.store().slot(tag_);
    const int curve = s.CurrentCurve;
    // Guards the index curve - 1 below; with no valid curve the window keeps what it shows.
    if (curve < 1 || curve > kMaxCurves)
        return;
    setWindowTitle(binaryDisplayCaption(s.FileName, s.CurveNames[static_cast<std::size_t>(curve - 1)]));
    {
        // The block ends this busy cursor before draw() sets its own. A failed load leaves before
        // anything is drawn.
        BusyCursor busy;
        if (!runCommand([&] { display_.load(s, curve); }))
            return;
    }
    draw();
    ShowBinaryCursorValues();
}

void TLG_darst::ShowBinaryCursorValues()
{
    takeSlot();
    if (display_.curve() == 0)
        return;
    runCommand([&] {
        const BinaryReadout r = display_.readout(main_.store().slot(tag_), cursorColumn());
        // The readout returns a column of its own, which may differ from the one passed in; moving
        // the line there keeps it in step with the fields.
        setCursorColumn(r.left);
        label9_->setText(r.bits);
        label10_->setText(r.value);
        label11_->setText(r.position);
    });
}

void TLG_darst::FormbinKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    takeSlot();
    // Only these four modifiers count, so the keypad flag of an arrow key does not spoil the test.
    // Ctrl with Shift is not ctrlOnly.
    const bool ctrlOnly = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                          Qt::ControlModifier;
    CursorKey k = CursorKey::Other;
    switch (key) {
    case Qt::Key_F1:
        ddc::helpContext(kBinaryHelpContext);
        return;
    case Qt::Key_Escape:
        // Closing the frame closes this widget too, through closeEvent().
        if (QMdiSubWindow* sub = subWindow())
            sub->close();
        else
            close();
        return;
    case Qt::Key_Right: k = CursorKey::Right; break;
    case Qt::Key_Left: k = CursorKey::Left; break;
    case Qt::Key_End: k = CursorKey::End; break;
    case Qt::Key_Home: k = CursorKey::Home; break;
    default: break;
    }
    // Keys without a case get here as Other and refresh the readout as well.
    setCursorColumn(cursorColumnAfterKey(cursorColumn(), k, ctrlOnly));
    ShowBinaryCursorValues();
}

void TLG_darst::FormbinKeyPress(QChar key)
{
    if (key != QChar(13) || display_.curve() == 0)
        return;
    takeSlot();
    // Switching the view yields a new cursor column and changes the traces, so a full draw()
    // follows, where a cursor move needs only the readout.
    setCursorColumn(display_.switchView(cursorColumn()));
    draw();
    ShowBinaryCursorValues();
}

void TLG_darst::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // Accepted in every case, so no key travels on to a parent widget.
    e->accept();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FormbinKeyPress(QChar(13));
        return;
    }
    FormbinKeyDown(key, e->modifiers());
}

void TLG_darst::mouseMoveEvent(QMouseEvent* e)
{
    if (const int t = main_.activeSlotTag())
        main_.store().CurrentSlot = static_cast<std::uint8_t>(t);
    QWidget::mouseMoveEvent(e);
}

// Only the line weight changes, so the loaded curve is drawn again without another load.
void TLG_darst::Kurveneinfach1Click()
{
    display_.setBold(false);
    item(QStringLiteral("Kurveneinfach1"))->setEnabled(false);
    item(QStringLiteral("Kurvenfett1"))->setEnabled(true);
    draw();
}

void TLG_darst::Kurvenfett1Click()
{
    display_.setBold(true);
    item(QStringLiteral("Kurvenfett1"))->setEnabled(false);
    item(QStringLiteral("Kurveneinfach1"))->setEnabled(true);
    draw();
}

// --- Export and closing ------------------------------------------------------------------------------

QImage TLG_darst::RenderBinaryBitmap() const
{
    const QImage pic = image_->picture();
    QImage out(pic.width(), pic.height() + kPanelHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, pic);
    const int h = out.height();
    p.fillRect(QRect(0, h - kPanelHeight, out.width(), kPanelHeight), kActiveCaptionColour);
    p.setFont(slotLabelFont());
    const int ascent = QFontMetrics(p.font()).ascent();
    p.setPen(Qt::black);
    // The box starts 24 above the bottom edge and is 16 high, which leaves 6 above and 8 below it
    // in the strip of 30. drawText() takes the baseline, hence the ascent.
    auto box = [&](int l, int r, const QString& text, int tx) {
        p.fillRect(QRect(l, h - 24, r - l, 16), Qt::white);
        p.drawText(QPoint(tx, h - 24 + ascent), text);
    };
    box(5, 290, label9_->text(), 10);
    box(295, 495, label10_->text(), 300);
    box(505, 655, label11_->text(), 510);
    p.fillRect(QRect(image_->cursorColumn(), image_->cursorTop(), 1, image_->cursorHeight()), Qt::black);
    p.setBrush(Qt::NoBrush);
    // A pen one pixel wide draws the right and bottom edges at x + width and y + height; without
    // the - 1 they would fall outside the image.
    p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    return out;
}

void TLG_darst::Exportieren1Click()
{
    takeSlot();
    ddc::FileRequest r;
    r.caption = kBinaryExportTitle;
    r.dir = dialogStartDirectory(main_.settings().DataDirectory);
    r.filter = kWindowBitmapFilter;
    r.fileName = windowBitmapProposal(main_.store().slot(tag_).FileName, kBinaryBitmapSuffix);
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    // An empty name means the choice was cancelled; the bitmap is rendered only after this.
    if (chosen.isEmpty())
        return;
    if (!saveBitmap(RenderBinaryBitmap(), chosen))
        ddc::showMessage(cannotWriteText(chosen), ddc::MsgIcon::Error);
}

void TLG_darst::Ende1Click()
{
    // Closes the main window, not just this one. The call waits for the event loop, so the menu
    // handler has returned by then, and it captures only the main window, as this one may be gone.
    QTimer::singleShot(0, &main_, [m = &main_] { m->close(); });
}

void TLG_darst::closeEvent(QCloseEvent* e)
{
    // A second close event must not release the display or report the window again. subWindow() is
    // still valid here, since the deletion follows the event.
    if (!closed_) {
        closed_ = true;
        display_.close();
        main_.childWindowClosed(subWindow());
    }
    e->accept();
}

} // namespace qvxview::ui
