/*
 * Ties the model identification to the curve windows: calls from the ports start IdentifyModel on
 * the store's CurrentSlot, and the identification's requests for redraws and markers go to that
 * slot's window. Both identifyModel() overloads set CurrentSlot before the run, because
 * currentWindow() looks the window up from it at each request. The wizard is held by a QPointer,
 * so it reads as null once the widget has been destroyed.
 */
#include "qvxview/analysis/ui/modelwindows.h"

#include "qvxview/analysis/ui/tfrmexpertmodell.h"
#include "qvxview/analysis/ui/tmodelldlg.h"
#include "qvxview/analysis/ui/tuefktdlg.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tmainform.h"

#include <QApplication>

namespace qvxview::ui {

ModelWindows::ModelWindows(TMainForm& main)
    : QObject(&main), main_(main), id_(main.store(), main.model(), *this)
{
}

ModelWindows::~ModelWindows()
{
    // The override cursor belongs to the application and would outlast this object, so one still
    // set is taken back here.
    setBusyCursor(false);
    // The hook captures this, so a wizard that lives on must not call it.
    if (wizard_)
        wizard_->setReleaseHook({});
}

Tgraf* ModelWindows::currentWindow() const
{
    return main_.curveWindowOfSlot(main_.store().CurrentSlot);
}

bool ModelWindows::showModelDialog(Tgraf& window)
{
    Tmodelldlg dlg(id_, &window);
    return runModal(dlg) == QDialog::Accepted;
}

bool ModelWindows::identifyModel(Tgraf& window)
{
    main_.store().CurrentSlot = static_cast<std::uint8_t>(window.Tag());
    // Cleared first, so a run that ends early does not return the previous run's result.
    id_.state.IdentifyOk = false;
    runCommand([&] { IdentifyModel(id_); });
    return id_.state.IdentifyOk;
}

QWidget* ModelWindows::createWizard(Tgraf& window)
{
    // One wizard at a time: a leftover one (its picking ended some other way) goes first.
    releaseWizard();
    auto* w = new TfrmExpertModell(&window);
    wizard_ = w;
    w->setReleaseHook([this, w] {
        // A port that meanwhile belongs to another wizard stays installed.
        if (main_.modePorts().wizard == w)
            main_.setWizardPort(nullptr);
    });
    main_.setWizardPort(w);
    return w;
}

TfrmExpertModell* ModelWindows::wizard() const
{
    return wizard_.data();
}

SearchProgress* ModelWindows::searchProgress()
{
    return wizard_ ? static_cast<SearchProgress*>(wizard_.data()) : nullptr;
}

void ModelWindows::releaseWizard()
{
    if (wizard_)
        wizard_->release();
    wizard_ = nullptr;
}

int ModelWindows::outputCurve() const
{
    return id_.state.OutputCurve;
}

void ModelWindows::identifyModel(int slot)
{
    main_.store().CurrentSlot = static_cast<std::uint8_t>(slot);
    runCommand([&] { IdentifyModel(id_); });
}

void ModelWindows::drawSlotCurves(int variant)
{
    if (Tgraf* w = currentWindow())
        w->DrawSlotCurves(variant);
}

void ModelWindows::setBusyCursor(bool busy)
{
    // Qt stacks override cursors: a repeated true would push a second one that a single false
    // could not remove.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ModelWindows::showTransferFunction()
{
    Tuefktdlg dlg(id_, &main_);
    runModal(dlg);
}

void ModelWindows::hideRangeMarkers()
{
    if (Tgraf* w = currentWindow())
        w->hideMarkers();
}

ModelWindows* installModelIdentification(TMainForm& main)
{
    auto* w = new ModelWindows(main);
    main.setModelPort(w);
    main.setIdentificationPort(w);
    return w;
}

} // namespace qvxview::ui
