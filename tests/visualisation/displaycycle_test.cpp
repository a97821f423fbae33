// The display cycle on a translated program: what the time course and the bars draw, the course
// buffer and its limits, pictures at a wrap and snapshots, value setting, the request slot and the
// set files of paging and closing.

#include "visu_fixture.h"

#include "common/picturefile.h"
#include "zeptor/visualisation/coursebuffer.h"
#include "zeptor/visualisation/picturesave.h"

#include <QDir>
#include <QFile>

namespace zeptor::test {
namespace {

const QByteArray kProgram = "EIDA;1 PSUM;A;0 PSUM;B;0 PSUM;C;0 ENDE;0.1\nSTOP\n";
constexpr TColor kRed = 0x0000FF;

struct Cycle : VisuFixture {
    /// One point recorded and shown, as the engine's GRAF and display hand-over do it.
    void point(double a)
    {
        set("A", a);
        v->AktGrafBuf();
        v->Anzeige(g.RingZ);
    }
    void timeCourse(const char* curve1 = "A")
    {
        g.Zuweis_Z[0] = curve1;
        v->axis.Faktor = 10;
        v->InitGrafik_fenster();
        v->FormPaint();
    }
    std::int64_t px(int x, int y) const { return surface.pixel(x, y); }
};

TEST_F(Cycle, TimeCourseDrawsChangedOddPointsAndErasesTheOldOnes)
{
    open(kProgram);
    timeCourse();
    ASSERT_EQ(v->axis.XAchse, 322);
    point(1.0);                                  // point 1, column 1: 100 pixels above the zero line
    EXPECT_EQ(px(41, 222 + 20), kRed);
    EXPECT_EQ(g.RingZ, 2);
    point(2.1);                                  // point 2 is even: stored and shown, not drawn
    EXPECT_EQ(v->course.scr(2)[0], 2100);
    EXPECT_EQ(px(41, 112 + 20), clWhite);
    point(0.5);                                  // point 3, column 2
    EXPECT_EQ(px(42, 272 + 20), kRed);
    // The position marker stands at the newest column.
    EXPECT_EQ(px(43, 600), clBlack);
    EXPECT_EQ(px(42, 600), clWhite);

    // The next lap: the old point is erased (white above the line), the new one drawn.
    g.RingZ = 1;
    point(-1.0);
    EXPECT_EQ(px(41, 242), clWhite);
    EXPECT_EQ(px(41, 422 + 20), kRed);
    // An old point on the zero line is erased in black.
    g.RingZ = 5;
    point(0.0);
    EXPECT_EQ(px(43, 322 + 20), kRed);
    g.RingZ = 5;
    point(3.0);
    EXPECT_EQ(px(43, 322 + 20), clBlack);
}

TEST_F(Cycle, UnassignedAndHiddenCurvesAreNeverDrawn)
{
    open(kProgram);
    g.Zuweis_Z[2] = "C";
    g.DarstellungZ[2] = 0;
    timeCourse();
    v->course.fkt(1)[1] = 5000;      // curve 2 has no variable, whatever its buffer holds
    set("C", 1.0);
    point(1.0);
    EXPECT_EQ(v->course.scr(1)[1], 0);
    EXPECT_EQ(px(41, 322 - 500 + 20), -1);   // outside the area anyway
    EXPECT_EQ(v->course.scr(1)[2], 1000);    // the hidden curve is shown in its buffer only
    int coloured = 0;
    for (int y = 0; y < surface.height(); ++y)
        if (px(41, y) == v->allefarben[2])
            ++coloured;
    EXPECT_EQ(coloured, 0);
}

TEST_F(Cycle, TimeCourseValuesInTheSecondLabelRowEvery50Ms)
{
    open(kProgram);
    g.Zuweis_Z[1] = "B";
    g.NormierungZ[1] = 2.0;
    timeCourse();
    set("B", 1.25);
    point(1.0);
    EXPECT_EQ(v->lblSymb[9].text, "0.000");     // not yet: the 50 ms flag is not set
    v->TimerFlag_Z = true;
    point(1.0);
    EXPECT_EQ(v->lblSymb[8].text, "1.000");
    EXPECT_EQ(v->lblSymb[9].text, "2.500");
    EXPECT_EQ(v->lblBem[8].text, "0.000");
    EXPECT_FALSE(v->TimerFlag_Z);
    EXPECT_EQ(v->taktText(), "   2 ");
    set("B", -7);
    v->haltCommand();                              // halt shows the last values at once
    EXPECT_EQ(v->lblSymb[9].text, "-14.000");
    EXPECT_EQ(main.VisuZuStand, vzStop);
}

TEST_F(Cycle, BarsDrawTheRawValueAndShowTheScaledText)
{
    open(kProgram);
    g.Zuweis_B[0] = "A";
    g.Zuweis_B[1] = "B";
    g.Normierung[1] = 900;
    v->InitBalken_fenster();
    v->FormPaint();
    EXPECT_EQ(v->barText(1), "0.000");
    const VisuLayout& l = v->layout;
    const int row = (l.barTop[0] + l.barBottom[0]) / 2;
    set("A", 40);
    set("B", 40);
    v->Anzeige(7);
    EXPECT_EQ(v->barText(1), "  40.000" + QString(9, ' '));
    EXPECT_EQ(v->barText(2), "   36000" + QString(9, ' '));   // factor 900: no decimals
    EXPECT_EQ(v->taktText(), "   7  ");
    // A value beyond 32 draws the full-length bar in navy.
    EXPECT_EQ(px(l.fBlkX2 - 2, row), clNavy);
    EXPECT_EQ(px(l.fBlkMidX + 1, row), clNavy);
    EXPECT_EQ(px(l.fBlkMidX - 2, row), clBtnFace);
    EXPECT_EQ(v->old_werte[0], 32 * l.fQuantFactor);
    // Negative: the right half is cleared, the bar drawn to the left.
    set("A", -2);
    v->Anzeige(8);
    EXPECT_EQ(px(l.fBlkX2 - 2, row), clBtnFace);
    EXPECT_EQ(px(l.fBlkMidX - 2 * l.fQuantFactor + 1, row), clNavy);
    EXPECT_EQ(px(l.fBlkMidX - 2 * l.fQuantFactor - 2, row), clBtnFace);
    // Coloured bars.
    g.BalkenBunt = true;
    set("A", 3);
    v->Anzeige(9);
    EXPECT_EQ(px(l.fBlkMidX + 1, row), kRed);
    // A repaint (the window resized while halted) shows the bars and their values again.
    v->FormPaint();
    EXPECT_EQ(px(l.fBlkMidX + 1, row), kRed);
    EXPECT_EQ(v->barText(1), "   3.000" + QString(9, ' '));
    EXPECT_EQ(v->taktText(), "   9  ");
}

TEST_F(Cycle, TheCourseStoresThousandthsWithOneConsistentLimit)
{
    const struct { double v; std::int64_t milli; } cases[] = {
        {0, 0}, {1.5, 1500}, {-0.0015, -2}, {1999999.9994, 1999999999},
        {2000000, 2000000000}, {2500000, 2000000000}, {-3e6, -2000000000}, {1e300, 2000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(courseMilli(c.v), c.milli) << c.v;
    // No jump at the limit: just below and just above it lie next to each other.
    EXPECT_LE(courseMilli(2000000.0001) - courseMilli(1999999.9999), 1);
    // Every stored value fits the picture files' 32 bits.
    EXPECT_LE(courseMilli(1e300), std::numeric_limits<std::int32_t>::max());

    open(kProgram);
    g.Zuweis_Z[0] = "A";
    v->InitGrafik_fenster();
    set("A", 5e6);
    v->AktGrafBuf();
    EXPECT_EQ(v->course.fkt(1)[0], 2000000000);
}

TEST_F(Cycle, AFullRedrawKeepsPoint1200AndARingIndexOutsideTheRingIsNeverUsed)
{
    open(kProgram);
    timeCourse();
    v->course.fkt(1)[0] = 1000;
    v->course.fkt(1200)[0] = 7000;
    v->ChangeScreen(1, 1200);
    EXPECT_EQ(v->course.scr(1200)[0], 7000);
    EXPECT_EQ(v->course.scr(1)[0], 1000);
    v->ChangeScreen(3, 1200);   // a later start: the rest is zero
    EXPECT_EQ(v->course.scr(1198)[0], 7000);
    EXPECT_EQ(v->course.scr(1199)[0], 0);

    for (int bad : {0, 1201, 65535}) {
        g.RingZ = static_cast<std::uint16_t>(bad);
        set("A", 2.0);
        v->AktGrafBuf();   // stored at point 1
        EXPECT_EQ(v->course.fkt(1)[0], 2000) << bad;
        v->course.fkt(1)[0] = 0;
    }
    g.RingZ = 1300;
    g.Uebernahme_flg = true;
    v->Anzeige(1);   // nothing indexed; the ring goes on at point 1
    EXPECT_EQ(g.RingZ, 1);

    g.process_flg = MS;
    g.MSring = 5000;
    v->Anzeige(1);
    EXPECT_EQ(g.RingZ, 5000);
    v->Anzeige(1);   // point 5000 is no point of the ring
    v->GrafNr = 1;
    v->setnewvalue();   // reads point 1 instead
}

TEST_F(Cycle, APictureEachTimeTheRingWrapsInTheBarAndTimeCourseViews)
{
    open(kProgram);
    g.GrSaveV = true;
    g.Lastbild = dir.file("bilder2/");
    QStringList status;
    v->statusText = [&](int panel, const QString& t) { status << QString::number(panel) + ":" + t; };
    timeCourse();
    for (int i = 0; i < 1200; ++i)
        point(i * 0.01);
    EXPECT_EQ(g.RingZ, 1);
    EXPECT_FALSE(QFile::exists(dir.file("bilder2/ANLAGE.B1")));
    point(0);   // the cycle after the wrap
    EXPECT_TRUE(QFile::exists(dir.file("bilder2/ANLAGE.B1")));
    EXPECT_EQ(status, QStringList{"4:ANLAGE.B1"});
    for (int i = 0; i < 1199; ++i)
        point(0);
    point(0);
    EXPECT_TRUE(QFile::exists(dir.file("bilder2/ANLAGE.B2")));

    v->InitBalken_fenster();   // the bar view advances the ring in AktGrafBuf
    for (int i = 0; i < 1201; ++i)
        point(0);
    EXPECT_TRUE(QFile::exists(dir.file("bilder2/ANLAGE.B3")));

    g.AusgModus = 2;           // not in the technology view
    for (int i = 0; i < 1201; ++i) {
        v->AktGrafBuf();
        v->Anzeige(1);
    }
    EXPECT_FALSE(QFile::exists(dir.file("bilder2/ANLAGE.B4")));
}

TEST_F(Cycle, SnapshotsKeepNumber1AndRotate2To99)
{
    open(kProgram);
    timeCourse();
    QDir().mkpath(dir.file("bilder"));
    g.Bitwort1gl = 1;
    point(1);
    EXPECT_EQ(dir.read("bilder/ANLAGE.B1").left(5), "A ---");
    dir.write("bilder/ANLAGE.B1", "first");
    for (int n = 2; n <= 98; ++n)
        dir.write("bilder/ANLAGE.B" + QString::number(n), "old");
    point(1);   // all of 1..98 exist: 99, then 2 and 3 go
    EXPECT_TRUE(QFile::exists(dir.file("bilder/ANLAGE.B99")));
    EXPECT_FALSE(QFile::exists(dir.file("bilder/ANLAGE.B2")));
    EXPECT_FALSE(QFile::exists(dir.file("bilder/ANLAGE.B3")));
    point(1);   // the next one is number 2
    EXPECT_NE(dir.read("bilder/ANLAGE.B2"), "old");
    EXPECT_FALSE(QFile::exists(dir.file("bilder/ANLAGE.B3")));
    point(1);
    EXPECT_TRUE(QFile::exists(dir.file("bilder/ANLAGE.B3")));
    EXPECT_FALSE(QFile::exists(dir.file("bilder/ANLAGE.B4")));
    EXPECT_EQ(dir.read("bilder/ANLAGE.B1"), "first");
    // The snapshot saves the variable set too.
    EXPECT_TRUE(QFile::exists(dir.file("ANLAGE.Var")));

    // Bit 15 clears the first status word and sets the second.
    g.Bitwort1gl = 0x8000;
    point(1);
    EXPECT_EQ(g.Bitwort1gl, 0);
    EXPECT_EQ(g.Bitwort1glalt, 0);
    EXPECT_EQ(g.Bitwort2gl, 1);
    EXPECT_EQ(g.Bitwort2glalt, 1);
}

TEST_F(Cycle, APictureThatCannotBeWrittenEndsTheCycleWithTheReason)
{
    open(kProgram);
    timeCourse();
    dir.write("blocked", "a file where the folder should be");
    g.GrSaveV = true;
    g.Lastbild = dir.file("blocked/sub/");
    g.RingZ = 1200;
    g.AltRingZ = 1200;
    set("A", 0);
    v->AktGrafBuf();
    v->Anzeige(1);
    try {
        v->Anzeige(1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("kann nicht geschrieben werden")) << e.what();
    }
}

TEST_F(Cycle, PictureTextStartsWithTheNamesLineAndReadsBack)
{
    open(kProgram);
    timeCourse();
    g.Zuweis_Z[1] = "B";
    point(1.5);
    point(-0.25);
    g.Filelength = 0;   // 32 points
    const QByteArray text = v->pictureText();
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 1 + 32 + 1);
    EXPECT_EQ(lines[0], "A B ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- ---- \r");
    QByteArray row1 = "   1.50000 " + QByteArray("   0.00000 ").repeated(15) + "\r";
    EXPECT_EQ(lines[1], row1);
    EXPECT_EQ(lines[2], "  -0.25000 " + QByteArray("   0.00000 ").repeated(15) + "\r");
    const ddc::PictureNames names = ddc::parsePictureNames(text);
    ASSERT_EQ(names.status, ddc::PictureNamesStatus::Ok);
    EXPECT_EQ(names.columnCount, 16);
    EXPECT_EQ(names.names[0], "A");
    EXPECT_EQ(names.names[2], "");
    ddc::PictureBlockRequest r;
    r.columnCount = 16;
    r.target[0] = 0;
    std::vector<std::int32_t> out(1200 * 16);
    const ddc::PictureBlock b = ddc::readPictureBlock(text, r, out.data());
    EXPECT_EQ(b.sampleCount, 32);
    EXPECT_EQ(out[0], 1500);
    EXPECT_EQ(out[16], -250);

    // The bar view saves the recorded course, the time course what it shows.
    v->course.fkt(1)[0] = 9000;
    EXPECT_TRUE(v->pictureText().split('\n')[1].startsWith("   1.50000 "));
    g.AusgModus = 1;
    EXPECT_TRUE(v->pictureText().split('\n')[1].startsWith("   9.00000 "));
    // A code outside 0..6 writes the whole course.
    g.Filelength = 9;
    EXPECT_EQ(v->pictureText().count('\n'), 1201);
}

TEST_F(Cycle, StatusDigitsOfTheShownDevice)
{
    open(kProgram);
    timeCourse();
    v->LGBAD[2] = static_cast<std::int16_t>(0x8001);
    g.LGBADglb = 2;
    v->Anzeige(1);
    EXPECT_EQ(v->lgbadDigits, "1000000000000001");
    v->deviceStep(-1);   // at once, also while halted
    EXPECT_EQ(g.LGBADglb, 1);
    EXPECT_EQ(g.LGBZeitG, 1);
    EXPECT_EQ(v->lgbadDigits, "0000000000000000");
    v->deviceStep(-100);
    EXPECT_EQ(g.LGBADglb, 2500);
}

struct ValueSetting : Cycle {};

TEST_F(ValueSetting, ABarValueIsWrittenIntoTheCellDividedByItsFactor)
{
    open(kProgram);
    g.Zuweis_B[0] = "A";
    g.Normierung[0] = 2.0;
    v->InitBalken_fenster();
    set("A", 1.25);
    v->Blk_Nr = 1;
    dialogs.inputs.push_back(QString("3"));
    v->setnewblkvalue();
    ASSERT_EQ(dialogs.inputRequests.size(), 1u);
    EXPECT_EQ(dialogs.inputRequests[0].caption, "Setzen Wert 1");
    EXPECT_EQ(dialogs.inputRequests[0].prompt, "Neuer Wert für A :");
    EXPECT_EQ(dialogs.inputRequests[0].value, "2.5");
    EXPECT_EQ(value("A"), 1.5);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(v->barText(1), "   3.000" + QString(9, ' '));   // shown at once
}

TEST_F(ValueSetting, RefusedValuesWriteNothing)
{
    open(kProgram);
    g.Zuweis_B[0] = "A";
    g.Zuweis_B[1] = "NIX";    // not in the program
    g.Zuweis_B[2] = "B";
    g.Normierung[2] = 0.0;
    v->InitBalken_fenster();
    set("A", 1.0);
    set("B", 1.0);
    const struct { int bar; const char* input; const char* message; } cases[] = {
        {2, nullptr, "Die Variable \"NIX\" ist im Programm nicht vorhanden; der Wert wird nicht gesetzt."},
        {1, "zwei", "\"zwei\" ist keine gültige Zahl."},
        {1, "", "\"\" ist keine gültige Zahl."},
        {3, "5", "Der Normierungsfaktor ist 0; der Wert kann nicht gesetzt werden."},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        if (c.input)
            dialogs.inputs.push_back(QString(c.input));
        v->Blk_Nr = c.bar;
        v->setnewblkvalue();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.bar;
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(value("A"), 1.0);
        EXPECT_EQ(value("B"), 1.0);
    }
    // A value no 48-bit real holds: refused with the codec's reason.
    dialogs.clear();
    dialogs.inputs.push_back(QString("1e40"));
    v->Blk_Nr = 1;
    v->setnewblkvalue();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(value("A"), 1.0);
    // "----": nothing asked, nothing said.
    dialogs.clear();
    v->Blk_Nr = 4;
    v->setnewblkvalue();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.inputRequests.empty());
}

TEST_F(ValueSetting, ACurveValueGoesThroughItsValueEntry)
{
    open(kProgram);
    g.Zuweis_Z[2] = "C";
    g.NormierungZ[2] = 10.0;
    v->InitGrafik_fenster();
    set("C", 0.5);
    v->GrafNr = 3;
    std::vector<Visualis::WertSetzenEntry> opened;
    v->openWertSetzen = [&](const Visualis::WertSetzenEntry& e) { opened.push_back(e); };
    v->setnewvalue();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].GrafNr, 3);
    EXPECT_EQ(opened[0].texts.caption, "Setzen Wert 3");
    EXPECT_EQ(opened[0].texts.prompt, "Neuer Wert für C :");
    EXPECT_EQ(opened[0].texts.value, "5");
    EXPECT_FALSE(v->WertSetzenFlag);
    // One entry at a time.
    v->setnewvalue();
    EXPECT_EQ(opened.size(), 1u);
    // Text that is no number is refused and writes nothing; the entry stays.
    EXPECT_EQ(v->WertSetzenOK("zwoelf"), std::optional<QString>("\"zwoelf\" ist keine gültige Zahl."));
    EXPECT_EQ(value("C"), 0.5);
    EXPECT_FALSE(v->WertSetzenFlag);
    EXPECT_EQ(v->WertSetzenOK("12"), std::nullopt);
    EXPECT_EQ(value("C"), ddc::roundToReal48(1.2));
    v->WertSetzenClosed();
    EXPECT_TRUE(v->WertSetzenFlag);
    // A curve whose factor is 0: refused, nothing divided.
    g.NormierungZ[2] = 0.0;
    v->setnewvalue();
    EXPECT_EQ(v->WertSetzenOK("3"), std::optional<QString>("Der Normierungsfaktor ist 0; der Wert kann nicht gesetzt werden."));
    EXPECT_EQ(value("C"), ddc::roundToReal48(1.2));
    v->WertSetzenClosed();
    // An unassigned curve: nothing opened.
    dialogs.clear();
    opened.clear();
    v->GrafNr = 4;
    v->setnewvalue();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ValueSetting, ACurveValueInMasterSlaveIsLimitedAndPosted)
{
    open(kProgram);
    g.process_flg = MS;
    g.Zuweis_Z[0] = "A";
    g.NormierungZ[0] = 2.0;
    tr.program().verb(1).CRefadr[0].HexAdr = 0x0100;
    v->InitGrafik_fenster();
    const struct { std::uint8_t realf; const char* text; double sent; const char* message; } cases[] = {
        {1, "10", 5.0, nullptr},
        {0, "10", 5.0 * 1024.0, nullptr},
        {1, "100", 31.999, "Die Zahl ist für das interne Format zu groß!"},
        {1, "-100", -31.999, "Die Zahl ist für das interne Format zu groß!"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        main.VisuZuStand = vzNone;
        g.basisFlg.Realf = c.realf;
        v->GrafNr = 1;
        v->setnewvalue();
        ASSERT_TRUE(v->wertSetzen) << c.text;
        EXPECT_EQ(v->WertSetzenOK(c.text), std::nullopt);
        v->WertSetzenClosed();
        EXPECT_DOUBLE_EQ(v->XXZeitWert, c.sent) << c.text;
        EXPECT_EQ(g.Sendindex, 1);
        EXPECT_EQ(main.VisuZuStand, vzSetWert);
        EXPECT_EQ(dialogs.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.text;
    }
}

TEST_F(ValueSetting, MasterSlaveWritesArePendingRequests)
{
    open(kProgram);
    g.process_flg = MS;
    g.Proz_Typ = 0;
    g.Zuweis_B[0] = "A";
    tr.program().verb(1).CRefadr[0].HexAdr = 0x0100;
    v->InitBalken_fenster();
    ASSERT_EQ(v->bind.AdrAusgFeld_B[0], DisplayRef::controller(0x0100));
    EXPECT_EQ(v->bind.Common_RT_mem.BalkenAnz_adr[0], 0x0100);
    v->Blk_Nr = 1;
    dialogs.inputs.push_back(QString("40"));
    v->setnewblkvalue();
    EXPECT_EQ(v->XXBalkenWert, static_cast<std::int32_t>(31.999 * 67108864.0));
    EXPECT_EQ(g.Sendindex, 1);
    EXPECT_EQ(main.VisuZuStand, vzSetWert);
    // 80C166: bars 9..16 do nothing.
    dialogs.clear();
    v->Blk_Nr = 9;
    v->setnewblkvalue();
    EXPECT_TRUE(dialogs.inputRequests.empty());
    // Requests replace each other in master-slave.
    v->ChangeVarPage(1);
    EXPECT_EQ(main.VisuZuStand, vzPageChange);
}

TEST_F(Cycle, InSimulationARequestWithoutServerNeverReplacesHaltOrClose)
{
    open(kProgram);
    timeCourse();
    main.VisuZuStand = vzClose;
    v->ChangeVarPage(1);
    v->post(vzSetWert);
    v->post(vzLGChange);
    EXPECT_EQ(main.VisuZuStand, vzClose);
    v->post(vzStop);
    EXPECT_EQ(main.VisuZuStand, vzStop);
}

TEST_F(Cycle, PagingSavesTheSetAndLoadsTheNext)
{
    open(kProgram);
    g.Proz_Typ = 1;
    g.Ziff = 95;
    g.Zuweis_B[0] = "A";
    v->InitBalken_fenster();
    v->ChangeVarPage(10);
    EXPECT_EQ(g.Ziff, 5);
    EXPECT_EQ(v->lblSeite, "Seite: 5 von 99");
    EXPECT_TRUE(QFile::exists(dir.file("ANLAGE.V95")));
    EXPECT_EQ(g.Zuweis_B[0], "----");         // set 5 is new
    EXPECT_TRUE(v->bind.AdrAusgFeld_B[0].isNull());
    EXPECT_EQ(g.AusgModus, 1);
    v->ChangeVarPage(-10);
    EXPECT_EQ(g.Ziff, 95);
    EXPECT_EQ(g.Zuweis_B[0], "A");
    EXPECT_FALSE(v->bind.AdrAusgFeld_B[0].isNull());
}

TEST_F(Cycle, ClosingSavesTheSetAndSet0WithTheView)
{
    open(kProgram);
    g.Ziff = 3;
    v->Load_cfg();
    g.Zuweis_Z[0] = "B";
    v->InitGrafik_fenster();
    v->closeSave();
    EXPECT_EQ(g.Ziff, 0);
    EXPECT_EQ(g.LGBADglb, 2);
    ASSERT_EQ(dir.read("ANLAGE.Va3").size(), 1771);
    EXPECT_EQ(dir.read("ANLAGE.Va3").mid(416, 2), QByteArray("\x01" "B"));
    const QByteArray set0 = dir.read("ANLAGE.Var");
    ASSERT_EQ(set0.size(), 1771);
    EXPECT_EQ(set0[460], 0);   // the time-course view kept in set 0
}

TEST_F(Cycle, StartClearsTheCourseAndLoadsBlockAndTable)
{
    open(kProgram);
    timeCourse();
    dir.write("ANLAGE.LGS", QByteArray("\x05\x00", 2));
    dir.write("ANLAGE.tab", "0 1\n1 2\n");
    v->course.fkt(10)[0] = 1;
    v->course.scr(10)[0] = 1;
    g.RingZ = 700;
    g.AltRingZ = 1200;
    v->startCommand();
    EXPECT_EQ(v->course.fkt(10)[0], 0);
    EXPECT_EQ(v->course.scr(10)[0], 0);
    EXPECT_EQ(g.RingZ, 1);
    EXPECT_EQ(g.AltRingZ, 1);
    EXPECT_EQ(v->LGBAD[0], 5);
    EXPECT_TRUE(v->simTable.tabfile_geladen);
    EXPECT_EQ(main.VisuZuStand, vzStart);
    EXPECT_FALSE(v->bind.AdrAusgFeld_Z[0].isNull());
    // A second start rewinds the table that is loaded.
    v->simTable.tabfile_sim[0] = 1;
    dir.write("ANLAGE.tab", "refused\n");
    v->startCommand();
    EXPECT_EQ(v->simTable.tabfile_sim[0], 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
} // namespace zeptor::test
