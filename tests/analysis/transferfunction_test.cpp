// The transfer-function dialog without its widgets and the model parameter file.
#include "qvxview/analysis/transferfunction.h"

#include "common/real48.h"
#include "qvxview/analysis/modelsimulation.h"
#include "tests/analysis/model_fixture.h"
#include "tests/support/testutil.h"

#include <QDir>

namespace qvxview::test {
namespace {

using ddc::test::TempDir;

// The identification result holds times in samples, the dialog shows them in seconds;
// SimulationStep converts between the two. The model works directly on the shared state id, so the
// tests check that state and the picture after each button.
struct Transfer : ModelFixture {
    TransferFunctionModel m{id};
    TempDir dir;

    // Input, output and the model curve "KOGR" of a PT2 with T1 = 20, T2 = 5 samples; the
    // simulation step 0.1 s.
    void SetUp() override
    {
        ModelFixture::SetUp();
        useCurves(stepAt101(), steps({{1, 0}, {101, 500}, {200, 1000}}));
        slot().FileName = dir.file("MESS.B3");
        settings.Strecke = ModelType::PT2;
        settings.LeftDyn = 101;
        // At 0.1 s for a sample, T1 = 20 samples appears as 2.00000 and T2 = 5 samples as 0.50000.
        id.state.SimulationStep = 0.1L;
        id.state.InputLevelAfter = 1000;
        // The values are Ks, T1, T2, D, Tt, n and the note, in this order.
        id.result = {0.75, 20.0, 5.0, 0, 0, 0, {}};
        // With the flag set, the simulation adds the model curve behind the two measured ones, as
        // curve 3. The correction clears it so that the same curve is calculated again in place.
        id.state.AppendModelCurve = true;
        SimulateModel(id);
        // The drawing done by the setup is forgotten, so a count of 1 in a test means one redraw
        // by the button under test.
        view.draws.clear();
    }
};

TEST(TransferFunctionLayout, FormulaAndRowsByType)
{
    struct Case {
        int type;
        const char *num, *den, *second, *third, *unit;
    };
    // Types 10, 11 and 12 repeat 1, 2 and 3 with a factor p in the denominator; numerator,
    // captions and unit stay the same. The unit is empty where the third value is a damping or an
    // order, as these are not times.
    const std::vector<Case> cases = {
        {1, "Ks", "1+2DTp+T²p²", "T =", "D =", ""},
        {10, "Ks", "p(1+2DTp+T²p²)", "T =", "D =", ""},
        {2, "Ks * exp(-pTt)", "1+pT", "T =", "Tt =", "s"},
        {11, "Ks * exp(-pTt)", "p(1+pT)", "T =", "Tt =", "s"},
        {3, "Ks", "(1+pT1)(1+pT2)", "T1 =", "T2 =", "s"},
        {12, "Ks", "p(1+pT1)(1+pT2)", "T1 =", "T2 =", "s"},
        {4, "Ks", "(1+pT)^n", "T =", "n =", ""},
    };
    for (const Case& c : cases) {
        const TransferFunctionLayout l = transferFunctionLayout(c.type);
        // The superscript two is not ASCII, so the expected texts have to be converted from UTF-8.
        EXPECT_EQ(l.numerator, QString::fromUtf8(c.num)) << c.type;
        EXPECT_EQ(l.denominator, QString::fromUtf8(c.den)) << c.type;
        EXPECT_EQ(l.secondCaption, QString::fromUtf8(c.second)) << c.type;
        EXPECT_EQ(l.thirdCaption, QString::fromUtf8(c.third)) << c.type;
        EXPECT_EQ(l.thirdUnit, QString::fromUtf8(c.unit)) << c.type;
    }
}

TEST_F(Transfer, ActivationShowsTimesInSeconds)
{
    // The busy cursor is switched on beforehand to show that the activation ends it.
    view.setBusyCursor(true);
    m.FormActivate();
    EXPECT_EQ(m.label9, QStringLiteral("Hinweise : Keine"));
    EXPECT_EQ(m.label2, QStringLiteral("Ks"));
    EXPECT_EQ(m.label3, QStringLiteral("(1+pT1)(1+pT2)"));
    EXPECT_EQ(m.label5, QStringLiteral("T1 ="));
    EXPECT_EQ(m.label6, QStringLiteral("T2 ="));
    EXPECT_EQ(m.label8, QStringLiteral("s"));
    EXPECT_EQ(m.edit1Text, QStringLiteral("0.75000"));
    EXPECT_EQ(m.edit2Text, QStringLiteral("2.00000"));
    EXPECT_EQ(m.edit3Text, QStringLiteral("0.50000"));
    EXPECT_FALSE(view.busy());

    struct Case {
        int type;
        const char* third;
    };
    // The third field takes its value from the type: D = 0.25 is shown unscaled, Tt = 3.25 samples
    // becomes 0.32500 s, and the order 7 appears without decimals.
    id.result = {1.5, 12.0, 0, 0.25, 3.25, 7, QStringLiteral("D und T nur geschätzt !")};
    for (const Case& c : std::vector<Case>{{1, "0.25000"}, {11, "0.32500"}, {4, "7"}}) {
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        m.FormActivate();
        EXPECT_EQ(m.edit3Text, QString::fromLatin1(c.third)) << c.type;
        EXPECT_EQ(m.label9, QStringLiteral("Hinweise : D und T nur geschätzt !"));
    }
}

TEST_F(Transfer, SpinButtonsChangeTheFieldsOnly)
{
    m.FormActivate();
    struct Case {
        int type;
        int row;
        const char* text;
        bool up;
        const char* result;
    };
    // A step is one percent of the number in the field: 2.00000 becomes 2.02000 and 0.5 becomes
    // 0.49500. An order moves by 1 and stops at 2 and 10. Text that is no number is replaced by
    // the stored value, without a step.
    const std::vector<Case> cases = {
        {3, 1, "1.0", true, "1.01000"},
        {3, 1, "1.0", false, "0.99000"},
        {3, 2, "2.00000", true, "2.02000"},
        {3, 3, "abc", true, "0.50000"}, // no number: the stored T2 in seconds
        {3, 1, "", false, "0.75000"},
        {4, 3, "5", true, "6"},
        {4, 3, "10", true, "10"},
        {4, 3, "2", false, "2"},
        {4, 3, "x", true, "0"}, // the stored order
        {1, 3, "0.5", false, "0.49500"},
    };
    for (const Case& c : cases) {
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        // A reference, because the spin call changes the member itself and the result is read back
        // through the same name.
        QString& field = c.row == 1 ? m.edit1Text : (c.row == 2 ? m.edit2Text : m.edit3Text);
        field = QString::fromLatin1(c.text);
        m.spin(c.row, c.up);
        EXPECT_EQ(field, QString::fromLatin1(c.result)) << c.type << " row " << c.row << " " << c.text;
    }
    // The stored result stays until the correction button takes the fields over, and no curve is
    // drawn before that.
    EXPECT_EQ(id.result.Ks, 0.75);
    EXPECT_EQ(id.result.n, 0);
    EXPECT_TRUE(view.draws.empty());
}

TEST_F(Transfer, CorrectionSimulatesInPlace)
{
    m.FormActivate();
    const CurveSamples before = shown(3);
    m.edit2Text = QStringLiteral("1.5"); // T1 = 15 samples
    m.edit3Text = QStringLiteral("1.0"); // T2 = 10 samples
    ASSERT_TRUE(m.korrektbtnClick());
    EXPECT_EQ(id.result.Ks, 0.75);
    // The expected value repeats the calculation, a long double quotient rounded to the 48-bit
    // format, because 1.5 / 0.1 need not be exactly 15 in binary.
    EXPECT_EQ(id.result.T1, ddc::roundToReal48(1.5L / 0.1L));
    EXPECT_EQ(id.result.T2, ddc::roundToReal48(1.0L / 0.1L));
    EXPECT_FALSE(id.state.AppendModelCurve);
    // The count of 3 together with changed samples shows that the model curve was recalculated in
    // its own column and not added as a fourth.
    EXPECT_EQ(slot().CurveCount, 3);
    EXPECT_NE(shown(3), before);
    EXPECT_EQ(view.draws.size(), 1u);
}

// The fields show five decimals, so a small gain reads 0.00000. Taking that text back would turn
// the gain into 0; a field whose text was not edited therefore keeps the stored value at full
// precision.
TEST_F(Transfer, CorrectionKeepsAStoredValueWhoseTextIsUnchanged)
{
    id.result.Ks = ddc::roundToReal48(0.000001L);
    m.FormActivate();
    EXPECT_EQ(m.edit1Text, QStringLiteral("0.00000"));
    ASSERT_TRUE(m.korrektbtnClick());
    EXPECT_EQ(id.result.Ks, ddc::roundToReal48(0.000001L));
    EXPECT_EQ(id.result.T1, 20.0);
    EXPECT_EQ(id.result.T2, 5.0);
}

TEST_F(Transfer, CorrectionRefusesValuesOutsideTheModel)
{
    struct Case {
        const char* what;
        int type;
        int row;
        const char* text;
        TransferFunctionModel::Field focus;
        QStringList texts;
    };
    using F = TransferFunctionModel::Field;
    const QString time = QStringLiteral("Die Zeitkonstante muss größer als 0 sein.");
    // Text that is no number moves the focus without a message; a comma does not count as a
    // decimal point. Numbers outside the range also get a message: time constants must be above 0,
    // D from 0 to below 1 and the order from 1 to 10.
    const std::vector<Case> cases = {
        {"Ks no number", 3, 1, "abc", F::Edit1, {}},
        {"T no number", 3, 2, "1,5", F::Edit2, {}},
        {"T 0", 3, 2, "0", F::Edit2, {time}},
        {"T negative", 2, 2, "-1", F::Edit2, {time}},
        {"T2 0", 12, 3, "0", F::Edit3, {time}},
        {"Tt negative", 11, 3, "-0.1", F::Edit3, {QStringLiteral("Die Totzeit darf nicht negativ sein.")}},
        {"D 1", 1, 3, "1", F::Edit3, {QStringLiteral("Die Dämpfung muss mindestens 0 und kleiner als 1 sein.")}},
        {"D negative", 10, 3, "-0.01", F::Edit3, {QStringLiteral("Die Dämpfung muss mindestens 0 und kleiner als 1 sein.")}},
        {"n 0", 4, 3, "0", F::Edit3, {QStringLiteral("Die Ordnung muss zwischen 1 und 10 liegen.")}},
        {"n 11", 4, 3, "11", F::Edit3, {QStringLiteral("Die Ordnung muss zwischen 1 und 10 liegen.")}},
    };
    for (const Case& c : cases) {
        dlg.clear();
        settings.Strecke = static_cast<std::uint8_t>(c.type);
        id.result = {0.75, 20.0, 5.0, 0.5, 2.0, 4, {}};
        // The flag doubles as a trace: a simulation started by mistake would leave it cleared.
        id.state.AppendModelCurve = true;
        m.FormActivate();
        QString& field = c.row == 1 ? m.edit1Text : (c.row == 2 ? m.edit2Text : m.edit3Text);
        field = QString::fromLatin1(c.text);
        // When the faulty field is the second or third, the gain gets a valid new value. It must
        // stay at 0.75 in the result, so the fields have to be checked completely before the first
        // one is stored.
        m.edit1Text = c.row == 1 ? m.edit1Text : QStringLiteral("9.0"); // a change that must not be taken
        const CurveSamples before = shown(3);
        EXPECT_FALSE(m.korrektbtnClick()) << c.what;
        EXPECT_EQ(m.focus, c.focus) << c.what;
        EXPECT_EQ(dlg.texts(), c.texts) << c.what;
        EXPECT_EQ(id.result.Ks, 0.75) << c.what;
        EXPECT_TRUE(id.state.AppendModelCurve) << c.what;
        EXPECT_EQ(shown(3), before) << c.what;
    }
    // The whole part of an order in range.
    settings.Strecke = ModelType::PTn;
    m.FormActivate();
    // The fraction is cut off before the range check: 10.7 becomes 10 and is accepted, although
    // 10.7 itself lies above the limit.
    m.edit3Text = QStringLiteral("10.7");
    ASSERT_TRUE(m.korrektbtnClick());
    EXPECT_EQ(id.result.n, 10);
}

TEST_F(Transfer, OkKeepsTheModelCurveUnderTheNextFreeName)
{
    // With KG1 and KG2 in use the search for a free name has to arrive at KG3.
    setCurve(1, stepAt101(), QStringLiteral("KG1"));
    setCurve(2, steps({{1, 0}}), QStringLiteral("KG2"));
    const CurveSamples model = shown(3);
    m.OKBtnClick();
    EXPECT_EQ(slot().CurveCount, 3);
    EXPECT_EQ(slot().CurveNames[2], QStringLiteral("KG3"));
    // The name is held twice, in the picture's names and in its display list, and both have to
    // change together.
    EXPECT_EQ(slot().CurveList[2].Name, QStringLiteral("KG3"));
    EXPECT_TRUE(slot().ColumnSelected[2]);
    // The kept curve must also stand in the data as read, not just in the data shown.
    for (int k = 1; k <= kMaxSamples; ++k)
        ASSERT_EQ(slot().ReadData->at(k, 3), model[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(view.draws.size(), 1u);
    // Names are cut to 4 characters: with KG1..KG9 taken the next is KG10.
    PictureSlot s;
    for (int c = 1; c <= 9; ++c)
        s.CurveList[static_cast<std::size_t>(c - 1)].Name = QStringLiteral("KG%1").arg(c);
    EXPECT_EQ(keptCurveName(s, 9), QStringLiteral("KG10"));
    // The second argument limits how many entries are searched. With 0 the nine names are not
    // looked at, and KG1 is free.
    EXPECT_EQ(keptCurveName(s, 0), QStringLiteral("KG1"));
}

TEST_F(Transfer, CancelDropsTheModelCurve)
{
    // Cancel takes back what the simulation added: the count, the name and the samples of column
    // 3.
    m.CancelBtnClick();
    EXPECT_EQ(slot().CurveCount, 2);
    EXPECT_EQ(slot().CurveNames[2], kEmptyCurveName);
    EXPECT_EQ(shown(3), CurveSamples{});
    EXPECT_EQ(view.draws.size(), 1u);
}

TEST_F(Transfer, SaveKeepsACopyAndWritesTheParameterFile)
{
    // The queued name is the answer of the save dialog. It differs from the proposal MESS.M1, so
    // the test can tell which of the two is written.
    dlg.files.push_back(dir.file("MODELL.M1"));
    m.storebtnClick();
    // Curve 3 kept as KG1, the working copy KOGR after it.
    ASSERT_EQ(slot().CurveCount, 4);
    EXPECT_EQ(slot().CurveNames[2], QStringLiteral("KG1"));
    EXPECT_EQ(slot().CurveList[2].Name, QStringLiteral("KG1"));
    // The working copy moves behind the kept curve, so a further correction changes curve 4 and
    // leaves KG1 as it was saved.
    EXPECT_EQ(slot().CurveNames[3], kModelCurveName);
    EXPECT_EQ(shown(4), shown(3));
    EXPECT_TRUE(slot().ColumnSelected[2]);
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].fileName, QStringLiteral("MESS.M1"));
    EXPECT_EQ(dlg.fileRequests[0].dir, dir.path());
    EXPECT_TRUE(dlg.fileRequests[0].overwritePrompt);
    EXPECT_EQ(dir.read("MODELL.M1"), modelParameterFileBytes(id.result, 0.1L, ModelType::PT2));
    // A later "Modell" drops the working copy: its display-list entry is not named KOGR.
    EXPECT_NE(slot().CurveList[3].Name, kModelCurveName);
}

TEST_F(Transfer, SaveWithSevenOrEightCurves)
{
    struct Case {
        int curves; // with the model curve
        int after;
        const char* lastName;
    };
    // With 7 curves there is one free column: the kept curve becomes KG1 and the working copy is
    // the eighth. With 8 there is no room for a copy, so the count stays and the model curve
    // itself is kept as KOGR.
    for (const Case& c : std::vector<Case>{{7, 8, "KOGR"}, {8, 8, "KOGR"}}) {
        slot().CurveCount = 0;
        for (int i = 1; i < c.curves; ++i)
            setCurve(i, steps({{1, i}}));
        setCurve(c.curves, steps({{1, 99}}), kModelCurveName);
        // The display-list name is emptied first, so that finding it filled afterwards is the work
        // of the button.
        slot().CurveList[static_cast<std::size_t>(c.curves - 1)].Name = kEmptyCurveName;
        m.storebtnClick(); // the save dialog is cancelled
        EXPECT_EQ(slot().CurveCount, c.after) << c.curves;
        EXPECT_EQ(slot().CurveNames[static_cast<std::size_t>(c.after - 1)], QString::fromLatin1(c.lastName)) << c.curves;
        if (c.curves == 7)
            EXPECT_EQ(slot().CurveNames[6], QStringLiteral("KG1"));
        else
            EXPECT_EQ(slot().CurveList[7].Name, kModelCurveName); // kept under its own name
        // The single step at sample 1 holds 99 to the end, so a late sample such as 600 shows that
        // the column was copied beyond its start.
        EXPECT_EQ(slot().ReadData->at(600, c.curves), 99) << c.curves;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()); // no file without OK
}

TEST_F(Transfer, ProposedFileNames)
{
    EXPECT_EQ(proposedModelParameterFile(dir.file("MESS.B3")), dir.file("MESS.M1"));
    dir.write("MESS.M1", "x");
    EXPECT_EQ(proposedModelParameterFile(dir.file("MESS.B3")), dir.file("MESS.M2"));
    dir.write("mess.m2", "x"); // found without regard to case
    EXPECT_EQ(proposedModelParameterFile(dir.file("MESS.B3")), dir.file("MESS.M3"));
    // With M1 to M99 in use the proposal is M99 again, a file that exists. The overwrite prompt
    // requested with the save dialog then leaves the decision to the user.
    for (int k = 3; k <= 99; ++k)
        dir.write(QStringLiteral("MESS.M%1").arg(k), "x");
    EXPECT_EQ(proposedModelParameterFile(dir.file("MESS.B3")), dir.file("MESS.M99")); // stops at 99
}

TEST(ModelParameterFile, ByteForByte)
{
    // Times are written in seconds: at a step of 0.5 s, 12.5 samples become 6.25 and the dead time
    // of 3.25 becomes 1.625. Lines end with CR and LF, and the ä is the single byte E4; the m
    // after it is no hex digit and so ends the escape.
    ModelResult r{ddc::roundToReal48(1.0L / 3.0L), 12.5, 0.0, 0.0, 3.25, 0, {}};
    // An integrating type: the eighth line.
    QByteArray expected = "Ks            = 3.33333333333485E-0001\r\n"
                          "Zeitkonstante = 6.25000000000000E+0000\r\n"
                          "Zeitkonstante2= 0.00000000000000E+0000\r\n"
                          "D\xE4mpfung      = 0.00000000000000E+0000\r\n"
                          "Ordnung       =0\r\n"
                          "Totzeit       = 1.62500000000000E+0000\r\n"
                          "Abtastzeit    = 5.00000000000000E-0001\r\n"
                          "plus I-Anteil\r\n";
    EXPECT_EQ(modelParameterFileBytes(r, 0.5L, ModelType::IT1Tt), expected);
    // A double 1/3 would read ...333E-0001: the gain is the 48-bit value.
    r.Ks = 1.0 / 3.0;
    // The writer takes the gain as it is. Rounding to 48 bits has to happen where the result is
    // stored.
    EXPECT_TRUE(modelParameterFileBytes(r, 0.5L, ModelType::IT1Tt).startsWith("Ks            = 3.33333333333333E-0001\r\n"));

    ModelResult p{-1.5, 20.0, 0, 0.25, 0, 0, {}};
    const QByteArray periodic = modelParameterFileBytes(p, 2.0L, ModelType::PT2Periodic);
    // A minus sign takes the place of the blank before the number, so the columns stay aligned.
    // The time constant is 20 samples * 2 s = 40 s.
    EXPECT_TRUE(periodic.startsWith("Ks            =-1.50000000000000E+0000\r\nZeitkonstante = 4.00000000000000E+0001\r\n"));
    EXPECT_TRUE(periodic.contains("D\xE4mpfung      = 2.50000000000000E-0001\r\n"));
    // For a type without an integrating part the file ends with the sampling time; the eighth line
    // is missing.
    EXPECT_TRUE(periodic.endsWith("Abtastzeit    = 2.00000000000000E+0000\r\n"));
    ModelResult n{1.0, 4.0, 0, 0, 0, 7, {}};
    // The order follows the equals sign directly, without a blank. The line breaks on both sides
    // make sure the complete line is compared.
    EXPECT_TRUE(modelParameterFileBytes(n, 1.0L, ModelType::PTn).contains("\r\nOrdnung       =7\r\n"));
}

TEST_F(Transfer, FailedWriteSaysSoAndLeavesWhatWasThere)
{
    // A folder that does not exist, and a name held by a folder.
    QDir(dir.path()).mkdir("MESS.M1");
    // Both targets must lead to the same kind of message, whether the folder is missing or the
    // name belongs to a folder. The end of the text gives the cause, which depends on the system,
    // so only the beginning is compared.
    for (const QString& target : {dir.file("fehlt/MODELL.M1"), dir.file("MESS.M1")}) {
        dlg.clear();
        dlg.files.push_back(target);
        m.storebtnClick();
        ASSERT_EQ(dlg.messages.size(), 1u) << target.toStdString();
        EXPECT_TRUE(dlg.messages[0].text.startsWith("Die Modellparameterdatei " + target + " kann nicht geschrieben werden: "))
            << dlg.messages[0].text.toStdString();
        EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
    }
    EXPECT_FALSE(QFile::exists(dir.file("fehlt/MODELL.M1")));
    // The folder has to be a folder still: a failed write must not remove what holds the name.
    EXPECT_TRUE(QFileInfo(dir.file("MESS.M1")).isDir());
}

TEST_F(Transfer, CloseHidesTheRangeMarkers)
{
    m.FormClose();
    EXPECT_EQ(view.markersHidden, 1);
}

} // namespace
} // namespace qvxview::test
