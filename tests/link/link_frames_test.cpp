// Frames, CRC and reply checks of both controller protocols against frames worked out by
// golden/make_golden.py (its own CRC), and the emulator on the same bytes.
#include "zeptor/link/crc16.h"
#include "zeptor/link/frames.h"
#include "zeptor/link/linkstart.h"
#include "zeptor/link/linktexts.h"
#include "zeptor/link/modem.h"

#include "controller_model.h"
#include "testutil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>

using namespace zeptor;
using ddc::test::hex;
using ddc::test::unhex;

namespace {

std::vector<std::uint8_t> bytes(const QByteArray& b)
{
    return {b.begin(), b.end()};
}

// Copies the bytes, so the result stays valid after the vector is gone. The golden comparisons and
// the emulator take QByteArray, while the encoders deliver vectors.
QByteArray qb(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Turns a command name from the golden file into its enum value. The names are matched by
// position, so the list must keep the order of TCommandType and hold kCommandTypeCount entries. A
// command inserted in the middle of the enum needs its name at the same place here, or all later
// names shift by one.
const std::map<QString, TCommandType>& commandNames()
{
    // Built once, on the first call, by the lambda; later calls return a reference to the same
    // map.
    static const std::map<QString, TCommandType> m = [] {
        const char* names[] = {"InfoCommand", "SetCommand", "CodeCommand", "Firmwarecommand", "GetCommand", "GetCommand32", "MspCommand",
                               "RestartCommand", "StopCommand", "ContinueCommand", "GraphCommand", "Backupcommand", "Protokollcommand",
                               "cmdGetState", "cmdRestart", "cmdStop", "cmdContinue", "cmdGraph", "cmdNVRam", "cmdZPRam", "cmdMSP",
                               "cmdGetLG", "cmdAWP", "cmdFirmware", "cmdSet", "cmdInfo", "cmdSetLG", "cmdGetVisu", "cmdSetTime",
                               "cmdReserve1", "cmdFlashSchreiben", "cmdFlashLesen", "cmdFlashLoeschen"};
        std::map<QString, TCommandType> r;
        for (int i = 0; i < kCommandTypeCount; ++i)
            r[QString::fromLatin1(names[i])] = static_cast<TCommandType>(i);
        return r;
    }();
    return m;
}

// The reverse direction for replies: indexes the list with the enum value, so the order must
// follow TResponseType. The result is compared as text with the last column of a golden line.
const char* responseName(TResponseType t)
{
    static const char* n[] = {"CrcResponse", "AckResponse", "StatusResponse", "StatusResponse32", "MspResponse", "GraphResponse",
                              "rStatus", "rGraph", "rMSP", "rLG", "rVisu", "rFlash"};
    return n[t];
}

/// The fixed payloads the golden script names.
void fillPayload(CommandFrame& s, std::vector<std::uint8_t>& buffer)
{
    // Each element gets its own value (0x0100 to 0x0107 and 0x0200 to 0x0207), so a swapped array
    // or an index off by one shows up in the frame.
    for (int i = 0; i < 8; ++i) {
        s.BA[i] = static_cast<std::uint16_t>(0x0100 + i);
        s.FU[i] = static_cast<std::uint16_t>(0x0200 + i);
    }
    s.DDFEAU = 6;
    s.AA = 0x1234;
    s.WW = -2;
    buffer.assign(64, 0xCC);   // junk behind the data: the padding must be zeroed
    // 13 data bytes leave three bytes up to 16. The golden test later looks for zeros at offsets
    // 13 to 15, where the fill above has put 0xCC.
    if (s.ID == cmdAWP) {
        for (int i = 0; i < 13; ++i)
            buffer[i] = static_cast<std::uint8_t>(i + 1);
        s.Size = 13;
    } else if (s.ID == cmdFlashSchreiben) {
        for (int i = 0; i < 20; ++i)
            buffer[i] = static_cast<std::uint8_t>(i * 5);
        s.Size = 20;
    }
    // The frame refers to the caller's vector, not to a copy. The caller must keep that vector
    // alive until the frame is encoded, and the pointer has to be taken after assign(), which may
    // move the storage.
    s.Buffer = buffer.data();
    s.Page = 0;
    s.Address = 0x0456;
    // Negative and wider than 16 bits: as a 32-bit two's complement number it is 0xFFFE1DC0, so a
    // lost upper half or a wrong byte order changes the frame.
    s.Value = -123456;
    // The two address lists start at different bases and rise by different steps, 0x100 to 0x11E
    // by two and 0x300 to 0x30F by one, which tells them apart in the encoded block.
    for (int i = 0; i < 16; ++i) {
        s.InfoBlock.BalkenAddr[i] = static_cast<std::uint16_t>(0x100 + 2 * i);
        s.InfoBlock.ZeitDarstAddr[i] = static_cast<std::uint16_t>(0x300 + i);
    }
    s.InfoBlock.LGAddr = {7, 0, 0, 0};
    s.FirstLGNumber = 5;
    s.FirstLGValue = 100;
    s.SecondLGNumber = 5;
    s.SecondLGValue = 100;
    s.TimeBlock = {0x80, 0x09, 0x07, 0x14, 0x03, 0x05, 0x03, 0x24};
}

// One line of the golden file. frame and data are empty where the file has "-", while expected and
// response stay text, so that "-" can be compared directly with an optional that holds no value.
struct GoldenCase {
    QString name, state;
    std::uint32_t baud;
    bool panel;
    QByteArray frame, data;
    int timeout;
    QString expected, response;
};

// Reads lines of the form "name state baud panel | frame hex | data hex | timeout expected
// response". Fields are taken by index without a check, so a line that is neither empty nor a #
// comment must have all four parts and all their words.
std::vector<GoldenCase> goldenCases()
{
    QFile f(QStringLiteral(DDC_TEST_DATA "/golden_frames.txt"));
    // An ASSERT would not compile here, because it returns without a value. After a failed open
    // the list comes back empty, and the golden test then stops at its check of the number of
    // cases.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<GoldenCase> v;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The newline at the end of the file also yields an empty piece, which is dropped here.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> parts = line.split('|');
        // simplified() reduces runs of blanks to one, so the columns of the file may be aligned
        // without producing empty words in the split.
        const QList<QByteArray> head = parts[0].simplified().split(' ');
        const QList<QByteArray> tail = parts[3].simplified().split(' ');
        GoldenCase c;
        c.name = QString::fromLatin1(head[0]);
        c.state = QString::fromLatin1(head[1]);
        c.baud = head[2].toUInt();
        c.panel = head[3] == "1";
        const QByteArray fr = parts[1].trimmed(), da = parts[2].trimmed();
        // The dash has to be sorted out before unhex, since it is a mark for "no block" and not a
        // hex digit.
        c.frame = fr == "-" ? QByteArray() : unhex(fr.constData());
        c.data = da == "-" ? QByteArray() : unhex(da.constData());
        c.timeout = tail[0].toInt();
        c.expected = QString::fromLatin1(tail[1]);
        c.response = QString::fromLatin1(tail[2]);
        v.push_back(c);
    }
    return v;
}

// A name that is not listed ends up as kzNone without any message. A golden line that uses a
// further state therefore needs an entry here, or its frame is encoded for the wrong state.
TKomuZustand stateNamed(const QString& s)
{
    if (s == QLatin1String("kzVisuVollGrafik"))
        return kzVisuVollGrafik;
    if (s == QLatin1String("kzVisuProtokoll"))
        return kzVisuProtokoll;
    if (s == QLatin1String("kzProgSend"))
        return kzProgSend;
    return kzNone;
}

} // namespace

// Ties the CRC to three independent points: the well-known check value of "123456789" for
// polynomial 0x1021 with start value 0xFFFF, the start value itself for empty input, and the
// emulator's separate implementation on random blocks.
TEST(LinkCrc, KnownValuesAndAgreementWithTheEmulatorsOwnCrc)
{
    const QByteArray check("123456789");
    EXPECT_EQ(CRCIntern(reinterpret_cast<const std::uint8_t*>(check.constData()), 9), 0x29B1);
    EXPECT_EQ(CRCIntern(nullptr, 0), 0xFFFF);
    // The fixed seed makes a failing block come back on the next run.
    std::mt19937 rng(5);
    // The short lengths lie around 4 and 8 bytes, and the odd ones split unevenly: n = 5 gives 2
    // and 3 bytes, n = 1 gives 0 and 1, so continuing after an empty first part is covered too.
    for (int n : {1, 3, 4, 5, 7, 8, 255, 1000, 16392}) {
        QByteArray b(n, 0);
        for (char& c : b)
            c = static_cast<char>(rng());
        EXPECT_EQ(CRCIntern(reinterpret_cast<const std::uint8_t*>(b.constData()), b.size()), ddc::test::emulatorCrc(b)) << n;
        // Continuing over a split gives the whole block's CRC.
        const std::uint16_t first = crc16Update(kCrcInit, reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(n / 2));
        EXPECT_EQ(crc16Update(first, reinterpret_cast<const std::uint8_t*>(b.constData()) + n / 2, static_cast<std::size_t>(n - n / 2)),
                  ddc::test::emulatorCrc(b));
    }
}

// Encodes the fixed payload for each golden line with the encoder that belongs to the command,
// then compares frame, data block, timeout, expected reply length and reply type. The golden
// values depend on fillPayload, so a change there needs a matching change in the golden script.
TEST(LinkFrames, EveryCommandOfBothProtocolsMatchesItsGoldenFrame)
{
    const std::vector<GoldenCase> cases = goldenCases();
    // Guards against a missing or shortened golden file, with which the loop below would pass
    // without testing much.
    ASSERT_GT(cases.size(), 90u);
    ResponseTable table = defaultResponseDef();
    // Sets the reply lengths the golden file counts on: graph code 0 stands for 1024 bytes and the
    // new status format for 40. The emulator test below configures its model to match.
    patchResponseDef(table, 0, true, false);
    std::set<QString> seen;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE((c.name + QLatin1Char(' ') + c.state + QLatin1Char(' ') + QString::number(c.baud)).toStdString());
        seen.insert(c.name);
        CommandFrame s;
        s.ID = commandNames().at(c.name);
        std::vector<std::uint8_t> buffer;
        fillPayload(s, buffer);
        FrameContext ctx{stateNamed(c.state), c.baud, c.panel, {0x80, 0x0C}};
        EncodedFrame e;
        // The upload encoder takes a raw image instead of a CommandFrame. The image is cut from
        // the golden frame itself: with L = 20 it has 25 bytes, and two CRC bytes bring the frame
        // and the gauge's maximum to 27. The 0xEE fill makes a CRC that was not written back into
        // the buffer visible.
        if (s.ID == CodeCommand) {
            std::vector<std::uint8_t> code(100, 0xEE);
            const QByteArray image = c.frame.left(25);
            std::copy(image.begin(), image.end(), code.begin());
            e = encodeUpload80C166(code.data(), code.size(), 20, ctx);
            EXPECT_TRUE(e.gauge);
            EXPECT_EQ(e.gaugeMax, 27);
            // The CRC is also stored behind the frame's first L + 5 bytes in the buffer.
            EXPECT_EQ(hex(code.data() + 25, 2), hex(c.frame.right(2)));
        } else if (isAdspCommand(s.ID)) {
            e = encodeAdsp(s, ctx);
        } else {
            e = encode80C166(s, ctx, table);
        }
        // Ends the whole test, not just this case, because the fields compared below mean nothing
        // without a successful encoding.
        ASSERT_TRUE(e.ok);
        // Compared as hex text, so that a failure prints readable bytes.
        EXPECT_EQ(hex(qb(e.frame)), hex(c.frame));
        EXPECT_EQ(hex(qb(e.data)), hex(c.data));
        EXPECT_EQ(e.timeoutMs, c.timeout);
        // An empty optional becomes "-", the same mark the golden file uses for a command that
        // waits for no fixed length.
        EXPECT_EQ(e.expectedNum ? QString::number(*e.expectedNum) : QStringLiteral("-"), c.expected);
        EXPECT_EQ(e.validResponse ? QString::fromLatin1(responseName(*e.validResponse)) : QStringLiteral("-"), c.response);
        if (s.ID == cmdAWP)
            EXPECT_EQ(hex(buffer.data() + 13, 3), "00 00 00");   // the padding zeroed in the caller's buffer
        if (!e.data.empty()) {
            EXPECT_EQ(e.lastSendDataCrc, ddc::test::emulatorCrc(c.data));
        }
        // The last two bytes of an 80C166 frame are the CRC over all bytes before them, and
        // lastCrc has to equal it because a CRC echo is later checked against that value. Frames
        // of two bytes or fewer are left out, as nothing would remain once the CRC is cut off.
        // ADSP frames and the upload are built differently.
        if (c.frame.size() >= 2 && !isAdspCommand(s.ID) && s.ID != CodeCommand && c.frame.size() > 2)
            EXPECT_EQ(e.lastCrc, ddc::test::emulatorCrc(c.frame.left(c.frame.size() - 2)));
    }
    EXPECT_EQ(seen.size(), 32u);   // every command but Firmwarecommand, which is sent nowhere
}

// Feeds the golden bytes to the emulator and compares the length of its answer with the length the
// link waits for. This way both sides of the test setup are held to the same golden file.
TEST(LinkFrames, TheEmulatorTakesTheGoldenFramesAndAnswersWithTheLengthsTheLinkWaitsFor)
{
    for (const GoldenCase& c : goldenCases()) {
        // Protocol and backup reads are only sent in their states; the controller answers them with
        // 32768 bytes whatever the link would wait for elsewhere.
        const bool longRead = c.name == QLatin1String("Backupcommand") || c.name == QLatin1String("Protokollcommand");
        // Keeps the plain cases that expect a reply. The last condition pairs long reads with
        // kzVisuProtokoll and all other commands with other states: Backupcommand under kzNone is
        // skipped (true against false), GetCommand under kzNone runs.
        if (c.baud != 0 || c.panel || c.expected == QLatin1String("-") || c.state == QLatin1String("kzVisuVollGrafik") ||
            (longRead != (c.state == QLatin1String("kzVisuProtokoll"))))
            continue;
        SCOPED_TRACE(c.name.toStdString());
        ddc::test::ModelConfig mc;
        // The names tell the protocols apart: ADSP commands begin with lower-case "cmd", those of
        // the 80C166 with a capital letter.
        mc.protocol = c.name.startsWith(QLatin1String("cmd")) ? ddc::test::Protocol::Adsp2191 : ddc::test::Protocol::P80C166;
        mc.statusFormat = c.name == QLatin1String("GetCommand32") ? ddc::test::StatusFormat::Bits32 : ddc::test::StatusFormat::New40;
        mc.graphLength = 1024;
        // A new model for each case, so that exchanges() counts from zero and no state is carried
        // over from the previous command.
        ddc::test::ControllerModel model(mc);
        // Header and data block go in as one stream. They must count as a single exchange with a
        // single reply.
        const std::vector<ddc::test::Reply> replies = model.feed(c.frame + c.data);
        ASSERT_EQ(model.exchanges(), 1);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(QString::number(replies[0].bytes.size()), c.expected);
        if (mc.protocol == ddc::test::Protocol::Adsp2191) {
            // The trailer echoes the header's CRC and, for data commands, the data CRC.
            const QByteArray t = replies[0].bytes.right(8);
            // In the ADSP header, bytes 4 and 5 hold the CRC of the data block and bytes 6 and 7
            // that of the header. The reply brings them back at trailer offsets 0 and 4.
            EXPECT_EQ(hex(t.mid(4, 2)), hex(c.frame.mid(6, 2)));
            if (!c.data.isEmpty())
                EXPECT_EQ(hex(t.left(2)), hex(c.frame.mid(4, 2)));
        } else if (c.response == QLatin1String("CrcResponse")) {
            // The controller returns the frame's two CRC bytes in the order in which they were
            // sent.
            EXPECT_EQ(hex(replies[0].bytes), hex(c.frame.right(2)));
        }
    }
}

// The default table is patched from the project's settings: a code for the graph length and two
// flags for the status format. Each case starts from a fresh default table.
TEST(LinkFrames, ReplyTableFollowsTheProjectAtEachStart)
{
    struct Case { std::uint8_t code; bool neu, b32; int graph, status; };
    // Up to code 5 the graph length is 1024 shifted left by the code, so code 3 gives 8192 and
    // code 5 gives 32768. Codes 6 and 9 both give 38400, which is no power of two. The status has
    // 34 bytes only if both flags are off; either flag alone makes it 40.
    for (const Case& c : {Case{0, false, false, 1024, 34}, Case{1, true, false, 2048, 40}, Case{5, true, true, 32768, 40},
                          Case{6, false, true, 38400, 40}, Case{9, false, false, 38400, 34}, Case{3, false, true, 8192, 40}}) {
        ResponseTable t = defaultResponseDef();
        patchResponseDef(t, c.code, c.neu, c.b32);
        EXPECT_EQ(t[GraphResponse].DataLength, c.graph) << int(c.code);
        EXPECT_EQ(t[StatusResponse].DataLength, c.status) << int(c.code);
        EXPECT_EQ(t[StatusResponse32].DataLength, 72);
    }
}

// Code and index are not the same number: codes 2, 3 and 7 lie one above their index, while 0, 1,
// 8, 10 and 11 equal it. Codes 1 and 2 thus share index 1 and 300 baud.
TEST(LinkFrames, BaudRateCodes)
{
    struct Case { int code, index; std::uint32_t rate; };
    for (const Case& c : {Case{2, 1, 300}, Case{3, 2, 600}, Case{7, 6, 9600}, Case{8, 8, 19200}, Case{10, 10, 57600},
                          Case{11, 11, 115200}, Case{0, 0, 110}, Case{1, 1, 300}}) {
        EXPECT_EQ(ConvertBaudRate(c.code), c.index) << c.code;
        EXPECT_EQ(baudRateForCode(c.code), c.rate) << c.code;
    }
    // A code outside the table falls back to 9600 baud.
    EXPECT_EQ(baudRateForCode(40), 9600u);
}

// ---- 80C166 reply checks ------------------------------------------------------------------

namespace {
// Appends the CRC low byte first, as the 80C166 replies carry it: 0x1234 becomes 34 12. The
// parameter is taken by value, so the caller's block stays as it was.
QByteArray withCrc(QByteArray b)
{
    const std::uint16_t c = ddc::test::emulatorCrc(b);
    b.append(static_cast<char>(c & 0xFF));
    b.append(static_cast<char>(c >> 8));
    return b;
}

// Runs one reply through the 80C166 check with the table set for 40 status bytes and 1024 graph
// bytes. lastCrc matters for CRC echoes; the other reply types in these tests leave it at 0.
ResponseFrame check80(const QByteArray& reply, TResponseType type, TKomuZustand state = kzNone, std::uint16_t lastCrc = 0)
{
    ResponseTable t = defaultResponseDef();
    patchResponseDef(t, 0, true, false);
    ResponseFrame a;
    ReplyContext ctx{type, state, GetCommand, lastCrc, 0};
    GetReceivedResponse80C166(reinterpret_cast<const std::uint8_t*>(reply.constData()), static_cast<std::size_t>(reply.size()), ctx, t, a);
    return a;
}
} // namespace

// Starts from a correct reply and damages one thing at a time, so that a failure names the check
// that let it through.
TEST(LinkReplies80C166, CrcHeaderAndLengthDecideTheErrorFlag)
{
    QByteArray status(40, 0);
    // Byte i holds i + 1, so a decoded word reveals the offset it was read from.
    for (int i = 0; i < 40; ++i)
        status[i] = static_cast<char>(i + 1);
    const QByteArray good = withCrc(status);
    struct Case { const char* what; QByteArray reply; TResponseType type; std::uint16_t lastCrc; bool error; };
    // The good reply has 42 bytes: data at 0 to 39, the CRC's low byte at 40 and its high byte at
    // 41. Each copy has a single bit flipped in one of these three places.
    QByteArray dataFlip = good, crcLow = good, crcHigh = good;
    dataFlip[5] = static_cast<char>(dataFlip[5] ^ 1);
    crcLow[40] = static_cast<char>(crcLow[40] ^ 1);
    crcHigh[41] = static_cast<char>(crcHigh[41] ^ 0x80);
    const std::vector<Case> cases = {
        {"status good", good, StatusResponse, 0, false},
        {"status data byte flipped", dataFlip, StatusResponse, 0, true},
        {"status CRC low byte flipped", crcLow, StatusResponse, 0, true},
        {"status CRC high byte flipped", crcHigh, StatusResponse, 0, true},
        {"status one byte short", good.left(41), StatusResponse, 0, true},
        {"acknowledge", unhex("AC CA"), AckResponse, 0, false},
        {"acknowledge wrong second byte", unhex("AC CB"), AckResponse, 0, true},
        {"acknowledge swapped", unhex("CA AC"), AckResponse, 0, true},
        {"CRC echo", unhex("34 12"), CrcResponse, 0x1234, false},
        {"CRC echo high first", unhex("12 34"), CrcResponse, 0x1234, true},
        {"CRC echo of another command", unhex("35 12"), CrcResponse, 0x1234, true},
    };
    for (const Case& c : cases) {
        const ResponseFrame a = check80(c.reply, c.type, kzNone, c.lastCrc);
        EXPECT_EQ(a.Error != 0, c.error) << c.what;
        // The reply type is filled in for rejected replies as well.
        EXPECT_EQ(a.ID, c.type) << c.what;
    }
    const ResponseFrame a = check80(good, StatusResponse);
    const Status16 s = a.status16();
    // Words are read low byte first. Offset 0 holds 01 02, which gives 0x0201; 0x201F comes from
    // offset 30, 0x2221 from offset 32 and 0x2827 from offset 38, the last word of the 40 bytes.
    EXPECT_EQ(s.AANDATA[0], 0x0201);
    EXPECT_EQ(s.UEDATA[7], 0x201F);
    EXPECT_EQ(s.AANERROR, 0x2221);
    EXPECT_EQ(s.Ringzaehler, 0x2827);
}

TEST(LinkReplies80C166, ThirtyTwoBitStatusAndProtocolReadsCheckTheirOwnLength)
{
    QByteArray s32(72, 0);
    s32[0] = static_cast<char>(0xFE);
    s32[1] = static_cast<char>(0xFF);
    s32[2] = static_cast<char>(0xFF);
    s32[3] = static_cast<char>(0xFF);   // -2
    // Offset 70 is the low byte of the last word in the 72-byte block, where the 32-bit status
    // keeps its ring counter.
    s32[70] = 9;
    ResponseFrame a = check80(withCrc(s32), StatusResponse32);
    EXPECT_EQ(a.Error, 0);
    EXPECT_EQ(a.status32().AANDATA32[0], -2);
    EXPECT_EQ(a.status32().Ringzaehler32, 9);
    // A protocol read carries 32768 data bytes whatever the graph length is.
    const QByteArray image(32768, 'p');
    EXPECT_EQ(check80(withCrc(image), GraphResponse, kzVisuProtokoll).Error, 0);
    // The CRC is correct for these 1024 bytes, so the error can come only from the length. The
    // next line shows the same length accepted in another state: the state decides which length
    // counts.
    EXPECT_NE(check80(withCrc(QByteArray(1024, 'p')), GraphResponse, kzVisuProtokoll).Error, 0);
    EXPECT_EQ(check80(withCrc(QByteArray(1024, 'g')), GraphResponse, kzVisuVollGrafik).Error, 0);
}

// Lines are separated by CR LF and end at their first blank: "A B" becomes "A", an empty line
// stays empty, and the 40 digits survive while the "x" behind the blank is dropped.
TEST(LinkReplies80C166, ParameterLinesAreCutAtTheirFirstBlank)
{
    QByteArray d("A B\r\nC\r\n\r\n1234567890123456789012345678901234567890 x\r\n");
    // The text itself has 54 bytes; 72 blanks fill it up to the 126 bytes that a parameter reply
    // carries before its CRC.
    d = d.leftJustified(126, ' ');
    const ResponseFrame a = check80(withCrc(d), MspResponse);
    EXPECT_EQ(a.Error, 0);
    auto line = [&](int i) { return std::string(a.MSP_DATA[i].begin(), a.MSP_DATA[i].end()); };
    EXPECT_EQ(line(0), "A");
    EXPECT_EQ(line(1), "C");
    EXPECT_EQ(line(2), "");
    EXPECT_EQ(line(3), "1234567890123456789012345678901234567890");
    // Line 13 is not cut and keeps its 30 blanks.
    EXPECT_EQ(a.MSP_DATA[12].size(), 30u);
}

// ---- ADSP reply checks --------------------------------------------------------------------

namespace {
// One ADSP command with everything a reply check needs: what was sent, and the emulator's
// undamaged answer, from which the tests derive their faulty copies.
struct AdspFixture {
    TCommandType sent;
    TResponseType type;
    QByteArray header;      // as sent
    QByteArray data;        // data block sent
    QByteArray reply;       // as the emulator answers
};

// Encodes the command and lets the emulator answer it, so that the echoes and CRCs in the reply
// fit the frame sent. status3 becomes the fourth status byte. The command must be one that expects
// a reply: the response type is dereferenced unchecked, and at(0) throws if no reply came.
AdspFixture adspExchange(TCommandType cmd, std::uint8_t status3 = 0)
{
    CommandFrame s;
    s.ID = cmd;
    std::vector<std::uint8_t> buffer;
    fillPayload(s, buffer);
    const EncodedFrame e = encodeAdsp(s, FrameContext{});
    ddc::test::ModelConfig mc;
    mc.protocol = ddc::test::Protocol::Adsp2191;
    ddc::test::ControllerModel model(mc);
    model.state.adspStatus = {0, 3, 0, status3, 0x34, 0x12, 7, 1};
    model.state.visuBars[0] = -5;
    const std::vector<ddc::test::Reply> r = model.feed(qb(e.frame) + qb(e.data));
    return {cmd, *e.validResponse, qb(e.frame), qb(e.data), r.at(0).bytes};
}

// Checks a reply as if it had just followed the fixture's command. The reply is passed separately
// so that a damaged copy can be set against the unchanged header. Returns the error bits and, on
// request, the fatal mark.
std::uint8_t checkAdsp(const AdspFixture& f, const QByteArray& reply, std::optional<bool>* fatal = nullptr)
{
    ResponseFrame a;
    // The header's own CRC stands in bytes 6 and 7, low byte first. The inner casts are needed
    // where char is signed: 0x9C would become -100 and its sign bits would overwrite the high
    // byte.
    const std::uint16_t lastCrc = static_cast<std::uint16_t>(static_cast<std::uint8_t>(f.header[6]) | (static_cast<std::uint8_t>(f.header[7]) << 8));
    ReplyContext ctx{f.type, kzNone, f.sent, lastCrc, f.data.isEmpty() ? std::uint16_t(0) : ddc::test::emulatorCrc(f.data)};
    const AdspReplyResult r =
        GetReceivedResponseAdsp(reinterpret_cast<const std::uint8_t*>(reply.constData()), static_cast<std::size_t>(reply.size()), ctx, a);
    if (fatal)
        *fatal = r.fatal;
    return a.Error;
}

// Flips one bit in the byte counted from the end, starting at 1 for the last. The trailer has
// eight bytes, so 8 hits t0 and 1 hits t7, while larger numbers up to the reply's size hit the
// data.
QByteArray flipped(QByteArray b, int fromEnd)
{
    const int at = static_cast<int>(b.size()) - fromEnd;
    b[at] = static_cast<char>(b[at] ^ 0x10);
    return b;
}
} // namespace

// The trailer holds the data CRC echo (t0, t1), the reply CRC for the PC (t2, t3), the header CRC
// echo (t4, t5) and the reply CRC (t6, t7). A damaged data byte sets kCrc4, and for a visu reply
// also kCrc2, because t2 and t3 are checked there but not on status replies.
TEST(LinkRepliesAdsp, EachTrailerFieldFlippedSetsItsErrorBit)
{
    const AdspFixture set = adspExchange(cmdSet);
    const AdspFixture state = adspExchange(cmdGetState);
    const AdspFixture firmware = adspExchange(cmdFirmware);
    const AdspFixture visu = adspExchange(cmdGetVisu);
    struct Case { const char* what; const AdspFixture* f; QByteArray reply; std::uint8_t bits; };
    const std::vector<Case> cases = {
        {"set: good", &set, set.reply, 0},
        {"set: data CRC echo (t0)", &set, flipped(set.reply, 8), kCrc1},
        {"set: data CRC echo (t1)", &set, flipped(set.reply, 7), kCrc1},
        {"set: t2..3 on a status reply", &set, flipped(set.reply, 6), 0},
        {"set: header CRC echo (t4)", &set, flipped(set.reply, 4), kCrc3},
        {"set: header CRC echo (t5)", &set, flipped(set.reply, 3), kCrc3},
        {"set: reply CRC (t6)", &set, flipped(set.reply, 2), kCrc4},
        {"set: reply CRC (t7)", &set, flipped(set.reply, 1), kCrc4},
        {"set: data byte", &set, flipped(set.reply, 16), kCrc4},
        {"state request carries no data: t0 is not looked at", &state, flipped(state.reply, 8), 0},
        {"firmware command carries no data: t0 is not looked at", &firmware, flipped(firmware.reply, 8), 0},
        {"visu: good", &visu, visu.reply, 0},
        {"visu: t2 (reply CRC for the PC)", &visu, flipped(visu.reply, 6), kCrc2},
        {"visu: data byte", &visu, flipped(visu.reply, 20), kCrc4 | kCrc2},
        {"visu: header CRC echo", &visu, flipped(visu.reply, 4), kCrc3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkAdsp(*c.f, c.reply), c.bits) << c.what;
}

// The result has three values: false and true for status replies, empty for others. checkAdsp
// overwrites the variable on each call, so nothing is left from the call before.
TEST(LinkRepliesAdsp, StatusByteThreeMarksAFatalError)
{
    std::optional<bool> fatal;
    const AdspFixture ok = adspExchange(cmdGetState, 0);
    checkAdsp(ok, ok.reply, &fatal);
    EXPECT_EQ(fatal, false);
    const AdspFixture bad = adspExchange(cmdGetState, 0x21);
    checkAdsp(bad, bad.reply, &fatal);
    EXPECT_EQ(fatal, true);
    const AdspFixture visu = adspExchange(cmdGetVisu, 0x21);
    checkAdsp(visu, visu.reply, &fatal);
    EXPECT_FALSE(fatal.has_value());   // only status replies carry it
    ResponseFrame a;
    ReplyContext ctx{rVisu, kzNone, cmdGetVisu, 0, 0};
    // Looks at the decoded bar value only; the context has no matching CRC, so Error is not
    // compared. The length of 152 is written out and must not exceed the emulator's reply.
    GetReceivedResponseAdsp(reinterpret_cast<const std::uint8_t*>(visu.reply.constData()), 152, ctx, a);
    EXPECT_EQ(a.adspVisu().Balken[0], -5);
}

TEST(LinkTexts, ErrorBitsStatusLinesAndTheUploadTime)
{
    // The texts are joined from the highest bit down, so CRC4 comes before CRC1.
    EXPECT_EQ(CRCErrorText(kCrc1 | kCrc4),
              QStringLiteral("Fehler in letzter Antwort (CRC4), Fehler bei Daten\u00fcbertragung zur Steuerung (CRC1)"));
    // The caller's text ends with an open bracket; the function adds the error text, closes the
    // bracket and appends the question.
    EXPECT_EQ(retryQuestionText(QStringLiteral("Fehler beim Setzen einer Variablen.\r("), kCrc3),
              QStringLiteral("Fehler beim Setzen einer Variablen.\r(Antwort geh\u00f6rt nicht zum letzten Kommando (CRC3))\rNeuer Versuch?"));
    // Ten bits a byte: 57600 bytes at 9600 baud are one minute.
    EXPECT_EQ(memoLines(11, QString(), 57600, 9600).at(2), QStringLiteral("  Wartezeit ca.   1.00 min"));
    // With a baud rate of 0 no time can be worked out, and a question mark takes its place.
    EXPECT_EQ(memoLines(11, QString(), 1580, 0).at(2), QStringLiteral("  Wartezeit ca.   ? min"));
    EXPECT_EQ(statusLine(52, QStringLiteral("0815"))->text, QStringLiteral("Modem w\u00e4hlt 0815"));
    EXPECT_TRUE(statusLine(73)->enableRetry);
    EXPECT_FALSE(statusLine(56)->enableRetry);
    // Numbers without a text give an empty optional, so callers must test the result before they
    // use it.
    EXPECT_FALSE(statusLine(57).has_value());
    EXPECT_EQ(*errorPanelCaption(4, false), QStringLiteral("Verbindung unterbrochen! M\u00f6glicherweise MODEM-Kontakt "));
    EXPECT_FALSE(errorPanelCaption(9, false).has_value());
    EXPECT_TRUE(keineVerbindungText(1)->startsWith(QStringLiteral("engl.: Keine")));
    EXPECT_FALSE(keineVerbindungText(2).has_value());
}

// CR LF ends a reply only if a real character stands directly before it. The modem's echo "ATZ0"
// followed by CR CR LF is therefore not taken for the answer, and reading goes on until "OK" has
// arrived.
TEST(LinkModem, AReplyNeedsAByteBeforeItsLineEnd)
{
    struct Case { const char* bytes; bool complete; };
    for (const Case& c : {Case{"ATZ0\r\r\n", false}, Case{"ATZ0\r\r\nOK\r\n", true}, Case{"\r\n", false}, Case{"OK\r\n", true},
                          Case{"OK\r", false}, Case{"\r\r\n", false}, Case{"K\r\n", true}}) {
        const QByteArray b(c.bytes);
        EXPECT_EQ(modemReplyComplete(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())), c.complete)
            << c.bytes;
    }
}

// Dialling runs through four states: reset, ATE0, ATX0Q0M0 and dial, with the same steps for the
// SZ, VI and PR groups, over which the cases are spread. Hanging up takes three states and reports
// trouble in its own flag, without a status line.
TEST(LinkModem, DialUpAndHangUpSteps)
{
    struct Case { TKomuZustand state; const char* reply; bool timedOut; std::optional<int> line; std::optional<TKomuZustand> next;
                  std::optional<TModemCommand> send; bool connected, failure, abbau, done; };
    // An empty next means that no following state is given, as after a failure or CONNECT. That
    // differs from kzNone, which the last hang-up step sets on success. The failure line depends
    // on the step: 54 for the reset, 53 for the two settings, 56 for dialling.
    const std::vector<Case> cases = {
        {kzSZModem1, "ATZ0\r\r\nOK\r\n", false, 51, kzSZModem2, mcATE0, false, false, false, false},
        {kzVIModem1, "ERROR\r\n", false, 54, {}, {}, false, true, false, false},
        {kzPRModem1, "", true, 54, {}, {}, false, true, false, false},
        {kzVIModem2, "OK\r\n", false, {}, kzVIModem3, mcATX0Q0M0, false, false, false, false},
        {kzVIModem2, "ERROR\r\n", false, 53, {}, {}, false, true, false, false},
        {kzPRModem3, "OK\r\n", false, 52, kzPRModem4, mcDial, false, false, false, false},
        {kzSZModem3, "", true, 53, {}, {}, false, true, false, false},
        {kzSZModem4, "\r\nCONNECT 9600\r\n", false, 55, {}, {}, true, false, false, false},
        {kzSZModem4, "\r\nNO CARRIER\r\n", false, 56, {}, {}, false, true, false, false},
        {kzPRModem4, "", true, 56, {}, {}, false, true, false, false},
        {kzAbModem1, "\r\nOK\r\n", false, {}, kzAbModem2, mcATH0, false, false, false, false},
        {kzAbModem2, "\r\nOK\r\n", false, {}, kzAbModem3, mcATZ0, false, false, false, false},
        {kzAbModem3, "\r\nOK\r\n", false, {}, kzNone, {}, false, false, false, true},
        {kzAbModem2, "ERROR\r\n", false, {}, {}, {}, false, false, true, false},
        {kzAbModem3, "", true, {}, {}, {}, false, false, true, false},
    };
    for (const Case& c : cases) {
        // A timeout has its own function and no reply text, so the reply column is ignored in
        // those rows.
        const ModemStep s = c.timedOut ? modemTimeout(c.state) : modemReply(c.state, QByteArray(c.reply));
        SCOPED_TRACE(int(c.state));
        EXPECT_EQ(s.statusLine, c.line);
        EXPECT_EQ(s.next, c.next);
        EXPECT_EQ(s.send, c.send);
        EXPECT_EQ(s.connected, c.connected);
        EXPECT_EQ(s.failure, c.failure);
        EXPECT_EQ(s.hangUpFailure, c.abbau);
        EXPECT_EQ(s.hungUp, c.done);
    }
    // A later dialling state leads back to the first state of its own group, and after the
    // connection to that group's first request.
    EXPECT_EQ(modemContextStart(kzVIModem3), kzVIModem1);
    EXPECT_EQ(modemContextStart(kzPRModem4), kzPRModem1);
    EXPECT_EQ(stateAfterConnect(kzPRModem4), kzPROGGet1);
    EXPECT_EQ(stateAfterConnect(kzVIModem4), kzVisuGet1);
    EXPECT_EQ(modemCommand(mcDial, QStringLiteral("0815")).bytes, QByteArray("ATDT0815\r"));
    EXPECT_EQ(modemCommand(mcDial, QString()).timeoutMs, 25000);
    // The escape sequence goes out without a carriage return, unlike the dial command above.
    EXPECT_EQ(modemCommand(mcPPP, QString()).bytes, QByteArray("+++"));
}

// Covers the decision made before any byte is sent: refuse, reuse the open connection or choose a
// transport, and which state and command come first.
TEST(LinkStartDecision, ContextConfigurationAndConnectionGiveTheFirstStep)
{
    struct Case {
        const char* what; LinkContext ctx; std::uint8_t cgen; bool connected; std::uint8_t modem, param1, proz; bool check;
        bool refused, reuse; LinkTransportKind kind; bool dial; TKomuZustand first; std::optional<TCommandType> cmd;
    };
    using K = LinkTransportKind;
    // param1 selects the transport: values from 4 up mean telephony, even with the modem flag at
    // 0, and lower ones a serial port, with a Hayes modem if the flag is set. A direct start with
    // proz 1 sends cmdSetTime first, with proz 0 GetCommand32. Where dialling comes first there is
    // no first command yet.
    const std::vector<Case> cases = {
        {"state read, 80C166, COM2", LinkContext::StateRead, 1, false, 0, 1, 0, true, false, false, K::Serial, false, kzSlavezustandGet1, GetCommand32},
        {"state read, ADSP sets the clock first", LinkContext::StateRead, 1, false, 0, 0, 1, true, false, false, K::Serial, false, kzSlavezustandGet1, cmdSetTime},
        {"no code generation", LinkContext::StateRead, 0, false, 0, 0, 0, true, true, false, K::Serial, false, kzNone, {}},
        {"transfer after the translator: no check", LinkContext::ProgramTransfer, 0, false, 0, 0, 1, false, false, false, K::Serial, false, kzPROGGet1, cmdSetTime},
        {"visualisation over a Hayes modem", LinkContext::Visualisation, 1, false, 1, 2, 0, true, false, false, K::Hayes, true, kzVIModem1, {}},
        {"transfer over a Hayes modem", LinkContext::ProgramTransfer, 1, false, 1, 3, 1, true, false, false, K::Hayes, true, kzPRModem1, {}},
        {"visualisation on a connected modem reuses it", LinkContext::Visualisation, 1, true, 1, 0, 0, true, false, true, K::Hayes, false, kzVisuGet1, GetCommand32},
        {"telephony device 0", LinkContext::StateRead, 1, false, 1, 4, 0, true, false, false, K::Telephony, true, kzNone, {}},
        {"telephony is dialled without modem operation", LinkContext::StateRead, 1, false, 0, 5, 0, true, false, false, K::Telephony, true, kzNone, {}},
        {"firmware, direct", LinkContext::FirmwareAdsp, 1, false, 0, 0, 1, true, false, false, K::Serial, false, kzFirmwareStop, cmdStop},
        {"firmware over a Hayes modem dials in the state-read context", LinkContext::FirmwareAdsp, 1, false, 1, 0, 1, true, false, false, K::Hayes, true, kzSZModem1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkStartInput in{c.ctx, c.cgen, c.connected, c.modem, c.param1, c.proz, c.check};
        const LinkStart s = decideLinkStart(in);
        EXPECT_EQ(s.refused.has_value(), c.refused);
        // A refused start has no meaningful transport or state, so the remaining columns of that
        // row are not compared.
        if (c.refused)
            continue;
        EXPECT_EQ(s.reuse, c.reuse);
        EXPECT_EQ(s.transport, c.kind);
        EXPECT_EQ(s.dial, c.dial);
        EXPECT_EQ(s.firstState, c.first);
        EXPECT_EQ(s.firstCommand, c.cmd);
    }
    const LinkStart t = decideLinkStart({LinkContext::ProgramTransfer, 1, false, 0, 6, 1, true});
    // Telephony devices count from param1 = 4, so 6 is device 2.
    EXPECT_EQ(t.telephonyDevice, 2);
    EXPECT_EQ(t.afterConnectState, kzPROGGet1);
    EXPECT_EQ(t.afterConnectCommand, GetCommand32);   // no clock over a fresh telephony line
    EXPECT_EQ(*decideLinkStart({LinkContext::FirmwareAdsp, 0, false, 0, 0, 1, true}).refused,
              QStringLiteral("Master-Slave nicht m\u00f6glich!\rKeine Codeerzeugung (Implementierung)f\u00fcr Zielsystem eingeschaltet."));
}
