/*
 * Drives a Hayes modem through dial-up and hang-up as a table of states, without sending or
 * waiting itself. Each reply or timeout goes through step, which returns the status line, the next
 * state and the command to send; modemCommand then gives its bytes. The first command of a
 * sequence is the caller's to send, as a step only names what follows an answer. On connected,
 * next stays empty and stateAfterConnect gives the state to go on with.
 */
#include "zeptor/link/modem.h"

namespace zeptor {

ModemCommandDef modemCommand(TModemCommand c, const QString& Phonenumb)
{
    switch (c) {
    case mcATZ0: return {QByteArrayLiteral("ATZ0\r"), 5000};
    case mcATE0: return {QByteArrayLiteral("ATE0\r"), 5000};
    case mcATX0Q0M0: return {QByteArrayLiteral("ATX0Q0M0\r"), 5000};
    case mcDial: return {QByteArrayLiteral("ATDT") + Phonenumb.toLatin1() + '\r', 25000};
    case mcPPP: return {QByteArrayLiteral("+++"), 5000};
    case mcATH0: return {QByteArrayLiteral("ATH0\r"), 5000};
    }
    return {};
}

bool modemReplyComplete(const std::uint8_t* buf, std::size_t n)
{
    // While echo is on, "ATZ0\r" followed by the "\r\n" that opens the answer ends in "\r\r\n" and
    // is not complete yet; "OK\r\n" is. The length test comes first, as it guards the indexes.
    return n >= 3 && buf[n - 2] == '\r' && buf[n - 1] == '\n' && buf[n - 3] != '\r';
}

namespace {

/// The step of a dial-up context; `base` is its first modem state.
ModemStep dialStep(int offset, const QByteArray& reply, bool timedOut)
{
    ModemStep s;
    const bool ok = !timedOut && reply.contains("OK");
    switch (offset) {
    case 0:
        if (ok) {
            s.statusLine = 51;
            // Only an offset within the sequence, not yet a real state; step adds the base.
            s.next = TKomuZustand(1);
            s.send = mcATE0;
        } else {
            s.statusLine = 54;
            s.failure = true;
        }
        break;
    case 1:
        if (ok) {
            s.next = TKomuZustand(2);
            s.send = mcATX0Q0M0;
        } else {
            s.statusLine = 53;
            s.failure = true;
        }
        break;
    case 2:
        if (ok) {
            s.statusLine = 52;
            s.next = TKomuZustand(3);
            s.send = mcDial;
        } else {
            s.statusLine = 53;
            s.failure = true;
        }
        break;
    default:
        // An answer without CONNECT, such as BUSY, ends the attempt just as a timeout does.
        if (!timedOut && reply.contains("CONNECT")) {
            s.statusLine = 55;
            s.connected = true;
        } else {
            s.statusLine = 56;
            s.failure = true;
        }
        break;
    }
    return s;
}

ModemStep step(TKomuZustand state, const QByteArray& reply, bool timedOut)
{
    if (state >= kzSZModem1 && state <= kzPRModem4) {
        // Relies on the three dial-up groups following one another with four consecutive states
        // each: kzVIModem2 gives offset 1, and OK leads by offset 2 to kzVIModem3.
        const int base = state < kzVIModem1 ? kzSZModem1 : state < kzPRModem1 ? kzVIModem1 : kzPRModem1;
        ModemStep s = dialStep(state - base, reply, timedOut);
        if (s.next)
            s.next = TKomuZustand(base + *s.next);
        return s;
    }
    ModemStep s;
    const bool ok = !timedOut && reply.contains("OK");
    if (!ok) {
        s.hangUpFailure = true;
        return s;
    }
    switch (state) {
    case kzAbModem1: s.next = kzAbModem2; s.send = mcATH0; break;
    case kzAbModem2: s.next = kzAbModem3; s.send = mcATZ0; break;
    case kzAbModem3: s.next = kzNone; s.hungUp = true; break;
    default: break;
    }
    return s;
}

} // namespace

ModemStep modemReply(TKomuZustand state, const QByteArray& reply)
{
    return step(state, reply, false);
}

ModemStep modemTimeout(TKomuZustand state)
{
    return step(state, QByteArray(), true);
}

TKomuZustand modemContextStart(TKomuZustand state)
{
    if (state >= kzSZModem1 && state <= kzSZModem4)
        return kzSZModem1;
    if (state >= kzVIModem1 && state <= kzVIModem4)
        return kzVIModem1;
    if (state >= kzPRModem1 && state <= kzPRModem4)
        return kzPRModem1;
    return state;
}

TKomuZustand stateAfterConnect(TKomuZustand state)
{
    if (state >= kzVIModem1 && state <= kzVIModem4)
        return kzVisuGet1;
    if (state >= kzPRModem1 && state <= kzPRModem4)
        return kzPROGGet1;
    return kzSlavezustandGet1;
}

} // namespace zeptor
