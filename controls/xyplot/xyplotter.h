#pragma once
// The XY plotter without a window: point store, scaling state machine, pixel mapping, value
// labels, marker read-out, marks, figure files and the protocol displays. The widget
// (controls/xyplot/ui/txyplotter.h) shows this model and hands its events to it; tests and
// benchmarks drive it directly.
//
// Geometry is that of the panel: a title bar of 24 pixels, below it the image panel that carries
// the drawing surface `Img` at (55, 5) with its width 60 and its height 35 pixels smaller than
// the image panel, the six value labels and the marker. Marker and label positions are in image
// panel coordinates, drawing positions in image coordinates.
//
// Pixel mapping: column px = round(FaktorX * x + OffsetX), row py = image height -
// round(FaktorY * y + OffsetY), halves to even, so xMin maps to column 0 and yMax to row 0.

#include "controls/xyplot/xycanvas.h"
#include "controls/xyplot/xyplottypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace xyplot {

/// Pixel rectangle: left, top, width, height.
struct PixRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixRect&, const PixRect&) = default;
};

enum class LabelAlign : std::uint8_t { Left, Center, Right };

/// The five title-bar buttons, in their order from left to right.
enum class Button : std::uint8_t { Reset = 0, Stop, Weiter, Laden, Speichern };
constexpr int kButtonCount = 5;

enum class MouseButton : std::uint8_t { Left, Right, Middle };

/// The marker shape on the image panel.
struct MarkerState {
    int left = 0;
    int top = 0;
    int width = 65;   // the shape's size before the first scaling sets it
    int height = 65;
    bool visible = false;
    bool circle = false;
    TColor pen = clBlack;
    int tag = 0;      // 1 while the marker is dragged
};

/// Internal state of the plotter, named as its developers name it; read-only for users.
struct XYState {
    int shpStartPunktX = 0;  // where a marker drag began, in marker coordinates
    int shpStartPunktY = 0;
    std::uint8_t Skal_Start = 0;  // 0 reset, 1..100 filling, 101 searching, 102 plotting, 103 fixed
    std::array<double, 101> xk{};  // [0] the point being entered, [1..100] history, newest first
    std::array<double, 101> yk{};
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double xNGr = 0, yNGr = 0;
    double xMinalt = 0, xMaxalt = 0, yMinalt = 0, yMaxalt = 0;
    double xMinaktuell = 0, xMaxaktuell = 0, yMinaktuell = 0, yMaxaktuell = 0;
    double xm = 0, xm1 = 0, ym = 0, ym1 = 0;
    double FaktorX = 0, FaktorY = 0, OffsetX = 0, OffsetY = 0;
    bool xMinGefunden = false, xMaxGefunden = false, yMinGefunden = false, yMaxGefunden = false;
    SpeicherKopf SpeicherdatenKopf{};
    std::int16_t j = 0;              // next store position while plotting
    std::int16_t loeschzaehler = 1;  // points since the last erasure, capped at 30000
    std::uint8_t Neu_Skal = 0;       // axes to rescale: 1 x, 2 y, 3 both
    std::vector<double> ImgSpeicher; // per image column the y value last drawn there
};

class XYPlotter {
public:
    /// What changed, for the widget that shows the model.
    enum Change : unsigned {
        ButtonsChanged = 1u << 0,
        LabelsChanged = 1u << 1,  // texts, visibility or places of the value labels
        MarkerChanged = 1u << 2,
        LayoutChanged = 1u << 3,  // image, buttons and panels placed anew
        ImageChanged = 1u << 4,   // new drawing steps on the canvas
        TitleChanged = 1u << 5,
    };
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void plotterChanged(unsigned changes) = 0;
    };

    static constexpr int kTitleHeight = 24;
    static constexpr int kButtonWidth = 23;
    static constexpr int kButtonHeight = 22;
    static constexpr int kDefaultWidth = 400;
    static constexpr int kDefaultHeight = 300;

    XYPlotter();
    XYPlotter(const XYPlotter&) = delete;
    XYPlotter& operator=(const XYPlotter&) = delete;

    void setListener(Listener* l) { listener_ = l; }

    // --- Published properties ---------------------------------------------------------------
    const QString& TitelText() const { return FTitelText; }
    void SetTitelText(const QString& text);
    double xWert() const { return st_.xk[0]; }
    void setXWert(double v) { st_.xk[0] = v; }
    double yWert() const { return st_.yk[0]; }
    void setYWert(double v) { st_.yk[0] = v; }
    bool AutoSkalierungX() const { return FAutoSkalierungX; }
    void setAutoSkalierungX(bool on) { FAutoSkalierungX = on; }
    bool AutoSkalierungY() const { return FAutoSkalierungY; }
    void setAutoSkalierungY(bool on) { FAutoSkalierungY = on; }
    double xWertMin() const { return FxWertMin; }
    void setXWertMin(double v) { FxWertMin = v; }
    double xWertMax() const { return FxWertMax; }
    void setXWertMax(double v) { FxWertMax = v; }
    double yWertMin() const { return FyWertMin; }
    void setYWertMin(double v) { FyWertMin = v; }
    double yWertMax() const { return FyWertMax; }
    void setYWertMax(double v) { FyWertMax = v; }
    /// Kept and stored; the scaling does not use it.
    double xNormierGrenze() const { return st_.xNGr; }
    void setXNormierGrenze(double v) { st_.xNGr = v; }
    /// Smallest y span; narrower spans are widened to it.
    double yNormierGrenze() const { return st_.yNGr; }
    void setYNormierGrenze(double v) { st_.yNGr = v; }
    /// 0..100 older points averaged during start-up; larger values are taken as 100.
    std::uint8_t Filtertiefe() const { return FFiltertiefe; }
    void setFiltertiefe(int n);
    TLoeschart Loeschart() const { return FLoeschart; }
    void setLoeschart(TLoeschart a) { FLoeschart = a; }
    std::int16_t Loeschanzahl() const { return FLoeschanzahl; }
    void setLoeschanzahl(std::int16_t n) { FLoeschanzahl = n; }
    std::int16_t Speichertiefe() const { return FSpeichertiefe; }
    /// Sets the store's length (negative counts as 0) and zeroes every record.
    void SetSpeichertiefe(std::int16_t n);
    TMarkierung Kursor() const { return FMarkierung; }
    void setKursor(TMarkierung m) { FMarkierung = m; }
    /// Header file that keeps the scaling between runs; empty for none.
    const QString& Kopfdatei() const { return FKopfdatei; }
    void setKopfdatei(const QString& path) { FKopfdatei = path; }

    // --- Members that the windows use directly ----------------------------------------------
    /// The point store, `Speichertiefe` records. Records 101 and 102 keep the marked positions.
    std::span<TSpeicherdaten> Speicherdaten() { return store_; }
    std::span<const TSpeicherdaten> Speicherdaten() const { return store_; }
    std::int16_t AnzMarkierung() const { return AnzMarkierung_; }
    void setAnzMarkierung(std::int16_t n) { AnzMarkierung_ = n; }
    /// Folder offered by the figure file dialogs.
    const QString& Pfad() const { return Pfad_; }
    void setPfad(const QString& dir) { Pfad_ = dir; }
    XYCanvas& canvas() { return canvas_; }
    const XYCanvas& canvas() const { return canvas_; }
    const XYState& state() const { return st_; }

    // --- Operations --------------------------------------------------------------------------
    /// Enters the point (xWert, yWert). Dropped while paused and when a coordinate is no finite
    /// number.
    void NeuerPunkt();
    void sbnResetClick();
    void sbnStopClick();
    void sbnWeiterClick();
    /// Disables all five buttons (a passive display).
    void Buttons_aus();
    void ClearImg();
    void Neue_Skalierung();
    void AchsenSetzen();
    void Kopfschreiben();
    void CursorWerteSetzen();
    void CheckCursorXPos();
    void CheckCursorYPos();
    /// Lays out buttons, image and labels for the panel's current size.
    void Paint();

    // Marker read-out; coordinates are those of the image (Img...) or of the marker (Cursor...).
    void ImgMouseDown(int x, int y);
    void ImgMouseMove(int x, int y);
    void ImgMouseUp(int x, int y);
    void CursorMouseDown(int x, int y);
    void CursorMouseMove(int x, int y);
    void CursorMouseUp(MouseButton button, int x, int y);

    // Figure files.
    void sbnSpeichernClick();
    void sbnLadenClick();
    /// Writes the header and the whole store, `Speichertiefe` records (88 + 16 per record bytes);
    /// false with the reason when it fails.
    bool saveFigure(const QString& path, QString* error = nullptr) const;
    enum class LoadResult { Loaded, Damaged, Failed };
    /// Draws a figure file (the dialog part of sbnLadenClick left out). Damaged: the file ends
    /// inside a record; its whole records are drawn. Failed: nothing loaded, reason in *error.
    LoadResult loadFigure(const QString& path, QString* error = nullptr);

    // Protocol displays. They read the store as the calling windows filled it and leave it so,
    // apart from the smoothing of Protokollwerte_filtern.
    void Protokollwerte_anzeigen();
    void Protokollwerte_filtern(std::int16_t passes);
    void NVRAM_Werte_anzeigen(std::int16_t modus);

    // --- The panel's children as the widget shows them ---------------------------------------
    bool buttonEnabled(Button b) const { return buttons_[static_cast<int>(b)]; }
    void setButtonEnabled(Button b, bool on);
    bool running() const { return buttonEnabled(Button::Stop); }
    /// Label i = 1..6: 1 x minimum, 2 current x, 3 x maximum, 4 y minimum, 5 current y, 6 y max.
    QString labelText(int i) const;
    PixRect labelRect(int i) const;
    LabelAlign labelAlign(int i) const;
    bool labelsVisible() const { return labelsVisible_; }
    /// Height of a value label in pixels (the widget sets it from its font).
    void setLabelHeight(int h);
    const MarkerState& marker() const { return marker_; }
    /// Size of the whole panel.
    void setControlSize(int width, int height);
    int controlWidth() const { return width_; }
    int controlHeight() const { return height_; }
    PixRect titleRect() const { return {0, 0, width_, kTitleHeight}; }
    PixRect imagePanelRect() const;
    PixRect imgRect() const { return img_; }
    PixRect buttonRect(Button b) const { return buttonRects_[static_cast<int>(b)]; }

    /// Column and row of a value (saturated to 32 bits; NaN lies far outside).
    int pixelX(double x) const;
    int pixelY(double y) const;

private:
    void notify(unsigned changes);
    void setLabelValue(int i, double v);
    void placeLabels();
    void placeImage();
    void plotPoint();
    void phaseStart();
    void phaseFill();
    void phaseSearch();
    void storeFull();
    void edgeRescale(int px, int py);
    void applyMargins();
    void finishScaling();
    void means();
    void shiftHistory();
    bool readKopfdatei();
    bool writeKopf();
    void imgMoveMarker(int x, int y);
    void cursorMoveMarker(int x, int y);
    void resetImgSpeicher();
    void setMarkerLeft(int left);
    void setMarkerTop(int top);
    void putImgSpeicher(int px, double y, int firstColumn);
    TSpeicherdaten record(std::size_t i) const;
    void storeMark(std::size_t index, int left, int top);
    void drawStoredMarks();
    void drawMark(std::size_t index);
    void drawProtocolHalf(const std::vector<TSpeicherdaten>& scaled, int from, int to, bool secondHalf);
    bool protocolExtremes(const std::vector<TSpeicherdaten>& scaled, int count);
    void smoothHalf(int firstT, int lastT, int extremeFrom, int extremeTo, int passes);
    void enterProtocolPoint(double x, double y);

    // Published property fields.
    QString FTitelText;
    bool FAutoSkalierungX = false;
    double FxWertMin = 0, FxWertMax = 0;
    bool FAutoSkalierungY = false;
    double FyWertMin = 0, FyWertMax = 0;
    std::uint8_t FFiltertiefe = 0;
    TLoeschart FLoeschart = TLoeschart::laNicht;
    std::int16_t FLoeschanzahl = 0;
    std::int16_t FSpeichertiefe = 0;
    TMarkierung FMarkierung = TMarkierung::mrKeine;
    QString FKopfdatei;

    XYState st_;
    std::vector<TSpeicherdaten> store_;
    std::int16_t AnzMarkierung_ = 0;
    QString Pfad_;
    XYCanvas canvas_;

    // Which of the mark records 101 and 102 hold marks (pixel places, no points).
    std::array<bool, 2> marks_{};
    bool protocolDrawing_ = false;  // the protocol displays draw without storing

    // Children.
    std::array<bool, kButtonCount> buttons_{true, true, true, true, true};
    struct Label {
        mutable QString text;
        mutable bool pending = false;  // `value` not yet laid out as text
        double value = 0;
        PixRect rect;
    };
    std::array<Label, 7> labels_{};  // [1..6]
    bool labelsVisible_ = false;
    int labelHeight_ = 13;
    MarkerState marker_;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    PixRect img_;
    std::array<PixRect, kButtonCount> buttonRects_{};

    Listener* listener_ = nullptr;
};

} // namespace xyplot
