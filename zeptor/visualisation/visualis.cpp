/*
 * Runs the visualisation window: it binds the set's variable names to program cells or controller
 * addresses, and Anzeige then shows one display cycle in the view that AusgModus selects. Course
 * points live in a ring: fkt holds the stored values, and scr what the screen shows, so a cycle
 * redraws only what differs. In simulation values are read from and written to the program
 * directly; in master-slave they arrive through the globals, and commands leave through the single
 * request slot VisuZuStand. AusgModus must be set before variables are bound, because it chooses
 * the address list.
 */
#include "zeptor/visualisation/visualis.h"

#include "common/datablockfile.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/picturefile.h"
#include "common/real48.h"
#include "zeptor/visualisation/picturesave.h"
#include "zeptor/visualisation/visualisationlink.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <stdexcept>

namespace zeptor {

namespace {

// One value unit in the controller's fixed point, 2 to the 26th: a stored 100663296 stands for
// 1.5.
constexpr long double kFix26 = 67108864.0L;

/// round(f x y) into 64 bits (to nearest, ties to even: the hardware's default rounding, which is
/// our Round); false on an arithmetic fault.
bool scaled(double f, std::int64_t y, std::int64_t& out)
{
    // Factor 1 passes the stored value through exactly and without the range check below.
    if (f == 1.0) {
        out = y;
        return true;
    }
    const long double v = static_cast<long double>(f) * static_cast<long double>(y);
    // The limit lies just under 2 to the 63rd, so llrint cannot overflow. Written as a negated
    // comparison because a NaN makes every comparison false.
    if (!(std::fabs(v) < 9.2e18L))
        return false;   // also not a number
    out = std::llrint(v);
    return true;
}

// The heights must be strictly rising, or carryXAchse would take the first of two equal ones and
// move the zero line to the wrong position. A space below 50 rows fails already, as its top height
// is 0.
bool distinctHeights(const std::array<int, 5>& h)
{
    return h[0] > 0 && h[0] < h[1] && h[1] < h[2] && h[2] < h[3] && h[3] < h[4];
}

std::runtime_error pictureError(const QString& text)
{
    return std::runtime_error(text.toUtf8().toStdString());
}

} // namespace

std::array<TColor, 16> defaultCurveColours()
{
    return {0x0000FF, 0x008000, 0xFF0000, 0x000000, 0x800000, 0x000080, 0x808000, 0x008080,
            0x808080, 0xFF00FF, 0x800080, 0xFFFF00, 0x800080, 0x0000FF, 0x00FFFF, 0x00FF00};
}

Visualis::Visualis(Pelk1glb& globals, TfrmZeptorState& mainState, TranslatedProgram& prog)
    : g(globals), main(mainState), program(prog)
{
    // A new TimeAxis has FaktorRT 0, with which no controller point would get a row.
    axis.updateFaktorRT();
}

// ---- Creation and views ---------------------------------------------------------------------------

void Visualis::FormCreate()
{
    // Master-slave shows 8 channels unless the processor type is 1; simulation always has 16.
    // ChangeScreen copies and draws only this many.
    g.var_anz = static_cast<std::int16_t>(g.process_flg == MS && g.Proz_Typ != 1 ? 8 : 16);
    tech.ZiffU = 0;
    Load_cfg();
    g.altLGBADglb = 0;
    g.altLGBAD = QString(16, QLatin1Char('0'));
    g.altLGBADz = 0;
    LGBAD.fill(0);
    // In simulation this flag means that AktGrafBuf has stored a point the time course has not yet
    // passed, so it starts false there.
    g.Uebernahme_flg = g.process_flg == MS;
    // Both positions start equal, so the first cycle does not take the start for a wrap of the
    // ring and save a picture.
    g.RingZ = 1;
    g.AltRingZ = 1;
    g.FktSpchPtr = 0;
    course.clear();
    g.MaxAusgAnz = 16;
    bind = DisplayBindings{};
    g.NoRun = true;
    simTable = SimValueTable{};
    msTable.free();
    main.VisuZuStand = vzNone;
    WertSetzenFlag = true;
}

void Visualis::FormResize(int windowWidth, int clientWidth, int clientHeight, int statusHeight)
{
    layout = computeLayout(windowWidth, clientWidth, clientHeight, statusHeight);
    const std::array<int, 5> now = zeroLinePositions(zeroLineSpace(layout.WorkSpaceHeight));
    // Stored even when the heights are not distinct, since drawing uses them; only zeroLinesBefore
    // waits for a usable size.
    XAchsenFeld = now;
    // A work space too small for five distinct heights (a window being set up) carries nothing,
    // so the zero line keeps its position for the real size.
    if (!distinctHeights(now))
        return;
    axis.XAchse = carryXAchse(axis.XAchse, zeroLinesBefore, now);
    zeroLinesBefore = now;
}

void Visualis::resolveCurvesThenBars()
{
    // In master-slave both calls below fill the address list of the open view; in simulation there
    // is none. The caller must therefore have set AusgModus already.
    auto* list = g.process_flg == MS ? (g.AusgModus == 1 ? &bind.Common_RT_mem.BalkenAnz_adr
                                                          : &bind.Common_RT_mem.GrafikAnz_adr)
                                     : nullptr;
    AktAusg(kDisplaySlots, g.process_flg, bind.AdrAusgFeld_Z, g.Zuweis_Z, program, list);
    AktAusg(kDisplaySlots, g.process_flg, bind.AdrAusgFeld_B, g.Zuweis_B, program, list);
}

void Visualis::InitBalken_fenster()
{
    // Set before anything else, because the address list and the label colours depend on it.
    g.AusgModus = 1;
    resolveCurvesThenBars();
    Setadr();
    // A device number from the file that is beyond the last device falls back to 0, as it is an
    // index into LGBAD.
    g.LGBADglb = g.LGBBalkenG <= maxLGBAD ? g.LGBBalkenG : 0;
    if (g.process_flg == MS)
        WriteCommonAdr(bind, g.isAdsp2191());
    textsChanged = true;
}

void Visualis::LeaveBalken_fenster()
{
    // The device chosen is kept for each view on its own, and Save_cfg writes this field, not
    // LGBADglb.
    g.LGBBalkenG = g.LGBADglb;
}

void Visualis::InitGrafik_fenster()
{
    g.AusgModus = 0;
    resolveCurvesThenBars();
    Setadr();
    if (g.process_flg == MS)
        WriteCommonAdr(bind, g.isAdsp2191());
    g.LGBADglb = g.LGBZeitG <= maxLGBAD ? g.LGBZeitG : 0;
    // Without it timeCourseStep never refreshes the row of curve values, even when the timer flag
    // is set.
    timerZRunning = true;
    textsChanged = true;
}

void Visualis::LeaveGrafik_fenster()
{
    timerZRunning = false;
    g.LGBZeitG = g.LGBADglb;
}

void Visualis::Setadr()
{
    // Writes the bar names in every view; the time course replaces them with curve names in
    // FormPaint or ChangeScreen. Bars have black labels unless they are drawn in many colours.
    for (std::size_t i = 0; i < 16; ++i) {
        lblSymb[i].colour = g.AusgModus == 1 && !g.BalkenBunt ? clBlack : allefarben[i];
        lblSymb[i].text = g.Zuweis_B[i];
        lblBem[i].text = g.Bemerkung[i];
    }
    textsChanged = true;
}

void Visualis::ErstAbfrage()
{
    auto* list = [&]() -> std::array<std::uint16_t, kDisplaySlots>* {
        if (g.process_flg != MS)
            return nullptr;
        return g.AusgModus == 1 ? &bind.Common_RT_mem.BalkenAnz_adr : &bind.Common_RT_mem.GrafikAnz_adr;
    }();
    // The open view's variables are bound last, after those of the other view. With the page view
    // open nothing is bound again, and the addresses already held are passed on.
    if (g.AusgModus == 1) {
        Setadr();
        AktAusg(kDisplaySlots, g.process_flg, bind.AdrAusgFeld_Z, g.Zuweis_Z, program, list);
        AktAusg(kDisplaySlots, g.process_flg, bind.AdrAusgFeld_B, g.Zuweis_B, program, list);
    } else if (g.AusgModus == 0) {
        AktAusg(kDisplaySlots, g.process_flg, bind.AdrAusgFeld_B, g.Zuweis_B, program, list);
        AktAusg(kDisplaySlots, g.process_flg, bind.AdrAusgFeld_Z, g.Zuweis_Z, program, list);
    }
    if (g.process_flg == MS)
        WriteCommonAdr(bind, g.isAdsp2191());
}

void Visualis::FormPaint()
{
    if (g.AusgModus == 0) {
        if (surface_)
            OutKoordSys(*surface_);
        taktLiteral_ = QStringLiteral("  0  ");
        for (int k = 1; k <= 16; ++k) {
            const auto c = static_cast<std::size_t>(k - 1);
            if (bind.AdrAusgFeld_Z[c].isNull())
                continue;
            // Takes the whole ring over into scr, so that the next cycles compare against what is
            // really on the screen. Points of hidden curves are copied too, but only odd points of
            // shown curves are drawn.
            for (int j = 1; j <= kCoursePoints; ++j) {
                course.scr(j)[c] = course.fkt(j)[c];
                std::int64_t v = 0;
                if (j % 2 == 1 && g.DarstellungZ[c] == 1 && scaled(g.NormierungZ[c], course.scr(j)[c], v))
                    SetPix(pointColumn(j), v, allefarben[c]);
            }
        }
        // Makes FehlerAnz write the digits although neither device nor word has changed.
        NeuBild = true;
        FehlerAnz();
        refreshLetzteWerte();
        // The first eight entries of each label row name curves 1..8 and 9..16; the entries from 8
        // on hold the values, which showCurveValues fills in.
        for (std::size_t i = 0; i < 8; ++i) {
            lblSymb[i].colour = lblSymb[i + 8].colour = allefarben[i];
            lblBem[i].colour = lblBem[i + 8].colour = allefarben[i + 8];
            lblSymb[i].text = g.Zuweis_Z[i];
            lblBem[i].text = g.Zuweis_Z[i + 8];
        }
        showCurveValues();
    } else if (g.AusgModus == 1) {
        NeuBild = true;
        // Read before InitBalken, which clears it.
        const bool shown = barsCycled_;
        Setadr();
        InitBalken();
        // Bars shown before come back at once with their values, also while halted.
        if (shown)
            barStep(counter_);
    }
    textsChanged = true;
}

// ---- Drawing --------------------------------------------------------------------------------------

void Visualis::InitBalken()
{
    // The background below is drawn without bars, so the next step must start from length 0, or it
    // would clear and compare against bars that are no longer there.
    old_werte.fill(0);
    if (surface_) {
        VisuSurface& s = *surface_;
        s.fill(clBtnFace);
        for (std::size_t i = 0; i < 16; ++i)
            s.rectangle(layout.fBlkX1, layout.barTop[i], layout.fBlkX2, layout.barBottom[i], clBlack, clBtnFace);
        s.line(layout.fBlkMidX, 2, layout.fBlkMidX, layout.WorkSpaceHeight - 2, clBlack);
    }
    FehlerAnz();
    taktLiteral_ = QStringLiteral("  0  ");
    barsCycled_ = false;
    textsChanged = true;
}

void Visualis::OutKoordSys(VisuSurface& s)
{
    s.fill(clWhite);
    s.line(kCourseLeft, XAchsenFeld[0] + 15, kCourseLeft, XAchsenFeld[4] + 25, clBlack);
    for (const AxisMark& m : axisMarks(axis.XAchse, axis.Faktor, XAchsenFeld)) {
        // Sets the number flush right at 8 pixels a character: "32" starts at x = 17, a text of
        // four characters at 1.
        const int x = (4 - static_cast<int>(m.text.size())) * 8 + 1;
        if (!m.text.isEmpty())
            s.text(x, m.y + 10, m.text, clBlack);
        s.line(38, m.y + 20, 42, m.y + 20, clBlack);
    }
    Nullinie(s, axis.XAchse);
}

void Visualis::Nullinie(VisuSurface& s, int y)
{
    s.line(kCourseLeft, y + 20, kCourseLeft + kCourseColumns, y + 20, clBlack);
    for (int k = 1; k <= 5; ++k) {
        const int x = 100 * k + 40;
        s.line(x, y + 22, x, y + 18, clBlack);
        // Each column stands for two points, so the tick 100 pixels along is point 200. The last
        // tick carries the axis text as well.
        if (k < 5)
            s.text(100 * k + 30, y + 24, QString::number(200 * k), clBlack);
        else
            s.text(520, y + 24, QString::number(200 * k) + g.XAchsetxt, clBlack);
    }
    if (y == XAchsenFeld[0])
        s.text(40, 475, g.YAchsetxt, clBlack);
    else
        s.text(50, 80, g.YAchsetxt, clBlack);
}

namespace {

/// The row of a stored value in the run mode; false when it cannot be computed.
bool rowOf(const Pelk1glb& g, const TimeAxis& a, std::int64_t y, std::int64_t& py)
{
    // Only the controller's row can fail; the simulation's row is a plain integer division with a
    // divisor that is never 0.
    if (g.process_flg == MS)
        return pointRowMS(y, a.FaktorRT, a.XAchse, py);
    py = pointRowSim(y, a.Faktor, a.XAchse);
    return true;
}

} // namespace

void Visualis::SetPix(int x, std::int64_t y, TColor colour)
{
    if (!surface_)
        return;
    VisuSurface& s = *surface_;
    std::int64_t py = 0;
    // A point outside the drawing is left out, but the marker below still moves on, so it keeps
    // showing the current column.
    if (rowOf(g, axis, y, py) && pointDrawable(py, x, XAchsenFeld[4])) {
        const int row = static_cast<int>(py) + kCourseTop;
        s.setPixel(x + kCourseLeft, row, colour);
        if (g.KurvenFett)
            s.setPixel(x + kCourseLeft, row + 1, colour);
    }
    // Moves once a column, however many curves are drawn in it. The old marker is wiped white
    // first and the drawing under it put back afterwards; the other way round the wipe would erase
    // what was restored.
    if (x != XWertSP_alt) {
        s.line(x + 41, 610, x + 41, 590, clBlack);
        s.line(XWertSP_alt + 41, 610, XWertSP_alt + 41, 590, clWhite);
        restoreUnderMarker(XWertSP_alt);
        XWertSP_alt = x;
    }
}

void Visualis::restoreUnderMarker(int x)
{
    // The marker's rows may hold the lowest zero line and points of the curves: the column the
    // marker leaves gets them back, so the marker never erases the drawing.
    if (!surface_ || x < 0)
        return;
    VisuSurface& s = *surface_;
    const int zeroRow = axis.XAchse + kCourseTop;
    if (zeroRow > kMarkerTop && zeroRow <= kMarkerBottom && x + 41 >= kCourseLeft && x + 41 < kCourseLeft + kCourseColumns)
        s.setPixel(x + 41, zeroRow, clBlack);
    // The marker stands one pixel right of its own column: for x = 10 it is at pixel 51, which
    // belongs to column 11 and so to point 21. After column 600 this gives 1201, which the next
    // check turns away.
    const int j = 2 * (x + 1) - 1;   // the point of the column the marker line lies on
    if (!CourseBuffer::validPoint(j) || pointColumn(j) > kCourseColumns)
        return;
    for (std::size_t k = 0; k < 16; ++k) {
        if (bind.AdrAusgFeld_Z[k].isNull() || g.DarstellungZ[k] != 1)
            continue;
        std::int64_t v = 0, py = 0;
        // Uses scr, the values on the screen, and the same conditions as the drawing, so that no
        // hidden or unbound curve appears here.
        if (!scaled(g.NormierungZ[k], course.scr(j)[k], v) || !rowOf(g, axis, v, py) ||
            !pointDrawable(py, x + 1, XAchsenFeld[4]))
            continue;
        for (int row = static_cast<int>(py) + kCourseTop, n = 0; n < (g.KurvenFett ? 2 : 1); ++n, ++row)
            if (row > kMarkerTop && row <= kMarkerBottom)
                s.setPixel(x + 41, row, allefarben[k]);
    }
}

void Visualis::DelPix()
{
    if (!surface_)
        return;
    // YWertDel and XWert must hold the scaled old value and its column; timeCourseStep sets both
    // just before the call.
    std::int64_t py = 0;
    if (!rowOf(g, axis, YWertDel, py) || !pointDrawable(py, XWert, XAchsenFeld[4]))
        return;
    // A point lying on the zero line is replaced by black, so that erasing it leaves no gap in the
    // line.
    const TColor c = py == axis.XAchse ? clBlack : clWhite;
    const int row = static_cast<int>(py) + kCourseTop;
    surface_->setPixel(XWert + kCourseLeft, row, c);
    if (g.KurvenFett)
        surface_->setPixel(XWert + kCourseLeft, row + 1, c);
}

void Visualis::ChangeScreen(int from, int to, VisuSurface* print)
{
    VisuSurface* s = print ? print : surface_;
    from = std::clamp(from, 1, kCoursePoints);
    // Clamped against the already corrected start, so the range holds at least one point.
    to = std::clamp(to, from, kCoursePoints);
    if (s)
        OutKoordSys(*s);
    const int channels = std::clamp<int>(g.var_anz, 0, kCourseChannels);
    const int count = to - from + 1;   // the last point included
    for (int k = 1; k <= channels; ++k) {
        const auto c = static_cast<std::size_t>(k - 1);
        // Shifts the range to the left edge and sets the rest to 0: from 301 to 900 puts point 301
        // in place 1 and point 900 in place 600. This is done even without a surface, so scr is
        // right when one comes.
        for (int j = 1; j <= kCoursePoints; ++j)
            course.scr(j)[c] = j <= count ? course.fkt(from + j - 1)[c] : 0;
        // A printout also shows the curves that are switched off on the screen.
        if (!s || bind.AdrAusgFeld_Z[c].isNull() || (!print && g.DarstellungZ[c] != 1))
            continue;
        for (int j = 1; j <= kCoursePoints; j += 2) {
            std::int64_t v = 0, py = 0;
            if (!scaled(g.NormierungZ[c], course.scr(j)[c], v) || !rowOf(g, axis, v, py))
                continue;
            const int x = pointColumn(j);
            if (!pointDrawable(py, x, XAchsenFeld[4]))
                continue;
            const int row = static_cast<int>(py) + kCourseTop;
            s->setPixel(x + kCourseLeft, row, allefarben[c]);
            if (g.KurvenFett)
                s->setPixel(x + kCourseLeft, row + 1, allefarben[c]);
        }
    }
    for (std::size_t i = 0; i < 8; ++i) {
        lblSymb[i].text = g.Zuweis_Z[i];
        lblBem[i].text = g.Zuweis_Z[i + 8];
    }
    textsChanged = true;
}

// ---- Display cycle --------------------------------------------------------------------------------

double Visualis::valueOf(const DisplayRef& r) const
{
    // A reference that is no program cell reads as 0, so unbound channels can go through the same
    // loops.
    return r.isCell() ? program.cellValue(r.cellHandle()) : 0.0;
}

// One display cycle, in a fixed order: the picture is saved before the view writes into the ring
// again, and the status bits are handled before the view is drawn. An exception from saving a
// picture or snapshot ends the cycle, and the view is not updated; showAfterValueSet turns it into
// a message.
void Visualis::Anzeige(std::uint16_t Takt)
{
    // 1. A picture each time the ring wraps.
    if (g.GrSaveV && (g.AusgModus == 0 || g.AusgModus == 1)) {
        const int pos = g.process_flg == MS ? g.MSring : g.RingZ;
        // The ring has wrapped when the position is smaller than in the last cycle, for example 3
        // after 1200.
        if (g.AltRingZ > pos)
            SaveBild();
        g.AltRingZ = static_cast<std::uint16_t>(std::clamp(pos, 0, 65535));
    }
    // 2. The controller's status bits.
    g.Bitwort1glalt |= g.Bitwort1gl;
    g.Bitwort2glalt |= g.Bitwort2gl;
    // Copied first, because bit 15 clears the word while bit 0 of the same word must still bring
    // the snapshot.
    const std::uint16_t bits = g.Bitwort1gl;
    if (bits & 0x8000u) {
        g.Bitwort1gl = 0;
        g.Bitwort1glalt = 0;
        g.Bitwort2gl = 1;
        g.Bitwort2glalt = 1;
    }
    if (bits & 0x0001u)
        snapshot();
    // 3. The counter shown.
    const std::uint16_t counter = g.process_flg == MS ? static_cast<std::uint16_t>(g.MSring) : Takt;
    // 4. The open view.
    if (g.AusgModus == 0) {
        timeCourseStep(counter);
    } else if (g.AusgModus == 1) {
        barStep(counter);
    } else if (g.AusgModus == 2) {
        counter_ = counter;
        tech.pageStep();
    }
    // A page write held back by another request goes out once the request slot is free.
    if (g.process_flg == MS)
        tech.postHeldWrite();
}

void Visualis::timeCourseStep(std::uint16_t counter)
{
    FehlerAnz();
    // Taken before the ring moves on at the end, so lastRing_ names the point just shown; in
    // master-slave refreshLetzteWerte reads that point.
    const int r = g.RingZ;
    lastRing_ = r;
    if (CourseBuffer::validPoint(r)) {
        CoursePoint& F = course.fkt(r);
        CoursePoint& S = course.scr(r);
        for (std::size_t i = 0; i < 16; ++i) {
            // Compares the stored values without their factors. A point equal to the one from the
            // last round is already on the screen and is not touched.
            if (F[i] == S[i] || bind.AdrAusgFeld_Z[i].isNull())
                continue;
            std::int64_t old = 0;
            if (!scaled(g.NormierungZ[i], S[i], old))
                continue;   // an arithmetic fault skips the point
            // The scaled old value must be saved before scr is overwritten, or DelPix could not
            // find the old pixel.
            YWertDel = old;
            S[i] = F[i];
            // Even points are taken over into scr but never drawn, as two points share one column.
            if (r % 2 == 1) {
                XWert = pointColumn(r);
                std::int64_t v = 0;
                if (g.DarstellungZ[i] == 1 && scaled(g.NormierungZ[i], S[i], v)) {
                    DelPix();
                    SetPix(XWert, v, allefarben[i]);
                }
            }
        }
    }
    // The curve values change only when the timer has set the flag, not in every cycle, and the
    // flag is used up here.
    if (TimerFlag_Z && timerZRunning) {
        refreshLetzteWerte();
        showCurveValues();
        if (miniMonitorActive())
            for (int i = 1; i <= 8; ++i) {
                miniMonitorText(i, lblSymb[static_cast<std::size_t>(i + 7)].text.left(7));
                miniMonitorText(i + 8, lblBem[static_cast<std::size_t>(i + 7)].text.left(7));
            }
        TimerFlag_Z = false;
    }
    // Master-slave follows the controller's position. Simulation moves one point on only after
    // AktGrafBuf has stored one, so further cycles in between stay on the same point.
    if (g.process_flg == MS) {
        g.RingZ = static_cast<std::uint16_t>(std::clamp(g.MSring, 0, 65535));
    } else if (g.Uebernahme_flg) {
        g.RingZ = static_cast<std::uint16_t>(nextRingPoint(g.RingZ));
        g.Uebernahme_flg = false;
    }
    counter_ = counter;
    counterBlanks_ = 1;
    taktLiteral_.clear();
    NeuBild = false;
    textsChanged = true;
}

void Visualis::barStep(std::uint16_t counter)
{
    FehlerAnz();
    const TColor barColourDefault = clNavy;
    for (std::size_t i = 0; i < 16; ++i) {
        const double v = g.process_flg == MS ? static_cast<double>(g.Ausgfeld_B[i]) / 67108864.0
                                             : valueOf(bind.AdrAusgFeld_B[i]);
        // Kept before the check for an unchanged length, so the number shown stays exact when the
        // bar does not move by a whole unit step.
        barShown_[i] = v;
        if (g.process_flg == MS && miniMonitorActive())
            miniMonitorText(static_cast<int>(i) + 1, curveValueText(g.Normierung[i] * v).left(7));
        // Signed length in pixels: 10 units at 4 pixels a unit give 40 to the right of the middle.
        const std::int32_t L = barUnits(v) * layout.fQuantFactor;
        if (L == old_werte[i] && !NeuBild)
            continue;
        if (surface_) {
            const TColor bar = g.BalkenBunt ? allefarben[i] : barColourDefault;
            for (const BarArea& a : barAreas(L, old_werte[i], layout.fBlkX1, layout.fBlkMidX, layout.fBlkX2))
                surface_->rectangle(a.left, layout.barTop[i], a.right, layout.barBottom[i], clBlack,
                                    a.bar ? bar : clBtnFace);
        }
        old_werte[i] = L;
    }
    // From now on barText shows real values instead of "0.000", and FormPaint may bring the bars
    // back at once.
    barsCycled_ = true;
    NeuBild = false;
    counter_ = counter;
    counterBlanks_ = 2;
    taktLiteral_.clear();
    textsChanged = true;
}

void Visualis::AktGrafBuf()
{
    // The position can be outside the ring, as master-slave takes it over from the controller; it
    // must be valid before it is used as an index.
    if (!CourseBuffer::validPoint(g.RingZ))
        g.RingZ = 1;
    CoursePoint& F = course.fkt(g.RingZ);
    // Stores thousandths without the factor, which is applied when drawing; a changed factor
    // therefore also holds for points already stored.
    for (std::size_t i = 0; i < 16; ++i)
        F[i] = courseMilli(valueOf(bind.AdrAusgFeld_Z[i]));
    g.Uebernahme_flg = true;
    // Outside the time course no timeCourseStep moves the ring on, so it is done here. In the time
    // course the step must show the point first.
    if (g.AusgModus >= 1)
        g.RingZ = static_cast<std::uint16_t>(nextRingPoint(g.RingZ));
}

void Visualis::FehlerAnz()
{
    const std::uint16_t dev = g.LGBADglb <= maxLGBAD ? g.LGBADglb : 0;
    const std::int16_t word = LGBAD[dev];
    // Nothing to do while device and word are the same, unless a new picture needs the digits
    // again.
    if (dev == g.altLGBADglb && word == g.altLGBADz && !NeuBild)
        return;
    QString digits(16, QLatin1Char('0'));
    const auto u = static_cast<std::uint16_t>(word);
    // The highest bit comes first, so the word 5 gives thirteen zeros and then 101. The unsigned
    // copy makes the sign bit an ordinary digit.
    for (int k = 0; k < 16; ++k)
        if (u & (0x8000u >> k))
            digits[k] = QLatin1Char('1');
    if (digits != g.altLGBAD || NeuBild) {
        lgbadDigits = digits;
        textsChanged = true;
    }
    g.altLGBAD = digits;
    g.altLGBADz = word;
    g.altLGBADglb = dev;
}

void Visualis::refreshLetzteWerte()
{
    for (std::size_t i = 0; i < 16; ++i) {
        try {
            if (g.process_flg == MS) {
                // Master-slave shows the value at the last point displayed and keeps the old
                // number while there is none. Simulation reads the cell itself, which may be newer
                // than the course.
                if (CourseBuffer::validPoint(lastRing_))
                    LetzteWerte_Z[i] = ddc::roundToReal48(static_cast<long double>(g.NormierungZ[i]) *
                                                          static_cast<long double>(course.fkt(lastRing_)[i]) / kFix26);
            } else {
                LetzteWerte_Z[i] = ddc::roundToReal48(static_cast<long double>(valueOf(bind.AdrAusgFeld_Z[i])) *
                                                      g.NormierungZ[i]);
            }
        } catch (...) {
            // An arithmetic fault keeps the value shown before.
        }
    }
}

// ---- Texts ----------------------------------------------------------------------------------------

QString Visualis::taktText() const
{
    // The fixed text from FormPaint or InitBalken stays until the first step clears it.
    if (!taktLiteral_.isEmpty())
        return taktLiteral_;
    return ddc::PascalStr(static_cast<long long>(counter_), 4) + QString(counterBlanks_, QLatin1Char(' '));
}

QString Visualis::barText(int i) const
{
    if (i < 1 || i > 16)
        return QString();
    if (!barsCycled_)
        return QStringLiteral("0.000");
    const auto s = static_cast<std::size_t>(i - 1);
    return barValueText(barShown_[s], g.Normierung[s]) + QString(9, QLatin1Char(' '));
}

QString Visualis::curveValueText(double v)
{
    return ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 7, 3);
}

void Visualis::showLastValues()
{
    refreshLetzteWerte();
    showCurveValues();
}

void Visualis::showCurveValues()
{
    for (std::size_t i = 0; i < 8; ++i) {
        lblSymb[i + 8].text = curveValueText(LetzteWerte_Z[i]);
        lblBem[i + 8].text = curveValueText(LetzteWerte_Z[i + 8]);
    }
    textsChanged = true;
}

// ---- Commands -------------------------------------------------------------------------------------

void Visualis::post(TVisuZustand request)
{
    // Simulation knows only these four requests; the rest are dropped, which is why its values and
    // devices are changed directly by the command methods.
    if (g.process_flg == SIM && request != vzStop && request != vzStart && request != vzWeiter && request != vzClose)
        return;
    // There is a single slot: a new request replaces one that has not been carried out yet.
    main.VisuZuStand = request;
}

void Visualis::startCommand()
{
    course.clear();
    // The course must be cleared first, as this copies it into scr; otherwise the next cycles
    // would compare against values of the last run.
    if (g.AusgModus == 0)
        ChangeScreen(1, kCoursePoints);
    g.RingZ = 1;
    g.AltRingZ = 1;   // the cleared course is no wrap of the ring
    ErstAbfrage();
    if (g.process_flg == MS) {
        g.MSring = 1;
        if (link)
            link->setGrafTeil(0);
        // A table already loaded is only set back to its first row, so a changed file is not read
        // again here.
        if (msTable.tabfile_geladen) {
            msTable.rewind();
        } else {
            QString why;
            if (zeptor::Load_tab(g.Simfile, msTable, msTableFactors, &why) == TableLoad::Refused)
                ddc::showMessage(why, ddc::MsgIcon::Warning);
        }
        if (msTable.tabfile_geladen)
            msTable.tabfile_senden = true;
    } else {
        Load_LGBAD();
        if (simTable.tabfile_geladen)
            simTable.rewind();
        else
            Load_tab();
    }
    // Posted last, when course, addresses and tables are ready for the run.
    post(vzStart);
}

void Visualis::haltCommand()
{
    if (g.AusgModus == 0) {
        refreshLetzteWerte();
        showCurveValues();
    }
    post(vzStop);
}

void Visualis::deviceStep(int d)
{
    // The step is only noted for the request in master-slave; LGBADglb stays as it is here.
    if (g.process_flg == MS) {
        changeLGvalue = d;
        post(vzLGChange);
        return;
    }
    g.LGBADglb = ChangeLG(g.LGBADglb, d);
    if (g.AusgModus == 0)
        g.LGBZeitG = g.LGBADglb;
    else if (g.AusgModus == 1)
        g.LGBBalkenG = g.LGBADglb;
    FehlerAnz();   // the digits of the new device at once, also while halted
    textsChanged = true;
}

void Visualis::ChangeVarPage(int step)
{
    if (g.AusgModus == 2) {
        tech.changePage(step);
        return;
    }
    if (g.AusgModus != 0 && g.AusgModus != 1)
        return;
    // Loading a set also loads the view stored in it, so the open view is remembered and put back
    // afterwards.
    const std::uint8_t mode = g.AusgModus;
    Save_cfg();
    g.Ziff = static_cast<std::int8_t>(stepVarSet(g.Ziff, step));
    Load_cfg();
    // In master-slave a missing set only changes the number to 0, and this second call then reads
    // set 0. In the other cases it repeats the same result.
    Load_cfg();
    g.AusgModus = mode;
    resolveCurvesThenBars();
    Setadr();
    if (g.process_flg == MS)
        WriteCommonAdr(bind, g.isAdsp2191());
    lblSeite = varPageText(g.Ziff);
    FormPaint();
    post(vzPageChange);
}

void Visualis::showAfterValueSet()
{
    try {
        Anzeige(currentTakt ? currentTakt() : 0);
    } catch (const std::exception& e) {
        ddc::showMessage(QString::fromUtf8(e.what()), ddc::MsgIcon::Error);
    }
}

void Visualis::setnewblkvalue()
{
    if (Blk_Nr < 1 || Blk_Nr > 16)
        return;
    // Master-slave with processor type 0 has no bars beyond 8 to set.
    if (g.process_flg == MS && g.Proz_Typ == 0 && Blk_Nr > 8)
        return;
    const auto b = static_cast<std::size_t>(Blk_Nr - 1);
    const QString name = g.Zuweis_B[b];
    const DisplayRef ref = bind.AdrAusgFeld_B[b];
    if (name == kNoVariable) {
        showAfterValueSet();
        return;
    }
    if (ref.isNull()) {
        ddc::showMessage(variableNotInProgramText(name), ddc::MsgIcon::Warning);
        showAfterValueSet();
        return;
    }
    const double current = g.process_flg == MS
                               ? static_cast<double>(g.Normierung[b] * (static_cast<long double>(g.Ausgfeld_B[b]) / kFix26))
                               : valueOf(ref) * g.Normierung[b];
    const ValueEntryTexts t = valueEntryTexts(Blk_Nr, name, current);
    const std::optional<QString> answer = ddc::dialogs().inputText({t.caption, t.prompt, t.value});
    if (answer) {
        QString why;
        // The factor is passed along because the user enters the value as displayed, while the
        // variable holds it without the factor.
        if (const std::optional<double> v = parseEnteredValue(*answer, g.Normierung[b], &why); !v) {
            ddc::showMessage(why, ddc::MsgIcon::Warning);
        } else if (g.process_flg == MS) {
            // Value and index must be in place before the request is posted.
            XXBalkenWert = controllerBarValue(*v);
            g.Sendindex = Blk_Nr;
            post(vzSetWert);
        } else {
            writeCell(ref, *v);
        }
    }
    showAfterValueSet();
}

void Visualis::writeCell(const DisplayRef& ref, double v)
{
    // A value that the cell refuses ends as a message, and the display goes on.
    try {
        program.setCellValue(ref.cellHandle(), v);
    } catch (const std::exception& e) {
        ddc::showMessage(QString::fromUtf8(e.what()), ddc::MsgIcon::Warning);   // no 48-bit real holds it
    }
}

void Visualis::setnewvalue()
{
    if (GrafNr < 1 || GrafNr > 16)
        return;
    const auto c = static_cast<std::size_t>(GrafNr - 1);
    const DisplayRef ref = bind.AdrAusgFeld_Z[c];
    if (ref.isNull()) {
        if (g.Zuweis_Z[c] != kNoVariable)
            ddc::showMessage(variableNotInProgramText(g.Zuweis_Z[c]), ddc::MsgIcon::Warning);
        showAfterValueSet();
        return;
    }
    double current = 0.0;
    if (g.process_flg == MS) {
        const int r = CourseBuffer::validPoint(g.RingZ) ? g.RingZ : 1;
        // Refreshes all 16 output values from the course point, not just the curve being set.
        for (std::size_t i = 0; i < 16; ++i)
            g.Ausgfeld_Z[i] = static_cast<double>(static_cast<long double>(course.fkt(r)[i]) / kFix26);
        current = static_cast<double>(g.NormierungZ[c] * (static_cast<long double>(course.fkt(r)[c]) / kFix26));
    } else {
        current = valueOf(ref) * g.NormierungZ[c];
    }
    // Allows one entry at a time: the flag comes back only in WertSetzenClosed, and until then
    // another click only refreshes the display.
    if (WertSetzenFlag) {
        WertSetzenFlag = false;
        wertSetzen = WertSetzenEntry{GrafNr, valueEntryTexts(GrafNr, g.Zuweis_Z[c], current)};
        if (openWertSetzen)
            openWertSetzen(*wertSetzen);
    }
    showAfterValueSet();
}

// Returns a text when the entry must stay open for a correction, and nothing when it is done. An
// entry that is gone or has a bad number counts as done.
std::optional<QString> Visualis::WertSetzenOK(const QString& text)
{
    if (!wertSetzen)
        return std::nullopt;
    const int n = wertSetzen->GrafNr;
    if (n < 1 || n > 16)
        return std::nullopt;
    const auto c = static_cast<std::size_t>(n - 1);
    QString why;
    std::optional<double> v = parseEnteredValue(text, g.NormierungZ[c], &why);
    if (!v) {
        // Text that is no number, or a curve without a factor, writes nothing: the entry stays.
        ddc::showMessage(why, ddc::MsgIcon::Warning);
        return why;
    }
    const DisplayRef ref = bind.AdrAusgFeld_Z[c];
    if (g.process_flg == MS) {
        // A value that is too large is cut to the limit and still sent, after a message.
        if (*v <= -kControllerLimit || *v >= kControllerLimit) {
            *v = *v < 0 ? -kControllerLimit : kControllerLimit;
            ddc::showMessage(QStringLiteral("Die Zahl ist f\u00fcr das interne Format zu gro\u00df!"));
        }
        // Without the real-number flag the value goes out multiplied by 1024: 1.5 becomes 1536.
        XXZeitWert = g.basisFlg.Realf != 0 ? *v : *v * 1024.0;
        g.Sendindex = n;
        post(vzSetWert);
    } else if (ref.isNull()) {
        ddc::showMessage(variableNotInProgramText(g.Zuweis_Z[c]), ddc::MsgIcon::Warning);
    } else {
        writeCell(ref, *v);
    }
    TimerFlag_Z = true;   // the value row shows the value set at once
    showAfterValueSet();
    return std::nullopt;
}

void Visualis::WertSetzenClosed()
{
    wertSetzen.reset();
    WertSetzenFlag = true;
}

void Visualis::closeSave()
{
    tech.saveOnClose();
    // The current set must be saved before the number goes to 0. Set 0 is then loaded and written
    // back with the view open now, so the next start, which loads set 0 through FormCreate, finds
    // that view.
    Save_cfg();
    g.Ziff = 0;
    const std::uint8_t mode = g.AusgModus;
    Load_cfg();
    g.AusgModus = mode;
    Save_cfg();
    // The names now come from set 0, so the references must follow them.
    resolveCurvesThenBars();
    g.LGBADglb = 2;
}

// ---- Files ----------------------------------------------------------------------------------------

VarSetLoad Visualis::Load_cfg()
{
    const VarSetLoad r = zeptor::Load_cfg(g, axis);
    // A set names one of the five zero-line heights; one stored for another work space (or as
    // older sets do) comes back at the same height of this one.
    if (distinctHeights(zeroLinesBefore))
        axis.XAchse = carryXAchse(axis.XAchse, zeroLinesBefore, zeroLinesBefore);
    return r;
}

bool Visualis::Save_cfg()
{
    QString why;
    if (zeptor::Save_cfg(g, axis, &why))
        return true;
    ddc::showMessage(why, ddc::MsgIcon::Error);
    return false;
}

void Visualis::Load_tab()
{
    QString why;
    if (zeptor::Load_tab(g.Simfile, simTable, &why) == TableLoad::Refused)
        ddc::showMessage(why, ddc::MsgIcon::Warning);
}

QString Visualis::lgbadPath() const
{
    return ddc::existingPathNoCase(ddc::changeExt(g.Simfile, QStringLiteral(".LGS")));
}

void Visualis::Load_LGBAD()
{
    // If nothing can be read, the words stay as they are; a shorter block replaces only the first
    // ones.
    if (const std::optional<ddc::DataBlockRead> r = ddc::readDataBlock(lgbadPath(), maxLGBAD + 1))
        for (std::size_t i = 0; i < LGBAD.size() && i < r->words.size(); ++i)
            LGBAD[i] = r->words[i];
}

bool Visualis::Save_LGBAD()
{
    const QString path = lgbadPath();
    QString why;
    if (ddc::writeDataBlock(path, std::vector<std::int16_t>(LGBAD.begin(), LGBAD.end()), &why))
        return true;
    ddc::showMessage(cannotWriteFileText(path, why), ddc::MsgIcon::Error);
    return false;
}

// ---- Pictures -------------------------------------------------------------------------------------

QByteArray Visualis::pictureText() const
{
    return coursePictureText(course, g.AusgModus == 0, g.Zuweis_Z, g.var_anz, pictureRows(g.Filelength), g.process_flg);
}

bool Visualis::SaveGraph(const QString& Dateiname, QString* error)
{
    const QString dir = ddc::dirOf(Dateiname);
    // The folder must exist before the file is written; mkpath also succeeds when it is already
    // there.
    if (!dir.isEmpty() && !QDir().mkpath(dir)) {
        if (error)
            *error = cannotWriteFileText(Dateiname, QStringLiteral("Das Verzeichnis \"") + dir +
                                                        QStringLiteral("\" kann nicht angelegt werden."));
        return false;
    }
    QString why;
    if (!ddc::writePictureFile(Dateiname, pictureText(), &why)) {
        if (error)
            *error = cannotWriteFileText(Dateiname, why);
        return false;
    }
    return true;
}

QString Visualis::pictureDir() const
{
    return g.Lastbild.isEmpty() ? ddc::dirOf(g.Simfile) : ddc::withTrailingSlash(g.Lastbild);
}

QString Visualis::proposedPictureName() const
{
    return ddc::numberedSideFile(pictureDir() + ddc::fileNameOf(g.Simfile), QLatin1Char('B'));
}

void Visualis::SaveBild()
{
    const QString Dateiname = proposedPictureName();
    // Remembered before the writing, so later pictures go to the same folder even if this one
    // fails.
    g.Lastbild = ddc::dirOf(Dateiname);
    QString why;
    // Thrown instead of shown, so it leaves Anzeige before AltRingZ is updated.
    if (!SaveGraph(Dateiname, &why))
        throw pictureError(why);
    if (statusText)
        statusText(4, ddc::fileNameOf(Dateiname));
}

void Visualis::snapshot()
{
    const SnapshotPlan p = snapshotPlan(g.Simfile);
    QString why;
    if (!QDir().mkpath(p.folder))
        throw pictureError(cannotWriteFileText(p.file, QStringLiteral("Das Verzeichnis \"") + p.folder +
                                                           QStringLiteral("\" kann nicht angelegt werden.")));
    // Calls the free Save_cfg, not the method, so that a failure is thrown and opens no message
    // window here. The files to be removed go only after set and picture are written; an error
    // before that keeps them.
    if (!zeptor::Save_cfg(g, axis, &why) || !SaveGraph(p.file, &why))
        throw pictureError(why);
    for (const QString& f : p.remove)
        if (QFile::exists(f))
            QFile::remove(f);
}

} // namespace zeptor
