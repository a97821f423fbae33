// The I/O-simulation library: a real shared library loaded by name at run time.

#include "engine_fixture.h"

#include "common/inifile.h"

#include <QFileInfo>
#include <QLibrary>

namespace zeptor::test {
namespace {

// The fixture loads the recorder library through its own handle, so a test can read the log and
// block pointer that the engine's calls leave in the library's globals.
class Palvio : public EngineTest {
protected:
    Palvio()
    {
        recorder.setFileName(QStringLiteral(DDC_PALVIO_RECORDER));
        EXPECT_TRUE(recorder.load()) << recorder.errorString().toStdString();
        log = reinterpret_cast<const char* (*)()>(recorder.resolve("Recorder_Log"));
        block = reinterpret_cast<std::int16_t* (*)()>(recorder.resolve("Recorder_Block"));
        // Those globals outlive a single test while the library stays loaded, so each test starts
        // by clearing them.
        auto reset = reinterpret_cast<void (*)()>(recorder.resolve("Recorder_Reset"));
        EXPECT_TRUE(log && block && reset);
        if (reset)
            reset();
    }
    // An unresolved symbol yields an empty log, so the test fails on a comparison instead of
    // calling a null pointer.
    std::string calls() const { return log ? log() : ""; }

    QLibrary recorder;
    const char* (*log)() = nullptr;
    std::int16_t* (*block)() = nullptr;
};

TEST_F(Palvio, OpenWithTheBlockOneExecutePerEaAndCloseAtTheEnd)
{
    translate("EA;5 AD;2500 AUSG;X;0 EA;-7 ENDE;0.1\nSTOP\n");
    // This must follow translate(), which creates the engine with the default library, and precede
    // Regtest(), which opens the library.
    engine->setPalvioLibrary(QStringLiteral(DDC_PALVIO_RECORDER), QString());
    ASSERT_TRUE(engine->Regtest(0));
    EXPECT_TRUE(dialogs.messages.empty());
    // Palvio_Open received the visualisation's block of 2501 words and may write all of it.
    EXPECT_EQ(calls(), "open 0;");
    EXPECT_EQ(block(), view().block.data());
    // The recorder logs the last word before overwriting it, hence 0 in the log and 4711 here.
    EXPECT_EQ(view().block[2500], 4711);

    int passes = 0;
    view().onAnzeige = [&](std::uint16_t) {
        // The restart's display arrives while the engine is not running and is not counted. The
        // stop posted in the third pass lets that pass finish, giving 3 x 2 = 6 executes.
        if (engine->running() && ++passes == 3)
            main.VisuZuStand = vzStop;
    };
    startAndWait();
    EXPECT_EQ(calls(), "open 0;exec 5;exec -7;exec 5;exec -7;exec 5;exec -7;");
    // The library answered the first EA through the block before AD read it.
    EXPECT_EQ(value("X"), 10.0 / 1024.0);
    // The second EA answers -7 * 2 = -14 after AD has already read 10, the answer to the first.
    EXPECT_EQ(view().block[2500], -14);

    view().Close();   // halted: the window closes at once
    EXPECT_EQ(calls(), "open 0;exec 5;exec -7;exec 5;exec -7;exec 5;exec -7;close;");
    EXPECT_EQ(block(), nullptr);

    // The next simulation opens it again on the new window's block, without loading it again.
    ASSERT_TRUE(engine->Regtest(0));
    // Regtest() made a new FakeView, so view() now refers to a different block than before the
    // close.
    EXPECT_EQ(block(), view().block.data());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Palvio, ABareNameIsFoundInTheProgramDirectory)
{
    translate("EA;1 ZWSP ENDE;0.1\nSTOP\n");
    const QFileInfo lib(QStringLiteral(DDC_PALVIO_DEFAULT));
    engine->setPalvioLibrary(QStringLiteral("palvio"), lib.absolutePath());
    ASSERT_TRUE(engine->Regtest(0));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(engine->palvio().loaded());
    // Comparing directories shows that the file came from the directory passed in, not from a
    // system search path.
    EXPECT_EQ(QFileInfo(engine->palvio().fileName()).absolutePath(), lib.absolutePath());
}

TEST_F(Palvio, AMissingLibraryGivesOneMessageAndTheSimulationRunsWithoutIt)
{
    translate("EIDA;1 PSUM;N;0 EA;3 ZWSP ENDE;0.1\nSTOP\n");
    engine->setPalvioLibrary(QStringLiteral("no_such_io_library"), dir.path());
    ASSERT_TRUE(engine->Regtest(0));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("\"no_such_io_library\"")));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral("Die Simulation l\u00e4uft ohne sie.")));
    EXPECT_FALSE(engine->palvio().loaded());

    int passes = 0;
    view().onAnzeige = [&](std::uint16_t) {
        if (engine->running() && ++passes == 2)
            main.VisuZuStand = vzStop;
    };
    startAndWait();
    // PSUM adds 1 in each of the two passes, so EA without a library does not hold up the
    // function.
    EXPECT_EQ(value("N"), 2.0);
    view().Close();
    ASSERT_TRUE(engine->Regtest(0));
    EXPECT_EQ(dialogs.messages.size(), 1u);   // once
    // The fixture's own handle keeps the recorder loaded, yet the engine never called it.
    EXPECT_EQ(calls(), "");
}

TEST(PalvioSetting, NameFromTheIniFileWithTheDefault)
{
    ddc::test::TempDir dir;
    ddc::IniFile ini(dir.file("ZEPTOR.INI"));
    EXPECT_EQ(palvioLibraryName(ini), "palvio");
    // A value of blanks only counts as no name.
    ini.writeString("Simulator", "Palvio", "  ");
    EXPECT_EQ(palvioLibraryName(ini), "palvio");
    // Section and key are matched without regard to case, and a full path comes back unchanged.
    ini.writeString("simulator", "PALVIO", "/opt/anlage/libmodell.so");
    EXPECT_EQ(palvioLibraryName(ini), "/opt/anlage/libmodell.so");
}

} // namespace
} // namespace zeptor::test
