/*
 * Keeps sixteen captions and value texts, where writes collect in a buffer that becomes visible
 * only on refresh.
 */
#include "zeptor/visualisation/minimonitor.h"

#include "zeptor/visualisation/visualis.h"

namespace zeptor {

namespace {
constexpr int kTextLength = 7;
}

MiniMonitor::MiniMonitor()
{
    lblVar.fill(QStringLiteral("----"));
    lblWert.fill(QStringLiteral("-00.000"));
}

// Resets the buffer and picks captions by AusgModus; values other than 0, 1 and 2 leave them
// unchanged.
void MiniMonitor::activate(const Pelk1glb& g)
{
    WerteBuffer.fill(QStringLiteral("0.000"));
    for (std::size_t k = 0; k < 16; ++k) {
        if (g.AusgModus == 0)
            lblVar[k] = g.Zuweis_Z[k];
        else if (g.AusgModus == 1)
            lblVar[k] = g.Zuweis_B[k];
        else if (g.AusgModus == 2)
            lblVar[k] = g.Zuweis_U[k];
    }
    Aktiv = true;
    refresh();
}

// Entries count from 1; writes before activation are dropped.
void MiniMonitor::write(int entry, const QString& text)
{
    if (!Aktiv || entry < 1 || entry > 16)
        return;
    WerteBuffer[static_cast<std::size_t>(entry - 1)] = text.left(kTextLength);
}

void MiniMonitor::refresh()
{
    lblWert = WerteBuffer;
}

// The callbacks capture this, so the monitor must outlive their use.
void MiniMonitor::attach(Visualis& v)
{
    v.miniMonitorAktiv = [this] { return Aktiv; };
    v.miniMonitorText = [this](int entry, const QString& text) { write(entry, text); };
}

} // namespace zeptor
