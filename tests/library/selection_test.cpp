// Loading from the window's history and the choice of the parameter-set files.

#include "common/inifile.h"
#include "tests/library/lib_fixture.h"
#include "zeptor/library/libpmsselection.h"

#include <QDir>

using zeptor::test::crlf;
using zeptor::test::LibFixture;
using namespace zeptor;

namespace {

// Each test starts with two libraries read from the test directory: ANLAGE as set 0 and, pulled in
// through its reference, SUB as set 1. Around them lie set files that differ in form, extension
// case and identifier.
struct Selection : LibFixture {
    void SetUp() override
    {
        LibFixture::SetUp();
        // The reference to SUB.LIB brings in the second set, so reading ANLAGE.LIB alone is
        // enough. Both library files must be on disk before that read.
        put("ANLAGE.LIB", "{ANLAGE}\n%A{0,I,1,1}\n!;{SUB.LIB;}\n");
        put("SUB.LIB", "{SUB}\n%S{0,I,1,2}\n");
        put("a.pms", "!; [ DDC-Pms V2.0 ]\nANLAGE\n1\n");
        put("B.PMS", "ANLAGE\n2\n");                       // the old form, capital extension
        // A leading dot in the name and a blank line before the identifier: the set must still be
        // found and filed under SUB.
        put(".versteckt.pms", "!; [ DDC-Pms V2.0 ]\n\nSUB\n3\n");
        put("andere.pms", "!; [ DDC-Pms V2.0 ]\nANDERE\n1\n");
        put("lang.pms", "!; [ DDC-Pms V2.0 ]\nABCDEFGHIJKLMNOPQR\n1\n");
        // Carries a matching identifier but the wrong extension, so it must not enter the count of
        // set files.
        put("kein.txt", "ANLAGE\n");
        read("ANLAGE.LIB");
    }
    // Rewrites the ini file with the given history section, then runs FormCreate again so that the
    // window works from the new entries.
    void history(const QByteArray& text)
    {
        put("ZEPTOR.INI", "[LIBHISTORY]\n" + text);
        w->FormCreate();
    }
};

} // namespace

TEST_F(Selection, TheDirectoryScanFilesEverySetByItsIdentifier)
{
    set(0).pmsname = "B.PMS";
    set(1).pmsname = "";
    // The names have to be in the sets beforehand, because the constructor already looks them up
    // among the choices and writes the result back.
    LibPmsSelection s(*w, LibPmsMode::wtLoad);
    // Counts files, while PmsList counts identifiers: a.pms and B.PMS share ANLAGE, and with SUB
    // and ANDERE that makes three entries.
    EXPECT_EQ(s.Anz_pms, 5);
    ASSERT_EQ(s.PmsList.size(), 3u);   // the 18 characters of lang.pms file it under "?": not offered
    EXPECT_EQ(s.caption(), "Bibliothek laden ...");
    EXPECT_EQ(s.okText(), "Laden");
    // Rows follow the loaded libraries. ANDERE has an entry in PmsList but no library, hence no
    // row.
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].libText, "ANLAGE.LIB");
    EXPECT_EQ(s.rows[0].choices, (QStringList{"a.pms", "B.PMS"}));
    EXPECT_EQ(s.rows[0].selected, 1);
    EXPECT_EQ(s.rows[0].ddtText, "ANLAGE.ddt");
    // An empty name adds "neu_pms.pms" and takes the first choice.
    EXPECT_EQ(s.rows[1].choices, (QStringList{".versteckt.pms", "neu_pms.pms"}));
    EXPECT_EQ(s.rows[1].selected, 0);
    EXPECT_EQ(set(1).pmsname, dir.file(".versteckt.pms"));
    EXPECT_TRUE(dlg.messages.empty());

    int row = -1;
    bool src = false;
    // When loading, the new-set name is accepted and no source names are needed; saving refuses
    // that same name.
    EXPECT_TRUE(s.ok({"a.pms", "neu_pms.pms"}, {}, &row, &src));
    EXPECT_EQ(set(0).pmsname, dir.file("a.pms"));
    EXPECT_EQ(set(1).pmsname, dir.file("neu_pms.pms"));
    EXPECT_TRUE(set(0).veraendert);
}

TEST_F(Selection, ANamedLibrarysSetThatIsNotOfferedIsSaidAndReplaced)
{
    set(0).pmsname = "fehlt.pms";
    set(1).pmsname = "fehlt.pms";
    // Both names are absent from the choices, yet the message comes once, and both sets fall back
    // to their first choice.
    LibPmsSelection s(*w, LibPmsMode::wtLoad);
    EXPECT_EQ(dlg.texts(), QStringList{"Pms nicht gefunden"});
    EXPECT_EQ(set(0).pmsname, dir.file("a.pms"));
    EXPECT_EQ(set(1).pmsname, dir.file(".versteckt.pms"));

    // Without any set file the load says so; a library without choices is offered a new set.
    dlg.clear();
    // The files of foreign identifiers go too, so that the scan finds no set file at all.
    for (const char* n : {"a.pms", "B.PMS", ".versteckt.pms", "andere.pms", "lang.pms"})
        QFile::remove(dir.file(n));
    LibPmsSelection none(*w, LibPmsMode::wtLoad);
    EXPECT_EQ(dlg.texts(), (QStringList{"Es wurde keine passende pms - Datei gefunden!", "Pms nicht gefunden"}));
    EXPECT_TRUE(w->pms_nicht_vorhanden);
    EXPECT_EQ(none.rows[0].choices, QStringList{"neu_pms.pms"});
}

TEST_F(Selection, TheSaveModeChecksSourceNamesAndRefusesNewSetNames)
{
    set(0).pmsname = dir.file("neu_pms.pms");
    set(1).pmsname = dir.file(".versteckt.pms");
    LibPmsSelection s(*w, LibPmsMode::wtSave);
    EXPECT_EQ(s.caption(), "Alle Dateien Speichern");
    EXPECT_EQ(s.okText(), "Speichern");
    EXPECT_EQ(s.rows[0].choices, (QStringList{"a.pms", "B.PMS", "neu_pms.pms"}));
    // The set's own name is not on disk; it is appended as the third choice and stays selected,
    // index 2.
    EXPECT_EQ(s.rows[0].selected, 2);

    struct Case {
        const char* text;
        bool ok;
        QString quellname;
        QStringList messages;
    };
    // The rows build on each other: a refused text leaves the source name as it was, so the last
    // three expect the "anlage.DdT" accepted before them. A name without a dot gets ".ddt", but a
    // bare trailing dot counts as a wrong extension.
    const Case cases[] = {
        {"ANLAGE", true, dir.file("ANLAGE.ddt"), {}},
        {"anlage.DdT", true, dir.file("anlage.DdT"), {}},
        {"ANLAGE.TXT", false, dir.file("anlage.DdT"), {"Extension not DDT !"}},
        {"ANLAGE.", false, dir.file("anlage.DdT"), {"Extension not DDT !"}},
        {"  ", false, dir.file("anlage.DdT"), {"Bitte einen Dateinamen für das Quellfile eingeben !"}},
    };
    for (const Case& c : cases) {
        dlg.clear();
        EXPECT_EQ(s.leaveSource(0, QString::fromLatin1(c.text)), c.ok) << c.text;
        EXPECT_EQ(set(0).quellname, c.quellname) << c.text;
        EXPECT_EQ(dlg.texts(), c.messages) << c.text;
    }

    dlg.clear();
    int row = -1;
    bool src = false;
    // Row 1 is wrong in both fields, but only the source name is reported, so it is checked before
    // the set name. The outputs name the row and whether the source field is at fault.
    EXPECT_FALSE(s.ok({"a.pms", "neu_pms.pms"}, {"A.ddt", "S.txt"}, &row, &src));
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(src);
    EXPECT_FALSE(s.ok({"a.pms", "neu_pms.pms"}, {"A.ddt", "S.ddt"}, &row, &src));
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(src);
    // One message for each refused call; the list is not cleared between them.
    EXPECT_EQ(dlg.texts(), (QStringList{"Extension not DDT !", "Bitte Dateinamen für Parametersatz eingeben (bzw. ändern) !"}));
    EXPECT_TRUE(s.ok({"a.pms", "S.pms"}, {"A.ddt", "S.ddt"}, &row, &src));
    EXPECT_EQ(set(1).pmsname, dir.file("S.pms"));
    EXPECT_EQ(set(1).quellname, dir.file("S.ddt"));
}

TEST_F(Selection, CancelReleasesTheSetsWhenLoadingAndKeepsThemWhenSaving)
{
    w->NeuerParsat(set(0));
    w->NeuerParsat(set(1));
    set(0).pmsname = dir.file("a.pms");
    set(0).veraendert = false;
    param(0, 0)->wert = "5";
    {
        LibPmsSelection s(*w, LibPmsMode::wtSave);
        s.leaveChoice(0, "B.PMS");
        EXPECT_TRUE(s.leaveSource(0, "NEU"));
        // leaveSource writes into the set at once, so cancel has to put back the old source name
        // and leave the changed flag unset. The unsaved value 5 must survive as well.
        s.cancel();
    }
    ASSERT_EQ(w->FileList.size(), 2u);
    EXPECT_EQ(set(0).pmsname, dir.file("a.pms"));
    EXPECT_EQ(set(0).quellname, dir.file("ANLAGE.ddt"));
    EXPECT_FALSE(set(0).veraendert);
    EXPECT_EQ(param(0, 0)->wert, "5");

    LibPmsSelection load(*w, LibPmsMode::wtLoad);
    load.cancel();
    EXPECT_TRUE(w->FileList.empty());
    EXPECT_EQ(at(1, 1), nullptr);
}

TEST_F(Selection, VerbindenSavesOnceSoTheBackupKeepsTheVersionBefore)
{
    // Drops the fixture's two sets, so that the rewritten library without the reference gives a
    // single row.
    w->ClearLibPms();
    put("ANLAGE.LIB", "{ANLAGE}\nX%A{0,I,1,1}\n");
    read("ANLAGE.LIB");
    set(0).pmsname = "a.pms";
    w->LoadAllPms();
    ASSERT_EQ(values(0), QStringList{"1"});
    param(0, 0)->wert = "9";
    // Taken before saving. A second save would back up the file already holding 9, and this
    // comparison would fail.
    const QByteArray before = get("a.pms");
    LibPmsSelection s(*w, LibPmsMode::wtSave);
    int row = -1;
    bool src = false;
    ASSERT_TRUE(s.verbinden({"a.pms"}, {"ZIEL"}, &row, &src));
    EXPECT_EQ(get("a.pm~"), before);
    EXPECT_EQ(get("a.pms"), QByteArray("!; [ DDC-Pms V2.0 ]\r\nANLAGE\r\n9\r\n"));
    // The X before the placeholder stays, the placeholder becomes the value 9, and "ZIEL" gets its
    // extension.
    EXPECT_EQ(get("ZIEL.ddt"), QByteArray("X9\r\n"));
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
}

TEST_F(Selection, LoadingFromTheHistoryStopsWithItsMessages)
{
    struct Case {
        const char* what;
        QByteArray history;
        QString simfile;
        bool dialog;
        QStringList messages;
        // Sets left in the list after the call, even when it fails: a wrong set path is noticed
        // with both libraries in the list, a wrong run path before one is added.
        std::size_t sets;
    };
    const QString notFound = "Die in zeptor.ini eingetragene Lib-datei wurde nicht gefunden !";
    const QString runPath = "Run-Filepfad und Pms-Pfad stimmen nicht überein! ";
    // A main library that is not found does not end the checks: with the run file elsewhere too,
    // both messages come, in that order.
    const Case cases[] = {
        {"the whole history", "MainLib=anlage.lib\nMainPms=a.pms\nMainDDT=HAUPT.ddt\nPms1=.versteckt.pms\n", dir.file("ANLAGE.DDT"), true, {}, 2},
        {"the main library missing, the run file elsewhere", "MainLib=FEHLT.LIB\n", dir.file("anders/ANLAGE.DDT"), false,
         {notFound, runPath}, 0},
        {"the main library missing", "MainLib=FEHLT.LIB\n", dir.file("ANLAGE.DDT"), false, {notFound}, 0},
        {"a named library's set elsewhere", "MainLib=ANLAGE.LIB\nPms1=unten/s.pms\n", dir.file("ANLAGE.DDT"), false,
         {"Fehler in Pms-Pfad! Pms müssen alle in einem Verzeichnis liegen."}, 2},
        {"the run file elsewhere", "MainLib=ANLAGE.LIB\n", dir.file("anders/ANLAGE.DDT"), false, {runPath}, 0},
        {"a library that cannot be read", "MainLib=KAPUTT.LIB\n", dir.file("ANLAGE.DDT"), false, {"Kennung in .. nicht ok!"}, 1},
    };
    // The identifier lacks its braces, which makes the library unreadable; its entry still remains
    // in the list.
    put("KAPUTT.LIB", "KAPUTT\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Failed cases can leave sets behind, which would falsify the next count.
        w->ClearLibPms();
        dlg.clear();
        history(c.history);
        g.Simfile = c.simfile;
        EXPECT_EQ(w->LibPickListClick(), c.dialog);
        EXPECT_EQ(dlg.texts(), c.messages);
        EXPECT_EQ(w->FileList.size(), c.sets);
    }
    // The first case's names, after the run of the table: read it again.
    w->ClearLibPms();
    history("MainLib=anlage.lib\nMainPms=a.pms\nMainDDT=HAUPT.ddt\nPms1=.versteckt.pms\n");
    g.Simfile = dir.file("ANLAGE.DDT");
    ASSERT_TRUE(w->LibPickListClick());
    // The history says "anlage.lib"; the set takes the spelling found on disk, with its directory.
    // The set names below stay as written in the history.
    EXPECT_EQ(set(0).libname, dir.file("ANLAGE.LIB"));
    EXPECT_EQ(set(0).pmsname, "a.pms");
    EXPECT_EQ(set(0).quellname, "HAUPT.ddt");
    EXPECT_EQ(set(1).pmsname, ".versteckt.pms");
    EXPECT_EQ(set(1).quellname, dir.file("SUB.ddt"));   // no "DDT1": the library's own name
    w->LoadAllPms();
    EXPECT_EQ(values(0), QStringList{"1"});
    EXPECT_EQ(values(1), QStringList{"3"});
}
