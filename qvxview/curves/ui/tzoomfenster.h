#pragma once
// The zoom window: an MDI child of the main window on one slot (its tag) that shows a rectangle
// picked over the curve window enlarged by whole factors (qvxview/curves/zoomview.h), with its
// own axes, readout, line width and connection, bitmap export, printing and saving of the
// enlarged samples as a picture of its own. Inside it "&Zoom" picks again on the enlarged copy.
// While it is open the slot's value range is the zoomed one; closing puts the curve window's back.

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/zoomview.h"
#include "qvxview/curves/ui/menuitems.h"
#include "qvxview/curves/ui/slotwindow.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QMdiSubWindow;

namespace qvxview::ui {

class GraphImage;
class TMainForm;

class Tzoomfenster : public QWidget, public SlotWindow {
    Q_OBJECT
public:
    /// FormCreate: labels in the slot's colours, the display items as the slot's fields say.
    Tzoomfenster(TMainForm& main, int slot);
    ~Tzoomfenster() override;

    int Tag() const override { return tag_; }
    QList<QAction*> childMenuBarActions() const override { return menuBar_; }
    void FormDeactivate() override;
    QMdiSubWindow* subWindow() const override;
    PictureSlot& slot();

    GraphImage* Image1() const { return image_; }
    /// A copy of the picture as drawn.
    QImage picture() const;
    /// The zoom copy: the enlarged samples the window shows.
    const SampleBlock& zoomCopy() const { return *copy_; }
    QLabel* nameLabel(int i) const { return names_[static_cast<std::size_t>(i - 1)]; }
    QLabel* valueLabel(int i) const { return values_[static_cast<std::size_t>(i - 1)]; }
    QWidget* Panel1() const { return panel_; }
    QLabel* Label9() const { return label9_; }
    QLabel* Label10() const { return label10_; }
    QAction* item(const QString& name) const { return menu_.item(name); }
    /// True once the window closed (it is freed at the next turn of the event loop).
    bool closed() const { return closed_; }
    bool cursorVisible() const;
    int cursorColumn() const;
    void setCursorColumn(int left);
    const ZoomRectangle& zoomRectangle() const { return picked_; }

    /// The zoom copy from the slot's shown samples, then the first zoom step.
    void openOn(const ZoomRectangle& picked);
    /// One zoom step on the copy; the caption names both factors.
    void ExecuteZoom(const ZoomRectangle& picked);

    // --- Handlers ---------------------------------------------------------------------------------
    void Zoom1Click();
    void Getwert1Click();
    void Fett1Click();
    void Einfach1Click();
    void verbinden1Click();
    void Verbindungaufheben1Click();
    void Exportieren1Click();
    void Speichernunter1Click();
    void Drucken1Click();
    /// "Zoomfenster schließen".
    void Ende1Click();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void runHandler(const QString& name);

    void StartZoomReadout();
    void ShowZoomCursorValues();
    void EndZoomReadout();
    /// The export picture: the plot, the names (and values in the readout) in the default colours,
    /// the status band and the cursor line in the readout, a frame.
    QImage RenderZoomBitmap() const;
    /// The printed picture: a frame, names (and values), in the readout the cursor line and both
    /// readout texts, the window caption.
    QImage PrintBitmap() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenus();
    void takeSlot();
    void layoutParts();
    void setClientHeight(int height);
    void refreshNameLabels();
    void redrawOver();
    void redrawClean();
    bool readoutMode() const;
    void imagePressed(Qt::MouseButton button, QPoint pos);
    void imageMoved(Qt::MouseButtons buttons, QPoint pos);
    void imageReleased(Qt::MouseButton button, QPoint pos);

    TMainForm& main_;
    int tag_;
    std::unique_ptr<SampleBlock> copy_;
    ZoomRectangle picked_;
    GraphImage* image_ = nullptr;
    std::array<QLabel*, kMaxCurves> names_{};
    std::array<QLabel*, kMaxCurves> values_{};
    QWidget* panel_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label10_ = nullptr;
    MenuItems menu_;
    QList<QAction*> menuBar_;
    bool dragging_ = false;
    bool closed_ = false;
};

} // namespace qvxview::ui
