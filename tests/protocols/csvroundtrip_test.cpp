// A protocol of the ADSP 2191 type from end to end: Zeptor's link turns the four incoming flash
// blocks of channel 1 into its CSV file, and Qvxview's protocol window reads that file back. The
// image is the crafted one of tests/link/golden/make_protocol_fixture.py (three records: a
// control deviation, a parameter change and the end mark); the label file here is our own. Every
// expected value below is worked out by hand from the image and the label file.
#include "qvxview/protocols/csvprotocol.h"

#include "zeptor/link/protocolcsv.h"

#include "common/fileio.h"

#include "tests/protocols/protocolfixture.h"

#include <QDir>

using namespace qvxview;
using qvxview::test::ProtocolFixture;
using qvxview::test::RecordingPlotters;

namespace {

const QString kFixtures = QStringLiteral(DDC_FIXTURES "/protocols/");

// Rows 5..9 of the table. The value fields of record 0 are 0x0400, 0xFC00 and 0x0800 (1, -1 and 2
// before the factors), so row 8 gives 0,500 and row 9 gives 3,000.
const QByteArray kLabels = "Zyklen; \r\n\r\nSollzyklen; \r\n\r\nKraft max [N]; \r\n2.5\r\nWeg [mm]; \r\n-0.5\r\nModul; \r\n1.5\r\n";

struct CsvRoundTrip : ProtocolFixture {
    RecordingPlotters rec;
    zeptor::Pelk1glb g;
    zeptor::TfrmZeptorState st;

    CsvRoundTrip()
    {
        writeLibrary(19);
        writeLabels(20, 14);
        model = std::make_unique<ProtocolModel>(settings, globals, rec);
        // The project Zeptor converts for is the one Qvxview evaluates.
        g.CurrentDir = dir.path();
        g.Simfile = settings.RunFile;
        g.LastProtokoll = QStringLiteral("KEINES");
        g.ADSP_LastProtokoll = QStringLiteral("KEINES");
        write("MAIN.k1t", kLabels);
    }
    /// The link has read the four blocks of protocol 1 (blocks 4..7).
    void blocksOfChannel1()
    {
        const QByteArray image = *ddc::readFile(kFixtures + "adsp_protocol1.image");
        for (int b = 0; b < 4; ++b)
            write("Vom_Flash.f" + QString::number(zeptor::protocolFirstBlock(1) + b), image.mid(b * 16384, 16384));
        st.ProtoNummer = 1;
        st.Dateiindex = static_cast<std::int16_t>(zeptor::protocolFirstBlock(1) + 3);
        st.Protokollzahl = 3;
    }
};

} // namespace

TEST_F(CsvRoundTrip, WhatTheLinkWritesTheProtocolWindowReads)
{
    struct Case {
        const char* how;
        bool fromVisualisation;
        QString chosen;
        QString written;  // the file of axis 2
    } cases[] = {
        {"chosen in the visualisation", true, dir.file("arch/pruef_K1.csv"), dir.file("arch/pruef_K2.csv")},
        {"without the visualisation", false, QString(), dir.file("protokoll/MAIN_p2.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        rec = RecordingPlotters{};
        model = std::make_unique<ProtocolModel>(settings, globals, rec);
        dlg.clear();
        blocksOfChannel1();
        st.VonVisualisAus = c.fromVisualisation;
        st.ADSP_ProtokollName = c.chosen;
        ASSERT_TRUE(zeptor::AlsCsvSpeichern(g, st, nullptr));
        ASSERT_TRUE(QFile::exists(c.written));

        model->FileNames[1] = c.written;
        ReadCsvProtocol(*model, c.written);
        EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();

        // Channel 1 is axis 2, found by the name and by the first line alike.
        EXPECT_EQ(model->FileNames[2], c.written);
        EXPECT_EQ(model->CsvFiles[2], c.written);
        for (int a : {1, 3, 4, 5})
            EXPECT_TRUE(model->page(a).title.isEmpty()) << a;
        const ProtocolPage& p = model->page(2);
        EXPECT_EQ(p.title, "Prüfbeginn Achse 2:  05.03. 2004  14:07:09");
        // The last record is the end mark; its first 32-bit value is 0.
        EXPECT_EQ(p.cycleCount, " 0");

        // Events: 1002 and 5000; the end mark 1004 makes no row.
        const ProtocolGrid& e = p.interruptions;
        EXPECT_EQ(e.RowCount(), 3);
        EXPECT_EQ(e.cell(0, 1), "1");
        EXPECT_EQ(e.cell(1, 1), " 05.03. 2004 14:07:09");
        EXPECT_EQ(e.cell(3, 1), "Regelabweichung zu groß; ");
        EXPECT_EQ(e.cell(0, 2), "2");
        EXPECT_EQ(e.cell(1, 2), " 12.11. 2023 08:30:00");
        EXPECT_EQ(e.cell(3, 2), "Parameteränderung");

        // Channel word 2 of the first record is 1: shut-down group A.
        EXPECT_TRUE(model->AxisCheckBoxes[2]);
        EXPECT_FALSE(model->AxisCheckBoxes[7]);
        EXPECT_EQ(p.headerEdits[6], "  2");

        // Row 10 is the second 32-bit value (0x2000 >> 12 = 2), row 11 is 60 / 0,5, row 12 the
        // module 3,000; the rows the image leaves 0 arrive as zeros in their own cuts.
        const ProtocolGrid& gr = p.parameters;
        EXPECT_EQ(gr.cell(1, 0), " 05.03.  14:07");
        const std::pair<int, const char*> rows[] = {
            {1, "0"},      {2, "0"},  {3, " 0,000"}, {4, " 0,00"}, {5, " 0,00"},    {6, " 0,00"}, {7, " 0,00"},
            {8, " 0,00"},  {9, " 0,000"}, {10, " 2"}, {11, "120"}, {12, "M3"}, {13, "0"}, {14, " 0,000"},
        };
        for (const auto& [row, text] : rows)
            EXPECT_EQ(gr.cell(1, row), QString(text)) << row;
        EXPECT_EQ(p.module, "Modul 2.3");
        EXPECT_TRUE(gr.cell(1, 15).isEmpty());

        // Row 10 changes twice: 2 -> 1048575 (0xFFFFFFFF >> 12) at the parameter change, then 0 at
        // the end mark. The reader takes at most seven characters of a row-10 field, so the seven
        // digits of 1048575 arrive cut to 104857.
        EXPECT_EQ(p.parametrisationCaption, "Parametrierung Achse 2       2  Umparametrierungen");
        EXPECT_EQ(gr.cell(2, 0), " 12.11. 08:30");
        EXPECT_EQ(gr.cell(2, 10), " 104857");
        EXPECT_EQ(gr.cell(2, 12), "M3");
        EXPECT_EQ(gr.cell(3, 0), " 00.00. 00:00");
        EXPECT_EQ(gr.cell(3, 10), " 0");

        // Curves: the first record (first field) is the first cycle, the end mark (last field) the
        // last. Record 0: ring 1 holds m / 2 at position 3, ring 2 holds -m / 4 at position 0 (0,5
        // rounds to even); the end mark: ring 1 is 0, ring 2 holds (m mod 7) * 100 / 1024 at
        // position 54, written with three decimals.
        const auto& s = rec.p[2][1].store;
        for (int k = 0; k <= 50; ++k) {
            EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k)].y, (k + 3) / 2.0) << k;
            EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k)].x, -k / 4.0) << k;
        }
        const double lastDisplacement[7] = {0, 0.098, 0.195, 0.293, 0.391, 0.488, 0.586};
        for (int k = 0; k <= 48; ++k) {
            EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k + 51)].y, 0) << k;
            EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k + 51)].x, lastDisplacement[k % 7]) << k;
        }
        EXPECT_EQ(rec.p[2][1].drawing(), (QStringList{"anzeigen", "Buttons_aus"}));
    }
}
