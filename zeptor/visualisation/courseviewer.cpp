/*
 * Draws a recorded course as a still picture and lets a cursor read it. `Enter` switches between
 * the two views by setting `lang` and `FktSpchPtr`; `ChangeScreen` then shifts the private copy
 * `ScrSpch` and plots it through `curveRow` and `columnOf`. The readout and the picture file
 * bypass that copy and take the values from the course in `v`, while `zoomCopy` starts from the
 * copy. Axis rows, scale and the zoom range in the globals belong to the visualisation, so a
 * resize or a zoom here changes them there too.
 */
#include "zeptor/visualisation/courseviewer.h"

#include "common/numformat.h"
#include "common/paths.h"
#include "common/picturefile.h"
#include "common/real48.h"
#include "zeptor/visualisation/visualisationlink.h"

#include <algorithm>
#include <cmath>

namespace zeptor {

namespace {

// 2^26: a controller sample of 67108864 stands for 1.0.
constexpr long double kFix26 = 67108864.0L;
constexpr int kRowOffset = 20;          // the viewer draws its rows 20 lower
constexpr int kFirstColumn = 41;
constexpr int kLastColumn = 640;

// `chars` limits the directory alone; the file name follows in full, so the result can be longer.
QString runDirShort(const Pelk1glb& g, int chars)
{
    return ddc::shortenPath(ddc::dirOf(g.Simfile), chars) + ddc::fileNameOf(g.Simfile);
}

// True when the five rows are positive and strictly increasing, the condition `FormResize` sets
// before it adopts them.
bool distinct(const std::array<int, 5>& h)
{
    return h[0] > 0 && h[0] < h[1] && h[1] < h[2] && h[2] < h[3] && h[3] < h[4];
}

} // namespace

// Keeps a reference to `vis`, which must outlive the viewer, but a copy of its recorded ring.
// `haltEnabled` is read here once and handed back by `closeHandOver`.
CourseViewer::CourseViewer(Visualis& vis) : v(vis), ScrSpch(vis.course.FktSpch)
{
    SimuLief = v.haltEnabled;
    for (std::size_t k = 0; k < 16; ++k)
        lblsVar[k] = v.g.Zuweis_Z[k];
}

QString CourseViewer::caption() const
{
    return QStringLiteral("Werte  auslesen ") + runDirShort(v.g, 25);
}

QString CourseViewer::savedCaption() const
{
    return QStringLiteral("Zeitverlauf ") + runDirShort(v.g, 12);
}

// ---- Picture ----------------------------------------------------------------------------------

void CourseViewer::OutKoordSys(VisuSurface& s) const
{
    const std::array<int, 5>& feld = v.XAchsenFeld;
    const int X = v.axis.XAchse;
    s.fill(clWhite);
    s.line(40, feld[0], 40, feld[4], clBlack);
    for (const AxisMark& m : axisMarks(X, v.axis.Faktor, feld)) {
        // Right-aligned for characters 8 pixels wide: three characters start at column 9 and end
        // before column 33. The text starts 10 rows above its tick.
        if (!m.text.isEmpty())
            s.text((4 - static_cast<int>(m.text.size())) * 8 + 1, m.y + 10, m.text, clBlack);
        s.line(38, m.y + kRowOffset, 42, m.y + kRowOffset, clBlack);
    }
    const int y = X + kRowOffset;
    s.line(40, y, 640, y, clBlack);
    for (int i = 1; i <= 5; ++i) {
        const int x = 100 * i + 40;
        s.line(x, y + 2, x, y - 2, clBlack);
        // The labels run 200 to 1000 with two points a column and 100 to 500 with one.
        const QString label = QString::number(100 * i * lang);
        // The last label carries the axis title and starts 10 pixels further left than the spacing
        // would give.
        if (i < 5)
            s.text(100 * i + 30, y + 4, label, clBlack);
        else
            s.text(520, y + 4, label + v.g.XAchsetxt, clBlack);
    }
    // With the zero line on the topmost row the title moves to the lower end of the axis.
    if (X == feld[0])
        s.text(40, 475, v.g.YAchsetxt, clBlack);
    else
        s.text(50, 80, v.g.YAchsetxt, clBlack);
}

// A controller sample is scaled in floating point and truncated. A simulated one is first divided
// as an integer, then normalised and rounded: sample 1234, Faktor 10 and factor 0.3 give 123, then
// 36.9, so the row is `XAchse` - 37. `y` is set on success alone.
bool CourseViewer::curveRow(std::int64_t sample, std::size_t k, std::int64_t& y) const
{
    const long double f = v.g.NormierungZ[k];
    long double q = 0;
    if (ms()) {
        q = std::trunc(f * static_cast<long double>(sample) / v.axis.FaktorRT);
    } else {
        // A scale of 0 counts as 1, which avoids an integer division by zero.
        const std::int64_t F = v.axis.Faktor == 0 ? 1 : v.axis.Faktor;
        q = f * static_cast<long double>(sample / F);
        // Written as a negated "less than" so that not-a-number fails too. The bound lies just
        // under the 64-bit limit of about 9.22e18, so the conversion to an integer cannot
        // overflow.
        if (!(std::fabs(q) < 9.0e18L))
            return false;
        y = v.axis.XAchse - ddc::pascalRound(q);
        return true;
    }
    if (!(std::fabs(q) < 9.0e18L))
        return false;   // also not a number
    y = v.axis.XAchse - static_cast<std::int64_t>(q);
    return true;
}

// Shifts the copy in place, so points before `a` are lost to it; going back to an earlier point
// needs a fresh copy, as `Enter` takes. Point `b` itself is not carried over: 300 and 899 move
// points 300..898 to 1..599, exactly what the detail view can plot. Without a surface the data
// still moves and nothing is drawn.
void CourseViewer::ChangeScreen(int a, int b)
{
    a = std::clamp(a, 1, kCoursePoints);
    b = std::clamp(b, a, kCoursePoints);
    if (surface_)
        OutKoordSys(*surface_);
    const int lowest = v.XAchsenFeld[4];
    for (std::size_t k = 0; k < 16; ++k) {
        // Points a..b-1 to the front of the copy, the rest cleared.
        const int count = b - a;
        // Copying upwards is right in place: the source index is never below the target, so no
        // point is overwritten before it has been read.
        for (int j = 1; j <= kCoursePoints; ++j)
            ScrSpch[static_cast<std::size_t>(j - 1)][k] =
                j <= count ? ScrSpch[static_cast<std::size_t>(a + j - 2)][k] : 0;
        // Tested after the shift, so hidden or unassigned channels stay aligned with the drawn
        // ones.
        if (!surface_ || v.g.DarstellungZ[k] != 1 || v.bind.AdrAusgFeld_Z[k].isNull())
            continue;
        // Steps by `lang`: the overview plots points 1, 3, 5 and so on, the detail view each point
        // until column 601 stops it.
        for (int j = 1; j <= kCoursePoints; j += lang) {
            const int x = columnOf(j);
            std::int64_t y = 0;
            if (x >= 601 || !curveRow(ScrSpch[static_cast<std::size_t>(j - 1)][k], k, y) || y <= 0 || y >= lowest)
                continue;
            const int row = static_cast<int>(y) + kRowOffset;
            surface_->setPixel(40 + x, row, v.allefarben[k]);
            if (v.g.KurvenFett)
                surface_->setPixel(40 + x, row + 1, v.allefarben[k]);
        }
    }
    for (std::size_t k = 0; k < 16; ++k)
        lblsVar[k] = v.g.Zuweis_Z[k];
}

// ---- Cursor -----------------------------------------------------------------------------------

int CourseViewer::readoutPoint() const
{
    // Overview: column 41 reads point 1 and column 640 point 1199. Detail view from point 300: 300
    // and 899.
    const int h = cursorX - 40;
    return std::clamp(lang * h - lang + FktSpchPtr, 1, kCoursePoints);
}

// Leaving one edge puts the cursor on the opposite edge, whatever the overshoot: 11 columns left
// of 45 is 34, which becomes 640. The point is computed after this wrap and read from the
// visualisation's course, so shifting the copy doesn't affect the values.
void CourseViewer::WertAuslesen()
{
    if (cursorX < kFirstColumn)
        cursorX = kLastColumn;
    else if (cursorX > kLastColumn)
        cursorX = kFirstColumn;
    const int p = readoutPoint();
    const CoursePoint& P = v.course.fkt(p);
    // Undoes the storage format; the channel's normalisation is applied on top, so a simulated
    // 1500 with factor 2 reads 3.000.
    const long double scale = ms() ? kFix26 : 1000.0L;
    for (std::size_t k = 0; k < 16; ++k)
        lblsWerte[k] = ddc::FloatToStrF(static_cast<long double>(v.g.NormierungZ[k]) * static_cast<long double>(P[k]) / scale,
                                        ddc::FloatFormat::Fixed, 7, 3);
    xReadout = QString::number(p) + QStringLiteral("     ");
}

void CourseViewer::cursorKey(bool right, bool ctrlOnly)
{
    // In the overview one pixel is two points, so the large step covers 22 points there and 11 in
    // the detail view.
    const int step = ctrlOnly ? 11 : 1;
    cursorX += right ? step : -step;
    WertAuslesen();
}

void CourseViewer::placeCursor(int x)
{
    cursorX = x;
    WertAuslesen();
}

void CourseViewer::Enter()
{
    if (lang == 2) {
        // The point under the cursor becomes the first one shown: column 190 gives 2 x 150 - 1 =
        // 299. The cap of 600 keeps the 600 points inside the ring, 600 to 1199 at the furthest.
        FktSpchPtr = std::min(2 * (cursorX - 40) - 1, 600);
        FktSpchPtr = std::max(FktSpchPtr, 1);
        lang = 1;
        resetflag = false;
    } else {
        // The detail view has shifted and partly cleared the copy, so the overview needs the whole
        // course again.
        ScrSpch = v.course.FktSpch;
        lang = 2;
        FktSpchPtr = 1;
        resetflag = true;
    }
    // Reset after the start point was derived from the old column. `lang` and `FktSpchPtr` must be
    // set by now, since the redraw and the readout both use them.
    cursorX = kFirstColumn;
    ChangeScreen(FktSpchPtr, FktSpchPtr + 600 * lang - 1);
    WertAuslesen();
}

// ---- Layout -----------------------------------------------------------------------------------

void CourseViewer::FormResize(int pictureHeight, int windowHeight)
{
    WorkSpaceHeight = pictureHeight - 36;
    fHeightFactor = windowHeight / 600.0;
    const std::array<int, 5> now = zeroLinePositions(WorkSpaceHeight);
    // The earlier rows and zero line stay in force then, though the two size fields have already
    // changed.
    if (!distinct(now))
        return;   // a picture too small for five zero lines carries nothing
    // Needs the rows the zero line was placed by, so it has to run before `zeroLinesBefore` is
    // replaced.
    v.axis.XAchse = carryXAchse(v.axis.XAchse, v.zeroLinesBefore, now);
    v.XAchsenFeld = now;
    v.zeroLinesBefore = now;
}

// ---- Zoom -------------------------------------------------------------------------------------

void CourseViewer::startZoom()
{
    zoom = true;
    const ZoomRange r = initialZoomRange(zoomScale());
    v.g.xmin = 1;
    v.g.xmax = kCoursePoints;
    // The range is computed in 64 bits, the globals hold 32, so a very large scale is limited
    // instead of wrapping.
    v.g.ymin = static_cast<std::int32_t>(std::clamp<std::int64_t>(r.ymin, INT32_MIN, INT32_MAX));
    v.g.ymax = static_cast<std::int32_t>(std::clamp<std::int64_t>(r.ymax, INT32_MIN, INT32_MAX));
    zoomRect = ZoomRect{};
}

void CourseViewer::zoomPress(int x, int y)
{
    if (!zoom)
        return;
    zoomRect = ZoomRect{x, y, x, y};
}

void CourseViewer::zoomMove(int x, int y)
{
    // A negative `startx` means no press has started a rectangle.
    if (!zoom || zoomRect.startx < 0)
        return;
    zoomRect.endx = x;
    zoomRect.endy = y;
}

// Both directions decide: from a press at (100, 100), a release at (150, 80) is the wrong way, at
// (150, 100) it counts as nothing and leaves rectangle and mode as they are.
CourseViewer::ZoomRelease CourseViewer::zoomRelease(int x, int y, ZoomRect* zoomed)
{
    if (!zoom || zoomRect.startx < 0)
        return ZoomRelease::Nothing;
    ZoomRelease result = ZoomRelease::Nothing;
    if (x > zoomRect.startx && y > zoomRect.starty)
        result = ZoomRelease::Zoom;
    else if (x < zoomRect.startx || y < zoomRect.starty)
        result = ZoomRelease::WrongWay;
    else
        return ZoomRelease::Nothing;
    // Handed out before the reset below wipes the start corner.
    if (result == ZoomRelease::Zoom && zoomed)
        *zoomed = ZoomRect{zoomRect.startx, zoomRect.starty, x, y};
    zoomRect = ZoomRect{};
    zoom = false;
    return result;
}

QString CourseViewer::wrongWayText()
{
    return QStringLiteral("Das Zoomfenster mu\u00df von links oben nach recht unten\rgekennzeichnet werden. \r\rAlso nochmal...");
}

std::vector<CoursePoint> CourseViewer::zoomCopy() const
{
    std::vector<CoursePoint> c(kCoursePoints, CoursePoint{});
    auto milli = [this](std::int64_t s) -> std::int64_t {
        if (!ms())
            return s;
        // 67108864 becomes 1000; simulated samples are in thousandths already.
        return std::llrint(static_cast<long double>(s) * 1000.0L / kFix26);
    };
    for (int j = 1; j <= kCoursePoints; ++j) {
        // The detail view shows point j of the copy in column j: each taken twice.
        const int from = lang == 2 ? j : (j + 1) / 2;
        for (std::size_t k = 0; k < 16; ++k)
            c[static_cast<std::size_t>(j - 1)][k] = milli(ScrSpch[static_cast<std::size_t>(from - 1)][k]);
    }
    return c;
}

ZoomScale CourseViewer::zoomScale() const
{
    return ZoomScale{v.axis.XAchse, v.axis.Faktor, v.XAchsenFeld};
}

ZoomRange CourseViewer::zoomStartRange() const
{
    ZoomRange r = initialZoomRange(zoomScale());
    // A detail view starting at 300 gives 300..899; in the overview the x range of
    // `initialZoomRange` stands.
    if (lang != 2) {
        r.xmin = FktSpchPtr;
        r.xmax = FktSpchPtr + 599;
    }
    return r;
}

ZoomRect CourseViewer::toZoomRows(const ZoomRect& r)
{
    return ZoomRect{r.startx, r.starty - kRowOffset, r.endx, r.endy - kRowOffset};
}

QString CourseViewer::zoomCaption(const ZoomRange& r, int dirChars) const
{
    return QStringLiteral("Zoom :") + runDirShort(v.g, dirChars) + QStringLiteral("  Faktor(Abszisse): ") +
           QString::number(r.xfaktor) + QStringLiteral("  Faktor(Ordinate): ") + QString::number(r.yfaktor);
}

// ---- Files ------------------------------------------------------------------------------------

QString CourseViewer::proposedPictureName() const
{
    return ddc::numberedSideFile(v.g.Simfile, QLatin1Char('B'));
}

// Writes the recorded values without the channel normalisation that the readout applies. An
// unassigned channel gets a placeholder name, so the names still match the 16 columns.
QByteArray CourseViewer::pictureText() const
{
    QStringList names;
    for (const QString& n : v.g.Zuweis_Z)
        names << (n.isEmpty() ? kNoVariable : n);
    const long double scale = ms() ? kFix26 : 1000.0L;
    const std::vector<CoursePoint>& F = v.course.FktSpch;
    return ddc::formatPicture(names, kCoursePoints,
                              [&](int s, int c) {
                                  return static_cast<long double>(F[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)]) / scale;
                              },
                              ddc::PictureNumberForm::Scientific);
}

bool CourseViewer::SaveGraph(const QString& Dateiname, QString* error) const
{
    QString why;
    if (ddc::writePictureFile(Dateiname, pictureText(), &why))
        return true;
    if (error)
        *error = cannotWriteFileText(Dateiname, why);
    return false;
}

QString CourseViewer::proposedBitmapName() const
{
    return ddc::changeExt(v.g.Simfile, QStringLiteral(".bmp"));
}

QString CourseViewer::headerLine(int dirChars) const
{
    return QStringLiteral("X-Wert: ") + QString::number(readoutPoint()) + QStringLiteral("         Zeptor     ") +
           runDirShort(v.g, dirChars);
}

// `curveRow` divides by FaktorRT for a controller course, so it is renewed before the redraw. The
// range starts at 1, which leaves a shifted detail copy in its place.
void CourseViewer::afterNorm()
{
    if (ms())
        v.axis.updateFaktorRT();
    ChangeScreen(1, kCoursePoints);
    v.Save_cfg();
}

// A simulated course is kept and the noted running state returned. For a controller course the
// ring is emptied and position and state are reset before the link gets its next command; without
// a link the reset still takes place.
bool CourseViewer::closeHandOver()
{
    zoom = false;
    if (!ms())
        return SimuLief;
    for (CoursePoint& p : v.course.FktSpch)
        p.fill(0);
    v.g.MSring = 0;
    v.main.Komuzustand = kzVisuGet;
    if (v.link) {
        v.link->setGrafTeil(0);
        v.link->select_command(v.g.isAdsp2191() ? cmdGetVisu : GetCommand32);
    }
    return false;
}

} // namespace zeptor
