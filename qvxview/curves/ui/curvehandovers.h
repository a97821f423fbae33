#pragma once
// Where the curve window's commands hand over to the analysis tools' windows. The main window
// holds one of each (not owned; empty or null until the analysis tools install theirs); a command
// whose hand-over is missing says that it is not available yet.
//
//   "Korrelation"    the correlation dialog: which two curves, which target curve
//   "Modell"         the model dialog, the classic identification and the stepwise wizard window
//   "Form&eleditor"  the formula editor window, at most one among the main window's children
//   "Drucken"        the printer (printerseam.h); "Farbe ändern" the colour dialog
//
// "Leistungsdichte" hands over through the SpectrumPort of the interaction modes (modemachine.h).

#include "qvxview/curves/curvestore.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace qvxview::ui {

class Tgraf;
class TMainForm;

/// The operation kind the curve window sets before the correlation dialog opens.
constexpr int kOperationCorrelation = 5;

/// What the correlation dialog chose: 1-based positions among the slot's curves; target 0 means
/// a new curve named targetName (at most 5 upper-case letters).
struct CorrelationChoice {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::uint8_t target = 0;
    QString targetName;
};
/// Shows the correlation dialog modally (owner: the main window) for the window's slot, which is
/// CurrentSlot and in mode korrel; the choice after OK, nothing after Cancel.
using CorrelationDialog = std::function<std::optional<CorrelationChoice>(Tgraf& window, int operationKind)>;

/// The model identification's windows.
class ModelPort {
public:
    virtual ~ModelPort() = default;
    /// The model dialog, modal, owned by the curve window; true after OK (the choice is in the
    /// main window's ModelSettings, `schrittweise` among it).
    virtual bool showModelDialog(Tgraf& window) = 0;
    /// The classic identification on the window's slot; true when it reports success (the
    /// dialog then does not open again).
    virtual bool identifyModel(Tgraf& window) = 0;
    /// The wizard window of the stepwise identification, owned by the curve window and not yet
    /// shown; while it is open its WizardPort is installed on the main window. The curve window
    /// places it, lets its first item show the arrow and shows it.
    virtual QWidget* createWizard(Tgraf& window) = 0;
};

/// Creates the formula editor window (a widget the main window puts into an MDI child of 488 x
/// 290 and shows).
using FormulaEditorFactory = std::function<QWidget*(TMainForm& main)>;

/// The colour dialog starting on `current`; the chosen colour, nothing on Cancel.
using ColourChooser = std::function<std::optional<TColor>(TColor current, QWidget* parent)>;

} // namespace qvxview::ui
