/*
 * Keeps the logic of several small dialogs apart from their widgets, converting between edit texts
 * and the stored project data. The two variable models copy names from the project data, let the
 * user change only that copy, and write back when apply is called, so dropping a model discards
 * the edits. Both check names against the cross-reference symbols of the program passed to apply,
 * so that should be the one the lists were built from. The word functions all go through
 * readLGWord and formatLGWord, which makes the signed 16-bit word the common form between real,
 * hexadecimal and base-2 text. The remaining functions only build lists and texts for display.
 */
#include "zeptor/visualisation/valuedialogs.h"

#include "common/cp1252.h"
#include "common/numedit.h"
#include "common/numformat.h"
#include "common/real48.h"
#include "zeptor/visualisation/displayvalues.h"

#include <algorithm>
#include <cmath>

namespace zeptor {

// A symbol used in several functions appears once per list entry, because nothing removes
// duplicates. Functions are numbered from 1, and the count is capped at maxRegfkt before the
// tables are read.
QStringList programSymbols(const TranslatedProgram& program)
{
    QStringList out;
    const int functions = std::min<int>(program.Regfktanz, maxRegfkt);
    for (int j = 1; j <= functions; ++j)
        for (const CRefListType& e : program.verb(j).CRefadr)
            out << ddc::fromCp1252(e.Symb).toUpper();
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

bool isProgramName(const TranslatedProgram& program, const QString& name)
{
    return crossReference(program, name) != nullptr;
}

QString factorText(double f)
{
    return ddc::FloatToStr(f);
}

} // namespace

// ---- TfdlgSetVar ----------------------------------------------------------------------------------

SetVarModel::SetVarModel(const Pelk1glb& g, const TranslatedProgram& program) : barView(g.AusgModus == 1)
{
    // The view is fixed by AusgModus at construction. apply later follows barView and not the
    // mode, so texts loaded from the bar tables go back to the bar tables even if the mode has
    // changed meanwhile.
    for (std::size_t i = 0; i < static_cast<std::size_t>(MaxVar); ++i) {
        Row& r = rows[i];
        if (barView) {
            r.name = g.Zuweis_B[i];
            r.factor = factorText(g.Normierung[i]);
            r.extra = g.Bemerkung[i];
        } else {
            r.name = g.Zuweis_Z[i];
            r.factor = factorText(g.NormierungZ[i]);
            r.extra = QString::number(g.DarstellungZ[i]);
        }
    }
    // The empty entry has to stay at index 0, outside the sorted symbols, because drop recognises
    // it by that position.
    list << kNoVariable << programSymbols(program);
}

QStringList SetVarModel::headers() const
{
    return {QStringLiteral("Variable"), QStringLiteral("Normg."),
            barView ? QStringLiteral("Bemerkung") : QStringLiteral("Darstellung 1 / 0")};
}

// AktRow must be at least 1, since row - 1 is used as an index. With AktRow 3 and items 2 and 5
// selected, item 5 goes to row 3, item 2 to row 4, and AktRow becomes 4, one further however many
// rows were filled.
void SetVarModel::addSelected(QList<int> selected)
{
    std::sort(selected.begin(), selected.end(), std::greater<>());
    int row = AktRow;
    for (int i : selected) {
        // Indexes outside the list are skipped without using up a row, and items that would land
        // below row 16 are dropped.
        if (i < 0 || i >= list.size() || row > MaxVar)
            continue;
        rows[static_cast<std::size_t>(row - 1)].name = list[i];
        ++row;
    }
    if (AktRow < MaxVar)
        ++AktRow;
}

bool SetVarModel::drop(int item, int row)
{
    if (row < 1 || row > MaxVar || item < 0 || item >= list.size())
        return false;
    rows[static_cast<std::size_t>(row - 1)].name = list[item];
    // Removing an item moves the later ones down by one, so indexes taken before the drop no
    // longer fit the list.
    if (item > 0)
        list.removeAt(item);
    return true;
}

QString SetVarModel::rowError(int row, int column, const QString& text, bool range) const
{
    const QString where = QStringLiteral("Zeile %1, Spalte \"%2\": ").arg(row).arg(headers()[column]);
    if (range)
        return where + QStringLiteral("\"%1\" ist keine ganze Zahl von 0 bis 255.").arg(text);
    return where + QStringLiteral("\"%1\" ist keine g\u00fcltige Zahl.").arg(text);
}

// Works in two passes: the first parses into local arrays and may refuse, the second writes and
// has no refusal left. Returning an error from the second pass would leave the project data half
// changed.
std::optional<QString> SetVarModel::apply(Pelk1glb& g, const TranslatedProgram& program) const
{
    // Every row checked before any is taken.
    std::array<double, MaxVar> factor{};
    std::array<int, MaxVar> flag{};
    for (int i = 0; i < MaxVar; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        // An emptied row is not checked, so leftover nonsense in its factor cannot block the
        // dialog.
        if (r.name == kNoVariable)
            continue;
        long double f = 0;
        bool good = ddc::parseReal(r.factor.trimmed(), f);
        if (good) {
            try {
                // The conversion can throw for a number that parsed well but does not fit, so it
                // belongs in this pass, before anything is written.
                factor[static_cast<std::size_t>(i)] = ddc::roundToReal48(f);
            } catch (...) {
                good = false;   // no 48-bit real holds it
            }
        }
        if (!good)
            return rowError(i + 1, 1, r.factor, false);
        if (!barView) {
            long long d = 0;
            if (!ddc::parseInteger(r.extra.trimmed(), d) || d < 0 || d > 255)
                return rowError(i + 1, 2, r.extra, true);
            flag[static_cast<std::size_t>(i)] = static_cast<int>(d);
        }
    }
    auto& names = barView ? g.Zuweis_B : g.Zuweis_Z;
    for (int i = 0; i < MaxVar; ++i) {
        const auto s = static_cast<std::size_t>(i);
        const Row& r = rows[s];
        if (r.name == kNoVariable) {
            names[s] = kNoVariable;
            if (barView) {
                g.Normierung[s] = 1.0;
                g.Bemerkung[s].clear();
            } else {
                g.NormierungZ[s] = 1.0;
            }
            continue;
        }
        // An unknown name leaves only the stored name alone; the factor and the remark or flag of
        // the row are still taken below.
        if (isProgramName(program, r.name))
            names[s] = r.name.left(8);
        if (barView) {
            g.Normierung[s] = factor[s];
            g.Bemerkung[s] = r.extra.left(20);
        } else {
            g.NormierungZ[s] = factor[s];
            g.DarstellungZ[s] = static_cast<std::uint8_t>(std::min(flag[s], 1));
        }
    }
    return std::nullopt;
}

// ---- TfdlgSetVar_Z -------------------------------------------------------------------------------

SetVarZModel::SetVarZModel(const TranslatedProgram& program)
{
    items = programSymbols(program);
    items << QStringLiteral("-") << kNoVariable;
    // Sorted again because the two empty entries were appended behind symbols that were already in
    // order.
    std::sort(items.begin(), items.end());
}

void SetVarZModel::SetGraf(int n, const Pelk1glb& g)
{
    // Out-of-range numbers are pulled to 1 or 16, which keeps the index below valid. Stepping down
    // ends at curve 8, while a direct call can show a higher one, from which only up is enabled.
    FGrafNr = std::clamp(n, 1, 16);
    upEnabled = FGrafNr > 1;
    downEnabled = FGrafNr < 8;
    text = g.Zuweis_Z[static_cast<std::size_t>(FGrafNr - 1)];
}

bool SetVarZModel::apply(Pelk1glb& g, const TranslatedProgram& program) const
{
    QString& name = g.Zuweis_Z[static_cast<std::size_t>(FGrafNr - 1)];
    // A copy is needed because name refers to the stored entry that is about to change. The
    // comparison uses the shortened name, so a choice with the same first 8 characters counts as
    // no change.
    const QString before = name;
    if (text == QLatin1String("-") || text == kNoVariable)
        name = kNoVariable;
    else if (isProgramName(program, text))
        name = text.left(8);
    return name != before;
}

void SetVarZModel::step(int d, Pelk1glb& g, const TranslatedProgram& program)
{
    if ((d < 0 && !upEnabled) || (d > 0 && !downEnabled))
        return;
    // Must come before SetGraf, which replaces both the curve number and the text that apply
    // reads.
    apply(g, program);
    text.clear();
    SetGraf(FGrafNr + (d < 0 ? -1 : 1), g);
}

// ---- TfdlgLGSet ----------------------------------------------------------------------------------

LGRead readLGWord(LGFormat f, const QString& text)
{
    LGRead r;
    try {
        switch (f) {
        case LGFormat::Real: {
            long double x = 0;
            if (!ddc::parseReal(text.trimmed(), x))
                return r;
            // The word counts in steps of 1/1024, so "1.5" gives 1536 and "32" gives 32768, just
            // past the largest word. The value is returned unclamped so that callers can tell the
            // range error from an unreadable text.
            const long double w = x * 1024.0L;
            // Far beyond the word: any value outside it will do.
            r.value = std::fabs(w) < 1.0e15L ? ddc::pascalRound(w) : (w < 0 ? INT32_MIN : INT32_MAX);
            r.ok = true;
            return r;
        }
        case LGFormat::Hex: {
            // Positions are fixed and the character between the groups is not looked at. "FF 00"
            // gives 255 * 256 + 0 = 65280, which the casts turn into the signed word -256.
            const int hi = ddc::HexToByte(text.mid(0, 2));
            const int lo = ddc::HexToByte(text.mid(3, 2));
            r.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(hi * 256 + lo));
            r.ok = true;
            return r;
        }
        case LGFormat::Dual: {
            const int hi = ddc::DualToByte(text.mid(0, 4) + text.mid(5, 4));
            const int lo = ddc::DualToByte(text.mid(10, 4) + text.mid(15, 4));
            r.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(hi * 256 + lo));
            r.ok = true;
            return r;
        }
        }
    } catch (const std::exception&) {
        // ConvertError, RangeError: no number of the form.
    }
    return r;
}

QString formatLGWord(LGFormat f, std::int16_t w)
{
    // Splitting the unsigned copy keeps the sign bit as an ordinary bit of the high byte: -256
    // becomes 255 and 0, shown as "FF 00".
    const auto u = static_cast<std::uint16_t>(w);
    const auto hi = static_cast<std::uint8_t>(u >> 8);
    const auto lo = static_cast<std::uint8_t>(u & 0xFF);
    switch (f) {
    case LGFormat::Real:
        return ddc::FloatToStrF(static_cast<long double>(w) / 1024.0L, ddc::FloatFormat::Fixed, 7, 3);
    case LGFormat::Hex:
        return QStringLiteral("%1 %2").arg(hi, 2, 16, QLatin1Char('0')).arg(lo, 2, 16, QLatin1Char('0')).toUpper();
    case LGFormat::Dual: {
        const QString h = ddc::ByteToDual(hi), l = ddc::ByteToDual(lo);
        return h.left(4) + ' ' + h.mid(4) + ' ' + l.left(4) + ' ' + l.mid(4);
    }
    }
    return QString();
}

QString switchLGFormat(LGFormat from, const QString& text, LGFormat to)
{
    const LGRead r = readLGWord(from, text);
    // "40" as a real is 40960, beyond the word, so switching to hexadecimal shows "00 00" and not
    // a cut-off value.
    const std::int16_t w = r.ok && r.value >= -32768 && r.value <= 32767 ? static_cast<std::int16_t>(r.value) : 0;
    return formatLGWord(to, w);
}

LGResult lgDialogResult(LGFormat f, const QString& text)
{
    const LGRead r = readLGWord(f, text);
    if (!r.ok)
        return {};
    // Only the real form can get here, since the digit forms are already cast to 16 bits. In real
    // terms "-32" is accepted and "32" is refused.
    if (r.value < -32768 || r.value > 32767)
        return {std::nullopt, QStringLiteral("Wert muss zwischen -32.000 und 32.000 liegen.")};
    return {static_cast<std::int16_t>(r.value), QString()};
}

QString lgDialogLabel(int device)
{
    return QStringLiteral("logisches Ger\u00e4t ") + QString::number(device) + QStringLiteral(" :");
}

QString lgDialogPreset(std::int16_t word)
{
    return ddc::FloatToStrF(static_cast<long double>(word) / 1024.0L, ddc::FloatFormat::Fixed, 6, 10);
}

// ---- TfdlgSetAnfWert -----------------------------------------------------------------------------

QStringList setAnfWertItems(const Pelk1glb& g)
{
    // The 80C166 type reports 8 outputs of each kind to master-slave operation.
    const bool eight = g.process_flg == MS && !g.isAdsp2191();
    QStringList out;
    if (g.AusgModus == 1) {
        for (int i = 0; i < (eight ? 8 : 16); ++i)
            out << g.Zuweis_B[static_cast<std::size_t>(i)];
    } else {
        // The shorter list applies to the curves only while AusgModus is 0; other modes without
        // bars list all 16.
        for (int i = 0; i < (eight && g.AusgModus == 0 ? 8 : 16); ++i)
            out << g.Zuweis_Z[static_cast<std::size_t>(i)];
    }
    return out;
}

// ---- TfrmGrenzAnz --------------------------------------------------------------------------------

LimitTexts limitTexts(const LimitDisplayInfo& info)
{
    LimitTexts t;
    t.function = QString::number(info.function);
    t.module = QString::number(info.module);
    t.moduleName = info.moduleName;
    t.following = info.following;
    t.value = ddc::FloatToStrF(info.value, ddc::FloatFormat::Fixed, 11, 8);
    t.takt = QString::number(info.Takt);
    return t;
}

} // namespace zeptor
