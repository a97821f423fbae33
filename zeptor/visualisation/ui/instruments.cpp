/*
 * Draws a family of panel instruments with one widget class and turns mouse actions on some of
 * them into new values or states. The style given at construction selects the branch in each
 * switch. paintEvent lays drawValue over a face prepared by drawFace, and both take their geometry
 * from scaleRect, meterGeometry and sweepOf, so pointer and scale agree. fraction maps a value to
 * 0..1 for drawing, while drag goes the other way through valueAt and reports the result.
 * registerInstruments ties the class names of stored layouts to the styles.
 */
#include "zeptor/visualisation/ui/instruments.h"

#include "common/ui/tcolorqt.h"
#include "zeptor/visualisation/ui/pageelements.h"
#include "zeptor/visualisation/valueformat.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zeptor {

namespace {

constexpr double kPi = 3.14159265358979323846;

const QColor kPanel(236, 236, 236);
const QColor kFrame(96, 96, 96);
const QColor kFill(0, 110, 200);
const QColor kNeedle(200, 30, 30);
const QColor kText(20, 20, 20);

// Angles fall as the value rises: fraction f lies at start - span * f. For Meter180 a fraction of
// 0.25 gives 180 - 45 = 135 degrees, the upper left.
struct Sweep {
    double start;   // degrees, counter-clockwise from 3 o'clock, where the scale begins
    double span;    // degrees clockwise
};

Sweep sweepOf(TAbInstrument::Style s)
{
    switch (s) {
    case TAbInstrument::Style::Meter120: return {150, 120};
    case TAbInstrument::Style::Meter180: return {180, 180};
    default: return {225, 270};   // 270° meter and dial
    }
}

// Decides about antialiasing in drawValue; the straight styles stay without it so that their edges
// remain sharp.
bool isRound(TAbInstrument::Style s)
{
    using S = TAbInstrument::Style;
    return s == S::Meter120 || s == S::Meter180 || s == S::Meter270 || s == S::Dial || s == S::Clock || s == S::LED ||
           s == S::Tank || s == S::Switch;
}

QFont sized(const QFont& base, int px)
{
    QFont f = base;
    // The lower bound keeps text sizes derived from a tiny widget valid, as Qt rejects pixel sizes
    // of zero or less.
    f.setPixelSize(std::max(px, 7));
    return f;
}

/// The point on a circle at `deg` (counter-clockwise from 3 o'clock).
QPointF polar(const QPointF& c, double r, double deg)
{
    const double a = deg * kPi / 180.0;
    // The sine is subtracted because widget coordinates grow downwards: 90 degrees gives the point
    // r above the centre.
    return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
}

} // namespace

TAbInstrument::TAbInstrument(const LayoutObject& o, QWidget* parent, Style style)
    : QWidget(parent), StoredElement(o), style_(style)
{
    setObjectName(o.name);
    // A layout object without a stored size gets 100 pixels in that direction, and a stored size
    // of zero or less is raised to 1 below.
    const int w = o.property(QStringLiteral("Width")) ? Width() : 100;
    const int h = o.property(QStringLiteral("Height")) ? Height() : 100;
    setGeometry(Left(), Top(), std::max(w, 1), std::max(h, 1));
    setFont(elementFont(Font(), QApplication::font()));
    // Qt no longer clears the background, so the face has to cover the whole widget; drawFace does
    // this with its first fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (style_ == Style::Clock) {
        clock_ = new QTimer(this);
        clock_->setInterval(1000);
        // The timer merely asks for a repaint; drawValue reads the current time itself. The other
        // styles need no timer.
        connect(clock_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        clock_->start();
    }
}

// Guarantees a finite, non-zero distance between the ends, which fraction divides by. Equal ends
// such as 10 and 10, or ends that are infinite or not a number, yield 0..100. A falling range,
// with from above to, is kept.
std::pair<double, double> TAbInstrument::range() const
{
    const TSignalSettings s = SignalSettings();
    if (!(s.ValueTo != s.ValueFrom) || !std::isfinite(s.ValueTo - s.ValueFrom))
        return {0.0, 100.0};
    return {s.ValueFrom, s.ValueTo};
}

// Values outside the range stick to its ends. With 20..120 a value of 45 gives 25 / 100 = 0.25;
// with the falling range 100..0 a value of 25 gives -75 / -100 = 0.75. A result that is not finite
// counts as 0, so no such coordinate reaches the painter.
double TAbInstrument::fraction(double v) const
{
    const auto [from, to] = range();
    const double f = (v - from) / (to - from);
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

// Inverse of fraction within the range: 0.25 on 20..120 gives 45. drawFace also labels the scale
// ends with it, so they show the fallback range when that applies.
double TAbInstrument::valueAt(double f) const
{
    const auto [from, to] = range();
    return from + std::clamp(f, 0.0, 1.0) * (to - from);
}

QString TAbInstrument::valueText() const
{
    const QString format = SignalSettings().ValueFormat;
    return formatValue(format.isEmpty() ? QStringLiteral("0.00") : format, Value());
}

// A history point is taken when channel 2 arrives, pairing it with the channel 1 value held at
// that moment. Channel 1 must therefore be set first, or the point carries its previous value.
void TAbInstrument::setValueCh2(float v)
{
    StoredElement::setValueCh2(v);
    history_.emplace_back(valueCh1(), v);
    // Drops the oldest points from the front; MiniTrend relies on this limit to stay within its
    // width.
    while (history_.size() > kHistory)
        history_.pop_front();
}

void TAbInstrument::ClearHistory()
{
    history_.clear();
    StoredElement::ClearHistory();
}

// Works like setValueCh2 for the pair of digits, with X to be set before Y. Both fill the same
// history_, which MiniTrend reads as values and OperatingPoint as digits.
void TAbInstrument::setDigitY(int v)
{
    StoredElement::setDigitY(v);
    history_.emplace_back(digitX(), v);
    while (history_.size() > kHistory)
        history_.pop_front();
}

// The styles listed here must match the cases in drag, which ignores all others.
bool TAbInstrument::isInput() const
{
    return style_ == Style::Dial || style_ == Style::HSlider || style_ == Style::VSlider;
}

void TAbInstrument::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // An empty pixmap makes the next paint build the face for the new size.
    face_ = QPixmap();
}

// The area that fractions 0..1 are spread over, shared by face, value and dragging. For the linear
// meters and sliders it is one unit thick and stands for the scale line. The minimum lengths keep
// drag from dividing by zero in a very small widget.
QRectF TAbInstrument::scaleRect() const
{
    const double w = width(), h = height();
    switch (style_) {
    case Style::Bar:
    // The column takes the left 45 percent; the ticks and end labels need the rest.
    case Style::VBar: return {4, 4, std::max(w * 0.45, 4.0), std::max(h - 8, 2.0)};
    case Style::HBar: return {4, 4, std::max(w - 8, 2.0), std::max(h * 0.45, 4.0)};
    case Style::Tank: return {w * 0.15, h * 0.12, w * 0.7, h * 0.8};
    case Style::HMeter: return {6, h * 0.55, std::max(w - 12, 2.0), 1};
    case Style::VMeter: return {w * 0.55, 6, 1, std::max(h - 12, 2.0)};
    case Style::HSlider: return {8, h / 2, std::max(w - 16, 2.0), 1};
    case Style::VSlider: return {w / 2, 8, 1, std::max(h - 16, 2.0)};
    default: return {4, 4, std::max(w - 8, 2.0), std::max(h - 8, 2.0)};
    }
}

// Returns the centre and radius of the arc. The radius is limited by width and by height, with a
// margin of 6, and never falls below 2.
std::pair<QPointF, double> TAbInstrument::meterGeometry() const
{
    const double w = width(), h = height();
    switch (style_) {
    case Style::Meter180: {
        // Room below the base line for the scale's ends and the value.
        const double cy = std::max(h - 30, h * 0.5);
        return {QPointF(w / 2, cy), std::max(2.0, std::min(w / 2 - 6, cy - 6))};
    }
    case Style::Meter120: {
        const double cy = h * 0.78;
        // At 200 x 100 the centre lies at 78 and the radius is min(100, 72) - 6 = 66, so the arc's
        // top is at 12.
        return {QPointF(w / 2, cy), std::max(2.0, std::min(w / 2, h * 0.72) - 6)};
    }
    default:
        return {QPointF(w / 2, h / 2), std::max(2.0, std::min(w, h) / 2 - 6)};
    }
}

// Draws what does not depend on the current value. paintEvent can show the result again without
// calling this, so anything that moves with the value belongs in drawValue.
void TAbInstrument::drawFace(QPainter& p)
{
    const QRectF all = rect();
    const QColor back = Color() ? ddc::toQColor(*Color()) : kPanel;
    p.fillRect(all, style_ == Style::ValueInd ? QColor(40, 40, 40) : back);
    p.setPen(kFrame);
    p.drawRect(all.adjusted(0, 0, -1, -1));
    const QRectF s = scaleRect();
    // A seventh of the height within 8..11 pixels: a height of 70 gives 10, and one of 200 still
    // gives 11.
    const QFont small = sized(font(), std::clamp(height() / 7, 8, 11));
    p.setFont(small);
    const TSignalSettings sig = SignalSettings();
    const QString fmt = sig.ValueFormat.isEmpty() ? QStringLiteral("0.##") : sig.ValueFormat;
    const QString lo = formatValue(fmt, valueAt(0)), hi = formatValue(fmt, valueAt(1));
    switch (style_) {
    case Style::ValueInd:
        p.fillRect(all.adjusted(3, 3, -3, -3), Qt::black);
        break;
    case Style::Bar:
    case Style::VBar:
        p.fillRect(s, Qt::white);
        p.drawRect(s);
        for (int k = 0; k <= 10; ++k) {
            const double y = s.bottom() - s.height() * k / 10.0;
            // k % 5 is zero for 0, 5 and 10, so the ends and the middle get the long ticks. The
            // other tick loops over 0..10 use the same test.
            p.drawLine(QPointF(s.right() + 2, y), QPointF(s.right() + (k % 5 ? 5 : 9), y));
        }
        p.setPen(kText);
        p.drawText(QRectF(s.right() + 10, s.top() - 2, width() - s.right() - 11, 14), Qt::AlignLeft | Qt::AlignTop, hi);
        p.drawText(QRectF(s.right() + 10, s.bottom() - 12, width() - s.right() - 11, 14), Qt::AlignLeft | Qt::AlignBottom, lo);
        break;
    case Style::HBar:
        p.fillRect(s, Qt::white);
        p.drawRect(s);
        for (int k = 0; k <= 10; ++k) {
            const double x = s.left() + s.width() * k / 10.0;
            p.drawLine(QPointF(x, s.bottom() + 2), QPointF(x, s.bottom() + (k % 5 ? 5 : 9)));
        }
        p.setPen(kText);
        p.drawText(QRectF(s.left(), s.bottom() + 9, s.width(), 14), Qt::AlignLeft | Qt::AlignTop, lo);
        p.drawText(QRectF(s.left(), s.bottom() + 9, s.width(), 14), Qt::AlignRight | Qt::AlignTop, hi);
        break;
    case Style::Tank: {
        QPainterPath vessel;
        vessel.addRoundedRect(s, s.width() * 0.2, s.width() * 0.2);
        p.fillPath(vessel, Qt::white);
        p.drawPath(vessel);
        break;
    }
    case Style::HMeter:
    case Style::HSlider:
        p.drawLine(QPointF(s.left(), s.top()), QPointF(s.right(), s.top()));
        for (int k = 0; k <= 10; ++k) {
            const double x = s.left() + s.width() * k / 10.0;
            p.drawLine(QPointF(x, s.top()), QPointF(x, s.top() + (k % 5 ? 4 : 8)));
        }
        if (style_ == Style::HMeter) {
            p.setPen(kText);
            p.drawText(QRectF(2, s.top() + 9, width() - 4, 14), Qt::AlignLeft | Qt::AlignTop, lo);
            p.drawText(QRectF(2, s.top() + 9, width() - 4, 14), Qt::AlignRight | Qt::AlignTop, hi);
        }
        break;
    case Style::VMeter:
    case Style::VSlider:
        p.drawLine(QPointF(s.left(), s.top()), QPointF(s.left(), s.bottom()));
        for (int k = 0; k <= 10; ++k) {
            const double y = s.bottom() - s.height() * k / 10.0;
            p.drawLine(QPointF(s.left(), y), QPointF(s.left() + (k % 5 ? 4 : 8), y));
        }
        if (style_ == Style::VMeter) {
            p.setPen(kText);
            p.drawText(QRectF(s.left() + 10, s.top() - 2, width() - s.left() - 11, 14), Qt::AlignLeft | Qt::AlignTop, hi);
            p.drawText(QRectF(s.left() + 10, s.bottom() - 12, width() - s.left() - 11, 14), Qt::AlignLeft | Qt::AlignBottom, lo);
        }
        break;
    case Style::Meter120:
    case Style::Meter180:
    case Style::Meter270:
    case Style::Dial: {
        p.setRenderHint(QPainter::Antialiasing);
        const Sweep sw = sweepOf(style_);
        const auto [c, r] = meterGeometry();
        if (style_ == Style::Dial) {
            p.setBrush(QColor(210, 210, 210));
            p.drawEllipse(c, r * 0.72, r * 0.72);
            p.setBrush(Qt::NoBrush);
        }
        for (int k = 0; k <= 10; ++k) {
            // For the 270 degree styles k = 5 gives 225 - 135 = 90, so the middle tick points
            // straight up.
            const double deg = sw.start - sw.span * k / 10.0;
            p.drawLine(polar(c, r, deg), polar(c, r * (k % 5 ? 0.9 : 0.82), deg));
        }
        if (style_ != Style::Dial) {
            // The scale's ends: under the base line of the half meters, under the ends of the arc
            // of the 270° meter (its value is shown between them).
            p.setPen(kText);
            QPointF a, b;
            if (style_ == Style::Meter270) {
                a = QPointF(c.x() - r * 0.55, c.y() + r * 0.88);
                b = QPointF(c.x() + r * 0.55, c.y() + r * 0.88);
            } else if (style_ == Style::Meter180) {
                a = QPointF(c.x() - r * 0.8, c.y() + 9);
                b = QPointF(c.x() + r * 0.8, c.y() + 9);
            } else {
                // Placed inside the ticks, whose inner ends reach 0.82 of the radius.
                a = polar(c, r * 0.68, sw.start);
                b = polar(c, r * 0.68, sw.start - sw.span);
            }
            p.drawText(QRectF(a.x() - 30, a.y() - 7, 60, 14), Qt::AlignCenter, lo);
            p.drawText(QRectF(b.x() - 30, b.y() - 7, 60, 14), Qt::AlignCenter, hi);
        }
        break;
    }
    case Style::MiniTrend:
    case Style::OperatingPoint:
        p.fillRect(s, Qt::white);
        p.setPen(QColor(210, 210, 210));
        // Three inner lines each way divide the area into quarters; the frame is drawn afterwards
        // so that it covers their ends.
        for (int k = 1; k < 4; ++k) {
            p.drawLine(QPointF(s.left(), s.top() + s.height() * k / 4), QPointF(s.right(), s.top() + s.height() * k / 4));
            p.drawLine(QPointF(s.left() + s.width() * k / 4, s.top()), QPointF(s.left() + s.width() * k / 4, s.bottom()));
        }
        p.setPen(kFrame);
        p.drawRect(s);
        break;
    case Style::Clock: {
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(width() / 2.0, height() / 2.0);
        const double r = std::max(2.0, std::min(width(), height()) / 2.0 - 4);
        p.setBrush(Qt::white);
        p.drawEllipse(c, r, r);
        for (int k = 0; k < 12; ++k)
            p.drawLine(polar(c, r, 90 - k * 30), polar(c, r * (k % 3 ? 0.9 : 0.8), 90 - k * 30));
        break;
    }
    case Style::LED:
    case Style::Switch:
        // Their whole picture depends on the state, so drawValue paints it.
        break;
    }
}

void TAbInstrument::drawValue(QPainter& p)
{
    const QRectF s = scaleRect();
    const double f = fraction(Value());
    p.setRenderHint(QPainter::Antialiasing, isRound(style_));
    switch (style_) {
    case Style::ValueInd:
        p.setFont(sized(font(), std::clamp(height() / 2, 9, 40)));
        p.setPen(QColor(60, 230, 60));
        p.drawText(rect().adjusted(6, 3, -6, -3), Qt::AlignRight | Qt::AlignVCenter, valueText());
        break;
    case Style::Bar:
    case Style::VBar: {
        // Leaves out the left and top frame lines; the right and bottom ones already lie just
        // outside the area, so a full bar keeps its border.
        const QRectF in = s.adjusted(1, 1, 0, 0);
        // The bar grows upwards: with an inner height of 80 and f = 0.25 the top of the fill is 20
        // above the bottom.
        p.fillRect(QRectF(in.left(), in.bottom() - in.height() * f, in.width(), in.height() * f), kFill);
        break;
    }
    case Style::HBar: {
        const QRectF in = s.adjusted(1, 1, 0, 0);
        p.fillRect(QRectF(in.left(), in.top(), in.width() * f, in.height()), kFill);
        break;
    }
    case Style::Tank: {
        QPainterPath vessel;
        vessel.addRoundedRect(s.adjusted(1, 1, -1, -1), s.width() * 0.2, s.width() * 0.2);
        p.save();
        // The level is a plain rectangle that takes the vessel's rounded shape from the clip. The
        // clip must be lifted before the text, which stands above the vessel.
        p.setClipPath(vessel);
        p.fillRect(QRectF(s.left(), s.bottom() - s.height() * f, s.width(), s.height() * f), kFill);
        p.restore();
        p.setFont(sized(font(), std::clamp(height() / 8, 8, 16)));
        p.setPen(kText);
        p.drawText(QRectF(0, 0, width(), s.top()), Qt::AlignCenter, valueText());
        break;
    }
    case Style::HMeter: {
        const double x = s.left() + s.width() * f;
        // The tip ends one unit above the scale line, so the marker does not hide the ticks below
        // it.
        const QPointF tri[3] = {{x, s.top() - 1}, {x - 5, s.top() - 10}, {x + 5, s.top() - 10}};
        p.setBrush(kNeedle);
        p.setPen(Qt::NoPen);
        p.drawPolygon(tri, 3);
        break;
    }
    case Style::VMeter: {
        const double y = s.bottom() - s.height() * f;
        const QPointF tri[3] = {{s.left() - 1, y}, {s.left() - 10, y - 5}, {s.left() - 10, y + 5}};
        p.setBrush(kNeedle);
        p.setPen(Qt::NoPen);
        p.drawPolygon(tri, 3);
        break;
    }
    case Style::Meter120:
    case Style::Meter180:
    case Style::Meter270:
    case Style::Dial: {
        const Sweep sw = sweepOf(style_);
        const bool half = style_ == Style::Meter180 || style_ == Style::Meter120;
        const auto [c, r] = meterGeometry();
        const double deg = sw.start - sw.span * f;
        p.setPen(QPen(style_ == Style::Dial ? QColor(30, 30, 30) : kNeedle, 2));
        // A needle starts at the centre, whereas the dial gets a mark from 0.2 to 0.68 of the
        // radius, inside its knob of 0.72.
        p.drawLine(style_ == Style::Dial ? polar(c, r * 0.2, deg) : c, polar(c, style_ == Style::Dial ? r * 0.68 : r * 0.95, deg));
        if (style_ != Style::Dial) {
            p.setPen(kText);
            p.setFont(sized(font(), std::clamp(height() / 8, 8, 16)));
            const QRectF where = half ? QRectF(0, c.y() + (style_ == Style::Meter180 ? 12 : 0), width(), 16)
                                      : QRectF(0, c.y() + r * 0.5 - 8, width(), 16);
            p.drawText(where, Qt::AlignCenter, valueText());
        }
        break;
    }
    case Style::MiniTrend: {
        // A line needs two points; until then the empty grid is shown.
        if (history_.size() < 2)
            break;
        const std::size_t n = history_.size();
        QPolygonF a, b;
        a.reserve(static_cast<int>(n));
        b.reserve(static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            // The newest point sits at the right edge and older ones move left by a fixed step,
            // however many there are. If kHistory were 101 and the width 200, the step would be 2,
            // and ten points would fill the last 18 units.
            const double x = s.right() - (s.width() * static_cast<double>(n - 1 - i)) / static_cast<double>(kHistory - 1);
            // x() holds channel 1 and y() channel 2; both are scaled with the same value range.
            a << QPointF(x, s.bottom() - s.height() * fraction(history_[i].x()));
            b << QPointF(x, s.bottom() - s.height() * fraction(history_[i].y()));
        }
        p.setClipRect(s);
        p.setPen(QPen(kFill, 1));
        p.drawPolyline(a);
        p.setPen(QPen(kNeedle, 1));
        p.drawPolyline(b);
        break;
    }
    case Style::OperatingPoint: {
        // Places a digit between the digital ends of its own axis, not the value range. Equal ends
        // fall back to 0..1000, where 250 gives 0.25, and digits beyond the ends stay on the edge.
        auto axis = [](const TSignalSettings& sig, double d) {
            double from = sig.DigitalFrom, to = sig.DigitalTo;
            if (!(to != from)) {
                from = 0;
                to = 1000;
            }
            return std::clamp((d - from) / (to - from), 0.0, 1.0);
        };
        const TSignalSettings sx = SignalSettingsX(), sy = SignalSettingsY();
        auto at = [&](double x, double y) {
            return QPointF(s.left() + s.width() * axis(sx, x), s.bottom() - s.height() * axis(sy, y));
        };
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 160, 220));
        // The trail is drawn first so that the larger current point lies on top of it.
        for (const QPointF& h : history_)
            p.drawEllipse(at(h.x(), h.y()), 1.5, 1.5);
        p.setBrush(kNeedle);
        p.drawEllipse(at(digitX(), digitY()), 4, 4);
        break;
    }
    case Style::LED: {
        const double r = std::max(2.0, std::min(width(), height()) / 2.0 - 3);
        const QPointF c(width() / 2.0, height() / 2.0);
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(Checked() ? QColor(40, 230, 40) : QColor(0, 70, 0));
        p.drawEllipse(c, r, r);
        break;
    }
    case Style::Switch: {
        // The track uses the middle half of the height.
        const QRectF track = QRectF(rect()).adjusted(3, height() * 0.25, -3, -height() * 0.25);
        const double rr = track.height() / 2;
        p.setPen(QPen(kFrame, 1));
        p.setBrush(StateOn() ? QColor(60, 170, 60) : QColor(170, 170, 170));
        p.drawRoundedRect(track, rr, rr);
        p.setBrush(Qt::white);
        // The knob's centre stays one end radius inside the track, so it fits the rounded end in
        // either position.
        const double kx = StateOn() ? track.right() - rr : track.left() + rr;
        p.drawEllipse(QPointF(kx, track.center().y()), rr - 2, rr - 2);
        p.setPen(Qt::black);
        p.setFont(sized(font(), std::clamp(static_cast<int>(rr), 7, 14)));
        p.drawText(track, Qt::AlignCenter, StateOn() ? QStringLiteral("EIN") : QStringLiteral("AUS"));
        break;
    }
    case Style::HSlider:
    case Style::VSlider: {
        const bool h = style_ == Style::HSlider;
        const QPointF c = h ? QPointF(s.left() + s.width() * f, s.top()) : QPointF(s.left(), s.bottom() - s.height() * f);
        // The thumb extends 5 to each side of its position along the scale, which the margin of 8
        // in scaleRect leaves room for at both ends.
        const QRectF thumb = h ? QRectF(c.x() - 5, c.y() - 10, 10, 20) : QRectF(c.x() - 10, c.y() - 5, 20, 10);
        p.setPen(QPen(kFrame, 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(thumb);
        break;
    }
    case Style::Clock: {
        const QPointF c(width() / 2.0, height() / 2.0);
        const double r = std::max(2.0, std::min(width(), height()) / 2.0 - 4);
        const QTime t = QTime::currentTime();
        // The fractions let the hands move between marks. At 3:30 hours is 3.5, so the hour hand
        // stands at 90 - 105 = -15 degrees, halfway between three and four.
        const double hours = (t.hour() % 12) + t.minute() / 60.0, minutes = t.minute() + t.second() / 60.0;
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(c, polar(c, r * 0.5, 90 - hours * 30));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(c, polar(c, r * 0.75, 90 - minutes * 6));
        p.setPen(QPen(kNeedle, 1));
        p.drawLine(c, polar(c, r * 0.85, 90 - t.second() * 6));
        break;
    }
    }
}

void TAbInstrument::paintEvent(QPaintEvent*)
{
    if (face_.size() != size() || face_.devicePixelRatio() != devicePixelRatioF()) {
        face_ = QPixmap(size() * devicePixelRatioF());
        // The pixmap holds device pixels; with the ratio set, drawFace can go on working in widget
        // coordinates.
        face_.setDevicePixelRatio(devicePixelRatioF());
        QPainter f(&face_);
        drawFace(f);
    }
    QPainter p(this);
    // The face is opaque and must come first, or it would cover the value.
    p.drawPixmap(0, 0, face_);
    drawValue(p);
}

// Turns a mouse position into a value and reports it when it differs from the present one. On a
// horizontal slider 216 wide the scale runs from 8 over 200 units, so x = 58 gives 0.25. Positions
// beyond the ends give the end values.
void TAbInstrument::drag(const QPointF& pos)
{
    double f = 0;
    const QRectF s = scaleRect();
    switch (style_) {
    case Style::HSlider: f = (pos.x() - s.left()) / s.width(); break;
    case Style::VSlider: f = (s.bottom() - pos.y()) / s.height(); break;
    case Style::Dial: {
        const Sweep sw = sweepOf(style_);
        double deg = std::atan2(height() / 2.0 - pos.y(), pos.x() - width() / 2.0) * 180.0 / kPi;   // -180..180
        // The dial runs from 225 down to -45, but atan2 gives its lower left as negative. Angles
        // below -90 are therefore turned by 360: -135 becomes 225, fraction 0. This splits the gap
        // at the bottom in the middle, its left half going to the start and its right half to the
        // end.
        if (deg < sw.start - sw.span - 45)
            deg += 360;
        f = (sw.start - deg) / sw.span;
        break;
    }
    default: return;
    }
    const auto v = static_cast<float>(valueAt(std::clamp(f, 0.0, 1.0)));
    // Without this test small movements that leave the value as it is would each be reported.
    if (v == Value())
        return;
    StoredElement::setValue(v);
    reportValueChanged();
}

void TAbInstrument::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (isInput()) {
        // Set before the first drag, so a click alone already moves the control, and later moves
        // continue it until release.
        pressed_ = true;
        drag(e->position());
    } else if (style_ == Style::LED && Mode() == TLEDMode::mButton) {
        // In button mode the LED is on while the button is held; the release switches it off and
        // reports again.
        setChecked(true);
        reportStatusChanged();
    }
}

void TAbInstrument::mouseMoveEvent(QMouseEvent* e)
{
    if (pressed_)
        drag(e->position());
}

void TAbInstrument::mouseReleaseEvent(QMouseEvent* e)
{
    const bool left = e->button() == Qt::LeftButton;
    // A double click ends with a second release. The flag is read and cleared here for any button,
    // so that release does not undo the switching done by the first.
    const bool second = afterDoubleClick_;
    afterDoubleClick_ = false;
    if (left && pressed_) {
        pressed_ = false;
    } else if (left && style_ == Style::LED && Mode() == TLEDMode::mButton) {
        setChecked(false);
        reportStatusChanged();
    } else if (left && !second && style_ == Style::LED && Mode() == TLEDMode::mSwitch &&
               rect().contains(e->position().toPoint())) {
        setChecked(!Checked());
        reportStatusChanged();
    } else if (left && !second && style_ == Style::Switch && rect().contains(e->position().toPoint())) {
        setStateOn(!StateOn());
        reportSwitched(StateOn());
    }
    // Comes after any switching, so a listener finds the new state already set.
    reportMouseUp(e->button());
}

// Qt's default would treat the second press as an ordinary one. As this override does not pass it
// on, it starts no drag.
void TAbInstrument::mouseDoubleClickEvent(QMouseEvent*)
{
    afterDoubleClick_ = true;
    reportDblClick();
}

void registerInstruments(PageElementFactory& f)
{
    using S = TAbInstrument::Style;
    const std::pair<const char*, S> classes[] = {
        {"TAbValueInd", S::ValueInd}, {"TAbBar", S::Bar},         {"TAbHBar", S::HBar},
        {"TAbVBar", S::VBar},         {"TAbTank", S::Tank},       {"TAbHMeter", S::HMeter},
        {"TAbVMeter", S::VMeter},     {"TAb120Meter", S::Meter120}, {"TAb180Meter", S::Meter180},
        {"TAb270Meter", S::Meter270}, {"TAbMiniTrend", S::MiniTrend}, {"TAbOperatingPoint", S::OperatingPoint},
        {"TAbLED", S::LED},           {"TRxSwitch", S::Switch},   {"TAbDial", S::Dial},
        {"TAbHSlider", S::HSlider},   {"TAbVSlider", S::VSlider}, {"TAbClock", S::Clock},
    };
    for (const auto& [name, style] : classes) {
        // A plain copy for the lambda, since structured bindings cannot be captured before C++20.
        // The style is held by value because the function outlives this table.
        const S s = style;
        f.registerClass(QString::fromLatin1(name), [s](const LayoutObject& o, QWidget* parent) -> PageElementWidget* {
            return new TAbInstrument(o, parent, s);
        });
    }
}

} // namespace zeptor
