/*
 * Maps numeric codes and flags to the German texts of the link window, the upload memo, the error
 * panel and the retry questions. The functions keep no state, so a text depends on the arguments
 * alone; retryQuestionText builds on CRCErrorText. An unknown code yields an empty optional or
 * list, which a caller has to tell apart from a text to show. A \r inside a text is a line break.
 */
#include "zeptor/link/linktexts.h"

namespace zeptor {

std::optional<StatusLine> statusLine(int code, const QString& number)
{
    using L = LinkLabel;
    using M = LinkMark;
    // The image belongs to the step before the line: reaching L2 marks image 1 Ok, because the
    // next step begins only after the last one succeeded. Failures all go to L4 and cancel the
    // image of the step that failed, so 54 marks image 1 and 56 marks image 3.
    switch (code) {
    case 50: return StatusLine{L::L1, QStringLiteral("Modem-Reset"), 0, M::None, false};
    case 51: return StatusLine{L::L2, QStringLiteral("Modem wird initialisiert"), 1, M::Ok, false};
    case 52: return StatusLine{L::L3, QStringLiteral("Modem w\u00e4hlt ") + number, 2, M::Ok, false};
    case 53: return StatusLine{L::L4, QStringLiteral("Initialisierung fehlerhaft !"), 2, M::Cancel, false};
    case 54: return StatusLine{L::L4, QStringLiteral("Keine Verbindung. Modem \u00fcberpr\u00fcfen!"), 1, M::Cancel, false};
    case 55: return StatusLine{L::L4, QStringLiteral("Connect!"), 3, M::Ok, false};
    case 56: return StatusLine{L::L4, QStringLiteral("Keine Verbindung erreicht!"), 3, M::Cancel, false};
    case 60: return StatusLine{L::L1, QStringLiteral("Modem wird initialisiert"), 0, M::None, false};
    case 61: return StatusLine{L::L2, QStringLiteral("Modem w\u00e4hlt"), 1, M::Ok, false};
    case 62: return StatusLine{L::L3, QStringLiteral("Verbindung wird ge\u00f6ffnet"), 2, M::Ok, false};
    case 63: return StatusLine{L::L4, QStringLiteral("Connect!"), 3, M::Ok, false};
    case 71: return StatusLine{L::L4, QStringLiteral("Modem kann nicht initialisiert werden!"), 1, M::Cancel, true};
    case 72: return StatusLine{L::L4, QStringLiteral("Fehler beim w\u00e4hlen!"), 2, M::Cancel, true};
    case 73: return StatusLine{L::L4, QStringLiteral("Fehler beim Aufbau der Verbindung!"), 3, M::Cancel, true};
    default: return std::nullopt;
    }
}

QStringList memoLines(int code, const QString& fileName, std::uint32_t L, std::uint32_t BaudRate)
{
    // fileName is used by codes 8 to 10 only, L and BaudRate by 11 only, so the defaults of the
    // last two do for the rest.
    switch (code) {
    case 8:
        return {QStringLiteral("  Eine Datei, bestehend aus:"), QString(), QStringLiteral("  ") + fileName + QStringLiteral(" + Zeit und Datum")};
    case 9:
        return {QStringLiteral("   und"), QStringLiteral("  ") + fileName + QStringLiteral("   ")};
    case 10:
        return {QString(), QStringLiteral("((  ") + fileName + QStringLiteral(" nicht gefunden !! ))")};
    // 57600 bytes at 9600 baud give 10.0 * 57600 / 9600 / 60 = 1.00 minutes. The factor is a
    // double, so a large L cannot overflow 32 bits in the product.
    case 11: {
        // Ten bits a byte on the line (start, eight data bits, stop).
        const QString minutes = BaudRate > 0 ? QString::number(10.0 * L / BaudRate / 60.0, 'f', 2) : QStringLiteral("?");
        return {QStringLiteral("               ... ist auf dem Weg zum Slave !"),
                QStringLiteral("  Gesamtl\u00e4nge:   ") + QString::number(L) + QStringLiteral(" Bytes"),
                QStringLiteral("  Wartezeit ca.   ") + minutes + QStringLiteral(" min")};
    }
    default:
        return {};
    }
}

QString CRCErrorText(std::uint8_t bits)
{
    // The bit order runs against the CRC numbers: bit 1 stands for CRC4, bit 8 for CRC1. A value
    // of 10 gives the CRC3 and CRC1 texts in that order; higher bits are ignored, and 0 gives an
    // empty string.
    QStringList parts;
    if (bits & 1)
        parts << QStringLiteral("Fehler in letzter Antwort (CRC4)");
    if (bits & 2)
        parts << QStringLiteral("Antwort geh\u00f6rt nicht zum letzten Kommando (CRC3)");
    if (bits & 4)
        parts << QStringLiteral("Fehler bei Daten\u00fcbertragung zum PC (CRC2)");
    if (bits & 8)
        parts << QStringLiteral("Fehler bei Daten\u00fcbertragung zur Steuerung (CRC1)");
    return parts.join(QStringLiteral(", "));
}

QString retryQuestionText(const QString& text, std::uint8_t errorBits)
{
    // Closes the parenthesis that text must leave open; with errorBits 0 nothing stands between
    // the two.
    return text + CRCErrorText(errorBits) + QStringLiteral(")\rNeuer Versuch?");
}

std::optional<QString> errorPanelCaption(int code, bool adsp2191)
{
    switch (code) {
    case 2: return QStringLiteral("Falsche Antwort (... mehr Werte erwartet oder CRC-Fehler)");
    case 3: return QStringLiteral("Programm nicht eingelesen (*.ddc / *.var / *.msp)");
    case 4:
        return adsp2191 ? QStringLiteral("Verbindung unterbrochen! Die Steuerung antwortet nicht mehr...")
                        : QStringLiteral("Verbindung unterbrochen! M\u00f6glicherweise MODEM-Kontakt ");
    case 5: return QStringLiteral("Fehler bei InfoCommand");
    case 6: return QStringLiteral("Fehler bei Start / Stop / Weiter");
    case 7: return QStringLiteral("Fehler bei SetCommand");
    default: return std::nullopt;
    }
}

std::optional<QString> keineVerbindungText(std::uint8_t Param3)
{
    const QString q = QStringLiteral("Keine \u00dcbertragung zur Steuerung m\u00f6glich \rBitte COM1/2 .. Baudrate .. \u00fcberpr\u00fcfen...\r    Neuer Versuch?");
    if (Param3 == 0)
        return q;
    if (Param3 == 1)
        return QStringLiteral("engl.: ") + q;
    return std::nullopt;
}

QString noModemPanelText(bool adsp2191)
{
    return adsp2191 ? QStringLiteral(" ") : QStringLiteral("Keine Modemverbindung");
}

QString modemPanelText(const QString& number)
{
    return QStringLiteral("Modemverbindung mit ") + number;
}

QString telephonyPanelText(const QString& number, std::uint32_t rate)
{
    return QStringLiteral("Modemverbindung mit ") + number + QStringLiteral(" (") + QString::number(rate) + QStringLiteral(" Baud)");
}

} // namespace zeptor
