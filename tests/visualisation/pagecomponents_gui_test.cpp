// The page's own elements and the instruments in the main window, offscreen, on a page the test
// writes (layout, bindings, BMP and JPEG pictures): each shows what the page step gives it, in its
// state and in its pixels; the dialogs opened from elements are driven as a user would (double
// click, "Variable zuweisen", a symbol, OK, run; right click, "Wert setzen"); the input elements
// write; the protocol panel and the sensor commands work from the menu; and in master-slave
// operation a value set on the page reaches the fake controller.

#include "common/cp1252.h"
#include "common/paths.h"
#include "tests/support/fakelink.h"
#include "tests/visualisation/layoutwriter.h"
#include "tests/shell/onmodal.h"
#include "tests/visualisation/visu_gui_fixture.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/pagefiles.h"
#include "zeptor/visualisation/ui/instruments.h"
#include "zeptor/visualisation/ui/pagearea.h"
#include "zeptor/visualisation/ui/pagecomponents.h"
#include "zeptor/visualisation/ui/pagedialogs.h"
#include "zeptor/visualisation/ui/protocolpanel.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace zeptor;
using namespace zeptor::test;

namespace {

// Every millisecond function 1 records a point and counts N; L follows N up to 50.
const QByteArray kProgram = "GRAF EIDA;1 PSUM;N;0 BEGR;50;0;Z AUSG;L;0 ZWSP ENDE;0.001\nSTOP\n";

// Pure colours, so that a pixel of a picture file can't be mistaken for the black or white of the
// placeholder.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
// The fill that the vertical and the horizontal bar are expected to paint below their value; it is
// compared exactly.
const QRgb kBarFill = qRgb(0, 110, 200);

// Compares channel by channel and ignores alpha. The tolerance takes up the small colour shifts of
// a lossy JPEG and, where a caller widens it, the blended edges of drawn text.
bool near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The scale properties shared by most bound elements. The format has one decimal, which is why the
// value indicator is later expected to read "5.0".
std::vector<QByteArray> scale(int from, int to)
{
    return {lv::prop("SignalSettings.ValueFrom", lv::integer(from)), lv::prop("SignalSettings.ValueTo", lv::integer(to)),
            lv::prop("SignalSettings.ValueFormat", lv::string("0.0"))};
}

// Fixture that writes two pages into the project directory and opens the simulation on them.
// start() and source() come before pages(), and pages() before openSimulation(), so that the files
// exist when the window looks for them. Values are then put straight into the program cells or the
// device words, and refresh() carries them to the elements.
struct Components : Visualisation {
    QString base;

    // The format is passed on its own and overrides the extension of the name, which lets a caller
    // store one kind of picture under the name of another. Returns the full path.
    QString pic(const QString& name, QRgb colour, const char* format)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = proj + name;
        EXPECT_TRUE(img.save(path, format)) << name.toStdString();
        return path;
    }
    /// Every own element and every instrument on page 1, bound to N, L or device 30.
    void pages()
    {
        // Common prefix of the page files; kept in the fixture because a test reads the binding
        // file of page 2 back through it.
        base = proj + "MAIN.";
        const QString rot = pic("rot.bmp", kRed, "BMP");
        const QString blau = pic("blau.jpg", kBlue, "JPEG");
        pic("falsch.bmp", kRed, "PNG");   // a PNG behind a bitmap's name
        // The order matters: picture numbers count from the end of the list, so number 1 is
        // blau.jpg and number 2 is rot.bmp.
        ddc::test::writeAll(proj + "liste.txt", "rot.bmp\r\nblau.jpg\r\n");
        // Three lines, so line number 9 lies beyond the end. The umlaut is written as one cp1252
        // byte, not as UTF-8.
        ddc::test::writeAll(proj + "texte.txt", ddc::toCp1252Bytes("Kessel aus\r\nKessel an\r\nSt\u00f6rung\r\n"));
        // Names such as "rot.bmp" and "liste.txt" stand in the layout without a directory and have
        // to resolve against the current one; BildJpg carries a full path instead.
        QDir::setCurrent(proj);
        auto s = [](const char* t) { return lv::string(t); };
        // The four numbers after the name are left, top, width and height. The picture elements
        // are 60 x 40 while the picture files are 40 x 30, so a missing stretch shows in the
        // pixels.
        std::vector<LayoutNode> n = {
            element("TBildelement", "Bild", 10, 10, 60, 40, 3, {lv::prop("Dateiname", s("rot.bmp")), lv::prop("Seitenverweis", lv::int8(2))}),
            element("TBildelement", "BildJpg", 80, 10, 60, 40, 3, {lv::prop("Dateiname", lv::string(blau.toUtf8()))}),
            element("TBildelement", "BildFalsch", 150, 10, 60, 40, 3, {lv::prop("Dateiname", s("falsch.bmp"))}),
            element("TMultiBild", "Multi", 220, 10, 60, 40, 11,
                    {lv::prop("Grundbild", s("rot.bmp")), lv::prop("Teilbild_1", s("blau.jpg")), lv::prop("StretchDraw", lv::boolean(true))}),
            element("TBitmapAusDatei", "Liste", 290, 10, 60, 40, 4, {lv::prop("Dateiname", s("liste.txt"))}),
            element("TLabelAusDatei", "Zeile", 360, 10, 120, 20, 2, {lv::prop("Dateiname", s("texte.txt"))}),
            element("TMemoLine", "Notiz", 360, 40, 160, 22, 0, {lv::prop("Dateiname", s("notiz.txt")), lv::prop("Protokollierung", lv::boolean(true))}),
            element("TAbClock", "Uhr", 540, 10, 60, 60, 0),
        };
        const struct { const char* cls; const char* name; int kind; } instruments[] = {
            {"TAbValueInd", "Anzeige", 13}, {"TAbBar", "Bar", 14}, {"TAbHBar", "HBar", 15}, {"TAbVBar", "VBar", 16},
            {"TAbTank", "Tank", 17}, {"TAbHMeter", "HMeter", 18}, {"TAbVMeter", "VMeter", 19}, {"TAb120Meter", "M120", 20},
            {"TAb180Meter", "M180", 21}, {"TAb270Meter", "M270", 22},
        };
        PageBindings b;
        // Appends one record and returns a pointer into b.records. The callers finish with that
        // pointer before they call bind again, since appending another record may move the ones
        // before it.
        auto bind = [&b](const char* name, std::uint8_t art, const char* symbol = "----") {
            TVarCfgKompo_U k;
            k.KompoName = name;
            k.Art = art;
            k.Symbol = symbol;
            // All records name device 30, but it matters to those of Art 3, which take their state
            // from a bit of that device rather than from a symbol.
            k.LGNr = 30;
            b.records.push_back(k);
            return &b.records.back();
        };
        int x = 10;
        for (const auto& i : instruments) {
            n.push_back(element(i.cls, i.name, x, 80, 80, 100, i.kind, scale(0, 10)));
            // The instruments are bound first and in table order, so "Anzeige" is record 0 and
            // "Bar" record 1. The test of the extremes addresses "Bar" by that index; a change of
            // order here breaks it.
            bind(i.name, 1, "N");
            x += 90;
        }
        n.push_back(element("TAbMiniTrend", "Trend", 10, 200, 120, 80, 23, scale(0, 10)));
        // Values 0 to 10 map to digits 0 to 100 on both axes, a factor of ten: a value of 2.5
        // becomes digit 25.
        n.push_back(element("TAbOperatingPoint", "Punkt", 140, 200, 100, 80, 24,
                            {lv::prop("SignalSettingsX.ValueFrom", lv::integer(0)), lv::prop("SignalSettingsX.ValueTo", lv::integer(10)),
                             lv::prop("SignalSettingsX.DigitalFrom", lv::integer(0)), lv::prop("SignalSettingsX.DigitalTo", lv::integer(100)),
                             lv::prop("SignalSettingsY.ValueFrom", lv::integer(0)), lv::prop("SignalSettingsY.ValueTo", lv::integer(10)),
                             lv::prop("SignalSettingsY.DigitalFrom", lv::integer(0)), lv::prop("SignalSettingsY.DigitalTo", lv::integer(100))}));
        n.push_back(element("TAbLED", "Lampe", 250, 200, 30, 30, 25));
        // Same class as "Lampe", but with the mode that accepts clicks; "Lampe" leaves the mode
        // unset and serves as the counterpart without input.
        n.push_back(element("TAbLED", "Taster", 290, 200, 30, 30, 25, {lv::prop("Mode", lv::ident("mSwitch"))}));
        n.push_back(element("TRxSwitch", "Schalter", 330, 200, 80, 30, 30));
        n.push_back(element("TAbDial", "Knopf", 420, 200, 80, 80, 31, scale(0, 10)));
        n.push_back(element("TAbHSlider", "HRegler", 510, 200, 120, 40, 32, scale(0, 10)));
        n.push_back(element("TAbVSlider", "VRegler", 640, 200, 40, 120, 33, scale(0, 10)));
        // L serves three meanings at once: status of the multiple picture, picture number in the
        // list and line number in the text file. One setVar() therefore moves all three.
        for (const char* name : {"Multi", "Liste", "Zeile"})
            bind(name, 1, "L");
        // The second channel is added to the same record through Art2 and Symbol2; N is the first
        // coordinate and L the second.
        TVarCfgKompo_U* trend = bind("Trend", 1, "N");
        trend->Art2 = 1;
        trend->Symbol2 = "L";
        TVarCfgKompo_U* punkt = bind("Punkt", 1, "N");
        punkt->Art2 = 1;
        punkt->Symbol2 = "L";
        for (const char* name : {"Lampe", "Taster", "Schalter"}) {
            TVarCfgKompo_U* k = bind(name, 3);
            // Bit 2 is the mask 4 in LGBAD[30]. The lamp, the LED switch and the switch share it,
            // so a click on one of them changes the others at the next refresh.
            k->LGBitNr = 2;
        }
        // Three controls on one variable: what one writes, the other two show after a refresh.
        for (const char* name : {"Knopf", "HRegler", "VRegler"})
            bind(name, 1, "L");
        // The layout takes over n here, so elements have to be added before this line.
        ddc::test::writeAll(pageFileName(base, 1, PageFile::Layout), pageLayout(std::move(n)));
        ddc::test::writeAll(pageFileName(base, 1, PageFile::Bindings), encodeBindingFile(b));
        // Page 2 gets a layout but no binding file. The test that binds "Neu" relies on this when
        // it expects exactly one record.
        ddc::test::writeAll(pageFileName(base, 2, PageFile::Layout),
                            pageLayout({element("TAbVBar", "Neu", 10, 10, 60, 120, 16, scale(0, 100))}));
    }
    // Returns a pointer, so the fatal ASSERT macros, which need a void function, can't be used
    // here. On failure it returns null, and each caller has to check that before going on.
    TfrmGSim* openPage()
    {
        start();
        source(kProgram);
        pages();
        TfrmGSim* v = openSimulation();
        EXPECT_NE(v, nullptr);
        if (!v)
            return nullptr;
        v->button("tbnTechnologie")->click();
        EXPECT_EQ(g.AusgModus, 2);
        // A message shown while the page loads fails the test here, with its text, and not later
        // through a wrong pixel.
        EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
        return v;
    }
    // Writes the cell directly, past the page, so the elements show the value after the next
    // refresh(). An unknown symbol fails the test but leaves just this function; the caller runs
    // on.
    void setVar(const char* name, double x)
    {
        CRefListType* e = t->translator().program().findSymbol(name);
        ASSERT_NE(e, nullptr);
        t->translator().program().setCellValue(e->Symbadr, x);
    }
    /// One refresh of every bound element, then the repaints.
    void refresh(TfrmGSim* v)
    {
        // Both flags are set by hand, so that the step doesn't depend on when a real timer would
        // raise them.
        v->visu().tech.StartFlag_U = true;
        v->visu().tech.Timer20msFlag_U = true;
        v->visu().Anzeige(1);
        v->flush();
        QCoreApplication::processEvents();
    }
    // Gives null both when no element has the name and when its inner widget is not a W, so the
    // callers check one result. The local w hides the fixture's member of that name.
    template <class W = QWidget>
    W* widget(TfrmGSim* v, const char* name)
    {
        PageElementWidget* w = v->scxUserForm()->widgetNamed(QString::fromLatin1(name));
        return w ? qobject_cast<W*>(w->widget()) : nullptr;
    }
    // Points to the state held by the element's widget; it is not a copy, and the caller doesn't
    // own it.
    PageElement* pageElement(TfrmGSim* v, const char* name)
    {
        PageElementWidget* w = v->scxUserForm()->widgetNamed(QString::fromLatin1(name));
        return w ? &w->element() : nullptr;
    }
    // Rendering into RGB32 makes every pixel opaque, so a pixel can be compared directly with a
    // qRgb() value and two shots with each other.
    static QImage shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Counts matching pixels, for drawings such as text or clock hands whose exact position a test
    // should not depend on.
    static int count(const QImage& img, QRgb c, int tolerance = 12)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += near(img.pixel(x, y), c, tolerance);
        return n;
    }
};

TEST_F(Components, PicturesShowBmpAndJpegAndThePlaceholder)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    auto* bild = widget<TBildelement>(v, "Bild");
    ASSERT_NE(bild, nullptr);
    EXPECT_TRUE(bild->model().BildFound);
    EXPECT_EQ(bild->model().FSeitenverweis, 2);
    EXPECT_TRUE(near(shot(bild).pixel(30, 20), kRed));   // stretched over the whole element
    // An unstretched 40 x 30 picture at the top left would end at (39, 29), so red this close to
    // the lower right corner proves the stretching.
    EXPECT_TRUE(near(shot(bild).pixel(58, 38), kRed));
    EXPECT_TRUE(near(shot(widget(v, "BildJpg")).pixel(30, 20), kBlue));
    // A PNG behind a bitmap's name is neither: the placeholder, a frame with its diagonals.
    const QImage ph = shot(widget(v, "BildFalsch"));
    EXPECT_EQ(ph.pixel(0, 0), qRgb(0, 0, 0));
    // The diagonals of a 60 x 40 frame cross near (30, 20), so this point lies well above them. At
    // x = 10 they pass near y = 7 and y = 33, which leaves (10, 20) white as well.
    EXPECT_EQ(ph.pixel(30, 5), qRgb(255, 255, 255));
    EXPECT_EQ(ph.pixel(59, 39), qRgb(0, 0, 0));
    EXPECT_EQ(ph.pixel(10, 20), qRgb(255, 255, 255));
}

TEST_F(Components, TheOwnElementsShowWhatThePageStepGivesThem)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    auto* multi = widget<TMultiBild>(v, "Multi");
    auto* liste = widget<TBitmapAusDatei>(v, "Liste");
    auto* zeile = widget<TLabelAusDatei>(v, "Zeile");
    ASSERT_TRUE(multi && liste && zeile);
    setVar("L", 2);
    refresh(v);
    EXPECT_EQ(multi->Status(), 2);
    EXPECT_EQ(multi->model().AktBmp, 1);                     // (1, 2]: part picture 1
    EXPECT_TRUE(near(shot(multi).pixel(30, 20), kBlue));
    EXPECT_TRUE(near(shot(liste).pixel(30, 20), kRed));      // picture 2: the first line
    EXPECT_EQ(zeile->Caption(), "Kessel an");
    // The lower bound of a range is exclusive, so status 1 misses (1, 2] and falls back to the
    // base picture.
    setVar("L", 1);
    refresh(v);
    EXPECT_EQ(multi->model().AktBmp, 0);
    EXPECT_TRUE(near(shot(multi).pixel(30, 20), kRed));      // the base picture
    EXPECT_TRUE(near(shot(liste).pixel(30, 20), kBlue));     // picture 1: the last line
    EXPECT_EQ(zeile->Caption(), "Kessel aus");
    setVar("L", 9);
    refresh(v);
    EXPECT_EQ(zeile->Caption(), "");   // beyond the last line
    EXPECT_TRUE(zeile->model().Transparent);
    // The clock draws the time by itself.
    EXPECT_GT(count(shot(widget(v, "Uhr")), qRgb(0, 0, 0), 40), 20);
}

// Two refreshes with different values give the extremes two samples and the pictures something to
// differ in. The chosen values 2.5, 5 and 7.5 are exact in binary, so they can be compared for
// equality.
TEST_F(Components, EveryInstrumentShowsItsValueAndItsExtremes)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    // This has to be the first value the elements receive: an earlier refresh with a lower N would
    // spoil the minimum of 2.5 expected below.
    setVar("N", 2.5);
    setVar("L", 7.5);
    refresh(v);
    std::map<std::string, QImage> before;
    for (const char* name : {"Anzeige", "Bar", "HBar", "VBar", "Tank", "HMeter", "VMeter", "M120", "M180", "M270", "Trend", "Punkt"})
        before[name] = shot(widget(v, name));
    setVar("N", 5.0);
    setVar("L", 2.5);
    refresh(v);
    for (const char* name : {"Anzeige", "Bar", "HBar", "VBar", "Tank", "HMeter", "VMeter", "M120", "M180", "M270"}) {
        SCOPED_TRACE(name);
        PageElement* e = pageElement(v, name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Value(), 5.0f);
        EXPECT_EQ(e->MinMax().Min, 2.5);
        EXPECT_EQ(e->MinMax().Max, 5.0);
        EXPECT_NE(shot(widget(v, name)), before[name]);   // the picture follows the value
    }
    // Half the scale: the vertical bar is filled up to its middle, the horizontal one to its middle.
    const QImage vbar = shot(widget(v, "VBar"));   // scale 4..96 high at the left
    // The scale runs from 4 to 96, so the value 5 of 10 ends at y = 50. Row 55 is filled and row
    // 45 is not; the gap leaves room for the edge.
    EXPECT_EQ(vbar.pixel(10, 90), kBarFill);
    EXPECT_EQ(vbar.pixel(10, 55), kBarFill);
    EXPECT_EQ(vbar.pixel(10, 45), qRgb(255, 255, 255));
    const QImage hbar = shot(widget(v, "HBar"));   // scale 4..76 wide at the top
    // Across 4 to 76 half the scale ends at x = 40: column 36 is filled, column 45 is empty.
    EXPECT_EQ(hbar.pixel(10, 10), kBarFill);
    EXPECT_EQ(hbar.pixel(36, 10), kBarFill);
    EXPECT_EQ(hbar.pixel(45, 10), qRgb(255, 255, 255));
    // The value indicator writes the value in its format.
    EXPECT_EQ(qobject_cast<TAbInstrument*>(widget(v, "Anzeige"))->valueText(), "5.0");
    // The wide tolerance accepts the smoothed edges of the digits, and the low count keeps the
    // check independent of the font.
    EXPECT_GT(count(shot(widget(v, "Anzeige")), qRgb(60, 230, 60), 30), 10);
    // Two channels: the trend keeps both, the operating point its digits.
    auto* trend = qobject_cast<TAbInstrument*>(widget(v, "Trend"));
    ASSERT_NE(trend, nullptr);
    // At least one point for each of the two refreshes.
    ASSERT_GE(trend->history().size(), 2u);
    EXPECT_EQ(trend->history().back(), QPointF(5.0, 2.5));
    EXPECT_NE(shot(trend), before["Trend"]);
    auto* punkt = qobject_cast<TAbInstrument*>(widget(v, "Punkt"));
    // 5 of 10 gives 50 of 100 digits, and 2.5 gives 25.
    EXPECT_EQ(punkt->digitX(), 50);
    EXPECT_EQ(punkt->digitY(), 25);
    EXPECT_NE(shot(punkt), before["Punkt"]);
}

// The order of writes and refreshes carries this test. The elements share bit 2 and the variable
// L, so each one has to be brought up to date before the next click or drag acts on its state.
TEST_F(Components, InputElementsWriteTheirValuesAndLedsShowTheirBit)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    refresh(v);
    auto* lampe = qobject_cast<TAbInstrument*>(widget(v, "Lampe"));
    ASSERT_NE(lampe, nullptr);
    const QImage off = shot(lampe);
    v->visu().LGBAD[30] = 4;   // bit 2
    refresh(v);
    EXPECT_TRUE(lampe->Checked());
    EXPECT_TRUE(near(shot(lampe).pixel(15, 15), qRgb(40, 230, 40)));
    EXPECT_NE(shot(lampe), off);
    // A click on the switch writes its bit; a click on the LED in mode mSwitch too.
    v->visu().LGBAD[30] = 0;
    // The switch still holds the on state from the refresh above, because it shares the bit with
    // the lamp. It has to see the 0 first, so that the click turns the bit on.
    refresh(v);
    QCoreApplication::processEvents();
    QTest::mouseClick(widget(v, "Schalter"), Qt::LeftButton);
    EXPECT_EQ(v->visu().LGBAD[30], 4);
    refresh(v);
    QTest::mouseClick(widget(v, "Schalter"), Qt::LeftButton);
    EXPECT_EQ(v->visu().LGBAD[30], 0);
    refresh(v);
    QTest::mouseClick(widget(v, "Taster"), Qt::LeftButton);
    EXPECT_EQ(v->visu().LGBAD[30], 4);
    // The LED in mode mIndicator takes no input.
    refresh(v);
    // Starts from 0 so that an unwanted write would show: the click must leave the bit as it is.
    v->visu().LGBAD[30] = 0;
    refresh(v);
    QTest::mouseClick(widget(v, "Lampe"), Qt::LeftButton);
    EXPECT_EQ(v->visu().LGBAD[30], 0);
    // The slider dragged to three quarters writes 7.5; the dial to its right end 10.
    refresh(v);
    QWidget* h = widget(v, "HRegler");
    // The track is 104 pixels long, and 78 of them are three quarters, hence 7.5 on a scale from 0
    // to 10.
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(8 + 78, 20));   // track 8..112
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(8 + 78, 20));
    // One pixel of the track is worth about 0.096, so the tolerance allows for rounding within a
    // pixel but not for a whole pixel of error.
    EXPECT_NEAR(value("L"), 7.5, 0.07);
    refresh(v);
    QWidget* knopf = widget(v, "Knopf");
    QTest::mousePress(knopf, Qt::LeftButton, {}, QPoint(75, 75));   // below right: the end of the scale
    QTest::mouseRelease(knopf, Qt::LeftButton, {}, QPoint(75, 75));
    // The end of the scale is met exactly, without the pixel rounding of the slider, so equality
    // holds.
    EXPECT_EQ(value("L"), 10.0);
    // What the page sets is not written back: the next refresh moves the dial and the sliders
    // without a write, and their pictures follow.
    std::map<std::string, QImage> before;
    // At this point the dial stands at 10, the sliders at 7.5 and the switch is off, so the new
    // values below differ from all four pictures.
    for (const char* name : {"Knopf", "HRegler", "VRegler", "Schalter"})
        before[name] = shot(widget(v, name));
    setVar("L", 3.0);
    v->visu().LGBAD[30] = 4;   // bit 2: the switch on
    refresh(v);
    EXPECT_EQ(pageElement(v, "Knopf")->Value(), 3.0f);
    EXPECT_EQ(pageElement(v, "VRegler")->Value(), 3.0f);
    EXPECT_TRUE(pageElement(v, "Schalter")->StateOn());
    // A control that wrote its old 7.5 or 10 back while being moved would change L here.
    EXPECT_EQ(value("L"), 3.0);
    EXPECT_EQ(v->visu().LGBAD[30], 4);
    for (const char* name : {"Knopf", "HRegler", "VRegler", "Schalter"})
        EXPECT_NE(shot(widget(v, name)), before[name]) << name;
}

TEST_F(Components, BindingAnElementByItsDialogThenRunningShowsTheEnginesValue)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    // The entries count from 0, so index 1 is page 2.
    v->pageMenuItems()[1]->trigger();
    ASSERT_EQ(v->visu().tech.ZiffU, 2);
    QWidget* neu = widget(v, "Neu");
    ASSERT_NE(neu, nullptr);
    // Shows that the dialog really opened; without it the expectations inside the handler could be
    // skipped unnoticed.
    bool seen = false;
    // The handler is set up before the double click, because a modal dialog holds that call until
    // it is closed.
    onModal<TBBDlgSetVar_U>([&](TBBDlgSetVar_U* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), "Variable zuweisen - Neu");
        auto* box = d->findChild<QComboBox*>("cboVariable");
        d->activateWindow();
        // A widget has the keyboard focus only while its window is active, so the focus check has
        // to wait for this.
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->isActiveWindow(); }, 2000));
        EXPECT_TRUE(box->hasFocus() || box->lineEdit()->hasFocus());
        EXPECT_GE(box->findText("#Takt"), 0);
        // Selects the old text so that the typed symbol replaces it rather than being added to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "L");
        auto* faktor = d->findChild<QLineEdit*>("edrFaktor");
        faktor->selectAll();
        QTest::keyClicks(faktor, "0");
        d->findChild<QPushButton*>("bbnOK")->click();   // refused: factor 0
        EXPECT_TRUE(d->isVisible());
        faktor->selectAll();
        QTest::keyClicks(faktor, "2");
        d->findChild<QPushButton*>("bbnOK")->click();
    });
    QTest::mouseDClick(neu, Qt::LeftButton);
    ASSERT_TRUE(seen);
    // Compares the whole list, so it also proves that the second OK, with factor 2, raised no
    // message.
    EXPECT_EQ(dlg.texts(), QStringList{QString::fromUtf8("Der Faktor muß ungleich von 0 sein!")});
    ASSERT_EQ(v->visu().tech.VarCfgKompo_U.size(), 1u);
    const TVarCfgKompo_U& r = v->visu().tech.VarCfgKompo_U[0];
    EXPECT_EQ(r.KompoName, "Neu");
    EXPECT_EQ(r.Art, 1);
    EXPECT_EQ(r.Symbol, "L");
    EXPECT_EQ(r.Faktor, 2.0);
    EXPECT_EQ(g.Zuweis_U[0], "L");
    // Run: the bar shows the engine's value of L (50 at the end) with its factor.
    v->item("Start")->trigger();
    ASSERT_TRUE(waitFor([&] { return !host->engine().running(); }));
    // N counts far enough for the limit in the program to hold L at 50; with factor 2 the bar
    // shows 100, the end of its scale.
    ASSERT_EQ(value("L"), 50.0);
    refresh(v);
    EXPECT_EQ(pageElement(v, "Neu")->Value(), 100.0f);
    // A right click sets the value: the shown value 9 writes (9 - 0) / 2 into L.
    onModal<TBBDlgSetWert_U>([&](TBBDlgSetWert_U* d) {
        EXPECT_EQ(d->windowTitle(), "Wert setzen - Neu");
        EXPECT_EQ(d->findChild<QLabel*>("lblSymbol2")->text(), "L* = ");
        auto* w2 = d->findChild<QLineEdit*>("edrWert2");
        EXPECT_TRUE(w2->isEnabled());
        w2->selectAll();
        QTest::keyClicks(w2, "9");
        d->findChild<QPushButton*>("bbnOK")->click();
    });
    QTest::mouseClick(neu, Qt::RightButton);
    EXPECT_EQ(value("L"), 4.5);
    // No refresh() comes before this: setting the value by the dialog updates the element too, 4.5
    // x 2 = 9.
    EXPECT_EQ(pageElement(v, "Neu")->Value(), 9.0f);
    // The binding reached the file when the page was left.
    v->pageMenuItems()[0]->trigger();
    const PageBindings saved = parseBindingFile(ddc::test::readAll(pageFileName(base, 2, PageFile::Bindings))).bindings;
    ASSERT_EQ(saved.records.size(), 1u);
    EXPECT_EQ(saved.records[0].Symbol, "L");
}

TEST_F(Components, AnInstrumentWithoutInputShowsItsExtremesAndResetsThem)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    // Record 1 is "Bar" by the order of binding in pages(). With input switched off, the right
    // click opens the extremes in place of the dialog for setting a value.
    v->visu().tech.VarCfgKompo_U[1].EingabeMgl = false;   // "Bar"
    // The smallest value comes in the middle and the largest last, so the minimum differs from
    // both the first and the last sample, while maximum and last value are the same 8.0.
    for (double x : {4.0, 1.5, 8.0}) {
        setVar("N", x);
        refresh(v);
    }
    int shown = 0;
    // A named std::function rather than a plain lambda, because the handler has to hand itself
    // over again when the dialog is shown a second time.
    std::function<void(TBBDlgMinMaxAnz_U*)> act = [&](TBBDlgMinMaxAnz_U* d) {
        ++shown;
        EXPECT_EQ(d->windowTitle(), "Minimum und Maximum - Bar");
        if (shown == 1) {
            EXPECT_EQ(d->findChild<QLabel*>("Minimum")->text(), "1.5");
            EXPECT_EQ(d->findChild<QLabel*>("Maximum")->text(), "8.0");
            EXPECT_EQ(d->findChild<QLabel*>("letzterWert")->text(), "8.0");
            EXPECT_FALSE(d->findChild<QLabel*>("MinDate")->text().isEmpty());
            onModal<TBBDlgMinMaxAnz_U>(act);   // shown again after Reset
            d->findChild<QPushButton*>("btnReset")->click();
        } else {
            EXPECT_EQ(d->findChild<QLabel*>("Minimum")->text(), "0.0");
            EXPECT_EQ(d->findChild<QLabel*>("MinDate")->text(), "");
            d->findChild<QPushButton*>("bbnClose")->click();
        }
    };
    onModal<TBBDlgMinMaxAnz_U>(act);
    QTest::mouseClick(widget(v, "Bar"), Qt::RightButton);
    // One showing from the click and one after Reset; any other count means that the reset didn't
    // bring the dialog back or that it came too often.
    EXPECT_EQ(shown, 2);
}

// Return and Escape are the two ways out of the edit: the first saves, the second restores the
// text and leaves the file untouched.
TEST_F(Components, MemoLineAndMailSwitchAsAUserWorksThem)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    auto* memo = widget<TMemoLine>(v, "Notiz");
    ASSERT_NE(memo, nullptr);
    // Without an active window the line can't take the focus, and the typed keys would not count
    // as an edit by the user.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isActiveWindow(); }, 2000));
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClicks(memo, "Filter gewechselt");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_FALSE(memo->hasFocus());
    // The file begins with the time of the change, followed by the text: saved[0] is the time and
    // saved[1] the entry.
    const QStringList saved = ddc::fromCp1252(ddc::test::readAll(proj + "notiz.txt")).split("\r\n");
    ASSERT_GE(saved.size(), 2);
    EXPECT_EQ(saved[1], "Filter gewechselt");
    const QByteArray before = ddc::test::readAll(proj + "notiz.txt");
    memo->setFocus();
    QTest::keyClicks(memo, " und mehr");
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(memo->text(), "Filter gewechselt");
    EXPECT_EQ(ddc::test::readAll(proj + "notiz.txt"), before);
    onModal<TdlgMemoLineTime>([&](TdlgMemoLineTime* d) {
        EXPECT_EQ(d->windowTitle(), "Notiz");
        EXPECT_EQ(d->lblZeit()->text(), saved[0]);
        d->accept();
    });
    QTest::mouseClick(memo, Qt::RightButton);

    // Ctrl and the left button on a mail line open "EMail aktiv"; its entry switches the mail.
    auto* zeile = widget<TLabelAusDatei>(v, "Zeile");
    // The layout doesn't set this property, so it is switched on in the model before the click.
    zeile->model().Email = true;
    QTest::mouseClick(zeile, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(zeile->popup()->isVisible());
    // value(0) gives null for an empty menu instead of failing, and the next check catches that.
    QAction* entry = zeile->popup()->actions().value(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "EMail aktiv");
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(zeile->model().EmailSendenAktiv);
    zeile->popup()->hide();
}

// The files are compared byte by byte, so a save that shifted a line or altered a field nobody
// touched would fail here.
TEST_F(Components, TheProtocolPanelAndTheSensorCommandsFromTheMenu)
{
    TfrmGSim* v = openPage();
    ASSERT_NE(v, nullptr);
    QByteArray header;
    for (int i = 1; i <= 25; ++i)
        header += "Text " + QByteArray::number(i) + "\r\n";
    // The middle of the file is filler with a fixed number of lines. The panel finds "Firma" by
    // its position, so a line added or removed above it moves the field.
    header += "\r\n\r\n\r\n\r\n\r\n%%%\r\n%%%\r\n%%%\r\n%%%\r\n%%%\r\n\r\n\r\n\r\n\r\n\r\nFirma\r\nLabor\r\n";
    for (int i = 0; i < 25; ++i)
        header += "0\r\n";
    ddc::test::writeAll(proj + "main2.ein", header);
    v->item("Textendern1")->trigger();
    TProtocolPanel* panel = v->protocolPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->label("Label1")->text(), "Protokollvorbereitung");
    EXPECT_EQ(panel->label("Label2")->text(), QString::fromUtf8("Prüfmuster"));
    EXPECT_EQ(panel->edit(3)->text(), "Text 1");   // page 1: channel 1's company
    EXPECT_EQ(panel->edit(1)->text(), "Text 2");
    EXPECT_EQ(panel->edit(6)->text(), "Firma");
    panel->edit(3)->setText("Neue Firma");
    panel->findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_FALSE(panel->isVisible());
    QByteArray expected = header;
    // The line end belongs to the pattern; without it "Text 10" to "Text 19" would be replaced
    // too.
    expected.replace("Text 1\r\n", "Neue Firma\r\n");
    EXPECT_EQ(ddc::test::readAll(proj + "main2.ein"), expected);
    // Exit writes nothing.
    v->item("Textendern1")->trigger();
    panel->edit(3)->setText("verworfen");
    panel->findChild<QPushButton*>("BitBtn2")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(ddc::test::readAll(proj + "main2.ein"), expected);

    // "NOx Daten an vorhandene Datei anhängen": the bar's value in the values file.
    ddc::test::writeAll(proj + "SensDat.ddt", "Bar\r\n");
    // A first line that both commands have to keep: the first appends behind it, the second starts
    // the file again with it.
    ddc::test::writeAll(proj + "SensDatWerte.ddt", "Kopf\r\n");
    setVar("N", 6.0);
    refresh(v);
    v->item("NOxSensordatenspeichern1")->trigger();
    EXPECT_EQ(ddc::test::readAll(proj + "SensDatWerte.ddt"), "Kopf\r\n6.00000, \r\n");
    // "Neue NOx Datei beginnen": saved into NOx, started again.
    dlg.answers.push_back(ddc::MsgButton::Ok);
    // Answer and file name are queued before the command runs, since its dialogs take them while
    // it is being carried out. The name has no extension; the saved file gets ".csv".
    dlg.files.push_back(proj + "NOx/lauf1");
    v->item("NeueNOxDateibeginnen1")->trigger();
    EXPECT_EQ(ddc::test::readAll(proj + "NOx/lauf1.csv"), "Kopf\r\n6.00000, \r\n");
    // The first line stays, the row of values is gone, and two empty lines follow.
    EXPECT_EQ(ddc::test::readAll(proj + "SensDatWerte.ddt"), "Kopf\r\n\r\n\r\n");
}

TEST_F(Components, EnglishPanelCaptionsAndSensorItemsOfThe80C166Type)
{
    start(0, 1);   // the 80C166 type, English
    source(kProgram);
    pages();
    TfrmGSim* v = openSimulation();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->item("NOxSensordatenspeichern1")->isEnabled());
    EXPECT_FALSE(v->item("NeueNOxDateibeginnen1")->isEnabled());
    v->button("tbnTechnologie")->click();
    v->item("Textendern1")->trigger();
    TProtocolPanel* panel = v->protocolPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->label("Label1")->text(), "protocol preparation");
    // The trailing blanks belong to the expected caption; trimming them would fail the test.
    EXPECT_EQ(panel->label("Label2")->text(), "Furniture    ");
    EXPECT_EQ(panel->label("Label3")->text(), "Kind of test   ");
    EXPECT_EQ(panel->label("Label8")->text(), "testlab");
}

// In this mode an action on the page merely posts a request, and its effect shows after
// link.reply() has served it. Hence the pattern of action, check of the pending state, reply, and
// check of the result.
TEST_F(Components, InMasterSlaveAValueSetOnThePageReachesTheController)
{
    start();
    source(kProgram);
    pages();
    TfrmGSim* sim = openSimulation();   // translated; the simulation window goes again
    ASSERT_NE(sim, nullptr);
    sim->Stop1click();
    ASSERT_TRUE(waitFor([&] { return host->frmGSim() == nullptr; }));
    // Gives the variables the controller addresses under which the fake link keeps its values: N
    // gets 0x0100, and all others share 0x0104.
    for (CRefListType& e : t->translator().program().verb(1).CRefadr)
        e.HexAdr = e.Symb == "N" ? 0x0100 : 0x0104;
    // Set before Create(), so that the new window comes up in master-slave operation.
    g.process_flg = MS;
    ASSERT_TRUE(host->Create());
    TfrmGSim* v = host->frmGSim();
    ASSERT_NE(v, nullptr);
    v->InitDDCSim();
    FakeLink link(v->visu());
    v->button("tbnTechnologie")->click();   // a request in master-slave operation
    link.reply();
    ASSERT_EQ(g.AusgModus, 2);
    // The controller holds values as 32-bit integers scaled by 1024 x 65536 = 67108864, so 2.0
    // becomes 134217728. At 32 the scaled value would no longer fit.
    link.variables[0x0100] = static_cast<std::int32_t>(2.0 * 67108864);
    v->visu().tech.Timer20msFlag_U = true;
    link.reply();
    EXPECT_EQ(pageElement(v, "VBar")->Value(), 2.0f);
    onModal<TBBDlgSetWert_U>([&](TBBDlgSetWert_U* d) {
        auto* w2 = d->findChild<QLineEdit*>("edrWert2");
        w2->selectAll();
        QTest::keyClicks(w2, "1.5");
        d->findChild<QPushButton*>("bbnOK")->click();
    });
    QTest::mouseClick(widget(v, "VBar"), Qt::RightButton);
    // The dialog is closed, but the value is still waiting to be sent; the state returns to work
    // when the link serves it.
    EXPECT_EQ(w->state().VisuZuStand, vzSetWert);
    link.reply();
    EXPECT_TRUE(link.served.contains("SetWert"));
    // The text before the equals sign is the address of N in hexadecimal, without its leading
    // zero.
    EXPECT_TRUE(link.sent.contains("100=100663296")) << link.sent.join("|").toStdString();   // 1.5 x 1024 x 65536
    // Binding an element posts the variable request the link serves.
    onModal<TBBDlgSetVar_U>([&](TBBDlgSetVar_U* d) {
        auto* box = d->findChild<QComboBox*>("cboVariable");
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "L");
        d->findChild<QPushButton*>("bbnOK")->click();
    });
    QTest::mouseDClick(widget(v, "VBar"), Qt::LeftButton);
    EXPECT_EQ(w->state().VisuZuStand, vzSetVar);
    link.reply();
    EXPECT_TRUE(link.served.contains("SetVar"));
}

} // namespace
