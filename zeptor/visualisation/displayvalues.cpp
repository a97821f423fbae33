/*
 * Resolves display slot names into references and does the arithmetic and texts around showing and
 * setting values. AktAusg looks each name up with crossReference and fills a reference array; once
 * the arrays in DisplayBindings are filled, WriteCommonAdr turns them into the controller's
 * address lists, so it has to run after AktAusg to pick up new names. The other functions keep no
 * state and depend on their arguments alone.
 */
#include "zeptor/visualisation/displayvalues.h"

#include "common/cp1252.h"
#include "common/numformat.h"
#include "common/real48.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zeptor {

const CRefListType* crossReference(const TranslatedProgram& program, const QString& name)
{
    // Both sides are compared as single-byte strings. Only the program's symbol is raised to upper
    // case below, so a name passed in lower case finds nothing.
    const std::string wanted = ddc::toCp1252(name);
    if (wanted.empty())
        return nullptr;
    const CRefListType* found = nullptr;
    const int functions = std::min<int>(program.Regfktanz, maxRegfkt);
    for (int j = 1; j <= functions; ++j) {
        const VerbRecType& v = program.verb(j);
        if (v.CRefLen == 0)
            continue;
        for (const CRefListType& e : v.CRefadr) {
            std::string symb = e.Symb;
            for (char& c : symb)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (symb == wanted) {
                // The break leaves only this function's list; the outer loop goes on, which is how
                // a later function's entry replaces this one.
                found = &e;
                break;
            }
        }
    }
    return found;
}

void AktAusg(int n, AktAusg_type atyp, DisplayRefs& AdrAusgFeld, const DisplayNames& Zuweis,
             const TranslatedProgram& program, std::array<std::uint16_t, kDisplaySlots>* list)
{
    // Slots from n upward are not touched and keep their earlier references.
    n = std::clamp(n, 0, kDisplaySlots);
    for (int i = 0; i < n; ++i)
        AdrAusgFeld[static_cast<std::size_t>(i)] = NullAdr;
    const int functions = std::min<int>(program.Regfktanz, maxRegfkt);
    if (atyp == MS && list) {
        // Stays 0 when there is no function or function 1 has an empty list.
        std::uint16_t first = 0;
        if (functions >= 1 && !program.verb(1).CRefadr.empty())
            first = program.verb(1).CRefadr.front().HexAdr;
        for (int i = 0; i < n; ++i)
            (*list)[static_cast<std::size_t>(i)] = first;
    }
    for (int i = 0; i < n; ++i)
        if (const CRefListType* e = crossReference(program, Zuweis[static_cast<std::size_t>(i)]))
            AdrAusgFeld[static_cast<std::size_t>(i)] =
                atyp == MS ? DisplayRef::controller(e->HexAdr) : DisplayRef::cell(e->Symbadr);
}

void WriteCommonAdr(DisplayBindings& b, bool adsp2191)
{
    // With 8 outputs, entries 8 to 15 of both lists keep what they held before.
    const int k = adsp2191 ? 16 : 8;
    // Only controller addresses reach the controller; an empty slot (or a simulation cell) is 0.
    auto low = [](const DisplayRef& r) -> std::uint16_t { return r.address(); };
    for (int i = 0; i < k; ++i) {
        const auto s = static_cast<std::size_t>(i);
        b.Common_RT_mem.BalkenAnz_adr[s] = low(b.AdrAusgFeld_B[s]);
        b.Common_RT_mem.GrafikAnz_adr[s] = low(b.AdrAusgFeld_Z[s]);
    }
}

std::uint16_t ChangeLG(std::uint16_t LGBADglb, int d)
{
    // Worked in int so that neither direction wraps in 16 bits. The overshoot is dropped, not
    // carried over: 5 - 10 gives 2500, not 2496.
    const int cur = LGBADglb;
    if (d < 0) {
        const int a = -d;
        return static_cast<std::uint16_t>(cur >= a ? cur - a : maxLGBAD);
    }
    return static_cast<std::uint16_t>(cur + d <= maxLGBAD ? cur + d : 0);
}

int stepVarSet(int Ziff, int step)
{
    int z = Ziff + step;
    // Loops instead of a single correction, so steps beyond 100 work too: 95 + 210 = 305 ends at
    // 5.
    while (z > 99)
        z -= 100;
    while (z < 0)
        z += 100;
    return z;
}

QString varPageText(int n)
{
    return QStringLiteral("Seite: ") + QString::number(n) + QStringLiteral(" von 99");
}

int barTextDecimals(double Normierung)
{
    // 9 itself still gets three decimals, while 90 and 900 already fall into the next class.
    // Negative factors also get three.
    if (Normierung <= 9.0)
        return 3;
    if (Normierung < 90.0)
        return 2;
    if (Normierung < 900.0)
        return 1;
    return 0;
}

QString barValueText(double v, double Normierung)
{
    // The decimals follow the factor, not the product: factor 50 and v 0.5 give 25.00.
    return ddc::PascalStr(static_cast<long double>(Normierung) * v, 8, barTextDecimals(Normierung));
}

ValueEntryTexts valueEntryTexts(int n, const QString& name, double current)
{
    ValueEntryTexts t;
    t.caption = QStringLiteral("Setzen Wert ") + QString::number(n);
    // The fixed text takes 15 characters, so at most 8 characters of the name remain before the
    // colon.
    t.prompt = ((QStringLiteral("Neuer Wert f\u00fcr ") + name).left(23) + QStringLiteral(" :")).left(25);
    t.value = ddc::FloatToStrF(current, ddc::FloatFormat::General, 5, 0);
    return t;
}

std::optional<double> parseEnteredValue(const QString& text, double factor, QString* message)
{
    double v = 0.0;
    if (!ddc::parseReal(text, v)) {
        if (message)
            *message = QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" ist keine g\u00fcltige Zahl.");
        return std::nullopt;
    }
    if (factor == 0.0) {
        if (message)
            *message = QStringLiteral("Der Normierungsfaktor ist 0; der Wert kann nicht gesetzt werden.");
        return std::nullopt;
    }
    const double r = v / factor;
    // Catches a quotient that overflows, such as 1e300 divided by 1e-300.
    if (!std::isfinite(r)) {
        if (message)
            *message = QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" ist keine g\u00fcltige Zahl.");
        return std::nullopt;
    }
    return r;
}

QString variableNotInProgramText(const QString& name)
{
    return QStringLiteral("Die Variable \"") + name +
           QStringLiteral("\" ist im Programm nicht vorhanden; der Wert wird nicht gesetzt.");
}

std::int32_t controllerBarValue(double v)
{
    // The limit keeps the scaled value inside 32 bits: 31.999 x 2^26 truncates to 2147416539,
    // whereas 32 would give 2^31, one more than the type holds.
    const double lim = std::clamp(v, -kControllerLimit, kControllerLimit);
    return static_cast<std::int32_t>(std::trunc(static_cast<long double>(lim) * 67108864.0L));
}

} // namespace zeptor
