// The command-entry dialog's checks without widgets: number texts, every page's line with the
// defaults and with other values, every refusal with its text, box and field.

#include "zeptor/editor/commandentry.h"

#include "common/real48.h"
#include "tests/support/testutil.h"
#include "zeptor/translator/commandtable.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zeptor;

namespace {

// Field value as a page hands it over after a successful read: the false flag says the text was
// readable. Whether the value is also allowed is left to checkEntry.
ddc::RealFieldValue real(long double v) { return {v, false}; }
ddc::IntFieldValue integer(std::int32_t v) { return {v, false}; }
// The set flag alone marks unreadable input. The 0 beside it carries no meaning, which matters
// because a readable 0 is accepted by some commands (P) and refused by others (EIDA).
const ddc::RealFieldValue badReal{0, true};
const ddc::IntFieldValue badInt{0, true};

} // namespace

TEST(NumberText, GeneralFormatWithSevenDigitsAfterThe48BitReal)
{
    const struct {
        long double v;
        const char* text;
    } cases[] = {
        {2.5L, "2.5"},
        {100.0L, "100"},
        {0.0L, "0"},
        {0.1L, "0.1"},                    // 0.1 is not exact as a 48-bit real; seven digits hide it
        {1.0L / 3.0L, "0.3333333"},
        {-3.25L, "-3.25"},
        {0.00002L, "0.00002"},
        {0.00001L, "1E-0005"},            // its 48-bit real lies just below 0.00001
        {0.0000099L, "9.9E-0006"},
        {0.000001L, "1E-0006"},
        {-0.000001234L, "-1.234E-0006"},
        {1234567.0L, "1234567"},          // seven digits before the point: fixed
        {12345678.0L, "1.234568E0007"},   // eight: scientific, no "+"
        {9999999.6L, "1E0007"},           // rounds up to eight digits
        {-250000000.0L, "-2.5E0008"},
        {1e20L, "1E0020"},
        {1.7e38L, "1.7E0038"},
        {1e-40L, "0"},                    // below the 48-bit real's smallest value
    };
    // The comparison uses the long double value; the cast to double only serves the failure
    // message.
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.v), c.text) << static_cast<double>(c.v);
    // Overflow and underflow differ: 1e39 exceeds the largest 48-bit real (about 1.7e38) and
    // throws, while 1e-40 in the table quietly becomes 0. Callers of numberText therefore need to
    // expect the exception.
    EXPECT_THROW(numberText(1e39L), ddc::Real48Error);
    // Extended values are not rounded to the 48-bit real first.
    EXPECT_EQ(extendedNumberText(0.00001L), "0.00001");
    // Without the 48-bit rounding 0.00001 stays in fixed form, but 1e-7 is small enough to be
    // scientific here too, with the same four-digit exponent.
    EXPECT_EQ(extendedNumberText(1e-7L), "1E-0007");
}

// Setup data is looked up by command number. It decides whether a command is inserted at once,
// gets a page of the common dialog or opens a dialog of its own, and the page then decides which
// fields checkEntry reads.
TEST(CommandEntry, SetupAndCaption)
{
    // The name in brackets keeps its padding, so P shows blanks behind it while EIDA, which fills
    // the width, shows none.
    EXPECT_EQ(entryCaption(cmd::P), " P-Glied (P  ) ");
    EXPECT_EQ(entryCaption(cmd::EIDA), " Eingabe direkt (EIDA) ");
    EXPECT_EQ(entryHelpTopic(cmd::FEHA), 114);
    EXPECT_EQ(entrySetup(cmd::GP).kind, EntryKind::GpDialog);
    EXPECT_EQ(entrySetup(cmd::GZ).kind, EntryKind::GzDialog);
    EXPECT_EQ(entrySetup(cmd::PVN).kind, EntryKind::PvnDialog);
    // Command numbers start at 1, so the loop runs up to and including kCommandCount.
    int pages = 0;
    for (int n = 1; n <= kCommandCount; ++n)
        pages += entrySetup(n).kind == EntryKind::Page;
    // Of 50 commands, 6 are inserted at once and 3 (GP, GZ, PVN) have their own dialogs, which
    // leaves 41 pages. A new command or a changed kind breaks this sum and has to be entered here
    // on purpose.
    EXPECT_EQ(pages, 50 - 6 - 3);
    // The label is more than decoration: the refusal for an unreadable EA number starts with this
    // same text.
    EXPECT_EQ(entrySetup(cmd::EA).label1, "E/A - Aktion Nr.:");
    EXPECT_EQ(entrySetup(cmd::LOFI).page, EntryPage::InReal2);
    EXPECT_EQ(entrySetup(cmd::Comment).page, EntryPage::InS);
}

// These commands take no parameters, so the line is the bare name without a semicolon. Default
// fields are passed because checkEntry needs an argument, and they must not get into the result.
TEST(CommandEntry, CommandsInsertedAtOnce)
{
    // NOT is expected with its trailing blank: names go into the line with their padding, not
    // trimmed.
    const std::pair<int, const char*> cases[] = {
        {cmd::ZWSP, "ZWSP"}, {cmd::RESP, "RESP"}, {cmd::WURZ, "WURZ"}, {cmd::GRAF, "GRAF"}, {cmd::NOT, "NOT "}, {cmd::STOP, "STOP"},
    };
    for (const auto& [n, line] : cases) {
        EXPECT_EQ(entrySetup(n).kind, EntryKind::Immediate) << n;
        const EntryResult r = checkEntry(n, EntryFields{});
        EXPECT_EQ(r.outcome, EntryResult::Insert);
        EXPECT_EQ(r.lines, QStringList{line}) << n;
    }
}

namespace {

// One row of the page table. A row either expects a line, and then text, box and focus are not
// looked at, or expects a refusal, and then all three are compared.
struct PageCase {
    const char* what;
    int n;
    // Changes only the fields the row is about; the others keep the defaults of EntryFields, which
    // therefore show up in the expected lines.
    std::function<void(EntryFields&)> fill;   // empty: the defaults
    // Null and empty are different here: a row that gave "" would expect an inserted empty line,
    // not a refusal.
    QString line;                              // null (nullptr): refused
    const char* text = nullptr;
    BoxKind box = BoxKind::ConfirmOk;
    // Name of the field at fault. It is an empty string, not null, where no single field is
    // blamed, as with the overflow row.
    const char* focus = nullptr;
};

} // namespace

// Rows with two faulty fields fix the order of the checks: INTF with both numbers unreadable
// blames the first, and FEHA complains about its symbol before it looks at the count. Changing
// that order changes which message the user sees, even though the entry is refused either way.
TEST(CommandEntry, EveryPageLineAndRefusal)
{
    // Both ends are excluded: 1 and 2500 are inserted, 0 and 2501 are refused. EA is the exception
    // with its own range and text, where 0 and 5 pass and -1 and 7 do not.
    const char* range = "Eingabewert außerhalb des gültigen Bereiches (0<x<2501)";
    // Shared by the INTF, OR, PVE and FEHA rows for unreadable numbers. AD and EA put the label of
    // the field in front instead and use a different box, so the wording cannot be merged without
    // changing rows.
    const char* retryError = "Eingabfehler. Bitte korrigieren.";
    const std::vector<PageCase> cases = {
        // InReal1
        {"EIDA default 0", cmd::EIDA, {}, nullptr, "Wert darf nicht 0 sein oder Eingabefehler.", BoxKind::ConfirmOk, "edrInReal1"},
        {"EIDA 2.5", cmd::EIDA, [](EntryFields& f) { f.edrInReal1 = real(2.5); }, "EIDA;2.5"},
        {"EIDA bad", cmd::EIDA, [](EntryFields& f) { f.edrInReal1 = badReal; }, nullptr, "Wert darf nicht 0 sein oder Eingabefehler.",
         BoxKind::ConfirmOk, "edrInReal1"},
        {"P default 0", cmd::P, {}, "P  ;0"},
        {"P 2.5", cmd::P, [](EntryFields& f) { f.edrInReal1 = real(2.5); }, "P  ;2.5"},
        {"P 0.000001", cmd::P, [](EntryFields& f) { f.edrInReal1 = real(0.000001L); }, "P  ;1E-0006"},
        {"P 100", cmd::P, [](EntryFields& f) { f.edrInReal1 = real(100); }, "P  ;100"},
        {"P bad", cmd::P, [](EntryFields& f) { f.edrInReal1 = badReal; }, nullptr, "Wert darf nicht 0 sein oder Eingabefehler.",
         BoxKind::ConfirmOk, "edrInReal1"},
        {"ENDE 0.1", cmd::ENDE, [](EntryFields& f) { f.edrInReal1 = real(0.1L); }, "ENDE;0.1"},
        {"EIDA beyond the 48-bit real", cmd::EIDA, [](EntryFields& f) { f.edrInReal1 = real(1e39L); }, nullptr, "Gleitkommaüberlauf",
         BoxKind::ErrorOk, ""},
        // InReal2
        {"LOFI default", cmd::LOFI, {}, nullptr, "Max.Dif.XE(K)-XE(K+1):  darf nicht 0 sein oder Eingabefehler. Bitte korrigieren.",
         BoxKind::ConfirmOk, "edrInReal2_1"},
        {"LOFI 1 2", cmd::LOFI, [](EntryFields& f) { f.edrInReal2_1 = real(1); f.edrInReal2_2 = real(2); }, "LOFI;1;2"},
        {"I bad second", cmd::I, [](EntryFields& f) { f.edrInReal2_1 = real(0.5L); f.edrInReal2_2 = badReal; }, nullptr,
         "Anfangswert:  Eingabefehler. Bitte korrigiern.", BoxKind::ConfirmOk, "edrInReal2_2"},
        {"I bad first", cmd::I, [](EntryFields& f) { f.edrInReal2_1 = badReal; f.edrInReal2_2 = badReal; }, nullptr,
         "Faktor KI*T:  darf nicht 0 sein oder Eingabefehler. Bitte korrigieren.", BoxKind::ConfirmOk, "edrInReal2_1"},
        {"D 3 -1.5", cmd::D, [](EntryFields& f) { f.edrInReal2_1 = real(3); f.edrInReal2_2 = real(-1.5L); }, "D  ;3;-1.5"},
        // InR2S2
        {"GRWM default", cmd::GRWM, {}, "GRWM;0;0;FREE"},
        {"BEGR values", cmd::BEGR,
         [](EntryFields& f) { f.edtInR2S2 = "abcdef"; f.edrInR2S2_1 = real(10); f.edrInR2S2_2 = real(-10); }, "BEGR;10;-10;ABCD"},
        {"BEGR digit first", cmd::BEGR, [](EntryFields& f) { f.edtInR2S2 = "1x"; }, nullptr,
         "Störzellensymbol muß mit Buchsaben beginnen. Bitte korrigiern.", BoxKind::ConfirmOk, "edtInR2S2"},
        {"GRWM empty symbol", cmd::GRWM, [](EntryFields& f) { f.edtInR2S2 = ""; }, nullptr,
         "Störzellensymbol muß mit Buchsaben beginnen. Bitte korrigiern.", BoxKind::ConfirmOk, "edtInR2S2"},
        {"GRWM bad upper", cmd::GRWM, [](EntryFields& f) { f.edrInR2S2_1 = badReal; f.edrInR2S2_2 = badReal; }, nullptr,
         "Eingabefehler. Bitte korrigiern.", BoxKind::ConfirmOk, "edrInR2S2_1"},
        {"GRWM bad lower", cmd::GRWM, [](EntryFields& f) { f.edrInR2S2_2 = badReal; }, nullptr, "Eingabefehler. Bitte korrigiern.",
         BoxKind::ConfirmOk, "edrInR2S2_2"},
        // InInt1
        {"AD default", cmd::AD, {}, "AD ;1"},
        {"AD 2500", cmd::AD, [](EntryFields& f) { f.ediInInt1 = integer(2500); }, "AD ;2500"},
        {"AD 2501", cmd::AD, [](EntryFields& f) { f.ediInInt1 = integer(2501); }, nullptr, range, BoxKind::WarnRetry, "ediInInt1"},
        {"AD 0", cmd::AD, [](EntryFields& f) { f.ediInInt1 = integer(0); }, nullptr, range, BoxKind::WarnRetry, "ediInInt1"},
        {"AD bad", cmd::AD, [](EntryFields& f) { f.ediInInt1 = badInt; }, nullptr, "Logisches Gerät Nr.: Eingabefehler.",
         BoxKind::ConfirmOk, "ediInInt1"},
        {"EA 7", cmd::EA, [](EntryFields& f) { f.ediInInt1 = integer(7); }, nullptr, "E/A-Aktion außerhalb des gültigen Bereiches (0...5)",
         BoxKind::WarnRetry, "ediInInt1"},
        {"EA -1", cmd::EA, [](EntryFields& f) { f.ediInInt1 = integer(-1); }, nullptr,
         "E/A-Aktion außerhalb des gültigen Bereiches (0...5)", BoxKind::WarnRetry, "ediInInt1"},
        {"EA 0", cmd::EA, [](EntryFields& f) { f.ediInInt1 = integer(0); }, "EA  ;0"},
        {"EA 5", cmd::EA, [](EntryFields& f) { f.ediInInt1 = integer(5); }, "EA  ;5"},
        {"EA bad", cmd::EA, [](EntryFields& f) { f.ediInInt1 = badInt; }, nullptr, "E/A - Aktion Nr.:Eingabefehler.", BoxKind::ConfirmOk,
         "ediInInt1"},
        {"SNLS 17", cmd::SNLS, [](EntryFields& f) { f.ediInInt1 = integer(17); }, "SNLS;17"},
        // InInt2
        {"INTF default", cmd::INTF, {}, "INTF;1;1"},
        {"INTF values", cmd::INTF, [](EntryFields& f) { f.ediInInt2_1 = integer(10); f.ediInInt2_2 = integer(2500); }, "INTF;10;2500"},
        {"INTF both bad", cmd::INTF, [](EntryFields& f) { f.ediInInt2_1 = badInt; f.ediInInt2_2 = badInt; }, nullptr, retryError,
         BoxKind::WarnRetry, "ediInInt2_1"},
        {"INTF second bad", cmd::INTF, [](EntryFields& f) { f.ediInInt2_2 = badInt; }, nullptr, retryError, BoxKind::WarnRetry,
         "ediInInt2_2"},
        {"INTF second out of range", cmd::INTF, [](EntryFields& f) { f.ediInInt2_2 = integer(0); }, nullptr, range, BoxKind::WarnRetry,
         "ediInInt2_2"},
        {"INTF both out of range", cmd::INTF, [](EntryFields& f) { f.ediInInt2_1 = integer(2501); f.ediInInt2_2 = integer(0); }, nullptr,
         range, BoxKind::WarnRetry, "ediInInt2_1"},
        // InIntB
        {"LD default", cmd::LD, {}, "LD  ;1;1"},
        {"SP values", cmd::SP, [](EntryFields& f) { f.ediInIntB = integer(12); f.senInIntB = 16; }, "SP ;12;16"},
        {"AND out of range", cmd::AND, [](EntryFields& f) { f.ediInIntB = integer(0); }, nullptr, range, BoxKind::WarnRetry, "ediInIntB"},
        {"OR bad", cmd::OR, [](EntryFields& f) { f.ediInIntB = badInt; }, nullptr, retryError, BoxKind::WarnRetry, "ediInIntB"},
        // InS
        {"#I with a name", cmd::Include, [](EntryFields& f) { f.edtInS = "sub.ddt"; }, "#I;sub.ddt "},
        {"#I without a name", cmd::Include, {}, nullptr, "Bitte einen Dateinamen eingeben.", BoxKind::WarnRetry, "edtInS"},
        {"! text", cmd::Comment, [](EntryFields& f) { f.edtInS = "Regler 1"; }, "! ;Regler 1 "},
        {"! empty", cmd::Comment, {}, "! ; "},
        {"! cut to 40", cmd::Comment, [](EntryFields& f) { f.edtInS = QString(41, 'x'); }, "! ;" + QString(40, 'x') + " "},
        // PVECmd
        {"PVE default", cmd::PVE, {}, "PVE ;M;0"},
        {"PVE values", cmd::PVE, [](EntryFields& f) { f.edtPVECmd = "Schleife"; f.edrPVECmd = real(1.5L); }, "PVE ;Schleife;1.5"},
        {"PVE bad", cmd::PVE, [](EntryFields& f) { f.edrPVECmd = badReal; }, nullptr, retryError, BoxKind::WarnRetry, "edrPVECmd"},
        // FEHACmd
        {"FEHA default", cmd::FEHA, {}, "FEHA;1;0;FREE;1;1"},
        {"FEHA values", cmd::FEHA,
         [](EntryFields& f) {
             // All five fields get different values, so that two swapped fields would show in the
             // line. Its order is count, first sensor value, symbol, second sensor value, device
             // number.
             f.ediFEHACmd_1 = integer(3);
             f.senFEHACmd_1 = 2;
             // Lower case on purpose: the expected line holds ST1.
             f.edtFEHACmd = "st1";
             f.senFEHACmd_2 = 16;
             f.ediFEHACmd_2 = integer(2500);
         },
         "FEHA;3;2;ST1;16;2500"},
        {"FEHA no symbol", cmd::FEHA, [](EntryFields& f) { f.edtFEHACmd = ""; f.ediFEHACmd_1 = badInt; }, nullptr,
         "Symbol muß mit Buchsaben beginnen. Bitte korrigiern.", BoxKind::ConfirmOk, "edtFEHACmd"},
        {"FEHA bad count", cmd::FEHA, [](EntryFields& f) { f.ediFEHACmd_1 = badInt; f.ediFEHACmd_2 = badInt; }, nullptr, retryError,
         BoxKind::WarnRetry, "ediFEHACmd_1"},
        {"FEHA bad device", cmd::FEHA, [](EntryFields& f) { f.ediFEHACmd_2 = badInt; }, nullptr, retryError, BoxKind::WarnRetry,
         "ediFEHACmd_2"},
        {"FEHA count 0", cmd::FEHA, [](EntryFields& f) { f.ediFEHACmd_1 = integer(0); f.ediFEHACmd_2 = integer(0); }, nullptr,
         "Störzellenanzahl sollte positiv und größer 0 sein.", BoxKind::WarnRetry, "ediFEHACmd_1"},
        {"FEHA device 2501", cmd::FEHA, [](EntryFields& f) { f.ediFEHACmd_2 = integer(2501); }, nullptr,
         "E/A-Gerät Nr. außerhalb des gültigen Bereiches (0<x<2501)", BoxKind::WarnRetry, "ediFEHACmd_2"},
        // MFKT
        {"MFKT none", cmd::MFKT, {}, nullptr, "Bitte eine Funktion auswählen!", BoxKind::Plain, "gboMFKT"},
        {"MFKT arctan", cmd::MFKT, [](EntryFields& f) { f.mfkt = 8; }, "MFKT;8"},
        // BedTrans
        {"#B no choice", cmd::CondB, [](EntryFields& f) { f.edtBedTrans1 = "X"; }, nullptr, "Bitte ein Kommando wählen.",
         BoxKind::InfoRetry, "cboBedTrans1"},
        {"#B END", cmd::CondB, [](EntryFields& f) { f.cboBedTrans1 = "END"; }, "#B;END"},
        {"#B END with a symbol", cmd::CondB, [](EntryFields& f) { f.cboBedTrans1 = "END"; f.edtBedTrans1 = "SIMU"; }, "#B;END"},
        {"#B IF without symbol", cmd::CondB, [](EntryFields& f) { f.cboBedTrans1 = "IF"; }, nullptr,
         "Bitte einen Bezeichner für 'Symbol' eingeben.", BoxKind::WarnRetry, "edtBedTrans1"},
        {"#B IF blank symbol", cmd::CondB, [](EntryFields& f) { f.cboBedTrans1 = "IF"; f.edtBedTrans1 = " "; }, nullptr,
         "Bitte einen Bezeichner für 'Symbol' eingeben.", BoxKind::WarnRetry, "edtBedTrans1"},
        {"#B DEF", cmd::CondB, [](EntryFields& f) { f.cboBedTrans1 = "DEF"; f.edtBedTrans1 = "SIMU"; }, "#B;DEF;SIMU"},
        {"#B long symbol", cmd::CondB, [](EntryFields& f) { f.cboBedTrans1 = "UNDEF"; f.edtBedTrans1 = QString(40, 'A'); },
         "#B;UNDEF;AAAAAAAAAAAAAAAAAAAAAAAA"},
        // MarkeCmd
        {"#M without a mark", cmd::Mark, {}, nullptr, "Bitte eine Marke eingeben.", BoxKind::WarnRetry, "edtMarkeCmd"},
        {"#M L1", cmd::Mark, [](EntryFields& f) { f.edtMarkeCmd = "L1"; }, "#M;L1"},
    };
    // The rows are independent, so a failing one does not stop the rest; c.what in each message
    // tells which row it was.
    for (const PageCase& c : cases) {
        // Fresh fields for each row, otherwise the changes of one row would leak into the defaults
        // of the next.
        EntryFields f;
        // Rows with {} hold an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.fill)
            c.fill(f);
        const EntryResult r = checkEntry(c.n, f);
        // isNull rather than isEmpty, to match the meaning of PageCase::line.
        if (!c.line.isNull()) {
            // When an insertion is refused unexpectedly, the refusal text in the message shows
            // which check objected.
            EXPECT_EQ(r.outcome, EntryResult::Insert) << c.what << ": " << r.refusal.text.toStdString();
            // Comparing the whole list also proves that exactly one line comes back.
            EXPECT_EQ(r.lines, QStringList{c.line}) << c.what;
        } else {
            EXPECT_EQ(r.outcome, EntryResult::Refuse) << c.what;
            // A refused entry must not leave a half-built line behind that a caller could insert.
            EXPECT_TRUE(r.lines.isEmpty()) << c.what;
            // The expected texts contain umlauts, so the bytes are decoded explicitly as UTF-8.
            EXPECT_EQ(r.refusal.text, QString::fromUtf8(c.text)) << c.what;
            EXPECT_EQ(r.refusal.box, c.box) << c.what;
            EXPECT_EQ(r.refusal.focus, QString::fromUtf8(c.focus)) << c.what;
        }
    }
}

// Covers the commands that define a symbol. checkEntry keeps no state between the calls: the stage
// is passed in by the caller, and the same EntryFields object carries the symbol over from stage 1
// to stage 2.
TEST(CommandEntry, SymbolWithInitialValueInTwoStages)
{
    const QStringList defined = {"TEMP", "X"};
    // The lookup is case-sensitive, so it only succeeds if checkEntry asks with the finished name,
    // in capitals and cut to four characters. The lambda refers to the list above, which has to
    // outlive it.
    const SymbolKnown known = [&](const QString& s) { return defined.contains(s); };

    // Stage 1: a known symbol (typed in lower case, longer than the field keeps) is inserted alone.
    EntryFields f;
    f.edtInR1S2 = "temperatur";
    // "temperatur" becomes TEMP, which is in the list, so the false for stage 1 is enough and no
    // initial value is written.
    EntryResult r = checkEntry(cmd::EING, f, false, known);
    EXPECT_EQ(r.outcome, EntryResult::Insert);
    EXPECT_EQ(r.lines, QStringList{"EING;TEMP"});
    // The name is already in the list, so the caller has nothing to add.
    EXPECT_FALSE(r.addSymbol);

    // A new one asks for its initial value; stage 2 inserts it with the value.
    f.edtInR1S2 = "neu";
    r = checkEntry(cmd::PSUM, f, false, known);
    // NEU is not in the list. This outcome is neither a refusal nor an insertion: the caller has
    // to show the value field and call again with true.
    EXPECT_EQ(r.outcome, EntryResult::SecondStage);
    EXPECT_EQ(r.symbol, "NEU");
    EXPECT_TRUE(r.lines.isEmpty());
    f.edrInR1S2 = badReal;
    // A bad initial value is refused within stage 2 and blames the value field, so the user can
    // correct it and repeat stage 2 without returning to the symbol.
    r = checkEntry(cmd::PSUM, f, true, known);
    EXPECT_EQ(r.outcome, EntryResult::Refuse);
    EXPECT_EQ(r.refusal.text, "Anfangswert:  Eingabefehler. Bitte korrigiern.");
    EXPECT_EQ(r.refusal.focus, "edrInR1S2");
    f.edrInR1S2 = real(0.5L);
    r = checkEntry(cmd::PSUM, f, true, known);
    EXPECT_EQ(r.outcome, EntryResult::Insert);
    EXPECT_EQ(r.lines, QStringList{"PSUM;NEU;0.5"});
    // checkEntry can only ask about symbols, not store them. This flag tells the caller to add
    // r.symbol, so that the next use of NEU counts as known.
    EXPECT_TRUE(r.addSymbol);
    EXPECT_EQ(r.symbol, "NEU");

    // A symbol must begin with a letter A..Z (only a..z are put into capitals).
    for (const char* s : {"", "1a", "-x", "\xc3\xa4x"}) {
        // The last text is a small ä followed by x, written as UTF-8 bytes. It is a letter, but it
        // is not put into capitals and lies outside A..Z, so it is refused like a digit.
        f.edtInR1S2 = QString::fromUtf8(s);
        r = checkEntry(cmd::NSU1, f, false, known);
        EXPECT_EQ(r.outcome, EntryResult::Refuse) << s;
        EXPECT_EQ(r.refusal.text, "Symbol der Summierstelle:  muß mit Buchsaben beginnen. Bitte korrigiern.") << s;
        EXPECT_EQ(r.refusal.box, BoxKind::ConfirmOk);
        EXPECT_EQ(r.refusal.focus, "edtInR1S2");
    }
}

// Ties each box kind to an icon and a single button. ConfirmRetry and ErrorAbort occur in none of
// the page rows above, so their mapping is checked only here.
TEST(CommandEntry, BoxKindsAsMessages)
{
    const struct {
        BoxKind box;
        ddc::MsgIcon icon;
        int buttons;
    } cases[] = {
        {BoxKind::ConfirmOk, ddc::MsgIcon::Question, ddc::MsgButton::Ok},
        {BoxKind::WarnRetry, ddc::MsgIcon::Warning, ddc::MsgButton::Retry},
        {BoxKind::Plain, ddc::MsgIcon::None, ddc::MsgButton::Ok},
        {BoxKind::InfoRetry, ddc::MsgIcon::Information, ddc::MsgButton::Retry},
        {BoxKind::ConfirmRetry, ddc::MsgIcon::Question, ddc::MsgButton::Retry},
        {BoxKind::ErrorAbort, ddc::MsgIcon::Error, ddc::MsgButton::Abort},
        {BoxKind::ErrorOk, ddc::MsgIcon::Error, ddc::MsgButton::Ok},
    };
    for (const auto& c : cases) {
        // The focus name "x" is just filler: the message takes the text and the box kind, and
        // placing the cursor is a separate matter.
        const ddc::Message m = refusalMessage(Refusal{"t", c.box, "x"});
        EXPECT_EQ(m.text, "t");
        EXPECT_EQ(m.icon, c.icon) << int(c.box);
        EXPECT_EQ(m.buttons, c.buttons) << int(c.box);
    }
}
