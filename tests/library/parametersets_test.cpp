// Parameter sets: the ".pms" bytes in both forms, reading them back, the backup on saving, the
// recovery from the backup, and what is never written from values that were not loaded.

#include "common/fileio.h"
#include "common/inifile.h"
#include "tests/library/lib_fixture.h"
#include "zeptor/library/pmsfile.h"

using zeptor::test::crlf;
using zeptor::test::LibFixture;
using namespace zeptor;

namespace {

// Set order: Ein (B, 1/2), Soll (R, 1/1), Anz (I, 2/1), Wahl1 (E, 1/3), Wahl2 (E, alternative
// of Wahl1), Kopf (K, 3/1), Los (no place). Page order of the placed ones: Soll, Ein, Wahl1,
// Anz, Kopf.
const QByteArray kLib = "{ANLAGE}\n"
                        "%Ein{0,B,1,2}A\n"
                        "%Soll{2,R,1,1}B %Anz{0,I,2,1}\n"
                        "%Wahl1{0,E,1,3}C\n"
                        "%Wahl2{0,E,1,3}D\n"
                        "%Kopf{0,K,3,1}\n"
                        "%Los{0,I,x,1}\n";

// Shown when the values come from the backup instead of the set file. It follows the message that
// tells what was wrong with the file, if there is one.
const char* const kDefect = "Die aktuelle pms - Datei ist defekt.\r  Es wird der vorherige Parametersatz geladen.\r  Bitte überprüfen Sie die "
                            "Parametrierung !";
const char* const kMismatch = "kennungen in lib+pms stimmen nicht überein !";

// Starts each test with the library loaded as set 0 and an empty message record. The set has no
// values yet, so a test either fills it with give() or reads a file.
struct Sets : LibFixture {
    void SetUp() override
    {
        // The base setup must run first, because put, read and the dialog record used below belong
        // to it.
        LibFixture::SetUp();
        put("ANLAGE.LIB", kLib);
        read("ANLAGE.LIB");
        dlg.clear();   // the conversion message of "Los"
    }
    // Creates a new set first, which fills in the defaults and makes the values usable for saving,
    // and then overwrites them in set order. A shorter list leaves the rest at their defaults; a
    // longer one would index past the last parameter.
    void give(const QStringList& v)
    {
        w->NeuerParsat(set(0));
        for (int i = 0; i < v.size(); ++i)
            param(0, i)->wert = v[i];
    }
    QString pms() const { return dir.file("ANLAGE.pms"); }
    QString backup() const { return dir.file("ANLAGE.pm~"); }
};

// In set order: Ein and Wahl2 on, Wahl1 off, and Los with a value although it has no place, so a
// form that loses it can be noticed.
const QStringList kValues{"  ", "1.25000000000E+00", "7", "!;", "  ", "!;\u00fc", "0"};
// The same seven values as file bytes: a header line, the identifier, then one line per value. The
// letter outside ASCII is the single byte FC.
const QByteArray kV2 = "!; [ DDC-Pms V2.0 ]\r\nANLAGE\r\n  \r\n1.25000000000E+00\r\n7\r\n!;\r\n  \r\n!;\xfc\r\n0\r\n";

} // namespace

TEST_F(Sets, ANewSetHasTheDefaultValuesOfItsKinds)
{
    w->NeuerParsat(set(0));
    // Switches of kinds B and E start as "!;", numbers as "0", and K as a marked line with one
    // more character behind it.
    EXPECT_EQ(values(0), (QStringList{"!;", "0", "0", "!;", "!;", "!;\u00fc", "0"}));
    // The identifier is taken from the library, so the file written later will match it when it is
    // read back.
    EXPECT_EQ(set(0).pmskennung, "ANLAGE");
    // A new set counts as changed, since nothing on disk holds its values yet.
    EXPECT_TRUE(set(0).veraendert);
}

TEST_F(Sets, TheCurrentFormHoldsEveryValueInSetOrderExactly)
{
    give(kValues);
    set(0).pmsname = "ANLAGE.pms";   // a bare name lies in the project directory
    ASSERT_TRUE(w->filesave(set(0)));
    EXPECT_EQ(get("ANLAGE.pms"), kV2);
    // Saving replaces the bare name by the full path, so later calls no longer depend on the
    // project directory.
    EXPECT_EQ(set(0).pmsname, pms());
    // There was no earlier file, so there is nothing to keep as a backup.
    EXPECT_FALSE(exists("ANLAGE.pm~"));

    // The set is dropped and the library read again, so the values checked below can only come
    // from the file.
    w->ClearLibPms();
    read("ANLAGE.LIB");
    dlg.clear();
    set(0).pmsname = "ANLAGE.pms";
    EXPECT_EQ(w->ReadPms(set(0)).kind, PmsReadResult::Ok);
    EXPECT_EQ(values(0), kValues);
    EXPECT_FALSE(w->pms_nicht_vorhanden);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(Sets, TheOldFormHoldsThePlacedValuesByPageAndPlace)
{
    give(kValues);
    set(0).pmsname = pms();
    ASSERT_TRUE(w->filesave_PmsV1(set(0)));
    // The lines follow page and place instead of set order: Soll on 1/1, Ein on 1/2, Wahl1 on 1/3,
    // Anz on 2/1, Kopf on 3/1. Wahl2 and Los have no line.
    EXPECT_EQ(get("ANLAGE.pms"), QByteArray("ANLAGE\r\n1.25000000000E+00\r\n  \r\n!;\r\n7\r\n!;\xfc\r\n"));
    // Page 1 place 3 is a drop-down list: its alternative cannot be stored in this form.
    EXPECT_EQ(dlg.texts(), QStringList{"Parametersatz lässt sich nicht vollständig in diesem Format speichern. Neues Format verwenden!"});

    w->ClearLibPms();
    read("ANLAGE.LIB");
    dlg.clear();
    set(0).pmsname = pms();
    EXPECT_EQ(w->ReadPms(set(0)).kind, PmsReadResult::Ok);
    // The alternative and the unplaced parameter were not stored: they start as in a new set.
    EXPECT_EQ(values(0), (QStringList{"  ", "1.25000000000E+00", "7", "!;", "!;", "!;\u00fc", "0"}));
}

TEST_F(Sets, ReadingASetFileTakesItsValuesOnlyWhenTheWholeFileReads)
{
    struct Case {
        const char* what;
        QByteArray file;
        PmsReadResult::Kind kind;
        QStringList messages;
        QStringList values;   // of the set afterwards (empty strings: never loaded)
        QString reason;
    };
    // Empty strings instead of defaults show that a refused file left the set untouched, not even
    // partly filled.
    const QStringList none{"", "", "", "", "", "", ""};
    const Case cases[] = {
        {"fewer values than parameters", "!; [ DDC-Pms V2.0 ]\n\nANLAGE  \n  \n5\n", PmsReadResult::Ok, {},
         {"  ", "5", "0", "!;", "!;", "!;\u00fc", "0"}, {}},
        {"surplus lines", "!; [ DDC-Pms V2.0 ]\nANLAGE\n1\n2\n3\n4\n5\n6\n7\n8\n", PmsReadResult::Error, {}, none,
         "Die Datei hat mehr Werte (8) als die Bibliothek Parameter (7)."},
        {"no values", "!; [ DDC-Pms V2.0 ]\nANLAGE\n", PmsReadResult::NoValues, {}, none, "Die Datei enthält keine Werte."},
        {"another library's set", "!; [ DDC-Pms V2.0 ]\nANDERE\n1\n", PmsReadResult::Mismatch, {kMismatch}, none, {}},
        {"old form of another library", "ANDERE\n1\n", PmsReadResult::Mismatch, {kMismatch}, none, {}},
        {"binary junk", QByteArray("\x00\xff\x13junk\x01\n\x02", 10), PmsReadResult::Mismatch, {kMismatch}, none, {}},
        {"old form with more lines than places", "ANLAGE\n1\n2\n3\n4\n5\n6\n", PmsReadResult::Ok, {"Zu viele Parameter!"},
         {"2", "1", "4", "3", "!;", "5", "0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->ClearLibPms();
        // A fresh set is needed per case, or values accepted by one case would remain visible
        // after the next one is refused.
        read("ANLAGE.LIB");
        dlg.clear();
        dir.write("ANLAGE.pms", crlf(c.file));
        set(0).pmsname = "ANLAGE.pms";
        const PmsReadResult r = w->ReadPms(set(0));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(dlg.texts(), c.messages);
        EXPECT_EQ(values(0), c.values);
        // Saving and merging depend on this flag, so it may be set only after a complete read.
        EXPECT_EQ(set(0).hasValues, c.kind == PmsReadResult::Ok);
        // The flag covers each result other than Ok, even when the file exists but does not fit.
        EXPECT_EQ(w->pms_nicht_vorhanden, c.kind != PmsReadResult::Ok);
    }

    dlg.clear();
    set(0).pmsname = "FEHLT.pms";
    // A missing file has a result of its own, so it can be told from a damaged one.
    EXPECT_EQ(w->ReadPms(set(0)).kind, PmsReadResult::Missing);
    EXPECT_EQ(dlg.texts(), QStringList{"pms - Datei  nicht gefunden !"});
    // The name is completed to a full path even though no file was found there.
    EXPECT_EQ(set(0).pmsname, dir.file("FEHLT.pms"));
}

TEST_F(Sets, ALowerCaseRValueMustBeANumberThatDividesByItsNorm)
{
    // X has a usable norm; Y's norm is 0 and Z's no number: those two values cannot be divided,
    // which is the library's fault, not the set file's, so they need only be numbers.
    put("R.LIB", "{R}\n%X{2,r,1,1}\n%Y{0,r,1,2}\n%Z{kg,r,1,3}\n");
    struct Case {
        const char* what;
        QByteArray file;
        PmsReadResult::Kind kind;
        QString reason;
        QStringList values;   // of the set afterwards (empty strings: never loaded)
    };
    const QStringList none{"", "", ""};
    const Case cases[] = {
        {"a comma as the point", "!; [ DDC-Pms V2.0 ]\nR\n1,5\n", PmsReadResult::Ok, {}, {"1.5", "0", "0"}},
        {"no number for a usable norm", "!; [ DDC-Pms V2.0 ]\nR\nabc\n", PmsReadResult::Error,
         "Der Wert \"abc\" in Zeile 3 ist keine Zahl, die sich durch die Norm \"2\" teilen lässt.", none},
        {"numbers for norms that divide nothing", "!; [ DDC-Pms V2.0 ]\nR\n1\n2,5\n-3E2\n", PmsReadResult::Ok, {},
         {"1", "2.5", "-3E2"}},
        {"no number for the norm 0", "!; [ DDC-Pms V2.0 ]\nR\n1\nabc\n", PmsReadResult::Error,
         "Der Wert \"abc\" in Zeile 4 ist keine Zahl.", none},
        {"no number for a norm that is none", "!; [ DDC-Pms V2.0 ]\nR\n1\n2\n\n", PmsReadResult::Error,
         "Der Wert \"\" in Zeile 5 ist keine Zahl.", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->ClearLibPms();
        read("R.LIB");
        dir.write("R.pms", crlf(c.file));
        set(0).pmsname = "R.pms";
        const PmsReadResult r = w->ReadPms(set(0));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(values(0), c.values);
    }
}

TEST_F(Sets, ASetOfALibraryWithALowerCaseRWhoseNormDividesNothingOpensAgainAfterASave)
{
    // The library gained a lower-case r parameter whose norm was left 0 (or is no number): the
    // set file written before loads with the new parameter's default, the save writes it, and
    // the next opening loads that file again instead of calling it defective.
    for (const QByteArray norm : {QByteArray("0"), QByteArray(""), QByteArray("kg")}) {
        SCOPED_TRACE(norm.toStdString());
        // The set file stored next has one value, for Ein, while the library now has two
        // parameters. Faktor is the one that was added.
        put("MAIN.LIB", "{MAIN}\n%Ein{0,B,1,1}A\n%Faktor{" + norm + ",r,1,2}B\n");
        put("MAIN.pms", "!; [ DDC-Pms V2.0 ]\nMAIN\n  \n");
        // Each norm starts without a backup, so the one found at the end stems from this round.
        QFile::remove(dir.file("MAIN.pm~"));
        const QByteArray saved = "!; [ DDC-Pms V2.0 ]\r\nMAIN\r\n  \r\n0\r\n";
        // The first opening reads the file from before the change, the second reads what the first
        // one saved.
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            // A new window stands for starting the program again: nothing survives in memory, only
            // the files.
            w = std::make_unique<LibraryWindow>(g);
            w->FormCreate();
            read("MAIN.LIB");
            dlg.clear();
            set(0).pmsname = "MAIN.pms";
            w->LoadAllPms();
            // No message at all may appear, since a defect message here would mean that the
            // program refuses its own file.
            EXPECT_EQ(dlg.texts(), QStringList{});
            EXPECT_TRUE(set(0).hasValues);
            // The "0" is Faktor's default. On the second opening the same text is read from the
            // file.
            EXPECT_EQ(values(0), (QStringList{"  ", "0"}));
            ASSERT_TRUE(w->SaveAll());
            EXPECT_EQ(get("MAIN.pms"), saved);
        }
        // The backup equals the output of the first save, so the second opening did write the file
        // again and moved that output aside.
        EXPECT_EQ(get("MAIN.pm~"), saved);
    }
}

TEST_F(Sets, SavingTwiceLeavesTheFirstVersionAsBackup)
{
    give(kValues);
    set(0).pmsname = pms();
    ASSERT_TRUE(w->filesave(set(0)));
    // Taken before the second save, because afterwards these bytes exist only under the backup
    // name.
    const QByteArray first = get("ANLAGE.pms");
    param(0, 2)->wert = "8";
    ASSERT_TRUE(w->filesave(set(0)));
    EXPECT_EQ(get("ANLAGE.pm~"), first);
    QByteArray second = kV2;
    // The line ends are part of the search text, so only a line that is exactly "7" is changed and
    // not a 7 inside another value.
    second.replace("\r\n7\r\n", "\r\n8\r\n");
    EXPECT_EQ(get("ANLAGE.pms"), second);
}

TEST_F(Sets, OnlyTheExtensionPmTildeBecomesPms)
{
    give(kValues);
    // The directory name contains the same "~" as the backup extension. Replacing the character
    // anywhere in the path would send the file to "prosjekt".
    QDir().mkpath(dir.file("pro~jekt"));
    set(0).pmsname = dir.file("pro~jekt/anlage.pms");
    ASSERT_TRUE(w->filesave(set(0)));
    EXPECT_EQ(dir.read("pro~jekt/anlage.pms"), kV2);
    EXPECT_FALSE(QFile::exists(dir.file("prosjekt/anlage.pms")));

    // A backup chosen as the name saves its set again; the backup itself stays.
    dir.write("ANLAGE.pm~", "alt\r\n");
    set(0).pmsname = backup();
    ASSERT_TRUE(w->filesave(set(0)));
    // The set continues under the ".pms" name, so later saves go there as well.
    EXPECT_EQ(set(0).pmsname, pms());
    EXPECT_EQ(get("ANLAGE.pms"), kV2);
    // No ANLAGE.pms existed before this save, so there was no older version to move over the
    // backup.
    EXPECT_EQ(get("ANLAGE.pm~"), "alt\r\n");
}

TEST_F(Sets, AFailedSaveKeepsTheOldFileAndItsBackupAndStaysChanged)
{
    // A name so long that no temporary file can be made beside it.
    const QString name = QString(236, QLatin1Char('a')) + ".pms";
    // The name itself, 240 characters long, can still be created. Only the longer temporary name
    // beside it fails.
    dir.write(name, "ANLAGE\r\nalt\r\n");
    give(kValues);
    set(0).pmsname = name;
    set(0).veraendert = true;
    set(0).hasValues = true;
    // SaveAll passes the failure on, so a caller can keep the window open.
    EXPECT_FALSE(w->SaveAll());
    EXPECT_EQ(dir.read(name), "ANLAGE\r\nalt\r\n");
    // The old file must not be moved to the backup name until the new one is completely written;
    // otherwise a failure at this point would leave no file under the set's own name.
    EXPECT_FALSE(QFile::exists(dir.file(QString(236, QLatin1Char('a')) + ".pm~")));
    // The change mark stays, so the values still count as unsaved and a later save can try again.
    EXPECT_TRUE(set(0).veraendert);
    ASSERT_EQ(dlg.messages.size(), 1u);
    // Only the beginning is compared, because the reason behind it comes from the system.
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Der Parametersatz \"" + dir.file(name) + "\" kann nicht gespeichert werden:\r"))
        << dlg.messages[0].text.toStdString();
    // Nothing was saved, so the history does not name the set either.
    EXPECT_FALSE(ddc::IniFile(g.DDC_Inifile).sectionExists("LIBHISTORY"));
}

TEST_F(Sets, ADefectiveSetIsRecoveredFromItsBackupAndWrittenBackAtOnce)
{
    struct Case {
        const char* what;
        QByteArray pms;        // nullptr-like: empty means no file
        QStringList messages;
    };
    // Two values for seven parameters, so the recovery also has to fill in defaults.
    const QByteArray good = "!; [ DDC-Pms V2.0 ]\nANLAGE\n  \n3\n";
    // Each way in which the set file can fail leads to the same recovery. A foreign identifier and
    // a missing file first give their own message; the other defects show only the recovery
    // message.
    const Case cases[] = {
        {"another library's identifier", "!; [ DDC-Pms V2.0 ]\nANDERE\n1\n", {kMismatch, kDefect}},
        {"old form of another library", "ANDERE\n1\n", {kMismatch, kDefect}},
        {"surplus lines", "!; [ DDC-Pms V2.0 ]\nANLAGE\n1\n2\n3\n4\n5\n6\n7\n8\n", {kDefect}},
        {"no values", "!; [ DDC-Pms V2.0 ]\nANLAGE\n", {kDefect}},
        {"no file (a save that stopped between its writes)", {}, {"pms - Datei  nicht gefunden !", kDefect}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->ClearLibPms();
        read("ANLAGE.LIB");
        dlg.clear();
        // The file of the previous case must go, or "no file" would find it.
        QFile::remove(pms());
        if (!c.pms.isEmpty())
            dir.write("ANLAGE.pms", crlf(c.pms));
        dir.write("ANLAGE.pm~", crlf(good));
        set(0).pmsname = "ANLAGE.pms";
        w->LoadAllPms();
        EXPECT_EQ(dlg.texts(), c.messages);
        // The first two values come from the backup, the rest are defaults.
        EXPECT_EQ(values(0), (QStringList{"  ", "3", "0", "!;", "!;", "!;\u00fc", "0"}));
        EXPECT_TRUE(set(0).hasValues);
        // The recovered values are already on disk at this point, so nothing is left to save.
        EXPECT_FALSE(set(0).veraendert);
        // The name does not switch to the backup it was read from.
        EXPECT_EQ(set(0).pmsname, pms());
        // The defective file is replaced by a complete one with a line for each of the seven
        // parameters, so the next opening needs no recovery.
        EXPECT_EQ(get("ANLAGE.pms"),
                  QByteArray("!; [ DDC-Pms V2.0 ]\r\nANLAGE\r\n  \r\n3\r\n0\r\n!;\r\n!;\r\n!;\xfc\r\n0\r\n"));
        // Writing back leaves the backup alone. An ordinary save would move the defective file
        // over the only good copy.
        EXPECT_EQ(get("ANLAGE.pm~"), crlf(good));
    }
}

TEST_F(Sets, ASetWithoutUsableValuesIsNeverWrittenOverItsFile)
{
    struct Case {
        const char* what;
        QByteArray pms;
        QByteArray backup;
        QStringList messages;
    };
    const QString defect = "Die pms - Datei \"" + dir.file("ANLAGE.pms") + "\" ist defekt:\r";
    const QString notSaved = "\rDer Parametersatz wird nicht gespeichert, bis er neu angelegt oder ausgewählt wird.";
    // An empty backup means that no backup file exists. Junk gives only the mismatch message,
    // while a file with the right identifier but too many values is named together with its
    // defect. If the backup fails too, the last message gives the reason for the backup.
    const Case cases[] = {
        {"binary junk", QByteArray("\x00\xff\x13junk\x01", 8), {}, {kMismatch}},
        {"surplus lines", "!; [ DDC-Pms V2.0 ]\nANLAGE\n1\n2\n3\n4\n5\n6\n7\n8\n", {},
         {defect + "Die Datei hat mehr Werte (8) als die Bibliothek Parameter (7)." + notSaved}},
        {"the backup unreadable too", "ANDERE\n1\n", "!; [ DDC-Pms V2.0 ]\nANLAGE\n",
         {kMismatch, kDefect,
          "Auch der vorherige Parametersatz \"" + dir.file("ANLAGE.pm~") + "\" ist nicht lesbar:\rDie Datei enthält keine Werte." + notSaved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->ClearLibPms();
        read("ANLAGE.LIB");
        dlg.clear();
        // A backup from another case would be used for recovery and hide the state to be checked.
        QFile::remove(backup());
        dir.write("ANLAGE.pms", crlf(c.pms));
        if (!c.backup.isEmpty())
            dir.write("ANLAGE.pm~", crlf(c.backup));
        set(0).pmsname = "ANLAGE.pms";
        w->LoadAllPms();
        EXPECT_EQ(dlg.texts(), c.messages);
        EXPECT_FALSE(set(0).hasValues);

        dlg.clear();
        // A set without values is skipped and does not count as a failure, hence true.
        EXPECT_TRUE(w->SaveAll());   // nothing to save
        // The bytes are still the defective ones: whatever can be rescued from them by hand is not
        // overwritten with defaults.
        EXPECT_EQ(get("ANLAGE.pms"), crlf(c.pms));
        EXPECT_EQ(QFile::exists(backup()), !c.backup.isEmpty());
        EXPECT_FALSE(ddc::IniFile(g.DDC_Inifile).sectionExists("LIBHISTORY"));
        // Without loaded values the placeholders would be merged with empty texts, so the merge
        // refuses and writes no source.
        EXPECT_FALSE(w->Verbinden());
        EXPECT_EQ(dlg.texts(), QStringList{"Der Parametersatz der Bibliothek \"" + dir.file("ANLAGE.LIB") +
                                           "\" ist nicht geladen.\rDie Quelle \"" + dir.file("ANLAGE.ddt") + "\" wird nicht geschrieben."});
        EXPECT_FALSE(exists("ANLAGE.ddt"));
    }
}

TEST_F(Sets, ASetWithoutNameStartsNewAndSaveAllWritesTheHistory)
{
    put("SUB.LIB", "{SUB}\n%S{0,I,1,5}\n");
    put("ANLAGE.LIB", "{ANLAGE}\n%A{0,B,1,1}\n!;{SUB.LIB;}\n");
    // The fixture has already read another ANLAGE.LIB. It must be dropped before the new text is
    // read, or its set would stay in the list.
    w->ClearLibPms();
    read("ANLAGE.LIB");
    set(1).pmsname = "neu_pms.pms";
    w->LoadAllPms();
    const QString text = "Pms-File existiert nicht -> es wird ein leerer Parametersatz angelegt !";
    // An empty name and "neu_pms.pms" are treated alike: both mean a set that has not been stored
    // yet, so no file is searched for.
    EXPECT_EQ(dlg.texts(), (QStringList{text, text}));
    // The set without a name receives the placeholder name, to be replaced before it is saved.
    EXPECT_EQ(set(0).pmsname, "neu_pms.pms");
    EXPECT_EQ(values(0), QStringList{"!;"});
    EXPECT_EQ(values(1), QStringList{"0"});
    EXPECT_TRUE(set(0).veraendert);

    set(0).pmsname = "ANLAGE.pms";
    set(1).pmsname = dir.file("SUB.pms");
    set(1).quellname = "SUB.ddt";
    ASSERT_TRUE(w->SaveAll());
    EXPECT_FALSE(set(0).veraendert);
    EXPECT_FALSE(set(1).veraendert);
    // The full path given for this set and the bare name of the main set lead to the same
    // directory.
    EXPECT_EQ(get("SUB.pms"), QByteArray("!; [ DDC-Pms V2.0 ]\r\nSUB\r\n0\r\n"));
    const ddc::IniFile ini(g.DDC_Inifile);
    // The main library comes first with its three entries, then each named library with its
    // position as a number.
    const QStringList keys{"MainLib", "MainPms", "MainDDT", "Lib1", "Pms1", "DDT1"};
    // Only file names are stored, without the directory, even for the set that was given a full
    // path.
    const QStringList expected{"ANLAGE.LIB", "ANLAGE.pms", "ANLAGE.ddt", "SUB.LIB", "SUB.pms", "SUB.ddt"};
    EXPECT_EQ(ini.readSection("LIBHISTORY"), keys);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(ini.readString("LIBHISTORY", keys[i], "-"), expected[i]) << keys[i].toStdString();
    // The list in memory is updated together with the file, and its keys are looked up in lower
    // case.
    EXPECT_EQ(w->HistList.value("mainpms"), "ANLAGE.pms");
}

TEST_F(Sets, SaveAsWritesTheMainSetInTheChosenForm)
{
    give(kValues);
    struct Case {
        int filter;
        QByteArray bytes;   // empty: nothing written
    };
    // Filter 1 writes the current form and 2 the old one, by page and place. For 3 nothing is
    // written, yet the call still returns true and the set takes the new name.
    for (const Case& c : {Case{1, kV2}, Case{2, "ANLAGE\r\n1.25000000000E+00\r\n  \r\n!;\r\n7\r\n!;\xfc\r\n"}, Case{3, {}}}) {
        // Without this the file of the previous filter would make the third case look as if it had
        // written something.
        QFile::remove(dir.file("KOPIE.pms"));
        EXPECT_TRUE(w->saveMainAs(dir.file("KOPIE.pms"), c.filter));
        EXPECT_EQ(set(0).pmsname, dir.file("KOPIE.pms"));
        EXPECT_EQ(exists("KOPIE.pms"), !c.bytes.isEmpty()) << c.filter;
        if (!c.bytes.isEmpty())
            EXPECT_EQ(get("KOPIE.pms"), c.bytes) << c.filter;
    }
}
