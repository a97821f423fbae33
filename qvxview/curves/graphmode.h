#pragma once
// The interaction modes of a curve window: the mode word kept per slot (GraphMode), the table of
// mode names whose position selects a help topic, the range borders shared by all curve windows,
// and the readout mode "getwerte" with its two-fold stretch around the cursor.

#include "qvxview/curves/curvestore.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

inline const QString kGraphModeReadout = QStringLiteral("getwerte");
inline const QString kGraphModeZoom = QStringLiteral("zoom");
inline const QString kGraphModeCut = QStringLiteral("cut");
inline const QString kGraphModeExport = QStringLiteral("export");
inline const QString kGraphModeCompress = QStringLiteral("compress");
inline const QString kGraphModeXAxis = QStringLiteral("xachse");
/// The power-spectral-density range mode.
inline const QString kGraphModeSpectrum = QStringLiteral("spec");
inline const QString kGraphModeMean = QStringLiteral("mw");
inline const QString kGraphModeSpread = QStringLiteral("streu");
inline const QString kGraphModeCorrelation = QStringLiteral("korrel");
/// The three ranges of the stepwise model identification: before the step, after it, dynamic.
inline const QString kGraphModeBeforeStep = QStringLiteral("get_vorSp");
inline const QString kGraphModeAfterStep = QStringLiteral("get_nachSp");
inline const QString kGraphModeDynamic = QStringLiteral("get_dyn");
// The words that only tell a dialog what to offer while it is open.
inline const QString kGraphModeRename = QStringLiteral("namenbearb");
inline const QString kGraphModeDelete = QStringLiteral("loeschen");
inline const QString kGraphModeKeep = QStringLiteral("speichern");
inline const QString kGraphModeDuplicate = QStringLiteral("duplizieren");
inline const QString kGraphModeIntegrate = QStringLiteral("int");
inline const QString kGraphModeDifferentiate = QStringLiteral("diff");
inline const QString kGraphModeFilter = QStringLiteral("filtern");
inline const QString kGraphModeFirstOrderFilter = QStringLiteral("PT1");
inline const QString kGraphModeBinary = QStringLiteral("bin");

/// The mode names in the order whose position (1..20) selects help topics.
inline const std::array<QString, 20> GraphModeNames = {
    QStringLiteral("getwerte"), QStringLiteral("namenbearb"), QStringLiteral("loeschen"),
    QStringLiteral("speichern"), QStringLiteral("duplizieren"), QStringLiteral("int"),
    QStringLiteral("diff"), QStringLiteral("mw"), QStringLiteral("streu"),
    QStringLiteral("korrel"), kGraphModeSpectrum, QStringLiteral("filtern"),
    QStringLiteral("bin"), QStringLiteral("zoom"), QStringLiteral("cut"),
    QStringLiteral("get_vorSp"), QStringLiteral("get_nachSp"), QStringLiteral("get_dyn"),
    QStringLiteral("nix"), QStringLiteral("nix"),
};

/// The notice of the curve window's dialogs for a field that holds no valid number.
inline const QString kInvalidValueText = QStringLiteral("Ungültiger Wert.");

/// The position of a mode in GraphModeNames; a mode not in the table counts as 20.
int graphModePosition(const QString& mode);
/// The help topic of F1 in a curve window in this mode.
int curveWindowHelpContext(const QString& mode);

/// Modes in which Enter picks a left and a right border: mw, streu, korrel, the spectrum, cut and the
/// three model ranges.
bool isRangeMode(const QString& mode);
/// The three ranges of the stepwise model identification.
bool isModelRangeMode(const QString& mode);

/// The sample a range border takes from cursor column `left`: the sample the readout shows under
/// the line, (left - 40) x StepWidth - StepWidth + FirstSample (column 41 of the normal view is
/// sample 1, column 640 sample 1199).
std::int32_t borderFromCursor(const PictureSlot& slot, int left);

/// The two options of a power spectral density, chosen in the curve chooser.
struct SpectrumOptions {
    bool HannWindow = true;
    bool Normalise = true;
};

/// State shared by all curve windows: the picked range borders (1-based samples, -1 = not
/// picked), the mode a dialog command puts back afterwards, and the two curves of the
/// correlation (1-based, 0 = none) that the correlation dialog chose for the mode text, with the
/// curve that receives the result.
struct GraphModeState {
    std::int32_t LeftBorder = -1;
    std::int32_t RightBorder = -1;
    QString SavedMode = kGraphModeNone;
    std::uint8_t CorrelationFirst = 0;
    std::uint8_t CorrelationSecond = 0;
    std::uint8_t CorrelationTarget = 0;
};

/// What EndGraphMode did to the slot.
struct EndGraphModeResult {
    bool undidStretch = false;   // the readout stretch was on: redraw full width
    bool redrawBorder = false;   // a left border was picked in a mode that marks it: redraw
};
/// The slot's part of leaving a mode: CursorSample 1, the readout stretch undone, mode "nix",
/// no readout curve, both borders -1.
EndGraphModeResult endGraphModeOfSlot(PictureSlot& slot, GraphModeState& state);

/// Enter in the readout mode: stretch two-fold around the cursor, or back to the normal view.
struct ReadoutStretchResult {
    bool refused = false;   // "Strecken nicht möglich."
    bool stretched = false; // now in the stretched view (StepWidth 1)
    int cursorLeft = 0;     // where the cursor line goes
};
ReadoutStretchResult toggleReadoutStretch(PictureSlot& slot, int cursorLeft);
inline const QString kStretchRefusedText = QStringLiteral("Strecken nicht möglich.");

} // namespace qvxview
