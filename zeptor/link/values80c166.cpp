/*
 * Converts bar values and values to be set into units of 1/1024 for the controller's signed 16-bit
 * words. tableCourseValue brings a bar value into the units that valueTableStep compares with; the
 * polling position lives in the table passed in, so successive calls must use the same table. The
 * three set-value functions look up a display address, scale the input through cut and keep no
 * state. Callers test valid first and then fits(), because an oversized value is still returned.
 */
#include "zeptor/link/values80c166.h"

#include "common/real48.h"

#include <cmath>

namespace zeptor {

namespace {

/// The fractional part dropped; values beyond any 16-bit word are kept beyond it (never wrapped).
std::int64_t cut(long double v)
{
    // NaN has no integer form, so it becomes 2^40, which fits() rejects.
    if (std::isnan(v))
        return std::int64_t(1) << 40;
    // Limiting before the cast matters: converting a floating value outside the int64 range is
    // undefined. 1e15 still fails fits().
    constexpr long double kLimit = 1e15L;
    if (v > kLimit)
        return static_cast<std::int64_t>(kLimit);
    if (v < -kLimit)
        return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::trunc(v));
}

constexpr long double kFixed26 = 67108864.0L;

} // namespace

std::int64_t tableCourseValue(std::int32_t Ausgfeld_B8)
{
    return ddc::pascalRound(static_cast<long double>(Ausgfeld_B8) / kFixed26 * 1024.0L);
}

std::optional<std::int16_t> valueTableStep(LinkValueTable& t, std::int64_t x)
{
    const int rows = std::min<int>({t.anzahlzeilen, static_cast<int>(t.columns[0].size()), static_cast<int>(t.columns[1].size())});
    if (rows <= 0)
        return std::nullopt;
    for (int& p : t.tabfile)
        p = std::clamp(p, 0, rows - 1);
    const int last = rows - 1;
    if (t.tabfile[0] == last && x <= 0)
        t.tabfile = t.tabfile_pos1;
    int steps = 0;
    // With a first column of 0, 100, 200, both pointers on row 0 and x = 150, two steps lead to
    // row 2. Only the value of the row reached is returned; rows skipped in one call are not
    // reported.
    while (t.tabfile[0] < last && t.columns[0][static_cast<std::size_t>(t.tabfile[0])] < x) {
        ++t.tabfile[0];
        t.tabfile[1] = std::min(t.tabfile[1] + 1, last);
        ++steps;
    }
    if (steps == 0)
        return std::nullopt;
    return t.columns[1][static_cast<std::size_t>(t.tabfile[1])];
}

SetValue timeCourseSetValue(const DisplayAddresses& a, int Sendindex, double XXZeitWert)
{
    SetValue s;
    if (Sendindex < 1 || Sendindex > static_cast<int>(a.GrafikAnz_adr.size()))
        return s;
    s.address = a.GrafikAnz_adr[static_cast<std::size_t>(Sendindex - 1)];
    s.value = cut(static_cast<long double>(XXZeitWert) * 1024.0L);
    s.valid = true;
    return s;
}

SetValue barSetValue(const DisplayAddresses& a, int Sendindex, std::int32_t XXBalkenWert)
{
    SetValue s;
    if (Sendindex < 1 || Sendindex > static_cast<int>(a.BalkenAnz_adr.size()))
        return s;
    s.address = a.BalkenAnz_adr[static_cast<std::size_t>(Sendindex - 1)];
    // The net divisor is 65536, so 33554432 (0.5) gives 512, and the whole int32 range lands
    // within -32768..32767.
    s.value = cut(static_cast<long double>(XXBalkenWert) / kFixed26 * 1024.0L);
    s.valid = true;
    return s;
}

SetValue pageSetValue(const DisplayAddresses& a, int XXRef, double XXWert)
{
    SetValue s;
    if (XXRef >= 1 && XXRef <= 8)
        s.address = a.BalkenAnz_adr[static_cast<std::size_t>(XXRef - 1)];
    else if (XXRef > 8 && XXRef - 8 <= static_cast<int>(a.GrafikAnz_adr.size()))
        s.address = a.GrafikAnz_adr[static_cast<std::size_t>(XXRef - 9)];
    else
        return s;
    s.value = cut(static_cast<long double>(XXWert) * 1024.0L);
    s.valid = true;
    return s;
}

QString setValueTooLargeText(std::int64_t value)
{
    return QStringLiteral("Der Wert kann nicht gesendet werden:\rmit dem Faktor 1024 ergibt er ") + QString::number(value) +
           QStringLiteral(",\rdie Steuerung nimmt nur Werte von -32768 bis 32767 an.");
}

} // namespace zeptor
