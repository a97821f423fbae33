#pragma once
// The curve window: one MDI child per picture slot (its Tag), showing the slot's curves in a
// picture of fixed pixel geometry (qvxview/curves/graphdrawing.h) with the 16 curve-name labels
// above the plot, the value labels and the cursor line of the readout, and the status band at the
// bottom. Its menus join the main window's menu bar while it is the active child.
//
// Every handler first makes the window's slot the store's CurrentSlot.

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphcanvas.h"
#include "qvxview/curves/modemachine.h"
#include "qvxview/curves/zoomview.h"
#include "qvxview/curves/ui/menuitems.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;

namespace qvxview::ui {

class GraphImage;
class TMainForm;

class Tgraf : public QWidget {
    Q_OBJECT
public:
    Tgraf(TMainForm& main, int slot);
    ~Tgraf() override;

    int Tag() const { return tag_; }
    PictureSlot& slot();
    QMdiSubWindow* subWindow() const;

    // --- Parts ------------------------------------------------------------------------------
    GraphImage* Image1() const { return image_; }
    GraphCanvas& canvas();
    /// A copy of the picture as drawn (picture pixels, not the scaled display).
    QImage picture() const;
    QLabel* nameLabel(int i) const { return NameLabels[static_cast<std::size_t>(i - 1)]; }
    QLabel* valueLabel(int i) const { return ValueLabels[static_cast<std::size_t>(i - 1)]; }
    QWidget* Panel1() const { return panel_; }
    QLabel* Label9() const { return label9_; }
    QLabel* Label10() const { return label10_; }
    QLabel* Label11() const { return label11_; }
    bool cursorVisible() const;
    int cursorColumn() const;
    void setCursorColumn(int left);

    /// A menu item by its component name ("Fett1", "GetWert1" ...).
    QAction* item(const QString& name) const;
    /// The window's menus in menu-bar order.
    QList<QAction*> menuBarActions() const;
    QMenu* popupMenu() const { return popup_; }

    // --- Size -------------------------------------------------------------------------------
    /// The outer size of the window at its standard size (its picture 1:1), plus extra height.
    QSize standardSize(int extraHeight = 0) const;
    bool atStandardSize() const;
    /// Sets the standard size; `fixed` for the readout and range modes (no resizing then).
    void setStandardSize(int extraHeight = 0, bool fixed = false);

    // --- Drawing ------------------------------------------------------------------------------
    /// Draws after a load: the course (ShowSampleRange 1..1201) or the scatter display.
    void drawAfterLoad(int xCurve, int yCurve);
    void DrawSlotCurves(int variant);
    void ShowSampleRange(int first, int last);
    void RefreshCurveNameLabels();
    /// The window picture with labels and status band, for export.
    QImage RenderGraphBitmap() const;

    // --- Readout and modes --------------------------------------------------------------------
    /// The interaction modes of this window (borders, ports and model settings of the main
    /// window). Commands of later parts start their modes through it.
    GraphModeMachine modeMachine();
    void ShowCursorValues();
    void ShowModeStatus();
    void EndGraphMode();
    /// A command that starts a mode: a pending mode other than nix and getwerte ends first.
    void modeEntry();
    void GetWert1Click();
    /// The range markers of the stepwise model identification (lime, red, fuchsia lines at the
    /// height of the cursor line).
    void placeMarker(RangeMarker marker, int column);
    void hideMarkers();
    bool markerVisible(RangeMarker marker) const;
    int markerColumn(RangeMarker marker) const;
    /// Key handler (key preview): cursor keys, Home, End, Esc, F1.
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    /// Enter (character 13) runs the mode's action.
    void FormKeyPress(QChar key);

    // --- Display transforms ("&Normierung", "&Reset") ---------------------------------------------
    void Interpolation1Click();
    void Stretch1Click();
    void compress1Click();
    void xachsennormClick();
    void Cut1Click();
    /// "&Reset": back to the course of the load; also the formula editor's reset.
    void Reset1Click();

    // --- Display commands ---------------------------------------------------------------------
    void Fett1Click();
    void Einfach1Click();
    void Verbinden1Click();
    void Verbindungaufheben1Click();
    void Ende1Click();
    void NchstesBild1Click();

    // --- Curve arithmetic ("&Mathe", "Form&eleditor" and the popup menu of a name label) ----------
    void Integration1Click();
    void Integration2Click();
    void Differenzierung1Click();
    void Differenzierung2Click();
    void Mittelwert1Click();
    void Mittelwert2Click();
    void Streuung1Click();
    void Streuung2Click();
    void Korrelation1Click();
    void Leistungsdichte1Click();
    void Filtern1Click();
    void Addmconst1Click();
    void Multmconst1Click();
    void Maximum1Click();
    void Minimum1Click();
    void Modell1Click();
    void Formeleditor1Click();

    // --- Curve editing and file commands ("&Datei", "&Kurven", "Farbe ändern") -------------------
    void Kurvenkopieren1Click();
    void Kurvenzusammenfgen1Click();
    void SpeichernbildClick();
    void Speichernunter1Click();
    void Exportieren1Click();
    void Drucken1Click();
    void Namenbearbeiten1Click();
    void Lschen1Click();
    void SpeichernkurveClick();
    void Duplizieren1Click();
    void Sortieren1Click();
    void Farbendern1Click();
    /// The picture "Drucken" prints: a copy of the plot with a black frame, the curve names in
    /// the default colours and, in the readout, the values, the cursor line and the X readout.
    QImage PrintBitmap() const;

    // --- Zoom window, scatter display and binary display (tgrafwindows.cpp) -----------------------
    /// "&Zoom": the rectangle is picked with the mouse in the normal view (a pending mode ends
    /// first); its release opens the slot's zoom window.
    void Zoom1Click();
    /// The rectangle picked so far (picture coordinates, -1 = not set).
    const ZoomRectangle& zoomRectangle() const { return zoom_; }
    /// "Streukurvendarstellung": a new curve window on a free slot showing one curve over another.
    void XAchsenormieren1Click();
    /// "Bin": the binary display of a chosen curve, new or refreshed.
    void Bin1Click();

    /// The window became the active child: a display option whose item says it is off is off.
    void FormActivate();
    /// Runs the handler of an item as its menu would.
    void runHandler(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class ModeView;
    friend class ModeView;

    void buildMenus();
    void doubleDensityCommand(int variant, const QString& refusal);
    void modeEndedLook(const EndGraphModeResult& r);
    void modeStatusLook(const std::optional<QString>& modeText);
    void drawBorderLine(int column);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QString& handler);
    QAction* addTopItem(const QString& name, const QString& caption, const QString& handler);
    void takeSlot();
    void layoutParts();
    void imagePressed(Qt::MouseButton button, QPoint pos);
    void imageMoved(Qt::MouseButtons buttons, QPoint pos);
    void imageReleased(Qt::MouseButton button, QPoint pos);
    void nameLabelReleased(int tag, QMouseEvent* e);
    void toolsMenuOpened();
    void kurvenMenuOpened();
    void dateiMenuOpened();
    bool readoutMode() const;
    /// Runs the curve arithmetic or editing command of a handler; false when it is none of them.
    bool runCurveCommand(const QString& handler);
    /// Runs "&Zoom", "Streukurvendarstellung" or "Bin"; false for any other handler.
    bool runWindowCommand(const QString& handler);
    /// The mouse while a zoom rectangle is picked; true when the event belonged to the picking.
    bool zoomPressed(QPoint pos);
    bool zoomMoved(QPoint pos);
    bool zoomReleased(QPoint pos);
    /// A command that shows the curve chooser in mode `word` and puts the previous mode back
    /// after it; `onOk` runs after OK, still in that mode.
    void chooserCommand(const QString& word, const std::function<void()>& onOk);
    /// An in-place change of the slot's samples: hourglass, the change, redraw in the view shown,
    /// the readout refreshed in getwerte.
    void inPlace(const std::function<void()>& change);
    void rangeCommand(const QString& word, bool withChooser);
    void extremeCommand(bool maximum);
    void constantCommand(bool multiply);
    void copyCommand(bool join);
    template <class F>
    void drawing(F&& f);

    TMainForm& main_;
    int tag_;
    GraphImage* image_ = nullptr;
    std::array<QLabel*, kMaxCurves> NameLabels{};
    std::array<QLabel*, kMaxCurves> ValueLabels{};
    QWidget* panel_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* label11_ = nullptr;
    MenuItems menu_;
    std::unique_ptr<ModeView> view_;
    QList<QAction*> menuBar_;
    QMenu* popup_ = nullptr;
    bool dragging_ = false;
    bool closed_ = false;
    ZoomRectangle zoom_;
};

} // namespace qvxview::ui
