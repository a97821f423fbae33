#pragma once
// The interaction modes of a curve window as one machine over the slot's mode word and the range
// borders shared by all curve windows.
//
//   nix / getwerte --(command)--> range mode, ShowModeStatus --Enter--> left border
//       --Enter--> right border (the two put in order) and the mode's action --> EndGraphMode --> nix
//   "Modell", stepwise: get_vorSp --2 x Enter--> get_nachSp --2 x Enter--> get_dyn --2 x Enter-->
//       identification --> nix
//   getwerte: Enter toggles the two-fold stretch around the cursor; Esc or EndGraphMode ends it.
//
// The machine decides; the curve window carries out what it is told through ModeWindow (the
// look, the cursor line, the drawing), and the analysis tools take over through the ports of the
// main window (ModePorts). A port that is not installed says its command is not available yet.

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/graphmode.h"

#include <QString>

#include <optional>

namespace qvxview {

/// The six markers of the model ranges (lime: before the step, red: after it, fuchsia: dynamic),
/// which are also the items of the identification wizard that show a tick or an arrow.
enum class RangeMarker { LeftVorSp, RightVorSp, LeftNachSp, RightNachSp, LeftDyn, RightDyn };
constexpr int kRangeMarkerCount = 6;
enum class WizardPicture { Tick, Arrow };

inline const QString kDiffCurveName = QStringLiteral("DIFF");
inline const QString kLeftBorderPrompt = QStringLiteral("Linke Grenze ?");
inline const QString kRightBorderPrompt = QStringLiteral("Rechte Grenze ?");
inline const QString kSpectrumRangeTooShortText =
    QStringLiteral("Der Bereich ist zu kurz für eine Leistungsdichte: Es werden mindestens 2 Abtastwerte benötigt.");
inline const QString kEmptyCutText =
    QStringLiteral("Linke und rechte Grenze stehen auf demselben Abtastwert: Der Bildausschnitt bleibt, wie er ist.");

// --- Ports of the main window --------------------------------------------------------------------

/// mw, streu, korrel: the range computation after the right border (mean, spread, correlation).
struct RangeRequest {
    int slot = 1;
    QString mode;
    std::int32_t left = 0;  // left <= right
    std::int32_t right = 0;
};
class RangePort {
public:
    virtual ~RangePort() = default;
    virtual void computeRange(const RangeRequest& request) = 0;
};

/// The spectrum mode: one spectrum window per confirmed range.
struct SpectrumRequest {
    int slot = 1;
    int curve = 0;          // the slot's CurrentCurve
    QString curveName;      // its ChooserNames entry
    QString caption;        // "Leistungsdichte von " + name + " [Bild: " + file name + "]"
    std::int32_t offset = 0; // the left border, the 0-based index of the first sample used
    std::int32_t length = 0; // N: the largest power of two not above right - left, 2..1024
    int windowLeft = 0;     // the left edge of the curve window
    SpectrumOptions options;
};
class SpectrumPort {
public:
    virtual ~SpectrumPort() = default;
    /// Creates the spectrum window, computes and draws the spectrum (HalfSpectrumLength is set).
    virtual void openSpectrum(const SpectrumRequest& request) = 0;
    /// After the curve window left its mode: the spectrum window of the slot takes the focus.
    virtual void activateSpectrum(int slot) = 0;
};

/// The model identification: its output curve (for the auxiliary curve "DIFF") and the run after
/// the dynamic range of the stepwise picking.
class IdentificationPort {
public:
    virtual ~IdentificationPort() = default;
    virtual int outputCurve() const = 0;
    virtual void identifyModel(int slot) = 0;
};

/// The wizard window of the stepwise identification, while it is open.
class WizardPort {
public:
    virtual ~WizardPort() = default;
    virtual void setItemPicture(RangeMarker item, WizardPicture picture) = 0;
    /// The sixth border is confirmed: the progress panel shows.
    virtual void showProgress() = 0;
    /// The picking was cancelled: the wizard window goes.
    virtual void release() = 0;
};

/// The ports as installed on the main window (not owned; null: not installed).
struct ModePorts {
    RangePort* range = nullptr;
    SpectrumPort* spectrum = nullptr;
    IdentificationPort* identification = nullptr;
    WizardPort* wizard = nullptr;
};

// --- The window ---------------------------------------------------------------------------------

/// What a curve window does for the machine.
class ModeWindow {
public:
    virtual ~ModeWindow() = default;
    virtual int cursorColumn() const = 0;
    virtual bool cursorVisible() const = 0;
    virtual void setCursorColumn(int left) = 0;
    /// The look after EndGraphMode left the slot's mode (redraws as `r` says).
    virtual void modeEnded(const EndGraphModeResult& r) = 0;
    /// The look for picking, with the mode text for Label10 (nothing: Label10 keeps its text),
    /// then the cursor readout.
    virtual void modeStatusShown(const std::optional<QString>& modeText) = 0;
    virtual void showCursorValues() = 0;
    /// Label11.
    virtual void setPrompt(const QString& text) = 0;
    virtual void drawSlotCurves(int variant) = 0;
    virtual void showSampleRange(int first, int last) = 0;
    /// The red line of a picked left border, drawn into the picture.
    virtual void drawBorderLine(int column) = 0;
    virtual void placeMarker(RangeMarker marker, int column) = 0;
    virtual void hideMarkers() = 0;
    /// "Interpolation", "Stretch", "Maximum", "Minimum": off while the readout stretch is on.
    virtual void setStretchItemsEnabled(bool on) = 0;
    virtual void takeFocus() = 0;
    virtual int windowLeft() const = 0;
};

// --- Steps of the modes, without a window --------------------------------------------------------

/// Label10 of ShowModeStatus in the slot's mode; nothing in modes without a text.
std::optional<QString> modeStatusText(const PictureSlot& slot, const GraphModeState& state);

/// The length of a spectrum over a range of `d` = right - left samples: the largest power of two
/// not above d, at most 1024; 0 when d is below 2.
std::int32_t spectrumLength(std::int32_t d);

/// Adds the auxiliary curve "DIFF" as the slot's new last curve: the steps of the output curve,
/// scaled so that the largest step between LeftVorSp and RightNachSp reaches half of TopValue.
/// A flat output (largest step 0) gives a curve of zeros. Sample 1 keeps what it held. Nothing
/// changes when it fails (16 curves, a step beyond 32 bits after scaling).
void addDiffCurve(PictureSlot& slot, const ModelSettings& model, int outputCurve);
/// Removes the slot's last curve when it is "DIFF"; true when it did.
bool removeDiffCurve(PictureSlot& slot);

/// The file-name part of a path, either separator.
QString fileNamePart(const QString& path);

enum class ModeMenu { Tools, Curves }; // "&Mathe" and "&Normierung"; "&Kurven"

class GraphModeMachine {
public:
    GraphModeMachine(CurveStore& store, int slot, GraphModeState& state, ModelSettings& model, const ModePorts& ports,
                     const SpectrumOptions& spectrum, ModeWindow& window);

    /// Commands that start a mode: a pending mode other than nix and getwerte ends first.
    void modeEntry();
    /// Opening a menu: "&Mathe" and "&Normierung" end every mode but nix and getwerte, "&Kurven"
    /// ends cut.
    void menuOpened(ModeMenu menu);
    void endGraphMode();
    /// Both borders -1, then the window's picking look with the mode text.
    void showModeStatus();
    /// Enter, and the right mouse button: picks only while the cursor line is shown.
    void enter();
    /// Esc while the cursor line is shown.
    void escape();
    /// "Cut": the entry rule, mode cut, both borders -1, ShowModeStatus.
    void startCut();
    /// The stepwise identification starts its picking: mode get_vorSp, both borders -1,
    /// ShowModeStatus.
    void startModelPicking();

private:
    PictureSlot& slot();
    void readoutEnter();
    void rightBorderPicked(int column);
    void modelRangeConfirmed(RangeMarker rightMarker, int column, std::int16_t& left, std::int16_t& right);
    void restartPicking();
    void spectrum();
    void cut();
    void wizardPicture(RangeMarker item, WizardPicture picture);
    void notAvailable(const QString& caption);

    CurveStore& store_;
    int slot_;
    GraphModeState& state_;
    ModelSettings& model_;
    const ModePorts& ports_;
    const SpectrumOptions& spectrum_;
    ModeWindow& window_;
};

} // namespace qvxview
