/*
 * Checks what was typed for an editor command and builds the source line from it, or a refusal
 * that says what to show and which field to focus. entrySetup maps the command number to a page or
 * another kind of entry; checkEntry handles the kinds without a page itself and passes the rest to
 * checkPage, which returns through insert or refuse. A symbol with an initial value may need two
 * calls: the first can answer SecondStage, and the caller then calls again with secondStage set.
 * Nothing is remembered here between the calls, so the caller must pass the fields and the stage
 * each time.
 */
#include "zeptor/editor/commandentry.h"

#include "common/cp1252.h"
#include "common/numformat.h"
#include "common/real48.h"
#include "zeptor/editor/sourcesymbols.h"
#include "zeptor/translator/commandtable.h"

namespace zeptor {

namespace {

constexpr int kMaxDevice = 2500;          // logical devices 1..2500
constexpr int kMaxEaAction = 5;           // "EA": actions 0..5
constexpr int kTextChars = 40;            // texts, file names and marks are cut to 40 characters
constexpr int kBedTransChars = 30;        // "#B": choice and symbol together

const QString kSep = QStringLiteral(";");

// The text shows exclusive bounds while kMaxDevice is inclusive, hence the + 1: the limit 2500
// reads as "0<x<2501".
QString rangeText()
{
    return QStringLiteral("Eingabewert außerhalb des gültigen Bereiches (0<x<") + QString::number(kMaxDevice + 1) + QStringLiteral(")");
}
QString inputErrorRetry() { return QStringLiteral("Eingabfehler. Bitte korrigieren."); }

EntryResult refuse(const QString& text, BoxKind box, const QString& focus)
{
    EntryResult r;
    r.outcome = EntryResult::Refuse;
    r.refusal = Refusal{text, box, focus};
    return r;
}

// Builds a result with one line and no symbol; the symbol page adds symbol and addSymbol
// afterwards.
EntryResult insert(const QString& line)
{
    EntryResult r;
    r.outcome = EntryResult::Insert;
    r.lines = QStringList{line};
    return r;
}

/// A symbol field's text as the symbol: at most four characters, a..z in capitals (as the
/// translator compares symbols).
QString symbolOf(const QString& field)
{
    // The cut makes longer names with the same first four characters one symbol: "valve1" and
    // "valve2" both become "VALV". Leading blanks are kept, so such a field fails
    // beginsWithLetter.
    return asciiUpper(field.left(4));
}

// Expects the result of symbolOf: small letters and umlauts do not count as letters here, and an
// empty text is rejected before its first character is read.
bool beginsWithLetter(const QString& s)
{
    return !s.isEmpty() && s[0] >= QLatin1Char('A') && s[0] <= QLatin1Char('Z');
}

bool deviceInRange(std::int32_t v) { return v >= 1 && v <= kMaxDevice; }

} // namespace

// --- Number texts ------------------------------------------------------------------------------

QString numberText(long double v)
{
    // Rounding first makes the text show the value as the 48-bit real holds it. This is the step
    // that can throw, and checkEntry catches it for the page checks.
    return extendedNumberText(ddc::roundToReal48(v));
}

QString extendedNumberText(long double v)
{
    // Seven significant digits and a four-digit exponent: 123456789 becomes "1.234568E0008".
    return ddc::FloatToStrF(v, ddc::FloatFormat::General, 7, 4);
}

// --- Pages -------------------------------------------------------------------------------------

EntrySetup entrySetup(int n)
{
    using P = EntryPage;
    // Labels left out stay empty. The labels are more than captions: checkPage puts them in front
    // of some refusal texts, so a changed label changes those messages too.
    auto page = [](P p, const char* l1 = "", const char* l2 = "") {
        return EntrySetup{EntryKind::Page, p, QString::fromUtf8(l1), QString::fromUtf8(l2)};
    };
    const char* device = "Logisches Gerät Nr.: ";
    switch (n) {
    case cmd::EIDA: return page(P::InReal1, "Eingabewert : ");
    case cmd::EING: return page(P::InR1S2, "Eingabesymbol: ", "Anfangswert: ");
    case cmd::AUSG: return page(P::InR1S2, "Ausgabesymbol: ", "Anfangswert: ");
    case cmd::AD: case cmd::DA: return page(P::InInt1, device);
    case cmd::PSU1: case cmd::PSUM: case cmd::NSU1: case cmd::NSUM:
        return page(P::InR1S2, "Symbol der Summierstelle: ", "Anfangswert: ");
    case cmd::MUSI: return page(P::InR1S2, "Eingabesymbol: ", "Anfangswert: ");
    case cmd::GRWM: case cmd::BEGR: return page(P::InR2S2);
    case cmd::MFKT: return page(P::MFKT);
    case cmd::FEHA: return page(P::FEHACmd);
    case cmd::PVE: return page(P::PVECmd);
    case cmd::LOFI: return page(P::InReal2, "Max.Dif.XE(K)-XE(K+1): ", "Anfangswert: ");
    case cmd::P: return page(P::InReal1, "Faktor KP: ");
    case cmd::I: return page(P::InReal2, "Faktor KI*T: ", "Anfangswert: ");
    case cmd::D: return page(P::InReal2, "Faktor KD/T: ", "Anfangswert: ");
    // For the dialog and immediate kinds the page is only a filler; kind has to be tested before
    // page is used.
    case cmd::GP: return EntrySetup{EntryKind::GpDialog, P::InReal1, {}, {}};
    case cmd::PVN: return EntrySetup{EntryKind::PvnDialog, P::InReal1, {}, {}};
    case cmd::GZ: return EntrySetup{EntryKind::GzDialog, P::InReal1, {}, {}};
    case cmd::EA: return page(P::InInt1, "E/A - Aktion Nr.:");
    case cmd::DISI: return page(P::InR1S2, "Eingabesymbol: ", "Anfangswert: ");
    case cmd::ADIL: case cmd::ADI: case cmd::DAIL: case cmd::DAI: case cmd::ADL: case cmd::DAL: case cmd::ZGEB:
    case cmd::SNLL: case cmd::SNLS:
        return page(P::InInt1, device);
    case cmd::INTF: return page(P::InInt2);
    case cmd::LD: case cmd::AND: case cmd::OR: case cmd::XOR: case cmd::SP: return page(P::InIntB);
    case cmd::CondB: return page(P::BedTrans);
    case cmd::Mark: return page(P::MarkeCmd);
    case cmd::Include: return page(P::InS, "Dateiname:");
    case cmd::Comment: return page(P::InS, "Text:");
    case cmd::ENDE: return page(P::InReal1, "Tastperiode (S): ");
    // A number without a case of its own also ends here and is inserted as the bare command. A new
    // command that takes operands therefore needs its own case above.
    case cmd::ZWSP: case cmd::RESP: case cmd::WURZ: case cmd::GRAF: case cmd::NOT: case cmd::STOP:
    default:
        return EntrySetup{EntryKind::Immediate, P::InReal1, {}, {}};
    }
}

QString storedCommand(int n)
{
    // The padding blanks must stay, because this text is used unchanged as the start of each
    // source line.
    return ddc::fromCp1252(commandEntry(n));
}

QString entryCaption(int n)
{
    return commandDescription(n) + QStringLiteral(" (") + storedCommand(n) + QStringLiteral(") ");
}

QStringList bedTransChoices()
{
    // Serves both as the list to choose from and as the set of accepted values in checkPage, which
    // compares the text exactly and treats "END" separately.
    return {QStringLiteral("DEF"), QStringLiteral("UNDEF"), QStringLiteral("IF"), QStringLiteral("IFNO"), QStringLiteral("END")};
}

QStringList mfktFunctions()
{
    // The order is fixed by the source format: a line holds the function's number counted from 1,
    // not its name, so "sin" is 3 and "random" is 9. New entries belong at the end, together with
    // the upper limit in checkPage.
    return {QStringLiteral("ln"), QStringLiteral("exp"), QStringLiteral("sin"), QStringLiteral("cos"), QStringLiteral("tan"),
            QStringLiteral("cot"), QStringLiteral("abs"), QStringLiteral("arctan"), QStringLiteral("random")};
}

// --- Checks ------------------------------------------------------------------------------------

ddc::Message refusalMessage(const Refusal& r, int helpContext)
{
    ddc::Message m;
    m.text = r.text;
    m.helpContext = helpContext;
    // There is no default branch, so a new BoxKind needs a case here or the message keeps its
    // initial icon and buttons. The focus field is not part of the message; the caller has to
    // apply it.
    switch (r.box) {
    case BoxKind::ConfirmOk: m.icon = ddc::MsgIcon::Question; m.buttons = ddc::MsgButton::Ok; break;
    case BoxKind::WarnRetry: m.icon = ddc::MsgIcon::Warning; m.buttons = ddc::MsgButton::Retry; break;
    case BoxKind::Plain: m.icon = ddc::MsgIcon::None; m.buttons = ddc::MsgButton::Ok; break;
    case BoxKind::InfoRetry: m.icon = ddc::MsgIcon::Information; m.buttons = ddc::MsgButton::Retry; break;
    case BoxKind::ConfirmRetry: m.icon = ddc::MsgIcon::Question; m.buttons = ddc::MsgButton::Retry; break;
    case BoxKind::ErrorAbort: m.icon = ddc::MsgIcon::Error; m.buttons = ddc::MsgButton::Abort; break;
    case BoxKind::ErrorOk: m.icon = ddc::MsgIcon::Error; m.buttons = ddc::MsgButton::Ok; break;
    }
    return m;
}

QString immediateLine(int n)
{
    return storedCommand(n);
}

namespace {

// Within a page the first failed check decides the message and the focus. Conversion errors are
// tested before a field's value is used, and the line is built only after the checks have passed.
// numberText may still throw while it is built.
EntryResult checkPage(int n, const EntrySetup& s, const EntryFields& f, bool secondStage, const SymbolKnown& known)
{
    const QString C = storedCommand(n);
    switch (s.page) {
    case EntryPage::InReal1:
        // Zero is refused for EIDA alone; the other commands on this page, P and ENDE, accept it.
        if (f.edrInReal1.convError || (n == cmd::EIDA && f.edrInReal1.value == 0))
            return refuse(QStringLiteral("Wert darf nicht 0 sein oder Eingabefehler."), BoxKind::ConfirmOk, QStringLiteral("edrInReal1"));
        return insert(C + kSep + numberText(f.edrInReal1.value));

    case EntryPage::InReal2:
        // The first value is a factor or a limit and must not be 0. The second is an initial
        // value, for which 0 is valid, so only its conversion is tested.
        if (f.edrInReal2_1.convError || f.edrInReal2_1.value == 0)
            return refuse(s.label1 + QStringLiteral(" darf nicht 0 sein oder Eingabefehler. Bitte korrigieren."), BoxKind::ConfirmOk,
                          QStringLiteral("edrInReal2_1"));
        if (f.edrInReal2_2.convError)
            return refuse(s.label2 + QStringLiteral(" Eingabefehler. Bitte korrigiern."), BoxKind::ConfirmOk, QStringLiteral("edrInReal2_2"));
        return insert(C + kSep + numberText(f.edrInReal2_1.value) + kSep + numberText(f.edrInReal2_2.value));

    case EntryPage::InR1S2: {
        const QString S = symbolOf(f.edtInR1S2);
        // Stage one looks at the symbol alone. The initial value is not examined yet, since a
        // known symbol does not need one.
        if (!secondStage) {
            if (!beginsWithLetter(S))
                return refuse(s.label1 + QStringLiteral(" muß mit Buchsaben beginnen. Bitte korrigiern."), BoxKind::ConfirmOk,
                              QStringLiteral("edtInR1S2"));
            // Without a callback each symbol counts as unknown and goes on to stage two. A known
            // symbol gives a line that ends after the symbol, with no initial value.
            if (known && known(S)) {
                EntryResult r = insert(C + kSep + S);
                r.symbol = S;
                return r;
            }
            // Neither a line nor a refusal: the caller should now ask for the initial value and
            // call again.
            EntryResult r;
            r.outcome = EntryResult::SecondStage;
            r.symbol = S;
            return r;
        }
        if (f.edrInR1S2.convError)
            return refuse(s.label2 + QStringLiteral(" Eingabefehler. Bitte korrigiern."), BoxKind::ConfirmOk, QStringLiteral("edrInR1S2"));
        // The symbol is derived from the field again, so its text must be the same as in stage
        // one. With "abc" and 1.5 the line ends in ";ABC;1.5", and addSymbol tells the caller that
        // the symbol is new.
        EntryResult r = insert(C + kSep + S + kSep + numberText(f.edrInR1S2.value));
        r.symbol = S;
        r.addSymbol = true;
        return r;
    }

    case EntryPage::InR2S2: {
        const QString S = symbolOf(f.edtInR2S2);
        if (!beginsWithLetter(S))
            return refuse(QStringLiteral("Störzellensymbol muß mit Buchsaben beginnen. Bitte korrigiern."), BoxKind::ConfirmOk,
                          QStringLiteral("edtInR2S2"));
        if (f.edrInR2S2_1.convError || f.edrInR2S2_2.convError)
            return refuse(QStringLiteral("Eingabefehler. Bitte korrigiern."), BoxKind::ConfirmOk,
                          f.edrInR2S2_1.convError ? QStringLiteral("edrInR2S2_1") : QStringLiteral("edrInR2S2_2"));
        // The symbol is checked first but written last, after both numbers.
        return insert(C + kSep + numberText(f.edrInR2S2_1.value) + kSep + numberText(f.edrInR2S2_2.value) + kSep + S);
    }

    case EntryPage::InInt1: {
        const QString field = QStringLiteral("ediInInt1");
        if (f.ediInInt1.convError)
            return refuse(s.label1 + QStringLiteral("Eingabefehler."), BoxKind::ConfirmOk, field);
        const std::int32_t v = f.ediInInt1.value;
        // EA takes an action number, where 0 is valid; the other commands on this page take a
        // device number, which starts at 1.
        if (n == cmd::EA) {
            if (v < 0 || v > kMaxEaAction)
                return refuse(QStringLiteral("E/A-Aktion außerhalb des gültigen Bereiches (0...5)"), BoxKind::WarnRetry, field);
        } else if (!deviceInRange(v)) {
            return refuse(rangeText(), BoxKind::WarnRetry, field);
        }
        return insert(C + kSep + QString::number(v));
    }

    case EntryPage::InInt2:
        // Both conversions are tested before either range: with 3000 in the first field and no
        // number in the second, the second field is reported.
        if (f.ediInInt2_1.convError || f.ediInInt2_2.convError)
            return refuse(inputErrorRetry(), BoxKind::WarnRetry,
                          f.ediInInt2_1.convError ? QStringLiteral("ediInInt2_1") : QStringLiteral("ediInInt2_2"));
        if (!deviceInRange(f.ediInInt2_1.value) || !deviceInRange(f.ediInInt2_2.value))
            return refuse(rangeText(), BoxKind::WarnRetry,
                          !deviceInRange(f.ediInInt2_1.value) ? QStringLiteral("ediInInt2_1") : QStringLiteral("ediInInt2_2"));
        return insert(C + kSep + QString::number(f.ediInInt2_1.value) + kSep + QString::number(f.ediInInt2_2.value));

    case EntryPage::InIntB:
        if (f.ediInIntB.convError)
            return refuse(inputErrorRetry(), BoxKind::WarnRetry, QStringLiteral("ediInIntB"));
        if (!deviceInRange(f.ediInIntB.value))
            return refuse(rangeText(), BoxKind::WarnRetry, QStringLiteral("ediInIntB"));
        return insert(C + kSep + QString::number(f.ediInIntB.value) + kSep + QString::number(f.senInIntB));

    case EntryPage::InS:
        // An include without a name would take the first word of the next line as its name.
        if (n == cmd::Include && f.edtInS.trimmed().isEmpty())
            return refuse(QStringLiteral("Bitte einen Dateinamen eingeben."), BoxKind::WarnRetry, QStringLiteral("edtInS"));
        // The closing blank is added after the cut, so the text part can be 41 characters long. An
        // empty text is accepted for a comment.
        return insert(C + kSep + f.edtInS.left(kTextChars) + QLatin1Char(' '));

    case EntryPage::PVECmd:
        if (f.edrPVECmd.convError)
            return refuse(inputErrorRetry(), BoxKind::WarnRetry, QStringLiteral("edrPVECmd"));
        // The text is written as typed up to the cut, without the capitals and the four-character
        // limit that symbols get.
        return insert(C + kSep + f.edtPVECmd.left(kTextChars) + kSep + numberText(f.edrPVECmd.value));

    case EntryPage::FEHACmd: {
        const QString S = symbolOf(f.edtFEHACmd);
        if (!beginsWithLetter(S))
            return refuse(QStringLiteral("Symbol muß mit Buchsaben beginnen. Bitte korrigiern."), BoxKind::ConfirmOk,
                          QStringLiteral("edtFEHACmd"));
        if (f.ediFEHACmd_1.convError || f.ediFEHACmd_2.convError)
            return refuse(inputErrorRetry(), BoxKind::WarnRetry,
                          f.ediFEHACmd_1.convError ? QStringLiteral("ediFEHACmd_1") : QStringLiteral("ediFEHACmd_2"));
        // The count has a lower limit only; the device number below is held to the full range.
        if (f.ediFEHACmd_1.value < 1)
            return refuse(QStringLiteral("Störzellenanzahl sollte positiv und größer 0 sein."), BoxKind::WarnRetry,
                          QStringLiteral("ediFEHACmd_1"));
        if (!deviceInRange(f.ediFEHACmd_2.value))
            return refuse(QStringLiteral("E/A-Gerät Nr. außerhalb des gültigen Bereiches (0<x<") + QString::number(kMaxDevice + 1) +
                              QStringLiteral(")"),
                          BoxKind::WarnRetry, QStringLiteral("ediFEHACmd_2"));
        // The order on the line differs from the order of the checks. The default field values
        // give ";1;0;FREE;1;1" after the command.
        return insert(C + kSep + QString::number(f.ediFEHACmd_1.value) + kSep + QString::number(f.senFEHACmd_1) + kSep + S + kSep +
                      QString::number(f.senFEHACmd_2) + kSep + QString::number(f.ediFEHACmd_2.value));
    }

    case EntryPage::MFKT:
        // 0 means that no function is marked. The upper limit has to match the length of
        // mfktFunctions.
        if (f.mfkt < 1 || f.mfkt > 9)
            return refuse(QStringLiteral("Bitte eine Funktion auswählen!"), BoxKind::Plain, QStringLiteral("gboMFKT"));
        return insert(C + kSep + QString::number(f.mfkt));

    case EntryPage::BedTrans: {
        const QString choice = f.cboBedTrans1;
        // An empty choice is not in the list either, so this covers the case where nothing was
        // chosen.
        if (!bedTransChoices().contains(choice))
            return refuse(QStringLiteral("Bitte ein Kommando wählen."), BoxKind::InfoRetry, QStringLiteral("cboBedTrans1"));
        // "END" closes a conditional part and takes no symbol: anything after it on the line
        // would be read as the next statement.
        if (choice == QStringLiteral("END"))
            return insert(C + kSep + choice);
        const QString symbol = f.edtBedTrans1.left(kBedTransChars);
        if (symbol.isEmpty() || symbol == QStringLiteral(" "))
            return refuse(QStringLiteral("Bitte einen Bezeichner für 'Symbol' eingeben."), BoxKind::WarnRetry, QStringLiteral("edtBedTrans1"));
        // The second cut counts the choice and the separator too: after "UNDEF;" 24 characters of
        // the symbol remain, after "IF;" 27.
        return insert(C + kSep + (choice + kSep + symbol).left(kBedTransChars));
    }

    case EntryPage::MarkeCmd:
        // A mark without a name would take the first word of the next line as its name.
        if (f.edtMarkeCmd.left(kTextChars).trimmed().isEmpty())
            return refuse(QStringLiteral("Bitte eine Marke eingeben."), BoxKind::WarnRetry, QStringLiteral("edtMarkeCmd"));
        // The name is tested after the cut, so a text whose first 40 characters are blank is
        // refused even if more follows. Blanks around an accepted name are kept.
        return insert(C + kSep + f.edtMarkeCmd.left(kTextChars));
    }
    // Each page above returns on its own, so this is reached only with a page value outside the
    // enumeration.
    return refuse(QString(), BoxKind::Plain, QString());
}

} // namespace

EntryResult checkEntry(int n, const EntryFields& f, bool secondStage, const SymbolKnown& known)
{
    const EntrySetup s = entrySetup(n);
    if (s.kind == EntryKind::Immediate)
        return insert(immediateLine(n));
    // The transfer-function and N-point commands have no page to check, so they get a refusal with
    // no text and no focus.
    if (s.kind != EntryKind::Page)
        return refuse(QString(), BoxKind::Plain, QString());
    // The try block covers the whole page check because several pages format numbers. Since a line
    // is returned only once it is complete, an overflow in the second number leaves nothing of the
    // first behind.
    try {
        return checkPage(n, s, f, secondStage, known);
    } catch (const ddc::Real48Error& e) {
        // A value the 48-bit real cannot hold: the program's error box, nothing inserted.
        return refuse(QString::fromUtf8(e.what()), BoxKind::ErrorOk, QString());
    }
}

} // namespace zeptor
