#pragma once
// "Zoomfenster": the enlarged part of a recorded course, an MDI child of the main window, opened
// by the course viewer for a dragged rectangle. It owns its copy of the course and its range
// (CourseZoom, zeptor/visualisation/coursezoom.h), so several zoom windows show their parts side
// by side and closing one leaves the others as they are. A zoom window zooms further into its own
// picture ("Zoom"), reads out values under a cursor line ("Getwert") and exports its picture.

#include "zeptor/visualisation/coursezoom.h"
#include "zeptor/visualisation/ui/coursewindow.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace zeptor {

class TSurfaceBox;
class TfrmGSim;
class TfrmGetWert;
class TfrmZeptor;

class Tzoomfenster : public TCourseChild {
    Q_OBJECT
public:
    Tzoomfenster(TfrmZeptor& main, TfrmGetWert* viewer, TfrmGSim* gsim, std::vector<CoursePoint> copy,
                 const ZoomRange& range, QWidget* ExternalPanel);
    ~Tzoomfenster() override;

    CourseZoom& zoom() { return zoom_; }
    /// `zoomausfuehren` for a rectangle of the picture, then the picture drawn; false when the
    /// rectangle has no width or height.
    bool zoomausfuehren(const ZoomRect& r);

    // ---- Parts --------------------------------------------------------------------------------
    TSurfaceBox* Image1() const { return picture_; }
    QWidget* Shape1() const { return cursor_; }
    QWidget* zoomshape() const;
    QWidget* Panel1() const { return readout_; }
    QLabel* Label9() const { return label9_; }
    QLabel* Label10() const { return label10_; }
    QLabel* wertlabel(int k) const { return values_[static_cast<std::size_t>(k - 1)]; }
    QLabel* varnamelabel(int k) const { return names_[static_cast<std::size_t>(k - 1)]; }
    // Items: "Exportieren1", "Schliessen1", "Getwert1", "Zoom1", "Umgebung1" (item()).
    bool zoomMode() const { return zoomMode_; }
    int cursorX() const { return cursorX_; }

    // ---- Commands -----------------------------------------------------------------------------
    /// "Getwert": the readout with its cursor line at column 41.
    void zoom_wertanzeige_init();
    void zoom_wertauslesen();
    void zoom_getwertende();
    /// "Zoom": rectangle selection inside this picture.
    void startZoom();
    void Exportieren();

    static constexpr int kPictureWidth = 680;
    static constexpr int kPictureHeight = 470;
    static constexpr int kPanelHeight = 30;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void deactivated() override;
    void endZoomMode();
    ZoomScale scale();
    void draw();
    void placeCursor(int x);

    QPointer<TfrmGetWert> viewer_;
    QPointer<TfrmGSim> gsim_;
    CourseZoom zoom_;
    ZoomScale scale_;
    std::array<std::uint32_t, 16> colours_{};
    ZoomRect rect_;
    bool zoomMode_ = false;
    bool dragging_ = false;
    int cursorX_ = 40;

    TSurfaceBox* picture_ = nullptr;
    QWidget* cursor_ = nullptr;
    TZoomBox* box_ = nullptr;
    QWidget* labels_ = nullptr;
    QWidget* readout_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label10_ = nullptr;
    std::array<QLabel*, 16> names_{};
    std::array<QLabel*, 16> values_{};
    QToolBar* pnlZoom = nullptr;
};

} // namespace zeptor
