// The technology view's test-rig commands without widgets: the measurement line from the named
// page elements, appending it, saving and restarting the values file, and the protocol header
// texts of "main2.ein" (read, changed for one channel, written back line for line, or refused).

#include "page_fixture.h"

#include "common/cp1252.h"
#include "common/paths.h"
#include "tests/support/fakelink.h"
#include "zeptor/project/formatsettings.h"
#include "zeptor/visualisation/pagecomponents.h"
#include "zeptor/visualisation/sensordata.h"

#include <QDir>
#include <QFileInfo>

namespace zeptor::test {
namespace {

const QByteArray kProgram = "EIDA;1 PSUM;A;0 ZWSP ENDE;0.1\nSTOP\n";
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30, 9));

struct Sensor : PageFixture {
    /// A page with an indicator, a status picture, a meter and a bar, none of them bound.
    void page()
    {
        openPages(kProgram);
        layout(1, {element("TAbValueInd", "Temp", 0, 0, 60, 30, 13), element("TMultiBild", "Status", 70, 0, 40, 40, 11),
                   element("TAbHMeter", "Meter", 0, 40, 80, 30, 18), element("TAbBar", "Druck", 90, 40, 20, 60, 14)});
        layout(2, {});
        tech().InitUser_fenster();
        ASSERT_TRUE(tech().pageLoaded());
        el("Temp").setValue(12.5f);
        el("Status").SetStatus(2);
        el("Meter").setValue(9.0f);
        el("Druck").setValue(-0.125f);
    }
    QString file(const QString& name) const { return ddc::dirOf(g.Simfile) + name; }
    void write(const QString& name, const QByteArray& text) const { ddc::test::writeAll(file(name), text); }
    QByteArray read(const QString& name) const { return ddc::test::readAll(file(name)); }
    SensorData sensor() { return SensorData(*v); }
};

TEST_F(Sensor, TheLineHoldsTheSensorTheTimeAndTheNamedValues)
{
    page();
    write("Sensorname.not", "erste Zeile\r\nS17\r\n");
    write("SensDat.ddt", "Temp\r\nStatus\r\nMeter\r\nUnbekannt\r\nDruck\r\ntemp\r\n");
    write("SensDatWerte.ddt", "Kopfzeile\r\n");
    const std::optional<QString> line = sensor().NOxSensordatenspeichern1Click(kNow);
    // The meter (kind 18) and an unknown name give 0; names compare with their case.
    const QString expected = "S17, 05.03.2024 14:30:09, 12.50000, 2.00000, 0.00000, 0.00000, -0.12500, 0.00000, ";
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, expected);
    EXPECT_EQ(read("SensDatWerte.ddt"), "Kopfzeile\r\n" + expected.toLatin1() + "\r\n");
    // In simulation the request for the controller has no server: nothing posted.
    EXPECT_EQ(main.VisuZuStand, vzNone);
}

TEST_F(Sensor, WhatTheLineLacksWithoutItsFiles)
{
    page();
    write("SensDatWerte.ddt", "Kopf\r\n");
    // No names file: no values; no sensor file: no name and time.
    write("Sensorname.not", "x\r\nS9\r\n");
    EXPECT_EQ(sensor().NOxSensordatenspeichern1Click(kNow), std::optional<QString>("S9, 05.03.2024 14:30:09, "));
    QFile::remove(file("Sensorname.not"));
    write("SensDat.ddt", "Temp\r\n");
    EXPECT_EQ(sensor().NOxSensordatenspeichern1Click(kNow), std::optional<QString>("12.50000, "));
    // The names file's first 33 lines count; the line of 40 names has 33 values.
    QByteArray names;
    for (int i = 0; i < 40; ++i)
        names += (i == 35 ? "Temp" : "N" + QByteArray::number(i)) + "\r\n";
    write("SensDat.ddt", names);
    const std::optional<QString> l = sensor().NOxSensordatenspeichern1Click(kNow);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->count(", "), 33);
    EXPECT_FALSE(l->contains("12.5"));
    // The system's decimal separator.
    pageFormats().DecimalSeparator = QLatin1Char(',');
    write("SensDat.ddt", "Temp\r\n");
    EXPECT_EQ(sensor().NOxSensordatenspeichern1Click(kNow), std::optional<QString>("12,50000, "));
    pageFormats().DecimalSeparator = QLatin1Char('.');
    // No values file: the line is dropped, nothing created.
    const QByteArray before = read("SensDatWerte.ddt");
    QFile::remove(file("SensDatWerte.ddt"));
    EXPECT_EQ(sensor().NOxSensordatenspeichern1Click(kNow), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(file("SensDatWerte.ddt")));
    EXPECT_TRUE(dialogs.messages.empty());
    // Outside the technology view nothing happens.
    ddc::test::writeAll(file("SensDatWerte.ddt"), before);
    g.AusgModus = 0;
    EXPECT_EQ(sensor().NOxSensordatenspeichern1Click(kNow), std::nullopt);
    EXPECT_EQ(read("SensDatWerte.ddt"), before);
}

TEST_F(Sensor, ValueTextsKeepSevenDigits)
{
    FormatSettings f;
    const struct { double v; const char* text; } cases[] = {
        {12.5, "12.50000"}, {2, "2.00000"}, {0, "0.00000"}, {-0.125, "-0.12500"}, {1234.5678, "1234.56800"},
        {0.000001, "0.00000"}, {12345678.0, "1.234568E+07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sensorValueText(c.v, f), c.text) << c.v;
}

TEST_F(Sensor, InMasterSlaveTheLineAsksTheAdspControllerFirst)
{
    for (std::uint8_t proz : {1, 0}) {
        SCOPED_TRACE(int(proz));
        g.process_flg = MS;
        g.Proz_Typ = proz;
        page();
        FakeLink link(*v);
        write("SensDat.ddt", "Temp\r\n");
        write("SensDatWerte.ddt", "Kopf\r\n");
        main.VisuZuStand = vzNone;
        ASSERT_TRUE(sensor().NOxSensordatenspeichern1Click(kNow));
        EXPECT_EQ(main.VisuZuStand, vz_Nox);
        link.reply();
        if (proz == 1) {
            EXPECT_TRUE(link.served.contains("Nox"));
            EXPECT_EQ(link.sent, QStringList{"0=0"});
            EXPECT_EQ(main.VisuZuStand, vzNone);
        } else {
            EXPECT_EQ(main.VisuZuStand, vz_Nox);   // the 80C166 type leaves it pending
            EXPECT_TRUE(link.sent.isEmpty());
        }
    }
}

// ---- A new values file --------------------------------------------------------------------------

struct NewValues : Sensor {
    QByteArray values = [] {
        QByteArray b = "Sensor, Zeit, Werte\r\n";
        for (int i = 1; i <= 10; ++i)
            b += "S17, 05.03.2024 14:30:" + QByteArray::number(i).rightJustified(2, '0') + ", " + QByteArray::number(i) + ".00000, \r\n";
        return b;
    }();
    void SetUp() override
    {
        page();
        write("SensDatWerte.ddt", values);
    }
    QString nox() const { return ddc::dirOf(g.Simfile) + "NOx/"; }
};

TEST_F(NewValues, TheValuesAreSavedReadOnlyAndTheFileStartsAgain)
{
    dialogs.answers.push_back(ddc::MsgButton::Ok);
    dialogs.files.push_back(nox() + "lauf1");
    sensor().NeueNOxDateibeginnen1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Die momentane Sensordatei wird gelöscht \rund eine leere erzeugt. Sie können alle "
                                        "Daten in eine \r *.csv - Datei speichern. Wenn Sie das wollen - OK ");
    EXPECT_EQ(dialogs.messages[0].icon, ddc::MsgIcon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, ddc::MsgButton::OkCancel);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].caption, "Sensordaten speichern");
    EXPECT_EQ(dialogs.fileRequests[0].dir, nox());
    EXPECT_EQ(dialogs.fileRequests[0].filter, "Sensodaten *.csv|*.csv|Alle Dateien (*.*)|*.*");
    EXPECT_TRUE(QFileInfo(nox()).isDir());
    EXPECT_EQ(ddc::test::readAll(nox() + "lauf1.csv"), values);
    EXPECT_FALSE(QFileInfo(nox() + "lauf1.csv").permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    EXPECT_EQ(read("SensDatWerte.ddt"), "Sensor, Zeit, Werte\r\n\r\n\r\n");
}

TEST_F(NewValues, NamesWithCsvAnywhereAreTakenAsTheyAre)
{
    const struct { const char* chosen; const char* written; } cases[] = {
        {"a.csv.bak", "a.csv.bak"}, {"a", "a.csv"}, {"b.CSV", "b.CSV.csv"}, {"c.csv", "c.csv"},
    };
    for (const auto& c : cases) {
        write("SensDatWerte.ddt", values);
        dialogs.clear();
        dialogs.answers.push_back(ddc::MsgButton::Ok);
        dialogs.files.push_back(nox() + c.chosen);
        sensor().NeueNOxDateibeginnen1Click();
        EXPECT_EQ(ddc::test::readAll(nox() + c.written), values) << c.chosen;
    }
}

TEST_F(NewValues, CancelOrAFailedCopyLeavesTheValuesAsTheyWere)
{
    // Cancel in the question: not even the save dialog.
    dialogs.answers.push_back(ddc::MsgButton::Cancel);
    sensor().NeueNOxDateibeginnen1Click();
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_EQ(read("SensDatWerte.ddt"), values);
    // Cancel in the save dialog: no copy, no reset.
    dialogs.clear();
    dialogs.answers.push_back(ddc::MsgButton::Ok);
    sensor().NeueNOxDateibeginnen1Click();
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(read("SensDatWerte.ddt"), values);
    // A copy that fails (its folder is gone): the reason, no reset.
    dialogs.clear();
    dialogs.answers.push_back(ddc::MsgButton::Ok);
    dialogs.files.push_back(nox() + "fehlt/lauf2");
    sensor().NeueNOxDateibeginnen1Click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.contains("lauf2.csv")) << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(read("SensDatWerte.ddt"), values);
    // No values file: said so after the question, nothing created.
    QFile::remove(file("SensDatWerte.ddt"));
    dialogs.clear();
    dialogs.answers.push_back(ddc::MsgButton::Ok);
    sensor().NeueNOxDateibeginnen1Click();
    EXPECT_TRUE(dialogs.fileRequests.empty());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Die Datei \"" + file("SensDatWerte.ddt") + "\" ist nicht vorhanden.");
    EXPECT_FALSE(QFileInfo::exists(file("SensDatWerte.ddt")));
}

// ---- main2.ein ----------------------------------------------------------------------------------

/// A header text built line by line: 25 texts, 5 compound lines, comment sections of `comments`
/// lines each closed by "%%%" (`separators` of them), 5 pictures, the two testing lines and
/// `rest` number lines.
QStringList headerLines(int comments, int separators, int rest)
{
    QStringList l;
    for (int p = 1; p <= 5; ++p)
        for (int i = 1; i <= 5; ++i)
            l << QString("Text %1.%2").arg(p).arg(i);
    l << "1 " << "" << "3 " << "" << "";
    for (int s = 1; s <= 5; ++s) {
        for (int c = 1; c <= comments; ++c)
            l << QString("Kommentar %1.%2").arg(s).arg(c);
        if (s <= separators)
            l << "%%%";
    }
    for (int p = 1; p <= 5; ++p)
        l << QString("C:\\Bilder\\Aufbau%1.bmp").arg(p);
    l << QString::fromUtf8("Prüf GmbH") << "Labor 4";
    for (int r = 1; r <= rest; ++r)
        l << QString::number(r * 10);
    return l;
}
QByteArray text(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += ddc::toCp1252Bytes(l) + "\r\n";
    return b;
}

struct Header : PageFixture {
    QString path;
    void SetUp() override
    {
        openPages(kProgram);
        for (int p = 1; p <= 6; ++p)
            layout(p, {});
        tech().InitUser_fenster();
        path = g.CurrentDir + "main2.ein";
        panel = std::make_unique<ProtocolPanelLogic>(*v);
    }
    std::unique_ptr<ProtocolPanelLogic> panel;
};

TEST_F(Header, OkOnPage2ChangesItsTextsAndTheTestingLinesAndNothingElse)
{
    QStringList lines = headerLines(3, 5, 27);
    ddc::test::writeAll(path, text(lines));
    tech().GeheZuSeite_U(2);
    ProtocolPanelLogic p(*v);
    ASSERT_TRUE(p.open());
    EXPECT_EQ(p.fields.Zeilenzahl, 20);   // 15 lines and 5 separators
    EXPECT_TRUE(p.fields.readWhole);
    const std::array<QString, 7> shown = p.edits();
    EXPECT_EQ(shown[0], "Text 2.1");
    EXPECT_EQ(shown[4], "Text 2.5");
    EXPECT_EQ(shown[5], QString::fromUtf8("Prüf GmbH"));
    EXPECT_EQ(shown[6], "Labor 4");
    const std::array<QString, 7> edits = {"Firma B", QString::fromUtf8("Muster Ä"), "Zug", "4711", "Meier", "Neu GmbH", "Labor 9"};
    ASSERT_TRUE(p.ok(edits));
    // Lines 6..10 (channel 2) and the two testing lines change; rest lines after the 25th go.
    for (int i = 0; i < 5; ++i)
        lines[5 + i] = edits[static_cast<std::size_t>(i)];
    const qsizetype fa = lines.indexOf(QString::fromUtf8("Prüf GmbH"));
    lines[fa] = "Neu GmbH";
    lines[fa + 1] = "Labor 9";
    lines.removeLast();
    lines.removeLast();
    EXPECT_EQ(ddc::test::readAll(path), text(lines));
    // The page was changed to itself.
    EXPECT_EQ(tech().ZiffU, 2);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Header, AFileNotReadWholeIsNeverWrittenOver)
{
    const struct { const char* what; QStringList lines; } cases[] = {
        {"four separators", headerLines(3, 4, 25)},
        {"cut in the texts", headerLines(3, 5, 25).mid(0, 12)},
        {"more than 500 comment lines", headerLines(100, 5, 25)},
        {"more than 30 rest lines", headerLines(3, 5, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = text(c.lines);
        ddc::test::writeAll(path, bytes);
        dialogs.clear();
        tech().GeheZuSeite_U(1);
        ProtocolPanelLogic p(*v);
        ASSERT_TRUE(p.open());
        EXPECT_FALSE(p.fields.readWhole);
        EXPECT_FALSE(p.ok(p.edits()));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, ProtocolPanelLogic::notWholeText(path));
        EXPECT_EQ(ddc::test::readAll(path), bytes);
    }
    // 500 comment lines with their separators are whole.
    ddc::test::writeAll(path, text(headerLines(99, 5, 25)));
    ProtocolPanelLogic p(*v);
    ASSERT_TRUE(p.open());
    EXPECT_EQ(p.fields.Zeilenzahl, 500);
    EXPECT_TRUE(p.fields.readWhole);
}

TEST_F(Header, OnlyPages1To5HaveHeaderTextsAndAMissingFileIsNotCreated)
{
    tech().GeheZuSeite_U(6);
    ASSERT_FALSE(panel->open());
    EXPECT_EQ(dialogs.texts(), QStringList{ProtocolPanelLogic::noChannelText()});
    EXPECT_FALSE(panel->ok(panel->edits()));
    // A missing file: the panel opens with the texts held; OK writes nothing but shows the page again.
    tech().GeheZuSeite_U(3);
    ddc::test::writeAll(path, text(headerLines(1, 5, 25)));
    ASSERT_TRUE(panel->open());
    EXPECT_EQ(panel->edits()[0], "Text 3.1");
    QFile::remove(path);
    ASSERT_TRUE(panel->open());
    EXPECT_EQ(panel->edits()[0], "Text 3.1");   // kept between openings
    EXPECT_TRUE(panel->ok(panel->edits()));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The file's name is found without regard to case.
    ddc::test::writeAll(g.CurrentDir + "MAIN2.EIN", text(headerLines(1, 5, 25)));
    EXPECT_EQ(panel->path(), g.CurrentDir + "MAIN2.EIN");
}

} // namespace
} // namespace zeptor::test
