// The translator dialog in the main window: the run commands, the two passes stepped from the
// event loop, the error report in the editor, Cancel, and what OK starts.

#include "bench/translator/largest_program.h"
#include "common/help.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/ui/tsmemo.h"
#include "zeptor/codegen/defaulttargets.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <ctime>

using namespace zeptor;

namespace {

struct TranslatorDialog : zeptor::test::StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    EditorHost* host = nullptr;
    TfdlgTranslator* t = nullptr;
    QString proj;

    void SetUp() override
    {
        StartFixture::SetUp();
        proj = makeProject("Anlage");
        lastProject(proj);
        w = std::make_unique<TfrmZeptor>(g);
        host = installEditors(*w);
        t = new TfdlgTranslator(*w);
        // A few statements per turn of the event loop, so that the tests can act between them.
        t->setSliceMs(0);
        t->install();
        w->FormCreate(startdir(), {}, false);
        w->show();
        QApplication::processEvents();
        g.Simfile = proj + "MAIN.DDT";
        g.CurrentDir = proj;
        dlg.clear();
    }
    void TearDown() override
    {
        w.reset();
        StartFixture::TearDown();
    }
    QString put(const QString& name, const QByteArray& text)
    {
        QByteArray b = text;
        b.replace("\n", "\r\n");
        return writeFile(proj + name, b);
    }
    /// Runs the event loop until the translation has ended.
    bool waitDone(int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        while (t->translating() && !deadline.hasExpired())
            QCoreApplication::processEvents();
        return !t->translating();
    }
    bool tempFile(int n) const { return QFileInfo::exists(proj + QStringLiteral("rfkt%1.tmp").arg(n)); }
};

/// A run file of 400 lines of statements, all in the run file itself.
QByteArray longProgram()
{
    QByteArray text;
    for (int l = 1; l < 400; ++l) {
        const QByteArray n = QByteArray::number(l);
        text += "EING;A" + n + ";0.5 PSUM;A" + n + " PVE;L" + n + ";0.5 I;0.5;0.0 #M;L" + n + " MFKT;7\n";
    }
    text += "ENDE;0.1 STOP\n";
    return text;
}

} // namespace

TEST_F(TranslatorDialog, AGoodProgramEndsWithOkEnabledAndOkKeepsTheTables)
{
    put("MAIN.DDT", "EIDA;1\nEING;A1;0.5\nENDE;0.1\nSTOP\n");
    g.TransErrFlg = true;
    w->runHandler("Translator1Click");
    EXPECT_TRUE(t->translating());
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(t->bbnOK()->isEnabled());
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_FALSE(g.TransErrFlg);
    EXPECT_EQ(g.SIMKey, 'S');
    EXPECT_EQ(g.process_flg, SIM);
    EXPECT_TRUE(t->isVisible());
    EXPECT_TRUE(t->bbnOK()->isEnabled());
    EXPECT_EQ(t->windowTitle(), "DDC-Translator");
    EXPECT_EQ(t->lblDatei()->text(), "MAIN.DDT");
    EXPECT_EQ(t->lblAktiv()->text(), " TRANSLATOR Pass 2");
    EXPECT_EQ(t->lblReglerfktn()->text(), "2");
    EXPECT_EQ(t->ptbZeile()->text(), "4    ");
    EXPECT_EQ(t->lblZahlFmt()->text(), "--");
    EXPECT_EQ(t->ggeTranslator()->maximum(), 2 * (4 + 1));
    EXPECT_EQ(t->ggeTranslator()->value(), t->ggeTranslator()->maximum());
    EXPECT_EQ(t->program().Regfktanz, 1);

    // OK: the simulation is the next step; until it is there the tables stay and a message says so.
    t->bbnOK()->click();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(dlg.texts(), QStringList{"\"Simulation\" ist noch nicht verfügbar."});
    EXPECT_EQ(t->program().Regfktanz, 1);
    EXPECT_TRUE(tempFile(1));
    int started = 0;
    t->setSimulationStart([&started] { ++started; });
    t->pressOk();
    EXPECT_EQ(started, 1);

    // Closing the dialog releases them.
    t->closeDialog();
    EXPECT_EQ(t->program().Regfktanz, 0);
    EXPECT_FALSE(tempFile(1));
    t->pressOk();  // nothing translated: nothing to start
    EXPECT_EQ(started, 1);
}

TEST_F(TranslatorDialog, AnErrorInAnIncludeOpensTheIncludeAtTheFaultyLineAndColumn)
{
    put("MAIN.DDT", "EIDA;1\n#I;inc.ddt\nENDE;1\nSTOP\n");
    const QString inc = put("INC.DDT", "EIDA;2\nMFKT;x EIDA;3\n");
    w->runHandler("Translator1Click");
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Fehler 6:Konstante erwartet");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    EXPECT_EQ(dlg.messages[0].helpContext, 206);
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->program().Regfktanz, 0);
    TEditForm* e = host->EditForm();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetFilename(), inc);
    EXPECT_EQ(e->memo()->CurrentLine(), 1);
    EXPECT_EQ(e->memo()->CurrentPosition(), 7);
    EXPECT_EQ(w->tstFiles()->count(), 1);

    // Again, with the include open and its caret elsewhere: the same editor comes forward.
    e->placeCaret(0, 0);
    dlg.clear();
    w->runHandler("Translator1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(dlg.texts(), QStringList{"Fehler 6:Konstante erwartet"});
    EXPECT_EQ(w->tstFiles()->count(), 1);
    EXPECT_EQ(host->EditForm(), e);
    EXPECT_EQ(e->memo()->CurrentLine(), 1);
}

TEST_F(TranslatorDialog, AMissingRunFileReportsErrorTenWithoutAnEditor)
{
    w->runHandler("Translator1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(dlg.texts(), QStringList{"Fehler 10:undefiniertes Quellenende"});
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 0);
    EXPECT_TRUE(g.TransErrFlg);
}

TEST_F(TranslatorDialog, NoRunFileAtAll)
{
    g.Simfile.clear();
    w->runHandler("Translator1Click");
    EXPECT_FALSE(t->translating());
    EXPECT_FALSE(t->isVisible());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Kein Simfile ausgewählt! Bitte auswählen.");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
}

TEST_F(TranslatorDialog, CancelDuringALongTranslationEndsWithoutAMessage)
{
    put("MAIN.DDT", longProgram());
    w->runHandler("Translator1Click");
    // The event loop turns between statements: wait for some, then cancel.
    QDeadlineTimer deadline(20000);
    while (t->translator().progress().statements < 50 && t->translating() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_TRUE(t->translating());
    EXPECT_EQ(t->translator().progress().pass, 1);
    t->bbnCancelBtn()->click();
    EXPECT_FALSE(t->isVisible());
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_EQ(t->translator().status(), TranslationStatus::Cancelled);
    EXPECT_FALSE(t->isVisible());
    EXPECT_FALSE(tempFile(1));
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 0);
}

TEST_F(TranslatorDialog, CancelInPassTwo)
{
    put("MAIN.DDT", longProgram());
    w->runHandler("Translator1Click");
    QDeadlineTimer deadline(20000);
    while (t->translator().progress().pass < 2 && t->translating() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_TRUE(t->translating());
    EXPECT_EQ(t->lblAktiv()->text().left(18), " TRANSLATOR Pass 2");
    QTest::keyClick(t, Qt::Key_Escape);
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_FALSE(tempFile(1));
}

TEST_F(TranslatorDialog, NoSecondTranslationAndNoClosingWhileOneRuns)
{
    put("MAIN.DDT", longProgram());
    g.CGen_aktiv = 1;
    w->runHandler("Translator1Click");
    while (t->translator().progress().statements < 10 && t->translating())
        QCoreApplication::processEvents();
    ASSERT_TRUE(t->translating());
    w->runHandler("Translator1Click");
    w->runHandler("Anwenderprogramm1Click");
    t->translate(g.Simfile, [](bool) { FAIL() << "a second translation was started"; });
    EXPECT_EQ(g.SIMKey, 'S');
    EXPECT_EQ(g.process_flg, SIM);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_FALSE(g.TransErrFlg);
    EXPECT_TRUE(t->bbnOK()->isEnabled());
    EXPECT_EQ(t->translator().progress().pass, 2);
}

TEST_F(TranslatorDialog, StartBehaviourSimulationPressesOkOnlyAfterAGoodTranslation)
{
    int started = 0;
    t->setSimulationStart([&started] { ++started; });
    g.ablauf = 10;
    put("MAIN.DDT", "EIDA;1\nMFKT;x\nENDE;1\nSTOP\n");
    w->runHandler("Translator1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(started, 0);
    dlg.clear();
    put("MAIN.DDT", "EIDA;1\nENDE;1\nSTOP\n");
    w->runHandler("Translator1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(t->isVisible());
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(TranslatorDialog, SendSettingsTranslatesForTheControllerThenGeneratesCodeAndTransfers)
{
    put("MAIN.DDT", "EIDA;1\nEING;A1;0.5\nENDE;0.1\nSTOP\n");
    // Without code generation for the target: the warning only.
    g.CGen_aktiv = 0;
    g.TransErrFlg = false;
    w->runHandler("Anwenderprogramm1Click");
    EXPECT_FALSE(t->translating());
    EXPECT_TRUE(g.TransErrFlg);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "Master-Slave nicht möglich!\rKeine Codeerzeugung (Implementierung) für Zielsystem eingeschaltet.");
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Warning);

    // With it: translated for the controller, code generated, then OK starts the transfer.
    g.CGen_aktiv = 1;
    dlg.clear();
    QStringList steps;
    w->setCodeGenerator([&] {
        steps << QStringLiteral("code %1").arg(t->program().Regfktanz);
        return true;
    });
    w->runHandler("Anwenderprogramm1Click");
    EXPECT_EQ(g.SIMKey, 'M');
    EXPECT_EQ(g.process_flg, MS);
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(steps, QStringList{"code 1"});
    EXPECT_EQ(dlg.texts(), QStringList{"\"M-S Einstellungen senden\" ist noch nicht verfügbar."});
    EXPECT_FALSE(t->isVisible());
    t->setProgramTransfer([&] { steps << "transfer"; });
    dlg.clear();
    w->runHandler("Anwenderprogramm1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(steps, (QStringList{"code 1", "code 1", "transfer"}));
    EXPECT_TRUE(dlg.messages.empty());

    // A code generator that fails stops before the transfer.
    w->setCodeGenerator([&] {
        steps << "failed";
        return false;
    });
    w->runHandler("Anwenderprogramm1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(steps.last(), "failed");
}

TEST_F(TranslatorDialog, AutosaveSavesTheEditorsBeforeTheTranslation)
{
    const QString src = put("MAIN.DDT", "EIDA;1\nMFKT;x\nENDE;1\nSTOP\n");
    TEditForm* e = TEditForm::of(w->openEditorWindow(src));
    ASSERT_NE(e, nullptr);
    // Mend the error in the editor only.
    e->memo()->select(0, 0);
    QTextCursor c = e->memo()->textCursor();
    c.movePosition(QTextCursor::Down);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText("MFKT;7");
    w->state().EditAutosave = true;
    w->toolButton("tbnSIM")->setEnabled(true);
    w->toolButton("tbnSIM")->click();
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_FALSE(g.TransErrFlg);
    EXPECT_FALSE(e->changed());
}

TEST_F(TranslatorDialog, HelpAndCaptions)
{
    struct Recorder : ddc::HelpSeam {
        std::vector<ddc::HelpRequest> requests;
        void request(const ddc::HelpRequest& r) override { requests.push_back(r); }
    } help;
    ddc::HelpSeam* before = ddc::setHelp(&help);
    t->bbnHelpBtn()->click();
    ddc::setHelp(before);
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 10);
    EXPECT_EQ(nextStepNotAvailableText('S'), "\"Simulation\" ist noch nicht verfügbar.");
}

TEST_F(TranslatorDialog, SendSettingsWithTheCodeGeneratorWritesImageAndListingThenStops)
{
    put("MAIN.DDT", "EIDA;1\nEING;A1;0.5\nENDE;0.1\nSTOP\n");
    const auto targets = defaultTargetSystems();
    g.basisFlg = targets[0];
    g.basisflgidx = 1;
    g.OptioMaxRegFkt = 10;
    g.CGen_aktiv = 1;
    t->installCodeGenerator();
    w->runHandler("Anwenderprogramm1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(QFileInfo::exists(proj + "MAIN.DDC"));
    EXPECT_TRUE(QFileInfo::exists(proj + "MAIN.REF"));
    EXPECT_EQ(t->lblCode()->text(), targets[0].displayName());
    EXPECT_NE(t->lblZahlFmt()->text(), "--");
    // The link does not exist yet: the road stops after the code generator.
    EXPECT_EQ(dlg.texts(), QStringList{"\"M-S Einstellungen senden\" ist noch nicht verfügbar."});

    // A program the generator refuses (no target record) leaves no image behind and says so once.
    dlg.clear();
    g.basisFlg = TZielSystType{};
    w->runHandler("Anwenderprogramm1Click");
    ASSERT_TRUE(waitDone());
    EXPECT_FALSE(QFileInfo::exists(proj + "MAIN.DDC"));
    EXPECT_EQ(dlg.messages.size(), 1u);
}

namespace {

// Nanoseconds of CPU time this thread has used since start().
class ThreadClock {
public:
    void start() { start_ = now(); }
    qint64 nsecsElapsed() const { return now() - start_; }

private:
    static qint64 now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<qint64>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    }
    qint64 start_ = 0;
};

} // namespace

TEST_F(TranslatorDialog, TheEventLoopTurnsBetweenSlicesAndCancelEndsAtOnce)
{
    static_assert(TfdlgTranslator::kSliceMs <= 10, "Cancel must take effect within 20 ms");
    zeptor::bench::writeLargestProgram(proj);
    // Slices of a millisecond: the largest program takes several of them, and between two the
    // event loop turns at once (from the start to the first turn, from turn to turn, from the last
    // turn to the end).
    t->setSliceMs(1);
    // Gaps are counted in the CPU time of this thread, the one that translates and turns the
    // event loop: time the machine gives to other programs meanwhile is no gap of ours.
    ThreadClock clock;
    qint64 last = 0, longestGap = 0;
    int turns = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!t->translating())
            return;
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++turns;
    });
    probe.start();
    clock.start();
    w->runHandler("Translator1Click");
    ASSERT_TRUE(waitDone());
    longestGap = std::max(longestGap, clock.nsecsElapsed() - last);
    probe.stop();
    ASSERT_EQ(t->translator().status(), TranslationStatus::Succeeded) << t->translator().error().message().toStdString();
    EXPECT_GE(turns, 2);
    EXPECT_LE(longestGap, 20 * 1000000LL);

    // Cancel in the second turn ends the translation before the next statement.
    qint64 clicked = -1;
    int cancelTurn = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (t->translating() && ++cancelTurn == 2) {
            clicked = clock.nsecsElapsed();
            t->bbnCancelBtn()->click();
        }
    });
    probe.start();
    w->runHandler("Translator1Click");
    ASSERT_TRUE(t->translating());
    ASSERT_TRUE(waitDone());
    const qint64 ended = clock.nsecsElapsed();
    probe.stop();
    ASSERT_GE(clicked, 0) << "the translation ended before Cancel could be clicked";
    EXPECT_EQ(t->translator().status(), TranslationStatus::Cancelled);
    EXPECT_LE(ended - clicked, 20 * 1000000LL);
    EXPECT_TRUE(g.TransErrFlg);
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_FALSE(tempFile(1));
}

TEST_F(TranslatorDialog, TheGaugeMovesDuringALongTranslation)
{
    put("MAIN.DDT", longProgram());
    // Other work of the event loop makes the translation last: a millisecond in every turn.
    QTimer busy;
    busy.setInterval(0);
    QObject::connect(&busy, &QTimer::timeout, [] { QThread::usleep(1000); });
    std::vector<int> values;
    QObject::connect(t->ggeTranslator(), &QProgressBar::valueChanged, [&](int v) {
        if (t->translating())
            values.push_back(v);
    });
    busy.start();
    w->runHandler("Translator1Click");
    ASSERT_TRUE(waitDone(60000));
    busy.stop();
    ASSERT_EQ(t->translator().status(), TranslationStatus::Succeeded);
    // The gauge went up in many steps over both passes: 2 x (400 lines + 1) in all.
    EXPECT_EQ(t->ggeTranslator()->maximum(), 2 * (400 + 1));
    EXPECT_EQ(t->ggeTranslator()->value(), t->ggeTranslator()->maximum());
    ASSERT_GE(values.size(), 5u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_LT(values.front(), 400);                    // a value of pass 1
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](int v) { return v > 401 && v < 802; }));  // of pass 2
}
