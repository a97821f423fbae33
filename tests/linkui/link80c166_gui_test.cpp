// The 80C166 family's windows: the state dialog and the error display as the link fills them,
// the firmware window from the main window's "Firmware" with its pre-fill and a conversion, and
// "M-S Einstellungen senden" in the main window through a socat pty against the emulator up to
// polling in a new visualisation. With DDC_SCREENSHOT_DIR set, the three windows are saved there.
#include "zeptor/codegen/defaulttargets.h"
#include "zeptor/link/ui/adspdialogs.h"
#include "zeptor/link/ui/link80c166.h"
#include "zeptor/link/ui/tfdlgzustslave.h"
#include "zeptor/link/ui/tfrmfirmware.h"
#include "zeptor/link/ui/tfrmmslink.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"
#include "zeptor/visualisation/ui/visualisationhost.h"
#include "zeptor/visualisation/varsetfile.h"

#include "tests/linkui/screenshot.h"
#include "tests/shell/onmodal.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/controller_emulator.h"
#include "tests/support/testutil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::spin;
using zeptor::test::onModal;
using zeptor::test::shoot;

namespace {

// The free Slave_Zustand_Out turns the sixteen bytes into a view; the test count and the MSP rows
// are then set by hand. The dialog test reads all of it back, so a byte changed here needs its
// counterpart there.
SlaveStateView sampleState()
{
    std::array<std::uint8_t, 16> z{};
    z[0] = 1;    // 80C166
    z[3] = 1;    // ADSP2181 present
    z[7] = 1;    // time-outs
    z[9] = 1;    // check sum of the program
    SlaveStateView v = Slave_Zustand_Out(z, 5, false);
    v.lblVerbTests = QStringLiteral("20");
    v.msplbl = mspComparisonText(false);
    v.mspRows.push_back({QStringLiteral("Inhalt MSP im Slave"), QStringLiteral("Inhalt MSP im PC")});
    for (int i = 1; i <= 12; ++i)
        v.mspRows.push_back({QStringLiteral("Zeile %1").arg(i), QStringLiteral("Zeile %1").arg(i == 9 ? 90 : i)});
    return v;
}

} // namespace

TEST(StateDialogs, TheStateDialogShowsTheStateAndTheParameterLines)
{
    Pelk1glb g;
    // 0x00C2 is 1100 0010 in binary: bits 1, 6 and 7 come out in the rows of the same numbers. Bit
    // 2 of the second word comes out in row 13.
    g.Bitwort1glalt = 0x00C2;   // rows 1, 6, 7
    g.Bitwort2glalt = 0x0004;   // limit switch of channel 2
    TfdlgZustSlave d(g);
    d.Slave_Zustand_Out(sampleState());
    // isVisible() is true just for a widget whose window is shown, so the checks on lblZeit and
    // lblIICBus need this call first.
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Zustandsermittlung Slave"));
    EXPECT_EQ(d.size(), QSize(378, 474));
    EXPECT_EQ(d.label(QStringLiteral("lblProzessor"))->text(), QStringLiteral("80C166"));
    EXPECT_EQ(d.label(QStringLiteral("lblAnwPrgZust"))->text(), QStringLiteral("Run"));
    EXPECT_EQ(d.label(QStringLiteral("lblVerbTests"))->text(), QStringLiteral("20"));
    EXPECT_EQ(d.label(QStringLiteral("lblZustWort"))->text(), QStringLiteral("1 0 0 1 0 0 0 1 0 1 0 0 0 0 0 0 "));
    EXPECT_EQ(d.label(QStringLiteral("lblWorkADSP"))->text(), QStringLiteral("ADSP2181 arbeitet im Slave:"));
    EXPECT_EQ(d.mark(rowWorkADSP), StateMark::Ok);
    EXPECT_EQ(d.mark(rowPrfSumAnwPrg), StateMark::Cancel);
    EXPECT_EQ(d.mark(rowADSP2111), StateMark::Cross);
    EXPECT_TRUE(d.label(QStringLiteral("lblZeit"))->isVisible());
    EXPECT_FALSE(d.label(QStringLiteral("lblIICBus"))->isVisible());
    EXPECT_TRUE(d.label(QStringLiteral("msplbl"))->text().startsWith(QStringLiteral("MSP - Daten stimmen")));
    shoot(&d, "zustand_slave.png");
    // "MSP ansehen" shows the lines, "Zustand" the state again.
    EXPECT_TRUE(d.mmoMSText()->isHidden());
    d.mspbtn()->click();
    EXPECT_FALSE(d.mmoMSText()->isHidden());
    EXPECT_EQ(d.mspbtn()->text(), QStringLiteral("Zustand"));
    EXPECT_EQ(d.mmoMSText()->item(9, 1)->text(), QStringLiteral("Zeile 90"));
    EXPECT_EQ(d.mmoMSText()->item(0, 0)->text(), QStringLiteral("Inhalt MSP im Slave"));
    d.mspbtn()->click();
    EXPECT_TRUE(d.mmoMSText()->isHidden());
    EXPECT_EQ(d.mspbtn()->text(), QStringLiteral("MSP ansehen"));
    // "Fehlermeldungen": the error display of the gathered bits, modal over the dialog.
    bool seen = false;
    // The callback is handed over before the click, because the error display is modal and click()
    // returns once it is closed. So the callback must close it itself through bbnOK. If no dialog
    // came up, its checks would be passed over silently; seen catches that.
    onModal<TfrmFehler>([&](TfrmFehler* f) {
        seen = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Fehlermeldung aus der Steuerung"));
        EXPECT_EQ(f->row(1)->text(), QStringLiteral("Regelabweichung zu gro\u00df"));
        EXPECT_EQ(f->row(6)->text(), QStringLiteral("Fehler im Abschaltverbund A"));
        EXPECT_EQ(f->row(7)->text(), QStringLiteral("Fehler im Abschaltverbund B"));
        EXPECT_EQ(f->row(13)->text(), QStringLiteral("Endlagenschalter Kanal 2"));
        EXPECT_EQ(f->row(2)->text(), QString(45, QLatin1Char(' ')));
        EXPECT_EQ(f->row(12)->objectName(), QStringLiteral("Label1"));
        shoot(f, "fehlermeldung.png");
        f->bbnOK()->click();
    });
    d.Fehlermeldungen()->click();
    EXPECT_TRUE(seen);
}

TEST(StateDialogs, TheErrorDisplayOfTheAdspType)
{
    TfrmFehler f;
    // The inner Anzeigen makes the texts from the two error words, the outer one shows them.
    // Although every bit is set, rows 1 and 2 carry a notice instead of error texts.
    f.Anzeigen(Anzeigen(0xFFFF, 0xFFFF, 1, true));
    EXPECT_EQ(f.row(1)->text(), QStringLiteral("Die Fehler werden in der Visualisierung"));
    EXPECT_EQ(f.row(2)->text(), QStringLiteral("direkt  angezeigt"));
    EXPECT_EQ(f.size(), QSize(296, 449));
}

namespace {

// Builds one Intel HEX line: length, address with the high byte first, type, data, and a check
// byte that brings the sum of all bytes to a multiple of 256. For type 2, address 0 and data 10 00
// the sum is 02 + 00 + 00 + 02 + 10 + 00 = 0x14, the check byte 0x100 - 0x14 = 0xEC and the line
// :020000021000EC. The length is one byte, so data may hold at most 255.
QByteArray hexRecord(int type, int address, const QByteArray& data)
{
    QByteArray b;
    b.append(static_cast<char>(data.size()));
    b.append(static_cast<char>(address >> 8));
    b.append(static_cast<char>(address & 0xFF));
    b.append(static_cast<char>(type));
    b += data;
    int sum = 0;
    for (char c : b)
        sum += static_cast<std::uint8_t>(c);
    b.append(static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + b.toHex().toUpper() + "\r\n";
}

} // namespace

struct Firmware80C166Window : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    ddc::test::PtyPair pair;

    void SetUp() override
    {
        StartFixture::SetUp();
        // Skipping here leaves w empty. googletest then passes over the test body but still runs
        // TearDown, where resetting an empty pointer does nothing.
        if (!pair.ok())
            GTEST_SKIP() << "socat is not installed";
        writeIni("[MasterSlave]\r\nCOM1=" + pair.a().toUtf8() + "\r\n");
        w = std::make_unique<TfrmZeptor>(g);
        w->FormCreate(startdir(), {}, false);
        w->resize(900, 600);
        w->show();
        installAdsp(*installLink(*w, nullptr, nullptr), *w, nullptr);
        g.Proz_Typ = 0;
        g.Param1 = 0;
        g.Param2 = 11;
    }
    void TearDown() override
    {
        w.reset();
        StartFixture::TearDown();
    }
};

// Runs one menu handler three times: with both HEX files, with one removed, and for the other
// processor type. runHandler returns after the modal window has closed, so the lines after it see
// what the closed window left behind.
TEST_F(Firmware80C166Window, FirmwareOpensPrefilledConvertsAndDeletesItsPartFilesWhenClosed)
{
    // The HEX files in "FW" of the working directory, found whatever case the folder has.
    const QString proj = makeProject("Anlage");
    g.CurrentDir = proj;
    QDir().mkpath(proj + "FW");
    // A type 2 record sets a segment that counts sixteenfold: 0x0000 leaves the data at 0x4000,
    // while 0x1000 in MAIN.HEX moves its byte to 0x10000 + 0x8000 = 0x18000. The segments go
    // through fromHex because a plain literal would end at its first zero byte.
    writeFile(proj + "FW/ddc2181.hex", hexRecord(2, 0, QByteArray::fromHex("0000")) + hexRecord(0, 0x4000, "\x01\x02") + ":00000001FF\r\n");
    writeFile(proj + "FW/MAIN.HEX", hexRecord(2, 0, QByteArray::fromHex("1000")) + hexRecord(0, 0x8000, "\x03") + ":00000001FF\r\n");
    bool seen = false;
    onModal<TfrmFirmware>([&](TfrmFirmware* f) {
        seen = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("\u00c4nderung der Firmware"));
        EXPECT_EQ(f->Hexfileedit1()->text(), proj + "FW/ddc2181.hex");
        EXPECT_EQ(f->Hexfileedit2()->text(), proj + "FW/MAIN.HEX");
        EXPECT_FALSE(f->Hexfileedit1()->isEnabled());
        // Both buttons stay locked until a conversion has run. The click on fwkonvBtn finishes the
        // conversion before it returns, so they can be checked again right after it.
        EXPECT_FALSE(f->BitBtn1()->isEnabled());
        EXPECT_FALSE(f->BitBtn2()->isEnabled());
        EXPECT_TRUE(f->logic().portOpen());
        f->fwkonvBtn()->click();
        EXPECT_TRUE(f->BitBtn1()->isEnabled());
        EXPECT_TRUE(f->BitBtn2()->isEnabled());
        EXPECT_EQ(f->Label3()->text(), QStringLiteral("Konvertierung beendet. Erzeugt in ") + proj + "FW/");
        EXPECT_TRUE(QFile::exists(proj + "FW/ddc2181.bi1"));
        shoot(f, "firmware.png");
        f->CancelBtn()->click();
    });
    w->runHandler(QStringLiteral("Firmware1Click"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    for (int p = 1; p <= 4; ++p)
        EXPECT_FALSE(QFile::exists(proj + "FW/ddc2181.bi" + QString::number(p))) << p;
    // Without the files the fields say what is looked for.
    QFile::remove(proj + "FW/ddc2181.hex");
    onModal<TfrmFirmware>([&](TfrmFirmware* f) {
        EXPECT_EQ(f->Hexfileedit1()->text(), QStringLiteral("..kein File gefunden (ddc2181.hex wird gesucht)"));
        EXPECT_EQ(f->Hexfileedit2()->text(), proj + "FW/MAIN.HEX");
        f->reject();
    });
    w->runHandler(QStringLiteral("Firmware1Click"));
    // The same command for the ADSP 2191 target is that type's window.
    g.Proz_Typ = 1;
    QString shown;
    // Caught as a plain QDialog, since the question is which class opens. shown stays empty if
    // nothing opens, and the comparison below then fails without an extra flag.
    onModal<QDialog>([&](QDialog* d) {
        shown = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    w->runHandler(QStringLiteral("Firmware1Click"));
    EXPECT_EQ(shown, QStringLiteral("zeptor::TfrmFirmware_ADSP"));
}

// ---- "M-S Einstellungen senden" -----------------------------------------------------------------

struct SendSettings : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    TfdlgTranslator* t = nullptr;
    VisualisationHost* visu = nullptr;
    LinkHost* link = nullptr;
    ddc::test::PtyPair pair;
    std::unique_ptr<ddc::test::ControllerEmulator> emu;
    QString proj;

    void SetUp() override
    {
        StartFixture::SetUp();
        if (!pair.ok())
            GTEST_SKIP() << "socat is not installed";
        proj = makeProject("Anlage");
        writeIni("[HISTORY]\r\nLastEditPath=" + proj.toUtf8() + "\r\n[MasterSlave]\r\nCOM1=" + pair.a().toUtf8() + "\r\n");
        // The 80C166 target with code generation (target 1 of the table).
        const ddc::Bytes table = defaultTargetTable();
        writeFile(startdir() + "DDC.COD", QByteArray(reinterpret_cast<const char*>(table.data()), static_cast<qsizetype>(table.size())));
        writeFile(proj + "DDC.CFG", zeptor::test::configBytes(0, 0, 0, 1, "MAIN.DDT", "MAIN.DDT"));
        writeFile(proj + "MAIN.DDT", QByteArrayLiteral("EIDA;1\r\nEING;A1;0.5\r\nENDE;0.1\r\nSTOP\r\n"));
        QByteArray msp;
        for (const char* l : {"KELPI    ", "0815+++++++++++++++++++++++++", "01", "10000", "1110000000", "1000000000", "00", "20",
                              "0", "0", "0.01", "0.1"})
            msp += QByteArray(l) + "\r\n";
        writeFile(proj + "MAIN.msp", msp);
        w = std::make_unique<TfrmZeptor>(g);
        t = new TfdlgTranslator(*w);
        t->install();
        t->installCodeGenerator();
        // Each part takes the ones made before it: the simulation the translator, the link both.
        // The visualisation therefore learns of the link afterwards, through setLink.
        visu = installSimulation(*w, *t);
        link = installLink(*w, t, visu);
        visu->setLink(&link->link());
        w->FormCreate(startdir(), {}, false);
        w->resize(1100, 800);
        w->show();
        g.Simfile = proj + "MAIN.DDT";
        g.CurrentDir = proj;
        // The status reply in the form the project's configuration asks for.
        ddc::test::EmulatorConfig c;
        // getco_32_bit is asked first and wins when both flags are set; with neither, the emulator
        // answers in Old34. The choice is made once, when the emulator is built.
        c.model.statusFormat = g.getco_32_bit ? ddc::test::StatusFormat::Bits32
                                              : g.neu_getcomm ? ddc::test::StatusFormat::New40 : ddc::test::StatusFormat::Old34;
        emu = std::make_unique<ddc::test::ControllerEmulator>(c);
        ASSERT_TRUE(emu->start(pair.b()));
        // Messages from the start-up are dropped, so that the empty list at the end of the test
        // speaks for the sending alone.
        dlg.clear();
    }
    void TearDown() override
    {
        // link is still null after a skipped SetUp. Otherwise the line is closed while the window
        // exists, then the window goes, and the emulator after it.
        if (link)
            link->link().closeLink();
        w.reset();
        emu.reset();
        StartFixture::TearDown();
    }
    int count(int code)
    {
        int n = 0;
        emu->withState([&](ddc::test::ControllerState& s) { n = static_cast<int>(std::count(s.commands.begin(), s.commands.end(), code)); });
        return n;
    }
};

TEST_F(SendSettings, TheProgramGoesToTheControllerAndPollingRunsInANewVisualisation)
{
    // The fixture does not assign these two itself; the test stops here if the set-up did not end
    // at the 80C166 type with code generation on.
    ASSERT_EQ(g.Proz_Typ, 0);
    ASSERT_EQ(g.CGen_aktiv, 1);
    // The variable set the upload takes: the window writes it when it is saved; here set 0 as the
    // project has it.
    {
        // A second Pelk1glb takes the load and the save, so that writing the variable set leaves
        // the window's g alone.
        Pelk1glb s;
        s.Simfile = g.Simfile;
        s.Proz_Typ = 0;
        TimeAxis a;
        Load_cfg(s, a);
        ASSERT_TRUE(Save_cfg(s, a));
    }
    w->SetWindow();
    w->runHandler(QStringLiteral("Anwenderprogramm1Click"));
    // The handler returns before the transfer is done; spin waits up to 30 s for the rest. The new
    // window, the polling state and more than 25 commands 0x74 must all hold at once, so a few
    // commands are not enough.
    ASSERT_TRUE(spin([&] { return visu->frmGSim() != nullptr && w->state().Komuzustand == kzVisuGet && count(0x74) > 25; }, 30000))
        << dlg.texts().join("|").toStdString() << " state " << int(w->state().Komuzustand);
    EXPECT_EQ(count(0xDC), 1);
    EXPECT_EQ(count(0x22), 1);
    QByteArray upload;
    emu->withState([&](ddc::test::ControllerState& s) { upload = s.lastUpload; });
    QFile ddc(proj + "MAIN.DDC");
    ASSERT_TRUE(ddc.open(QIODevice::ReadOnly));
    const QByteArray image = ddc.readAll();
    // The image begins at offset 5 of the upload: bytes 5 to size + 4 must equal MAIN.DDC. What
    // stands before and after them is not compared.
    EXPECT_EQ(upload.mid(5, image.size()), image);
    EXPECT_TRUE(visu->frmGSim()->isVisible());
    EXPECT_EQ(g.process_flg, MS);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
}
