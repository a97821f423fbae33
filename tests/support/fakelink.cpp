/*
 * Carries values between a map of controller variables and the visualisation's buffers, with no
 * thread or timer of its own: one call of reply() is one whole cycle. reply() looks up the
 * addresses the visualisation asks for, runs its display cycle and ends in serve(), which acts on
 * the pending request. A value written through setValue() lands in the same map, so it comes back
 * with the next reply() if its address is still shown. The polling flag gates the cycle: a course
 * read clears it and select_command() sets it again.
 */
#include "tests/support/fakelink.h"

#include <cmath>

namespace zeptor::test {

FakeLink::FakeLink(Visualis& v) : v_(v)
{
    v_.link = this;
}

// The pointer is cleared only if it still names this object, so a link installed later stays in
// place.
FakeLink::~FakeLink()
{
    if (v_.link == this)
        v_.link = nullptr;
}

void FakeLink::select_command(TCommandType c)
{
    switch (c) {
    case GetCommand32: commands << "GetCommand32"; break;
    case GetCommand: commands << "GetCommand"; break;
    case cmdGetVisu: commands << "cmdGetVisu"; break;
    default: commands << "command " + QString::number(c); break;
    }
    // Each command resumes polling, including those recorded only by number.
    polling = true;
}

void FakeLink::reply()
{
    // While polling is paused nothing moves: the ring position, the display and a pending request
    // stay as they are.
    if (!polling)
        return;
    Pelk1glb& g = v_.g;
    // The 80C166 type fills only the first 8 entries of each field; the entries behind them keep
    // their earlier content.
    const std::size_t k = g.isAdsp2191() ? 16 : 8;
    // The position runs from 1 to 1024 and wraps: 1023 becomes 1024, and 1024 % 1024 + 1 gives 1.
    if (running)
        g.MSring = g.MSring % 1024 + 1;
    const common_RT_type& rt = v_.bind.Common_RT_mem;
    // An address without a variable reads as 0. find() is used so that reading does not add
    // entries to the map.
    auto at = [&](std::uint16_t address) {
        const auto it = variables.find(address);
        return it == variables.end() ? 0 : it->second;
    };
    // A ring position outside the course buffer falls back to point 1, which keeps the index valid
    // before a start and above kCoursePoints.
    const int point = g.MSring >= 1 && g.MSring <= kCoursePoints ? g.MSring : 1;
    for (std::size_t i = 0; i < k; ++i) {
        g.Ausgfeld_B[i] = at(rt.BalkenAnz_adr[i]);
        g.Ausgfeld_Z[i] = at(rt.GrafikAnz_adr[i]);
        v_.course.fkt(point)[i] = at(rt.GrafikAnz_adr[i]);
    }
    if (g.LGBADglb <= maxLGBAD)
        v_.LGBAD[g.LGBADglb] = devices[g.LGBADglb];
    // The display cycle comes before serve(), so it still runs in the old mode, and a request it
    // raises is served within the same reply.
    v_.Anzeige(static_cast<std::uint16_t>(g.MSring));
    serve();
}

void FakeLink::setValue(std::uint16_t address, long double value)
{
    // Both types take the value with 10 fractional bits here; the ADSP 2191 type sends it with 16
    // more. The controller keeps its variables with 26 fractional bits.
    const bool adsp = v_.g.isAdsp2191();
    // For 1.5 the 80C166 type sends 1536 and stores 1536 * 65536 = 100663296; the ADSP 2191 type
    // sends and stores 100663296 directly. On the 80C166 type anything finer than 1/1024 is cut
    // off towards zero. With 26 fractional bits the 32-bit variable holds values from -32 to just
    // under 32.
    const long double sentValue = std::trunc(value * 1024.0L * (adsp ? 65536.0L : 1.0L));
    // The address is written in hexadecimal and the value in decimal: 1.5 to address 0x1a2 on the
    // 80C166 type gives "1a2=1536".
    sent << QString::number(address, 16) + "=" + QString::number(static_cast<long long>(sentValue));
    variables[address] = static_cast<std::int32_t>(adsp ? sentValue : sentValue * 65536.0L);
}

void FakeLink::serve()
{
    Pelk1glb& g = v_.g;
    TfrmZeptorState& st = v_.main;
    const TVisuZustand r = st.VisuZuStand;
    if (!g.isAdsp2191() && (r == vzSetLG || r == vz_Nox))
        return;   // the 80C166 type serves up to vzBalken
    const common_RT_type& rt = v_.bind.Common_RT_mem;
    TechnologyView& t = v_.tech;
    switch (r) {
    case vzNone:
        return;
    case vzStop:
        running = false;
        served << "Stop";
        break;
    case vzStart:
        running = true;
        // The next reply() advances before it uses the position, so the first point written after
        // a start is 2. vzWeiter leaves the position alone and goes on from there.
        g.MSring = 1;
        served << "Start";
        break;
    case vzWeiter:
        running = true;
        served << "Weiter";
        break;
    case vzClose:
        v_.closeSave();
        st.Komuzustand = kzVisuClose;
        served << "Close";
        break;
    case vzLGChange:
        g.LGBADglb = ChangeLG(g.LGBADglb, v_.changeLGvalue);
        served << "LGChange";
        break;
    // In another mode the page stays, but the request still counts as served and is cleared.
    case vzPageChange:
        if (g.AusgModus == 2)
            t.GeheZuSeite_U(t.NeueSeite_U);
        served << "PageChange";
        break;
    case vzSetWert:
        if (g.AusgModus == 2) {
            t.SchreibeWert_U(t.XXKompoNr, t.XXEingabe);
            const int half = g.isAdsp2191() ? 16 : 8;
            const int ref = t.XXRef;
            // References count from 1, first through the bar addresses and then through the curve
            // addresses. On the 80C166 type 8 is the last bar and 9 is GrafikAnz_adr[0]; on the
            // ADSP 2191 type that is 17. A reference outside the range sends nothing.
            if (ref >= 1 && ref <= 2 * half)
                setValue(ref <= half ? rt.BalkenAnz_adr[static_cast<std::size_t>(ref - 1)]
                                     : rt.GrafikAnz_adr[static_cast<std::size_t>(ref - half - 1)],
                         t.XXWert);
        } else if (g.Sendindex >= 1 && g.Sendindex <= 16) {
            const auto i = static_cast<std::size_t>(g.Sendindex - 1);
            // The bar value already has 26 fractional bits and is divided by 2^26, because
            // setValue() takes the plain number: 67108864 becomes 1.0. The curve value is passed
            // on unscaled.
            if (g.AusgModus == 1)
                setValue(rt.BalkenAnz_adr[i], static_cast<long double>(v_.XXBalkenWert) / 67108864.0L);
            else
                setValue(rt.GrafikAnz_adr[i], v_.XXZeitWert);
        }
        served << "SetWert";
        break;
    case vzSetVar:
        served << "SetVar";
        break;
    case vz_Nox:
        // The sensor data request: a set command with page, address and value 0.
        sent << "0=0";
        served << "Nox";
        break;
    case vzSetLG:
        if (g.LGBADglb <= maxLGBAD)
            devices[g.LGBADglb] = v_.XXLG;
        served << "SetLG";
        break;
    case vzTechnologie:
        // AusgModus still names the view that is open, so that view is left before the new one is
        // set up.
        if (g.AusgModus == 0)
            v_.LeaveGrafik_fenster();
        else if (g.AusgModus == 1)
            v_.LeaveBalken_fenster();
        // The name is derived from the simulation file only when none is set, and before
        // InitUser_fenster() runs.
        if (t.ProjektName_U.isEmpty())
            t.ProjektName_U = projectBaseName(g.Simfile);
        t.InitUser_fenster();
        served << "Technologie";
        break;
    case vzBalken:
    case vzZeitverlauf:
        if (g.AusgModus == 2)
            t.LeaveUser_fenster();
        else if (g.AusgModus == 0)
            v_.LeaveGrafik_fenster();
        else
            v_.LeaveBalken_fenster();
        if (r == vzBalken)
            v_.InitBalken_fenster();
        else
            v_.InitGrafik_fenster();
        served << (r == vzBalken ? "Balken" : "Zeitverlauf");
        break;
    case vzGetWert: {
        // The course read: 512 points with 16 more fractional bits, the rest of the buffer 0.
        for (int p = 1; p <= kCoursePoints; ++p)
            for (int c = 1; c <= kCourseChannels; ++c)
                v_.course.fkt(p)[static_cast<std::size_t>(c - 1)] =
                    p <= 512 && course ? static_cast<std::int64_t>(course(p, c)) * 65536 : 0;
        // The state is settled before the viewer callback runs. If the callback sends a command,
        // polling is switched on again and must not be cleared afterwards; the return also skips
        // the common reset, so a request raised in the callback survives.
        st.Komuzustand = kzNone;
        polling = false;
        served << "GetWert";
        st.VisuZuStand = vzNone;
        if (openCourseViewer)
            openCourseViewer(1);
        return;
    }
    default:
        served << "Request " + QString::number(r);
        break;
    }
    st.VisuZuStand = vzNone;
}

} // namespace zeptor::test
