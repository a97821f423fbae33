#pragma once
// The plotters of the protocol window as the protocol code uses them: three per axis page
// (k = 1 the force-over-displacement plot, k = 2 and 3 the free plots), reached through a
// PlotterPort. The window hands out its panels' models; headless callers use ProtocolPlotters,
// fifteen plotter models configured as the window's; tests may record the calls instead.

#include "controls/xyplot/xyplotter.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace qvxview {

/// One plotter: the operations and members the protocol readers, the print and the scatter
/// display use.
class ProtocolPlotter {
public:
    virtual ~ProtocolPlotter() = default;
    /// The point store: records 0..99 the protocol curves, 101 and 102 the two markers.
    virtual std::span<xyplot::TSpeicherdaten> Speicherdaten() = 0;
    virtual void Protokollwerte_anzeigen() = 0;
    virtual void Protokollwerte_filtern(std::int16_t passes) = 0;
    virtual void NVRAM_Werte_anzeigen(std::int16_t mode) = 0;
    virtual void Buttons_aus() = 0;
    virtual void setButtonEnabled(xyplot::Button b, bool on) = 0;
    virtual std::int16_t AnzMarkierung() const = 0;
    virtual void setAnzMarkierung(std::int16_t n) = 0;
    virtual QString TitelText() const = 0;
    virtual void SetTitelText(const QString& text) = 0;
    /// Value label 1..6: x minimum, current x, x maximum, y minimum, current y, y maximum.
    virtual QString labelText(int i) const = 0;
    /// The pen and captions of the plot image.
    virtual void setImagePenColor(xyplot::TColor c) = 0;
    virtual void imageTextOut(int x, int y, const QString& text) = 0;
    /// The plot image's place and size on the panel.
    virtual xyplot::PixRect imageRect() const = 0;
};

class PlotterPort {
public:
    virtual ~PlotterPort() = default;
    /// Plotter k (1..3) of axis page a (1..5).
    virtual ProtocolPlotter& plotter(int axis, int k) = 0;
};

/// A ProtocolPlotter over a plotter model.
class XYProtocolPlotter : public ProtocolPlotter {
public:
    explicit XYProtocolPlotter(xyplot::XYPlotter& p) : p_(p) {}
    xyplot::XYPlotter& model() { return p_; }

    std::span<xyplot::TSpeicherdaten> Speicherdaten() override { return p_.Speicherdaten(); }
    void Protokollwerte_anzeigen() override { p_.Protokollwerte_anzeigen(); }
    void Protokollwerte_filtern(std::int16_t passes) override { p_.Protokollwerte_filtern(passes); }
    void NVRAM_Werte_anzeigen(std::int16_t mode) override { p_.NVRAM_Werte_anzeigen(mode); }
    void Buttons_aus() override { p_.Buttons_aus(); }
    void setButtonEnabled(xyplot::Button b, bool on) override { p_.setButtonEnabled(b, on); }
    std::int16_t AnzMarkierung() const override { return p_.AnzMarkierung(); }
    void setAnzMarkierung(std::int16_t n) override { p_.setAnzMarkierung(n); }
    QString TitelText() const override { return p_.TitelText(); }
    void SetTitelText(const QString& text) override { p_.SetTitelText(text); }
    QString labelText(int i) const override { return p_.labelText(i); }
    void setImagePenColor(xyplot::TColor c) override { p_.canvas().setPenColor(c); }
    void imageTextOut(int x, int y, const QString& text) override { p_.canvas().textOut(x, y, text); }
    xyplot::PixRect imageRect() const override { return p_.imgRect(); }

private:
    xyplot::XYPlotter& p_;
};

/// Design of the protocol window's plotters.
inline const QString kForcePlotTitle = QStringLiteral("Kraft [N] über Weg [mm] - bei Lasermessung [1/100 mm]");
inline const QString kFreePlotTitle = QStringLiteral("Titeltext");
constexpr int kForcePlotWidth = 460;
constexpr int kForcePlotHeight = 340;
constexpr int kFreePlotWidth = 400;
constexpr int kFreePlotHeight = 300;

/// Sets a plotter model up as plotter k of axis page a: autoscaling, x -500..500, y -5000..5000,
/// filter depth 100, erasure every 10000 points, 2000 records, point cursor; the third plotter
/// of page 5 without autoscaling, filter depth 0, erasure by line, 1000 records; the second of
/// page 2 with a fixed y scale. Plotter 1 gets its title, the others "Titeltext".
void configureProtocolPlotter(xyplot::XYPlotter& p, int axis, int k);

/// Fifteen plotter models set up as the window's, for use without a window.
class ProtocolPlotters : public PlotterPort {
public:
    ProtocolPlotters();
    ProtocolPlotter& plotter(int axis, int k) override;
    xyplot::XYPlotter& model(int axis, int k);

private:
    struct Entry {
        xyplot::XYPlotter model;
        std::unique_ptr<XYProtocolPlotter> port;
    };
    std::array<std::array<std::unique_ptr<Entry>, 3>, 5> plotters_;
};

} // namespace qvxview
