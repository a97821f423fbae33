#pragma once
// The link's state (`Komuzustand`): which step of which operation on the controller is running.
// Every reply and every reply time-out is served by the state it finds; kzNone ignores both.
// Held in the main window's state (TfrmZeptorState) so that the link, the visualisation and the
// engine read and write the one value.

#include <cstdint>

namespace zeptor {

enum TKomuZustand : std::uint8_t {
    kzNone = 0,
    kzSlavezustandGet1, kzSlavezustandGet20, kzSlavezustandMSP,
    kzVisuGet1, kzVisuGet20, kzVisuMSP, kzVisuInfo, kzVisuGet, kzVisuStart, kzVisuStop, kzVisuWeiter,
    kzVisuClose, kzVisuLGChange, kzVisuPageChange, kzVisuVollGrafik, kzVisuProtokoll, kzVisuBackup,
    kzVisuSetWert, kzVisuSetLG, kzVisuGetTimeout,
    kzPROGGet1, kzPROGGet20, kzPROGMSP, kzProgStop, kzProgSend, kzProgInfo, kzProgStart,
    kzFirmwareStop, kzFirmwareGet, kzFirmware, kzFirmwareAA, kzUrladen,
    kzTimeSet,
    kzFlashGet1, kzFlashShreibenStop, kzFlashSchreiben, kzFlashLesen, kzFlashLoeschenStop, kzFlashLoeschen,
    kzSZModem1, kzSZModem2, kzSZModem3, kzSZModem4,
    kzVIModem1, kzVIModem2, kzVIModem3, kzVIModem4,
    kzPRModem1, kzPRModem2, kzPRModem3, kzPRModem4,
    kzAbModem1, kzAbModem2, kzAbModem3,
};

constexpr int kKomuZustandCount = 55;
static_assert(kzAbModem3 == kKomuZustandCount - 1);
static_assert(kzVisuClose == 12 && kzPROGGet1 == 21 && kzTimeSet == 33 && kzSZModem1 == 40 && kzAbModem1 == 52);

/// The Hayes dial-up and hang-up states (40..54).
constexpr bool isModemState(TKomuZustand z)
{
    return z >= kzSZModem1 && z <= kzAbModem3;
}

} // namespace zeptor
