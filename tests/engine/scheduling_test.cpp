// Base step, countdowns, the order of the functions, the run loop and its requests.

#include "engine_fixture.h"

#include "common/real48.h"

#include <QEventLoop>
#include <QTimer>

namespace zeptor::test {
namespace {

// Function 1 every 0.1 s, function 2 every 0.5 s; each counts its executions.
const QByteArray kTwoFunctions = "EIDA;1 PSUM;N1;0 ENDE;0.1\nEIDA;1 PSUM;N2;0 ENDE;0.5\nSTOP\n";

class Scheduling : public EngineTest {
protected:
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine->Timer();
            engine->Start();
        }
    }
};

TEST_F(Scheduling, BaseStepIsATenthOfTheShortestSampleTimePlusAnOffset)
{
    open(kTwoFunctions);
    const long double tape = ddc::roundToReal48(0.1L);
    EXPECT_EQ(engine->Zeit_bas, ddc::roundToReal48(tape / 10 + 1e-11L));
    EXPECT_NEAR(engine->Zeit_bas, 0.01 + 1e-11, 1e-13);
    EXPECT_EQ(g.process_flg, SIM);
}

TEST_F(Scheduling, CountdownsExpireAfterExactlyTenAndFiftyBaseSteps)
{
    open(kTwoFunctions);
    engine->Neustart();
    view().stop = true;   // the halt command is enabled while a run goes
    TranslatedProgram& p = tr.program();
    for (int i = 1; i <= 9; ++i)
        engine->Timer();
    EXPECT_GT(p.Zeit[0], 0.0);
    EXPECT_NEAR(p.Zeit[0], 0.01 - 9e-11, 1e-13);
    engine->Timer();
    EXPECT_LE(p.Zeit[0], 0.0);
    EXPECT_NEAR(p.Zeit[0], -1e-10, 1e-13);   // ten base steps exceed the sample time by 1e-10 s
    engine->Start();
    // The countdown is reloaded with the sample time, not accumulated.
    EXPECT_EQ(p.Zeit[0], p.Tape[0]);
    // Every step rounds the countdown to the 48-bit real (half a unit of 2^-41 near 0.4).
    EXPECT_NEAR(p.Zeit[1], 0.5 - 0.1 - 1e-10, 3e-12);
}

TEST_F(Scheduling, TwoFunctionsRunInAscendingOrderWhenDue)
{
    open(kTwoFunctions);
    // (base step, function) of every executed function, taken at its display hand-over.
    std::vector<std::pair<std::uint64_t, int>> trace;
    view().onAnzeige = [&](std::uint16_t) {
        if (!engine->running())
            return;   // the restart's display
        trace.emplace_back(engine->baseSteps() + 1, engine->regnr);
        if (engine->baseSteps() + 1 == 100 && engine->regnr == 2)
            main.VisuZuStand = vzStop;
    };
    startAndWait();
    std::vector<std::pair<std::uint64_t, int>> expected;
    for (int s = 10; s <= 100; s += 10) {
        expected.emplace_back(s, 1);
        if (s % 50 == 0)
            expected.emplace_back(s, 2);
    }
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(engine->baseSteps(), 100u);
    EXPECT_EQ(value("N1"), 10.0);
    EXPECT_EQ(value("N2"), 2.0);
}

TEST_F(Scheduling, AZeroSampleTimeIsDueAtEveryBaseStep)
{
    open("EIDA;1 PSUM;N1;0 ENDE;0.1\nEIDA;1 PSUM;N2;0 ENDE;0\nSTOP\n");
    EXPECT_NEAR(engine->Zeit_bas, 0.01 + 1e-11, 1e-13);
    engine->Neustart();
    view().stop = true;
    steps(25);
    EXPECT_EQ(value("N1"), 2.0);
    EXPECT_EQ(value("N2"), 25.0);
}

TEST_F(Scheduling, TimeStandsWhileTheHaltCommandIsDisabled)
{
    open(kTwoFunctions);
    engine->Neustart();
    view().stop = false;
    steps(30);
    EXPECT_EQ(tr.program().Zeit[0], tr.program().Tape[0]);
    EXPECT_EQ(value("N1"), 0.0);
}

TEST_F(Scheduling, RegtestOpensTheVisualisationAndSavesTheVariables)
{
    g.process_flg = MS;
    translate("EING;A;1.5 PSUM;S;2 ENDE;0.1\nSTOP\n");
    ASSERT_TRUE(engine->Regtest(0));
    EXPECT_EQ(g.process_flg, SIM);
    EXPECT_EQ(host.created, 1);
    EXPECT_EQ(view().initDDCSim, 1);
    EXPECT_EQ(view().erstAbfrage, 1);
    EXPECT_EQ(engine->view(), host.view.get());
    EXPECT_EQ(&engine->LGBAD(), &view().block);
    const VerbRecType& f = tr.program().verb(1);
    EXPECT_EQ(f.ASTO1adr, f.ASTO0adr);
    EXPECT_TRUE(dialogs.messages.empty());   // the default library was found
    EXPECT_TRUE(engine->palvio().isOpen());
}

TEST_F(Scheduling, AutoStopAfter1200PointsThenContinueAndRestart)
{
    open("GRAF EIDA;1 PSUM;N;0 ZWSP ENDE;0.1\nSTOP\n");
    startAndWait();
    EXPECT_FALSE(engine->running());
    EXPECT_EQ(engine->Takt, 1200);
    EXPECT_EQ(engine->baseSteps(), 1199u * 10);
    EXPECT_EQ(value("N"), 1199.0);
    EXPECT_EQ(main.VisuZuStand, vzNone);
    EXPECT_TRUE(view().start);
    EXPECT_TRUE(view().weiter);
    EXPECT_FALSE(view().stop);
    ASSERT_GE(host.status.size(), 2u);
    EXPECT_EQ(host.status.front(), keineEchtzeitText());
    EXPECT_EQ(host.status.back(), QString());

    // Continue: the page starts again at 0 and the values go on.
    startAndWait(vzWeiter);
    EXPECT_EQ(engine->Takt, 1200);
    EXPECT_EQ(value("N"), 2399.0);
    EXPECT_EQ(engine->baseSteps(), 1199u * 10 + 1200u * 10);

    // Start: from the initial state.
    startAndWait(vzStart);
    EXPECT_EQ(value("N"), 1199.0);
    EXPECT_EQ(engine->Takt, 1200);
}

TEST_F(Scheduling, WithoutAutoStopTheCourseWraps)
{
    g.ContinousSim = true;
    open("GRAF ZWSP ENDE;0\nSTOP\n");
    view().onAnzeige = [this](std::uint16_t) {
        if (engine->baseSteps() + 1 == 2500)
            main.VisuZuStand = vzStop;
    };
    startAndWait();
    // Takt: 1 from the start, 1201 after step 1200, 1 after step 1201, 1201 after step 2401,
    // 1 after step 2402.
    EXPECT_EQ(engine->baseSteps(), 2500u);
    EXPECT_EQ(engine->Takt, 99);
}

TEST_F(Scheduling, StopTakesEffectBeforeTheNextBaseStep)
{
    open(kTwoFunctions);
    // Posted while function 1 runs in step 50: function 2 of the same step still runs.
    int displays = 0;
    view().onAnzeige = [&](std::uint16_t) {
        ++displays;
        if (engine->running() && engine->baseSteps() + 1 == 50 && engine->regnr == 1)
            main.VisuZuStand = vzStop;
    };
    startAndWait();
    EXPECT_EQ(engine->baseSteps(), 50u);
    EXPECT_EQ(displays, 1 + 5 + 1);   // the restart, function 1 five times, function 2 once
    EXPECT_EQ(value("N2"), 1.0);
}

TEST_F(Scheduling, StopFromAnEventHandlerEndsTheRunAtOnce)
{
    open(kTwoFunctions);
    std::uint64_t stepsAtStop = 0;
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    QTimer::singleShot(30, [&] {
        stepsAtStop = engine->baseSteps();
        main.VisuZuStand = vzStop;   // the halt command
    });
    while (engine->running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(stepsAtStop, 0u);
    EXPECT_EQ(engine->baseSteps(), stepsAtStop);
    EXPECT_EQ(main.VisuZuStand, vzNone);
}

TEST_F(Scheduling, AProgramWithoutFunctionsRunsUntilStopped)
{
    open("STOP\n");
    EXPECT_EQ(tr.program().Regfktanz, 0);
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    QTimer::singleShot(20, [&] { main.VisuZuStand = vzStop; });
    while (engine->running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(engine->baseSteps(), 0u);
    EXPECT_EQ(view().anzeige.size(), 1u);   // only the restart's
}

TEST_F(Scheduling, AStartRequestDuringARunRestarts)
{
    open("GRAF EIDA;1 PSUM;N;0 ZWSP ENDE;0\nSTOP\n");
    bool restarted = false;
    view().onAnzeige = [&](std::uint16_t) {
        if (!engine->running())
            return;
        if (!restarted && engine->Takt == 100) {
            restarted = true;
            main.VisuZuStand = vzStart;
        } else if (restarted && engine->Takt == 10) {
            main.VisuZuStand = vzStop;
        }
    };
    startAndWait();
    EXPECT_TRUE(restarted);
    EXPECT_EQ(engine->baseSteps(), 99u + 9u);
    EXPECT_EQ(value("N"), 9.0);   // the variables were restored by the restart
}

TEST_F(Scheduling, ARestartRestoresValuesButKeepsAdaptedConstants)
{
    open("EIDA;1 PSUM;S;0 EIDA;3 LOFI;0.5;1 ENDE;0.1\nSTOP\n");
    engine->Neustart();
    engine->StSchl2(1);
    engine->StSchl2(1);
    EXPECT_EQ(value("S"), 2.0);
    engine->Neustart();
    EXPECT_EQ(value("S"), 0.0);
    const VerbRecType& f = tr.program().verb(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(real48At(f.ASO0adr, static_cast<std::size_t>(i) * 6), 1.0);
    paramRecType e;
    ASSERT_TRUE(readParam(f.STO1adr, 7 + 5 + 7, e));   // EIDA, PSUM, EIDA, then LOFI's tolerance
    EXPECT_EQ(e.R, ddc::roundToReal48(1.5L * ddc::roundToReal48(1.5L * 0.5L)));
}

TEST_F(Scheduling, CloseDuringARunClosesTheWindowAfterTheStep)
{
    open(kTwoFunctions);
    view().onAnzeige = [&](std::uint16_t) {
        if (engine->running() && engine->baseSteps() + 1 == 20)
            view().Close();   // posts vzClose: a run is going
    };
    FakeView* v = host.view.get();
    startAndWait();
    EXPECT_EQ(engine->baseSteps(), 20u);
    EXPECT_TRUE(v->closed);
    EXPECT_EQ(engine->view(), nullptr);
    EXPECT_FALSE(engine->palvio().isOpen());
    EXPECT_EQ(main.Komuzustand, kzNone);   // set to kzVisuClose, then the window's close handler
}

TEST_F(Scheduling, ClosingWhileHaltedClosesAtOnce)
{
    open(kTwoFunctions);
    view().Close();
    EXPECT_TRUE(host.view->closed);
    EXPECT_EQ(engine->view(), nullptr);
    EXPECT_FALSE(engine->palvio().isOpen());
    // Without a window the start command does nothing.
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    EXPECT_FALSE(engine->running());
}

TEST_F(Scheduling, ANestedEventLoopInsideAStepDoesNotReenterTheEngine)
{
    g.aktwbegr = true;
    g.grenzaus = true;
    open("EIDA;40 P;1 ENDE;0.1\nSTOP\n");
    int shown = 0;
    view().onGrenzAnz = [&](const LimitDisplayInfo&) {
        // The limit display is modal: its own event loop runs inside the step.
        const std::uint64_t before = engine->baseSteps();
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(engine->baseSteps(), before);
        if (++shown == 2)
            main.VisuZuStand = vzStop;
    };
    startAndWait();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(engine->baseSteps(), 20u);
}

TEST_F(Scheduling, InMasterSlaveModeTheStartCommandDoesNothing)
{
    open(kTwoFunctions);
    g.process_flg = MS;
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    EXPECT_FALSE(engine->running());
    EXPECT_EQ(main.VisuZuStand, vzStart);
    EXPECT_FALSE(view().stop);
}

TEST_F(Scheduling, RegtestIsRefusedWhileARunGoes)
{
    open(kTwoFunctions);
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    EXPECT_TRUE(engine->running());
    EXPECT_FALSE(engine->Regtest(0));
    EXPECT_EQ(host.created, 1);
    main.VisuZuStand = vzStop;
    while (engine->running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// ---- Errors inside a block routine ----------------------------------------------------------

TEST_F(Scheduling, AnErrorEndsTheRunIsReportedOnceAndLeavesTheCommandsHalted)
{
    const struct {
        const char* program;
        const char* text;   // start of the message
        const char* where;
    } cases[] = {
        {"AD;2501 AUSG;X;0 ENDE;0.1\nSTOP\n", "Index 2501 liegt au\u00dferhalb von LGBAD", "Modul 1: AD)"},
        {"EIDA;1 ADL;2500 ENDE;0.1\nSTOP\n", "Index 2501 liegt au\u00dferhalb von LGBAD", "Modul 2: ADL)"},
        {"ZGEB;2500 ZWSP ENDE;0.1\nSTOP\n", "Index 2501", "Modul 1: ZGEB)"},
        {"SNLL;2450 ZWSP ENDE;0.1\nSTOP\n", "Index 2550", "Modul 1: SNLL)"},
        {"INTF;0;2500 BEGR;1;0;Z ENDE;0.1\nSTOP\n", "Index 2501", "Modul 1: INTF)"},
        {"EIDA;100 MFKT;2 AUSG;X;0 ZWSP ENDE;0.1\nSTOP\n", "Gleitkomma\u00fcberlauf", "Modul 3: AUSG)"},
        {"EIDA;20000 MFKT;2 ENDE;0.1\nSTOP\n", "Gleitkomma\u00fcberlauf", "Modul 2: MFKT)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        dialogs.clear();
        g.aktwbegr = false;
        open(c.program);
        view().block[0] = 1;                 // INTF's flag word
        view().block[2450] = 30000;          // SNLL: entry 99
        int ended = 0;
        QObject::connect(engine.get(), &TfrmModule::runEnded, [&] { ++ended; });
        // While the message is up the run is over but no new run can start under it.
        bool haltShown = false;
        dialogs.onMessage = [&](const ddc::Message&) {
            haltShown = view().stop;
            EXPECT_FALSE(engine->running());
            main.VisuZuStand = vzStart;
            engine->SimStart_neu();
            EXPECT_FALSE(engine->running());
            main.VisuZuStand = vzNone;
        };
        startAndWait();
        dialogs.onMessage = nullptr;
        EXPECT_TRUE(haltShown);
        EXPECT_EQ(ended, 1);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const ddc::Message& m = dialogs.messages[0];
        EXPECT_TRUE(m.text.startsWith(QString::fromUtf8(c.text))) << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith(QStringLiteral("\r(Reglerfunktion 1, ") + QString::fromUtf8(c.where)))
            << m.text.toStdString();
        EXPECT_EQ(m.icon, ddc::MsgIcon::Error);
        EXPECT_EQ(engine->baseSteps(), 9u);   // the tenth did not complete
        EXPECT_TRUE(view().start);
        EXPECT_TRUE(view().weiter);
        EXPECT_FALSE(view().stop);
        EXPECT_EQ(host.status.back(), QString());
        EXPECT_EQ(main.VisuZuStand, vzNone);
    }
}

TEST_F(Scheduling, TheStateStaysAsItWasWhenTheErrorStruckAndContinueRetries)
{
    open("EIDA;1 PSUM;N;0 AD;2501 ZWSP ENDE;0.1\nSTOP\n");
    startAndWait();
    EXPECT_EQ(value("N"), 1.0);   // what ran before the error stays
    EXPECT_EQ(dialogs.messages.size(), 1u);
    startAndWait(vzWeiter);
    EXPECT_EQ(value("N"), 2.0);
    EXPECT_EQ(dialogs.messages.size(), 2u);   // once per run
}

// ---- The value-table function generator -----------------------------------------------------

TEST_F(Scheduling, FunctionGeneratorStepsThroughTheTable)
{
    open("EING;OUT;0 ZWSP ENDE;0.1\nSTOP\n");
    SimValueTable& t = view().table;
    t.tabfile_geladen = true;
    t.anzahlspalten = 2;
    t.anzahlzeilen = 3;
    t.columns[0] = {1.0, 2.0, 3.0};
    t.columns[1] = {10.0, 20.0, 30.0};
    t.rewind();
    const struct {
        double input;
        double out;   // value of the first symbol afterwards
        int cursor;
    } seq[] = {
        {0.5, 0.0, 0},    // below the first abscissa: nothing written
        {1.5, 20.0, 1},   // passes one abscissa
        {1.7, 20.0, 1},   // between rows: no interpolation, nothing written
        {5.0, 30.0, 2},   // up to the last row
        {5.0, 30.0, 2},
        {0.0, 30.0, 0},   // last row reached and input <= 0: rewound, nothing written
        {2.5, 30.0, 2},   // two abscissas at once
        {-1.0, 30.0, 0},
        {1.5, 20.0, 1},
    };
    for (const auto& s : seq) {
        view().bar8 = s.input;
        engine->fktgen();
        EXPECT_EQ(value("OUT"), s.out) << s.input;
        EXPECT_EQ(t.tabfile_sim[0], s.cursor) << s.input;
        EXPECT_EQ(t.tabfile_sim[1], s.cursor) << s.input;
    }
}

TEST_F(Scheduling, FunctionGeneratorRunsAfterFunctionOneOnlyWhenATableIsLoaded)
{
    open("EIDA;0 AUSG;OUT;0 ENDE;0.1\nEIDA;0 AUSG;OTHR;0 ENDE;0.1\nSTOP\n");
    SimValueTable& t = view().table;
    t.anzahlspalten = 2;
    t.anzahlzeilen = 2;
    t.columns[0] = {1.0, 2.0};
    t.columns[1] = {7.0, 8.0};
    view().bar8 = 1.5;
    engine->Neustart();
    view().stop = true;
    steps(10);
    EXPECT_EQ(t.tabfile_sim[0], 0);   // not loaded: not played
    t.tabfile_geladen = true;
    // Function 1's own AUSG writes 0 first; the generator writes after the pass.
    steps(10);
    EXPECT_EQ(value("OUT"), 8.0);
    EXPECT_EQ(value("OTHR"), 0.0);
}

TEST_F(Scheduling, FunctionGeneratorWritesNothingWithoutASymbolOrAColumn)
{
    open("EIDA;1 ZWSP ENDE;0.1\nSTOP\n");
    SimValueTable& t = view().table;
    t.tabfile_geladen = true;
    t.anzahlspalten = 2;
    t.anzahlzeilen = 2;
    t.columns[0] = {1.0, 2.0};
    t.columns[1] = {7.0, 8.0};
    view().bar8 = 5;
    engine->fktgen();   // no cross-reference entry: nothing to write, no fault
    EXPECT_EQ(t.tabfile_sim[0], 1);

    t.rewind();
    t.anzahlspalten = 1;
    t.columns[1].clear();
    engine->fktgen();
    EXPECT_EQ(t.tabfile_sim[0], 0);
}

// ---- Real-time pacing -----------------------------------------------------------------------

TEST_F(Scheduling, PacedRunCreditsRealTimeInTenthsOfAMillisecond)
{
    g.EchtzeitSim = true;
    open("EIDA;1 PSUM;N;0 ENDE;0.01\nSTOP\n");   // base step 1 ms: 10 units
    FakeClock clock;
    engine->setClock(&clock);
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    ASSERT_TRUE(engine->pacing().paced);
    EXPECT_EQ(engine->pacing().S, 10);

    // No time has passed: nothing runs; the credit must exceed one step (11 units: 2 ms).
    int wait = engine->runTurn();
    EXPECT_EQ(wait, 2);
    EXPECT_EQ(engine->baseSteps(), 0u);
    EXPECT_EQ(host.status.back(), echtzeitText());

    // 2 ms: a credit of 20 runs two steps and ends at 0.
    clock.advanceMs(2);
    wait = engine->runTurn();
    EXPECT_EQ(engine->baseSteps(), 2u);
    auto p = engine->pacing();
    EXPECT_EQ(p.C, 0);
    EXPECT_EQ(p.T, 20);
    EXPECT_EQ(p.E, 20);
    EXPECT_EQ(wait, 2);

    // 1.5 ms: 15 units > 10: two steps, credit 15 - 20 = -5 (one step below zero at most).
    clock.advanceMs(1.5);
    engine->runTurn();
    p = engine->pacing();
    EXPECT_EQ(engine->baseSteps(), 4u);
    EXPECT_EQ(p.C, -5);
    EXPECT_EQ(p.E, 35);
    EXPECT_EQ(p.T, 40);

    // A second of the fake clock, in the waits the engine asks for: simulated time follows.
    for (int i = 0; i < 2000 && clock.ns < 2'000'000'000; ++i) {
        wait = engine->runTurn();
        ASSERT_GE(wait, 0);
        clock.advanceMs(wait);
    }
    p = engine->pacing();
    EXPECT_NEAR(static_cast<double>(p.T), static_cast<double>(p.E), 20.0);
    EXPECT_NEAR(value("N"), 100.0, 2.0);   // function 1 every 10 base steps of 1 ms
    EXPECT_EQ(host.status.back(), echtzeitText());
    main.VisuZuStand = vzStop;
    EXPECT_EQ(engine->runTurn(), -1);
    EXPECT_EQ(host.status.back(), QString());
}

TEST_F(Scheduling, APacedRunSlowerThanRealTimeSaysSo)
{
    g.EchtzeitSim = true;
    open("EIDA;1 PSUM;N;0 ENDE;0.01\nSTOP\n");
    FakeClock clock;
    engine->setClock(&clock);
    view().onAnzeige = [&](std::uint16_t) { clock.advanceMs(20); };   // each pass takes 20 ms
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    clock.advanceMs(engine->runTurn());
    EXPECT_EQ(host.status.back(), echtzeitText());
    for (int i = 0; i < 200 && host.status.back() != keineEchtzeitText(); ++i)
        clock.advanceMs(engine->runTurn());
    EXPECT_EQ(host.status.back(), keineEchtzeitText());
    main.VisuZuStand = vzStop;
    engine->runTurn();
}

TEST_F(Scheduling, ShortBaseStepsAreNeverPaced)
{
    g.EchtzeitSim = true;
    open("EIDA;1 PSUM;N;0 ENDE;0.0005\nSTOP\n");   // base step 0.05 ms
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    EXPECT_FALSE(engine->pacing().paced);
    QTimer::singleShot(10, [&] { main.VisuZuStand = vzStop; });
    while (engine->running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(host.status, (std::vector<QString>{keineEchtzeitText(), QString()}));
}

TEST_F(Scheduling, OnlyZeroSampleTimesRunFreeEvenWhenPaced)
{
    g.EchtzeitSim = true;
    open("EIDA;1 PSUM;N;0 ENDE;0\nSTOP\n");
    main.VisuZuStand = vzStart;
    engine->SimStart_neu();
    EXPECT_FALSE(engine->pacing().paced);
    main.VisuZuStand = vzStop;
    while (engine->running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace
} // namespace zeptor::test
