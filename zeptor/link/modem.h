#pragma once
// The Hayes modem dialogue of the link: the commands and their time-outs, when a modem reply is
// complete, and the dial-up and hang-up steps as pure decisions over the link state and the reply
// text (the link applies them).

#include "zeptor/project/komuzustand.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zeptor {

enum TModemCommand : std::uint8_t { mcATZ0 = 0, mcATE0, mcATX0Q0M0, mcDial, mcPPP, mcATH0 };

struct ModemCommandDef {
    QByteArray bytes;
    int timeoutMs = 5000;
};
/// The bytes of a modem command ("ATDT" + number + CR for the dial) and its time-out.
ModemCommandDef modemCommand(TModemCommand c, const QString& Phonenumb);

/// A modem reply is complete when it ends in CR LF and the byte before them is there and is no CR
/// (the echo of a command ends in CR CR LF). A lone CR LF completes nothing.
bool modemReplyComplete(const std::uint8_t* buf, std::size_t n);

/// One step of the modem dialogue.
struct ModemStep {
    std::optional<int> statusLine;           // TEXTAUS code to show first
    std::optional<TKomuZustand> next;        // the state to enter
    std::optional<TModemCommand> send;       // the command to send then
    bool connected = false;                  // CONNECT: the context's first state follows
    bool failure = false;                    // ModemFehler
    bool hangUpFailure = false;              // ModemAbbauFehler
    bool hungUp = false;                     // the hang-up is complete
};

/// The step for a complete reply in a modem state (40..54).
ModemStep modemReply(TKomuZustand state, const QByteArray& reply);
/// The step for a time-out in a modem state.
ModemStep modemTimeout(TKomuZustand state);
/// The first modem state of a dial-up's context (41..43 give 40, 45..47 give 44, 49..51 give 48).
TKomuZustand modemContextStart(TKomuZustand state);
/// The first state of the operation after CONNECT: kzSlavezustandGet1, kzVisuGet1 or kzPROGGet1.
TKomuZustand stateAfterConnect(TKomuZustand state);

} // namespace zeptor
