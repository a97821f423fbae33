/*
 * Builds the request frames for the 80C166 and ADSP 2191 controllers and checks their replies,
 * without touching a port. An encoder returns the bytes to send together with the time-out, the
 * reply kind and the reply length to wait for. It also returns the CRCs it sent; the caller passes
 * these back in the ReplyContext, because a good reply has to echo them. A reply that fits leaves
 * its raw bytes in ResponseFrame, and the status and visu methods decode them on demand. Words and
 * longs travel low byte first.
 */
#include "zeptor/link/frames.h"

#include "zeptor/link/crc16.h"

#include <algorithm>
#include <cstring>

namespace zeptor {

namespace {

void putWord(std::vector<std::uint8_t>& v, std::uint16_t w)
{
    v.push_back(static_cast<std::uint8_t>(w & 0xFF));
    v.push_back(static_cast<std::uint8_t>(w >> 8));
}

void putLong(std::vector<std::uint8_t>& v, std::int32_t l)
{
    // Shifting the unsigned value keeps the bit pattern of negative numbers: -2 is sent as FE FF
    // FF FF.
    const auto u = static_cast<std::uint32_t>(l);
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

std::uint16_t word(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t longAt(const std::uint8_t* p)
{
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 80H
    // or more would not fit after shifting by 24.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

/// The payload area of Send from byte 2 onward, as the 80C166 rows copy it.
std::vector<std::uint8_t> payload80C166(const CommandFrame& s)
{
    std::vector<std::uint8_t> v;
    // encode80C166 brings this payload to the DataLength of the table row, 4 bytes here and 38 for
    // InfoCommand. Words appended beyond that length would not be sent.
    if (s.ID == SetCommand) {
        putWord(v, s.AA);
        putWord(v, static_cast<std::uint16_t>(s.WW));
    } else {
        for (std::uint16_t w : s.BA)
            putWord(v, w);
        for (std::uint16_t w : s.FU)
            putWord(v, w);
        putWord(v, s.DDWDATA);
        putWord(v, s.DDAAX);
        putWord(v, s.DDFEAU);
    }
    return v;
}

constexpr bool longTransferState(TKomuZustand z)
{
    // In these two states a graph reply carries 32768 bytes, whatever length the response table
    // holds.
    return z == kzVisuProtokoll || z == kzVisuBackup;
}

} // namespace

// Indexed by the command itself, so the rows must stay in the order of TCommandType. Only the
// first headerLength bytes of a header are sent; the third byte of the two-byte rows is filler.
const std::array<CommandFrameDef, 13> CommandDef = {{
    {3, {0x22, 0x11, 0x00}, 38, true, CrcResponse},      // InfoCommand
    {3, {0x22, 0x11, 0xEE}, 4, true, CrcResponse},       // SetCommand
    {3, {0x22, 0x11, 0xDC}, 32767, true, CrcResponse},   // CodeCommand
    {3, {0x22, 0x11, 0xDF}, 32767, true, CrcResponse},   // Firmwarecommand
    {2, {0x47, 0x74, 0x00}, 0, false, StatusResponse},   // GetCommand
    {2, {0x47, 0x74, 0x00}, 0, false, StatusResponse32}, // GetCommand32
    {2, {0x47, 0x84, 0x00}, 0, false, MspResponse},      // MspCommand
    {2, {0x47, 0x11, 0x00}, 0, false, AckResponse},      // RestartCommand
    {2, {0x47, 0x22, 0x00}, 0, false, AckResponse},      // StopCommand
    {2, {0x47, 0x33, 0x00}, 0, false, AckResponse},      // ContinueCommand
    {2, {0x47, 0x44, 0x00}, 0, false, GraphResponse},    // GraphCommand
    {2, {0x47, 0x55, 0x00}, 0, false, GraphResponse},    // Backupcommand
    {2, {0x47, 0x66, 0x00}, 0, false, GraphResponse},    // Protokollcommand
}};

ResponseTable defaultResponseDef()
{
    // Indexed by the response kind and returned as a copy, which patchResponseDef then adapts to
    // the controller. The status lengths are the sums of their fields: 16 + 16 + 8 = 40 bytes, and
    // 32 + 32 + 8 = 72 with 32-bit values.
    return {{
        {0, {0, 0}, 0, true},          // CrcResponse: the two CRC bytes are the whole reply
        {2, {0xAC, 0xCA}, 0, false},   // AckResponse
        {0, {0, 0}, 40, true},         // StatusResponse
        {0, {0, 0}, 72, true},         // StatusResponse32
        {0, {0, 0}, 126, true},        // MspResponse
        {0, {0, 0}, 38400, true},      // GraphResponse
    }};
}

std::uint16_t graphLengthForCode(std::uint8_t Filelength)
{
    static constexpr std::uint16_t kLengths[7] = {1024, 2048, 4096, 8192, 16384, 32768, 38400};
    // Code 3 gives 8192; codes of 7 and above give the same 38400 as code 6.
    return Filelength < 7 ? kLengths[Filelength] : 38400;
}

void patchResponseDef(ResponseTable& t, std::uint8_t Filelength, bool neu_getcomm, bool getco_32_bit)
{
    t[GraphResponse].DataLength = graphLengthForCode(Filelength);
    // A reply of 34 bytes ends after AANERROR, and one of 40 also has the three words behind it.
    // With getco_32_bit set, the row keeps the length it had.
    if (!neu_getcomm && !getco_32_bit)
        t[StatusResponse].DataLength = 34;
    else if (neu_getcomm && !getco_32_bit)
        t[StatusResponse].DataLength = 40;
}

// ---- 80C166 ------------------------------------------------------------------------------------

EncodedFrame encode80C166(const CommandFrame& Send, const FrameContext& ctx, const ResponseTable& responseDef)
{
    EncodedFrame e;
    // Later commands have no row in CommandDef, so the test must come before the table access.
    // CodeCommand is refused because its data lies in a separate buffer, which encodeUpload80C166
    // frames.
    if (Send.ID > Protokollcommand || Send.ID == CodeCommand) {
        e.ok = false;
        return e;
    }
    const CommandFrameDef& row = CommandDef[Send.ID];
    if (Send.ID == GraphCommand || Send.ID == Backupcommand || Send.ID == Protokollcommand)
        e.timeoutMs = 10000;
    else
        e.timeoutMs = 1500;
    // This overrides both values above: it lengthens the 1500 ms and shortens the 10000 ms of the
    // graph commands.
    if (ctx.errorPanelVisible)
        e.timeoutMs = 5000;

    e.frame.assign(row.header.begin(), row.header.begin() + row.headerLength);
    if (row.DataLength > 0) {
        std::vector<std::uint8_t> p = payload80C166(Send);
        p.resize(row.DataLength, 0);
        e.frame.insert(e.frame.end(), p.begin(), p.end());
    }
    // The CRC covers header and payload. It is kept in lastCrc because a CrcResponse consists of
    // nothing but its echo.
    if (row.UsesCrc) {
        e.lastCrc = CRCIntern(e.frame.data(), e.frame.size());
        putWord(e.frame, e.lastCrc);
    }
    e.validResponse = row.Response;
    const ResponseFrameDef& reply = responseDef[row.Response];
    std::uint16_t expected = 0;
    // The state takes precedence over the command's own reply. Without such a state, GetCommand
    // waits for 0 + 40 + 2 = 42 bytes, InfoCommand for the 2 CRC bytes and StopCommand for the 2
    // header bytes. The long transfer waits for 32768 + 2.
    if (ctx.state == kzVisuVollGrafik)
        expected = static_cast<std::uint16_t>(responseDef[GraphResponse].DataLength + 2);
    else if (longTransferState(ctx.state))
        expected = 32770;
    else
        expected = static_cast<std::uint16_t>(reply.headerLength + reply.DataLength + (reply.UsesCrc ? 2 : 0));
    e.expectedNum = expected;
    return e;
}

EncodedFrame encodeUpload80C166(std::uint8_t* CodeBuf_mem, std::size_t capacity, std::uint16_t L,
                                const FrameContext& ctx)
{
    EncodedFrame e;
    // The caller has already put the 3 header bytes, the 2 count bytes and L data bytes into the
    // buffer, which needs 2 more for the CRC. With L = 32760 the CRC goes to bytes 32765 and
    // 32766, and the frame has 32767 bytes.
    const std::size_t size = static_cast<std::size_t>(L) + 5;
    if (!CodeBuf_mem || size + 2 > capacity) {
        e.ok = false;
        return e;
    }
    e.timeoutMs = ctx.errorPanelVisible ? 5000 : 15000;
    e.lastCrc = CRCIntern(CodeBuf_mem, size);
    CodeBuf_mem[size] = static_cast<std::uint8_t>(e.lastCrc & 0xFF);
    CodeBuf_mem[size + 1] = static_cast<std::uint8_t>(e.lastCrc >> 8);
    e.frame.assign(CodeBuf_mem, CodeBuf_mem + size + 2);
    e.validResponse = CrcResponse;
    e.expectedNum = 2;
    e.gauge = true;
    e.gaugeMax = static_cast<int>(size + 2);
    return e;
}

// ---- ADSP 2191 ----------------------------------------------------------------------------------

bool adspCarriesData(TCommandType c)
{
    // Must name the same commands for which encodeAdsp fills data: the reply check relies on it to
    // decide whether the echoed data CRC is compared.
    switch (c) {
    case cmdAWP: case cmdSet: case cmdInfo: case cmdSetLG: case cmdSetTime: case cmdFlashSchreiben:
        return true;
    default:
        return false;
    }
}

EncodedFrame encodeAdsp(CommandFrame& Send, const FrameContext& ctx)
{
    EncodedFrame e;
    if (!isAdspCommand(Send.ID)) {
        e.ok = false;
        return e;
    }
    const std::uint32_t baud = ctx.BaudRate;
    // Gives milliseconds: the bytes on the line times 8 bits times 1000, divided by the baud rate,
    // plus a reserve. For cmdSet, 8 header, 8 data and 16 reply bytes make 32 * 8000 = 256000; at
    // 9600 baud that is 26 + 500 = 526 ms. An unknown rate of 0 gives 5000 and avoids the
    // division.
    auto t = [&](std::uint64_t numerator, int plus) {
        return baud > 0 ? static_cast<int>(numerator / baud) + plus : 5000;
    };
    std::uint16_t param = 0;
    std::vector<std::uint8_t> data;
    bool bufferData = false;
    e.timeoutMs = 5000;
    switch (Send.ID) {
    case cmdGetState: case cmdRestart: case cmdStop: case cmdContinue: case cmdFirmware:
        param = Send.ID == cmdFirmware ? 0 : 1;
        e.validResponse = rStatus;
        e.expectedNum = 16;
        e.timeoutMs = t(192000, 5000);
        break;
    case cmdSetTime:
        param = 1;
        data.assign(Send.TimeBlock.begin(), Send.TimeBlock.end());
        e.validResponse = rStatus;
        e.expectedNum = 16;
        e.timeoutMs = t(192000, 5000);
        break;
    case cmdGraph:
        // The parameter counts units of 8 bytes: 0x0800 asks for 16384 bytes, and the 8-byte
        // trailer makes 16392. In the same way the 18 of cmdGetVisu leads to 144 + 8 = 152.
        param = 0x0800;
        e.validResponse = rGraph;
        e.expectedNum = 16392;
        e.timeoutMs = t(std::uint64_t(16392 + 8) * 16000, 500);
        break;
    // These go out with the defaults set above: parameter 0, 5000 ms and no reply length.
    case cmdNVRam: case cmdZPRam: case cmdReserve1:
        break;
    case cmdMSP:
        e.validResponse = rMSP;
        break;
    case cmdGetLG:
        param = 0x0271;
        e.validResponse = rLG;
        e.expectedNum = 5016;
        e.timeoutMs = t(std::uint64_t(5016 + 8) * 8000, 500);
        break;
    case cmdAWP: case cmdFlashSchreiben:
        // Parameter, data and time-out depend on the buffer's size and are worked out after the
        // switch.
        bufferData = true;
        e.validResponse = rStatus;
        e.expectedNum = 16;
        break;
    case cmdSet:
        param = 1;
        putWord(data, Send.Page);
        putWord(data, Send.Address);
        putLong(data, Send.Value);
        e.validResponse = rStatus;
        e.expectedNum = 16;
        e.timeoutMs = t(256000, 500);
        break;
    case cmdInfo:
        // 9 units are 72 bytes, so the three address arrays together must supply 36 words.
        param = 9;
        for (std::uint16_t w : Send.InfoBlock.BalkenAddr)
            putWord(data, w);
        for (std::uint16_t w : Send.InfoBlock.ZeitDarstAddr)
            putWord(data, w);
        for (std::uint16_t w : Send.InfoBlock.LGAddr)
            putWord(data, w);
        e.validResponse = rStatus;
        e.expectedNum = 16;
        e.timeoutMs = t(768000, 500);
        break;
    case cmdSetLG:
        param = 1;
        putWord(data, Send.FirstLGNumber);
        putWord(data, Send.FirstLGValue);
        putWord(data, Send.SecondLGNumber);
        putWord(data, Send.SecondLGValue);
        e.validResponse = rStatus;
        e.expectedNum = 16;
        e.timeoutMs = t(256000, 500);
        break;
    case cmdGetVisu:
        param = 18;
        e.validResponse = rVisu;
        e.expectedNum = 152;
        e.timeoutMs = t(1408000, 500);
        break;
    case cmdFlashLesen:
        param = 0x0800;
        e.validResponse = rFlash;
        e.expectedNum = 16392;
        e.timeoutMs = t(192000, 5000);
        break;
    case cmdFlashLoeschen:
        e.validResponse = rStatus;
        e.expectedNum = 16;
        e.timeoutMs = 2000;
        break;
    default:
        break;
    }

    if (bufferData) {
        const std::uint16_t size = std::min<std::uint16_t>(Send.Size, 32768);
        // Rounds up to whole units of 8 bytes: 100 bytes become 13 units, or 104 bytes. The
        // largest size, 32768, makes 4096 units and needs no padding.
        const std::uint16_t units = static_cast<std::uint16_t>((size + 7) / 8);
        if (Send.Buffer && units > 0) {
            // The zeros are written into the caller's own buffer, which must therefore have room
            // up to the next multiple of 8.
            std::memset(Send.Buffer + size, 0, static_cast<std::size_t>(units) * 8 - size);
            data.assign(Send.Buffer, Send.Buffer + static_cast<std::size_t>(units) * 8);
        }
        param = units;
        const int plus = Send.ID == cmdAWP ? 20000 : 5000;
        e.timeoutMs = t((std::uint64_t(8) * units + 24) * 8000, plus);
        e.gauge = units > 0;
        e.gaugeMax = units * 8;
    }

    std::vector<std::uint8_t>& h = e.frame;
    // The header has 8 bytes: 0x11, the command code, the parameter, a third word and the CRC of
    // these six bytes. The data is not appended to it but returned separately in e.data.
    h.push_back(0x11);
    h.push_back(adspCode(Send.ID));
    putWord(h, param);
    // The third word has three uses: the CRC of the data if there is some, the two raw parameter
    // bytes for reading or erasing flash, and otherwise 0.
    if (!data.empty()) {
        const std::uint16_t dc = CRCIntern(data.data(), data.size());
        e.lastSendDataCrc = dc;
        putWord(h, dc);
    } else if (Send.ID == cmdFlashLesen || Send.ID == cmdFlashLoeschen) {
        h.push_back(ctx.cmd_Param[0]);
        h.push_back(ctx.cmd_Param[1]);
    } else {
        putWord(h, 0);
    }
    // Covers only the first 6 bytes, since the data has a CRC of its own. The reply must echo this
    // value, which is checked as kCrc3.
    e.lastCrc = CRCIntern(h.data(), 6);
    putWord(h, e.lastCrc);
    e.data = std::move(data);
    return e;
}

// ---- Replies -----------------------------------------------------------------------------------

Status16 ResponseFrame::status16() const
{
    Status16 s;
    const std::uint8_t* p = data.data();
    // Two blocks of eight 16-bit values at offsets 0 and 16, then four words from offset 32 on.
    for (int i = 0; i < 8; ++i) {
        s.AANDATA[i] = static_cast<std::int16_t>(word(p + 2 * i));
        s.UEDATA[i] = static_cast<std::int16_t>(word(p + 16 + 2 * i));
    }
    s.AANERROR = word(p + 32);
    s.Bitwort1 = word(p + 34);
    s.Bitwort2 = word(p + 36);
    s.Ringzaehler = word(p + 38);
    return s;
}

Status32 ResponseFrame::status32() const
{
    Status32 s;
    const std::uint8_t* p = data.data();
    // The same layout with 4-byte values, which moves the second block to offset 32 and the
    // closing words to 64.
    for (int i = 0; i < 8; ++i) {
        s.AANDATA32[i] = longAt(p + 4 * i);
        s.UEDATA32[i] = longAt(p + 32 + 4 * i);
    }
    s.AANERROR32 = word(p + 64);
    s.Bitwort132 = word(p + 66);
    s.Bitwort232 = word(p + 68);
    s.Ringzaehler32 = word(p + 70);
    return s;
}

AdspState ResponseFrame::adspState() const
{
    const std::uint8_t* p = data.data();
    return {word(p), word(p + 2), word(p + 4), word(p + 6)};
}

AdspVisu ResponseFrame::adspVisu() const
{
    AdspVisu v;
    const std::uint8_t* p = data.data();
    // Two blocks of sixteen longs and two words end at byte 132, exactly the amount
    // GetReceivedResponseAdsp copies for rVisu.
    for (int i = 0; i < 16; ++i) {
        v.Balken[i] = longAt(p + 4 * i);
        v.Zeitverlauf[i] = longAt(p + 64 + 4 * i);
    }
    v.LG = word(p + 128);
    v.GraphZeiger = word(p + 130);
    return v;
}

std::array<std::vector<std::uint8_t>, kMspLines> unpackMspLines(const std::uint8_t* d, std::size_t n)
{
    std::array<std::vector<std::uint8_t>, kMspLines> lines;
    // Each line starts as 30 blanks, so a short text stays padded; longer text makes its line
    // grow.
    for (auto& l : lines)
        l.assign(30, ' ');
    std::size_t line = 0, pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = d[i];
        if (b == '\r')
            continue;
        if (b == '\n') {
            // On the last line a further line feed only returns to column 0, and the text that
            // follows overwrites that line.
            if (line + 1 < lines.size())
                ++line;
            pos = 0;
            continue;
        }
        // Characters beyond the line capacity are dropped until the next line feed.
        if (pos < static_cast<std::size_t>(kMspLineCapacity)) {
            std::vector<std::uint8_t>& l = lines[line];
            if (pos >= l.size())
                l.resize(pos + 1, ' ');
            l[pos] = b;
            ++pos;
        }
    }
    // The first 12 lines end at their first blank, so "AB 12" becomes "AB" and a line that starts
    // with a blank becomes empty. The remaining lines keep their blanks.
    for (int i = 0; i < 12; ++i) {
        auto& l = lines[static_cast<std::size_t>(i)];
        const auto blank = std::find(l.begin(), l.end(), std::uint8_t(' '));
        l.erase(blank, l.end());
    }
    return lines;
}

void GetReceivedResponse80C166(const std::uint8_t* buf, std::size_t n, const ReplyContext& ctx,
                               const ResponseTable& responseDef, ResponseFrame& Antwort)
{
    Antwort.ID = ctx.ValidResponse;
    Antwort.Error = 0;
    // The table ends with GraphResponse, so other reply kinds are turned away before it is
    // indexed.
    if (ctx.ValidResponse > GraphResponse) {
        Antwort.Error = 1;
        return;
    }
    const ResponseFrameDef& q = responseDef[ctx.ValidResponse];
    // Must agree with the length encode80C166 told the caller to wait for, 32770 including the CRC
    // in the long transfer states.
    const std::size_t dataLength =
        ctx.ValidResponse == GraphResponse && longTransferState(ctx.state) ? 32768 : q.DataLength;
    const std::size_t length = q.headerLength + dataLength + (q.UsesCrc ? 2 : 0);
    // Bytes beyond the reply's length are left out and do not make it fail; a short reply is kept
    // as far as it came.
    Antwort.received.assign(buf, buf + std::min(n, length));
    if (n < length) {
        // Fewer bytes than the reply has: never taken for a good reply.
        Antwort.Error = 1;
        return;
    }
    if (ctx.ValidResponse == StatusResponse || ctx.ValidResponse == StatusResponse32)
        std::memcpy(Antwort.data.data(), buf + q.headerLength, std::min(dataLength, kResponseDataSize));
    if (ctx.ValidResponse == MspResponse)
        Antwort.MSP_DATA = unpackMspLines(buf + q.headerLength, dataLength);
    if (q.UsesCrc) {
        // A reply with data has a CRC over all its bytes before the last two. One without data
        // must return the CRC of the frame that was sent.
        const std::uint16_t c = dataLength > 0 ? CRCIntern(buf, length - 2) : ctx.LastCRC;
        if (buf[length - 2] != (c & 0xFF) || buf[length - 1] != (c >> 8))
            Antwort.Error = 1;
    }
    for (std::size_t i = 0; i < q.headerLength; ++i)
        if (buf[i] != q.header[i])
            Antwort.Error = 1;
}

AdspReplyResult GetReceivedResponseAdsp(const std::uint8_t* buf, std::size_t n, const ReplyContext& ctx,
                                        ResponseFrame& Antwort)
{
    AdspReplyResult r;
    Antwort.ID = ctx.ValidResponse;
    Antwort.Error = 0;
    Antwort.received.assign(buf, buf + n);
    if (n < 8) {
        Antwort.Error = kCrc4 | kCrc3;
        return r;
    }
    // The last 8 bytes are a trailer of four words: the echo of the sent data's CRC, the reply
    // data's CRC, the echo of the request header's CRC, and the reply data's CRC once more. Its
    // place follows from the bytes received, so a reply cut short shows up as CRC errors.
    const std::size_t dataLength = n - 8;
    const std::uint8_t* t = buf + dataLength;
    switch (ctx.ValidResponse) {
    case rStatus:
        std::memcpy(Antwort.data.data(), buf, std::min<std::size_t>(8, dataLength));
        break;
    case rVisu:
        std::memcpy(Antwort.data.data(), buf, std::min<std::size_t>(132, dataLength));
        break;
    case rFlash:
        std::memcpy(Antwort.data.data(), buf, std::min(kResponseDataSize, n));
        break;
    default:
        break;
    }
    const std::uint16_t c = CRCIntern(buf, dataLength);
    if (word(t + 6) != c)
        Antwort.Error |= kCrc4;
    if (word(t + 4) != ctx.LastCRC)
        Antwort.Error |= kCrc3;
    // For a command without data there is nothing to echo, and this word is not compared.
    if (adspCarriesData(ctx.sent) && word(t) != ctx.LastSendDataCRC)
        Antwort.Error |= kCrc1;
    // Status replies are excused from this comparison; their data is still covered by kCrc4.
    if (ctx.ValidResponse != rStatus && word(t + 2) != c)
        Antwort.Error |= kCrc2;
    if (ctx.ValidResponse == rStatus)
        r.fatal = dataLength >= 4 && buf[3] != 0;
    return r;
}

// ---- Baud rates ----------------------------------------------------------------------------------

const std::array<std::uint32_t, 12> Win16BaudRates = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

int ConvertBaudRate(int code)
{
    // Codes 2 to 7 move down by one and the others are used as they are: code 7 gives index 6,
    // 9600 baud, while code 8 gives 19200 and code 11 gives 115200.
    return code >= 2 && code <= 7 ? code - 1 : code;
}

std::uint32_t baudRateForCode(int code)
{
    const int i = ConvertBaudRate(code);
    // A code outside the table, negative or above 11, falls back to 9600 baud.
    return i >= 0 && i < static_cast<int>(Win16BaudRates.size()) ? Win16BaudRates[static_cast<std::size_t>(i)] : 9600;
}

} // namespace zeptor
