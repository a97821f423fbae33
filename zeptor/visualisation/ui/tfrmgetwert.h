#pragma once
// "Werte  auslesen": the recorded-course viewer, an MDI child of the main window. It shows the
// course the visualisation recorded as a still picture with a cursor whose point's values it
// reads out, a detail view (Enter), zoom windows of a dragged rectangle, the normalisation, and
// saves the course as a picture file, exports the picture as a bitmap and prints it. Its tool bar
// goes into the main window's reserved panel while it is active; its menu is merged into the main
// menu bar.
//
// The window is thin: its logic is CourseViewer (zeptor/visualisation/courseviewer.h), which
// draws into the picture's surface. Closing hands back to the visualisation: the run goes on in
// simulation when it was running; in master-slave operation the link's value polling resumes.

#include "zeptor/visualisation/courseviewer.h"
#include "zeptor/visualisation/ui/coursewindow.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace zeptor {

class TSurfaceBox;
class TfrmGSim;
class TfrmZeptor;
class Tzoomfenster;
class VisualisationHost;

class TfrmGetWert : public TCourseChild {
    Q_OBJECT
public:
    /// `TfrmGetWert.Create`: the viewer of the visualisation's course; `lang` 2 opens the
    /// overview, 1 the detail view from point 1.
    TfrmGetWert(TfrmGSim& gsim, TfrmZeptor& main, VisualisationHost& host, QWidget* ExternalPanel, int lang);
    ~TfrmGetWert() override;

    CourseViewer& viewer() { return *viewer_; }
    /// The course read again (a new course of the link), shown with `lang`.
    void reload(int lang);

    // ---- Parts --------------------------------------------------------------------------------
    TSurfaceBox* imgZeitverlauf() const { return picture_; }
    QWidget* shpKursor() const { return cursor_; }
    QWidget* shpZoombox() const { return box_; }
    QLabel* lblsVar(int k) const { return names_[static_cast<std::size_t>(k - 1)]; }
    QLabel* lblsWerte(int k) const { return values_[static_cast<std::size_t>(k - 1)]; }
    QLabel* xReadout() const { return xValue_; }
    QToolBar* tbrGetWert() const { return toolbar_; }
    // Items: "Visualisierung1", "Norm1", "Zoom1", "Bildspeichernunter1", "Exportieren1",
    // "Drucken1", "Umgebung1" (item()).
    /// The zoom windows opened from this viewer and still open.
    QList<Tzoomfenster*> zoomWindows() const;

    // ---- Commands -----------------------------------------------------------------------------
    void Speichernunter();   // "Bild speichern unter"
    void Exportieren();
    void Drucken();
    void Norm();
    void Zoom();
    /// The printout's and the export's bitmap: four text rows above the picture.
    QImage printBitmap(int dirChars);
    /// Shows what the logic changed (labels, readout, cursor, picture).
    void flush();
    /// Closes without handing back (the visualisation window goes).
    void discard();

    static constexpr int kHelpContext = 400;
    static constexpr int kPanelHeight = 30;   // the label rows above the picture

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void redraw();
    void layoutPicture();
    void pictureMouse(QEvent* e);
    void openZoomWindow(const ZoomRect& r);

    QPointer<TfrmGSim> gsim_;
    VisualisationHost& host_;
    std::unique_ptr<CourseViewer> viewer_;
    QList<QPointer<Tzoomfenster>> zooms_;
    bool discarded_ = false;
    bool dragging_ = false;
    QString Dateiname;

    TSurfaceBox* picture_ = nullptr;
    QWidget* panel_ = nullptr;
    QWidget* cursor_ = nullptr;
    TZoomBox* box_ = nullptr;
    std::array<QLabel*, 16> names_{};
    std::array<QLabel*, 16> values_{};
    QToolBar* toolbar_ = nullptr;
    QLabel* xValue_ = nullptr;
};

} // namespace zeptor
