#pragma once
// The curve selection shown when a picture is loaded: which file columns become curves of the
// time display, or which two columns make the scatter display (one over the other). This is the
// dialog's behaviour without its widgets; the dialog shows the state and forwards the clicks.

#include "qvxview/curves/curvestore.h"

#include <QString>

#include <array>
#include <optional>

namespace qvxview {

struct EvaluationSettings;

inline const QString kSelectCurvesText = QStringLiteral("Kurven auswählen !");
inline const QString kNoCurveSelectedText = QStringLiteral("Keine Kurve ausgewählt !");
constexpr int kHelpTimeDisplay = 11;
constexpr int kHelpScatterDisplay = 702;

class CurveSelection {
public:
    enum class Check { Unchecked, Checked, Greyed };

    struct Column {
        QString name;               // the file column's name, empty when it has none
        // "Kurve darstellen": the check box of the time display.
        bool checkVisible = true;
        Check check = Check::Checked;
        bool checkEnabled = true;
        // "X-Achse": the x radio button of the scatter display.
        bool xEnabled = false;
        bool xChecked = false;
        // The y radio button of the scatter display, in the check box's place.
        bool yVisible = false;
        bool yEnabled = false;
        bool yChecked = false;
    };

    /// The columns of the current slot's header (its CurveNames).
    CurveSelection(CurveStore& store, EvaluationSettings& settings);

    /// The dialog comes up in the time display.
    void activate();
    void chooseScatterDisplay();
    void chooseTimeDisplay();
    bool scatterDisplay() const { return store_.ScatterMode; }
    int helpContext() const { return store_.ScatterMode ? kHelpScatterDisplay : kHelpTimeDisplay; }

    /// A click on the check box of column c (1..16), with its new state.
    void setChecked(int c, bool checked);
    void setXChecked(int c);
    void setYChecked(int c);
    void setEverySecondValue(bool on) { everySecond_ = on; }
    bool everySecondValue() const { return everySecond_; }
    /// "Dieses Fenster nicht mehr anzeigen": takes effect at once.
    void setDoNotShowAgain(bool on);

    /// OK: applies the choice to the store, or returns the message that keeps the dialog open.
    std::optional<QString> accept();

    const Column& column(int c) const { return columns_[static_cast<std::size_t>(c - 1)]; }

private:
    Column& col(int c) { return columns_[static_cast<std::size_t>(c - 1)]; }
    void showTimeColumns();

    CurveStore& store_;
    EvaluationSettings& settings_;
    std::array<Column, kMaxCurves> columns_;
    bool everySecond_ = false;
};

} // namespace qvxview
