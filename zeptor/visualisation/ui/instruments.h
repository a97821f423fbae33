#pragma once
// The instruments of the technology pages, drawn with QPainter: the analogue displays (value
// indicator, bars, tank, linear and round meters), the mini trend, the operating point, the LED,
// the switch, the dial and the two sliders, and the clock. Each keeps what the page gives it
// (`Value` with its scale `SignalSettings`, the extremes `MinMax`, the LED's `Checked` and `Mode`,
// the switch's `StateOn` ...) in its `StoredElement`; layout properties beyond those are ignored.
//
// Drawing is split so a refresh is cheap: the face (background, frame, scale) is drawn once per
// size into a pixmap, each paint draws only what moves over it. Input elements report what the
// user did (a dial or slider dragged, the switch or an LED clicked); what the page sets is never
// reported back.

#include "zeptor/visualisation/ui/pagearea.h"

#include <QPixmap>
#include <QWidget>

#include <deque>
#include <utility>

class QTimer;

namespace zeptor {

class TAbInstrument : public QWidget, public StoredElement, public PageElementWidget {
    Q_OBJECT
public:
    enum class Style {
        ValueInd, Bar, HBar, VBar, Tank, HMeter, VMeter, Meter120, Meter180, Meter270,
        MiniTrend, OperatingPoint, LED, Switch, Dial, HSlider, VSlider, Clock,
    };
    TAbInstrument(const LayoutObject& o, QWidget* parent, Style style);
    QWidget* widget() override { return this; }
    PageElement& element() override { return *this; }
    Style style() const { return style_; }

    /// The scale: ValueFrom .. ValueTo, or 0 .. 100 when it has no span.
    std::pair<double, double> range() const;
    /// The value's place on the scale, 0..1.
    double fraction(double v) const;
    /// The value at a place of the scale.
    double valueAt(double fraction) const;
    /// The value as the instrument shows it (its `ValueFormat`).
    QString valueText() const;

    void setValueCh2(float v) override;
    void ClearHistory() override;
    void setDigitY(int v) override;
    /// The points the mini trend and the operating point keep.
    const std::deque<QPointF>& history() const { return history_; }
    static constexpr std::size_t kHistory = 200;

protected:
    void changed() override { update(); }
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void drawFace(QPainter& p);
    void drawValue(QPainter& p);
    bool isInput() const;
    /// A dial or slider moved by the mouse to `pos`.
    void drag(const QPointF& pos);
    QRectF scaleRect() const;
    /// Centre and radius of a round meter or the dial.
    std::pair<QPointF, double> meterGeometry() const;

    Style style_;
    QPixmap face_;
    std::deque<QPointF> history_;
    bool pressed_ = false;
    bool afterDoubleClick_ = false;
    QTimer* clock_ = nullptr;
};

/// Registers every instrument class.
void registerInstruments(PageElementFactory& f);

} // namespace zeptor
