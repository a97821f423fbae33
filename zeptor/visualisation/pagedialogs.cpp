/*
 * Moves the binding records of a technology page into plain form state and back, and writes single
 * values or device bits. `SetKompo` picks a record of `VarCfgKompo_U` by index and fills the form
 * from it; `ok()` checks the entries first and writes the record only when they pass. It has to
 * run before `ok()`, because `FKompoNr` starts at 0 and would otherwise point at the page's first
 * record. The two binding forms share the translation between box text and stored kind and symbol,
 * and both hold a newly picked device in `chosenLG` until `ok()`. The value and bit forms work on
 * the running process, so their `ok()` depends on `process_flg`.
 */
#include "zeptor/visualisation/pagedialogs.h"

#include "common/dialogs.h"
#include "common/numformat.h"
#include "zeptor/visualisation/pagecomponents.h"
#include "zeptor/visualisation/technologyview.h"
#include "zeptor/visualisation/visualis.h"

#include <algorithm>
#include <cmath>

namespace zeptor {

namespace {

const QString kNone1 = QStringLiteral("-");
const QString kNone4 = QStringLiteral("----");
const QString kLG = QStringLiteral("#LG");
const QString kTakt = QStringLiteral("#Takt");

// Also guards the indexing of `LGBAD`, so both limits matter: a negative number would turn into a
// huge index after the cast to `std::size_t`.
bool validLG(int lg)
{
    return lg >= 0 && lg <= maxLGBAD;
}

QString notANumber(const QString& text)
{
    return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" ist keine g\u00fcltige Zahl.");
}

/// A real field that did not convert: refused with its text, the field focused.
std::optional<Refusal> checkReal(const RealEntry& e, const char* field)
{
    if (e.field.convError)
        return Refusal{notANumber(e.text), QString::fromLatin1(field)};
    return std::nullopt;
}

double asDouble(long double v)
{
    return static_cast<double>(v);
}

/// The device "LG ändern ..." starts with: the one chosen before, else the page's first record's.
int pageDevice(const TechnologyView& page, const std::optional<int>& chosen)
{
    // An empty page has no first record to ask, so the choice then starts at device 0.
    if (chosen)
        return *chosen;
    return page.VarCfgKompo_U.empty() ? 0 : page.VarCfgKompo_U.front().LGNr;
}

/// A device chosen with "LG ändern ..." holds for every record of the page, both channels.
void applyPageDevice(TechnologyView& page, const std::optional<int>& chosen)
{
    // Without a choice the records keep their own devices, which may differ from each other.
    if (!chosen)
        return;
    for (TVarCfgKompo_U& k : page.VarCfgKompo_U) {
        k.LGNr = static_cast<std::int16_t>(*chosen);
        k.LgNr2 = static_cast<std::int16_t>(*chosen);
    }
}

void sortItems(QStringList& l)
{
    // Case is ignored and equal texts keep their order; duplicates stay in the list.
    std::stable_sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QString realFieldText(double v)
{
    return ddc::FloatToStr(v);
}

QStringList variableItems(const TechnologyView& page, bool withTakt)
{
    QStringList l{kNone1, kNone4, kLG};
    if (withTakt)
        l << kTakt;
    const TranslatedProgram& p = page.visu().program;
    // Functions count from 1. The second limit stops the loop when fewer entries are held in
    // `VerbList` than `Regfktanz` announces.
    for (int f = 1; f <= p.Regfktanz && f <= static_cast<int>(p.VerbList.size()); ++f)
        for (const CRefListType& e : p.verb(f).CRefadr)
            l << QString::fromLatin1(e.Symb.c_str()).toUpper();
    sortItems(l);
    return l;
}

// Turns the box text into what the record stores. The fixed items are matched whole and exactly;
// other text counts as a variable and is cut to four characters, so "DRUCK" is stored as kind 1
// with "DRUC", and "#Takt" as kind 4 with "#Tak". The kind, not the cut symbol, therefore
// identifies the cycle counter later.
VariableChoice choiceOf(const QString& text, bool singleBit)
{
    if (text == kNone1 || text == kNone4)
        return {0, text.left(4)};
    if (text == kLG)
        return {static_cast<std::uint8_t>(singleBit ? 3 : 2), text};
    if (text == kTakt)
        return {4, text.left(4)};
    return {1, text.left(4)};
}

// Kinds 2 and 3 give the same text, so the caller must also set `rdbBit` from the kind. A binding
// stored as "-" comes back as "----", since both have kind 0.
QString choiceText(std::uint8_t art, const QString& symbol)
{
    switch (art) {
    case 1: return symbol;
    case 2:
    case 3: return kLG;
    case 4: return kTakt;
    default: return kNone4;
    }
}

// ---- TBBDlgSetVar_U -----------------------------------------------------------------------------

SetVarForm::SetVarForm(TechnologyView& page) : page_(page)
{
    // "#Takt" is left out here because the element's kind is not known yet; `SetKompo` adds it
    // where it is offered.
    items = variableItems(page, false);
    edrFaktor.setText(QStringLiteral("1"));
    edrOffset.setText(QStringLiteral("0"));
    edrAenderung.setText(QStringLiteral("0.1"));
    variableChanged();
    applyVisibility();
}

int SetVarForm::pageLG() const
{
    return pageDevice(page_, chosenLG);
}

void SetVarForm::SetKompo(int nr, int kind, const QString& name, bool inputElement)
{
    // These three kinds are not offered the cycle counter. The list is sorted again because the
    // item is appended at its end.
    if (kind != 31 && kind != 32 && kind != 33) {
        items << kTakt;
        sortItems(items);
    }
    FKompoName = name;
    // `nr` counts from 1, while `FKompoNr` counts from 0. With 0 or a number past the end a record
    // is appended at once, so that `ok()` has an index to write to, and the form keeps its default
    // entries.
    if (nr < 1 || nr > static_cast<int>(page_.VarCfgKompo_U.size())) {
        FKompoNr = page_.AddVarCfgKompo_U();
        variableChanged();
        applyVisibility();
        return;
    }
    FKompoNr = nr - 1;
    const TVarCfgKompo_U& r = page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)];
    lblLGNr = QStringLiteral("LG ") + QString::number(r.LGNr);
    cboVariable = choiceText(r.Art, r.Symbol);
    rdbBit = r.Art == 3;
    // Needs `cboVariable` to be set already. The stored display choice is loaded only further
    // down, because this call may set `display` back to `Festkomma`.
    variableChanged();
    edrFaktor.setText(realFieldText(r.Faktor));
    edrOffset.setText(realFieldText(r.Offset));
    edrAenderung.setText(realFieldText(r.Aenderung));
    rdbImmerZeichnen = r.ImmerZeichnen;
    cbxNiedrigePrio = r.NiedrigePrio;
    // The word display wins if a record has both flags set.
    display = r.WordDarst ? Display::Worddarst : r.Bitdarst ? Display::VarBit : Display::Festkomma;
    // The record counts bits from 0 and the control from 1: a stored 4 is shown as 5, and `ok()`
    // takes the 1 off again.
    senVarBitNr = std::clamp(r.VarBitNr + 1, 1, 16);
    cbxEingabeMgl = r.EingabeMgl;
    if (inputElement) {
        // An input element is always drawn and always takes input; its value is written, never
        // shown as a word or a bit.
        page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)].EingabeMgl = false;
        cbxEingabeMgl = false;
        // This flag also tells `variableChanged()` that the element is an input element, which
        // keeps the display choices disabled after later changes of the variable.
        eingabeEnabled = false;
        redrawEnabled = false;
        prioEnabled = false;
        displayEnabled = false;
        display = Display::Festkomma;
        rdbImmerZeichnen = false;
    }
    senBitNr = std::clamp(r.LGBitNr + 1, 1, 16);
    edtBemerkung = r.Bemerkung.left(80);
    // Repeated because `rdbImmerZeichnen` and `display` were changed after `variableChanged()` had
    // derived the flags.
    applyVisibility();
}

void SetVarForm::variableChanged()
{
    // Only a real symbol can be shown as a word or a bit, so choosing one of the fixed items drops
    // such a display choice. The device controls follow the opposite case, "#LG".
    const bool lg = cboVariable == kLG;
    lgEnabled = lg;
    const bool symbol = !(cboVariable == kTakt || lg || cboVariable == kNone1 || cboVariable == kNone4);
    if (!symbol)
        display = Display::Festkomma;
    // An input element keeps its display choices disabled whatever is chosen.
    displayEnabled = symbol && eingabeEnabled;
    applyVisibility();
}

void SetVarForm::applyVisibility()
{
    // Only derives flags from the current choices and changes no entry, so it can be called after
    // any change. The threshold matters only when the element is not redrawn each time.
    aenderungEnabled = !rdbImmerZeichnen;
    senBitNrVisible = rdbBit;
    senVarBitNrVisible = display == Display::VarBit;
}

void SetVarForm::lgChosen(int lg)
{
    // Changes only the form; the records get the number in `ok()`.
    chosenLG = lg;
    lblLGNr = QStringLiteral("LG ") + QString::number(lg);
}

std::optional<Refusal> SetVarForm::ok()
{
    // The first field that fails is reported. The checks come before the first write, so a refusal
    // leaves the page's records as they were.
    for (const auto& [e, n] : {std::pair{&edrFaktor, "edrFaktor"}, {&edrOffset, "edrOffset"}, {&edrAenderung, "edrAenderung"}})
        if (auto r = checkReal(*e, n))
            return r;
    // `SetWertForm` divides by the factor to get the raw value, so 0 must not reach the record.
    if (edrFaktor.value() == 0)
        return Refusal{QStringLiteral("Der Faktor mu\u00df ungleich von 0 sein!"), QStringLiteral("edrFaktor")};
    // With no matching record the dialog still closes as accepted, but nothing is written, not
    // even the chosen device.
    if (FKompoNr < 0 || FKompoNr >= static_cast<int>(page_.VarCfgKompo_U.size()))
        return std::nullopt;
    applyPageDevice(page_, chosenLG);
    TVarCfgKompo_U& r = page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)];
    const VariableChoice c = choiceOf(cboVariable, rdbBit);
    r.Art = c.art;
    r.Symbol = c.symbol;
    r.Faktor = asDouble(edrFaktor.value());
    r.Offset = asDouble(edrOffset.value());
    // The sign is dropped: an entry of -0.5 is stored as 0.5.
    r.Aenderung = std::fabs(asDouble(edrAenderung.value()));
    r.ImmerZeichnen = rdbImmerZeichnen;
    r.NiedrigePrio = cbxNiedrigePrio;
    r.EingabeMgl = cbxEingabeMgl;
    // Back to counting from 0. Clamping before the subtraction matters: an entry of 0 becomes bit
    // 0, where 0 - 1 would wrap to 255 in the byte.
    r.LGBitNr = static_cast<std::uint8_t>(std::clamp(senBitNr, 1, 16) - 1);
    r.KompoName = FKompoName.left(63);
    r.Bemerkung = edtBemerkung.left(80);
    // Both flags come from the one `display` value, so at most one of them is set after OK.
    r.WordDarst = display == Display::Worddarst;
    r.Bitdarst = display == Display::VarBit;
    r.VarBitNr = static_cast<std::uint8_t>(std::clamp(senVarBitNr, 1, 16) - 1);
    // Both calls read the page after the change, so they have to follow the last write to the
    // record.
    page_.AktKompoTags();
    page_.AktZuweis_U();
    if (page_.visu().g.process_flg == MS)
        page_.visu().post(vzSetVar);
    return std::nullopt;
}

// ---- TBBDlgSetMtrend_U --------------------------------------------------------------------------

SetMtrendForm::SetMtrendForm(TechnologyView& page) : page_(page)
{
    // The cycle counter is offered for every element here, unlike in `SetVarForm`, where it
    // depends on the kind.
    items = variableItems(page, true);
    for (Channel& c : ch) {
        c.edrFaktor.setText(QStringLiteral("1"));
        c.edrOffset.setText(QStringLiteral("0"));
    }
    variableChanged(0);
    variableChanged(1);
}

int SetMtrendForm::pageLG() const
{
    return pageDevice(page_, chosenLG);
}

void SetMtrendForm::SetKompo(int nr, const QString& name)
{
    FKompoName = name;
    // As in `SetVarForm`, a number outside 1..size appends a record, and both channels keep their
    // defaults.
    if (nr < 1 || nr > static_cast<int>(page_.VarCfgKompo_U.size())) {
        FKompoNr = page_.AddVarCfgKompo_U();
        return;
    }
    FKompoNr = nr - 1;
    const TVarCfgKompo_U& r = page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)];
    // Both channels show the first channel's device; a device chosen on the page is written to
    // both numbers of a record.
    for (Channel& c : ch)
        c.lblLGNr = QStringLiteral("LG ") + QString::number(r.LGNr);
    ch[0].cboVariable = choiceText(r.Art, r.Symbol);
    ch[0].rdbBit = r.Art == 3;
    ch[1].cboVariable = choiceText(r.Art2, r.Symbol2);
    ch[1].rdbBit = r.Art2 == 3;
    // Must follow the loading of `cboVariable` and `rdbBit`, from which the flags are derived.
    variableChanged(0);
    variableChanged(1);
    ch[0].edrFaktor.setText(realFieldText(r.Faktor));
    ch[0].edrOffset.setText(realFieldText(r.Offset));
    ch[1].edrFaktor.setText(realFieldText(r.Faktor2));
    ch[1].edrOffset.setText(realFieldText(r.Offset2));
    // Bits stay at 0..15 as stored, without the shift by one that `SetVarForm` makes. The explicit
    // `int` is needed because the stored type and the limits would not deduce to one type.
    ch[0].senBitNr = std::clamp<int>(r.LGBitNr, 0, 15);
    ch[1].senBitNr = std::clamp<int>(r.LGBitNr2, 0, 15);
    ch[0].edtBemerkung = r.Bemerkung.left(80);
    ch[1].edtBemerkung = r.Bemerkung2.left(80);
}

void SetMtrendForm::variableChanged(int channel)
{
    // Any number other than 0 means the second channel, so the index cannot leave the array.
    Channel& c = ch[channel == 0 ? 0 : 1];
    c.lgEnabled = c.cboVariable == kLG;
    c.senBitNrVisible = c.rdbBit;
}

void SetMtrendForm::lgChosen(int lg)
{
    chosenLG = lg;
    for (Channel& c : ch)
        c.lblLGNr = QStringLiteral("LG ") + QString::number(lg);
}

std::optional<Refusal> SetMtrendForm::ok()
{
    // The control names end in 1 and 2 while the channels count from 0, hence `k + 1`.
    for (int k = 0; k < 2; ++k) {
        const QString n = QString::number(k + 1);
        if (ch[k].edrFaktor.field.convError)
            return Refusal{notANumber(ch[k].edrFaktor.text), QStringLiteral("edrFaktor") + n};
        if (ch[k].edrOffset.field.convError)
            return Refusal{notANumber(ch[k].edrOffset.text), QStringLiteral("edrOffset") + n};
    }
    // If both factors are 0, the first one gets the focus.
    if (ch[0].edrFaktor.value() == 0 || ch[1].edrFaktor.value() == 0)
        return Refusal{QStringLiteral("Beide Faktoren m\u00fcssen ungleich von 0 sein!"),
                       ch[0].edrFaktor.value() == 0 ? QStringLiteral("edrFaktor1") : QStringLiteral("edrFaktor2")};
    if (FKompoNr < 0 || FKompoNr >= static_cast<int>(page_.VarCfgKompo_U.size()))
        return std::nullopt;
    applyPageDevice(page_, chosenLG);
    TVarCfgKompo_U& r = page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)];
    const VariableChoice c1 = choiceOf(ch[0].cboVariable, ch[0].rdbBit);
    const VariableChoice c2 = choiceOf(ch[1].cboVariable, ch[1].rdbBit);
    r.Art = c1.art;
    r.Symbol = c1.symbol;
    r.Faktor = asDouble(ch[0].edrFaktor.value());
    r.Offset = asDouble(ch[0].edrOffset.value());
    r.LGBitNr = static_cast<std::uint8_t>(std::clamp(ch[0].senBitNr, 0, 15));
    r.Bemerkung = ch[0].edtBemerkung.left(80);
    r.Art2 = c2.art;
    r.Symbol2 = c2.symbol;
    r.Faktor2 = asDouble(ch[1].edrFaktor.value());
    r.Offset2 = asDouble(ch[1].edrOffset.value());
    r.LGBitNr2 = static_cast<std::uint8_t>(std::clamp(ch[1].senBitNr, 0, 15));
    r.Bemerkung2 = ch[1].edtBemerkung.left(80);
    // This form has no choice for the word display, so a flag left in the record is cleared.
    r.WordDarst = false;
    r.KompoName = FKompoName.left(63);
    page_.AktKompoTags();
    page_.AktZuweis_U();
    if (page_.visu().g.process_flg == MS)
        page_.visu().post(vzSetVar);
    return std::nullopt;
}

// ---- TBBDlgLGAuswahl_U --------------------------------------------------------------------------

QString LGAuswahlForm::rangeText()
{
    return QStringLiteral("Die Nummer des Logischen Ger\u00e4tes\rmu\u00df zwischen 0 und ") + QString::number(maxLGBAD) +
           QStringLiteral(" liegen!");
}

std::optional<Refusal> LGAuswahlForm::ok() const
{
    // Blank text is refused by its own test, whatever number the conversion left in the field.
    if (ediLGNr.convError || text.trimmed().isEmpty() || !validLG(ediLGNr.value))
        return Refusal{rangeText(), QStringLiteral("ediLGNr")};
    return std::nullopt;
}

// ---- TBBDlgSetWert_U ----------------------------------------------------------------------------

SetWertForm::SetWertForm(TechnologyView& page) : page_(page) {}

// Looks the record up anew on each call. The pointer goes stale when a record is added to the
// vector, so it should not be kept.
const TVarCfgKompo_U* SetWertForm::record() const
{
    if (FKompoNr < 0 || FKompoNr >= static_cast<int>(page_.VarCfgKompo_U.size()))
        return nullptr;
    return &page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)];
}

// Here `recordIndex` counts from 0, unlike the `nr` of the binding forms. The members are set
// before the checks, so they hold the new element even after a refusal.
std::optional<Refusal> SetWertForm::SetKompo(PageElement& element, int recordIndex, int kind)
{
    FKompo = &element;
    FKompoNr = recordIndex;
    FKompoTyp = kind;
    const TVarCfgKompo_U* r = record();
    if (!r)
        return Refusal{QStringLiteral("Das Element ist nicht zugeordnet."), QString()};
    if (r->Faktor == 0)
        return Refusal{QStringLiteral("Der Faktor der Zuordnung von ") + element.name() +
                           QStringLiteral(" ist 0; der Wert kann nicht gesetzt werden."),
                       QString()};
    // The value read already includes factor and offset. The first field shows the raw value and
    // the second the scaled one: with factor 0.1, offset 5 and v = 25 they show 200 and 25.
    const long double v = page_.LeseWert_U(recordIndex, false);
    if (r->Art == 2) {
        lblSymbol1 = QStringLiteral("#LG ") + QString::number(r->LGNr) + QStringLiteral(" = ");
        lblSymbol2 = QStringLiteral("#LG ") + QString::number(r->LGNr) + QStringLiteral("* = ");
    } else {
        lblSymbol1 = r->Symbol + QStringLiteral(" = ");
        lblSymbol2 = r->Symbol + QStringLiteral("* = ");
    }
    rdbDirekt = r->Direkt;
    edrWert1Enabled = rdbDirekt;
    edrWert2Enabled = !rdbDirekt;
    edrWert1.setText(page_.FormatWert_U(&element, asDouble((v - r->Offset) / r->Faktor)).trimmed());
    edrWert2.setText(page_.FormatWert_U(&element, asDouble(v)).trimmed());
    MinMaxBtnEnabled = isAnalogueInstrument(kind);
    return std::nullopt;
}

void SetWertForm::setDirect(bool direct)
{
    const TVarCfgKompo_U* r = record();
    // Choosing the active mode again must not recompute a field, or a value just typed there would
    // be lost.
    if (!r || direct == rdbDirekt)
        return;
    rdbDirekt = direct;
    edrWert1Enabled = direct;
    edrWert2Enabled = !direct;
    // Carries the number over from the field that was active until now: with factor 0.1 and offset
    // 5, a raw 200 becomes 25, and 25 becomes 200 again. The result passes through the element's
    // display format, so digits may be lost on the way.
    if (direct)
        edrWert1.setText(page_.FormatWert_U(FKompo, asDouble((edrWert2.value() - r->Offset) / r->Faktor)).trimmed());
    else
        edrWert2.setText(page_.FormatWert_U(FKompo, asDouble(edrWert1.value() * r->Faktor + r->Offset)).trimmed());
}

std::optional<Refusal> SetWertForm::ok()
{
    const TVarCfgKompo_U* rp = record();
    if (!rp || rp->Faktor == 0)
        return std::nullopt;
    // Only the active field is checked; the disabled one may hold anything.
    const RealEntry& e = rdbDirekt ? edrWert1 : edrWert2;
    if (auto r = checkReal(e, rdbDirekt ? "edrWert1" : "edrWert2"))
        return r;
    TVarCfgKompo_U& rec = page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)];
    // Kept in the record, so the dialog opens in the same mode next time.
    rec.Direkt = rdbDirekt;
    const long double raw = rdbDirekt ? edrWert1.value() : (edrWert2.value() - rec.Offset) / rec.Faktor;
    // A number that converted well can still overflow when divided by a very small factor.
    if (!std::isfinite(raw))
        return Refusal{notANumber(e.text), rdbDirekt ? QStringLiteral("edrWert1") : QStringLiteral("edrWert2")};
    // The instrument shows values with factor and offset, so it gets the shown value and its
    // extremes stay in the same units as the values the page step gives it.
    const long double shown = raw * rec.Faktor + rec.Offset;
    if (FKompo && isAnalogueInstrument(FKompoTyp))
        FKompo->setValue(static_cast<float>(shown));
    else if (FKompo && FKompoTyp == 25)
        FKompo->setChecked(shown >= 1.0L);
    const Visualis& v = page_.visu();
    // Simulation writes the raw value directly. Otherwise only a variable (kind 1) can be written,
    // by a posted request; the other kinds just get the message.
    if (v.g.process_flg == SIM)
        page_.SchreibeWert_U(FKompoNr, asDouble(raw));
    else if (rec.Art == 1)
        page_.postPageWrite(FKompoNr, asDouble(raw));
    else
        ddc::showMessage(TechnologyView::masterSlaveDeviceText());
    return std::nullopt;
}

SetWertForm::MinMaxTexts SetWertForm::minMaxTexts(const TechnologyView& page, const PageElement& instrument)
{
    const TMinMax m = instrument.MinMax();
    const FormatSettings& f = pageFormats();
    // An extreme without a valid time gives an empty text instead of a formatted invalid date.
    auto when = [&f](const QDateTime& t) {
        return t.isValid() ? f.dateText(t.date()) + QLatin1Char(' ') + f.timeText(t.time()) : QString();
    };
    MinMaxTexts t;
    t.Minimum = page.FormatWert_U(&instrument, m.Min).trimmed();
    t.Maximum = page.FormatWert_U(&instrument, m.Max).trimmed();
    t.MinDate = when(m.MinDateTime);
    t.MaxDate = when(m.MaxDateTime);
    t.letzterWert = page.FormatWert_U(&instrument, instrument.Value()).trimmed();
    return t;
}

// ---- TBBDlgLGBitSetzen --------------------------------------------------------------------------

LGBitForm::LGBitForm(TechnologyView& page) : page_(page) {}

void LGBitForm::SetKompo(int recordIndex)
{
    FKompoNr = recordIndex;
    if (recordIndex < 0 || recordIndex >= static_cast<int>(page_.VarCfgKompo_U.size()))
        return;
    const TVarCfgKompo_U& r = page_.VarCfgKompo_U[static_cast<std::size_t>(recordIndex)];
    // The bit number is shown as stored, from 0, while `SetVarForm` shows the same bit one higher.
    lblBez = QStringLiteral("LG ") + QString::number(r.LGNr) + QStringLiteral(" Bit ") + QString::number(r.LGBitNr);
    const Visualis& v = page_.visu();
    // The range tests come first because they guard the index and the shift. The signed word is
    // made unsigned so that bit 15 is read like the others: -32768 is 0x8000 and gives 1.
    rbtnBitist1 = validLG(r.LGNr) && r.LGBitNr <= 15 &&
                  ((static_cast<std::uint16_t>(v.LGBAD[static_cast<std::size_t>(r.LGNr)]) >> r.LGBitNr) & 1u);
}

void LGBitForm::ok()
{
    if (FKompoNr < 0 || FKompoNr >= static_cast<int>(page_.VarCfgKompo_U.size()))
        return;
    Visualis& v = page_.visu();
    // Device words are changed only in simulation; other modes show the message and leave the word
    // alone.
    if (v.g.process_flg != SIM) {
        ddc::showMessage(TechnologyView::masterSlaveDeviceText());
        return;
    }
    const TVarCfgKompo_U& r = page_.VarCfgKompo_U[static_cast<std::size_t>(FKompoNr)];
    if (!validLG(r.LGNr) || r.LGBitNr > 15)
        return;
    auto& word = v.LGBAD[static_cast<std::size_t>(r.LGNr)];
    // Bit 3 gives the mask 8: setting it turns a word of 5 into 13, and clearing it turns 13 back
    // into 5. The other bits stay unchanged, and the unsigned steps keep bit 15 from being treated
    // as a sign.
    const auto mask = static_cast<std::uint16_t>(1u << r.LGBitNr);
    word = static_cast<std::int16_t>(rbtnBitist1 ? static_cast<std::uint16_t>(word) | mask
                                                 : static_cast<std::uint16_t>(word) & ~mask);
    page_.StartFlag_U = true;   // the page shows the new bit at its next pass
}

} // namespace zeptor
