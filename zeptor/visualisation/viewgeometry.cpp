/*
 * Plain integer geometry without state: window sizes go in, and positions, rows and areas come
 * out. The zero-line heights feed the axis marks and the limits for points, and the layout's bar
 * columns feed barAreas.
 */
#include "zeptor/visualisation/viewgeometry.h"

#include "common/real48.h"

#include <cmath>
#include <limits>

namespace zeptor {

namespace {

int round0(double v)
{
    return static_cast<int>(ddc::pascalRound(v));
}

} // namespace

// Divides before it multiplies, so the heights are whole steps: H = 598 gives 11, 149, 299, 447
// and 539.
std::array<int, 5> zeroLinePositions(int H)
{
    return {H / 50, H / 4, H / 2, 3 * (H / 4), 49 * (H / 50)};
}

int carryXAchse(int XAchse, const std::array<int, 5>& previous, const std::array<int, 5>& now)
{
    static constexpr std::array<int, 5> kStored{12, 161, 322, 483, 588};
    // The first match wins, so the five heights must differ. Passing the same heights twice moves
    // only the stored values, as Visualis::Load_cfg does.
    for (std::size_t k = 0; k < 5; ++k)
        if (XAchse == previous[k] || XAchse == kStored[k])
            return now[k];
    return XAchse;
}

VisuLayout computeLayout(int windowWidth, int clientWidth, int clientHeight, int statusHeight)
{
    VisuLayout l;
    l.WorkSpaceHeight = clientHeight - statusHeight;
    l.fWidthFactor = windowWidth / 800.0;
    l.WorkSpaceWidth = clientWidth;
    const double f = l.fWidthFactor;
    const int a = l.WorkSpaceHeight / 16;
    const int b = round0(0.2 * a);
    // Rounded to whole pixels so that 64 units fill the bar exactly: width 800 gives 4 pixels a
    // unit and a bar from 20 to 276 with its middle at 148.
    l.fQuantFactor = round0(round0(256 * f) / 64.0);
    const int e = 64 * l.fQuantFactor;
    l.fBlkX1 = round0(20 * f);
    l.fBlkX2 = l.fBlkX1 + e;
    l.fBlkMidX = l.fBlkX1 + e / 2;
    l.barDrawWidth = l.fBlkX2 + round0(40 * f);
    l.valueBoxLeft = l.fBlkX2 + round0(20 * f);
    l.symbLeft = round0(10 * f);
    l.bemLeft = round0(110 * f);
    for (int i = 0; i < 16; ++i) {
        l.barTop[static_cast<std::size_t>(i)] = i * a + b;
        l.barBottom[static_cast<std::size_t>(i)] = (i + 1) * a;
    }
    const int d = round0(14 * f);
    l.fPosiLG[0] = 2;
    for (int k = 2; k <= 16; ++k) {
        int x = l.fPosiLG[static_cast<std::size_t>(k - 2)] + d + 2;
        // Extra gaps split the 16 digits into groups of four, with the widest gap in the middle.
        if (k == 5 || k == 9 || k == 13)
            x += round0(8 * f);
        if (k == 9)
            x += round0(16 * f);
        l.fPosiLG[static_cast<std::size_t>(k - 1)] = x;
    }
    return l;
}

std::vector<AxisMark> axisMarks(int XAchse, int Faktor, const std::array<int, 5>& positions)
{
    if (Faktor == 0)
        Faktor = 1;
    std::vector<AxisMark> out;
    const int base = (XAchse - 10) / 100;
    for (int k = 0; k <= 4; ++k) {
        AxisMark m;
        m.value = static_cast<int>(ddc::pascalRound(static_cast<long double>(base - k) * Faktor / 10.0L));
        // Computed back from the rounded value, so the mark sits where that value is drawn. XAchse
        // 299 and Faktor 160 give value 32 at row 99, then 16 at 199 and 0 at 299.
        m.y = static_cast<int>(static_cast<std::int64_t>(m.value) * -1000 / Faktor + XAchse);
        if (m.y < positions[0] || m.y > positions[4])
            continue;
        m.text = m.value <= -999 ? QString() : QString::number(m.value).left(4);
        out.push_back(m);
    }
    return out;
}

std::int64_t pointRowSim(std::int64_t y, std::int32_t Faktor, std::int32_t XAchse)
{
    if (Faktor == 0)
        Faktor = 1;
    return XAchse - y / Faktor;
}

bool pointRowMS(std::int64_t y, double FaktorRT, std::int32_t XAchse, std::int64_t& py)
{
    const long double q = static_cast<long double>(y) / FaktorRT;
    // Keeps the cast below within 64 bits; a FaktorRT of 0 ends here too.
    if (!std::isfinite(q) || std::fabs(q) >= 9.0e18L)
        return false;
    py = XAchse - static_cast<std::int64_t>(std::trunc(q));
    return true;
}

std::vector<BarArea> barAreas(int L, int o, int fBlkX1, int fBlkMidX, int fBlkX2)
{
    std::vector<BarArea> out;
    // A change of side clears the whole old half, and a shorter bar clears only what lies beyond
    // its new end. The bar comes last, over the cleared area: o = 100 and L = 40 clear from middle
    // + 40 to the right edge, then fill 40 pixels.
    if (L >= 0 && o <= 0)
        out.push_back({fBlkX1, fBlkMidX, false});
    if (L < 0 && o > 0)
        out.push_back({fBlkMidX, fBlkX2, false});
    if (L >= 0 && o >= L)
        out.push_back({fBlkMidX + L, fBlkX2, false});
    if (L < 0 && o < L)
        out.push_back({fBlkX1, fBlkMidX + L, false});
    out.push_back({fBlkMidX, fBlkMidX + L, true});
    return out;
}

} // namespace zeptor
