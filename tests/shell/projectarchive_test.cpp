// Project archives and flash block files with the real archiver, in directories with blanks.
#include "common/archiver.h"
#include "common/flashblocks.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/shell/projectarchive.h"
#include "zeptor/shell/zeptorshell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

using namespace zeptor;
using zeptor::test::configBytes;

namespace {

using Names = std::set<QString>;

// Hidden files are listed as well, so a leftover with a leading dot shows up in a comparison;
// subdirectories are left out and belong to dirsIn. The set makes comparisons independent of the
// order in which the directory is read.
Names filesIn(const QString& dir)
{
    Names n;
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        n.insert(f);
    return n;
}

Names dirsIn(const QString& dir)
{
    Names n;
    for (const QString& f : QDir(dir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        n.insert(f);
    return n;
}

// Fills n bytes from a linear congruential generator whose 32-bit state wraps around on overflow;
// the top byte of the state becomes the next character. The same seed gives the same bytes, so
// runs are repeatable, and the data hardly compresses. That lets a test choose the size of a
// packed archive: 40000 bytes of noise stay near 40000 after packing, while text would shrink.
QByteArray noise(int n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return b;
}

// Stands in for the connection to the controller. The start methods transfer nothing: they log
// their name, copy the request and return. The completion callback of a read is kept in stored,
// and the test calls it itself once it has laid out the block files that a real transfer would
// have left.
struct FakeLink : FlashLinkPort {
    TfrmZeptorState* st = nullptr;
    QStringList calls;
    FlashTransferText text;
    std::function<void()> stored;
    std::array<std::uint8_t, 2> param{};
    int index = 0;
    bool single = true;
    bool fromFlash = false;
    // Copies the transfer settings out of the shell state at the moment of the call. Reading them
    // later would not do, because the code under test may set them anew once the transfer has been
    // started. st must be set before the first call; SetUp does that.
    void note(const char* what)
    {
        calls << what;
        param = st->cmd_Param;
        index = st->Dateiindex;
        single = st->NurEinFlashBlock;
        fromFlash = st->VonFlashAktionaus;
    }
    void startFlashWrite() override { note("write"); }
    void startFlashRead(const FlashTransferText& t, std::function<void()> s) override
    {
        note("read");
        text = t;
        stored = std::move(s);
    }
    void startBlockRead(const FlashTransferText& t, std::function<void()> s) override
    {
        note("block");
        text = t;
        stored = std::move(s);
    }
};

// Builds a program directory and a project directory whose paths contain blanks, and wraps the
// callback-driven operations of ProjectArchive into plain calls returning bool. The order of the
// members matters: shell is constructed from g, and a from shell, so g and shell have to be
// declared first and outlive what is built on them.
struct Archives : ::testing::Test {
    ddc::test::TempDir tmp;
    ddc::test::ScriptedDialogs dlg;
    QString oldCwd = QDir::currentPath();
    Pelk1glb g;
    ZeptorShell shell{g};
    std::unique_ptr<ProjectArchive> a;
    FakeLink link;
    QString root, prog, proj;

    // The INI gets a library path and Autosave=0 so that a test can tell which of its values a
    // restored INI replaces. The paths in g are filled in before ProjectArchive is constructed.
    // link.st has to point at the state of this shell, since FakeLink reads through it.
    void SetUp() override
    {
        root = tmp.path() + "mit blank/";
        prog = root + "pro gramm/";
        proj = root + "mein projekt/";
        QDir().mkpath(prog);
        QDir().mkpath(proj);
        g.Startdir = prog;
        g.DDC_Inifile = prog + "ZEPTOR.INI";
        ddc::test::writeAll(g.DDC_Inifile, "[Simulator]\r\nPalvio=/opt/eigen.so\r\n[Editor]\r\nAutosave=0\r\n");
        g.CurrentDir = proj;
        g.Simfile = proj + "Anlage.ddt";
        g.Proz_Typ = 0;
        a = std::make_unique<ProjectArchive>(shell);
        link.st = &shell.state();
    }
    // The current directory belongs to the process, not to the test, so it is put back before the
    // temporary directory is removed with the fixture.
    void TearDown() override { QDir::setCurrent(oldCwd); }

    // Writes a file and creates its directory first; name may contain a subdirectory. Without
    // bytes the content is derived from the name, so "c.ddt" holds "c.ddt Inhalt" and a restored
    // file can be traced to its source. An empty byte array counts as not given, so an empty file
    // cannot be made this way.
    QString put(const QString& dir, const QString& name, const QByteArray& bytes = QByteArray())
    {
        QDir().mkpath(ddc::dirOf(dir + name));
        ddc::test::writeAll(dir + name, bytes.isEmpty() ? name.toUtf8() + " Inhalt" : bytes);
        return dir + name;
    }
    /// An archive of `names` (each file holds its name) made with the real archiver.
    QString makeArchive(const QString& path, const QStringList& names)
    {
        // The counter is shared with members() and raised before use, so source and listing
        // directories get a new number on each call and never contain files of an earlier archive
        // in the same test.
        const QString src = root + "quelle " + QString::number(++archives) + "/";
        QStringList files;
        for (const QString& n : names)
            files << put(src, n);
        std::optional<ddc::ArchiverResult> r;
        // Declared after r, the runner is destroyed before it. The callback writes to r by
        // reference, so this order matters when the wait below runs into its time limit.
        ddc::ArchiverRunner runner;
        QDir().mkpath(ddc::dirOf(path));
        EXPECT_TRUE(runner.start(ddc::archiverAddArgs(path, files), [&](const ddc::ArchiverResult& x) { r = x; }));
        EXPECT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
        EXPECT_TRUE(r && r->ok());
        return path;
    }
    /// The members of an archive, extracted with the real archiver.
    Names members(const QString& archive)
    {
        // An empty directory of its own is needed, because the result is simply the list of files
        // found there after extraction. Files from elsewhere would be taken for members.
        const QString out = root + "liste " + QString::number(++archives) + "/";
        QDir().mkpath(out);
        std::optional<ddc::ArchiverResult> r;
        ddc::ArchiverRunner runner;
        EXPECT_TRUE(runner.start(ddc::archiverExtractArgs(archive, out), [&](const ddc::ArchiverResult& x) { r = x; }));
        EXPECT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
        EXPECT_TRUE(r && r->ok());
        return filesIn(out);
    }
    // Writes a shell script that replaces the archiver, so that a test can choose its exit code or
    // its running time. The execute permission must be set, or the program could not be started. A
    // second call overwrites the first script under the same path.
    QString stub(const QByteArray& body)
    {
        const QString path = root + "stub arj";
        ddc::test::writeAll(path, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    bool save(const QString& archive)
    {
        // The optional separates "not called back yet" from "called back with false". If the
        // callback does not come within 30 seconds, the expectation fails and the result is false,
        // so a test that expects a failing save still notices a hang.
        std::optional<bool> r;
        a->SaveFile(archive, [&](bool ok) { r = ok; });
        EXPECT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 30000));
        return r.value_or(false);
    }
    // Calls EinlesFile directly and so goes round the checks and the change of project that
    // restoreOk performs. A test that needs CurrentDir and Simfile to point at the destination has
    // to set them itself. The hooks are installed in either case and drop their values when gauge
    // or captions is null.
    bool restore(const QString& archive, const QString& dest, const RestoreSelection& sel, std::vector<int>* gauge = nullptr,
                 QStringList* captions = nullptr)
    {
        std::optional<bool> r;
        ProjectArchive::RestoreHooks hooks;
        hooks.gauge = [gauge](int v) {
            if (gauge)
                gauge->push_back(v);
        };
        hooks.caption = [captions](const QString& c) {
            if (captions)
                *captions << c;
        };
        a->EinlesFile(archive, dest, sel, hooks, [&](bool ok) { r = ok; });
        EXPECT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 30000));
        return r.value_or(false);
    }
    bool flashSave()
    {
        std::optional<bool> r;
        a->Flashschreiben1Click([&](bool ok) { r = ok; });
        EXPECT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 30000));
        return r.value_or(false);
    }
    // Ticks a single group and leaves the rest at the defaults of RestoreSelection. The
    // configuration group can still run in addition when the destination has no "ddc.cfg", which
    // is why several tests put one there first.
    static RestoreSelection only(int group)
    {
        RestoreSelection s;
        s.groups[static_cast<std::size_t>(group)] = true;
        return s;
    }
    /// The outgoing blocks of the run file as the link would store them read back.
    void blocksReadBack()
    {
        // The block number is what follows "Anlage.f", so "Anlage.f100" becomes "Vom_Flash.f100".
        // Outgoing and incoming blocks differ in their base name, and the joining code looks for
        // the incoming one.
        for (const QString& f : QDir(proj).entryList({"Anlage.f*"}, QDir::Files)) {
            const QString n = f.mid(QStringLiteral("Anlage.f").size());
            QFile::rename(proj + f, proj + "Vom_Flash.f" + n);
        }
    }
    int archives = 0;
};

TEST_F(Archives, DatedNameInBothLanguages)
{
    // The six digits are day, month and hour for language 0, and month, day and hour for language
    // 1. 20 December at 14:05:09 gives 201214 or 122014; minutes, seconds and the year do not
    // appear. The January and midnight cases check that single digits are padded with zeros, as in
    // 050109 and 310700.
    struct {
        std::uint8_t language;
        QDateTime now;
        const char* name;
    } cases[] = {
        {0, QDateTime(QDate(2010, 12, 20), QTime(14, 5, 9)), "p_201214.arj"},
        {1, QDateTime(QDate(2010, 12, 20), QTime(14, 5, 9)), "p_122014.arj"},
        {0, QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)), "p_050109.arj"},
        {1, QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)), "p_010509.arj"},
        {0, QDateTime(QDate(2024, 7, 31), QTime(0, 0, 0)), "p_310700.arj"},
    };
    for (const auto& c : cases) {
        g.Param3 = c.language;
        EXPECT_EQ(datedArchiveName("/a b/", zeptor::Laendereinstell(g), c.now), QString("/a b/") + c.name);
    }
}

TEST_F(Archives, TheSaveOffersTheDatedNameInAnExistingDirectory)
{
    // A fixed clock makes the offered name predictable. The first beginSave finds no SAVE
    // directory, creates it and returns the path unchanged; the second call finds the directory
    // and replaces the file name by the dated one.
    a->setClock([] { return QDateTime(QDate(2010, 12, 20), QTime(14, 5, 9)); });
    shell.state().EinlesPath = proj + "SAVE/P_SAVEV1RD.ARJ";
    EXPECT_EQ(a->beginSave(), proj + "SAVE/P_SAVEV1RD.ARJ") << "no directory yet: it is created, the name stays";
    EXPECT_TRUE(QFileInfo(proj + "SAVE").isDir());
    EXPECT_EQ(a->beginSave(), proj + "SAVE/p_201214.arj");
    // A directory named in another case is found.
    QDir(proj).rename("SAVE", "save");
    // The stored path still says SAVE while the directory is now called save. The result has to
    // carry the spelling found on disk, since on a case-sensitive file system the other one would
    // lead to a second directory.
    shell.state().EinlesPath = proj + "SAVE/P_SAVEV1RD.ARJ";
    EXPECT_EQ(a->beginSave(), proj + "save/p_201214.arj");
}

TEST_F(Archives, SaveAndRestoreEveryNameTheProjectHolds)
{
    // These are names that are easily lost or misread on a command line: one starts with a dash
    // like a switch, others with an exclamation mark or a dot, one contains a blank, one has no
    // extension, and upper and lower case are mixed.
    const QStringList names = {"Anlage.DDT", "anlage.ref", "noext", "!liste.lib", "-schalter.ddt", "mit blank.pms", "Werte.VAR", ".versteckt"};
    for (const QString& n : names)
        put(proj, n);
    put(proj, "unter/nicht.ddt");
    const QString archive = proj + "P_SAVE.ARJ"; // inside the project itself
    ASSERT_TRUE(save(archive));
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(ddc::test::readAll(proj + "zeptor.ini"), ddc::test::readAll(g.DDC_Inifile)) << "the program's settings travel along";
    Names want(names.begin(), names.end());
    // The save copies the program's INI into the project under this name before packing, so the
    // archive holds one file more than the test put there.
    want.insert("zeptor.ini");
    EXPECT_EQ(members(archive), want) << "every file, none of a subdirectory, not the archive itself";
    EXPECT_EQ(filesIn(proj).count("P_SAVE.ARJ"), 1u);
    EXPECT_EQ(dirsIn(proj), Names{"unter"}) << "no temporary file or directory is left";
    // filesIn includes hidden files, so this would catch a temporary file left under a name
    // starting with ".zeptor".
    for (const QString& f : filesIn(proj))
        EXPECT_FALSE(f.startsWith(".zeptor")) << f.toStdString();

    // A second save replaces the archive.
    put(proj, "neu.lib");
    // SaveFile replaces an existing archive without asking; the question belongs to saveOk. The
    // old archive lies in the project while the new one is being packed.
    ASSERT_TRUE(save(archive));
    EXPECT_EQ(members(archive).count("neu.lib"), 1u);
}

TEST_F(Archives, AFailingArchiverLeavesTheOldArchive)
{
    put(proj, "Anlage.ddt");
    const QString archive = put(root + "ziel/", "p_201214.arj", "ALTE SICHERUNG");
    // The script writes a few bytes to its eighth argument and then fails, which imitates an
    // archiver that stops halfway. The stub counts on that argument being the archive path, so a
    // change in the order of archiverAddArgs has to be followed here.
    a->runner().setProgram(stub("echo halb > \"$8\"; exit 2"));
    EXPECT_FALSE(save(archive));
    EXPECT_EQ(dlg.texts(), QStringList{"Fehler 2 bei Aufruf von DOS-Applikation arj !\rPfadnamen dürfen keine Leerzeichen, Punkte usw. "
                                       "enthalten !\rProjekt sichern wird abgebrochen."});
    EXPECT_EQ(ddc::test::readAll(archive), QByteArray("ALTE SICHERUNG"));
    EXPECT_EQ(filesIn(root + "ziel/"), Names{"p_201214.arj"}) << "the half-built archive is gone";

    // Cancelled: the same.
    dlg.clear();
    a->runner().setProgram(stub("sleep 30"));
    std::optional<bool> r;
    a->SaveFile(archive, [&](bool ok) { r = ok; });
    // The condition is never true, so this just runs the event loop for 100 ms to let the script
    // start before it is cancelled. The result is of no interest.
    ddc::test::spin([] { return false; }, 100);
    a->cancel();
    // The limit of 10 seconds is shorter than the 30 seconds the script sleeps, so the callback
    // must come from the cancelling and not from the script ending by itself.
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 10000));
    EXPECT_FALSE(*r);
    EXPECT_EQ(dlg.texts(), QStringList{"Projekt sichern wurde abgebrochen; die alte Sicherung bleibt erhalten."});
    EXPECT_EQ(ddc::test::readAll(archive), QByteArray("ALTE SICHERUNG"));
}

TEST_F(Archives, ASaveAsksBeforeReplacingAnArchive)
{
    put(proj, "Anlage.ddt");
    const QString archive = put(root + "ziel/", "p_201214.arj", "ALT");
    shell.state().SavePath = proj + "P_SAVE.ARJ";
    dlg.answers = {ddc::MsgButton::No};
    // Answering No has to leave no trace: saveOk returns false, no archiver is running and
    // SavePath keeps its earlier value. A true return means that the save has been started, and
    // its outcome arrives later through the callback, as in the second half of the test.
    EXPECT_FALSE(a->saveOk(archive, [](bool) {}));
    EXPECT_EQ(dlg.texts(), QStringList{"Die Datei " + archive + " existiert bereits.\rSoll sie ersetzt werden ?"});
    EXPECT_FALSE(a->busy());
    EXPECT_EQ(shell.state().SavePath, proj + "P_SAVE.ARJ");

    // A new directory is created; relative names are taken in the project.
    std::optional<bool> r;
    ASSERT_TRUE(a->saveOk("neu ordner/x.arj", [&](bool ok) { r = ok; }));
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    EXPECT_TRUE(*r);
    EXPECT_EQ(shell.state().SavePath, proj + "neu ordner/x.arj");
    EXPECT_TRUE(QFileInfo(proj + "neu ordner/x.arj").isFile());
}

// One file per pattern of every group, the names in mixed case.
const QStringList kGroupFixture = {"A.LIB", "b.pms",  "c.DDT", "c.ref",  "c.lgs", "c.ddc", "d.var", "d.V01", "e.df1", "e.tab",
                                   "e.bmp", "e.k1",   "e.csv", "f.us1",  "zeptor.ini", "g.msp", "g.io", "h.ko1", "h.ein",
                                   "ddc.cfg", "i.reg", "i.m1", "i.h",  "i.xyk", "i.not", "j.d01", "noext", "z.xyz"};

TEST_F(Archives, EachGroupAloneRestoresItsFiles)
{
    const QString archive = makeArchive(root + "archiv/alle gruppen.arj", kGroupFixture);
    // Files may belong to more than one group. "h.ko1" comes with rgDfx, whose patterns include
    // *.k*, and also with rgKo; "g.msp" comes with rgMsp and with rgReg. "noext" and "z.xyz" are
    // in the archive but in no expected set, so they check that a restore by groups leaves
    // unmatched files out.
    const std::map<int, Names> expected = {
        {rgLib, {"A.LIB"}},
        {rgPms, {"b.pms"}},
        {rgDdt, {"c.DDT", "c.ref", "c.lgs", "c.ddc"}},
        {rgVax, {"d.var", "d.V01"}},
        {rgDfx, {"e.df1", "e.tab", "e.bmp", "e.k1", "h.ko1", "e.csv"}},
        {rgUsx, {"f.us1"}},
        {rgIni, {"zeptor.ini"}},
        {rgMsp, {"g.msp", "g.io"}},
        {rgKo, {"h.ko1", "h.ein"}},
        {rgCfg, {"ddc.cfg"}},
        {rgReg, {"i.reg", "i.m1", "g.msp", "i.h", "i.xyk", "i.not"}},
        {rgD0x, {"j.d01"}},
    };
    const QByteArray oldCfg = configBytes(0);
    for (const auto& [group, files] : expected) {
        const QString dest = root + "ziel " + QString::number(group) + "/";
        put(dest, "ddc.cfg", oldCfg); // so that the configuration is taken only when asked for
        ASSERT_TRUE(restore(archive, dest, only(group))) << group;
        Names got = filesIn(dest);
        // For the other groups the configuration placed beforehand must be unchanged; it is then
        // taken out of the list, because it was not restored. For rgCfg it stays in the list and
        // must hold the content from the archive.
        if (group != rgCfg) {
            EXPECT_EQ(ddc::test::readAll(dest + "ddc.cfg"), oldCfg) << group;
            got.erase("ddc.cfg");
        } else {
            EXPECT_EQ(ddc::test::readAll(dest + "ddc.cfg"), QByteArray("ddc.cfg Inhalt"));
        }
        EXPECT_EQ(got, files) << "group " << group;
        EXPECT_TRUE(dirsIn(dest).empty()) << "the private directory is gone";
    }
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
}

TEST_F(Archives, RestoreOrderCaptionsAndGauge)
{
    const QString archive = makeArchive(root + "archiv/x.arj", {"c.ddt"});
    const QString dest = root + "ziel/";
    QDir().mkpath(dest);
    std::vector<int> gauge;
    QStringList captions;
    RestoreSelection sel = defaultRestoreSelection();
    // The archive holds a single file, yet ten captions are expected: they follow the groups that
    // run, not the files found. The gauge counts from 1 to 11 and reports 11 once more at the end,
    // so it has more steps than there are captions.
    ASSERT_TRUE(restore(archive, dest, sel, &gauge, &captions));
    // No "ddc.cfg" in the destination: the configuration group runs first although not ticked.
    EXPECT_EQ(captions, (QStringList{"ddc.cfg einlesen...", "zeptor.ini einlesen...", "*.lib - Dateien einlesen...",
                                     "*.pms - Dateien einlesen...", "*.ddt - Dateien einlesen...", "*.vax - Dateien einlesen...",
                                     "*.dfx - Dateien einlesen...", "*.usx - Dateien einlesen...", "*.msp - Dateien einlesen...",
                                     "*.ko* - Dateien einlesen..."}));
    EXPECT_EQ(gauge, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11}));
    EXPECT_EQ(filesIn(dest), Names{"c.ddt"});
}

TEST_F(Archives, MissingTypesAreNamedOnRequest)
{
    const QString archive = makeArchive(root + "archiv/x.arj", {"c.DDT", "e.tab"});
    const QString dest = root + "ziel/";
    put(dest, "ddc.cfg", "ALT");
    RestoreSelection sel;
    // The two groups cover nine patterns, four for rgDdt and five for rgDfx. The archive satisfies
    // *.ddt and *.tab, and *.csv is passed over in silence, which leaves the six messages listed
    // below. The first restore checks that the messages stay away while Fehl_Anzeige is not set.
    sel.groups[rgDdt] = sel.groups[rgDfx] = true;
    ASSERT_TRUE(restore(archive, dest, sel));
    EXPECT_TRUE(dlg.messages.empty());
    sel.Fehl_Anzeige = true;
    ASSERT_TRUE(restore(archive, dest, sel));
    QStringList want;
    for (const char* t : {" *.ref", " *.lgs", " *.ddc", " *.df*", " *.bmp", " *.k*"})
        want << QString("Projekt enthält keine Datei vom Typ ") + t + "\r oder eine solche ist schreibgeschützt !";
    EXPECT_EQ(dlg.texts(), want) << "never for *.csv";
}

TEST_F(Archives, ARestoredFileReplacesOneThatDiffersOnlyInCase)
{
    const QString archive = makeArchive(root + "archiv/x.arj", {"Anlage.DDT"});
    const QString dest = root + "ziel/";
    // Both spellings can exist side by side on a case-sensitive file system. The restore has to
    // delete the two of them, or the project would afterwards hold several files that count as the
    // same name.
    put(dest, "anlage.ddt", "ALT");
    put(dest, "ANLAGE.ddt", "AUCH ALT");
    put(dest, "ddc.cfg", "ALT");
    ASSERT_TRUE(restore(archive, dest, only(rgDdt)));
    EXPECT_EQ(filesIn(dest), (Names{"Anlage.DDT", "ddc.cfg"}));
    EXPECT_EQ(ddc::test::readAll(dest + "Anlage.DDT"), QByteArray("Anlage.DDT Inhalt"));
}

TEST_F(Archives, AnArchiveInsideTheDestinationStaysWhereItLies)
{
    const QString dest = root + "ziel/";
    // The archive lies in the directory it is restored to, so code that moves it aside or clears
    // the destination would show here. The byte comparison also rules out that it was rewritten.
    const QString archive = makeArchive(dest + "P_SAVE.ARJ", {"c.ddt", "ddc.cfg"});
    const QByteArray bytes = ddc::test::readAll(archive);
    ASSERT_TRUE(restore(archive, dest, defaultRestoreSelection()));
    EXPECT_EQ(ddc::test::readAll(archive), bytes);
    EXPECT_EQ(filesIn(dest), (Names{"P_SAVE.ARJ", "c.ddt", "ddc.cfg"}));
}

TEST_F(Archives, AnArchiveWithoutExtensionIsReadAsItIs)
{
    const QString archive = makeArchive(root + "archiv/x.arj", {"c.ddt"});
    // Archivers tend to append their own extension to a name that has none. The renamed file must
    // be opened under its exact name, and no copy with ".arj" may be left beside it.
    QFile::rename(archive, root + "archiv/sicherung");
    const QString dest = root + "ziel/";
    put(dest, "ddc.cfg", "ALT");
    ASSERT_TRUE(restore(root + "archiv/sicherung", dest, only(rgDdt)));
    EXPECT_EQ(filesIn(dest), (Names{"c.ddt", "ddc.cfg"}));
    EXPECT_FALSE(QFile::exists(root + "archiv/sicherung.arj"));
}

TEST_F(Archives, ADamagedArchiveRestoresNothing)
{
    const QString dest = root + "ziel/";
    put(dest, "ddc.cfg", "ALT");
    const QString bad = put(root, "kaputt.arj", "Das ist kein Archiv, nur Text.");
    EXPECT_FALSE(restore(bad, dest, defaultRestoreSelection()));
    ASSERT_EQ(dlg.messages.size(), 1u);
    // Just the beginning and the end of the message are compared, because the error number and its
    // explanation in between depend on what the archiver reports for such a file.
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Das Archiv \"" + bad + "\" kann nicht eingelesen werden:\rFehler "))
        << dlg.messages[0].text.toStdString();
    EXPECT_TRUE(dlg.messages[0].text.endsWith("\rEs wurde nichts eingelesen."));
    EXPECT_EQ(filesIn(dest), Names{"ddc.cfg"});
    EXPECT_TRUE(dirsIn(dest).empty());
}

TEST_F(Archives, OkOfTheRestoreChecksArchiveAndDestination)
{
    const QString archive = makeArchive(root + "archiv/x.arj", {"c.ddt"});
    std::optional<bool> r;
    auto done = [&](bool ok) { r = ok; };
    EXPECT_FALSE(a->restoreOk(root + "archiv/vertippt.arj", proj, defaultRestoreSelection(), {}, done));
    EXPECT_EQ(dlg.texts(), QStringList{"File ist nicht zu finden - haben Sie sich vertippt ?"});

    dlg.clear();
    const QString dest = root + "neues ziel mit langem namen/";
    dlg.answers = {ddc::MsgButton::No};
    // Refusing to create the directory ends the restore with a second message, and the project
    // must not have changed: the destination does not exist and CurrentDir still names the old
    // one.
    EXPECT_FALSE(a->restoreOk(archive, dest, defaultRestoreSelection(), {}, done));
    EXPECT_EQ(dlg.texts(), (QStringList{"DasVerzeichnis " + ddc::shortenPath(dest, 20) + "  existiert nicht.\r Anlegen?",
                                        "Dann kann ich nicht einlesen."}));
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::YesNo);
    EXPECT_FALSE(QFileInfo::exists(dest));
    EXPECT_EQ(g.CurrentDir, proj);

    dlg.clear();
    dlg.answers = {ddc::MsgButton::Yes};
    ASSERT_TRUE(a->restoreOk(archive, dest, defaultRestoreSelection(), {}, done));
    // These values are checked before the event loop runs, so restoreOk has to switch the project
    // when it starts the restore and not when the restore has finished.
    EXPECT_EQ(g.CurrentDir, dest);
    EXPECT_EQ(g.Simfile, dest + "noname.ddt");
    EXPECT_EQ(shell.state().EinlesPath, archive);
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    EXPECT_TRUE(*r);
    EXPECT_EQ(filesIn(dest), Names{"c.ddt"});
}

TEST_F(Archives, ARestoredIniBecomesTheProgramsButKeepsItsLibrary)
{
    const QString src = root + "alt/";
    put(src, "zeptor.ini", "[Simulator]\r\nPalvio=/tmp/fremd.so\r\nFett=1\r\n[Editor]\r\nAutosave=1\r\n");
    put(src, "ddc.cfg", configBytes(0, 0, 0, 10, "Anlage.ddt", "Anlage.ddt"));
    put(src, "Anlage.ddt");
    std::optional<ddc::ArchiverResult> res;
    ddc::ArchiverRunner runner;
    // The archive is packed by hand here because makeArchive fills files with their names, while
    // this test needs a real INI and a real configuration in them.
    runner.start(ddc::archiverAddArgs(root + "a.arj", {src + "zeptor.ini", src + "ddc.cfg", src + "Anlage.ddt"}),
                 [&](const ddc::ArchiverResult& x) { res = x; });
    ASSERT_TRUE(ddc::test::spin([&] { return res.has_value(); }, 20000));
    const QString dest = root + "ziel/";
    QDir().mkpath(dest);
    // restore() does not switch the project as restoreOk would, so the test makes the destination
    // the current project. Simfile starts as "noname.ddt" to show that the name from the restored
    // configuration replaces it.
    g.CurrentDir = dest;
    g.Simfile = dest + "noname.ddt";
    ASSERT_TRUE(restore(root + "a.arj", dest, defaultRestoreSelection()));
    const ddc::IniFile program(g.DDC_Inifile);
    // The library path is the one value that must survive from the program's own INI: an archive
    // from elsewhere must not decide which library gets loaded. Fett and Autosave do follow the
    // archive.
    EXPECT_EQ(program.readString("Simulator", "Palvio", ""), "/opt/eigen.so");
    EXPECT_TRUE(program.readBool("Simulator", "Fett", false));
    EXPECT_TRUE(shell.state().EditAutosave);
    EXPECT_TRUE(g.KurvenFett);
    EXPECT_EQ(g.Simfile, dest + "Anlage.ddt") << "the restored configuration is read";
    EXPECT_EQ(g.CurrentDir, dest);
}

TEST_F(Archives, TheCalibrationFollowsOnlyASuccessfulRestoreOfTheAdspType)
{
    // The processor type that counts is the one in the project's configuration file: g.Proz_Typ
    // was set to 0 in SetUp, and the test changes just the file. Without a link, a successful
    // restore ends in a message instead of a transfer.
    put(proj, "ddc.cfg", configBytes(1));
    shell.state().EinlesPath = proj + "SAVE/P_SAVEV91.ARJ";
    a->endRestore(false);
    EXPECT_TRUE(dlg.messages.empty());
    a->endRestore(true);
    EXPECT_EQ(dlg.texts(), QStringList{"\"Kalibrierung auslesen\" ist noch nicht verfügbar."});

    dlg.clear();
    a->setFlashLink(&link);
    // The name is written in lower case on purpose. A restore from the archive joined out of flash
    // blocks has to be recognised whatever the case, since no calibration is read after it.
    shell.state().EinlesPath = proj + "save/vom_flash.arj";
    a->endRestore(true);
    EXPECT_TRUE(link.calls.isEmpty()) << "the joined flash archive brings no calibration";
    shell.state().EinlesPath = proj + "SAVE/P_SAVEV91.ARJ";
    a->endRestore(true);
    ASSERT_EQ(link.calls, QStringList{"block"});
    EXPECT_EQ(link.index, 96);
    EXPECT_EQ(link.param, (std::array<std::uint8_t, 2>{0x00, 0x0C}));
    EXPECT_TRUE(link.single);
    EXPECT_TRUE(link.fromFlash);
    EXPECT_EQ(link.text.title, "Kalibrierung auslesen ...");
    EXPECT_EQ(link.text.gaugeMax, 16384);

    // The 80C166 type has none.
    link.calls.clear();
    put(proj, "ddc.cfg", configBytes(0));
    a->endRestore(true);
    EXPECT_TRUE(link.calls.isEmpty());
}

TEST_F(Archives, FlashSaveNeedsAChoiceAndAnAnswer)
{
    put(proj, "Anlage.ddt");
    EXPECT_FALSE(flashSave());
    EXPECT_EQ(dlg.texts(), QStringList{"Bitte in <Optionen / Projekt> kennzeichnen was gesichert werden soll"});
    dlg.clear();
    g.Nur_ddt_G = 1;
    g.Alle_Dat_G = 1;
    // Both choices are set, so two questions follow one another: the first, for the sources, is
    // accepted, the second, for the whole project, is cancelled. One refusal is enough to stop
    // before packing, and the project directory stays as it was.
    dlg.answers = {ddc::MsgButton::Ok, ddc::MsgButton::Cancel};
    EXPECT_FALSE(flashSave());
    EXPECT_EQ(dlg.texts(), (QStringList{"Alle *.ddt und *.lib Dateien werden zur Übertragung vorbereitet.\rDie Übertragung beginnen ?",
                                        "Alle Dateien des Projekts werden zur Übertragung vorbereitet.\rDie Übertragung beginnen ?"}));
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::OkCancel);
    EXPECT_EQ(filesIn(proj), Names{"Anlage.ddt"}) << "nothing packed";
}

TEST_F(Archives, FlashSaveOfAllFilesWritesBlocksAndHandsOver)
{
    for (const QString& n : {"Anlage.ddt", "werte.VAR", "noext", "!x.lib"})
        put(proj, n);
    // Text files alone would fit into one block. The noise keeps its size, and 40000 bytes need at
    // least three blocks of 16384, so splitting and joining are really exercised.
    put(proj, "gross.bin", noise(40000, 7));
    // Leftovers of an earlier transfer. A block with a higher number than the new ones would not
    // be overwritten, and could be mistaken for part of the new set, so it has to be deleted
    // beforehand. Neither leftover may end up in the packed archive.
    put(proj, "Anlage.f150", "alter Block");
    put(proj, "temp.arj", "alter Rest");
    g.Alle_Dat_G = 1;
    a->setFlashLink(&link);
    ASSERT_TRUE(flashSave());
    ASSERT_EQ(link.calls, QStringList{"write"});
    // The run starts at block 100, which matches the first file "Anlage.f100"; single is false
    // because several blocks follow. The calibration test expects block 96 with single set to
    // true.
    EXPECT_EQ(link.index, 100);
    EXPECT_EQ(link.param, (std::array<std::uint8_t, 2>{0x80, 0x0C}));
    EXPECT_FALSE(link.single);
    EXPECT_FALSE(QFile::exists(proj + "Anlage.f150")) << "old blocks are deleted first";
    EXPECT_FALSE(QFile::exists(proj + "temp.arj"));
    const auto header = ddc::flash::readHeader(ddc::test::readAll(proj + "Anlage.f100"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->count, ddc::flash::blockCount(header->size));
    EXPECT_GE(header->count, 3);
    EXPECT_EQ(shell.state().ARJ_Blockzahl, header->count);

    // What the controller would give back joins into the project.
    blocksReadBack();
    ddc::flash::JoinProblem p;
    const QByteArray joined = ddc::flash::joinIncomingBlocks(proj, &p);
    ASSERT_EQ(p.kind, ddc::flash::JoinProblem::None);
    ddc::test::writeAll(root + "zurueck.arj", joined);
    // Unlike a save to disk, the flash archive contains no "zeptor.ini": the members are exactly
    // the files of the project.
    EXPECT_EQ(members(root + "zurueck.arj"), (Names{"Anlage.ddt", "werte.VAR", "noext", "!x.lib", "gross.bin"}));
}

TEST_F(Archives, FlashSaveOfSourcesTakesDdtCalAndLibInAnyCase)
{
    for (const QString& n : {"Anlage.DDT", "kal.Cal", "x.LIB", "werte.var", "noext"})
        put(proj, n);
    g.Nur_ddt_G = 1;
    // Without a link the preparation still counts as successful: the blocks are written and the
    // message says they are ready. *.cal files are packed too, although the question before the
    // transfer names just *.ddt and *.lib.
    ASSERT_TRUE(flashSave());
    EXPECT_EQ(dlg.texts().last(), "\"Übertragung zur Steuerung\" ist noch nicht verfügbar.\rDie Blockdateien des Projekts liegen bereit.");
    blocksReadBack();
    ddc::flash::JoinProblem p;
    ddc::test::writeAll(root + "zurueck.arj", ddc::flash::joinIncomingBlocks(proj, &p));
    EXPECT_EQ(members(root + "zurueck.arj"), (Names{"Anlage.DDT", "kal.Cal", "x.LIB"}));
}

TEST_F(Archives, AFailedOrOversizedPackingSendsNothing)
{
    put(proj, "Anlage.ddt");
    g.Alle_Dat_G = 1;
    a->setFlashLink(&link);
    a->runner().setProgram(stub("exit 5"));
    EXPECT_FALSE(flashSave());
    EXPECT_EQ(dlg.texts().last(), "Das Projekt kann nicht für die Steuerung gepackt werden:\rFehler 5 bei Aufruf von DOS-Applikation arj !\r"
                                  "Der Datenträger ist voll, oder es kann nicht geschrieben werden.\rEs wird nichts übertragen.");
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_EQ(filesIn(proj), Names{"Anlage.ddt"});

    dlg.clear();
    // Back to the real archiver, since this half is about a packing that succeeds but yields too
    // much. 2500000 bytes of noise are about 153 blocks of 16384 and do not shrink. The archive
    // and any blocks must be gone afterwards.
    a->runner().setProgram("arj");
    put(proj, "rauschen.bin", noise(2500000, 3));
    EXPECT_FALSE(flashSave());
    EXPECT_EQ(dlg.texts().last(), "Das komprimierte Projekt ist zu groß !\rBitte vor der Sicherung Dateien, die nicht zum Projekt gehören\r"
                                  "aus dem Verzeichnis entfernen (z.B. *.b** - Dateien)\rUnterverzeichnisse werden nicht mit gesichert !");
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_EQ(filesIn(proj), (Names{"Anlage.ddt", "rauschen.bin"}));
}

TEST_F(Archives, FlashReadJoinsRestoresAndCleansUp)
{
    // The comma operator runs the click first and then looks at the messages, so the expectation
    // says that the click without a link has produced one.
    EXPECT_FALSE((a->Flashlesen1Click(), dlg.messages.empty()));
    EXPECT_EQ(dlg.texts(), QStringList{"\"Einlesen aus Steuerung\" ist noch nicht verfügbar."});
    dlg.clear();

    a->setFlashLink(&link);
    a->Flashlesen1Click();
    ASSERT_EQ(link.calls, QStringList{"read"});
    EXPECT_EQ(link.index, 100);
    EXPECT_EQ(link.param, (std::array<std::uint8_t, 2>{0x80, 0x0C}));
    EXPECT_FALSE(link.single);
    EXPECT_EQ(link.text.title, "Flash-Speicher auslesen ...");
    EXPECT_EQ(link.text.fileLine, "Speichern in Datei: Vom_Falsh.f100");

    put(proj, "DDC.CFG", configBytes(0, 0, 0, 10, "Anlage.ddt", "Anlage.ddt"));
    // The link stored the blocks of an archive.
    const QString archive = makeArchive(root + "steuerung.arj", {"c.ddt", "ddc.cfg"});
    QString error;
    // The blocks are cut from an archive made outside the project and then renamed to incoming
    // ones, which leaves the project as it would be after a completed read.
    ASSERT_TRUE(ddc::flash::writeOutgoingBlocks(g.Simfile, ddc::test::readAll(archive), &error));
    blocksReadBack();
    QString offered;
    bool present = false;
    // The joined archive exists just while the restore dialog is open and is deleted once it
    // returns, so its path and content have to be examined inside this callback.
    a->setRestoreDialog([&] {
        offered = shell.state().EinlesPath;
        present = ddc::test::readAll(offered) == ddc::test::readAll(archive);
    });
    // Plays the end of the transfer. Joining, dialog and cleaning up are finished when this call
    // returns, so the checks below need no event loop.
    link.stored();
    EXPECT_EQ(offered, proj + "SAVE/VOM_FLASH.ARJ");
    EXPECT_TRUE(present);
    EXPECT_EQ(filesIn(proj), Names{"DDC.CFG"}) << "blocks and the joined archive are gone";
    EXPECT_TRUE(filesIn(proj + "SAVE").empty());
    EXPECT_EQ(shell.state().EinlesPath, proj + "SAVE/P_SAVEV1RD.ARJ") << "the default of the project's type";
}

TEST_F(Archives, AJoinOfAnErasedFlashRestoresNothing)
{
    // Erased flash reads as 0xFF throughout. The file has the length of a stored block, 16384
    // bytes plus 8, so it is the content and not the length that makes it invalid.
    ddc::test::writeAll(proj + "Vom_Flash.f100", QByteArray(16392, '\xff'));
    bool ran = false;
    a->setRestoreDialog([&] { ran = true; });
    EXPECT_FALSE(a->Arj_File_Bauen());
    EXPECT_FALSE(ran);
    EXPECT_EQ(dlg.texts(), QStringList{"Die Steuerung enthält kein gültiges Projekt"});
}

TEST_F(Archives, CalibrationSourcesFromBlock96)
{
    // The second member checks the selection: "notiz.txt" is in the archive but must not reach the
    // project. The old "SKALIN.DDT" has to give way to the restored "skalin.ddt", and the
    // unrelated block "Anlage.f100" is deleted along with the incoming one.
    const QString kal = makeArchive(root + "kal.arj", {"skalin.ddt", "notiz.txt"});
    put(proj, "SKALIN.DDT", "ALT");
    put(proj, "Anlage.f100", "x");
    ddc::test::writeAll(proj + "Vom_Flash.f96", ddc::flash::calibrationBlock(ddc::test::readAll(kal)) + QByteArray(8, '\0'));
    std::optional<bool> r;
    a->Skalier_Bauen([&](bool ok) { r = ok; });
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    EXPECT_TRUE(*r);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(filesIn(proj), Names{"skalin.ddt"}) << "only the sources; the block files are deleted";
    EXPECT_EQ(ddc::test::readAll(proj + "skalin.ddt"), QByteArray("skalin.ddt Inhalt"));
    EXPECT_EQ(shell.state().Dateiindex, 96);
    EXPECT_FALSE(shell.state().VonFlashAktionaus);
}

TEST_F(Archives, ABadCalibrationBlockIsReported)
{
    // The three blocks fail at successive checks: a size field that was never written, a size
    // outside the range, and a plausible size in front of data that the archiver cannot read. Each
    // has its own message, so the order of the checks is visible to the user.
    struct {
        QByteArray block;
        const char* text;
    } cases[] = {
        {[] {
             QByteArray b(16392, '\0');
             b.replace(16380, 4, QByteArray(4, '\xff'));
             return b;
         }(),
         "Der Inhalt des Flashblockes ist nicht korrekt\r wahrscheinlich wurde er nie beschrieben !"},
        {[] {
             // The size is stored in the last four bytes of the 16384, at offset 16380, with the
             // lowest byte first: 20 4e 00 00 is 0x4E20, or 20000. That is more than the 16380
             // bytes in front of the field can hold.
             QByteArray b(16392, '\0');
             b.replace(16380, 4, ddc::test::unhex("20 4e 00 00"));
             return b;
         }(),
         "Der Inhalt des Flashblockes ist nicht korrekt\r die gespeicherte Größe 20000 liegt nicht im Bereich 1..16380 !"},
        {ddc::flash::calibrationBlock("kein Archiv, nur Text") + QByteArray(8, '\0'),
         "Der Inhalt des Flashblockes ist nicht korrekt\r wahrscheinlich wurde vor dem Beschreiben nicht gelöscht!"},
    };
    for (const auto& c : cases) {
        dlg.clear();
        ddc::test::writeAll(proj + "Vom_Flash.f96", c.block);
        std::optional<bool> r;
        a->Skalier_Bauen([&](bool ok) { r = ok; });
        ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
        EXPECT_FALSE(*r);
        EXPECT_EQ(dlg.texts(), QStringList{c.text});
        // After a failure the block file is kept, in contrast to a successful run, which deletes
        // it. The directory used for extraction must be gone all the same.
        EXPECT_EQ(filesIn(proj), Names{"Vom_Flash.f96"});
        EXPECT_TRUE(dirsIn(proj).empty());
    }
}

} // namespace
