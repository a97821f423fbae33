#pragma once
// TSpectrum, the spectrum window "Leistungsdichte": an MDI child of the evaluation program's main
// window showing the power spectral density of one range of one curve as red bars, with a
// frequency cursor ("Getwert": click, drag, keys), the X zoom (spreading the low bins), the Y
// zoom by 1 and by 10, and "Exportieren" of the diagram as a bitmap. Its Tag is the picture slot
// it was computed from; everything it shows is its own (SpectrumState), so a newer window of the
// same slot leaves it as it is.
//
// Layout (client area 662 x 170): the plot picture 662 x 140 at the top, Panel1 (30 high, in the
// colour of the active caption) below it with the frequency readout Label1 at x 532 and the value
// readout Label2 at x 402; over the plot's right end "Zoom X-Achse" (Label3) with its factor
// (Label5) and SpinButton1, "Zoom Y-Achse" (Label4) with Label6, SpinButton2 (by 1) and
// SpinButton3 (by 10). Menus: "Datei" ("Exportieren", "Ende") and "Getwert". Help topic 808.

#include "qvxview/analysis/spectrum.h"
#include "qvxview/analysis/spectrumdrawing.h"
#include "qvxview/curves/modemachine.h"
#include "common/ui/spinbutton.h"
#include "qvxview/curves/ui/childmenus.h"
#include "qvxview/curves/ui/menuitems.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QMdiSubWindow;
class QToolButton;

namespace qvxview::ui {

using ddc::SpinButton;

class GraphImage;
class TMainForm;

class TSpectrum : public QWidget, public ChildMenus {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 808;

    /// FormCreate: Tag = slot, cursor hidden at 41, zoom factors 1, the arrangement items of the
    /// main window enabled. The window is placed by its opener (setStandardGeometry).
    TSpectrum(TMainForm& main, int slot);
    ~TSpectrum() override;

    int Tag() const { return tag_; }
    QMdiSubWindow* subWindow() const;
    /// Left edge as given, height 200 and width 670 outside (the client 662 x 170), at the bottom
    /// of the main window's client area.
    void setStandardGeometry(int left);

    const SpectrumState& state() const { return state_; }
    GraphImage* Image1() const { return image_; }
    /// A copy of the plot picture as drawn.
    QImage picture() const;
    QWidget* Panel1() const { return panel_; }
    QLabel* label(int i) const; // Label1 .. Label6
    SpinButton* spinButton(int i) const; // 1 .. 3
    bool cursorVisible() const;
    int cursorColumn() const;
    /// A menu item by its component name ("Exportieren1", "Ende1", "Getwert1").
    QAction* item(const QString& name) const;
    QList<QAction*> childMenuBarActions() const override { return menuBar_; }

    /// Fills the window's tables from the request's slot; Refused changes nothing. A curve of the
    /// request that is not there is looked up by name (the last of the name).
    SpectrumOutcome ComputeSpectrum(const CurveStore& store, const SpectrumRequest& request);
    void DrawSpectrumAxes();
    void DrawSpectrumCurve();
    /// Keeps the cursor within 51..562 and writes both readouts.
    void ShowSpectrumCursor();
    /// The zoom buttons that work on a spectrum: on once it is shown.
    void enableZoomButtons();

    // Handlers.
    void Getwert1Click();
    void Exportieren1Click();
    void Ende1Click();
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void SpinButton2UpClick();
    void SpinButton2DownClick();
    void SpinButton3UpClick();
    void SpinButton3DownClick();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    /// The picture "Exportieren" writes.
    QImage ComposeSpectrumExport() const;
    void runHandler(const QString& itemName);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenus();
    void setCursorColumn(int left);
    void redraw();
    void xZoom(bool up);
    void yZoom(int step);
    void imagePressed(Qt::MouseButton button, QPoint pos);
    void imageMoved(Qt::MouseButtons buttons, QPoint pos);

    TMainForm& main_;
    int tag_;
    SpectrumState state_;
    GraphImage* image_ = nullptr;
    QWidget* panel_ = nullptr;
    std::array<QLabel*, 6> labels_{};
    std::array<SpinButton*, 3> spins_{};
    MenuItems menu_;
    QList<QAction*> menuBar_;
    bool dragging_ = false;
    bool closed_ = false;
};

/// The main window's SpectrumPort: one spectrum window per confirmed range.
class SpectrumWindows : public QObject, public SpectrumPort {
    Q_OBJECT
public:
    explicit SpectrumWindows(TMainForm& main);

    void openSpectrum(const SpectrumRequest& request) override;
    void activateSpectrum(int slot) override;

    /// The open spectrum windows, oldest first.
    QList<TSpectrum*> windows() const;

private:
    TMainForm& main_;
};

/// Creates the SpectrumWindows of the main window and installs them as its spectrum port.
SpectrumWindows* installSpectrumWindows(TMainForm& main);

} // namespace qvxview::ui
