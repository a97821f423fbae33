#pragma once
// How an entry of the main window starts work on the controller, as one decision over the
// configuration: whether the open link is reused, which transport, whether to dial, the first
// state and the first command.
//
// Port codes (`Param1`): 0..3 are the serial ports COM1..COM4 (a Hayes modem on that port with
// `Modembetrieb` 1); 4 and above are the telephony devices Param1 - 4, which are always dialled.

#include "zeptor/link/frames.h"
#include "zeptor/project/komuzustand.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zeptor {

enum class LinkContext { StateRead, Visualisation, ProgramTransfer, FirmwareAdsp };
enum class LinkTransportKind { Serial, Hayes, Telephony };

/// The caption of the entry that starts a context ("M-S Zustand" ...).
QString linkContextCaption(LinkContext c);

struct LinkStartInput {
    LinkContext context = LinkContext::StateRead;
    std::uint8_t CGen_aktiv = 0;
    bool connected = false;          // the modem tool button is enabled
    std::uint8_t Modembetrieb = 0;
    std::uint8_t Param1 = 0;
    std::uint8_t Proz_Typ = 0;
    bool checkCodeGeneration = true; // false for the transfer after the translator's OK
};

struct LinkStart {
    /// The precondition failed: the warning is shown and nothing else happens.
    std::optional<QString> refused;
    bool reuse = false;              // the connected link serves the operation unchanged
    LinkTransportKind transport = LinkTransportKind::Serial;
    int serialPort = 0;              // 0..3 (COM1..COM4)
    int telephonyDevice = -1;        // Param1 - 4
    bool dial = false;               // a dial-up comes first
    TKomuZustand firstState = kzNone;        // the state entered now (a modem state when dialling Hayes)
    std::optional<TCommandType> firstCommand; // sent now; mcATZ0 goes first when dialling Hayes
    /// After a telephony connect: the state and command that follow (nothing: the firmware change,
    /// whose download comes with its own work).
    TKomuZustand afterConnectState = kzNone;
    std::optional<TCommandType> afterConnectCommand;
};

LinkStart decideLinkStart(const LinkStartInput& in);

/// The warnings when code generation is off (the firmware's wording has no blank before "für").
QString masterSlaveWarning(bool firmware);

} // namespace zeptor
