/*
 * Turns the configuration into a plain plan for starting work on the controller, without touching
 * a port itself. decideLinkStart checks the code generation first, then picks the transport from
 * the port code, then decides between reusing and dialling, and last takes the states and commands
 * from the context. A caller has to look at refused before anything else, because the other fields
 * keep their defaults then.
 */
#include "zeptor/link/linkstart.h"

namespace zeptor {

QString linkContextCaption(LinkContext c)
{
    switch (c) {
    case LinkContext::StateRead: return QStringLiteral("M-S Zustand");
    case LinkContext::Visualisation: return QStringLiteral("M-S Visualisierung");
    case LinkContext::ProgramTransfer: return QStringLiteral("M-S Einstellungen senden");
    case LinkContext::FirmwareAdsp: return QStringLiteral("Firmware");
    }
    return QString();
}

QString masterSlaveWarning(bool firmware)
{
    return firmware ? QStringLiteral("Master-Slave nicht m\u00f6glich!\rKeine Codeerzeugung (Implementierung)f\u00fcr Zielsystem eingeschaltet.")
                    : QStringLiteral("Master-Slave nicht m\u00f6glich!\rKeine Codeerzeugung (Implementierung) f\u00fcr Zielsystem eingeschaltet.");
}

LinkStart decideLinkStart(const LinkStartInput& in)
{
    LinkStart s;
    const bool firmware = in.context == LinkContext::FirmwareAdsp;
    if (in.checkCodeGeneration && in.CGen_aktiv != 1) {
        s.refused = masterSlaveWarning(firmware);
        return s;
    }
    const bool adsp = in.Proz_Typ == 1;
    // The port code wins over Modembetrieb: with Param1 5 and Modembetrieb 1 the plan is telephony
    // device 1, not a Hayes modem. serialPort stays 0 then and names no chosen port.
    if (in.Param1 >= 4) {
        s.transport = LinkTransportKind::Telephony;
        s.telephonyDevice = in.Param1 - 4;
    } else {
        s.transport = in.Modembetrieb == 1 ? LinkTransportKind::Hayes : LinkTransportKind::Serial;
        s.serialPort = in.Param1;
    }
    s.reuse = in.connected;
    // A plain serial line is never dialled, so unconnected it starts directly, as a reused link
    // does.
    s.dial = !in.connected && s.transport != LinkTransportKind::Serial;

    TKomuZustand direct = kzNone, modem = kzNone;
    std::optional<TCommandType> first;
    switch (in.context) {
    case LinkContext::StateRead:
        direct = kzSlavezustandGet1;
        modem = kzSZModem1;
        first = adsp ? cmdSetTime : GetCommand32;
        s.afterConnectState = kzSlavezustandGet1;
        s.afterConnectCommand = GetCommand32;
        break;
    case LinkContext::Visualisation:
        direct = kzVisuGet1;
        modem = kzVIModem1;
        first = GetCommand32;
        s.afterConnectState = kzVisuGet1;
        s.afterConnectCommand = GetCommand32;
        break;
    case LinkContext::ProgramTransfer:
        direct = kzPROGGet1;
        modem = kzPRModem1;
        first = adsp ? cmdSetTime : GetCommand32;
        s.afterConnectState = kzPROGGet1;
        s.afterConnectCommand = GetCommand32;
        break;
    case LinkContext::FirmwareAdsp:
        direct = kzFirmwareStop;
        // Shares the dial-up states of StateRead, so the modem state alone does not tell the two
        // contexts apart.
        modem = kzSZModem1;
        first = cmdStop;
        break;
    }
    if (s.dial && s.transport == LinkTransportKind::Hayes) {
        s.firstState = modem;
    } else if (s.dial) {
        s.firstState = kzNone;   // the telephony dial-up holds no link state
    } else {
        s.firstState = direct;
        s.firstCommand = first;
    }
    return s;
}

} // namespace zeptor
