#pragma once
// The scatter-curve window "Kraft über Weg Auswertung" without widgets: the force-over-
// displacement curves of one axis from the scatter files of an extracted archive, drawn on one
// plotter from green (the first curve) towards red (the last), with a status line under them.
//
// Modes of ShowScatterCurves: 0 all curves, 1 every tenth, 2 clear only, 3 the first and the last,
// 4 the first only, 5 the range RangeFirst .. RangeLast.

#include "qvxview/protocols/protocolplotter.h"
#include "qvxview/protocols/scatterarchive.h"

#include <QString>

namespace qvxview {

inline const QString kScatterWindowCaption = QStringLiteral("Kraft über Weg Auswertung");
constexpr int kScatterHelpContext = 151;

enum class ScatterMode { All = 0, EveryTenth = 1, Clear = 2, FirstAndLast = 3, FirstOnly = 4, Range = 5 };

/// Sets a plotter model up as the window's: title " ", automatic scaling in x and y, x -500..500,
/// y -5000..5000, filter depth 100, no erasure, 20000 records, point cursor, 799 x 579.
void configureScatterPlotter(xyplot::XYPlotter& p);

class ScatterCurveView {
public:
    ScatterCurveView(ProtocolPlotter& plot, QString archive) : plot_(plot), archive_(std::move(archive)) {}

    const QString& archive() const { return archive_; }

    // Window state.
    int SelectedAxis = 0;
    int RangeFirst = 1;
    int RangeLast = 10;
    long long CycleCount = 0;
    int CurveCount = 0;
    int FirstCycleDay = 0;
    int FirstCycleMonth = 0;
    /// The curve buttons and the range fields are shown (after the first axis button).
    bool curveControlsShown = false;

    /// Draws the curves of SelectedAxis. A missing scatter file clears the plot and is reported;
    /// then false.
    bool ShowScatterCurves(ScatterMode mode);
    /// The status line: date of the first cycle, cycles run, curves stored, and what is shown.
    void ShowScatterStatus(const QString& text);
    /// The status line's text.
    QString statusText(const QString& shown) const;

    // Buttons.
    void axisButtonClick(int axis);                                   // BitBtn1 .. BitBtn5
    void BitBtn6Click();                                              // "jede 10. Kurve"
    void BitBtn7Click();                                              // "1. u. letzte Kurve"
    void BitBtn9Click();                                              // "Nur 1. Kurve"
    void BitBtn11Click(const QString& first, const QString& last);    // "Darstellen"

private:
    void loadRecord(const ScatterFile& f, int record, int firstPoint);

    ProtocolPlotter& plot_;
    QString archive_;
};

} // namespace qvxview
