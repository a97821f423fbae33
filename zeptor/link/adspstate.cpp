/*
 * Turns raw controller status bytes into the label strings and fatal flags of an AdspStateReport,
 * and supplies German message texts, fixed or built around a file name. The texts and the `fatal`
 * flags share one index order.
 */
#include "zeptor/link/adspstate.h"

namespace zeptor {

const std::array<QString, 6>& adspFatalTexts()
{
    static const std::array<QString, 6> t = {
        QStringLiteral("Zeit\u00fcberschreitung, Tastzeit zu klein !"),
        QStringLiteral("Dienste einer vom AWP angeforderten IO-Karte werden nicht realisiert !"),
        QStringLiteral("CRC - Fehler im ZPRAMLG"),
        QStringLiteral("CRC - Fehler im System - ROM"),
        QStringLiteral("CRC - Fehler im Anwenderprogramm"),
        QStringLiteral("CRC - Fehler im externen Flash"),
    };
    return t;
}

// Needs at least eight readable bytes, since the highest index read is 7. Flags are set but not
// cleared, so a reused report keeps its old fatal bits. A byte 3 of 0x05 sets fatal[0] and
// fatal[2].
void fillControllerSide(AdspStateReport& r, const std::uint8_t* status)
{
    r.AWPZustandLabel = status[2] == 1 ? QStringLiteral("Run") : QStringLiteral("Stop");
    r.FirmwareAnwNrLabel = QString::number(status[6]);
    r.FirmwareVersionLabel = QString::number(status[7]);
    r.IOLabel = QString::number(status[1]);
    for (int b = 0; b < 6; ++b)
        if (status[3] & (1u << b)) {
            r.lblFatalrot = true;
            r.fatal[static_cast<std::size_t>(b)] = true;
        }
}

QString adsptext::crcDiffers(const QString& file)
{
    return QStringLiteral("Die Pr\u00fcfsumme des Anwenderprogrammes in der Steuerng\rstimmt mit der Pr\u00fcfsumme von\r") + file +
           QStringLiteral("\rnicht \u00fcberein !");
}

} // namespace zeptor
