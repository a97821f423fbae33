// The scatter-curve window's drawing on a recording plotter: crafted scatter files, the status
// line, the curves each button draws, the range limits and a missing file.
#include "qvxview/protocols/scattercurves.h"

#include "tests/protocols/protocolfixture.h"

using namespace qvxview;
using qvxview::test::RecordingPlotter;

namespace {

// A scatter file whose record r (1..n) has the force r / 16 at its first point.
class ScatterBuilder {
public:
    QByteArray bytes = QByteArray(37602, '\0');
    explicit ScatterBuilder(int n)
    {
        for (int r = 1; r <= n; ++r)
            put(r, 7, 64 * r);
    }
    ScatterBuilder& put(int record, int word, int v)
    {
        const int at = 2 * (112 * record + word);
        bytes[at] = static_cast<char>(v & 0xFF);
        bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
};

struct ScatterWindow : ::testing::Test {
    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dlg;
    RecordingPlotter plot;
    QString archive = dir.file("T12.C1");
    ScatterCurveView view{plot, archive};

    void write(int axis, const ScatterBuilder& b) { dir.write(QString("T12.S%1").arg(axis), b.bytes); }
    // The records of the curves drawn by NVRAM_Werte_anzeigen(0), by their first force.
    std::vector<int> drawn() const
    {
        std::vector<int> out;
        for (const auto& c : plot.curves)
            out.push_back(static_cast<int>(c.points[0].y * 16));
        return out;
    }
    QString status() const
    {
        for (const QString& c : plot.calls)
            if (c.startsWith("text "))
                return c;
        return QString();
    }
};

std::vector<int> range(int from, int to, int step = 1)
{
    std::vector<int> v;
    for (int i = from; i <= to; i += step)
        v.push_back(i);
    return v;
}

} // namespace

TEST_F(ScatterWindow, StatusLineOfACraftedFile)
{
    ScatterBuilder b(12);
    b.put(12, 0, 0x2000).put(12, 1, 3).put(1, 3, 5120);
    write(1, b);
    view.axisButtonClick(1);
    EXPECT_EQ(status(), "text 25 285 1. Zyklus vom 5.1. grün , letzter rot.  Es sind 50 Zyklen gelaufen und 12 Kurven gespeichert.  "
                        "Abgebildet sind alle Kurven.");
    EXPECT_EQ(plot.title, "Auswertung Achse 1");
    EXPECT_EQ(plot.drawing().mid(0, 3), (QStringList{"nvram 2", "nvram 1", "nvram 0"}));
    EXPECT_EQ(drawn(), range(2, 12));
    // Points 50..99 hold record N for the scaling; record 2 was the last loaded into 0..49 first.
    EXPECT_EQ(plot.store[50].y, 12 / 16.0);
    // The pen after each curve: 65280 - next x 63000 div N.
    EXPECT_EQ(plot.curves[1].pen, static_cast<xyplot::TColor>(65280 - 3 * 63000 / 12));
    EXPECT_EQ(plot.curves[10].pen, static_cast<xyplot::TColor>(65280 - 12 * 63000 / 12));
    EXPECT_EQ(plot.pen, xyplot::clBlack);
    EXPECT_TRUE(view.curveControlsShown);
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST_F(ScatterWindow, CurvesOfEachButton)
{
    write(2, ScatterBuilder(12));
    ScatterBuilder full(150);
    write(3, full);
    struct Case {
        int axis;
        std::function<void(ScatterCurveView&)> press;
        std::vector<int> records;
        QString shown;
    } cases[] = {
        {2, [](ScatterCurveView& v) { v.BitBtn6Click(); }, {2, 12}, "ist jede 10. Kurve."},
        {2, [](ScatterCurveView& v) { v.BitBtn7Click(); }, {2, 12}, "sind erste und letzte Kurve."},
        {2, [](ScatterCurveView& v) { v.BitBtn9Click(); }, {2}, "ist die erste Kurve."},
        {3, [](ScatterCurveView& v) { v.BitBtn9Click(); }, {2, 150}, "ist die erste Kurve."},
        {3, [](ScatterCurveView& v) { v.BitBtn6Click(); }, range(2, 142, 10), "ist jede 10. Kurve."},
        {2, [](ScatterCurveView& v) { v.BitBtn11Click("1", "10"); }, range(2, 10), "sind Kurven 1 bis 10."},
        {2, [](ScatterCurveView& v) { v.BitBtn11Click("5", "200"); }, range(5, 12), "sind Kurven 5 bis 200."},
        {3, [](ScatterCurveView& v) { v.BitBtn11Click("140", "200"); }, range(140, 148), "sind Kurven 140 bis 200."},
        {2, [](ScatterCurveView& v) { v.BitBtn11Click("7", "7"); }, {7}, "sind Kurven 7 bis 7."},
    };
    for (Case& c : cases) {
        plot = RecordingPlotter{};
        view.SelectedAxis = c.axis;
        c.press(view);
        EXPECT_EQ(drawn(), c.records) << c.shown.toStdString();
        EXPECT_TRUE(status().endsWith("Abgebildet " + c.shown)) << status().toStdString();
        EXPECT_EQ(plot.calls.front(), "nvram 2") << c.shown.toStdString();
    }
    // "Darstellen" does not fit the scales again; the others do.
    plot = RecordingPlotter{};
    view.BitBtn11Click("3", "4");
    EXPECT_FALSE(plot.calls.contains("nvram 1"));
    // Texts that are no whole numbers keep the range before.
    view.BitBtn11Click("x", "");
    EXPECT_EQ(view.RangeFirst, 3);
    EXPECT_EQ(view.RangeLast, 4);
}

TEST_F(ScatterWindow, AxisButtonsAfterTheFirstDrawOverThePlot)
{
    write(1, ScatterBuilder(3));
    write(4, ScatterBuilder(1));
    view.axisButtonClick(4);
    EXPECT_EQ(plot.drawing().front(), "nvram 1");  // no clearing before
    EXPECT_TRUE(drawn().empty());                  // N = 1: no curve in the loop
    EXPECT_TRUE(status().contains("und 1 Kurven gespeichert.")) << status().toStdString();
    EXPECT_EQ(view.SelectedAxis, 4);
}

TEST_F(ScatterWindow, MissingFileClearsThePlotAndSaysSo)
{
    write(1, ScatterBuilder(5));
    view.axisButtonClick(1);
    plot = RecordingPlotter{};
    view.axisButtonClick(2);
    EXPECT_EQ(plot.drawing(), QStringList{"nvram 2"});
    EXPECT_EQ(plot.title, "Auswertung Achse 2");
    EXPECT_EQ(dlg.texts(), QStringList{"Ich kann das File " + dir.file("T12.S2") + " nicht finden .."});
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(view.CurveCount, 5);  // the status state stays that of the last file read
}
