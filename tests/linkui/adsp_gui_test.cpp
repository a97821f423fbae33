// The ADSP 2191 type in the main window, offscreen, through QSerialPort on a socat pty pair against
// the emulator: "Sichern in Steuerung" then "Einlesen aus Steuerung" with the real archiver, the
// state dialog, the flash operations dialog (a block, the scaling files there and back), and the
// firmware dialog. With DDC_SCREENSHOT_DIR set, the three dialogs are saved there as pictures.
#include "zeptor/link/ui/adspdialogs.h"
#include "zeptor/link/ui/tfrmmslink.h"
#include "zeptor/shell/projectarchive.h"
#include "zeptor/shell/ui/projecttools.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

#include "common/flashblocks.h"
#include "common/paths.h"
#include "common/ui/tspineditnew.h"
#include "tests/shell/onmodal.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/controller_emulator.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::spin;
using zeptor::test::configBytes;
using zeptor::test::onModal;

namespace {

// Does nothing unless DDC_SCREENSHOT_DIR is set, so the tests can call it unconditionally; a null
// widget is passed over as well.
void shoot(QWidget* w, const char* name)
{
    const QByteArray dir = qgetenv("DDC_SCREENSHOT_DIR");
    if (dir.isEmpty() || !w)
        return;
    // The condition never holds, so this runs the event loop for 300 ms and lets a just opened
    // window paint before it is grabbed.
    spin([] { return false; }, 300);
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QString::fromLatin1(name));
}

// Puts the main window on end a of the pty pair and the emulator on end b. Each test starts from a
// project whose Anlage.ddc has the CRC that the emulator reports in its status.
struct AdspInMainWindow : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    ddc::test::PtyPair pair;
    std::unique_ptr<ddc::test::ControllerEmulator> emu;
    // These three come from the install calls in SetUp and are not deleted here; they must not be
    // used once the window is gone.
    LinkHost* host = nullptr;
    AdspLinkPart* part = nullptr;
    ProjectTools* tools = nullptr;
    QString proj;

    void SetUp() override
    {
        StartFixture::SetUp();
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // with the window and the emulator null.
        if (!pair.ok())
            GTEST_SKIP() << "socat is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("arj")).isEmpty())
            GTEST_SKIP() << "arj is not installed";
        proj = makeProject("anlage");
        writeIni("[HISTORY]\r\nLastEditPath=" + proj.toUtf8() + "\r\n[MasterSlave]\r\nCOM1=" + pair.a().toUtf8() + "\r\n");
        writeFile(proj + "Anlage.ddt", "IO#12 Peripherie\r\nAW#3 Pruefstand\r\nFW#3 Firmware\r\nENDE\r\n");
        writeFile(proj + "Anlage.ddc", ddc::test::pseudoRandomBytes(400, 1));
        writeFile(proj + "DDC.CFG", configBytes(1, 0, 0, 10, "Anlage.ddt", "Anlage.ddt"));
        w = std::make_unique<TfrmZeptor>(g);
        tools = installProjectTools(*w);
        w->FormCreate(startdir(), {proj + "Anlage.ddt"}, false);
        w->resize(1000, 700);
        w->show();
        host = installLink(*w, nullptr, nullptr);
        part = installAdsp(*host, *w, nullptr);
        host->link().timing().setScale(0.1);
        ddc::test::EmulatorConfig c;
        c.model.protocol = ddc::test::Protocol::Adsp2191;
        c.baud = 115200;
        emu = std::make_unique<ddc::test::ControllerEmulator>(c);
        ASSERT_TRUE(emu->start(pair.b()));
        // Generated again with the length and seed used for Anlage.ddc, 400 and 1; both places
        // must change together. The status carries the low byte first: 0x1234 would give 0x34 at
        // index 4 and 0x12 at index 5.
        const std::uint16_t crc = ddc::test::emulatorCrc(ddc::test::pseudoRandomBytes(400, 1));
        emu->withState([crc](ddc::test::ControllerState& s) {
            s.adspStatus = {0, 12, 1, 0, static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8), 3, 2};
        });
    }
    void TearDown() override
    {
        // The window goes before the emulator, so the link never outlives its peer. The pty pair
        // is a member and lasts until both are gone.
        w.reset();
        emu.reset();
        StartFixture::TearDown();
    }
    // Copies under withState, so checks run on a snapshot while the emulator goes on working. Call
    // it again to see later changes.
    ddc::test::ControllerState state()
    {
        ddc::test::ControllerState copy;
        emu->withState([&](ddc::test::ControllerState& s) { copy = s; });
        return copy;
    }
    // A closed link counts as the end of a transfer. It returns true at once if the link is not
    // open, so it proves something only after a transfer has begun.
    bool linkIdle(int ms = 30000)
    {
        return spin([&] { return !host->link().isOpen(); }, ms);
    }
};

} // namespace

TEST_F(AdspInMainWindow, AProjectSavedInTheControllerComesBackAsTheSameArchive)
{
    ASSERT_TRUE(g.isAdsp2191());
    writeFile(proj + "daten.bin", ddc::test::pseudoRandomBytes(40000, 7));   // does not compress: the archive takes three blocks
    w->action("Flashschreiben1Click")->trigger();
    // Waits for command 2 as the last one and for the closed link together, because the command
    // alone can be recorded while the link is still open. The test for empty comes first, since
    // back() needs an element.
    ASSERT_TRUE(spin([&] {
        const ddc::test::ControllerState now = state();
        return !now.commands.empty() && now.commands.back() == 2 && !host->link().isOpen();
    }, 60000)) << dlg.texts().join(" | ").toStdString();
    const ddc::test::ControllerState s = state();
    // The emulator's flash holds only the data of a block; the eight zero bytes stand in for the
    // extra bytes that follow the 16384 data bytes in a block file.
    const auto header = ddc::flash::readHeader(s.flash.at(100) + QByteArray(8, '\0'));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->count, 3);
    // One write more than the header counts: a count of 3 means four writes.
    ASSERT_EQ(s.flashWrites.size(), static_cast<std::size_t>(header->count + 1));
    EXPECT_EQ(s.commands.back(), 2);   // the restart
    EXPECT_FALSE(QFile::exists(proj + "Anlage.f100"));   // confirmed: the block files are gone
    // Joined straight from the emulator's flash, as a reference that does not depend on the read
    // path tested below.
    const QByteArray inController = ddc::flash::joinBlocks(
        s.flash.at(100) + QByteArray(8, '\0'),
        [&](int n) -> std::optional<QByteArray> {
            if (!s.flash.count(n))
                return std::nullopt;
            return s.flash.at(n) + QByteArray(8, '\0');
        },
        nullptr);
    // Without this, an empty reference would match an archive that was never read back.
    ASSERT_FALSE(inController.isEmpty());

    // Back: the join runs the restore; here it only looks at the joined archive.
    QByteArray joined;
    // Stays -1 until the callback has run. QProcess::execute gives a negative result when arj
    // cannot start or crashes, so the wait below then times out instead of passing.
    int tested = -1;
    // Must be set before the read is triggered. The archive is read and tested inside the
    // callback, while the joined file is there.
    tools->archive().setRestoreDialog([&] {
        const QString arj = ddc::findFileNoCase(proj + "SAVE/", "VOM_FLASH.ARJ");
        joined = ddc::test::readAll(arj);
        tested = QProcess::execute(QStringLiteral("arj"), {QStringLiteral("t"), arj});
    });
    w->action("Flashlesen1Click")->trigger();
    ASSERT_TRUE(spin([&] { return tested >= 0; }, 60000));
    EXPECT_EQ(joined, inController);
    EXPECT_EQ(tested, 0);
    EXPECT_TRUE(linkIdle());
    EXPECT_FALSE(QFile::exists(proj + "Vom_Flash.f101"));
}

TEST_F(AdspInMainWindow, TheStateFlashAndFirmwareDialogs)
{
    // The state read shows "Zustandsermittlung Slave".
    emu->withState([](ddc::test::ControllerState& s) { s.adspStatus[3] = 0x11; });
    bool stateShown = false;
    // Registered before the handler runs, because the modal dialog blocks its caller until the
    // callback clicks it away.
    onModal<TfdlgZustSlaveADSP>([&](TfdlgZustSlaveADSP* d) {
        stateShown = true;
        EXPECT_EQ(d->label("FirmwareAnwNrLabel")->text(), "3");
        EXPECT_TRUE(d->label("lblFatalrot")->isVisible());
        EXPECT_TRUE(d->label("lblFataleins")->isVisible());
        EXPECT_TRUE(d->label("lblFatalfuenf")->isVisible());
        EXPECT_FALSE(d->label("lblFatalzwei")->isVisible());
        EXPECT_TRUE(d->label("lblUhrgestellt")->isVisible());
        shoot(d, "adsp_zustand.png");
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    w->runHandler(QStringLiteral("Zustand1Click"));
    ASSERT_TRUE(spin([&] { return stateShown && !host->link().isOpen(); }, 20000)) << dlg.texts().join(" | ").toStdString();

    // "Speicheroperationen": read block 5, then the scaling files there and back.
    w->runHandler(QStringLiteral("FlashaktionenClick"));
    TfrmFlashaktionen* f = part->frmFlashaktionen();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->radio(7)->isEnabled());
    emu->withState([](ddc::test::ControllerState& s) { s.flash[5] = QByteArray(16384, 'F'); });
    f->radio(5)->setChecked(true);
    f->spin(2)->setValue(5);
    shoot(f, "adsp_speicheroperationen.png");
    f->bbnOK()->click();
    ASSERT_TRUE(linkIdle());
    // Only the data is compared; the block file is longer than the 16384 bytes of the block.
    EXPECT_EQ(ddc::test::readAll(proj + "Vom_Flash.f5").left(16384), QByteArray(16384, 'F'));

    writeFile(proj + "skalin.ddt", "Skalierung ein\r\n");
    writeFile(proj + "w1_intu.ddt", "Kanal 1\r\n");
    f->radio(9)->setChecked(true);
    f->bbnOK()->click();
    // The next click needs all three: block 96 written, the link closed and the dialog no longer
    // hidden.
    ASSERT_TRUE(spin([&] { return state().flash.count(96) && !host->link().isOpen() && !f->isHidden(); }, 30000));
    // With the local copies removed, the files found after the read back can only have come from
    // the controller.
    QFile::remove(proj + "skalin.ddt");
    QFile::remove(proj + "w1_intu.ddt");
    f->radio(10)->setChecked(true);
    f->bbnOK()->click();
    ASSERT_TRUE(spin([&] { return QFile::exists(proj + "skalin.ddt") && QFile::exists(proj + "w1_intu.ddt"); }, 30000));
    EXPECT_EQ(ddc::test::readAll(proj + "skalin.ddt"), "Skalierung ein\r\n");
    f->close();
    EXPECT_FALSE(w->state().VonFlashAktionaus);

    // "Firmware": the dialog offers FW/binfile.ldr, the download runs, the state read follows.
    QDir().mkpath(proj + "FW");
    writeFile(proj + "FW/binfile.ldr", ddc::test::pseudoRandomBytes(2000, 3));
    // The length must equal the size of the file written above. The new id 5 differs from the 3
    // shown earlier, so the later state dialog proves a fresh read.
    emu->withState([](ddc::test::ControllerState& s) {
        s.firmwareLength = 2000;
        s.newFirmwareId = 5;
        s.adspStatus[3] = 0;
    });
    bool firmwareShown = false, newState = false;
    onModal<TfrmFirmware_ADSP>([&](TfrmFirmware_ADSP* d) {
        firmwareShown = true;
        EXPECT_EQ(d->FileNameEdit()->text(), proj + "FW/binfile.ldr");
        shoot(d, "adsp_firmware.png");
        // Registered inside the first callback and before the send button is clicked, so that it
        // is ready for the state dialog that follows the download.
        onModal<TfdlgZustSlaveADSP>([&](TfdlgZustSlaveADSP* s) {
            // Recorded instead of checked here: any other id leaves it false and the wait at the
            // end fails.
            newState = s->label("FirmwareAnwNrLabel")->text() == "5";
            s->findChild<QPushButton*>("BitBtn1")->click();
        });
        d->SendButton()->click();
    });
    w->runHandler(QStringLiteral("Firmware1Click"));
    // Can be checked without waiting, as the handler returns only after the modal firmware dialog
    // has closed.
    ASSERT_TRUE(firmwareShown);
    ASSERT_TRUE(spin([&] { return newState && !host->link().isOpen(); }, 30000));
    EXPECT_EQ(state().firmwareReceived, ddc::test::pseudoRandomBytes(2000, 3));
}
