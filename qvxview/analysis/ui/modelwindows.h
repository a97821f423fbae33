#pragma once
// ModelWindows: the model identification in the evaluation program's windows. It lives as long
// as the main window (its child), holds the identification's state (ModelIdentification over the
// main window's store and ModelSettings) and serves:
//
//   - the curve window's "Modell" (ModelPort): the model dialog, the classic identification, the
//     wizard of the stepwise approximation;
//   - the interaction modes (IdentificationPort): the output curve for "DIFF" and the
//     identification after the dynamic range;
//   - the identification itself (IdentificationView): the redraw of the slot's curve window, the
//     hourglass, the transfer-function dialog, the range markers, and the wizard window
//     TfrmExpertModell of the stepwise approximation with its gauge.
//
// While the wizard is open it is the main window's WizardPort; it goes when the search ends or the
// picking is cancelled.

#include "qvxview/analysis/identification.h"
#include "qvxview/curves/modemachine.h"
#include "qvxview/curves/ui/curvehandovers.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace qvxview::ui {

class Tgraf;
class TMainForm;
class TfrmExpertModell;

class ModelWindows : public QObject, public ModelPort, public IdentificationPort, public IdentificationView {
    Q_OBJECT
public:
    explicit ModelWindows(TMainForm& main);
    ~ModelWindows() override;

    ModelIdentification& identification() { return id_; }
    /// The open wizard window, null when there is none.
    TfrmExpertModell* wizard() const;

    // ModelPort
    bool showModelDialog(Tgraf& window) override;
    bool identifyModel(Tgraf& window) override;
    QWidget* createWizard(Tgraf& window) override;

    // IdentificationPort
    int outputCurve() const override;
    void identifyModel(int slot) override;

    // IdentificationView
    void drawSlotCurves(int variant) override;
    void setBusyCursor(bool busy) override;
    void showTransferFunction() override;
    void hideRangeMarkers() override;
    SearchProgress* searchProgress() override;
    void releaseWizard() override;

private:
    Tgraf* currentWindow() const;

    TMainForm& main_;
    ModelIdentification id_;
    QPointer<TfrmExpertModell> wizard_;
    bool busy_ = false;
};

/// Creates the ModelWindows of the main window and installs it as its ModelPort and
/// IdentificationPort.
ModelWindows* installModelIdentification(TMainForm& main);

} // namespace qvxview::ui
