#pragma once
// The command-entry dialog's logic without widgets: which page of fields each of the 50 commands
// needs, and the check of each page that turns the command number and the field values into the
// source line to insert, or into a refusal (message text, box kind, field to focus).
//
// The command part of every line is the command exactly as the command table stores it, blanks
// included ("P  ;2.5", "NOT "). Values of real fields are written as number texts: through the
// 48-bit real and back, then in the general format with 7 significant digits.

#include "common/dialogs.h"
#include "common/numedit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zeptor {

// --- Number texts ------------------------------------------------------------------------------

/// A value held as a 48-bit real, as a source line writes it: rounded to the 48-bit real, then
/// the shortest text of at most 7 significant digits, fixed notation from 0.00001 up to seven
/// digits before the point, else "1.5E-0006" / "2.5E0008"; "." as separator.
/// Throws ddc::Real48Error ("Gleitkommaüberlauf") for a value the 48-bit real cannot hold.
QString numberText(long double v);
/// The same format for a value of extended precision (no 48-bit rounding).
QString extendedNumberText(long double v);

// --- Pages -------------------------------------------------------------------------------------

/// The notebook's pages, by index.
enum class EntryPage {
    InReal1 = 0, InReal2, InR1S2, InR2S2, InInt1, InInt2, InIntB, InS, PVECmd, FEHACmd, MFKT, BedTrans, MarkeCmd,
};
constexpr int kEntryPageCount = 13;

/// How a command is entered.
enum class EntryKind {
    Page,        // a page of the notebook
    Immediate,   // the command alone, at once (ZWSP, RESP, WURZ, GRAF, NOT, STOP)
    GpDialog,    // the transfer-function dialog, G(p)
    GzDialog,    // the transfer-function dialog, G(z)
    PvnDialog,   // the N-point dialog
};

struct EntrySetup {
    EntryKind kind = EntryKind::Page;
    EntryPage page = EntryPage::InReal1;
    QString label1;     // the labels the entry sets (empty: the page's fixed captions)
    QString label2;
};

/// What command n (1..50) needs.
EntrySetup entrySetup(int n);
/// The command as stored in the command table ("P  ", "NOT ").
QString storedCommand(int n);
/// The dialog's caption: the description + " (" + the stored command + ") ".
QString entryCaption(int n);
/// The help topic of command n: 100 + n.
inline int entryHelpTopic(int n) { return 100 + n; }

/// The choices of "BedTrans", in the list's order.
QStringList bedTransChoices();
/// The functions of "MFKT", tags 1..9.
QStringList mfktFunctions();

// --- Checks ------------------------------------------------------------------------------------

/// The message boxes a check refuses with.
enum class BoxKind {
    ConfirmOk,     // confirmation box with OK
    WarnRetry,     // warning box whose only button is Retry
    Plain,         // plain message
    InfoRetry,     // information box whose only button is Retry
    ConfirmRetry,  // confirmation box whose only button is Retry
    ErrorAbort,    // error box whose only button is Abort
    ErrorOk,       // the program's standard error box (a numeric error)
};

struct Refusal {
    QString text;
    BoxKind box = BoxKind::ConfirmOk;
    QString focus;   // object name of the field that gets the focus (empty: it stays)
};
/// The message of a refusal for the dialog seam. Whatever the answer, the entry stays refused.
ddc::Message refusalMessage(const Refusal& r, int helpContext = 0);

/// The field values of the notebook's pages, with the dialog's defaults.
struct EntryFields {
    ddc::RealFieldValue edrInReal1;
    ddc::RealFieldValue edrInReal2_1, edrInReal2_2;
    QString edtInR1S2;
    ddc::RealFieldValue edrInR1S2;
    QString edtInR2S2 = QStringLiteral("FREE");
    ddc::RealFieldValue edrInR2S2_1, edrInR2S2_2;
    ddc::IntFieldValue ediInInt1{1, false};
    ddc::IntFieldValue ediInInt2_1{1, false}, ediInInt2_2{1, false};
    ddc::IntFieldValue ediInIntB{1, false};
    int senInIntB = 1;
    QString edtInS;
    QString edtPVECmd = QStringLiteral("M");
    ddc::RealFieldValue edrPVECmd;
    QString edtFEHACmd = QStringLiteral("FREE");
    ddc::IntFieldValue ediFEHACmd_1{1, false};
    int senFEHACmd_1 = 0;
    int senFEHACmd_2 = 1;
    ddc::IntFieldValue ediFEHACmd_2{1, false};
    int mfkt = 0;             // tag of the first marked function, 0 when none is marked
    QString cboBedTrans1;     // the choice, empty when none is made
    QString edtBedTrans1;
    QString edtMarkeCmd;
};

/// Whether a symbol is already defined (for "InR1S2").
using SymbolKnown = std::function<bool(const QString& symbol)>;

struct EntryResult {
    enum Outcome { Insert, Refuse, SecondStage };
    Outcome outcome = Refuse;
    QStringList lines;          // Insert: the lines, in order
    Refusal refusal;            // Refuse
    QString symbol;             // InR1S2: the symbol in upper case (stage 2 and its insert)
    bool addSymbol = false;     // Insert after stage 2: the symbol is new to the editor
};

/// The check of command n's page when OK is pressed. For "InR1S2" `secondStage` tells whether
/// the symbol field is already locked (stage 2), and `known` answers stage 1's question.
EntryResult checkEntry(int n, const EntryFields& f, bool secondStage = false, const SymbolKnown& known = {});
/// The line of a command inserted at once.
QString immediateLine(int n);

} // namespace zeptor
