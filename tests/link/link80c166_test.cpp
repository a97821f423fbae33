// The 80C166 link's pure steps: the upload frame worked out by hand, the state read's evaluation
// and the state dialog, the error display, the value table and set commands, and the protocol
// file a read writes (its expected bytes come from tests/link/data/protocol/make_protocol_fixture.py).
#include "zeptor/link/frames.h"
#include "zeptor/link/protocol80c166.h"
#include "zeptor/link/slavestate80c166.h"
#include "zeptor/link/upload80c166.h"
#include "zeptor/link/values80c166.h"
#include "zeptor/project/mspfile.h"

#include "controller_model.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

// Reproducible bytes in which a shifted copy shows up: i * 7 repeats after 256 bytes, and i / 256
// moves each further page on by one. With seed 1, byte 0 is 31 and byte 256 is 32.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + seed * 31 + i / 256) & 0xFF);
    return b;
}

// Low byte first, whatever the byte order of the machine running the test: 2024 is 0x07E8 and
// gives E8 07.
QByteArray le16(int v)
{
    QByteArray b;
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
    return b;
}

/// 2024-03-05 14:07:09, a Tuesday (day 3 counted from Sunday).
const QDateTime kWhen(QDate(2024, 3, 5), QTime(14, 7, 9));
// Year, month, day, weekday, hour, minute and second as seven words, the 14 bytes that appear in
// the length sums below. Tuesday is 3 because Sunday counts as 1.
const QByteArray kTimeWords = le16(2024) + le16(3) + le16(5) + le16(3) + le16(14) + le16(7) + le16(9);

// The encoder takes a pointer to writable bytes, so it gets a copy and buf stays as the assembly
// left it. L is the payload length, not the size of the returned frame, which is 7 bytes larger.
QByteArray frameOf(const std::vector<std::uint8_t>& buf, std::uint16_t L)
{
    std::vector<std::uint8_t> copy = buf;
    const EncodedFrame e = encodeUpload80C166(copy.data(), copy.size(), L, FrameContext{});
    return QByteArray(reinterpret_cast<const char*>(e.frame.data()), static_cast<qsizetype>(e.frame.size()));
}

QByteArray withEmulatorCrc(QByteArray b)
{
    return b + le16(emulatorCrc(b));
}

} // namespace

// ---- The upload frame ---------------------------------------------------------------------------

TEST(Upload80C166, FramesOfTheThreeVariableSetSizesAsWorkedOutByHand)
{
    TempDir d;
    const QByteArray code = pattern(1000, 1);
    const QByteArray msp = pattern(100, 2);
    struct Case {
        int varSize;
        // L counts the program, 14 time bytes, the part of the set that is sent, the parameter
        // file and 5 closing bytes. Of the 619- and 1771-byte sets 461 bytes count, giving 1580;
        // the 523-byte set counts whole, giving 1642.
        int L;
        // What follows the parameter file inside the frame: the set's bytes behind its first 461
        // that the parameter file did not overwrite, or zeros when the set is sent whole.
        QByteArray tail;
    };
    const QByteArray var619 = pattern(619, 3), var1771 = pattern(1771, 4), var523 = pattern(523, 5);
    // The tail starts at 561 because the whole set is read into the buffer, while the parameter
    // file goes in 461 bytes behind its start and overwrites bytes 461 to 560. The 5 closing bytes
    // then cover bytes 561 to 565 of the set. Behind the 523-byte set nothing of it is left, so
    // zeros are expected.
    const Case cases[] = {
        {619, 1000 + 14 + 461 + 100 + 5, var619.mid(561, 5)},
        {1771, 1000 + 14 + 461 + 100 + 5, var1771.mid(561, 5)},
        {523, 1000 + 14 + 523 + 100 + 5, QByteArray(5, '\0')},
    };
    std::vector<std::uint8_t> buf(65536, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.varSize);
        // The 523-byte case depends on running after the 1771-byte one: its closing bytes lie at
        // 1637 to 1641 of the payload, where the larger set had put its own bytes.
        const QByteArray var = c.varSize == 619 ? var619 : c.varSize == 1771 ? var1771 : var523;
        // The buffer is the link's: the frame before (a 1771-byte set) must leave nothing behind.
        UploadAssembly a(buf);
        // The order of calls fixes the layout: program, time, set and parameter file go in one
        // behind the other, and finish() closes the payload. The true passed with the .VAR file
        // marks the variable set, whose share of L can be smaller than the file.
        ASSERT_EQ(a.READFILE(d.write("P.DDC", code)), UploadRead::Appended);
        a.Time_toSlave(kWhen);
        ASSERT_EQ(a.READFILE(d.write("P.VAR", var), true), UploadRead::Appended);
        ASSERT_EQ(a.READFILE(d.write("P.MSP", msp)), UploadRead::Appended);
        ASSERT_TRUE(a.finish());
        EXPECT_EQ(a.L(), c.L);
        const QByteArray payloadSet = c.varSize == 523 ? var : var.left(461);
        const QByteArray expected = withEmulatorCrc(QByteArrayLiteral("\x22\x11\xDC") + le16(c.L) + code + kTimeWords +
                                                    payloadSet + msp + c.tail);
        const QByteArray frame = frameOf(buf, a.L());
        // The 7 bytes beyond L are three header bytes, two for L itself and two for the CRC.
        EXPECT_EQ(frame.size(), c.L + 7);
        EXPECT_EQ(frame, expected);
    }
}

TEST(Upload80C166, TheCaseOf1580BytesSends1587)
{
    TempDir d;
    std::vector<std::uint8_t> buf(65536, 0);
    UploadAssembly a(buf);
    a.READFILE(d.write("P.DDC", pattern(1000, 9)));
    a.Time_toSlave(kWhen);
    a.READFILE(d.write("P.VAR", pattern(619, 8)), true);
    a.READFILE(d.write("P.MSP", pattern(100, 7)));
    ASSERT_TRUE(a.finish());
    const QByteArray frame = frameOf(buf, a.L());
    ASSERT_EQ(frame.size(), 1587);
    // 1580 is 0x062C, so the length field reads 2c 06. The CRC then covers the 1585 bytes in front
    // of it, header and length included.
    EXPECT_EQ(hex(frame.left(5)), "22 11 dc 2c 06");
    EXPECT_EQ(frame.right(2), le16(emulatorCrc(frame.left(1585))));
}

TEST(Upload80C166, MissingShortAndTooLongFilesAreReportedAndNothingFitsThatWouldNot)
{
    TempDir d;
    std::vector<std::uint8_t> buf(65536, 0);
    {
        UploadAssembly a(buf);
        EXPECT_EQ(a.READFILE(d.file("nicht-da.DDC")), UploadRead::Missing);
        EXPECT_EQ(a.counter(), 0);
    }
    {
        // 65000 bytes of program and a set of 1771 bytes read whole at its place: beyond the buffer.
        UploadAssembly a(buf);
        EXPECT_EQ(a.READFILE(d.write("big.DDC", pattern(65000, 1))), UploadRead::Appended);
        a.Time_toSlave(kWhen);
        // The check has to use the full file size: 65000 + 14 + 1771 = 66785 exceeds the 65536
        // bytes of the buffer. Counting just the 461 bytes that are sent would give 65475 and seem
        // to fit.
        EXPECT_EQ(a.READFILE(d.write("big.VAR", pattern(1771, 2)), true), UploadRead::TooLong);
        EXPECT_FALSE(a.finish());
        EXPECT_TRUE(a.tooLong());
    }
    {
        // L = 65529 is the last length whose frame (L + 7 bytes) fits; one more is refused.
        UploadAssembly a(buf);
        // 65510 program bytes + 14 + 5 = 65529, and 65529 + 7 = 65536 fills the buffer exactly.
        a.READFILE(d.write("fit.DDC", pattern(65529 - 5 - 14, 3)));
        a.Time_toSlave(kWhen);
        EXPECT_TRUE(a.finish());
        EXPECT_EQ(a.L(), 65529);
        UploadAssembly b(buf);
        // One more program byte makes L 65530 and the frame 65537 bytes. The file alone still
        // fits, so it is finish() that has to refuse.
        b.READFILE(d.write("over.DDC", pattern(65529 - 5 - 14 + 1, 3)));
        b.Time_toSlave(kWhen);
        EXPECT_FALSE(b.finish());
    }
    EXPECT_TRUE(uploadTooLongText(65530).contains(QStringLiteral("65530 Bytes")));
}

TEST(Upload80C166, TheListingsCrcGoesIntoCharactersFiveToNineOfLineOne)
{
    TempDir d;
    ScriptedDialogs dialogs;
    Pelk1glb g;
    g.Simfile = d.file("Anlage.ddt");
    g.EchtzeitParamStr = QStringLiteral("10");
    const QByteArray listing = QByteArrayLiteral("SYMB 0100\r\nWERT 0102\r\n");
    d.write("Anlage.REF", listing);
    d.write("Anlage.msp", QByteArrayLiteral("KELPI    \r\n1+++\r\n10\r\n10000\r\n1\r\n1\r\n00\r\n20\r\n0\r\n2\r\n1\r\n1\r\n"));
    MspFile msp(g);
    EXPECT_EQ(REFCRC_TO_MSP(g.Simfile, msp), RefCrcResult::Written);
    const QString digits = QString::number(emulatorCrc(listing)).rightJustified(5, QLatin1Char('0'));
    EXPECT_TRUE(d.read("Anlage.msp").startsWith(("KELP" + digits + "\r\n").toLatin1()));
    EXPECT_TRUE(dialogs.messages.empty());
    // A line shorter than four characters is filled up with blanks so that the digits still start
    // at character five. Text from character ten on is kept, as "rest" shows in the next check.
    EXPECT_EQ(lineWithRefCrc(QStringLiteral("AB"), QStringLiteral("01234")), QStringLiteral("AB  01234"));
    EXPECT_EQ(lineWithRefCrc(QStringLiteral("KELPI    rest"), QStringLiteral("65535")), QStringLiteral("KELP65535rest"));

    // Without a listing: "Es fehlt: " and the parameter file as it was.
    QFile::remove(d.file("Anlage.REF"));
    // The file already carries the digits of the first write. Finding it unchanged proves that a
    // missing listing neither clears nor replaces them.
    const QByteArray before = d.read("Anlage.msp");
    EXPECT_EQ(REFCRC_TO_MSP(g.Simfile, msp), RefCrcResult::RefMissing);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Es fehlt: ") + d.file("Anlage.REF"));
    EXPECT_EQ(d.read("Anlage.msp"), before);
}

// ---- The state read and its dialog --------------------------------------------------------------

TEST(SlaveState80C166, TheFirstReplySetsTheBitWordsLaterOnesCountChangesAndOrTheWords)
{
    StateRead80C166 s;
    // Starting from 0xFFFF tells setting from OR-ing: if the first reply were OR-ed in, both words
    // would stay 0xFFFF.
    std::uint16_t w1 = 0xFFFF, w2 = 0xFFFF;
    StatusFields r;
    r.bars = {1, 2, 3, 4, 5, 6, 7, 8};
    r.Bitwort1 = 0x0002;
    r.Bitwort2 = 0x0010;
    // The highest bit goes to the lowest index, so 0x8001 sets both ends of Zustand and nothing
    // between them.
    r.AANERROR = 0x8001;
    s.Ist = 1;
    SLAVE_ZUSTAND(s, r, w1, w2);
    EXPECT_EQ(w1, 0x0002);
    EXPECT_EQ(w2, 0x0010);
    EXPECT_EQ(s.Runslave, 0);
    EXPECT_EQ(s.Zustand[0], 1);    // bit 15
    EXPECT_EQ(s.Zustand[15], 1);   // bit 0
    EXPECT_EQ(s.Zustand[1], 0);
    // The second reply is compared with the bars of the first. r is reused, so just bars[2] and
    // bars[7] differ and Runslave becomes 2.
    s.Ist = 2;
    r.bars[2] = 30;
    r.bars[7] = -8;
    r.Bitwort1 = 0x0040;
    r.AANERROR = 0x4000;
    SLAVE_ZUSTAND(s, r, w1, w2);
    EXPECT_EQ(s.Runslave, 2);
    // 0x0002 from the first reply OR 0x0040 from the second: an error bit that showed once is not
    // lost. Zustand, in contrast, follows the latest reply, so its bit 15 is gone again.
    EXPECT_EQ(w1, 0x0042);
    EXPECT_EQ(s.Zustand[0], 0);
    EXPECT_EQ(s.Zustand[1], 1);
    EXPECT_EQ(s.Werte[2], 30);
}

TEST(SlaveState80C166, TheDialogFromTheStateBytes)
{
    using Z = std::array<std::uint8_t, 16>;
    // Sets the listed state bytes, numbered from 1, and leaves the others 0: z({1, 2, 3}) fills
    // indexes 0 to 2. A 0 in the list would index in front of the array.
    auto z = [](std::initializer_list<int> ones) {
        Z b{};
        for (int i : ones)
            b[static_cast<std::size_t>(i - 1)] = 1;
        return b;
    };
    {
        // The 80C166 wins over both ADSPs; the state word is the 16 bytes, each followed by a blank.
        const SlaveStateView v = Slave_Zustand_Out(z({1, 2, 3}), 0, false);
        EXPECT_EQ(v.lblProzessor, QStringLiteral("80C166"));
        EXPECT_EQ(v.lblZustWort, QStringLiteral("1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 "));
        EXPECT_EQ(v.lblAnwPrgZust, QStringLiteral("Stop"));
    }
    EXPECT_EQ(Slave_Zustand_Out(z({2, 3}), 0, false).lblProzessor, QStringLiteral("ADSP2181"));
    EXPECT_EQ(Slave_Zustand_Out(z({3}), 2, false).lblAnwPrgZust, QStringLiteral("Run"));
    {
        const SlaveStateView v = Slave_Zustand_Out(z({12, 13}), 0, false);
        EXPECT_EQ(v.rows[rowWorkADSP].caption, QStringLiteral("ADSP2181 ADSP2111 arbeitet im Slave:"));
        EXPECT_EQ(v.rows[rowWorkADSP].mark, StateMark::Cancel);
    }
    {
        // The second processor works, the first does not: its cancel mark stays.
        const SlaveStateView v = Slave_Zustand_Out(z({13, 4}), 0, false);
        EXPECT_EQ(v.rows[rowWorkADSP].caption, QStringLiteral("ADSP2181 ADSP2111 arbeitet im Slave:"));
        EXPECT_EQ(v.rows[rowWorkADSP].mark, StateMark::Cancel);
        // The processors' own rows are judged apart from the shared row, so an OK mark, a cross
        // and a cancel mark can stand side by side.
        EXPECT_EQ(v.rows[rowADSP2181].mark, StateMark::Ok);
        EXPECT_EQ(v.rows[rowADSP2111].mark, StateMark::Cross);
    }
    EXPECT_EQ(Slave_Zustand_Out(z({5}), 0, false).rows[rowWorkADSP].mark, StateMark::Ok);
    EXPECT_EQ(Slave_Zustand_Out(z({}), 0, false).rows[rowWorkADSP].mark, StateMark::None);
    {
        const SlaveStateView v = Slave_Zustand_Out(z({6, 7, 8, 9, 10, 11, 14, 15, 16}), 0, false);
        for (StateRow r : {rowPrfSum, rowSRAM, rowGestRAM, rowPrfSumAnwPrg, rowSpeichADSP, rowZuordErr, rowZeit, rowSystAnlauf})
            EXPECT_EQ(v.rows[r].mark, StateMark::Cancel) << stateRowLabelName(r);
        for (StateRow r : {rowIICBus, rowZuordErr, rowZeit, rowSystAnlauf})
            EXPECT_TRUE(v.rows[r].visible) << stateRowLabelName(r);
        EXPECT_EQ(v.rows[rowIICBus].mark, StateMark::Cross);
    }
    {
        // Without faults the rows fall into two groups: five stay in view with an OK mark, while
        // the other four are hidden and appear when their state byte is set.
        const SlaveStateView v = Slave_Zustand_Out(z({}), 0, false);
        for (StateRow r : {rowPrfSum, rowSRAM, rowGestRAM, rowPrfSumAnwPrg, rowSpeichADSP})
            EXPECT_EQ(v.rows[r].mark, StateMark::Ok) << stateRowLabelName(r);
        for (StateRow r : {rowIICBus, rowZuordErr, rowZeit, rowSystAnlauf})
            EXPECT_FALSE(v.rows[r].visible) << stateRowLabelName(r);
    }
}

TEST(SlaveState80C166, EnglishCaptionsComeFromTheFileAndMissingLinesKeepTheGermanOnes)
{
    QStringList eng;
    // Numbered texts make the mapping visible: a caption shows which line of the file it came
    // from.
    for (int i = 1; i <= 19; ++i)
        eng << QStringLiteral("E%1").arg(i);
    const SlaveStateView full = Slave_Zustand_Out({}, 0, true, eng);
    EXPECT_EQ(full.rows[rowPrfSum].caption, QStringLiteral("E1"));
    EXPECT_EQ(full.rows[rowGestRAM].caption, QStringLiteral("E2"));
    EXPECT_EQ(full.rows[rowADSP2181].caption, QStringLiteral("E10"));
    EXPECT_EQ(full.lblAnwPrg1, QStringLiteral("E11"));
    // This label holds German words by default, as the next block shows. With an English text in
    // lblAnwPrg1 it has to be emptied, or both languages would stand in the dialog.
    EXPECT_TRUE(full.lblAnwPrg2.isEmpty());
    EXPECT_EQ(full.Label1, QStringLiteral("E12"));
    EXPECT_EQ(full.BitBtn1, QStringLiteral("E14"));
    EXPECT_EQ(full.mspbtn, QStringLiteral("E17"));
    EXPECT_EQ(full.caption, QStringLiteral("E19"));
    EXPECT_EQ(full.rows[rowSRAM].caption, QStringLiteral("SRAM:"));   // no line of its own

    const SlaveStateView none = Slave_Zustand_Out({}, 0, true, {});
    EXPECT_EQ(none.caption, QStringLiteral("Zustandsermittlung Slave"));
    EXPECT_EQ(none.rows[rowPrfSum].caption, QStringLiteral("Pr\u00fcfsummen der Firmware:"));
    EXPECT_EQ(none.lblAnwPrg2, QStringLiteral("Das Anwenderprogramm scheint"));
    const SlaveStateView shortFile = Slave_Zustand_Out({}, 0, true, eng.mid(0, 3));
    EXPECT_EQ(shortFile.rows[rowGestRAM].caption, QStringLiteral("E2"));
    EXPECT_EQ(shortFile.Label1, QStringLiteral("sich in folgendem Zustand zu befinden:"));
    EXPECT_EQ(mspButtonCaption(true, true), QStringLiteral("Show state"));
    EXPECT_EQ(mspButtonCaption(false, false), QStringLiteral("MSP ansehen"));
}

TEST(SlaveState80C166, TheControllersLinesAgainstTheFile)
{
    Pelk1glb g;
    MspFile msp(g);
    ResponseFrame a;
    const char* lines[12] = {"KELP12345", "0815+++", "10", "10000", "1110000000", "1", "00", "20", "0", "2", "0.01", "0.1"};
    QByteArray reply;
    for (int i = 1; i <= 12; ++i) {
        msp.line(i) = QString::fromLatin1(lines[i - 1]);
        reply += QByteArray(lines[i - 1]) + "\r\n";
    }
    a.MSP_DATA = unpackMspLines(reinterpret_cast<const std::uint8_t*>(reply.constData()), static_cast<std::size_t>(reply.size()));
    EXPECT_EQ(mspDifferences(a, msp), 0);
    msp.line(9) = QStringLiteral("1");
    EXPECT_EQ(mspDifferences(a, msp), 1);
    const auto rows = mspComparisonRows(a, msp);
    // One heading row and twelve lines, so a row's index equals its line number. Column 0 is the
    // controller's side, column 1 the PC's.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0][0], QStringLiteral("Inhalt MSP im Slave"));
    EXPECT_EQ(rows[0][1], QStringLiteral("Inhalt MSP im PC"));
    EXPECT_EQ(rows[9][0], QStringLiteral("0"));
    EXPECT_EQ(rows[9][1], QStringLiteral("1"));
    EXPECT_EQ(mspComparisonText(true), QStringLiteral("  MSP - Daten o.k."));
}

TEST(SlaveState80C166, TheErrorDisplayShowsTheGatheredBits)
{
    // Bits 6 and 7 of the first word: both shut-down group texts, rows 6 and 7.
    ErrorDisplayView v = Anzeigen(0x00C0, 0, 0, false);
    EXPECT_EQ(v.rows[5], QStringLiteral("Fehler im Abschaltverbund A"));
    EXPECT_EQ(v.rows[6], QStringLiteral("Fehler im Abschaltverbund B"));
    EXPECT_EQ(v.rows[0], QString(45, QLatin1Char(' ')));
    // Bit 0 and bits 12..15 of word 1, bits other than 1..5 of word 2 show nothing.
    v = Anzeigen(0xF001, 0xFFC1, 0, false);
    for (const QString& r : v.rows)
        EXPECT_EQ(r, QString(45, QLatin1Char(' ')));
    // Bit n of the first word fills rows[n - 1]; the second word continues behind those eleven
    // rows, with bit n in rows[10 + n]. Bits 1 and 5 of 0x0022 therefore give rows[11] and
    // rows[15].
    v = Anzeigen(0x0002, 0x0022, 0, true);
    EXPECT_EQ(v.rows[0], QStringLiteral("Control deviation out of range"));
    EXPECT_EQ(v.rows[11], QStringLiteral("Limit switch channel 1"));
    EXPECT_EQ(v.rows[15], QStringLiteral("Limit switch channel 5"));
    EXPECT_EQ(v.caption, QStringLiteral("Errors from control device"));
    // Label names do not follow the row order: row 12 is Label1 and row 1 is Label2. A name built
    // from the row number would put texts on the wrong labels.
    EXPECT_EQ(errorRowLabelName(12), QStringLiteral("Label1"));
    EXPECT_EQ(errorRowLabelName(1), QStringLiteral("Label2"));
    EXPECT_EQ(errorRowLabelName(13), QStringLiteral("Label13"));
    // A third argument of 1 replaces the error list by a two-line notice, even with all bits set
    // in both words.
    v = Anzeigen(0xFFFF, 0xFFFF, 1, false);
    EXPECT_EQ(v.rows[0], QStringLiteral("Die Fehler werden in der Visualisierung"));
    EXPECT_EQ(v.rows[1], QStringLiteral("direkt  angezeigt"));
    EXPECT_EQ(v.rows[2], QString(45, QLatin1Char(' ')));
}

// ---- Values -------------------------------------------------------------------------------------

TEST(Values80C166, TheValueTableFollowsTheEighthBar)
{
    LinkValueTable t;
    t.anzahlzeilen = 4;
    t.columns[0] = {0, 100, 200, 300};
    t.columns[1] = {10, 20, 30, 40};
    struct Step { std::int64_t x; std::optional<std::int16_t> write; int row; };
    const Step steps[] = {
        {150, 30, 2},            // 0 < 150, 100 < 150: two rows on, column 2 of row 3
        {150, std::nullopt, 2},  // nothing passed
        {1000, 40, 3},           // up to the last row
        {5000, std::nullopt, 3}, // it cannot pass the last row
        {0, std::nullopt, 0},    // on the last row with x <= 0: back to the first
        {50, 20, 1},
    };
    // The table keeps its row between calls, so the steps must run in this order. Going back to
    // the first row writes nothing, not even that row's 10; the 50 that follows passes the 0 and
    // writes 20.
    for (const Step& s : steps) {
        EXPECT_EQ(valueTableStep(t, s.x), s.write) << s.x;
        EXPECT_EQ(t.tabfile[0], s.row) << s.x;
        EXPECT_EQ(t.tabfile[1], s.row) << s.x;
    }
    // The bar value in the table's units: / 2^26 * 1024, halves to the even neighbour.
    EXPECT_EQ(tableCourseValue(150 * 65536), 150);
    EXPECT_EQ(tableCourseValue(65536 / 2 * 3), 2);   // 1.5 -> 2
    // 2^26 / 1024 = 65536, so this argument stands for 2.5. Rounding halves away from zero would
    // give 3 here, while 1.5 gives 2 under both rules.
    EXPECT_EQ(tableCourseValue(65536 / 2 * 5), 2);   // 2.5 -> 2
    EXPECT_EQ(tableCourseValue(-65536 / 2 * 3), -2);
    LinkValueTable one;
    one.anzahlzeilen = 2;
    one.columns[0] = {0, 5};
    EXPECT_EQ(valueTableStep(one, 100), std::nullopt);   // no second column: nothing to write
}

TEST(Values80C166, SetValuesByViewCutTowardsZero)
{
    // Different bases and two bytes per channel let an address name its table and channel: the
    // second curve must be 0x1002.
    DisplayAddresses a;
    for (int i = 0; i < 16; ++i) {
        a.GrafikAnz_adr[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x1000 + 2 * i);
        a.BalkenAnz_adr[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x2000 + 2 * i);
    }
    SetValue s = timeCourseSetValue(a, 2, 1.5);
    EXPECT_EQ(s.address, 0x1002);
    EXPECT_EQ(s.value, 1536);
    // 0.0009765625 is 1/1024, one unit of the value. Rounding down would give -2 instead of -1.
    s = timeCourseSetValue(a, 1, -0.0009765625 * 1.5);   // -1.5 units -> -1
    EXPECT_EQ(s.value, -1);
    s = barSetValue(a, 3, -50331648);   // -0.75 in 26 fractional bits
    EXPECT_EQ(s.address, 0x2004);
    EXPECT_EQ(s.value, -768);
    // A page index runs through the bars first and then the curves: 8 is 0x2000 + 2 * 7 = 0x200E,
    // and 9 is the first curve at 0x1000.
    s = pageSetValue(a, 8, 2.0);
    EXPECT_EQ(s.address, 0x200E);
    EXPECT_EQ(s.value, 2048);
    s = pageSetValue(a, 9, 2.0);
    EXPECT_EQ(s.address, 0x1000);
    EXPECT_FALSE(pageSetValue(a, 0, 1).valid);
    EXPECT_FALSE(timeCourseSetValue(a, 17, 1).valid);
    EXPECT_TRUE(timeCourseSetValue(a, 1, 31.999).fits());
    EXPECT_FALSE(timeCourseSetValue(a, 1, 32.0).fits());   // 32768
    EXPECT_TRUE(timeCourseSetValue(a, 1, -32.0).fits());   // -32768
    // Converting a double this large to an integer is undefined in C++, so the range has to be
    // judged before the value is narrowed.
    EXPECT_FALSE(timeCourseSetValue(a, 1, 1e300).fits());
}

// ---- The protocol file --------------------------------------------------------------------------

namespace {

QString fixtureDir()
{
    return QStringLiteral(DDC_TEST_DATA "/protocol/");
}

// Tests work on copies because writing a protocol changes and deletes files. QFile::copy does not
// overwrite, so d must not hold these names yet. A failing ASSERT leaves this function but not the
// calling test.
void copyFixture(const TempDir& d)
{
    for (const char* n : {"PRUEF.DDT", "PELK.PR1", "PELK.PR2", "PRUEF.ko0", "PRUEF.ko1", "PRUEF.ko2", "PRUEF.ko3"})
        ASSERT_TRUE(QFile::copy(fixtureDir() + QString::fromLatin1(n), d.file(QString::fromLatin1(n)))) << n;
}

} // namespace

TEST(Protocol80C166, TheDateOfAControlFileRecord)
{
    EXPECT_EQ(controlLineStamp("12.05.99 #08:30"), (ddc::ProtocolStamp{12, 5, 8, 30}));
    EXPECT_EQ(controlLineStamp("01.12.2024#23:59:01"), (ddc::ProtocolStamp{1, 12, 23, 59}));
    // A field that is not a number becomes 0 without spoiling its neighbours: day and hour are
    // lost here, month 5 and minute 30 are kept.
    EXPECT_EQ(controlLineStamp("xx.05.2024#ab:30:00"), (ddc::ProtocolStamp{0, 5, 0, 30}));
}

TEST(Protocol80C166, AReadWritesTheProtocolTheOverviewAndDropsTheControlFilesItShould)
{
    TempDir d;
    copyFixture(d);
    d.write("PRUEF.P1", "an older protocol");
    d.write("PRUEF.t1", "its header");
    const QByteArray controller = readAll(fixtureDir() + QStringLiteral("controller.img"));
    ASSERT_EQ(controller.size(), 32768);
    // The reply is the 32768-byte image and two CRC bytes, 32770 in all. The protocol must come
    // out 32768 long, so the CRC does not go into the file.
    QByteArray reply = controller + le16(emulatorCrc(controller));
    const QByteArray ko1 = d.read("PRUEF.ko1");
    QString error;
    ASSERT_TRUE(writeProtocol({d.file("PRUEF.P1"), d.file("PRUEF.DDT"), d.path()},
                              reinterpret_cast<const std::uint8_t*>(reply.constData()), static_cast<std::size_t>(reply.size()), &error))
        << error.toStdString();
    const QByteArray P = d.read("PRUEF.P1");
    const QByteArray expected = readAll(fixtureDir() + QStringLiteral("expected.P1"));
    ASSERT_EQ(P.size(), 32768);
    for (int i = 0; i < 32768; ++i)
        if (P[i] != expected[i]) {
            ADD_FAILURE() << "first difference at byte " << i;
            break;
        }
    EXPECT_EQ(d.read("PRUEF.ko0"), readAll(fixtureDir() + QStringLiteral("expected.ko0")));
    EXPECT_EQ(d.read("PRUEF.ko1"), ko1);
    EXPECT_FALSE(QFile::exists(d.file("PRUEF.ko2")));
    EXPECT_FALSE(QFile::exists(d.file("PRUEF.ko3")));
    EXPECT_FALSE(QFile::exists(d.file("PRUEF.t1")));
}

TEST(Protocol80C166, AProtocolThatCannotBeWrittenChangesNoFile)
{
    TempDir d;
    copyFixture(d);
    QDir().mkpath(d.file("PRUEF.P2"));   // a directory where the protocol should go
    const QByteArray before0 = d.read("PRUEF.ko0");
    const QByteArray controller = readAll(fixtureDir() + QStringLiteral("controller.img"));
    QString error;
    EXPECT_FALSE(writeProtocol({d.file("PRUEF.P2"), d.file("PRUEF.DDT"), d.path()},
                               reinterpret_cast<const std::uint8_t*>(controller.constData()), 32768, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Das Protokoll kann nicht geschrieben werden:")));
    // The protocol has to be written before the overview and the control files are touched;
    // otherwise a failed write would drop control files whose data reached no protocol.
    EXPECT_EQ(d.read("PRUEF.ko0"), before0);
    EXPECT_TRUE(QFile::exists(d.file("PRUEF.ko2")));
    EXPECT_TRUE(QFile::exists(d.file("PRUEF.ko3")));
}

TEST(Protocol80C166, WithoutOverviewTheNewLinesAreTheOldOnes)
{
    // Channel 1 has a start and an end date and no control file: "**" in the overview; without an
    // old overview the old lines are copies of the new ones, so the channel is cleared at once.
    ddc::ProtocolImage P;
    P.setStamp(ddc::protocolOffset(ddc::ProtocolField::TestBegin, 1), {3, 4, 5, 6});
    P.setStamp(ddc::protocolOffset(ddc::ProtocolField::TestEnd, 1), {4, 4, 5, 6});
    // Nonzero values at two more places of the image, so that the zeros expected after the call
    // prove they were cleared.
    P.setU8(0, 9);
    P.setI32(2445, 77);
    ControlFilesInput in;
    const ControlFilesPlan plan = Kontrollfilesdazu(P, in);
    EXPECT_EQ(plan.ko0Lines[0], QStringLiteral("03.04. 05:06 Uhr**"));
    EXPECT_EQ(plan.ko0Lines[1], QStringLiteral("00.00. 00:00 Uhr"));
    EXPECT_EQ(P.u8(0), 0);
    EXPECT_EQ(P.i32(2445), 0);
    // Bytes 5 and 25 are the days of the start and end dates, 3 and 4 before the call.
    EXPECT_EQ(P.u8(5), 0);
    EXPECT_EQ(P.u8(25), 0);
    EXPECT_EQ(P.u8(6), 4);   // only the day bytes are cleared
    EXPECT_EQ(P.u8(5099), 33);
}

TEST(Protocol80C166, BackupBlockFiles)
{
    EXPECT_EQ(backupBlockFile(QStringLiteral("/p/PRUEF.C2"), 3), QStringLiteral("/p/PRUEF.I3"));
    EXPECT_EQ(backupBlockFile(QStringLiteral("/p/x.c1"), 12), QStringLiteral("/p/x.I12"));
    const QByteArray block = pattern(32768, 4);
    const QByteArray f = backupBlockFileBytes(reinterpret_cast<const std::uint8_t*>(block.constData()), 32770);
    ASSERT_EQ(f.size(), 131072);
    EXPECT_EQ(f.left(32768), block);
    // The file has a fixed size, four times 32768: the block comes first and zeros fill the rest.
    // The two bytes by which the passed length exceeds the block must not appear behind it.
    EXPECT_EQ(f.mid(32768), QByteArray(131072 - 32768, '\0'));
    EXPECT_EQ(protocolHeaderFile(QStringLiteral("/a.b/PRUEF.P12")), QStringLiteral("/a.b/PRUEF.t12"));
    // The dot in the directory name is no extension, so the result is empty rather than a path cut
    // inside "/a.b".
    EXPECT_EQ(protocolHeaderFile(QStringLiteral("/a.b/PRUEF")), QString());
}
