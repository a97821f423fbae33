// Figure files and scaling headers from arbitrary bytes: the reader, a plotter drawing the
// figure, its header taken as the stored scaling, and a protocol display of the records.
#include "controls/xyplot/figurefile.h"
#include "controls/xyplot/xyplotter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

void put(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');

    // The reader on its own, in memory and streamed.
    auto whole = xyplot::parseFigure(data, size);
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    xyplot::FigureReader rd(&buf);
    xyplot::SpeicherKopf kopf{};
    if (rd.readKopf(kopf) != whole.has_value())
        __builtin_trap();
    xyplot::TSpeicherdaten r;
    std::size_t n = 0;
    while (rd.next(r))
        ++n;
    if (whole && (n != whole->records.size() || rd.trailingBytes() != whole->trailingBytes))
        __builtin_trap();

    // A plotter drawing the file, with the marker and erase line in use.
    const QString fig = base + "f.str";
    put(fig, data, size);
    xyplot::XYPlotter p;
    p.setAutoSkalierungX(size % 2 == 0);
    p.setLoeschart(xyplot::TLoeschart::laLinie);
    p.setKursor(xyplot::TMarkierung::mrLinie);
    p.SetSpeichertiefe(120);
    (void)p.loadFigure(fig);
    p.ImgMouseDown(10, 10);
    p.ImgMouseMove(100000, -100000);
    p.ImgMouseUp(5, 5);

    // The same bytes as the header that keeps the scaling, then live points.
    xyplot::XYPlotter q;
    q.setKopfdatei(fig);
    q.setAutoSkalierungX(true);
    q.setAutoSkalierungY(true);
    q.SetSpeichertiefe(10);
    q.setKursor(xyplot::TMarkierung::mrPunkt);
    const std::size_t points = whole ? std::min<std::size_t>(whole->records.size(), 64) : 0;
    for (std::size_t i = 0; i < points + 3; ++i) {
        const xyplot::TSpeicherdaten pt = i < points ? whole->records[i] : xyplot::TSpeicherdaten{1, 1};
        q.setXWert(pt.x);
        q.setYWert(pt.y);
        q.NeuerPunkt();
    }

    // The records as a protocol filled by a window.
    if (whole) {
        xyplot::XYPlotter pr;
        pr.setAutoSkalierungX(true);
        pr.setAutoSkalierungY(true);
        pr.SetSpeichertiefe(static_cast<std::int16_t>(std::min<std::size_t>(whole->records.size(), 200)));
        auto st = pr.Speicherdaten();
        for (std::size_t i = 0; i < st.size(); ++i)
            st[i] = whole->records[i];
        pr.Protokollwerte_anzeigen();
        pr.Protokollwerte_filtern(2);
        pr.NVRAM_Werte_anzeigen(1);
        pr.NVRAM_Werte_anzeigen(0);
    }
    return 0;
}
