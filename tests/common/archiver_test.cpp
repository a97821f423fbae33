/*
 * Checks the DOS wildcard match, the argument lists and failure texts for the archiver, and the
 * runner that starts it as a separate process. The StubRunner tests put a shell script in the
 * archiver's place: stub() writes it, run() starts it and wait() turns the event loop until the
 * callback has stored a result. Results come only through the event loop, so a test has to wait
 * before it reads one. The last two tests start the runner with its default program and need a
 * real archiver that it can find.
 */
#include "common/archiver.h"
#include "common/fileio.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using ddc::ArchiverResult;
using ddc::ArchiverRunner;
using ddc::dosWildcardMatch;

namespace {

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool match;
};

TEST(DosWildcard, MatchesNameAndExtensionApartWithoutRegardToCase)
{
    // Name and extension are split at the last dot and compared apart: "zeptor.ini.bak" has the
    // extension "bak" and fails against "ini", while ".hidden" is an empty name with the extension
    // "hidden".
    const WildcardCase cases[] = {
        {"*.*", "noext", true},          // "*.*" also takes names without a dot
        {"*.*", "A.DDT", true},
        {"*.lib", "PROJ.LIB", true},
        {"*.lib", "lib", false},         // no extension at all
        {"*.lib", "x.library", false},
        {"*.v*", "anlage.Var", true},
        {"*.v*", "anlage.VA1", true},
        {"*.v*", "vorlage", false},
        {"*.k*", "x.ko1", true},
        {"*.d0*", "x.D01", true},
        {"*.d0*", "x.d1", false},
        {"zeptor.ini", "ZEPTOR.INI", true},
        {"zeptor.ini", "zeptor.ini.bak", false},
        {"*.ddt", "a.b.ddt", true},      // the extension is after the last dot
        {"*.ddt", "a.ddt.b", false},
        {"*.h*", ".hidden", true},
        {"?.ddt", "a.ddt", true},
        {"?.ddt", "ab.ddt", false},
        {"*.ÄX", "datei.äx", true},
    };
    // The texts are decoded from UTF-8 before the match, because the last case needs Ä and ä to be
    // compared as letters and not as bytes.
    for (const WildcardCase& c : cases)
        EXPECT_EQ(dosWildcardMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match) << c.pattern << " " << c.name;
}

TEST(ArchiverArguments, SwitchesFirstThenPathsAfterTheEndOfSwitches)
{
    // Everything behind "--" is taken as a path, so a leading "-" there does not make a switch.
    // The archive comes before the files.
    EXPECT_EQ(ddc::archiverAddArgs("/a b/x.arj", {"/p/-dash", "/p/!list"}),
              (QStringList{"a", "-i", "-e", "-y", "-2d", "-hf4", "--", "/a b/x.arj", "/p/-dash", "/p/!list"}));
    // The target directory gets a slash at its end when it has none.
    EXPECT_EQ(ddc::archiverExtractArgs("/a/x.arj", "/d e"), (QStringList{"e", "-i", "-y", "--", "/a/x.arj", "/d e/"}));
    EXPECT_EQ(ddc::archiverTestArgs("/a/x.arj"), (QStringList{"t", "-i", "-y", "--", "/a/x.arj"}));
}

TEST(ArchiverFailureText, SaysWhatHappened)
{
    // One result is reused and only its status changes, so exit code 5 remains set throughout. It
    // shows up only in the text for a finished run.
    ArchiverResult r;
    r.program = "arj";
    r.commandLine = "/usr/bin/arj a x";
    // A limit below one second must not appear as 0 s; 300 ms is shown as 1 s.
    r.timeLimitMs = 300;
    r.status = ArchiverResult::Status::Finished;
    r.exitCode = 5;
    EXPECT_EQ(ddc::archiverFailureText(r), "Fehler 5 bei Aufruf von DOS-Applikation arj !");
    r.status = ArchiverResult::Status::NotFound;
    EXPECT_EQ(ddc::archiverFailureText(r), "Das Archivprogramm \"arj\" ist weder im Programmverzeichnis noch im Suchpfad zu finden.");
    r.status = ArchiverResult::Status::TimedOut;
    EXPECT_EQ(ddc::archiverFailureText(r), "Das Archivprogramm hat die Zeitgrenze von 1 s überschritten und wurde beendet.");
    r.status = ArchiverResult::Status::Cancelled;
    EXPECT_EQ(ddc::archiverFailureText(r), "Das Archivprogramm wurde abgebrochen.");
}

// A stand-in archiver: a shell script in a directory with a blank in its name.
struct StubRunner : ::testing::Test {
    ddc::test::TempDir tmp;
    QString dir;
    ArchiverRunner runner;
    // Empty until the callback has run; this is what wait() looks at.
    std::optional<ArchiverResult> result;

    void SetUp() override
    {
        dir = tmp.path() + "stub dir/";
        QDir().mkpath(dir);
    }
    // Writes the body as an executable shell script and returns its path. The file name is fixed,
    // so a second call in the same test replaces the first script.
    QString stub(const QByteArray& body)
    {
        const QString path = dir + "archiver";
        ddc::test::writeAll(path, "#!/bin/sh\n" + body + "\n");
        // A newly written file is not executable, and without this the script could not be
        // started.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Returns what start() says, which is false when the run is refused. The old result is cleared
    // first, as wait() would otherwise return at once with the result of the run before.
    bool run(const QStringList& args = {})
    {
        result.reset();
        return runner.start(args, [this](const ArchiverResult& r) { result = r; });
    }
    // Returns false when no result has arrived within the given milliseconds.
    bool wait(int ms = 5000)
    {
        return ddc::test::spin([this] { return result.has_value(); }, ms);
    }
};

TEST_F(StubRunner, ReportsTheExitCodeLaterFromTheEventLoop)
{
    // The script ends with its first argument as exit code, so one script and one runner serve all
    // three runs in turn.
    runner.setProgram(stub("exit \"$1\""));
    for (int code : {0, 1, 3}) {
        ASSERT_TRUE(run({QString::number(code)}));
        EXPECT_TRUE(runner.busy());
        EXPECT_FALSE(result.has_value()) << "the result never arrives inside start()";
        ASSERT_TRUE(wait());
        EXPECT_EQ(result->status, ArchiverResult::Status::Finished);
        EXPECT_EQ(result->exitCode, code);
        // A finished run counts as good only with exit code 0.
        EXPECT_EQ(result->ok(), code == 0);
        EXPECT_FALSE(runner.busy());
    }
}

TEST_F(StubRunner, AProgramThatIsNowhereIsReportedAsNotFound)
{
    runner.setProgram("no-such-archiver-anywhere");
    runner.setSearchDir(dir);
    // Even here start() returns true; the failure comes later through the callback, just like any
    // other result.
    ASSERT_TRUE(run());
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(wait());
    EXPECT_EQ(result->status, ArchiverResult::Status::NotFound);
    EXPECT_FALSE(runner.busy());
}

TEST_F(StubRunner, TheProgramDirectoryIsSearchedFirst)
{
    // The path is not used: the runner has to find the script by name in the search directory.
    // Exit code 7 shows that it was this script that ran.
    stub("exit 7");
    runner.setProgram("ARCHIVER"); // found without regard to case
    runner.setSearchDir(dir);
    ASSERT_TRUE(run());
    ASSERT_TRUE(wait());
    EXPECT_EQ(result->exitCode, 7);
}

TEST_F(StubRunner, OneRunAtATime)
{
    runner.setProgram(stub("sleep 2"));
    ASSERT_TRUE(run());
    bool secondDone = false;
    // The second start is refused while the first run is busy, and its callback is dropped. The
    // wait below would also deliver a late call.
    EXPECT_FALSE(runner.start({}, [&](const ArchiverResult&) { secondDone = true; }));
    runner.cancel();
    ASSERT_TRUE(wait());
    EXPECT_FALSE(secondDone);
}

TEST_F(StubRunner, TheTimeLimitEndsAHangingArchiver)
{
    runner.setProgram(stub("sleep 30"));
    runner.setTimeLimit(300);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(run());
    // The wait is much longer than the limit, so a slow machine does not fail here. The check of
    // less than 5 s then shows that the limit ended the run and not the 30 s sleep.
    ASSERT_TRUE(wait(10000));
    EXPECT_EQ(result->status, ArchiverResult::Status::TimedOut);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(StubRunner, CancelEndsTheArchiver)
{
    runner.setProgram(stub("sleep 30"));
    ASSERT_TRUE(run());
    // The condition is never true, so this only turns the event loop for 100 ms and gives the
    // script time to start before it is cancelled.
    ddc::test::spin([] { return false; }, 100);
    runner.cancel();
    ASSERT_TRUE(wait(5000));
    EXPECT_EQ(result->status, ArchiverResult::Status::Cancelled);
}

TEST_F(StubRunner, ACrashIsNoExitCode)
{
    // The shell kills itself by a signal, so there is no exit code to report and the run has to
    // count as crashed.
    runner.setProgram(stub("kill -9 $$"));
    ASSERT_TRUE(run());
    ASSERT_TRUE(wait());
    EXPECT_EQ(result->status, ArchiverResult::Status::Crashed);
    EXPECT_FALSE(result->ok());
}

TEST_F(StubRunner, SwitchesFromTheEnvironmentDoNotReachTheArchiver)
{
    // A child process normally inherits the environment of its parent, so the runner has to take
    // this variable out. The script ends with 4 if it still sees a value.
    qputenv("ARJ_SW", "-jm");
    runner.setProgram(stub("[ -n \"$ARJ_SW\" ] && exit 4; exit 0"));
    ASSERT_TRUE(run());
    ASSERT_TRUE(wait());
    qunsetenv("ARJ_SW");
    EXPECT_EQ(result->exitCode, 0);
}

TEST_F(StubRunner, ArgumentsArriveAsTheyAreWithoutAShell)
{
    const QString out = dir + "args.txt";
    // Writes each argument on a line of its own. The output path is quoted in the script because
    // its directory has a blank in its name.
    runner.setProgram(stub("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out.toUtf8() + "\""));
    // A shell in between would split the first argument, run the second, expand the third and
    // strip the quotes from the last.
    ASSERT_TRUE(run({"a b", "$(touch x)", "*", "'q'"}));
    ASSERT_TRUE(wait());
    EXPECT_EQ(ddc::test::readAll(out), QByteArray("a b\n$(touch x)\n*\n'q'\n"));
}

// The real archiver with names that it would otherwise take as switches, list files or wildcards.
TEST(RealArchiver, PacksAndExtractsAwkwardNamesInPathsWithBlanks)
{
    ddc::test::TempDir tmp;
    const QString src = tmp.path() + "mein projekt/";
    const QString out = tmp.path() + "aus gepackt/";
    QDir().mkpath(src);
    QDir().mkpath(out);
    const QStringList names = {"Anlage.DDT", "noext", "!liste", "-schalter.ddt", "mit blank.lib", "ÄÖÜ.ddt"};
    QStringList files;
    for (const QString& n : names) {
        // Each file begins with its own name, so contents that end up under the wrong name are
        // noticed in the comparison at the end.
        ddc::test::writeAll(src + n, n.toUtf8() + QByteArray(300, 'x'));
        files << src + n;
    }
    ArchiverRunner runner;
    std::optional<ArchiverResult> r;
    const QString archive = tmp.path() + "ziel ordner/p_201214.arj";
    // The directory of the archive is made before the archiver is started.
    QDir().mkpath(tmp.path() + "ziel ordner");
    ASSERT_TRUE(runner.start(ddc::archiverAddArgs(archive, files), [&](const ArchiverResult& x) { r = x; }));
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    ASSERT_TRUE(r->ok()) << r->exitCode;

    // The three runs share one result, which has to be emptied before each new start, or the wait
    // would end at once.
    r.reset();
    ASSERT_TRUE(runner.start(ddc::archiverTestArgs(archive), [&](const ArchiverResult& x) { r = x; }));
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    EXPECT_TRUE(r->ok());

    r.reset();
    ASSERT_TRUE(runner.start(ddc::archiverExtractArgs(archive, out), [&](const ArchiverResult& x) { r = x; }));
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    ASSERT_TRUE(r->ok());
    QStringList got = QDir(out).entryList(QDir::Files | QDir::Hidden);
    QStringList want = names;
    // Both lists are sorted, since the order of the directory listing need not be that of the
    // names above.
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    for (const QString& n : names)
        EXPECT_EQ(ddc::test::readAll(out + n), ddc::test::readAll(src + n)) << n.toStdString();
}

TEST(RealArchiver, AFileThatIsNoArchiveFails)
{
    ddc::test::TempDir tmp;
    const QString bad = tmp.write("kaputt.arj", "das ist kein Archiv");
    ArchiverRunner runner;
    std::optional<ArchiverResult> r;
    ASSERT_TRUE(runner.start(ddc::archiverExtractArgs(bad, tmp.path()), [&](const ArchiverResult& x) { r = x; }));
    ASSERT_TRUE(ddc::test::spin([&] { return r.has_value(); }, 20000));
    // An archiver that rejects its input has still finished in the runner's sense; the failure
    // shows in the exit code alone.
    EXPECT_EQ(r->status, ArchiverResult::Status::Finished);
    EXPECT_GE(r->exitCode, 2);
}

} // namespace
