// The curve window's commands that open windows of their own on the slot: "&Zoom" with the
// picking of its rectangle, "Streukurvendarstellung" (a new slot and curve window) and "Bin"
// (the binary display).

#include "common/dialogs.h"
#include "qvxview/curves/binarydisplay.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curveselection.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/pictureloading.h"
#include "qvxview/curves/scatterdisplay.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tkurvauswdlg.h"
#include "qvxview/curves/ui/tlgdarst.h"
#include "qvxview/curves/ui/tmainform.h"
#include "qvxview/curves/ui/tzoomfenster.h"

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

namespace qvxview::ui {

namespace {

void activate(QMdiSubWindow* sub)
{
    if (!sub)
        return;
    if (QMdiArea* area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    if (QWidget* w = sub->widget())
        w->setFocus();
}

} // namespace

bool Tgraf::runWindowCommand(const QString& handler)
{
    if (handler == QLatin1String("Zoom1Click"))
        Zoom1Click();
    else if (handler == QLatin1String("XAchsenormieren1Click"))
        XAchsenormieren1Click();
    else if (handler == QLatin1String("Bin1Click"))
        Bin1Click();
    else
        return false;
    return true;
}

// --- Zoom ----------------------------------------------------------------------------------------------

void Tgraf::Zoom1Click()
{
    takeSlot();
    // One zoom window a slot: while it is open "&Zoom" leads to it.
    if (Tzoomfenster* open = main_.zoomWindowOfSlot(tag_)) {
        activate(open->subWindow());
        return;
    }
    // The rectangle is picked in the normal view, where a column shows samples 2 x - 1: a pending
    // mode, the stretched readout among them, ends first.
    if (slot().GraphMode != kGraphModeNone)
        EndGraphMode();
    takeSlot();
    slot().GraphMode = kGraphModeZoom;
    image_->setCursor(Qt::CrossCursor);
    zoom_.clear();
    item(QStringLiteral("Zoom1"))->setEnabled(false);
}

bool Tgraf::zoomPressed(QPoint pos)
{
    if (slot().GraphMode != kGraphModeZoom)
        return false;
    if (!zoom_.firstCornerSet()) {
        zoom_.x1 = pos.x();
        zoom_.y1 = pos.y();
        image_->setZoomShape(true, QRect(pos, QSize(1, 1)));
    }
    return true;
}

bool Tgraf::zoomMoved(QPoint pos)
{
    if (slot().GraphMode != kGraphModeZoom)
        return false;
    if (zoom_.firstCornerSet())
        image_->setZoomShape(true, QRect(zoom_.x1, zoom_.y1, pos.x() - zoom_.x1, pos.y() - zoom_.y1));
    return true;
}

bool Tgraf::zoomReleased(QPoint pos)
{
    if (slot().GraphMode != kGraphModeZoom)
        return false;
    // A release without a press on the plot picks nothing.
    if (!zoom_.firstCornerSet())
        return true;
    zoom_.x2 = pos.x();
    zoom_.y2 = pos.y();
    image_->unsetCursor();
    const ZoomRectangle picked = zoom_;
    image_->setZoomShape(false, QRect());
    zoom_.clear();
    main_.openZoomWindow(tag_, picked);
    return true;
}

// --- Scatter display --------------------------------------------------------------------------------

void Tgraf::XAchsenormieren1Click()
{
    takeSlot();
    CurveStore& store = main_.store();
    const int source = tag_;
    int n = 0;
    if (!runCommand([&] { n = prepareScatterSlot(store, source); })) {
        store.CurrentSlot = static_cast<std::uint8_t>(source);
        return;
    }
    if (n == 0) {
        ddc::showMessage(kNoFreeSlotText, ddc::MsgIcon::Information);
        return;
    }
    bool ok = false;
    {
        // The selection offers the x and the y curve among the source's curves.
        CurveSelection selection(store, main_.settings());
        selection.activate();
        selection.chooseScatterDisplay();
        Tkurvauswdlg dlg(selection, &main_);
        dlg.doNotShowBox()->hide();
        dlg.timeButton()->setEnabled(false);
        ok = runModal(dlg) == QDialog::Accepted;
    }
    store.CurrentSlot = static_cast<std::uint8_t>(n);
    if (!ok) {
        releaseScatterSlot(store, n, source);
        return;
    }
    PictureSlot& s = store.current();
    const auto [x, y] = scatterCurves(s);
    const QString xName = s.CurveNames[static_cast<std::size_t>(std::clamp(x, 1, kMaxCurves) - 1)];
    const QString yName = s.CurveNames[static_cast<std::size_t>(std::clamp(y, 1, kMaxCurves) - 1)];
    bool spread = false;
    runCommand([&] { spread = scatterAxisHasRange(s, x); });
    if (!spread) {
        // The axis would have a step of 0: no window opens.
        ddc::showMessage(scatterWithoutRangeText(xName), ddc::MsgIcon::Information);
        releaseScatterSlot(store, n, source);
        return;
    }
    s.XCurveName = capped(xName, 10);
    s.YCurveName = capped(yName, 10);
    store.PictureLoaded = true;
    main_.openScatterWindow(scatterCaption(s.FileName, yName, xName), x, y);
}

// --- Binary display ----------------------------------------------------------------------------------

void Tgraf::Bin1Click()
{
    takeSlot();
    modeEntry();
    takeSlot();
    slot().GraphMode = kGraphModeBinary;
    TLG_darst* open = main_.binaryDisplayOfSlot(tag_);
    const auto& chooser = main_.curveChooser();
    const bool ok = chooser && chooser(*this);
    takeSlot();
    if (ok && slot().CurrentCurve != 0 && CheckBinaryRange(slot())) {
        if (open) {
            activate(open->subWindow());
            open->showCurrentCurve();
        } else {
            main_.openBinaryDisplay(tag_);
        }
    }
    main_.store().slot(tag_).GraphMode = kGraphModeNone;
}

} // namespace qvxview::ui
