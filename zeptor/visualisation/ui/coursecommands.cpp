// The visualisation window's commands that open the course viewer, the normalisation and the value
// dialogs, and its mini monitor (the rest of TfrmGSim is in tfrmgsim.cpp).

#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/visualisation/ui/simdialogs.h"
#include "zeptor/visualisation/ui/tfrmgetwert.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"
#include "zeptor/visualisation/ui/tfrmminimonitor.h"
#include "zeptor/visualisation/ui/tvergroess.h"
#include "zeptor/visualisation/ui/visualisationhost.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zeptor {

// With process_flg at MS the viewer is not opened here; the request is only queued. Otherwise
// vzStop is queued before the viewer opens.
void TfrmGSim::GetWerte1Click()
{
    if (main_.globals().process_flg == MS) {
        visu_.post(vzGetWert);
        return;
    }
    visu_.post(vzStop);
    openCourseViewer(2);
}

// Keeps one viewer at a time: an existing one is reloaded in its present frame, and a new one goes
// to addCourseWindow, whose frame frees it when closed.
void TfrmGSim::openCourseViewer(int lang)
{
    if (frmGetWert_) {
        frmGetWert_->reload(lang);
        return;
    }
    frmGetWert_ = new TfrmGetWert(*this, main_, host_, main_.pnlReservedSpace(), lang);
    addCourseWindow(main_, frmGetWert_);
}

TfrmGetWert* TfrmGSim::frmGetWert() const
{
    return frmGetWert_.data();
}

TfrmMiniMonitor* TfrmGSim::frmMiniMonitor() const
{
    return miniMonitor_ ? miniMonitor_->frmMiniMonitor() : nullptr;
}

void TfrmGSim::Norm1Click()
{
    if (vergrinit(visu_.axis, visu_.XAchsenFeld, this)) {
        if (main_.globals().process_flg == MS)
            visu_.axis.updateFaktorRT();
        visu_.ChangeScreen(1, kCoursePoints);
    }
    // Reached after a cancelled dialog too, so the configuration is saved and the output flushed
    // either way.
    visu_.Save_cfg();
    flush();
}

void TfrmGSim::SetVariable1Click()
{
    // show() returns at once, so the dialog must be on the heap to outlive this call.
    auto* fdlgSetVar = new TfdlgSetVar(*this);
    fdlgSetVar->show();
}

void TfrmGSim::SetWerte1Click()
{
    auto* fdlgSetAnfWert = new TfdlgSetAnfWert(*this);
    fdlgSetAnfWert->show();
}

void TfrmGSim::SetGraf(int n)
{
    TfdlgSetVar_Z fdlgSetVar_Z(*this);
    fdlgSetVar_Z.SetGraf(n);
}

void TfrmGSim::variablesChanged()
{
    // The names are resolved first, because WriteCommonAdr sends from visu_.bind and the repaint
    // below should see the new assignment.
    visu_.resolveCurvesThenBars();
    if (main_.globals().process_flg == MS) {
        // The controller reports the new variables once it has their addresses.
        WriteCommonAdr(visu_.bind, main_.globals().isAdsp2191());
        visu_.post(vzPageChange);
    }
    visu_.FormPaint();
    flush();
}

void TfrmGSim::ptbLGBADDblClick()
{
    Pelk1glb& g = main_.globals();
    if (g.process_flg == MS && !g.isAdsp2191())
        return;   // the 80C166 type takes no device word
    // An index above maxLGBAD falls back to 0, so label, preset and stored word all refer to the
    // same element.
    const std::uint16_t dev = g.LGBADglb <= maxLGBAD ? g.LGBADglb : 0;
    TfdlgLGSet fdlgLGSet(this);
    fdlgLGSet.LGLabel2()->setText(lgDialogLabel(dev));
    fdlgLGSet.setRealText(lgDialogPreset(visu_.LGBAD[dev]));
    if (fdlgLGSet.exec() == QDialog::Accepted) {
        const auto word = static_cast<std::int16_t>(fdlgLGSet.Tag());
        visu_.LGBAD[dev] = word;
        if (g.process_flg == MS) {
            // The word is in place before the request is queued, whenever that request is handled.
            visu_.XXLG = word;
            visu_.post(vzSetLG);
        }
    }
    visu_.showAfterValueSet();
    flush();
}

} // namespace zeptor
