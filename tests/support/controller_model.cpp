/*
 * Plays a controller in memory: bytes go in through feed, gather in in_ until they form a command,
 * and come out as replies with a delay that the caller has to apply. With a modem configured,
 * input is read as modem commands until a dial connects. After that the controller side takes it,
 * which for the ADSP protocol serves the raw handshake and download streams before it cuts frames.
 * A frame takes one fault, is carried out on state by the handler or the built-in reply, and has
 * its reply damaged last. Buffer and modes outlast a call, so input may arrive in pieces.
 */
#include "controller_model.h"

namespace ddc::test {

// Works from the top bit down. Passing an earlier result as crc continues it, so a block can be
// summed in parts; empty input returns crc unchanged.
std::uint16_t emulatorCrc(const QByteArray& bytes, std::uint16_t crc)
{
    for (char ch : bytes) {
        crc ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(ch) << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

const char* faultName(Fault::Kind k)
{
    switch (k) {
    case Fault::None: return "none";
    case Fault::DropByte: return "drop";
    case Fault::CorruptByte: return "corrupt";
    case Fault::WrongCrc: return "wrong-crc";
    case Fault::Short: return "short";
    case Fault::NoReply: return "no-reply";
    case Fault::Late: return "late";
    case Fault::ExtraBytes: return "extra";
    case Fault::CorruptRequest: return "corrupt-request";
    }
    return "?";
}

namespace {

// Low byte first. Bits above 15 are dropped, so a negative value keeps the low half of its two's
// complement: -2 goes out as FE FF.
void w16(QByteArray& b, std::uint32_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

void w32(QByteArray& b, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reads low byte first: 34 12 gives 0x1234. The caller must make sure that at + 1 lies inside b.
std::uint16_t r16(const QByteArray& b, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// The CRC is computed before w16 appends to b, so it covers the data alone; it follows low byte
// first.
QByteArray withCrc(QByteArray b)
{
    w16(b, emulatorCrc(b));
    return b;
}

// Gives exactly n bytes, cut or filled up, so a test may leave state such as the course empty and
// still get a reply of full length.
QByteArray sized(const QByteArray& b, int n, char fill = 0)
{
    QByteArray r = b.left(n);
    if (r.size() < n)
        r.append(QByteArray(n - r.size(), fill));
    return r;
}

/// ADSP commands followed by a data block of (parameter x 8) bytes.
bool adspHasData(int code)
{
    return code == 10 || code == 12 || code == 13 || code == 14 || code == 16 || code == 18;
}

} // namespace

ControllerModel::ControllerModel(ModelConfig c) : config(std::move(c)), rng_(1) {}

// Reseeding makes the draws repeatable for the same run of exchanges. A probability of 0 or an
// empty list of kinds turns random faults off; lateMs matters to Late alone.
void ControllerModel::setRandomFaults(std::uint32_t seed, double probability, std::vector<Fault::Kind> kinds, int lateMs)
{
    rng_.seed(seed);
    randomP_ = probability;
    randomKinds_ = std::move(kinds);
    randomLateMs_ = lateMs;
}

// Queued faults go first and use no random numbers. Entries of kind None can therefore place a
// fault: None, None, DropByte hits the third exchange.
Fault ControllerModel::takeFault()
{
    if (!faults.empty()) {
        const Fault f = faults.front();
        faults.pop_front();
        return f;
    }
    if (randomP_ > 0 && !randomKinds_.empty() && std::uniform_real_distribution<double>(0, 1)(rng_) < randomP_) {
        Fault f;
        f.kind = randomKinds_[std::uniform_int_distribution<std::size_t>(0, randomKinds_.size() - 1)(rng_)];
        // The reply's length is not known yet, so the index is drawn wide and reduced later: 1000
        // on a 74-byte reply hits byte 1000 % 74 = 38.
        f.index = std::uniform_int_distribution<int>(0, 1 << 20)(rng_);
        f.amount = f.kind == Fault::Late ? randomLateMs_ : std::uniform_int_distribution<int>(1, 6)(rng_);
        return f;
    }
    return {};
}

std::vector<Reply> ControllerModel::feed(const QByteArray& bytes)
{
    in_ += bytes;
    if (!inDataMode())
        return feedModem();
    // "+++" alone on the line leaves the data mode of a modem.
    if (config.modem && in_ == "+++") {
        // The three bytes must come in one call with nothing buffered before them; a lone '+'
        // would go on to feedController, which drops it as no frame start.
        in_.clear();
        dataMode_ = false;
        return {Reply{QByteArrayLiteral("\r\nOK\r\n"), 20, QStringLiteral("modem +++")}};
    }
    return feedController();
}

// Takes one command per CR and leaves an unfinished one in in_ for the next call.
std::vector<Reply> ControllerModel::feedModem()
{
    std::vector<Reply> out;
    qsizetype cr;
    while ((cr = in_.indexOf('\r')) >= 0) {
        // Trimming removes the LF left over from a CR LF ending. Because of the upper case, keys
        // in modemAnswers must be upper case to match.
        const QByteArray line = in_.left(cr).trimmed().toUpper();
        in_.remove(0, cr + 1);
        // Echo is settled before the command acts: an ATZ sent while echo is off turns it on but
        // is not echoed itself.
        QByteArray reply = echo_ ? line + '\r' : QByteArray();
        QByteArray answer = QByteArrayLiteral("OK");
        int delay = 5;
        bool dial = false;
        if (line.startsWith("ATZ")) {
            echo_ = true;
        } else if (line.startsWith("ATE0")) {
            echo_ = false;
            reply.clear();   // the echo goes off before the answer
            reply = line + '\r';
        } else if (line.startsWith("ATDT")) {
            answer = config.connectText;
            delay = config.connectDelayMs;
            dial = true;
        } else if (line.startsWith("ATH") || line.startsWith("ATX")) {
        } else if (line.isEmpty()) {
            continue;
        } else {
            answer = QByteArrayLiteral("ERROR");
        }
        // The map is walked in key order and the first prefix wins, so a key "AT" hides "ATDT".
        // Only the text is replaced: a dial answered with "BUSY" still waits connectDelayMs.
        for (const auto& [key, text] : modemAnswers)
            if (line.startsWith(key)) {
                answer = text;
                break;
            }
        if (answer.isEmpty()) {
            if (!reply.isEmpty())
                out.push_back({reply, 1, QStringLiteral("modem echo ") + QString::fromLatin1(line)});
            continue;
        }
        reply += QByteArrayLiteral("\r\n") + answer + QByteArrayLiteral("\r\n");
        out.push_back({reply, delay, QStringLiteral("modem ") + QString::fromLatin1(line) + QStringLiteral(" -> ") + QString::fromLatin1(answer)});
        // Any other answer to a dial, such as "BUSY", leaves the modem in command mode. Bytes that
        // came behind the dial command in the same buffer are discarded.
        if (dial && answer.startsWith("CONNECT")) {
            dataMode_ = true;
            in_.clear();
            break;
        }
    }
    return out;
}

// Returns nothing both for an empty buffer and for an unfinished frame; the latter stays in in_
// untouched, so the next feed completes it.
std::optional<ReceivedFrame> ControllerModel::nextFrame()
{
    while (!in_.isEmpty()) {
        const auto b0 = static_cast<std::uint8_t>(in_[0]);
        ReceivedFrame f;
        f.protocol = config.protocol;
        if (config.protocol == Protocol::P80C166) {
            if (b0 == 0x47) {
                if (in_.size() < 2)
                    return std::nullopt;
                f.header = in_.left(2);
                f.code = static_cast<std::uint8_t>(in_[1]);
                in_.remove(0, 2);
                return f;
            }
            if (b0 == 0x22) {
                if (in_.size() < 3)
                    return std::nullopt;
                if (static_cast<std::uint8_t>(in_[1]) != 0x11) {
                    // Only one byte is dropped, so that a real start right behind it is still
                    // found: in 22 22 11 00 the frame begins at the second 22.
                    in_.remove(0, 1);
                    continue;
                }
                const auto c = static_cast<std::uint8_t>(in_[2]);
                int total = 0;
                if (c == 0x00)
                    total = 43;
                else if (c == 0xEE)
                    total = 9;
                else if (c == 0xDC) {
                    if (in_.size() < 5)
                        return std::nullopt;
                    // Bytes 3..4 hold the length of the content; 7 adds three leading bytes, the
                    // length word and the CRC. A length of 1024 makes a frame of 1031 bytes.
                    total = r16(in_, 3) + 7;
                } else {
                    in_.remove(0, 1);
                    continue;
                }
                if (in_.size() < total)
                    return std::nullopt;
                f.header = in_.left(total);
                f.code = c;
                in_.remove(0, total);
                return f;
            }
            in_.remove(0, 1);   // not a frame start: the controller looks for the next one
            continue;
        }
        if (b0 != 0x11) {
            in_.remove(0, 1);
            continue;
        }
        if (in_.size() < 8)
            return std::nullopt;
        f.header = in_.left(8);
        f.code = static_cast<std::uint8_t>(in_[1]);
        // For the other codes bytes 2..3 are not taken as a length. With data, a parameter of 9
        // means 72 bytes. CRCs are not checked here; the reply reports those computed over what
        // arrived.
        const int dataLen = adspHasData(f.code) ? r16(in_, 2) * 8 : 0;
        if (in_.size() < 8 + dataLen)
            return std::nullopt;
        f.data = in_.mid(8, dataLen);
        in_.remove(0, 8 + dataLen);
        return f;
    }
    return std::nullopt;
}

// Does one step of a download. consumed tells feedController whether to call again; it stays false
// when the input is to be read as frames.
std::vector<Reply> ControllerModel::feedAdspRaw(bool& consumed)
{
    // The handshake and the raw streams of a firmware download.
    std::vector<Reply> out;
    consumed = false;
    ControllerState& s = state;
    if (adspMode_ == AdspMode::Stream) {
        QByteArray& target = streamIsLoader_ ? s.loaderReceived : s.firmwareReceived;
        // Takes no more than the stream still lacks, since handshakes or frames may follow in the
        // same buffer: with 990 of 1000 bytes there and 25 arriving, 10 are taken and 15 stay.
        const int want = (streamIsLoader_ ? s.loaderLength : s.firmwareLength) - static_cast<int>(target.size());
        const int n = std::min<int>(want, static_cast<int>(in_.size()));
        target += in_.left(n);
        in_.remove(0, n);
        consumed = true;
        if (want - n <= 0) {
            adspMode_ = AdspMode::Frames;
            // No bytes: a timed note in the emulator's log.
            out.push_back({QByteArray(), 0, QString::fromLatin1(streamIsLoader_ ? "loader stream complete" : "firmware stream complete")});
            // The loader's end leaves boot mode and limits feedController to announcements; the
            // firmware's end lifts that limit and leaves the controller stopped.
            if (streamIsLoader_) {
                s.bootMode = false;
                loaderRunning_ = true;
            } else {
                loaderRunning_ = false;
                if (s.newFirmwareId != 0)
                    s.adspStatus[6] = s.newFirmwareId;
                s.runState = 0;
            }
        }
        return out;
    }
    // In boot mode the handshake is awaited without an announcement before it.
    const bool waitsForHandshake = adspMode_ == AdspMode::Handshake || s.bootMode;
    if (!waitsForHandshake || in_.isEmpty())
        return out;
    const auto b0 = static_cast<std::uint8_t>(in_[0]);
    // The byte stays in the buffer because it starts the frame. In boot mode it is dropped like
    // other bytes that are not 0xAA.
    if (b0 == 0x11 && !s.bootMode) {
        adspMode_ = AdspMode::Frames;   // a frame again: the download was given up
        return out;
    }
    in_.remove(0, 1);
    consumed = true;
    if (b0 != 0xAA)
        return out;
    ++s.handshakes;
    QByteArray answer = QByteArrayLiteral("OK");
    if (!s.handshakeAnswers.empty()) {
        answer = s.handshakeAnswers.front();
        s.handshakeAnswers.pop_front();
    }
    // Any other scripted answer leaves the mode as it was, so the handshake can be tried again. A
    // stream length of 0 means no stream is awaited.
    if (answer == "OK") {
        streamIsLoader_ = s.bootMode;
        adspMode_ = (streamIsLoader_ ? s.loaderLength : s.firmwareLength) > 0 ? AdspMode::Stream : AdspMode::Frames;
    }
    if (!answer.isEmpty())
        out.push_back({answer, 2, QStringLiteral("handshake -> ") + QString::fromLatin1(answer)});
    return out;
}

// Raw phases come first, because download bytes could look like frame starts. One call may run
// through a handshake, a stream and the frames behind it.
std::vector<Reply> ControllerModel::feedController()
{
    std::vector<Reply> out;
    if (config.protocol == Protocol::Adsp2191) {
        bool consumed = true;
        while (consumed && !in_.isEmpty() && (adspMode_ != AdspMode::Frames || state.bootMode)) {
            std::vector<Reply> r = feedAdspRaw(consumed);
            out.insert(out.end(), r.begin(), r.end());
        }
        if (state.bootMode || adspMode_ != AdspMode::Frames)
            return out;
    }
    while (std::optional<ReceivedFrame> f = nextFrame()) {
        // Skipped before takeFault, so an ignored frame uses up no fault and does not count as an
        // exchange.
        if (f->protocol == Protocol::Adsp2191 && loaderRunning_ && f->code != 11)
            continue;   // the boot loader knows the firmware announcement alone
        const Fault fault = takeFault();
        ++exchanges_;
        // Must be logged before withFault runs, which reads its fault from the end of this list.
        faultLog_.push_back(fault);
        // Damage comes before the frame is recorded and answered, so the reply's CRCs cover the
        // damaged bytes. The first two bytes are spared where there are more: index 20 on 16 data
        // bytes hits 2 + 20 % 14 = 8. The code was read earlier, so the same command is still
        // carried out.
        if (fault.kind == Fault::CorruptRequest) {
            QByteArray& target = !f->data.isEmpty() ? f->data : f->header;
            const int at = target.size() > 2 ? 2 + fault.index % (target.size() - 2) : 0;
            target[at] = static_cast<char>(target[at] ^ 0x24);
        }
        frames_.push_back(*f);
        // No value means the built-in reply; an empty array means silence. When the handler
        // answers, replyFor does not run, so its changes to state do not happen either.
        std::optional<QByteArray> custom;
        if (handler)
            custom = handler(*f, state);
        QByteArray reply = custom ? *custom : replyFor(*f);
        if (reply.isEmpty())
            continue;
        out.push_back(withFault(reply, *f));
        out.back().note += QStringLiteral(" fault=") + QString::fromLatin1(faultName(fault.kind));
        // The reply is lost but the command has already taken effect, as when a line fails on the
        // way back.
        if (fault.kind == Fault::NoReply)
            out.pop_back();
        else if (fault.kind == Fault::Late)
            out.back().delayMs += fault.amount;
        if (f->protocol == Protocol::Adsp2191 && adspMode_ != AdspMode::Frames) {
            // The announcement was taken: what follows is the handshake and the stream.
            std::vector<Reply> more = feedController();
            out.insert(out.end(), more.begin(), more.end());
            // The inner call has already worked through the rest of the buffer, including frames
            // behind a stream.
            break;
        }
    }
    return out;
}

// Needs a reply that is not empty, as the index is taken modulo its length. NoReply, Late and
// CorruptRequest pass through unchanged, being handled in feedController.
Reply ControllerModel::withFault(QByteArray reply, const ReceivedFrame& f)
{
    const Fault fault = faultLog_.back();
    Reply r;
    r.note = QStringLiteral("reply to code %1, %2 bytes").arg(f.code).arg(reply.size());
    const int n = static_cast<int>(reply.size());
    switch (fault.kind) {
    case Fault::DropByte:
        reply.remove(fault.index % n, 1);
        break;
    case Fault::CorruptByte: {
        const int at = fault.index % n;
        reply[at] = static_cast<char>(reply[at] ^ 0x5A);
        break;
    }
    case Fault::WrongCrc:
        // Touches the last byte only, which belongs to the CRC where the reply has one; an
        // acknowledgement AC CA becomes AC CB.
        reply[n - 1] = static_cast<char>(reply[n - 1] ^ 0x01);
        break;
    case Fault::Short:
        // Leaves off at least one byte and at most the whole reply, so an amount of 0 still
        // shortens it.
        reply.chop(std::max(1, std::min(fault.amount, n)));
        break;
    case Fault::ExtraBytes:
        reply.append(QByteArray(std::max(1, fault.amount), static_cast<char>(0xA5)));
        break;
    default:
        break;
    }
    r.bytes = reply;
    return r;
}

// Building the reply also carries out the command: a call made just to compare bytes changes state
// and its records too.
QByteArray ControllerModel::replyFor(const ReceivedFrame& f)
{
    return f.protocol == Protocol::P80C166 ? reply80C166(f) : replyAdsp(f);
}

// The order of the fields is the layout of the reply. Sixteen values and the error word make 34
// bytes in 16 bits; three more words make 40, or 72 with 32-bit values.
QByteArray ControllerModel::status80C166() const
{
    QByteArray d;
    if (config.statusFormat == StatusFormat::Bits32) {
        for (std::int32_t v : state.bars)
            w32(d, v);
        for (std::int32_t v : state.curves)
            w32(d, v);
    } else {
        for (std::int32_t v : state.bars)
            w16(d, static_cast<std::uint32_t>(v));
        for (std::int32_t v : state.curves)
            w16(d, static_cast<std::uint32_t>(v));
    }
    w16(d, state.aanError);
    if (config.statusFormat != StatusFormat::Old34) {
        w16(d, state.bitword1);
        w16(d, state.bitword2);
        w16(d, state.ring);
    }
    return d;
}

QByteArray ControllerModel::reply80C166(const ReceivedFrame& f)
{
    // Two-byte commands carry no CRC; the size alone tells them from the longer frames.
    if (f.header.size() == 2) {
        switch (f.code) {
        case 0x74: return withCrc(status80C166());
        case 0x84: {
            QByteArray d;
            for (const QByteArray& l : state.mspLines)
                d += l + "\r\n";
            return withCrc(sized(d, 126, ' '));
        }
        case 0x11: state.runState = 1; return QByteArrayLiteral("\xAC\xCA");
        case 0x22: state.runState = 0; return QByteArrayLiteral("\xAC\xCA");
        case 0x33: state.runState = 1; return QByteArrayLiteral("\xAC\xCA");
        case 0x44: return withCrc(sized(state.course, config.graphLength));
        case 0x55: return withCrc(sized(state.backupBlock, 32768));
        case 0x66: return withCrc(sized(state.protocolImage, 32768));
        default: return {};
        }
    }
    // Frames with a CRC: the controller answers with the CRC it computed over what it received.
    const QByteArray body = f.header.left(f.header.size() - 2);
    // Of the 9 bytes, three lead and two are the CRC, which leaves a payload of 4.
    if (f.code == 0xEE)
        state.setCommands.push_back(body.mid(3));
    if (f.code == 0xDC)
        state.lastUpload = f.header;
    QByteArray r;
    w16(r, emulatorCrc(body));
    return r;
}

// Byte 2 is replaced by runState in the copy, so a value the test puts into adspStatus[2] is not
// sent.
QByteArray ControllerModel::adspStatusBytes() const
{
    QByteArray d(reinterpret_cast<const char*>(state.adspStatus.data()), 8);
    d[2] = static_cast<char>(state.runState);
    return d;
}

QByteArray ControllerModel::replyAdsp(const ReceivedFrame& f)
{
    QByteArray d;
    // Recorded before the switch, so commands that get no answer are listed too.
    state.commands.push_back(f.code);
    switch (f.code) {
    case 2: state.runState = 1; d = adspStatusBytes(); break;
    case 3: state.runState = 0; d = adspStatusBytes(); break;
    case 4: state.runState = 1; d = adspStatusBytes(); break;
    case 1:
        d = adspStatusBytes();
        break;
    case 11:
        // The firmware announcement: the handshake and the stream follow.
        ++state.announcements;
        // feedController looks at this mode once the reply is queued and then reads the remaining
        // bytes as raw input.
        adspMode_ = AdspMode::Handshake;
        d = adspStatusBytes();
        break;
    case 13:
        state.infoBlock = f.data;
        d = adspStatusBytes();
        break;
    case 14:
        state.lgCommands.push_back(f.data);
        d = adspStatusBytes();
        break;
    case 16:
        state.clock = f.data;
        d = adspStatusBytes();
        break;
    case 10: {
        // The program: its CRC is what the controller reports from now on.
        state.lastUpload = f.data;
        const std::uint16_t crc = emulatorCrc(f.data);
        state.adspStatus[4] = static_cast<std::uint8_t>(crc & 0xFF);
        state.adspStatus[5] = static_cast<std::uint8_t>(crc >> 8);
        d = adspStatusBytes();
        break;
    }
    case 12:
        state.setCommands.push_back(f.data);
        d = adspStatusBytes();
        break;
    case 18: {
        // A block spans 32 steps of this word, so 96 means block 3. The first 8 data bytes
        // describe the block and its content follows.
        const int block = r16(f.data, 0) / 32;
        state.flash[block] = sized(f.data.mid(8), 16384, static_cast<char>(0xFF));
        state.flashMarkers[block] = r16(f.data, 2);
        state.flashWrites.push_back(block);
        d = adspStatusBytes();
        break;
    }
    case 20: {
        // Rounds down to a multiple of four: a word of 200 gives block 6, so blocks 4 to 7 go. An
        // erased block is simply absent and reads back as 0xFF.
        const int first = (r16(f.header, 4) / 32) & ~3;
        for (int b = first; b < first + 4; ++b)
            state.flash.erase(b);
        state.erasedSectors.push_back(first);
        d = adspStatusBytes();
        break;
    }
    case 5: d = sized(state.course, 16384); break;
    case 9: d = sized(state.lgBlock, 5008); break;
    case 15:
        for (std::int32_t v : state.visuBars)
            w32(d, v);
        for (std::int32_t v : state.visuCurves)
            w32(d, v);
        w16(d, state.visuLG);
        w16(d, state.graphPointer);
        // 32 values of 4 bytes and two words make 132 bytes; zeros fill the rest.
        d = sized(d, 144);
        break;
    case 19: {
        const int block = r16(f.header, 4) / 32;
        state.flashReads.push_back(block);
        const auto it = state.flash.find(block);
        d = it != state.flash.end() ? sized(it->second, 16384, static_cast<char>(0xFF)) : QByteArray(16384, static_cast<char>(0xFF));
        break;
    }
    default:
        return {};   // NVRam, ZPRam, MSP, Reserve1: no answer
    }
    const std::uint16_t c = emulatorCrc(d);
    QByteArray t;
    // Without data this word is 0, not the CRC of an empty block, which would be 0xFFFF. The
    // trailer adds 8 bytes, so a status reply has 16.
    w16(t, f.data.isEmpty() ? 0 : emulatorCrc(f.data));
    w16(t, c);
    w16(t, emulatorCrc(f.header.left(6)));
    w16(t, c);
    return d + t;
}

} // namespace ddc::test
