/*
 * Checks how MspFile reads, completes, creates and writes the twelve-line parameter file beside a
 * simulation file, and the label file with the ending .io. The fixture's MspFile works on the
 * shared Pelk1glb, so a test steers it by changing Simfile or EchtzeitParamStr between calls.
 * Tests put raw bytes into a temporary directory, call the method and compare lines, bytes on disk
 * and the messages caught by the scripted dialogs. The MspLines tests need none of that, as they
 * call static conversions.
 */
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/project/mspfile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::TempDir;

namespace {

// A dial-out line: the number filled with "+" to 29 characters.
QString filled(const char* number)
{
    return QString::fromLatin1(number).leftJustified(29, QLatin1Char('+'));
}

const QStringList kStandard = {"KELPI    ", filled("123"), "01", "10000", "1110000000", "1000000000",
                               "0000000000", "20", "0", "0", "0.01", "0.1"};

QByteArray crlf(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += l.toLatin1() + "\r\n";
    return b;
}

QStringList lines(const MspFile& m)
{
    QStringList l;
    for (int n = 1; n <= 12; ++n)
        l << m.line(n);
    return l;
}

struct Msp : ::testing::Test {
    TempDir tmp;
    ddc::test::ScriptedDialogs dlg;
    Pelk1glb g;
    // Bound to g, which is therefore declared before it and outlives it.
    MspFile msp{g};
    QString dir;
    void SetUp() override
    {
        dir = tmp.path() + "mein projekt/";
        QDir().mkpath(dir);
        g.CurrentDir = dir;
        g.Simfile = dir + "Anlage.ddt";
        g.EchtzeitParamStr = " 1";
    }
};

struct FormCase {
    const char* what;
    QByteArray file;
    QStringList expected;
};

TEST_F(Msp, ReadsEachFormOfTheFile)
{
    const QStringList twelve = {"KELPI12345", filled("0301234"), "99", "00125", "1010101010", "0101010101",
                                "1100000000", "20", "1", "4", "0.5", "0.25"};
    QStringList withOwnCycle = twelve;
    withOwnCycle[2] = "01"; // line 3 always follows the configured base cycle
    QStringList eleven = twelve.mid(0, 9) + QStringList{"0.5", "0.25"};
    QStringList elevenRead = withOwnCycle.mid(0, 9) + QStringList{"0", "0.5", "0.25"};
    const FormCase cases[] = {
        {"twelve lines", crlf(twelve), withOwnCycle},
        {"the older eleven-line form gets a line 10", crlf(eleven), elevenRead},
        {"ten lines get the fills", crlf(twelve.mid(0, 10)), withOwnCycle.mid(0, 10) + QStringList{"0.1", "0.01"}},
        {"empty lines 10 to 12 are filled", crlf(twelve.mid(0, 9) + QStringList{"", "", ""}),
         withOwnCycle.mid(0, 9) + QStringList{"0", "0.1", "0.01"}},
        {"lines after the twelfth are not read", crlf(twelve + QStringList{"dreizehn"}), withOwnCycle},
        {"line ends without CR", crlf(twelve).replace("\r\n", "\n"), withOwnCycle},
        {"no line end after the last line", crlf(twelve).chopped(2), withOwnCycle},
    };
    // One msp object reads all cases in turn, so a value left over from the case before would
    // show. The ten-line case, for one, must not keep the 0.5 and 0.25 read just before it.
    for (const FormCase& c : cases) {
        ddc::test::writeAll(dir + "Anlage.msp", c.file);
        msp.ReadMSP();
        EXPECT_EQ(lines(msp), c.expected) << c.what;
        EXPECT_TRUE(msp.loaded()) << c.what;
    }
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(Msp, LineThreeFollowsTheBaseCycle)
{
    // The three forms part where the cycle begins with a point: ".2" is read as 02, stays .2 in
    // the standard file and becomes 00 when a target is chosen. A leading blank becomes 0 in each
    // form.
    struct {
        const char* cycle;
        const char* read;     // as a read sets it
        const char* standard; // as the standard file has it
        const char* target;   // as choosing a target sets it
    } cases[] = {{" 1", "01", "01", "01"}, {"10", "10", "10", "10"}, {".2", "02", ".2", "00"}, {" 6", "06", "06", "06"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MspFile::baseCycleLine(c.cycle), c.read) << c.cycle;
        EXPECT_EQ(MspFile::defaultLine(3, c.cycle), c.standard) << c.cycle;
        EXPECT_EQ(MspFile::targetBaseCycleLine(c.cycle), c.target) << c.cycle;
    }
}

TEST_F(Msp, AMissingFileIsCreatedInTheStandardForm)
{
    g.EchtzeitParamStr = ".2";
    msp.ReadMSP();
    ASSERT_EQ(dlg.texts(), QStringList{"*.msp File nicht vorhanden! Es wird ein File in Standardform angelegt "});
    QStringList file = kStandard;
    file[2] = ".2";
    EXPECT_EQ(ddc::test::readAll(dir + "Anlage.msp"), crlf(file));
    // Read back, line 3 takes the read form and the standard's lines 11 and 12 stay.
    QStringList read = kStandard;
    read[2] = "02";
    EXPECT_EQ(lines(msp), read);
}

TEST_F(Msp, AFileNamedInAnotherCaseIsUsed)
{
    ddc::test::writeAll(dir + "ANLAGE.MSP", crlf(kStandard));
    msp.ReadMSP();
    EXPECT_TRUE(dlg.messages.empty());
    msp.line(4) = "00125";
    ASSERT_TRUE(msp.WriteMsp());
    EXPECT_FALSE(QFile::exists(dir + "Anlage.msp"));
    EXPECT_TRUE(ddc::test::readAll(dir + "ANLAGE.MSP").contains("\r\n00125\r\n"));
}

// The word counts in any case and anywhere in the file name, as mein_noname.ddt shows. The read
// and both writing calls give one message each and create nothing.
TEST_F(Msp, ANonameRunFileHasNoParameterFile)
{
    for (const char* name : {"NONAME.DDT", "Noname.ddt", "mein_noname.ddt"}) {
        dlg.clear();
        g.Simfile = dir + name;
        msp.ReadMSP();
        EXPECT_FALSE(msp.WriteMsp());
        EXPECT_FALSE(msp.NEUMsp());
        EXPECT_EQ(dlg.texts(), (QStringList{"Sim.-file auswählen - sonst entsteht kein *.msp File!", "Es konnte kein *.msp File angelegt werden!",
                                            "Es konnte kein *.msp File angelegt werden!"}))
            << name;
    }
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
    // Only the file name counts: a directory of that name is no reason.
    g.Simfile = tmp.path() + "NONAME projekte/Anlage.ddt";
    QDir().mkpath(tmp.path() + "NONAME projekte");
    EXPECT_FALSE(msp.noName());
}

TEST_F(Msp, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    g.Simfile = dir + "fehlt/Anlage.ddt";
    // Nothing has been read here, so the lines are filled by hand; the write then fails because
    // the directory "fehlt" does not exist.
    for (int n = 1; n <= 12; ++n)
        msp.line(n) = kStandard[n - 1];
    EXPECT_FALSE(msp.WriteMsp());
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Die Datei \"" + dir + "fehlt/Anlage.msp\" kann nicht geschrieben werden:\r"))
        << dlg.messages[0].text.toStdString();

    // A file that is in the way as a directory stays, and so does nothing else change.
    g.Simfile = dir + "Anlage.ddt";
    QDir().mkpath(dir + "Anlage.msp");
    EXPECT_FALSE(msp.WriteMsp());
    EXPECT_TRUE(QFileInfo(dir + "Anlage.msp").isDir());
}

TEST_F(Msp, FlagsOfLineSeven)
{
    msp.line(7) = "0";
    EXPECT_FALSE(msp.flag(7, 2));
    // Places count from 1. Place 2 lies beyond the one-character line: it reads as false, and
    // setting it lengthens the line to 01. The later calls lead over 11 to 10, as clearing keeps
    // the length.
    msp.setFlag(7, 2, true);
    EXPECT_EQ(msp.line(7), "01");
    EXPECT_TRUE(msp.flag(7, 2));
    msp.setFlag(7, 1, true);
    msp.setFlag(7, 2, false);
    EXPECT_EQ(msp.line(7), "10");
}

TEST(MspLines, DialOutNumberAndItsDisplay)
{
    const std::pair<const char*, QString> toLine[] = {
        {"", filled("")},
        {"0301234", filled("0301234")},
        {"030 1234", filled("030")},     // stops at the blank
        {"+49301234", filled("+49301234")}, // the first character is always taken
        {" 123", filled(" 123")},       // a leading blank is kept, the digits after it too
        {"0123456789012345678901234567890123", "01234567890123456789012345678"},
        {"12A4", filled("12A4")},
    };
    for (const auto& [edit, line] : toLine)
        EXPECT_EQ(MspFile::dialOutLine(edit), line) << edit;
    EXPECT_EQ(MspFile::dialOutDisplay(filled("123")), "123" + QString(26, ' '));
    EXPECT_EQ(MspFile::dialOutDisplay("0-30"), "0 30");
    EXPECT_EQ(MspFile::dialOutDisplay(QString(40, '9')), QString(29, '9'));
    // The display typed back in gives the same line.
    EXPECT_EQ(MspFile::dialOutLine(MspFile::dialOutDisplay(filled("0301234"))), filled("0301234"));
}

TEST(MspLines, SampleTimeInUnitsOf1By625Ms)
{
    struct {
        long double ms;
        std::int64_t units; // ms x 625, rounded to the nearest, ties to even; never below 63
        const char* line;
    } cases[] = {
        {16.0L, 10000, "10000"}, {0.2L, 125, "00125"}, {100.0L, 62500, "62500"},
        {0.1L, 63, "00063"},     // 62.5 would round to 62, below the limit
        {0.5L, 312, "00312"},    // 312.5: ties to even
        {2.5L, 1562, "01562"},   // 1562.5
        {1.5L, 938, "00938"},    // 937.5
        {0.1008L, 63, "00063"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MspFile::sampleTimeUnits(c.ms), c.units) << static_cast<double>(c.ms);
        EXPECT_EQ(MspFile::sampleTimeLine(c.units), c.line);
    }
    EXPECT_EQ(*MspFile::sampleTimeMs("10000"), 16.0L);
    EXPECT_EQ(*MspFile::sampleTimeMs("00125"), 0.2L);
    // Digits alone count, so an exponent is refused, and so are an empty text and a number too
    // large for 64 bits.
    EXPECT_FALSE(MspFile::sampleTimeMs("1E4"));
    EXPECT_FALSE(MspFile::sampleTimeMs(""));
    EXPECT_FALSE(MspFile::sampleTimeMs("99999999999999999999"));
}

TEST_F(Msp, DriverLabels)
{
    // Twenty captions, inputs from index 0 and outputs up to index 19.
    MspFile::DriverCaptions c = MspFile::defaultDriverCaptions();
    EXPECT_EQ(c[0], "Eingangstreiber 1");
    EXPECT_EQ(c[19], "Ausgangstreiber 10");
    EXPECT_FALSE(msp.readDriverLabels(c));

    // The file is Latin-1, hence the single byte E4 for the umlaut. The second line is cut to 20
    // characters. The blank third line counts as a label and empties its caption, while missing
    // lines change nothing.
    ddc::test::writeAll(dir + "Anlage.io", "Pumpe\r\nVentil mit sehr langem Namen\r\n\r\nL\xe4ufer\r\n");
    ASSERT_TRUE(msp.readDriverLabels(c));
    EXPECT_EQ(c[0], "Pumpe");
    EXPECT_EQ(c[1], "Ventil mit sehr lang");
    EXPECT_EQ(c[2], "");
    EXPECT_EQ(c[3], "Läufer");
    EXPECT_EQ(c[4], "Eingangstreiber 5"); // lines the file lacks keep theirs

    ASSERT_TRUE(msp.writeDriverLabels(c));
    const QByteArray written = ddc::test::readAll(dir + "Anlage.io");
    EXPECT_TRUE(written.startsWith("Pumpe\r\nVentil mit sehr lang\r\n\r\nL\xe4ufer\r\nEingangstreiber 5\r\n"));
    EXPECT_EQ(written.count("\r\n"), 20);

    g.Simfile = dir + "fehlt/Anlage.ddt";
    EXPECT_FALSE(msp.writeDriverLabels(c));
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_TRUE(dlg.messages[0].text.startsWith("Die Datei \"" + dir + "fehlt/Anlage.io\" kann nicht geschrieben werden:\r"));
}

} // namespace
