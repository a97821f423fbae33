// The evaluation program's settings in "ZEPTOR.INI", its command line and the picture name test.
#include "common/inifile.h"
#include "common/qvxviewcommandline.h"
#include "qvxview/curves/evaluationsettings.h"

#include "tests/support/testutil.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qvxview;
using ddc::test::TempDir;

namespace {

// The spelling of the keys differs on purpose from that used in the checks. [QVXVIEW] has to stay
// the last section and end with a line break, because a test below appends further keys to this
// text and expects them in that section.
const QByteArray kZeptorIni =
    "[HISTORY]\r\n"
    "LastFile1=C:\\Projekte\\Anlage.ddt\r\n"
    "\r\n"
    "[Simulator]\r\n"
    "Simfile=/daten/Projekt/Anlage.ddt\r\n"
    "\r\n"
    "[PROTOKOLL]\r\n"
    "LastprotokollPath=/daten/Projekt/Pruef.P01\r\n"
    "\r\n"
    "[ADSP_PROTOKOLL]\r\n"
    "ADSP_Lastprotokoll=KEINES\r\n"
    "\r\n"
    "[QVXVIEW]\r\n"
    "Jyrfilepath=/daten/bilder/\r\n"
    "Kurvenauswahl=0\r\n"
    "Sprache=englisch\r\n"
    "Tastzeit=0.25\r\n"
    "Strecke=11\r\n"
    "MaximaleTotzeit=99\r\n";

} // namespace

TEST(EvaluationSettings, DefaultsWithoutAnIniFile)
{
    TempDir dir;
    // The file does not exist; reading through such an object yields the defaults.
    ddc::IniFile ini(dir.file("ZEPTOR.INI"));
    EvaluationSettings s;
    ModelSettings m;
    readEvaluationSettings(ini, s, m);
    EXPECT_EQ(s.DataDirectory, "c:\\");
    EXPECT_EQ(s.RunFile, "");
    EXPECT_EQ(s.LastProtocolPath, "");
    EXPECT_TRUE(s.CurveSelectionDialog);
    EXPECT_TRUE(s.BinarySelection);
    EXPECT_EQ(s.FormulaFileLength, 1200);
    EXPECT_EQ(s.Language, "deutsch");
    EXPECT_EQ(m.Strecke, 1);
    EXPECT_FALSE(m.schrittweise);
    EXPECT_TRUE(m.Ueberschwingen);
    EXPECT_DOUBLE_EQ(m.Tastzeit, 1.0);
    EXPECT_EQ(m.MaximaleTotzeit, 10);
}

TEST(EvaluationSettings, ReadsTheKeysOfBothProgramsWithoutRegardToCase)
{
    TempDir dir;
    dir.write("ZEPTOR.INI", kZeptorIni);
    ddc::IniFile ini(dir.file("ZEPTOR.INI"));
    EvaluationSettings s;
    ModelSettings m;
    readEvaluationSettings(ini, s, m);
    EXPECT_EQ(s.DataDirectory, "/daten/bilder/");
    // The run file comes from Simfile in [Simulator]. LastFile1 in [HISTORY] names another path,
    // so a mix-up would show here.
    EXPECT_EQ(s.RunFile, "/daten/Projekt/Anlage.ddt");
    // Taken from [PROTOKOLL]; the ADSP key holds KEINES at this point and does not override it.
    EXPECT_EQ(s.LastProtocolPath, "/daten/Projekt/Pruef.P01");
    EXPECT_FALSE(s.CurveSelectionDialog);
    EXPECT_TRUE(s.english());
    EXPECT_DOUBLE_EQ(m.Tastzeit, 0.25);
    EXPECT_EQ(m.Strecke, 11);
    EXPECT_EQ(m.MaximaleTotzeit, 99);
}

TEST(EvaluationSettings, ValuesOutOfTheirRangeGiveTheDefaults)
{
    TempDir dir;
    // Each key falls back by itself. 300 is too large for Strecke although 11 is accepted, and
    // 70000 is too large for the file length.
    dir.write("ZEPTOR.INI", "[QVXVIEW]\r\nStrecke=300\r\nMaxGrafLengthf=70000\r\nTastzeit=0,5\r\n");
    ddc::IniFile ini(dir.file("ZEPTOR.INI"));
    EvaluationSettings s;
    ModelSettings m;
    readEvaluationSettings(ini, s, m);
    EXPECT_EQ(m.Strecke, 1);
    EXPECT_EQ(s.FormulaFileLength, 1200);
    EXPECT_DOUBLE_EQ(m.Tastzeit, 1.0); // a comma is no decimal separator
}

TEST(EvaluationSettings, UnchangedSettingsLeaveTheFileAlone)
{
    TempDir dir;
    // Every key present as a previous close left them.
    QByteArray full = kZeptorIni +
                      "Binaerdarstellung=1\r\nMaxGrafLengthf=1200\r\nschrittweise=0\r\nUeberschwingen=1\r\n"
                      "periodisch_Ks=0\r\nperiodisch_Tx=0\r\nperiodisch_D=0\r\nTotzeitBegrenzung=0\r\n";
    // Writing stores the last protocol path under the ADSP key as well. With KEINES left there the
    // write would count as a change, and the file would not stay as it is.
    full.replace("ADSP_Lastprotokoll=KEINES", "ADSP_Lastprotokoll=/daten/Projekt/Pruef.P01");
    const QString path = dir.write("ZEPTOR.INI", full);
    ddc::IniFile ini(path);
    EvaluationSettings s;
    ModelSettings m;
    readEvaluationSettings(ini, s, m);
    writeEvaluationSettings(ini, s, m);
    // Equal values must not even be queued. The comparison of the bytes after the flush then shows
    // that nothing was reformatted either.
    EXPECT_FALSE(ini.hasPendingWrites());
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(ddc::test::readAll(path), full);
}

TEST(EvaluationSettings, ChangedKeysAreWrittenAndOtherSectionsStayByteForByte)
{
    TempDir dir;
    const QString path = dir.write("ZEPTOR.INI", kZeptorIni);
    ddc::IniFile ini(path);
    EvaluationSettings s;
    ModelSettings m;
    readEvaluationSettings(ini, s, m);
    s.DataDirectory = "/daten/neu/";
    s.Language = "deutsch";
    m.Tastzeit = 0.5;
    writeEvaluationSettings(ini, s, m);
    // The changes reach the disk only with the flush, so it has to come before the file is read
    // again.
    ASSERT_TRUE(ini.flush());
    const QByteArray after = ddc::test::readAll(path);
    const qsizetype q = after.indexOf("[QVXVIEW]");
    // Guards the use of q below: indexOf gives -1 if the section is missing, and 0 would mean that
    // the sections before it were lost.
    ASSERT_GT(q, 0);
    // Everything before Qvxview's section is as Zeptor wrote it, apart from the ADSP key that
    // takes the last protocol path.
    QByteArray expectedHead = kZeptorIni.left(kZeptorIni.indexOf("[QVXVIEW]"));
    expectedHead.replace("ADSP_Lastprotokoll=KEINES", "ADSP_Lastprotokoll=/daten/Projekt/Pruef.P01");
    EXPECT_EQ(after.left(q), expectedHead);
    // A second object reads the file from disk, so the checks do not depend on what the first one
    // holds in memory.
    ddc::IniFile check(path);
    EXPECT_EQ(check.readString("QVXVIEW", "JyrFilePath", ""), "/daten/neu/");
    EXPECT_TRUE(after.contains("Jyrfilepath=/daten/neu/\r\n")); // Zeptor's spelling kept
    EXPECT_EQ(check.readString("QVXVIEW", "Sprache", ""), "deutsch");
    EXPECT_EQ(check.readString("QVXVIEW", "Tastzeit", ""), "0.5");
    EXPECT_EQ(check.readString("QVXVIEW", "Kurvenauswahl", ""), "0");
    EXPECT_EQ(check.readString("QVXVIEW", "Binaerdarstellung", ""), "1"); // missing keys are created
}

TEST(EvaluationSettings, AnEmptyLastProtocolLeavesZeptorsProtocolKeysAlone)
{
    TempDir dir;
    // Only the ADSP key is present, which does not fill LastProtocolPath, so the path stays empty.
    // Writing it back would wipe out /p/A.csv; an empty path therefore leaves the ADSP key alone
    // and does not create the one in [PROTOKOLL].
    const QString path = dir.write("ZEPTOR.INI", "[ADSP_PROTOKOLL]\r\nADSP_Lastprotokoll=/p/A.csv\r\n");
    ddc::IniFile ini(path);
    EvaluationSettings s;
    ModelSettings m;
    readEvaluationSettings(ini, s, m);
    writeEvaluationSettings(ini, s, m);
    ASSERT_TRUE(ini.flush());
    ddc::IniFile check(path);
    EXPECT_EQ(check.readString("ADSP_PROTOKOLL", "ADSP_Lastprotokoll", ""), "/p/A.csv");
    EXPECT_FALSE(check.valueExists("PROTOKOLL", "Lastprotokollpath"));
}

TEST(EvaluationSettings, CommandLine)
{
    EvaluationSettings s;
    readCommandLine(ddc::QvxviewCommandLine::zeptorStartArguments(), s);
    EXPECT_TRUE(isNoPicturePlaceholder(s.CommandLineFile));
    EXPECT_EQ(s.SelectionSwitch, "ohne");

    EvaluationSettings t;
    const QString longPath = "/Daten/Ein sehr langer Ordnername für Messungen/der noch länger wird/PROBE_Messung_2010.b7";
    // The first argument is the file and the second the switch; the third is ignored.
    readCommandLine({longPath, "mit", "drittes"}, t);
    EXPECT_EQ(t.CommandLineFile, longPath); // neither cut nor upper-cased
    EXPECT_EQ(t.SelectionSwitch, "mit");

    EvaluationSettings relative;
    readCommandLine({"Messung/PROBE.B1", "ohne"}, relative);
    // A relative name is completed with the current directory of the process, so a later change of
    // directory does not affect it.
    EXPECT_EQ(relative.CommandLineFile, QDir::currentPath() + "/Messung/PROBE.B1");

    EvaluationSettings none;
    // Without arguments both fields stay empty, which differs from the placeholder that stands for
    // no picture.
    readCommandLine({}, none);
    EXPECT_TRUE(none.CommandLineFile.isEmpty());
    EXPECT_TRUE(none.SelectionSwitch.isEmpty());

    // The placeholder is three paragraph signs. The byte A7 alone is the Latin-1 form and not
    // valid UTF-8, while C2 A7 is the UTF-8 form; both must give the same text.
    EXPECT_TRUE(isNoPicturePlaceholder(argumentText(QByteArray("\xA7\xA7\xA7"))));
    EXPECT_TRUE(isNoPicturePlaceholder(argumentText(QByteArray("\xC2\xA7\xC2\xA7\xC2\xA7"))));
    EXPECT_EQ(argumentText("PROBE.B1"), "PROBE.B1");
}

TEST(EvaluationSettings, PictureNameTest)
{
    // The extension decides, in either case. B needs a number without a leading zero, so B12
    // passes while B and B05 fail. Digits alone pass as an extension (X.99), but a bare 7 has no
    // extension and fails.
    const struct { const char* name; bool ok; } cases[] = {
        {"PROBE.B12", true}, {"PROBE.b3", true}, {"PROBE.T5", true}, {"probe.t5", true},
        {"PROBE.B1", true},  {"X.B10", true},    {"X.99", true},     {"PROBE.TXT", false},
        {"PROBE.B", false},  {"PROBE.A5", false}, {"PROBE.B05", false}, {"7", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAcceptedPictureName(QString::fromLatin1(c.name)), c.ok) << c.name;
}

TEST(EvaluationSettings, ProgramDirectoryFindsTheIniFileWithoutRegardToCase)
{
    TempDir dir;
    dir.write("zeptor.ini", "[QVXVIEW]\r\n");
    EvaluationSettings s;
    setProgramDirectory(s, dir.path());
    // The path takes the spelling found on disk, so it also opens the file where names are
    // case-sensitive.
    EXPECT_EQ(s.IniFilePath, dir.file("zeptor.ini"));
    TempDir empty;
    // The same settings object is used again, so the path found before must be replaced. With no
    // file present the result is the upper-case name in the new directory.
    setProgramDirectory(s, empty.path());
    EXPECT_EQ(s.IniFilePath, empty.file("ZEPTOR.INI"));
}
