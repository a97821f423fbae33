#pragma once
// TfrmStreukurve, the scatter-curve window "Kraft über Weg Auswertung": one XY plotter with the
// force-over-displacement curves of the axis chosen by "  Achse 1" .. "  Achse 5", the curve
// buttons and the range fields (shown once an axis is chosen), "Speichern unter" for the
// picture as a bitmap, help and close. A thin view of ScatterCurveView.
//
// ScatterWindows opens it from the main window's "Streukurve lesen": it extracts the archive
// (with "Abbrechen" while the archiver runs) and shows the window when the scatter files are
// written.

#include "common/archiver.h"
#include "controls/xyplot/ui/txyplotter.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/protocols/scattercurves.h"

#include <QDialog>
#include <QHash>

#include <memory>

namespace qvxview::ui {

class TMainForm;

class TfrmStreukurve : public QDialog {
    Q_OBJECT
public:
    TfrmStreukurve(const EvaluationSettings& settings, const QString& archive, QWidget* parent = nullptr);
    ~TfrmStreukurve() override;

    ScatterCurveView& view() { return *view_; }
    xyplot::TXYPlotter* XYPlotter1() const { return plotter_; }
    /// A named component ("BitBtn1", "Panel1", "Edit1" ...).
    QWidget* component(const QString& name) const { return components_.value(name); }

    /// "Speichern unter": the plot picture as a bitmap file.
    void BitBtn8Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void run(const std::function<void()>& command);
    void refresh();

    const EvaluationSettings& settings_;
    xyplot::TXYPlotter* plotter_ = nullptr;
    std::unique_ptr<XYProtocolPlotter> port_;
    std::unique_ptr<ScatterCurveView> view_;
    QHash<QString, QWidget*> components_;
};

/// Opens the scatter-curve window from the main window's "Streukurve lesen".
class ScatterWindows : public QObject {
    Q_OBJECT
public:
    explicit ScatterWindows(TMainForm& main);

    ddc::ArchiverRunner& runner() { return runner_; }
    /// The window while it is shown.
    TfrmStreukurve* window() const { return window_; }

    /// Extracts the archive, then shows the window.
    void open(const QString& archive);

private:
    void show(const QString& archive);

    TMainForm& main_;
    ddc::ArchiverRunner runner_;
    TfrmStreukurve* window_ = nullptr;
};

/// Creates the ScatterWindows of the main window and installs it in the main window's hook.
ScatterWindows* installScatterWindows(TMainForm& main);

} // namespace qvxview::ui
