#pragma once
// The link's status lines and texts: the lines of the link window (`TEXTAUS`), the transfer
// dialog's memo lines of the upload, the error panel's captions (`FehlerMelden`), the texts of the
// ADSP error bits (`CRCErrorText`) and the retry questions.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zeptor {

/// Where a status line goes in the link window.
enum class LinkLabel { None, L1, L2, L3, L4 };
enum class LinkMark { None, Ok, Cancel };

/// One status line of the link window (codes 50..56, 60..63, 71..73).
struct StatusLine {
    LinkLabel label = LinkLabel::None;
    QString text;
    int image = 0;              // I1..I3, 0 none
    LinkMark mark = LinkMark::None;
    bool enableRetry = false;   // 71..73: "Wiederholen" enabled and the default cursor
};
/// The status line of `code`; nothing for a code that is no status line of the link window.
/// `number` is the telephone number of line 52.
std::optional<StatusLine> statusLine(int code, const QString& number = QString());

/// Memo lines of the upload (codes 8..11). `minutes` of code 11: 10 * L / rate / 60 with two
/// decimals (nothing known when the rate is 0: "?").
QStringList memoLines(int code, const QString& fileName, std::uint32_t L = 0, std::uint32_t BaudRate = 0);

/// `CRCErrorText`: the texts of the set bits in the order 1, 2, 4, 8, joined by ", ".
QString CRCErrorText(std::uint8_t bits);

/// The retry question built from a text ending in "\r(": the error texts, ")", a line break and
/// "Neuer Versuch?".
QString retryQuestionText(const QString& text, std::uint8_t errorBits);

/// The error panel's caption for `FehlerMelden` (code); nothing for a code that leaves it.
std::optional<QString> errorPanelCaption(int code, bool adsp2191);

/// `Keine_Verbindung`'s question for the language `Param3` (0 German, 1 the same prefixed
/// "engl.: "); nothing for any other value (no question; the answer is No).
std::optional<QString> keineVerbindungText(std::uint8_t Param3);

/// Status panel 4 of the main window without a modem connection.
QString noModemPanelText(bool adsp2191);
/// Status panel 4 with a Hayes connection up.
QString modemPanelText(const QString& number);
/// Status panel 4 with a telephony connection up.
QString telephonyPanelText(const QString& number, std::uint32_t rate);

/// Texts of the link window and of the lifecycle.
namespace linktext {
inline const QString kCaption = QStringLiteral("Modemverbindung");
inline const QString kDialHeading = QStringLiteral("Modemverbindung wird aufgebaut ...");
inline const QString kHangUpHeading = QStringLiteral("Die Modemverbindung wird abgebaut ... ");
inline const QString kHangUpFailed = QStringLiteral("Fehler beim Abbau\rder Modemverbindung.");
inline const QString kFatal = QStringLiteral("Fataler Fehler in der Steuerung !");
inline const QString kTransferCaption = QStringLiteral("\u00dcbertragung l\u00e4uft ...");
inline const QString kRetry = QStringLiteral("Wiederholen");
inline const QString kCancel = QStringLiteral("Abbrechen");
/// A new operation while one runs.
inline const QString kBusy = QStringLiteral("Die Verbindung zur Steuerung ist belegt.\rBitte warten Sie, bis die laufende Operation beendet ist.");
} // namespace linktext

} // namespace zeptor
