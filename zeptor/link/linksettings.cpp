/*
 * Reads the link's section of the ini file into a LinkSettings value and lists the telephony names
 * from it. Empty slots are skipped, so a device's place in the vector can differ from its key
 * number: with only Telefon2 set, that device becomes entry 0.
 */
#include "zeptor/link/linksettings.h"

#include "common/inifile.h"

namespace zeptor {

LinkSettings readLinkSettings(const ddc::IniFile* ini)
{
    LinkSettings s;
    if (!ini)
        return s;
    for (int i = 0; i < 4; ++i) {
        const QString key = QStringLiteral("COM") + QString::number(i + 1);
        s.comDevices[static_cast<std::size_t>(i)] = ini->readString(kLinkSection, key, s.comDevices[static_cast<std::size_t>(i)]);
    }
    for (int i = 1; i <= kMaxTelephonyDevices; ++i) {
        const QString n = QString::number(i);
        const QString dev = ini->readString(kLinkSection, QStringLiteral("Telefon") + n, QString()).trimmed();
        if (dev.isEmpty())
            continue;
        TelephonyDevice d;
        d.device = dev;
        d.name = ini->readString(kLinkSection, QStringLiteral("TelefonName") + n, dev);
        const int baud = ini->readInteger(kLinkSection, QStringLiteral("TelefonBaud") + n, 115200);
        // Tested while still signed, since a negative entry would become a huge unsigned speed; 0
        // and below fall back to 115200.
        d.baud = baud > 0 ? static_cast<std::uint32_t>(baud) : 115200;
        s.telephony.push_back(d);
    }
    return s;
}

QStringList telephonyDeviceNames(const LinkSettings& s)
{
    QStringList names;
    for (const TelephonyDevice& d : s.telephony)
        names << d.name;
    return names;
}

} // namespace zeptor
