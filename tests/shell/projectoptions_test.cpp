/*
 * Exercises the project options and the "Peripherie [MS]" dialog without windows, by calling the
 * handlers of their controls and comparing the results. The options dialog copies the global
 * settings into akt_optionen when it opens, its handlers change that copy and the lines of the
 * *.msp file in memory, and OK writes the files before it applies the values to the globals. The
 * periphery dialog works on the same lines, which belong to the shell. Messages and input boxes
 * are answered from a script, so a test has to set its answers before the call that asks.
 */
#include "common/cp1252.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/project/telephonydevices.h"
#include "zeptor/shell/projectoptions.h"
#include "zeptor/shell/zeptorshell.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

QByteArray standardMsp()
{
    return QByteArray("KELPI    \r\n123") + QByteArray(26, '+') +
           "\r\n01\r\n10000\r\n1110000000\r\n1000000000\r\n0000000000\r\n20\r\n0\r\n0\r\n0.01\r\n0.1\r\n";
}

TZielSystType target(const char* name, std::int16_t timeInc)
{
    TZielSystType t;
    t.name = name;
    t.TimeINC = timeInc;
    return t;
}

// Reports exactly one usable telephony line, so the port list gets a fifth entry and index 4
// becomes a valid port.
struct OneLine : TelephonyDevices {
    bool initialize() override { return true; }
    int deviceCount() const override { return 1; }
    std::optional<TelephonyLineCaps> capabilities(int) override { return TelephonyLineCaps{true, "ISDN Modem"}; }
    void shutdown() override {}
};

struct Options : ::testing::Test {
    ddc::test::TempDir tmp;
    ddc::test::ScriptedDialogs dlg;
    Pelk1glb g;
    ZeptorShell shell{g};
    QString dir;

    void SetUp() override
    {
        dir = tmp.path() + "mein projekt/";
        QDir().mkpath(dir);
        g.Startdir = tmp.path() + "prog/";
        g.CurrentDir = dir;
        g.Simfile = dir + "Anlage.ddt";
        g.WorkFilePath = g.Simfile;
        // The list is indexed from 0 but basisflgidx counts from 1, so 1 selects "80C166_10". The
        // last target has a TimeINC of 123, for which there is no base cycle text; it serves as
        // the case where choosing a target leaves the cycle alone.
        g.ZielSyst = {target("80C166_10", 100), target("PC_I86", 1000), target("ADSP2191_5", 5000), target("Eigen", 123)};
        g.basisflgidx = 1;
        g.Proz_Typ = 0;
        g.CGen_aktiv = 1;
        g.ablauf = 0;
        g.Param1 = 0;
        g.Param2 = 11;
        g.Param3 = 0;
        g.Filelength = 5;
        g.EchtzeitParamStr = "10";
        g.Echtzeitteil_Name = "DDC_RT";
        g.OptioMaxRegFkt = 10;
        ddc::test::writeAll(dir + "Anlage.msp", standardMsp());
    }
    // FormCreate does the checking and may show messages, so a test has to prepare the globals and
    // files before calling this. Each call makes a fresh dialog on the same shell.
    std::unique_ptr<ProjectOptions> open()
    {
        auto o = std::make_unique<ProjectOptions>(shell);
        o->FormCreate();
        return o;
    }
};

TEST_F(Options, OpeningChecksTheStoredValues)
{
    struct {
        const char* what;
        std::function<void(Pelk1glb&)> set;
        QStringList messages;
    } cases[] = {
        {"all in range", [](Pelk1glb&) {}, {}},
        {"CGen 2", [](Pelk1glb& x) { x.CGen_aktiv = 2; }, {"Fehler in Variable CGen !"}},
        {"start behaviour 5", [](Pelk1glb& x) { x.ablauf = 5; }, {"Fehlerhafter Wert für Ablaufsteuerung - Ablauf!"}},
        {"file length 7", [](Pelk1glb& x) { x.Filelength = 7; }, {"Falscher Wert bei FiLen"}},
        {"port 4 without a telephony line", [](Pelk1glb& x) { x.Param1 = 4; }, {"Falscher Wert bei MS_Com"}},
        {"baud rate 2", [](Pelk1glb& x) { x.Param2 = 2; }, {"Falscher Wert bei MS_Rate"}},
        {"baud rate 12", [](Pelk1glb& x) { x.Param2 = 12; }, {"Falscher Wert bei MS_Rate"}},
        {"language 2", [](Pelk1glb& x) { x.Param3 = 2; }, {"Falscher Wert bei Sprachauswahl"}},
        {"in order", [](Pelk1glb& x) { x.CGen_aktiv = 3; x.Param3 = 5; x.ablauf = 1; },
         {"Fehler in Variable CGen !", "Fehlerhafter Wert für Ablaufsteuerung - Ablauf!", "Falscher Wert bei Sprachauswahl"}},
    };
    for (const auto& c : cases) {
        // The fixture is set up again for each case because the previous one has spoilt a global
        // value; SetUp assigns all the fields that the cases change. The last case sets its values
        // in another order than the messages appear, which shows that the order comes from the
        // checks.
        SetUp();
        dlg.clear();
        c.set(g);
        open();
        EXPECT_EQ(dlg.texts(), c.messages) << c.what;
    }
    // With a telephony line there are five ports.
    SetUp();
    dlg.clear();
    g.Param1 = 4;
    OneLine line;
    // The replaced devices must be put back before line goes out of scope, and that happens even
    // before the first expectation. The dialog has read the ports on opening, so the list stays
    // complete afterwards.
    TelephonyDevices* before = setTelephonyDevices(&line);
    auto o = open();
    setTelephonyDevices(before);
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(o->ports, (QStringList{"COM 1", "COM 2", "COM 3", "COM 4", "ISDN Modem"}));
}

TEST_F(Options, CaptionSaysWhetherTheProjectIsNew)
{
    EXPECT_EQ(open()->caption, "Optionen: (Neu) " + dir);
    // The existence of the configuration file decides: a block of zeros of the right length is
    // enough to drop "(Neu)" from the caption.
    ddc::test::writeAll(dir + "ddc.cfg", QByteArray(1392, '\0'));
    EXPECT_EQ(open()->caption, "Optionen:  " + dir);
}

TEST_F(Options, TheParameterFileIsReadOnlyForThe80C166Type)
{
    // With type 1 the absence of the file must go unnoticed, neither reported nor repaired.
    // Choosing type 0 then reads the file, finds none, and creates it with a message.
    QFile::remove(dir + "Anlage.msp");
    g.Proz_Typ = 1;
    auto o = open();
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_FALSE(QFile::exists(dir + "Anlage.msp"));
    // Switching the dialog to the 80C166 type reads (here: creates) it.
    o->processorChosen(0);
    EXPECT_EQ(dlg.texts(), QStringList{"*.msp File nicht vorhanden! Es wird ein File in Standardform angelegt "});
    EXPECT_TRUE(o->mspControls());
    EXPECT_EQ(o->getcommandIndex(), 0);
    o->processorChosen(1);
    EXPECT_TRUE(o->adsp());
}

TEST_F(Options, TheTargetSetsTheBaseCycle)
{
    // The text is the cycle in milliseconds, 1000 divided by TimeINC, always two characters wide:
    // 100 gives "10", 167 is rounded to " 6" and 5000 becomes ".2". Zero yields no text.
    EXPECT_EQ(*zeittaktText(100), "10");
    EXPECT_EQ(*zeittaktText(167), " 6");
    EXPECT_EQ(*zeittaktText(200), " 5");
    EXPECT_EQ(*zeittaktText(334), " 3");
    EXPECT_EQ(*zeittaktText(1000), " 1");
    EXPECT_EQ(*zeittaktText(5000), ".2");
    EXPECT_EQ(*zeittaktText(10000), ".1");
    EXPECT_FALSE(zeittaktText(0));

    auto o = open();
    EXPECT_EQ(o->baseCycleText(), "10 ms");
    struct {
        int index;
        const char* rt;
        const char* line3;
        bool i86;
    } cases[] = {{1, " 1", "01", true}, {2, ".2", "00", false}, {3, ".2", "00", false} /* 123: nothing changes */, {0, "10", "10", false}};
    for (const auto& c : cases) {
        o->targetChosen(c.index);
        EXPECT_EQ(o->akt_optionen.bsf, c.index + 1);
        EXPECT_EQ(o->akt_optionen.RT_Param, c.rt) << c.index;
        EXPECT_EQ(o->msp().line(3), c.line3) << c.index;
        EXPECT_EQ(o->i86Target(), c.i86) << c.index;
    }
}

TEST_F(Options, ImplementationCouplesItsControls)
{
    g.CGen_aktiv = 0;
    auto o = open();
    EXPECT_FALSE(o->implementationControlsEnabled());
    EXPECT_FALSE(o->peripherieEnabled()) << "no code generation and no PC target";
    g.basisflgidx = 2;
    o = open();
    EXPECT_TRUE(o->peripherieEnabled()) << "a PC target keeps its boards reachable";
    o->setImplementierung(true);
    EXPECT_EQ(o->akt_optionen.CGen, 1);
    EXPECT_TRUE(o->implementationControlsEnabled());
    o->setImplementierung(false);
    EXPECT_EQ(o->akt_optionen.CGen, 0);
    EXPECT_FALSE(o->implementationControlsEnabled());
    // The target is still the PC, yet the button is now disabled. On opening, the PC target alone
    // kept it enabled; switching the implementation off by hand disables it regardless of the
    // target.
    EXPECT_FALSE(o->peripherieEnabled());
}

TEST_F(Options, PortAndModem)
{
    OneLine line;
    TelephonyDevices* before = setTelephonyDevices(&line);
    auto o = open();
    setTelephonyDevices(before);
    o->portChosen(4);
    EXPECT_EQ(o->akt_optionen.MS_Com, 4);
    EXPECT_TRUE(o->modem());
    EXPECT_FALSE(o->baudEnabled());
    o->setModem(false);
    EXPECT_EQ(o->akt_optionen.MS_Com, 0) << "back to COM 1";
    EXPECT_TRUE(o->baudEnabled());
    o->portChosen(2);
    // Switching the modem off returns to the port used before just for COM 2, index 1. From COM 3,
    // index 2, it falls back to index 0, as it does when the modem was chosen directly from the
    // list.
    o->setModem(true);
    o->setModem(false);
    EXPECT_EQ(o->akt_optionen.MS_Com, 0) << "COM 3 returns to COM 1";
    o->portChosen(1);
    o->setModem(true);
    o->setModem(false);
    EXPECT_EQ(o->akt_optionen.MS_Com, 1) << "COM 2 stays";
}

TEST_F(Options, FunctionEditAndRealTimeFileName)
{
    auto o = open();
    EXPECT_TRUE(o->functionEdited("7"));
    EXPECT_EQ(o->akt_optionen.Mrf, 7);
    EXPECT_FALSE(o->functionEdited("x"));
    EXPECT_EQ(o->akt_optionen.Mrf, 7);
    // An empty edit is accepted without a message and keeps the last valid number, so the user can
    // clear the field while typing. "x" is refused and keeps the number as well.
    EXPECT_TRUE(o->functionEdited(""));
    EXPECT_EQ(o->akt_optionen.Mrf, 7);
    EXPECT_EQ(dlg.texts(), QStringList{"Als max Reglerfunktion wird nur eine zweistellige Zahl akzeptiert"});

    dlg.clear();
    EXPECT_EQ(o->fileNameLeft("RT_1"), ProjectOptions::NameAnswer::Taken);
    EXPECT_EQ(o->akt_optionen.RT_Name, "RT_1");
    // The button pressed decides what happens to an invalid name: Cancel puts the old name back,
    // OK returns the focus to the field for correction. In both cases RT_Name keeps "RT_1". Names
    // follow the rules of an identifier, so a leading digit, a hyphen and a letter outside ASCII
    // are refused.
    dlg.answers = {ddc::MsgButton::Cancel, ddc::MsgButton::Ok};
    EXPECT_EQ(o->fileNameLeft("1abc"), ProjectOptions::NameAnswer::PutBack);
    EXPECT_EQ(o->fileNameLeft("a-b"), ProjectOptions::NameAnswer::Refocus);
    EXPECT_EQ(o->akt_optionen.RT_Name, "RT_1");
    ASSERT_EQ(dlg.messages.size(), 2u);
    EXPECT_EQ(dlg.messages[0].text, "Kein Gültiger Dateiname für RT_Filename");
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::OkCancel);
    EXPECT_FALSE(isValidIdent(""));
    EXPECT_TRUE(isValidIdent("_x9"));
    EXPECT_FALSE(isValidIdent("Ä"));
}

TEST_F(Options, DialOutLinesOfTheParameterFile)
{
    auto o = open();
    EXPECT_EQ(o->dialOutText(), "123" + QString(26, ' '));
    EXPECT_EQ(o->mspIdentifier(), "KELPI    ");
    // The number ends at the first blank, so "0301 234" is stored as "0301". The line keeps its
    // width of 29 characters: 4 digits and 25 '+', which are shown as blanks in the edit.
    o->dialOutEdited("0301 234");
    EXPECT_EQ(o->msp().line(2), "0301" + QString(25, '+'));
    o->setDialAllowed(true);
    EXPECT_EQ(o->msp().line(7), "1000000000");
    o->setRepeat(true);
    o->setDialAllowed(false);
    EXPECT_EQ(o->msp().line(7), "0100000000");
    EXPECT_TRUE(o->repeat());
    EXPECT_FALSE(o->dialAllowed());
}

TEST_F(Options, TwoSafetyOptionsActAtOnce)
{
    auto o = open();
    // These two setters write to the globals immediately, whereas the other options wait for OK.
    // The test therefore never presses OK.
    o->setMsStart(false);
    o->setMiniMonitor(true);
    EXPECT_FALSE(g.MSSTART);
    EXPECT_TRUE(g.MSMiniMon);
    EXPECT_EQ(o->akt_optionen.Minimon_anzeigen, 1);
}

TEST_F(Options, PeripheryButtonChoosesTheDialogByTarget)
{
    auto o = open();
    EXPECT_EQ(o->btnPeripherieClick(), ProjectOptions::PeripheryDialog::MasterSlave);
    o->targetChosen(1);
    EXPECT_EQ(o->btnPeripherieClick(), ProjectOptions::PeripheryDialog::PcBoards);
    // periph_on follows from the boards: one ticked board switches it on, and an answer with none
    // ticked switches it off again.
    o->pcPeripheryOk({false, true, false, false, false, false});
    EXPECT_TRUE(o->periph_on);
    EXPECT_TRUE(o->akt_optionen.periph[1]);
    o->pcPeripheryOk({});
    EXPECT_FALSE(o->periph_on);
    o->targetChosen(2);
    o->processorChosen(1);
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(o->btnPeripherieClick(), ProjectOptions::PeripheryDialog::None);
    EXPECT_EQ(dlg.texts(),
              QStringList{"Für das eingestellte Zielsystem (ADSP 2191) kann an dieser Stelle keine Peripherie ausgewählt werden ! "});
}

TEST_F(Options, OkWritesConfigurationAndParameterFileThenApplies)
{
    auto o = open();
    o->targetChosen(1);
    o->portChosen(2);
    o->akt_optionen.awb = true;
    o->getcommandChosen(1);
    o->ablaufChosen(2);
    o->dialOutEdited("0301234");
    ASSERT_TRUE(o->bbnOKBtnClick());

    // The file is read back from disk and decoded, independent of the dialog's own copy. Stored
    // values are not always the chosen index: target 1 is stored as 2, and start behaviour 2 as
    // 12.
    const QByteArray cfg = ddc::test::readAll(dir + "DDC.CFG");
    ASSERT_EQ(cfg.size(), 1392);
    const TConfig_type r = TConfig_type::read(reinterpret_cast<const std::uint8_t*>(cfg.constData()), false);
    EXPECT_EQ(r.bsf, 2);
    EXPECT_EQ(r.MS_Com, 2);
    EXPECT_TRUE(r.awb);
    EXPECT_EQ(r.abl, 12);
    EXPECT_EQ(r.RT_Param, " 1");
    EXPECT_FALSE(r.getco_neu);
    EXPECT_TRUE(r.getco_32_bitcfg);
    EXPECT_EQ(r.ddc, ddc::toCp1252(dir + "Anlage.ddt"));
    EXPECT_TRUE(ddc::test::readAll(dir + "Anlage.msp").startsWith("KELPI    \r\n0301234" + QByteArray(22, '+') + "\r\n01\r\n"));

    EXPECT_EQ(g.basisflgidx, 2);
    EXPECT_EQ(g.basisFlg.name, "PC_I86");
    EXPECT_EQ(g.Param1, 2);
    EXPECT_TRUE(g.aktwbegr);
    EXPECT_EQ(g.ablauf, 12);
    EXPECT_EQ(g.EchtzeitParamStr, " 1");
    EXPECT_TRUE(g.getco_32_bit);
    EXPECT_FALSE(g.neu_getcomm);
    EXPECT_EQ(g.Simfile, dir + "Anlage.ddt");
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(Options, OkThatCannotWriteTheConfigurationChangesNothing)
{
    QDir().mkpath(dir + "DDC.CFG"); // in the way
    // The configuration is written first, and its failure must stop everything after it. The
    // parameter file keeps its bytes and g.Param1 stays 0 although port 3 was chosen, so files and
    // globals cannot drift apart.
    const QByteArray msp = ddc::test::readAll(dir + "Anlage.msp");
    auto o = open();
    o->portChosen(3);
    o->dialOutEdited("999");
    EXPECT_FALSE(o->bbnOKBtnClick());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Die Projektkonfiguration \"" + dir + "DDC.CFG\" kann nicht geschrieben werden:\r"));
    EXPECT_EQ(g.Param1, 0);
    EXPECT_EQ(ddc::test::readAll(dir + "Anlage.msp"), msp);
}

TEST_F(Options, CancelLeavesTheParameterLinesAsTheyWere)
{
    auto o = open();
    o->dialOutEdited("555");
    o->setDialAllowed(true);
    o->targetChosen(1);
    o->cancel();
    EXPECT_EQ(shell.msp().line(2), "123" + QString(26, '+'));
    EXPECT_EQ(shell.msp().line(7), "0000000000");
    // The file itself says "01" here, but the expected value is "10", the cycle of the target the
    // dialog was opened with. Cancelling undoes the change to target 1; it does not return this
    // line to the text on disk.
    EXPECT_EQ(shell.msp().line(3), "10");
}

// --- "Peripherie [MS]" ---------------------------------------------------------------------

struct Periphery : Options {
    std::unique_ptr<PeripherieMS> p;
    // Reads the file anew and then lets the test alter the lines in memory, so changes from an
    // earlier call in the same test do not carry over. Messages are cleared before FormCreate,
    // which leaves those of the dialog itself.
    void openWith(std::function<void(MspFile&)> lines)
    {
        shell.msp().ReadMSP();
        lines(shell.msp());
        dlg.clear();
        p = std::make_unique<PeripherieMS>(shell.msp());
        p->FormCreate();
    }
};

TEST_F(Periphery, OpensFromTheParameterLines)
{
    openWith([](MspFile& m) {
        m.line(4) = "00125";
        m.line(5) = "1010000001";
        m.line(6) = "01";
        m.line(10) = "4";
        m.line(11) = "0.5";
    });
    EXPECT_EQ(p->sampleText, "0.2");
    EXPECT_TRUE(p->driverOn(1));
    EXPECT_FALSE(p->driverOn(2));
    EXPECT_TRUE(p->driverOn(10));
    EXPECT_FALSE(p->driverOn(11));
    EXPECT_TRUE(p->driverOn(12));
    EXPECT_FALSE(p->driverOn(13)) << "beyond a short line";
    EXPECT_EQ(p->backupIndex, 2);
    EXPECT_EQ(p->table1, "0.5");
    EXPECT_EQ(p->table2, "0.1");
    EXPECT_TRUE(p->TextVeraendert) << "no label file yet";
    EXPECT_TRUE(dlg.messages.empty());

    openWith([](MspFile& m) {
        m.line(9) = "2";
        m.line(10) = "3";
    });
    EXPECT_EQ(dlg.texts(), QStringList{"unmöglicherWert in Anlauf ! 0 oder 1"});
    EXPECT_EQ(p->backupIndex, -1);
    EXPECT_EQ(p->sampleText, "16");
}

TEST_F(Periphery, TheSampleTimeTakesDigitsOneSeparatorAndE)
{
    openWith([](MspFile&) {});
    // A key can be accepted without counting as a change. The separator and 'E' leave the number
    // incomplete, so AbtastChanged stays false until a digit or a backspace arrives in a text that
    // is not empty. The lower case 'e' and the comma are refused.
    struct {
        const char* text;
        char key;
        bool taken;
        bool changed;
    } cases[] = {
        {"", '5', true, false},   // an empty edit is not yet a change
        {"1", '5', true, true},  {"1", '\b', true, true}, {"1", '.', true, false}, {"1.5", '.', false, false},
        {"1", 'E', true, false}, {"1", 'e', false, false}, {"1", 'a', false, false}, {"1", ',', false, false},
        {"1", ' ', false, false},
    };
    for (const auto& c : cases) {
        p->sampleText = c.text;
        p->AbtastChanged = false;
        EXPECT_EQ(p->keyAccepted(QLatin1Char(c.key)), c.taken) << c.text << " " << c.key;
        EXPECT_EQ(p->AbtastChanged, c.changed) << c.text << " " << c.key;
    }
}

TEST_F(Periphery, StepsAndTheChangeRule)
{
    openWith([](MspFile&) {});
    // Results are rounded to whole units of 0.0016 ms, halves to the even number: 0.5 is 312.5
    // units, becomes 312 and shows as 0.4992. The smallest result is 63 units, 0.1008 ms, since 62
    // would fall below 0.1. A step is 1 ms, or 0.1 ms below 1 and on the way down from 1. Values
    // such as 0.099 and 150 lie outside the range and are left alone.
    struct {
        const char* from;
        int dir; // +1 up, -1 down, 0 the change rule alone
        const char* to;
    } cases[] = {
        {"0.5", +1, "0.6"},    {"1", +1, "2"},        {"99.5", +1, "100.5"}, // above 100: not rounded, refused at close
        {"100", +1, "100"},    {"5", -1, "4"},        {"1", -1, "0.8992"},   // 0.9 is 562.5 units: ties to even
        {"0.2", -1, "0.1008"}, {"0.1008", -1, "0.1008"}, {"150", -1, "150"},
        {"0.1", 0, "0.1008"},  {"0.5", 0, "0.4992"},  {"16", 0, "16"},       {"0.0995", 0, "0.1008"},
        {"0.099", 0, "0.099"}, {"1E1", 0, "10"},      {"3.33333", 0, "3.3328"},
    };
    for (const auto& c : cases) {
        p->sampleText = c.from;
        if (c.dir > 0)
            p->stepUp();
        else if (c.dir < 0)
            p->stepDown();
        else {
            p->AbtastChanged = true;
            p->changeRule();
        }
        EXPECT_EQ(p->sampleText, c.to) << c.from << " " << c.dir;
        EXPECT_FALSE(p->AbtastChanged);
    }
}

TEST_F(Periphery, ClosingChecksTheRangeAndStoresTheUnits)
{
    struct {
        const char* text;
        bool closes;
        const char* line4;
    } cases[] = {{"0.05", false, "10000"}, {"0.1", true, "00063"}, {"16", true, "10000"}, {"100", true, "62500"},
                 {"100.1", false, "10000"}, {"abc", false, "10000"}, {"", false, "10000"}, {"0.2", true, "00125"}};
    for (const auto& c : cases) {
        openWith([](MspFile& m) { m.line(4) = "10000"; });
        p->sampleText = c.text;
        p->AbtastChanged = true;
        p->table1 = "2.5";
        EXPECT_EQ(p->FormCloseQuery(), c.closes) << c.text;
        EXPECT_EQ(shell.msp().line(4), c.line4) << c.text;
        EXPECT_EQ(shell.msp().line(11), "2.5");
        EXPECT_EQ(dlg.texts(), c.closes ? QStringList{} : QStringList{"Abtastzeit nur im Bereich 0.1..100 ms zulässig !"}) << c.text;
    }
}

TEST_F(Periphery, LabelsChangedWithTheRightButtonAreWrittenOnClose)
{
    ddc::test::writeAll(dir + "Anlage.io", "Pumpe\r\n");
    openWith([](MspFile&) {});
    EXPECT_FALSE(p->TextVeraendert);
    // The first answer stands for a cancelled input box, which must not mark the labels as
    // changed. The second is longer than a label may be and is cut to 20 characters.
    dlg.inputs = {std::nullopt, QString("Ventil mit einem sehr langen Namen")};
    EXPECT_FALSE(p->renameDriver(3));
    EXPECT_FALSE(p->TextVeraendert);
    EXPECT_TRUE(p->renameDriver(3));
    ASSERT_EQ(dlg.inputRequests.size(), 2u);
    EXPECT_EQ(dlg.inputRequests[1].caption, "Text ändern ...");
    EXPECT_EQ(dlg.inputRequests[1].prompt, "Neuer Text für Eingangstreiber 3");
    EXPECT_EQ(p->captions[2], "Ventil mit einem seh");
    p->driverClicked(3, true);
    p->driverClicked(20, true);
    p->setRunAfterPowerOn(true);
    p->backupChosen(4);
    ASSERT_TRUE(p->FormCloseQuery());
    EXPECT_TRUE(ddc::test::readAll(dir + "Anlage.io").startsWith("Pumpe\r\nEingangstreiber 2\r\nVentil mit einem seh\r\n"));
    EXPECT_EQ(shell.msp().line(5), "1110000000");
    EXPECT_EQ(shell.msp().line(6), "1000000001");
    EXPECT_EQ(shell.msp().line(9), "1");
    EXPECT_EQ(shell.msp().line(10), "8");
}

} // namespace
