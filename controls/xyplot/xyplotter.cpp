/*
 * Turns a stream of points into drawing steps on a canvas, works out the axis limits as it goes
 * and keeps the points in a store that is refilled from its start when full. A point waits in
 * xk[0] and yk[0] when NeuerPunkt() runs; Skal_Start then picks its path: 0 sets up, 1 to 100
 * fills the filter, 101 looks for extremes, 102 plots with rescaling, 103 plots at a fixed scale.
 * finishScaling() turns limits into factors and fills the header that the cursor read-out, the
 * figure files and the header file share. Changes reach the listener as bits through notify().
 */
#include "controls/xyplot/xyplotter.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/real48.h"
#include "controls/xyplot/figurefile.h"
#include "controls/xyplot/formatwert.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace xyplot {

namespace {

// Pixel positions are kept within +-2^30, far outside every picture, so that the arithmetic on
// them (one column right, image offset) cannot overflow; NaN lies at the far left or top.
constexpr long double kPixLimit = 1073741824.0L;

// NaN is caught first because comparisons with it are false and it would slip past both limits.
// The limits come before the cast, as converting a floating-point value that does not fit an int
// is undefined; 5e12 gives 1073741824.
int saturatedRound(long double v)
{
    if (std::isnan(v))
        return -static_cast<int>(kPixLimit);
    if (v >= kPixLimit)
        return static_cast<int>(kPixLimit);
    if (v <= -kPixLimit)
        return -static_cast<int>(kPixLimit);
    return static_cast<int>(ddc::pascalRound(v));
}

// Round to a whole number, halves to even; values beyond 64 bits are whole already.
double roundWhole(long double v)
{
    // 4.0e18 lies below the signed 64-bit maximum of about 9.2e18, which leaves the rounding room;
    // larger values, infinities and NaN are handed back unrounded.
    if (std::isfinite(v) && std::fabs(v) < 4.0e18L)
        return static_cast<double>(ddc::pascalRound(v));
    return static_cast<double>(v);
}

// A limit a little beyond a value that left the range: below it for the minimum, above it for
// the maximum, whatever the sign (for positive values x / 1.1 and 1.1 x).
double below(double v)
{
    return v >= 0 ? v / 1.1 : v * 1.1;
}

double above(double v)
{
    return v >= 0 ? v * 1.1 : v / 1.1;
}

int clampCoord(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, -1000000, 1000000));
}

const QString kKeineWerte = QStringLiteral("Keine Werte vorhanden !");
const QString kLegende = QStringLiteral("1. Zyklus grün, letzter rot");
const QString kMarkiert = QStringLiteral("Markierte Positionen:");

} // namespace

XYPlotter::XYPlotter()
{
    Paint();
    SetTitelText(QStringLiteral("Titeltext"));
    sbnResetClick();
    st_.j = 0;
    st_.loeschzaehler = 1;
    AnzMarkierung_ = 0;
}

// The call is direct and may come halfway through an operation, for example when the marker's left
// edge has moved but its top has not. A listener that reads the model at once sees that state.
void XYPlotter::notify(unsigned changes)
{
    if (listener_)
        listener_->plotterChanged(changes);
}

// --- Properties ---------------------------------------------------------------------------------

void XYPlotter::SetTitelText(const QString& text)
{
    FTitelText = text;
    notify(TitleChanged);
}

void XYPlotter::setFiltertiefe(int n)
{
    // means() averages the entries 0 to FFiltertiefe and the history is kept up to index 100, so
    // 100 is the deepest filter; 0 averages the newest point alone.
    FFiltertiefe = static_cast<std::uint8_t>(std::clamp(n, 0, 100));
}

void XYPlotter::SetSpeichertiefe(std::int16_t n)
{
    // A negative depth gives an empty store. The records and mark flags are wiped even if the size
    // stays the same, while j is left alone; plotPoint() brings it back into range.
    FSpeichertiefe = std::max<std::int16_t>(0, n);
    store_.assign(static_cast<std::size_t>(FSpeichertiefe), TSpeicherdaten{});
    marks_ = {};
}

// --- Children -----------------------------------------------------------------------------------

void XYPlotter::setButtonEnabled(Button b, bool on)
{
    bool& s = buttons_[static_cast<int>(b)];
    if (s == on)
        return;
    s = on;
    notify(ButtonsChanged);
}

QString XYPlotter::labelText(int i) const
{
    if (i < 1 || i > 6)
        return QString();
    const Label& l = labels_[static_cast<std::size_t>(i)];
    // Text is made on demand: setLabelValue() just notes the number, so a thousand points between
    // two reads of a label cost one FormatWert() call.
    if (l.pending) {
        l.text = FormatWert(l.value);
        l.pending = false;
    }
    return l.text;
}

PixRect XYPlotter::labelRect(int i) const
{
    if (i < 1 || i > 6)
        return {};
    return labels_[static_cast<std::size_t>(i)].rect;
}

LabelAlign XYPlotter::labelAlign(int i) const
{
    switch (i) {
    case 1: return LabelAlign::Left;
    case 2: return LabelAlign::Center;
    default: return LabelAlign::Right;
    }
}

void XYPlotter::setLabelValue(int i, double v)
{
    Label& l = labels_[static_cast<std::size_t>(i)];
    l.value = v;
    l.pending = true;
    notify(LabelsChanged);
}

void XYPlotter::setLabelHeight(int h)
{
    labelHeight_ = std::max(1, h);
    placeLabels();
    notify(LabelsChanged);
}

void XYPlotter::setControlSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    Paint();
}

PixRect XYPlotter::imagePanelRect() const
{
    return {0, kTitleHeight, width_, std::max(0, height_ - kTitleHeight)};
}

void XYPlotter::placeImage()
{
    const PixRect panel = imagePanelRect();
    int left = width_ - kButtonWidth - 2;
    for (int b = kButtonCount - 1; b >= 0; --b) {
        buttonRects_[static_cast<std::size_t>(b)] = {left, 1, kButtonWidth, kButtonHeight};
        left -= 5 + kButtonWidth;
    }
    // The image's place counts from the panel's corner. The 55 pixels on its left hold the y
    // labels and the 30 below it the x labels, so a panel of 300 by 235 gives an image of 240 by
    // 200.
    const PixRect img{55, 5, std::max(0, panel.width - 60), std::max(0, panel.height - 35)};
    // ImgSpeicher keeps its old length when the image changes size, which is why putImgSpeicher()
    // and CursorWerteSetzen() check that length.
    if (!(img == img_)) {
        img_ = img;
        canvas_.setSize(img.width, img.height);
    }
}

void XYPlotter::placeLabels()
{
    const int h = labelHeight_;
    const int third = img_.width / 3;
    const int below = img_.top + img_.height + 2;
    labels_[1].rect = {img_.left, below, third, h};
    labels_[2].rect = {img_.left + third, below, third, h};
    labels_[3].rect = {img_.left + 2 * third, below, third, h};
    const int w = img_.left - 4;
    labels_[4].rect = {2, img_.top + img_.height - h, w, h};
    labels_[5].rect = {2, (img_.height - h) / 2 + img_.top, w, h};
    labels_[6].rect = {2, img_.top, w, h};
}

void XYPlotter::Paint()
{
    placeImage();
    // The labels follow the image when the panel changes its size.
    placeLabels();
    notify(LayoutChanged | LabelsChanged);
}

int XYPlotter::pixelX(double x) const
{
    // OffsetX is -xMin times FaktorX, so xMin falls on column 0 and xMax on the image's width.
    // With limits 0 and 100 and 200 pixels the factor is 2, and x = 25 gives column 50.
    return saturatedRound(static_cast<long double>(st_.FaktorX) * x + st_.OffsetX);
}

int XYPlotter::pixelY(double y) const
{
    // Rows count downwards, so the scaled value is taken from the height: yMax lands on row 0 and
    // yMin at the height. The subtraction runs in 64 bits and is then cut back to the pixel limit.
    const long long r = static_cast<long long>(img_.height) - saturatedRound(static_cast<long double>(st_.FaktorY) * y + st_.OffsetY);
    return static_cast<int>(std::clamp<long long>(r, -static_cast<long long>(kPixLimit), static_cast<long long>(kPixLimit)));
}

void XYPlotter::resetImgSpeicher()
{
    st_.ImgSpeicher.assign(static_cast<std::size_t>(img_.width), 0.0);
}

void XYPlotter::putImgSpeicher(int px, double y, int firstColumn)
{
    // A point outside the image is ignored. Columns that a line merely crosses between two points
    // keep their earlier value, 0 after a reset.
    if (px >= firstColumn && px < img_.width && static_cast<std::size_t>(px) < st_.ImgSpeicher.size())
        st_.ImgSpeicher[static_cast<std::size_t>(px)] = y;
}

void XYPlotter::setMarkerLeft(int left)
{
    marker_.left = left;
    notify(MarkerChanged);
}

void XYPlotter::setMarkerTop(int top)
{
    marker_.top = top;
    notify(MarkerChanged);
}

// --- Buttons ------------------------------------------------------------------------------------

void XYPlotter::sbnResetClick()
{
    setButtonEnabled(Button::Stop, true);
    setButtonEnabled(Button::Weiter, false);
    labelsVisible_ = false;
    notify(LabelsChanged);
    st_.Skal_Start = 0;
}

void XYPlotter::sbnStopClick()
{
    setButtonEnabled(Button::Stop, false);
    setButtonEnabled(Button::Weiter, true);
}

void XYPlotter::sbnWeiterClick()
{
    setButtonEnabled(Button::Stop, true);
    setButtonEnabled(Button::Weiter, false);
}

void XYPlotter::Buttons_aus()
{
    for (int b = 0; b < kButtonCount; ++b)
        setButtonEnabled(static_cast<Button>(b), false);
}

void XYPlotter::ClearImg()
{
    // The canvas clears as far as its own size reaches, so the image has to be placed first.
    placeImage();
    canvas_.clear();
    notify(ImageChanged | LayoutChanged);
}

// --- Scaling ------------------------------------------------------------------------------------

void XYPlotter::applyMargins()
{
    // Neu_Skal names the axes to widen: 1 for x, 2 for y, 3 for both. An axis with fixed limits
    // gets no margin, whatever the code.
    XYState& s = st_;
    if (FAutoSkalierungX && (s.Neu_Skal == 1 || s.Neu_Skal == 3)) {
        // 15/70 of the range is added on each side, so the data fill 70 % of the axis: 0 to 70
        // becomes -15 to 85. Rounding to whole numbers can make a small range collapse, which
        // finishScaling() then widens.
        const double d = (static_cast<long double>(s.xMax) - s.xMin) / 70 * 15;
        s.xMin = roundWhole(static_cast<long double>(s.xMin) - d);
        s.xMax = roundWhole(static_cast<long double>(s.xMax) + d);
        s.Neu_Skal -= 1;
    }
    if (FAutoSkalierungY && s.Neu_Skal >= 2) {
        const double d = (static_cast<long double>(s.yMax) - s.yMin) / 70 * 15;
        s.yMin = roundWhole(static_cast<long double>(s.yMin) - d);
        s.yMax = roundWhole(static_cast<long double>(s.yMax) + d);
    }
}

void XYPlotter::finishScaling()
{
    XYState& s = st_;
    // An x range of 1 or less grows by 1 on each side, so 5 to 5 becomes 4 to 6; a y range up to
    // yNGr grows by half of yNGr on each side. If yNGr is 0, equal y limits are parted by 0.001,
    // since the factor divides by the range.
    if (std::fabs(s.xMax - s.xMin) <= 1) {
        s.xMax += 1;
        s.xMin -= 1;
    }
    if (std::fabs(s.yMax - s.yMin) <= s.yNGr) {
        s.yMax += s.yNGr / 2;
        s.yMin -= s.yNGr / 2;
    }
    if (s.xMax == s.xMin)
        s.xMax += 0.001;
    if (s.yMax == s.yMin)
        s.yMax += 0.001;
    s.FaktorX = static_cast<double>(static_cast<long double>(img_.width) / (static_cast<long double>(s.xMax) - s.xMin));
    s.OffsetX = -s.xMin * s.FaktorX;
    s.FaktorY = static_cast<double>(static_cast<long double>(img_.height) / (static_cast<long double>(s.yMax) - s.yMin));
    s.OffsetY = -s.yMin * s.FaktorY;
    // Places 0 to 7 hold limits, factors and offsets in the order that readKopfdatei() and
    // loadFigure() read back, so a change of order has to be made in all three.
    SpeicherKopf& k = s.SpeicherdatenKopf;
    k[0] = s.xMin;
    k[1] = s.xMax;
    k[2] = s.yMin;
    k[3] = s.yMax;
    k[4] = s.FaktorX;
    k[5] = s.FaktorY;
    k[6] = s.OffsetX;
    k[7] = s.OffsetY;
    AchsenSetzen();
    s.Neu_Skal = 0;
}

void XYPlotter::Neue_Skalierung()
{
    applyMargins();
    finishScaling();
}

void XYPlotter::AchsenSetzen()
{
    XYState& s = st_;
    setLabelValue(1, s.xMin);
    setLabelValue(3, s.xMax);
    setLabelValue(4, s.yMin);
    setLabelValue(6, s.yMax);
    placeLabels();
    // The picture is cleared when the limits differ from the remembered ones. Changed limits of a
    // fixed x axis do not count by themselves, but are remembered along with the others.
    if ((FAutoSkalierungX && (s.xMaxalt != s.xMax || s.xMinalt != s.xMin)) || s.yMaxalt != s.yMax || s.yMinalt != s.yMin) {
        s.xMinalt = s.xMin;
        s.xMaxalt = s.xMax;
        s.yMinalt = s.yMin;
        s.yMaxalt = s.yMax;
        ClearImg();
    }
    switch (FMarkierung) {
    case TMarkierung::mrLinie:
        marker_.top = img_.top;
        marker_.left = img_.left;
        marker_.height = img_.height;
        marker_.width = 1;
        marker_.pen = clRed;
        marker_.circle = false;
        marker_.visible = true;
        break;
    case TMarkierung::mrPunkt:
        marker_.circle = true;
        marker_.height = 5;
        marker_.width = 5;
        marker_.pen = clBlue;
        marker_.visible = true;
        break;
    case TMarkierung::mrKeine:
        break;
    }
    labelsVisible_ = true;
    notify(LabelsChanged | MarkerChanged);
}

bool XYPlotter::writeKopf()
{
    if (FKopfdatei.isEmpty())
        return false;
    return ddc::writeFileAtomic(ddc::storedNameToLocal(FKopfdatei), kopfBytes(st_.SpeicherdatenKopf));
}

void XYPlotter::Kopfschreiben()
{
    // A header that cannot be written is no reason to stop plotting.
    (void)writeKopf();
}

bool XYPlotter::readKopfdatei()
{
    QFile f(ddc::storedNameToLocal(FKopfdatei));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.read(static_cast<qint64>(kKopfBytes));
    auto k = parseKopf(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
    if (!k)
        return false;
    // A header whose limits or factors are no usable scaling counts as unreadable.
    for (std::size_t i = 0; i < 8; ++i)
        if (!std::isfinite((*k)[i]))
            return false;
    if (!((*k)[1] > (*k)[0]) || !((*k)[3] > (*k)[2]))
        return false;
    // Nothing in the state has changed up to here, so a rejected header leaves the present scaling
    // in force. The factors are taken as stored, not worked out from the image size.
    XYState& s = st_;
    s.SpeicherdatenKopf = *k;
    s.xMin = (*k)[0];
    s.xMax = (*k)[1];
    s.yMin = (*k)[2];
    s.yMax = (*k)[3];
    s.FaktorX = (*k)[4];
    s.FaktorY = (*k)[5];
    s.OffsetX = (*k)[6];
    s.OffsetY = (*k)[7];
    return true;
}

// --- Entering points ----------------------------------------------------------------------------

void XYPlotter::NeuerPunkt()
{
    if (!running())
        return;
    if (!std::isfinite(st_.xk[0]) || !std::isfinite(st_.yk[0]))
        return;
    if (st_.Skal_Start == 0)
        phaseStart();
    else if (st_.Skal_Start <= 100)
        phaseFill();
    else if (st_.Skal_Start == 101)
        phaseSearch();
    else
        plotPoint();
}

void XYPlotter::phaseStart()
{
    XYState& s = st_;
    // 70 % of the range leaves room for the margins of applyMargins(): limits 0 and 100 become 0
    // and 70 here and -15 and 85 after it.
    if (FAutoSkalierungX) {
        s.xMin = static_cast<double>(0.7L * FxWertMin);
        s.xMax = static_cast<double>(0.7L * FxWertMax);
    } else {
        s.xMin = FxWertMin;
        s.xMax = FxWertMax;
    }
    // An automatic y axis starts at 70 % of its range; a fixed one shows the whole range.
    if (FAutoSkalierungY) {
        s.yMin = static_cast<double>(0.7L * FyWertMin);
        s.yMax = static_cast<double>(0.7L * FyWertMax);
    } else {
        s.yMin = FyWertMin;
        s.yMax = FyWertMax;
    }
    s.j = 0;
    AchsenSetzen();

    bool started = false;
    const QString kopf = ddc::storedNameToLocal(FKopfdatei);
    if (!FKopfdatei.isEmpty() && ddc::fileExists(kopf)) {
        if (readKopfdatei()) {
            // A usable header makes the search for extremes needless. The limits are copied to the
            // remembered ones first, so AchsenSetzen() finds no change and does not clear the
            // picture again.
            s.xMinGefunden = s.xMaxGefunden = s.yMinGefunden = s.yMaxGefunden = true;
            s.xMinalt = s.xMin;
            s.xMaxalt = s.xMax;
            s.yMinalt = s.yMin;
            s.yMaxalt = s.yMax;
            AchsenSetzen();
            s.Skal_Start = 102;
            started = true;
        } else {
            QFile::remove(kopf);
            s.Neu_Skal = 3;
            Neue_Skalierung();
            const bool written = writeKopf();
            sbnResetClick();
            // The next point reads the fresh header; when none could be written, the start-up
            // goes on without one rather than restarting at every point.
            started = written;
        }
    }
    if (!started) {
        s.Neu_Skal = 3;
        Neue_Skalierung();
        Kopfschreiben();
        // A fixed axis needs no search and counts as found. An automatic one starts with its
        // limits the wrong way round, 1e10 and -1e10, so that the first fitting means replace
        // them.
        s.xMinGefunden = s.xMaxGefunden = !FAutoSkalierungX;
        s.yMinGefunden = s.yMaxGefunden = !FAutoSkalierungY;
        if (FAutoSkalierungX) {
            s.xMin = 1e10;
            s.xMax = -1e10;
        }
        if (FAutoSkalierungY) {
            s.yMin = 1e10;
            s.yMax = -1e10;
        }
        s.Skal_Start = 1;
    }
    // The first point is not plotted; it fills the whole history, so that neither the means nor
    // the start of a line can pick up values of an earlier run.
    for (std::size_t i = 1; i <= 100; ++i) {
        s.xk[i] = s.xk[0];
        s.yk[i] = s.yk[0];
    }
    resetImgSpeicher();
}

void XYPlotter::means()
{
    // With depth n this is the mean of n + 1 points: depth 3 over 1, 2, 3 and 6 gives 3. It has to
    // run before shiftHistory(), after which the newest point stands in entries 0 and 1 and would
    // count twice.
    long double sx = 0, sy = 0;
    for (std::size_t i = 0; i <= FFiltertiefe; ++i) {
        sx += st_.xk[i];
        sy += st_.yk[i];
    }
    st_.xm = static_cast<double>(sx / (FFiltertiefe + 1));
    st_.ym = static_cast<double>(sy / (FFiltertiefe + 1));
}

void XYPlotter::shiftHistory()
{
    // Going from the top down moves each value before it is overwritten; going up would copy entry
    // 0 into all the others.
    for (std::size_t i = 100; i >= 1; --i) {
        st_.xk[i] = st_.xk[i - 1];
        st_.yk[i] = st_.yk[i - 1];
    }
}

void XYPlotter::phaseFill()
{
    means();
    shiftHistory();
    // Records of an earlier run do not linger: those that plotPoint() has not reached yet hold the
    // last point of this phase.
    if (!protocolDrawing_) {
        std::fill(store_.begin(), store_.end(), TSpeicherdaten{st_.xk[0], st_.yk[0]});
        marks_ = {};
    }
    // With depth 3 the codes run 1, 2, 3 and then jump to 101, so three points fill the filter;
    // depth 0 still takes one point here. At depth 100 the count reaches 101 by itself.
    st_.Skal_Start += 1;
    if (st_.Skal_Start > FFiltertiefe)
        st_.Skal_Start = 101;
}

void XYPlotter::phaseSearch()
{
    XYState& s = st_;
    s.xm1 = s.xm;
    s.ym1 = s.ym;
    means();
    shiftHistory();
    // A minimum counts as found when the mean turns up from it. After a mean of 5, the means 4 and
    // 3 each become xMin, and a following 4 confirms the 3. Both tests accept equality, so a
    // steady mean is found at once. The maxima work in mirror image.
    if (!s.xMinGefunden) {
        if (s.xm <= s.xm1 && s.xm <= s.xMin)
            s.xMin = s.xm;
        if (s.xm >= s.xm1 && s.xm1 == s.xMin)
            s.xMinGefunden = true;
    }
    if (!s.xMaxGefunden) {
        if (s.xm >= s.xm1 && s.xm >= s.xMax)
            s.xMax = s.xm;
        if (s.xm <= s.xm1 && s.xm1 == s.xMax)
            s.xMaxGefunden = true;
    }
    if (!s.yMinGefunden) {
        if (s.ym <= s.ym1 && s.ym <= s.yMin)
            s.yMin = s.ym;
        if (s.ym >= s.ym1 && s.ym1 == s.yMin)
            s.yMinGefunden = true;
    }
    if (!s.yMaxGefunden) {
        if (s.ym >= s.ym1 && s.ym >= s.yMax)
            s.yMax = s.ym;
        if (s.ym <= s.ym1 && s.ym1 == s.yMax)
            s.yMaxGefunden = true;
    }
    if (s.xMinGefunden && s.xMaxGefunden && s.yMinGefunden && s.yMaxGefunden) {
        s.Skal_Start = 102;
        s.j = 0;
        s.Neu_Skal = 3;
        Neue_Skalierung();
        Kopfschreiben();
    }
}

void XYPlotter::plotPoint()
{
    XYState& s = st_;
    const int px = pixelX(s.xk[0]);
    const int py = pixelY(s.yk[0]);
    // A white line one column ahead of the point wipes the older curve there; for a point in
    // column 50 that is column 51. It moves the pen, which is therefore put back on the previous
    // point before the curve goes on.
    if (FLoeschart == TLoeschart::laLinie) {
        canvas_.setPenColor(clWhite);
        canvas_.moveTo(px + 1, 2);
        canvas_.lineTo(px + 1, img_.height - 2);
        canvas_.setPenColor(clBlack);
        canvas_.moveTo(pixelX(s.xk[1]), pixelY(s.yk[1]));
    }
    // With a fixed x axis a point left of its predecessor starts a new line.
    if ((s.xk[0] >= s.xk[1] || FAutoSkalierungX) && s.j != 0) {
        // j is 0 for the first point after a start or a full store, and that point just moves the
        // pen. Column 0 is left out of ImgSpeicher here.
        canvas_.lineTo(px, py);
        putImgSpeicher(px, s.yk[0], 1);
    } else {
        canvas_.moveTo(px, py);
    }
    canvas_.moveTo(px, py);
    setLabelValue(2, s.xk[0]);
    setLabelValue(5, s.yk[0]);
    s.xk[1] = s.xk[0];
    s.yk[1] = s.yk[0];

    if (protocolDrawing_) {
        // The protocol displays draw the caller's records and leave the store as it is.
        if (s.j < 32767)
            s.j += 1;
    } else if (store_.empty()) {
        s.j = 1;  // nothing is kept, but the next point joins this one
    } else {
        // j can lie past the end after SetSpeichertiefe() made the store smaller or a protocol
        // display counted it up without storing.
        if (static_cast<std::size_t>(s.j) >= store_.size())
            s.j = 0;
        const auto at = static_cast<std::size_t>(s.j);
        store_[at] = {s.xk[0], s.yk[0]};
        if (at == kMark1Record || at == kMark2Record)
            marks_[at - kMark1Record] = false;
        if (at + 1 < store_.size())
            s.j += 1;
        else
            storeFull();
    }

    // The counter starts at 1, so with a Loeschanzahl of 5 the fifth point clears the picture,
    // itself included, and the count begins again. In the other modes it stops at 30000 instead of
    // growing without end.
    if (FLoeschart == TLoeschart::laAnzahl && s.loeschzaehler >= FLoeschanzahl) {
        ClearImg();
        canvas_.moveTo(px, py);
        s.loeschzaehler = 1;
    } else if (s.loeschzaehler < 30000) {
        s.loeschzaehler += 1;
    }

    if (FMarkierung == TMarkierung::mrLinie) {
        setMarkerLeft(img_.left + px);
    } else if (FMarkierung == TMarkierung::mrPunkt) {
        setMarkerLeft(img_.left + px);
        setMarkerTop(img_.top + py);
    }

    // Phase 103 skips this, which keeps one scale for a whole protocol display.
    if (s.Skal_Start == 102)
        edgeRescale(px, py);
    notify(ImageChanged);
}

void XYPlotter::storeFull()
{
    XYState& s = st_;
    s.Neu_Skal = 0;
    s.xMinaktuell = 1e10;
    s.xMaxaktuell = -1e10;
    s.yMinaktuell = 1e10;
    s.yMaxaktuell = -1e10;
    for (std::size_t i = 0; i < store_.size(); ++i) {
        // Marked positions are pixel places, no points: they take no part in the scaling.
        if ((i == kMark1Record && marks_[0]) || (i == kMark2Record && marks_[1]))
            continue;
        const TSpeicherdaten& r = store_[i];
        if (FAutoSkalierungX) {
            if (r.x <= s.xMinaktuell)
                s.xMinaktuell = r.x;
            if (r.x >= s.xMaxaktuell)
                s.xMaxaktuell = r.x;
        }
        if (FAutoSkalierungY) {
            if (r.y <= s.yMinaktuell)
                s.yMinaktuell = r.y;
            if (r.y >= s.yMaxaktuell)
                s.yMaxaktuell = r.y;
        }
    }
    if (FAutoSkalierungX) {
        // A minimum between -1 and 1 becomes -1 and such a maximum becomes 1, which widens the
        // range: 0.4 to 80 turns into -1 to 80, and after margins and rounding into -18 to 97.
        if (std::fabs(s.xMinaktuell) < 1)
            s.xMinaktuell = -1;
        if (std::fabs(s.xMaxaktuell) < 1)
            s.xMaxaktuell = 1;
        // The limits in force go into the remembered ones, so AchsenSetzen() clears the picture if
        // the rescaling alters them.
        s.xMinalt = s.xMin;
        s.xMaxalt = s.xMax;
        s.xMin = s.xMinaktuell;
        s.xMax = s.xMaxaktuell;
        s.Neu_Skal = 1;
    }
    if (FAutoSkalierungY) {
        if (std::fabs(s.yMinaktuell) < 1)
            s.yMinaktuell = -1;
        if (std::fabs(s.yMaxaktuell) < 1)
            s.yMaxaktuell = 1;
        s.yMinalt = s.yMin;
        s.yMaxalt = s.yMax;
        s.yMin = s.yMinaktuell;
        s.yMax = s.yMaxaktuell;
        s.Neu_Skal += 2;
    }
    if (s.Neu_Skal > 0) {
        Neue_Skalierung();
        Kopfschreiben();
    }
    s.j = 0;
}

void XYPlotter::edgeRescale(int px, int py)
{
    XYState& s = st_;
    s.Neu_Skal = 0;
    const double x = s.xk[0];
    const double y = s.yk[0];
    int xSide = 0;  // -1 left, 1 right
    int ySide = 0;  // 1 above, -1 below
    if (FAutoSkalierungX) {
        // The limit that was passed moves beyond the point, and max() keeps the point inside when
        // the opposite limit is changed as well. With xMax at 100 a point at -22 gives -24.2 and
        // 90, which applyMargins() makes -49 and 114.
        if (px < 0) {
            s.xMin = below(x);
            s.xMax = std::max(0.9 * s.xMax, x);
            s.Neu_Skal = 1;
            xSide = -1;
        } else if (px > img_.width) {
            s.xMax = above(x);
            s.xMin = std::min(1.1 * s.xMin, x);
            s.Neu_Skal = 1;
            xSide = 1;
        }
    }
    if (FAutoSkalierungY) {
        if (py < 0) {
            s.yMax = above(y);
            ySide = 1;
        } else if (py > img_.height) {
            s.yMin = below(y);
            ySide = -1;
        }
        if (ySide != 0)
            s.Neu_Skal = s.Neu_Skal == 1 ? 3 : 2;
    }
    if (s.Neu_Skal == 0)
        return;
    Neue_Skalierung();
    // Margins and whole-number limits nearly always take the point in; where rounding a small
    // range to whole numbers left it outside (on either side), the limit moves to the point's
    // whole number.
    bool again = false;
    if (xSide != 0) {
        if (pixelX(x) < 0) {
            s.xMin = std::floor(x);
            again = true;
        } else if (pixelX(x) > img_.width) {
            s.xMax = std::ceil(x);
            again = true;
        }
    }
    if (ySide != 0) {
        if (pixelY(y) < 0) {
            s.yMax = std::ceil(y);
            again = true;
        } else if (pixelY(y) > img_.height) {
            s.yMin = std::floor(y);
            again = true;
        }
    }
    // The moved limit is a whole number with the point on its inner side, so no margins are added
    // again. Kopfschreiben() waits for this so that the file gets the final limits.
    if (again)
        finishScaling();
    Kopfschreiben();
}

// --- Marker read-out and marks ------------------------------------------------------------------

void XYPlotter::CursorWerteSetzen()
{
    // The limits come from the header and not from xMin and xMax, which on an automatic axis start
    // at 1e10 and -1e10 until phaseSearch() has found them.
    const SpeicherKopf& k = st_.SpeicherdatenKopf;
    const long double col = static_cast<long double>(marker_.left) - img_.left;
    // This is pixelX() backwards: with limits 0 and 100 and 200 columns, column 50 reads 25. An
    // image without width reads the lower limit instead of dividing by zero.
    const double x = img_.width > 0 ? static_cast<double>((static_cast<long double>(k[1]) - k[0]) / img_.width * col + k[0]) : k[0];
    setLabelValue(2, x);
    if (FMarkierung == TMarkierung::mrPunkt) {
        const long double row = static_cast<long double>(img_.top) + img_.height - marker_.top;
        const double y = img_.height > 0 ? static_cast<double>((static_cast<long double>(k[3]) - k[2]) / img_.height * row + k[2]) : k[2];
        setLabelValue(5, y);
    } else {
        const long long c = static_cast<long long>(marker_.left) - img_.left;
        if (c >= 0 && static_cast<std::size_t>(c) < st_.ImgSpeicher.size()) {
            setLabelValue(5, st_.ImgSpeicher[static_cast<std::size_t>(c)]);
        } else {
            // No y is known for a column the image did not have at the last reset.
            Label& l = labels_[5];
            l.text.clear();
            l.pending = false;
            notify(LabelsChanged);
        }
    }
}

void XYPlotter::CheckCursorXPos()
{
    int left = marker_.left;
    // The left bound is applied last, so an image without width puts the marker on its left edge.
    left = std::min(left, img_.left + img_.width - 1);
    left = std::max(left, img_.left);
    setMarkerLeft(left);
}

void XYPlotter::CheckCursorYPos()
{
    int top = marker_.top;
    top = std::min(top, img_.top + img_.height - 1);
    top = std::max(top, img_.top);
    setMarkerTop(top);
}

void XYPlotter::ImgMouseDown(int x, int y)
{
    if (running() || !marker_.visible)
        return;
    marker_.tag = 1;
    setMarkerLeft(clampCoord(static_cast<long long>(x) + img_.left));
    // Going 3 pixels up puts the 5 pixel circle over the row under the mouse.
    if (FMarkierung == TMarkierung::mrPunkt)
        setMarkerTop(clampCoord(static_cast<long long>(y) + img_.top - 3));
    CursorWerteSetzen();
}

void XYPlotter::imgMoveMarker(int x, int y)
{
    setMarkerLeft(clampCoord(static_cast<long long>(x) + img_.left));
    CheckCursorXPos();
    if (FMarkierung == TMarkierung::mrPunkt) {
        setMarkerTop(clampCoord(static_cast<long long>(y) + img_.top - 3));
        CheckCursorYPos();
    }
    CursorWerteSetzen();
}

void XYPlotter::ImgMouseMove(int x, int y)
{
    if (running() || !marker_.visible || marker_.tag != 1)
        return;
    imgMoveMarker(x, y);
}

void XYPlotter::ImgMouseUp(int x, int y)
{
    if (running() || !marker_.visible || marker_.tag != 1)
        return;
    marker_.tag = 0;
    imgMoveMarker(x, y);
}

void XYPlotter::CursorMouseDown(int x, int y)
{
    if (running() || !marker_.visible)
        return;
    marker_.tag = 1;
    st_.shpStartPunktX = x;
    st_.shpStartPunktY = y;
}

void XYPlotter::cursorMoveMarker(int x, int y)
{
    // Here x and y count from the marker's own corner, so the marker moves by the distance from
    // where it was gripped: at left 100, gripped at 2 and now at 7, it goes to 105.
    setMarkerLeft(clampCoord(static_cast<long long>(marker_.left) - st_.shpStartPunktX + x));
    CheckCursorXPos();
    if (FMarkierung == TMarkierung::mrPunkt) {
        setMarkerTop(clampCoord(static_cast<long long>(marker_.top) - st_.shpStartPunktY + y));
        CheckCursorYPos();
    }
    CursorWerteSetzen();
}

void XYPlotter::CursorMouseMove(int x, int y)
{
    if (running() || !marker_.visible || marker_.tag != 1)
        return;
    cursorMoveMarker(x, y);
}

void XYPlotter::CursorMouseUp(MouseButton button, int x, int y)
{
    if (running() || !marker_.visible)
        return;
    if (marker_.tag == 1) {
        marker_.tag = 0;
        cursorMoveMarker(x, y);
    }
    if (button != MouseButton::Right || FMarkierung != TMarkierung::mrPunkt)
        return;
    const int rx = marker_.left - img_.left;
    const int ry = marker_.top;
    // AnzMarkierung_ counts the marks set: the first one is green, the second red, and further
    // ones are ignored until the count is set back. The store receives the marker's place, not the
    // measured values.
    if (AnzMarkierung_ == 1) {
        canvas_.setPenColor(clRed);
        canvas_.setFontColor(clRed);
        canvas_.rectangle(rx, ry, rx + 7, ry - 7);
        AnzMarkierung_ = 2;
        canvas_.textOut(10, 42, labelText(2) + QStringLiteral(" mm"));
        canvas_.textOut(10, 54, labelText(5) + QStringLiteral(" N"));
        storeMark(kMark2Record, marker_.left, marker_.top);
    } else if (AnzMarkierung_ == 0) {
        canvas_.textOut(2, 1, kMarkiert);
        canvas_.setPenColor(clGreen);
        canvas_.setFontColor(clGreen);
        canvas_.rectangle(rx, ry, rx + 7, ry - 7);
        AnzMarkierung_ = 1;
        canvas_.textOut(10, 13, labelText(2) + QStringLiteral(" mm"));
        canvas_.textOut(10, 25, labelText(5) + QStringLiteral(" N"));
        storeMark(kMark1Record, marker_.left, marker_.top);
    } else {
        return;
    }
    // plotPoint() draws in the colour the pen has, so without black put back the curve would go on
    // in the mark's colour.
    canvas_.setPenColor(clBlack);
    canvas_.setFontColor(clBlack);
    notify(ImageChanged);
}

void XYPlotter::storeMark(std::size_t index, int left, int top)
{
    // A store too small for the mark records keeps no marks; the mark is drawn all the same.
    if (index >= store_.size())
        return;
    store_[index] = {static_cast<double>(left), static_cast<double>(top)};
    marks_[index - kMark1Record] = true;
}

// --- Figure files -------------------------------------------------------------------------------

bool XYPlotter::saveFigure(const QString& path, QString* error) const
{
    // The whole store in store order, as figure files are exchanged: records never plotted stay
    // zero and the marks keep their places 101 and 102.
    return ddc::writeFileAtomic(path, figureBytes(st_.SpeicherdatenKopf, store_), error);
}

void XYPlotter::sbnSpeichernClick()
{
    sbnStopClick();
    ddc::FileRequest r;
    r.dir = Pfad_;
    r.filter = FTitelText + QStringLiteral(" (*.str)|*.str|");
    r.defaultExt = QStringLiteral("str");
    r.overwritePrompt = false;
    const QString file = ddc::dialogs().saveFile(r);
    if (file.isEmpty())
        return;
    Pfad_ = ddc::dirOf(file);
    QString why;
    if (!saveFigure(file, &why))
        ddc::showMessage(QStringLiteral("Die Figur kann nicht in ") + file + QStringLiteral(" gespeichert werden.\r") + why,
                         ddc::MsgIcon::Error);
}

XYPlotter::LoadResult XYPlotter::loadFigure(const QString& path, QString* error)
{
    XYState& s = st_;
    // The reset comes before the file is opened, so a file without a full header still leaves the
    // plotter at Skal_Start 0. The records are drawn but not put into the store.
    resetImgSpeicher();
    sbnResetClick();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Figurdatei ") + path + QStringLiteral(" kann nicht geöffnet werden.");
        return LoadResult::Failed;
    }
    FigureReader rd(&f);
    SpeicherKopf kopf{};
    if (!rd.readKopf(kopf)) {
        if (error)
            *error = QStringLiteral("Die Datei ") + path + QStringLiteral(" ist keine Figurdatei: sie ist kürzer als ihr Kopf von 88 Bytes.");
        return LoadResult::Failed;
    }
    s.SpeicherdatenKopf = kopf;
    s.xMin = kopf[0];
    s.xMax = kopf[1];
    s.yMin = kopf[2];
    s.yMax = kopf[3];
    s.FaktorX = kopf[4];
    s.FaktorY = kopf[5];
    s.OffsetX = kopf[6];
    s.OffsetY = kopf[7];
    AchsenSetzen();
    bool first = true;
    TSpeicherdaten rec;
    while (rd.next(rec)) {
        s.loeschzaehler = 0;
        s.xk[0] = rec.x;
        s.yk[0] = rec.y;
        const int px = pixelX(rec.x);
        const int py = pixelY(rec.y);
        // Records at column or row 0 are skipped, and so are the zero records of a store that
        // was never filled (a figure holds the whole store): no lines to the origin.
        if (px == 0 || py == 0 || (rec.x == 0 && rec.y == 0))
            continue;
        if (FLoeschart == TLoeschart::laLinie) {
            canvas_.setPenColor(clWhite);
            canvas_.moveTo(px + 1, 1);
            canvas_.lineTo(px + 1, img_.height - 1);
            canvas_.setPenColor(clBlack);
            canvas_.moveTo(pixelX(s.xk[1]), pixelY(s.yk[1]));
        }
        if ((s.xk[0] >= s.xk[1] || FAutoSkalierungX) && !first) {
            canvas_.lineTo(px, py);
            putImgSpeicher(px, s.yk[0], 0);
        } else {
            canvas_.moveTo(px, py);
            first = false;
        }
        canvas_.moveTo(px, py);
        setLabelValue(2, s.xk[0]);
        setLabelValue(5, s.yk[0]);
        s.xk[1] = s.xk[0];
        s.yk[1] = s.yk[0];
    }
    notify(ImageChanged);
    if (!rd.error().isEmpty()) {
        if (error)
            *error = QStringLiteral("Die Figurdatei ") + path + QStringLiteral(" kann nicht gelesen werden.");
        return LoadResult::Failed;
    }
    Pfad_ = ddc::dirOf(path);
    if (rd.trailingBytes() > 0) {
        if (error)
            *error = QStringLiteral("Die Figurdatei ") + path +
                     QStringLiteral(" endet mitten in einem Punkt; die vollständigen Punkte sind gezeigt.");
        return LoadResult::Damaged;
    }
    return LoadResult::Loaded;
}

void XYPlotter::sbnLadenClick()
{
    ddc::FileRequest r;
    r.dir = Pfad_;
    r.filter = FTitelText + QStringLiteral(" (*.str)|*.str|");
    r.defaultExt = QStringLiteral("str");
    const QString file = ddc::dialogs().openFile(r);
    if (!file.isEmpty()) {
        QString why;
        switch (loadFigure(file, &why)) {
        case LoadResult::Failed:
            // The plotter stays reset and running.
            ddc::showMessage(why, ddc::MsgIcon::Error);
            return;
        case LoadResult::Damaged:
            ddc::showMessage(why, ddc::MsgIcon::Warning);
            break;
        case LoadResult::Loaded:
            break;
        }
    }
    sbnStopClick();
}

// --- Protocol displays --------------------------------------------------------------------------

TSpeicherdaten XYPlotter::record(std::size_t i) const
{
    // An index past the end gives a zero record, so the protocol displays can ask for records 0 to
    // 102 whatever the store's depth.
    return i < store_.size() ? store_[i] : TSpeicherdaten{};
}

namespace {

TSpeicherdaten times1000(TSpeicherdaten r)
{
    return {r.x * 1000, r.y * 1000};
}

} // namespace

bool XYPlotter::protocolExtremes(const std::vector<TSpeicherdaten>& s, int count)
{
    // The list must hold at least `count` records, and at least one. From the second record on a
    // zero coordinate counts as unused: x values 2, 0 and 5 give 2 to 5. A zero in the first
    // record does take part.
    double mnx = s[0].x, mxx = s[0].x, mny = s[0].y, mxy = s[0].y;
    for (int i = 1; i < count; ++i) {
        const TSpeicherdaten& r = s[static_cast<std::size_t>(i)];
        if (r.x != 0) {
            if (r.x < mnx)
                mnx = r.x;
            if (r.x > mxx)
                mxx = r.x;
        }
        if (r.y != 0) {
            if (r.y < mny)
                mny = r.y;
            if (r.y > mxy)
                mxy = r.y;
        }
    }
    if (mxx - mnx == 0 || mxy - mny == 0)
        return false;
    st_.xMin = mnx;
    st_.xMax = mxx;
    st_.yMin = mny;
    st_.yMax = mxy;
    return true;
}

void XYPlotter::enterProtocolPoint(double x, double y)
{
    st_.xk[0] = x;
    st_.yk[0] = y;
    NeuerPunkt();
}

void XYPlotter::drawProtocolHalf(const std::vector<TSpeicherdaten>& scaled, int from, int to, bool secondHalf)
{
    for (int i = from; i <= to; ++i) {
        const TSpeicherdaten& r = scaled[static_cast<std::size_t>(i)];
        // An unused record of (0, 0) has x equal to y, so this test also keeps the curve from
        // running to the origin.
        if (!secondHalf || r.x != r.y) {
            st_.xk[0] = r.x;
            st_.yk[0] = r.y;
        }
        // A second-half record whose x equals its y enters the previous point once more.
        NeuerPunkt();
    }
}

void XYPlotter::drawMark(std::size_t index)
{
    const TSpeicherdaten r = record(index);
    // A mark record holds panel pixels, not measured values, and a zero in either place means that
    // there is no mark.
    const int mx = clampCoord(saturatedRound(r.x));
    const int my = clampCoord(saturatedRound(r.y));
    if (mx == 0 || my == 0)
        return;
    const bool first = index == kMark1Record;
    if (first) {
        canvas_.textOut(2, 1, kMarkiert);
        canvas_.setPenColor(clGreen);
        canvas_.setFontColor(clGreen);
    } else {
        canvas_.setPenColor(clRed);
        canvas_.setFontColor(clRed);
    }
    canvas_.rectangle(mx - img_.left, my, mx - img_.left + 7, my - 7);
    // The records may have been filled directly through Speicherdaten(), which sets no flag;
    // storeFull() needs it to leave the mark out of the scaling.
    marks_[index - kMark1Record] = index < store_.size();
    // The texts are read from labels 2 and 5, which follow the marker, so the marker has to move
    // to the mark and be read out first. It stays there afterwards.
    setMarkerLeft(mx);
    setMarkerTop(my);
    CursorWerteSetzen();
    canvas_.textOut(10, first ? 13 : 42, labelText(2) + QStringLiteral(" mm"));
    canvas_.textOut(10, first ? 25 : 54, labelText(5) + QStringLiteral(" N"));
}

void XYPlotter::drawStoredMarks()
{
    drawMark(kMark1Record);
    drawMark(kMark2Record);
    notify(ImageChanged);
}

void XYPlotter::Protokollwerte_anzeigen()
{
    XYState& s = st_;
    s.j = 0;
    Paint();
    resetImgSpeicher();
    // The points are drawn in thousandths from a copy; the store keeps the caller's units.
    std::vector<TSpeicherdaten> scaled(101);
    for (std::size_t i = 0; i < 100; ++i)
        scaled[i] = times1000(record(i));
    scaled[100] = record(100);
    if (!protocolExtremes(scaled, 101)) {
        canvas_.textOut(20, 20, kKeineWerte);
        notify(ImageChanged);
        return;
    }
    s.Neu_Skal = 3;
    Neue_Skalierung();
    Kopfschreiben();
    // Code 103 sends each record straight to plotPoint() and past edgeRescale(), while
    // protocolDrawing_ keeps plotPoint() from writing over the records being shown.
    s.Skal_Start = 103;
    protocolDrawing_ = true;
    canvas_.setPenColor(clGreen);
    drawProtocolHalf(scaled, 0, 49, false);
    // The second half is drawn if record 50 is in use. The pen goes there first, since otherwise
    // the red part would begin with a line from record 49.
    if (scaled[50].x != 0 && scaled[50].y != 0) {
        canvas_.moveTo(pixelX(scaled[50].x), pixelY(scaled[50].y));
        canvas_.setPenColor(clRed);
        drawProtocolHalf(scaled, 50, 98, true);
    }
    protocolDrawing_ = false;
    canvas_.setPenColor(clBlack);
    canvas_.textOut(static_cast<int>(ddc::pascalRound(static_cast<long double>(img_.width) / 3)), img_.top + img_.height - 20, kLegende);
    drawStoredMarks();
}

void XYPlotter::smoothHalf(int firstT, int lastT, int extremeFrom, int extremeTo, int passes)
{
    auto x = [&](int i) { return record(static_cast<std::size_t>(i)).x; };
    for (int pass = 0; pass < passes; ++pass) {
        double mn = x(0), mx = x(0);
        for (int i = extremeFrom; i <= extremeTo; ++i) {
            const double v = x(i);
            if (v != 0) {
                if (v < mn)
                    mn = v;
                if (v > mx)
                    mx = v;
            }
        }
        // The turning points of the cycle keep their places.
        for (int t = firstT; t <= lastT; ++t) {
            const double v = x(t);
            if (v == mn || v == mx)
                continue;
            // The mean takes three neighbours before and two after, without the value itself: in
            // 1, 2, 3, 9, 5, 4 the 9 becomes 15 / 5 = 3. Results go straight into the store, so
            // the neighbours before may already be smoothed in this pass. firstT has to be at
            // least 3.
            const long double sum = static_cast<long double>(x(t - 3)) + x(t - 2) + x(t - 1) + x(t + 1) + x(t + 2);
            if (static_cast<std::size_t>(t) < store_.size())
                store_[static_cast<std::size_t>(t)].x = static_cast<double>(sum / 5);
        }
    }
}

void XYPlotter::Protokollwerte_filtern(std::int16_t passes)
{
    if (passes <= 0)
        return;
    // The smoothed x values replace those in the store, so a second call smooths further. Scaling
    // and Skal_Start are taken as they stand; after Protokollwerte_anzeigen() that is phase 103,
    // which plots without rescaling.
    XYState& s = st_;
    setButtonEnabled(Button::Stop, true);
    canvas_.setPenColor(clBlack);
    canvas_.setFontColor(clBlack);
    ClearImg();
    s.j = 0;
    smoothHalf(3, 49, 1, 50, passes);
    std::vector<TSpeicherdaten> scaled(100);
    for (std::size_t i = 0; i < 50; ++i)
        scaled[i] = times1000(record(i));
    protocolDrawing_ = true;
    canvas_.setPenColor(clGreen);
    drawProtocolHalf(scaled, 0, 48, false);
    const TSpeicherdaten r50 = times1000(record(50));
    if (r50.x != 0 && r50.y != 0) {
        canvas_.moveTo(pixelX(r50.x), pixelY(r50.y));
        smoothHalf(53, 97, 51, 100, passes);
        for (std::size_t i = 50; i < 100; ++i)
            scaled[i] = times1000(record(i));
        canvas_.setPenColor(clRed);
        drawProtocolHalf(scaled, 50, 98, true);
    }
    protocolDrawing_ = false;
    canvas_.setPenColor(clBlack);
    canvas_.setFontColor(clBlack);
    canvas_.textOut(5, img_.top + img_.height - 20, kLegende);
    drawStoredMarks();
}

void XYPlotter::NVRAM_Werte_anzeigen(std::int16_t modus)
{
    XYState& s = st_;
    s.j = 0;
    setButtonEnabled(Button::Stop, true);
    setButtonEnabled(Button::Weiter, false);
    AnzMarkierung_ = 0;
    // Mode 2 wipes the picture and leaves Stop enabled; the other modes end stopped. Mode 0 draws
    // the first half at the scale in force, mode 1 first works out a scale from records 0 to 100,
    // and an unknown mode draws nothing.
    if (modus == 2) {
        ClearImg();
        return;
    }
    resetImgSpeicher();
    std::vector<TSpeicherdaten> scaled(101);
    for (std::size_t i = 0; i < 50; ++i)
        scaled[i] = times1000(record(i));
    protocolDrawing_ = true;
    if (modus == 0) {
        drawProtocolHalf(scaled, 0, 49, false);
    } else if (modus == 1) {
        for (std::size_t i = 50; i < 100; ++i)
            scaled[i] = times1000(record(i));
        scaled[100] = record(100);
        if (!protocolExtremes(scaled, 101)) {
            canvas_.textOut(20, 20, kKeineWerte);
        } else {
            s.Neu_Skal = 3;
            Neue_Skalierung();
            Kopfschreiben();
            s.Skal_Start = 103;
            canvas_.setPenColor(clGreen);
            drawProtocolHalf(scaled, 0, 49, false);
            // A point plotted after this display begins a line of its own instead of joining the
            // last record.
            s.j = 0;
        }
    }
    protocolDrawing_ = false;
    notify(ImageChanged);
    setButtonEnabled(Button::Stop, false);
    setButtonEnabled(Button::Weiter, true);
}

} // namespace xyplot
