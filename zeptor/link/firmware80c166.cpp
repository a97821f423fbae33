/*
 * Converts two Intel HEX files into two 64 KB memory images, cuts these into four part files and
 * sends the parts to the controller over a serial port. FormShow opens the port and fwkonvBtnClick
 * must have produced the part files before anything can be sent. BitBtn1Click then starts parts 1
 * to 3 and BitBtn2Click a stop command followed by part 4. From there the replies drive the work:
 * onReadyRead collects them and MSComm1Receive picks the next step from `Teil`. `StopAnz` marks a
 * failed run, and `generation_` makes delayed callbacks of an earlier step harmless.
 */
#include "zeptor/link/firmware80c166.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "zeptor/link/crc16.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace zeptor {

namespace {

constexpr std::size_t kImageSize = 65536;
constexpr std::size_t kReceiveSize = 38405;
constexpr std::size_t kBufferSize = 65536;
constexpr int kTimeoutMs = 15000;

// Gives -1 for a character that is no hex digit, which HEX_TO_BIN reports with the offending pair.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

} // namespace

FirmwareImages::FirmwareImages()
{
    for (auto& i : image)
        i.assign(kImageSize, 0);
}

// Returns no value on success and the message to show on failure. Records are copied as they are
// read, so a failure can leave `images` partly filled; KONVERTIERUNG then drops them. Segment
// selection starts at image 0 in each call, and where two files cover the same address the later
// one wins.
std::optional<QString> HEX_TO_BIN(const QByteArray& text, const QString& file, FirmwareImages& images)
{
    auto fail = [&](int line, const QString& what) {
        return QStringLiteral("Fehler in ") + file + QStringLiteral(", Zeile ") + QString::number(line) + QStringLiteral(":\r") +
               what + QStringLiteral("\rEs wurde nichts konvertiert.");
    };
    int image = 0;
    int lineNo = 0;
    bool first = true;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        // Trimming also removes the carriage return of files with CR LF line ends. Blank lines are
        // skipped but still counted, so the reported line number matches an editor's.
        QByteArray line = text.mid(pos, end - pos).trimmed();
        pos = end + 1;
        ++lineNo;
        if (line.isEmpty())
            continue;
        // A bad first record means the file is no HEX file at all; later on, the same mistake is
        // reported as an error in that line.
        if (line[0] != ':') {
            if (first)
                return QStringLiteral("File  ") + file + QStringLiteral(" ist kein HEX-File");
            return fail(lineNo, QStringLiteral("Die Zeile beginnt nicht mit \":\"."));
        }
        first = false;
        const QByteArray digits = line.mid(1);
        // Ten digits are the five bytes every record has: length, two address bytes, type and
        // checksum. The end record ":00000001FF" is exactly that long.
        if (digits.size() < 10 || digits.size() % 2 != 0)
            return fail(lineNo, QStringLiteral("Der Satz ist zu kurz oder hat eine ungerade Zahl von Ziffern."));
        std::vector<std::uint8_t> b;
        for (qsizetype i = 0; i < digits.size(); i += 2) {
            const int hi = hexDigit(digits[i]);
            const int lo = hexDigit(digits[i + 1]);
            if (hi < 0 || lo < 0)
                return fail(lineNo, QStringLiteral("\"") + QString::fromLatin1(digits.mid(i, 2)) +
                                        QStringLiteral("\" ist keine Hexadezimalzahl."));
            b.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        // The length byte counts the data alone, so a record of 16 data bytes must decode to 21
        // bytes. Once this holds, the data copy below stays inside `b`.
        const int n = b[0];
        if (static_cast<int>(b.size()) != n + 5)
            return fail(lineNo, QStringLiteral("Die Satzl\u00e4nge ") + QString::number(n) +
                                    QStringLiteral(" passt nicht zur L\u00e4nge der Zeile."));
        // The checksum byte is the two's complement of the others, so the sum over all bytes,
        // itself included, must end in 00: 00 + 00 + 00 + 01 + FF gives 100H.
        unsigned sum = 0;
        for (std::uint8_t x : b)
            sum += x;
        if ((sum & 0xFF) != 0)
            return fail(lineNo, QStringLiteral("Die Pr\u00fcfsumme stimmt nicht."));
        const int address = b[1] * 256 + b[2];
        const int type = b[3];
        if (type == 0x00) {
            // Data may end exactly at the end of the image but does not wrap: 16 bytes at FFF0H
            // give 65536 and pass, 17 are refused.
            if (address + n > static_cast<int>(kImageSize))
                return fail(lineNo, QStringLiteral("Die Daten reichen \u00fcber das Ende des Segments hinaus (Adresse ") +
                                        QString::number(address, 16).toUpper() + QStringLiteral("H + ") + QString::number(n) +
                                        QStringLiteral(" Bytes)."));
            std::copy(b.begin() + 4, b.begin() + 4 + n, images.image[static_cast<std::size_t>(image)].begin() + address);
        } else if (type == 0x01) {
            // The end record stops the conversion at once and later lines are not looked at. A
            // text that runs out without one also counts as converted, provided it held at least
            // one record.
            return std::nullopt;
        } else if (type == 0x02) {
            // The segment is read only when the record has two data bytes; any other length
            // becomes -1 and falls through to the error. Segments count in units of 16 bytes, so
            // 1000H is address 10000H, the start of the second 64 KB image.
            const int segment = n == 2 ? b[4] * 256 + b[5] : -1;
            if (segment == 0x0000)
                image = 0;
            else if (segment == 0x1000)
                image = 1;
            else
                return fail(lineNo, QStringLiteral("Nur die Segmente 0000H und 1000H werden geladen."));
        } else {
            return fail(lineNo, QStringLiteral("Die Satzart ") + QString::number(type, 16).rightJustified(2, QLatin1Char('0')) +
                                    QStringLiteral(" wird nicht unterst\u00fctzt."));
        }
    }
    if (first)
        return QStringLiteral("File  ") + file + QStringLiteral(" ist kein HEX-File");
    return std::nullopt;
}

// Parts 1 to 3 lie end to end in image 0: 0 + 32760 = 32760, 32760 + 16376 = 49136, and the third
// ends at 63488. Part 4 comes from the upper half of image 1. Part 1 is stored whole but sent from
// offset 16384, which leaves 16376 bytes. Each range must stay within 65536 bytes, as
// firmwarePartBytes does not check it.
const std::array<FirmwarePart, 4> kFirmwareParts = {{
    {0, 0, 32760, 16384, CodeCommand},
    {0, 32760, 16376, 0, CodeCommand},
    {0, 49136, 14352, 0, CodeCommand},
    {1, 32768, 32759, 0, Firmwarecommand},
}};

QString firmwarePartName(int part)
{
    return QStringLiteral("ddc2181.bi") + QString::number(part);
}

// `part` counts from 1 to 4 while the table counts from 0. The bytes are copied, so the result may
// outlive `images`.
QByteArray firmwarePartBytes(const FirmwareImages& images, int part)
{
    const FirmwarePart& p = kFirmwareParts[static_cast<std::size_t>(part - 1)];
    const std::vector<std::uint8_t>& img = images.image[static_cast<std::size_t>(p.image)];
    return QByteArray(reinterpret_cast<const char*>(img.data()) + p.from, p.size);
}

// Lays out header, payload length, payload and CRC, with both 16-bit values low byte first; a
// payload of 16376 bytes (3FF8H) has the length bytes F8 3F. The CRC covers everything before it,
// the length included.
std::vector<std::uint8_t> firmwarePartFrame(TCommandType row, const QByteArray& file, int sendFrom)
{
    const CommandFrameDef& d = CommandDef[row];
    std::vector<std::uint8_t> f(d.header.begin(), d.header.begin() + d.headerLength);
    const int n = std::max<int>(0, static_cast<int>(file.size()) - sendFrom);
    f.push_back(static_cast<std::uint8_t>(n & 0xFF));
    f.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
    f.insert(f.end(), file.constData() + sendFrom, file.constData() + sendFrom + n);
    const std::uint16_t crc = CRCIntern(f.data(), f.size());
    f.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
    return f;
}

std::vector<std::uint8_t> firmwareStopFrame()
{
    const CommandFrameDef& d = CommandDef[StopCommand];
    return {d.header[0], d.header[1], 0, 0};
}

// An unknown code gives an empty string, which FehlerMelden takes as nothing to show.
QString firmwareMessage(int code, const QString& Dateiname)
{
    switch (code) {
    case 1: return QStringLiteral("Steuerung antwortet nicht (Zeit\u00fcberschreitung)");
    case 2: return QStringLiteral("Fehler in der Antwort der Steuerung");
    case 3: return QStringLiteral("Programm") + Dateiname + QStringLiteral(" nicht eingelesen");
    case 4:
        return QStringLiteral("..irgendetwas ist beim \u00dcbertragen schiefgegangen\r COM richtig? Kabel dran? Strom "
                              "angeschaltet? \r Rechner in gutem Zustand? Baugruppe im entsprechenden Firmwaremodus?\r\r   "
                              "wenigsten 1 Mal noch sollten Sie`s versuchen ..");
    case 5: return QStringLiteral("Erstes Hexfile ist nicht zu finden");
    case 6: return QStringLiteral("Zweites Hexfile ist nicht zu finden");
    case 7: return QStringLiteral("Wenn die Filenamen nicht stimmen wird nichts konvertiert !!");
    default: return QString();
    }
}

namespace {
void FehlerMelden(int code, const QString& Dateiname = QString())
{
    const QString t = firmwareMessage(code, Dateiname);
    if (!t.isEmpty())
        ddc::showMessage(t, ddc::MsgIcon::None);
}
} // namespace

// ---- The window's logic -------------------------------------------------------------------------

Firmware80C166::Firmware80C166(Pelk1glb& g, const LinkSettings& settings, TransportFactory factory, QObject* parent)
    : QObject(parent), g_(g), settings_(settings), factory_(std::move(factory)), timer1_(timing_, this)
{
    CodeBuf_mem.assign(kBufferSize, 0);
    connect(&timer1_, &LinkTimer::fired, this, &Firmware80C166::Timer1Timer);
}

// The delayed callbacks use this object as their context, so Qt drops the pending ones when it is
// destroyed.
Firmware80C166::~Firmware80C166()
{
    if (transport_)
        transport_->close();
}

void Firmware80C166::show()
{
    emit changed();
}

// Can be called again: an open port is closed first, and both transfer buttons go off until a
// conversion has succeeded.
void Firmware80C166::FormShow()
{
    busy = true;
    if (transport_) {
        transport_->close();
        transport_.reset();
    }
    BitBtn1 = BitBtn2 = false;
    // `Param1` counts from zero, so 0 is COM1 and 3 is COM4. Larger values are turned away before
    // they could index `comDevices`.
    const int port = g_.Param1;
    portName_ = QStringLiteral("COM") + QString::number(port + 1);
    baud_ = baudRateForCode(g_.Param2);
    ReceiveBuf.assign(kReceiveSize, 0);
    ReceivedNum = 0;
    show();
    if (port > 3) {
        portError_ = QStringLiteral("Die Firmware wird \u00fcber eine serielle Schnittstelle (COM1 .. COM4) geladen.");
        busy = false;
        ddc::showMessage(portError_, ddc::MsgIcon::Error);
        show();
        return;
    }
    const QString device = settings_.comDevices[static_cast<std::size_t>(port)];
    transport_ = factory_ ? factory_(device, baud_) : nullptr;
    QString error;
    // On failure the transport is dropped, so SendCommand finds none and shows the stored
    // `portError_` again instead of writing.
    if (!transport_ || !transport_->open(&error)) {
        transport_.reset();
        portError_ = QStringLiteral("Die Schnittstelle ") + portName_ + QStringLiteral(" (") + device +
                     QStringLiteral(") kann nicht ge\u00f6ffnet werden.") + (error.isEmpty() ? QString() : QStringLiteral("\r") + error);
        busy = false;
        ddc::showMessage(portError_, ddc::MsgIcon::Error);
        show();
        return;
    }
    connect(transport_.get(), &Transport::readyRead, this, &Firmware80C166::onReadyRead);
    busy = false;
    show();
}

void Firmware80C166::SpeedButton1Click()
{
    askHexFile(1);
}

void Firmware80C166::SpeedButton2Click()
{
    askHexFile(2);
}

void Firmware80C166::askHexFile(int n)
{
    // Both dialogs start in the first file's folder.
    const QString name = n == 1 ? QStringLiteral("ddc2181.hex") : QStringLiteral("main.hex");
    ddc::FileRequest r;
    r.caption = name + QStringLiteral(" - File ausw\u00e4hlen");
    r.dir = ddc::dirOf(Hexfileedit1);
    r.filter = QStringLiteral("HEX - Dateien (*.hex)|*.hex|");
    r.defaultExt = QStringLiteral("hex");
    r.fileName = name;
    r.mustExist = true;
    chooseHexFile(n, ddc::dialogs().openFile(r));
}

// An empty name leaves the earlier choice alone. A file with another name is refused, ignoring
// case; the field then holds a prompt instead of a path, so the existence check in fwkonvBtnClick
// will normally stop the conversion.
void Firmware80C166::chooseHexFile(int n, const QString& chosen)
{
    if (chosen.isEmpty())
        return;
    const QString expected = n == 1 ? QStringLiteral("ddc2181.hex") : QStringLiteral("main.hex");
    QString& edit = n == 1 ? Hexfileedit1 : Hexfileedit2;
    QString& file = n == 1 ? HEXFileName1 : HEXFileName2;
    edit = chosen;
    file = chosen;
    if (ddc::fileNameOf(chosen).toUpper() != expected.toUpper()) {
        ddc::showMessage(QStringLiteral("Der Dateiname mu\u00df ...\\") + expected + QStringLiteral(" sein !"), ddc::MsgIcon::None);
        file.clear();
        edit = QStringLiteral("Bitte ..\\") + expected + QStringLiteral("  ausw\u00e4hlen");
    }
    show();
}

// Takes the paths from the edit fields again, so their present content counts and not the last
// dialog choice. Both files are checked before anything is decided, so two missing files are both
// reported. The transfer buttons change only when a conversion was really tried.
void Firmware80C166::fwkonvBtnClick()
{
    busy = true;
    show();
    const bool first = ddc::fileExists(Hexfileedit1);
    if (first)
        HEXFileName1 = Hexfileedit1;
    else
        FehlerMelden(5);
    const bool second = ddc::fileExists(Hexfileedit2);
    if (second)
        HEXFileName2 = Hexfileedit2;
    else
        FehlerMelden(6);
    BINFileName = ddc::dirOf(HEXFileName1) + firmwarePartName(1);
    if (first && second) {
        const bool ok = KONVERTIERUNG();
        BitBtn1 = BitBtn2 = ok;
    } else {
        FehlerMelden(7);
    }
    busy = false;
    show();
}

// Reads and checks both HEX files before it writes anything, so an error in either leaves part
// files on disk untouched. Addresses that neither file fills stay 0.
bool Firmware80C166::KONVERTIERUNG()
{
    Label3 = QStringLiteral("Das erste File wird kovertiert..");
    show();
    FirmwareImages images;
    for (int n = 1; n <= 2; ++n) {
        const QString& name = n == 1 ? HEXFileName1 : HEXFileName2;
        if (n == 2) {
            Label3 = QStringLiteral("Das erste File wird kovertiert ..und jetzt das zweite..");
            show();
        }
        const std::optional<QByteArray> text = ddc::readFile(name);
        std::optional<QString> error;
        if (!text)
            error = QStringLiteral("Die Datei ") + name + QStringLiteral(" kann nicht gelesen werden.");
        else
            error = HEX_TO_BIN(*text, name, images);
        if (error) {
            Label3.clear();
            show();
            ddc::showMessage(*error, ddc::MsgIcon::Error);
            return false;
        }
    }
    Label3 = QStringLiteral("..und nun wird alles als \\..\\ddc2181.bi1 .. bi4 abgelegt.") + blanks(12);
    show();
    const QString dir = ddc::dirOf(BINFileName);
    for (int part = 1; part <= 4; ++part) {
        QString why;
        const QString path = dir + firmwarePartName(part);
        // If a part cannot be written, those written before it in this run are removed: a failure
        // at part 3 deletes parts 1 and 2.
        if (!ddc::writeFileAtomic(path, firmwarePartBytes(images, part), &why)) {
            for (int p = 1; p < part; ++p)
                QFile::remove(dir + firmwarePartName(p));
            Label3.clear();
            show();
            ddc::showMessage(QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht geschrieben werden:\r") + why,
                             ddc::MsgIcon::Error);
            return false;
        }
    }
    // Set only after all four parts are on disk; sendPart and FormClose find the files through it.
    partDir_ = dir;
    Label3 = QStringLiteral("Konvertierung beendet. Erzeugt in ") + dir;
    show();
    return true;
}

// Builds the frame up to its payload in `CodeBuf_mem`, from offset `start` to the end of the file.
// The caller must have set `sent_`, which selects the header, and `count_` to 0, because the
// length is added to it. The CRC is left to SendCommand.
bool Firmware80C166::READFILE(int start)
{
    QFile f(Dateiname);
    if (!f.open(QIODevice::ReadOnly)) {
        ddc::showMessage(QStringLiteral("Die Datei ") + Dateiname + QStringLiteral(" kann nicht gelesen werden:\r") + f.errorString(),
                         ddc::MsgIcon::Error);
        StopAnz = true;
        return false;
    }
    const CommandFrameDef& row = CommandDef[sent_];
    const qint64 size = f.size();
    const qint64 want = size - start;
    // The 7 stands for three header bytes, two length bytes and two CRC bytes. The largest payload
    // is thus 65529 bytes, which also fits the 16-bit length. A start beyond the end of the file
    // makes `want` negative.
    if (want < 0 || want + 7 > static_cast<qint64>(kBufferSize)) {
        ddc::showMessage(QStringLiteral("Die Datei ") + Dateiname + QStringLiteral(" passt nicht in einen Block (") +
                             QString::number(size) + QStringLiteral(" Bytes)."),
                         ddc::MsgIcon::Error);
        StopAnz = true;
        return false;
    }
    std::copy(row.header.begin(), row.header.begin() + row.headerLength, CodeBuf_mem.begin());
    f.seek(start);
    const QByteArray data = f.read(want);
    if (data.size() != want) {
        FehlerMelden(3, Dateiname);
        StopAnz = true;
        return false;
    }
    // The fixed offsets 3, 4 and 5 hold for commands with a three-byte header; another header
    // length would need them moved.
    std::memcpy(CodeBuf_mem.data() + 5, data.constData(), static_cast<std::size_t>(data.size()));
    count_ = static_cast<std::uint16_t>(count_ + data.size());
    CodeBuf_mem[3] = static_cast<std::uint8_t>(count_ & 0xFF);
    CodeBuf_mem[4] = static_cast<std::uint8_t>(count_ >> 8);
    return true;
}

// Expects header, length field and payload already in `CodeBuf_mem`, with `count_` as the payload
// size. The 2 added to the size is the length field, so the CRC covers it too and is then appended
// behind the payload. The function returns without waiting; the reply or the time-out arrives
// later through the event loop.
void Firmware80C166::SendCommand(TCommandType row)
{
    const CommandFrameDef& d = CommandDef[row];
    std::size_t size = static_cast<std::size_t>(d.headerLength) + count_ + 2;
    if (d.UsesCrc) {
        LastCRC = CRCIntern(CodeBuf_mem.data(), size);
        CodeBuf_mem[size] = static_cast<std::uint8_t>(LastCRC & 0xFF);
        CodeBuf_mem[size + 1] = static_cast<std::uint8_t>(LastCRC >> 8);
        size += 2;
    }
    sent_ = row;
    ReceivedNum = 0;
    if (!transport_ || !transport_->isOpen()) {
        StopAnz = true;
        busy = false;
        ddc::showMessage(portError_.isEmpty() ? QStringLiteral("Die Schnittstelle ") + portName_ +
                                                    QStringLiteral(" ist nicht ge\u00f6ffnet.")
                                              : portError_,
                         ddc::MsgIcon::Error);
        show();
        return;
    }
    // Whatever came before this frame is no reply to it.
    transport_->readAll();
    // Must be set before the write: onReadyRead throws away bytes while no reply is awaited.
    awaiting_ = true;
    transport_->write(QByteArray(reinterpret_cast<const char*>(CodeBuf_mem.data()), static_cast<qsizetype>(size)));
    txBytes_ = static_cast<qint64>(size);
    txClock_.start();
    armTimeout();
}

// Calls itself again every 1 to 10 ms until the line is idle, and only then starts the timer.
void Firmware80C166::armTimeout()
{
    // The time-out counts from the end of the transmission: the bytes handed to the line and
    // their time on it (ten bits a byte) gone by.
    if (!awaiting_)
        return;
    // A frame of 16383 bytes at 19200 baud takes 16383 * 10000 / 19200 = 8532 ms, more than half
    // the time-out on its own. An unknown rate of 0 skips this wait.
    const qint64 wireMs = baud_ > 0 ? txBytes_ * 10000 / baud_ : 0;
    const qint64 left = wireMs - txClock_.elapsed();
    if ((transport_ && transport_->bytesToWrite() > 0) || left > 0) {
        // A reply can arrive before the computed time is up. It raises `generation_`, so the
        // pending call finds a different number and does not start a timer for a finished
        // exchange.
        const int gen = generation_;
        QTimer::singleShot(static_cast<int>(std::clamp<qint64>(left, 1, 10)), this, [this, gen] {
            if (gen == generation_)
                armTimeout();
        });
        return;
    }
    emit transmitted();
    timer1_.start(kTimeoutMs);
}

// A reply may come in pieces, so bytes are added up until `ExpectedNum` is reached. Bytes beyond
// the buffer's capacity are dropped.
void Firmware80C166::onReadyRead()
{
    if (!transport_)
        return;
    const QByteArray bytes = transport_->readAll();
    if (!awaiting_)
        return;   // nothing was asked for: not a reply
    const std::size_t room = kReceiveSize - std::min<std::size_t>(ReceivedNum, kReceiveSize);
    const std::size_t n = std::min<std::size_t>(room, static_cast<std::size_t>(bytes.size()));
    std::memcpy(ReceiveBuf.data() + ReceivedNum, bytes.constData(), n);
    ReceivedNum = static_cast<std::uint16_t>(ReceivedNum + n);
    if (ReceivedNum >= ExpectedNum)
        MSComm1Receive();
}

// Closes the current exchange first, so that neither the timer nor a pending armTimeout can touch
// the next one. `Teil` tells which reply has arrived: 2, 3 and 0 follow parts 1, 2 and 3, 11
// follows the stop command and 22 follows part 4.
void Firmware80C166::MSComm1Receive()
{
    timer1_.stop();
    awaiting_ = false;
    ++generation_;
    const CommandFrameDef& d = CommandDef[sent_];
    // The controller confirms a block by returning its CRC, low byte first: for 29B1H the reply
    // must be B1 29.
    if (d.Response == CrcResponse &&
        (ReceiveBuf[0] != (LastCRC & 0xFF) || ReceiveBuf[1] != (LastCRC >> 8))) {
        FehlerMelden(2);
        StopAnz = true;
    }
    if (StopAnz) {
        FehlerMelden(4);
        Label4 = blanks(52);
        busy = false;
        show();
    }
    switch (Teil) {
    case 0:
        if (!StopAnz) {
            Teil = 4;
            startCountdown();
        }
        break;
    case 3:
        if (!StopAnz) {
            // `Teil` moves on before the send, since it names the reply to wait for next.
            Teil = 0;
            Label4 = QStringLiteral("..zweiter Teil ging auch gut ! Es folgt der Rest ..");
            sendPart(3, 0);
        }
        break;
    case 2:
        if (!StopAnz) {
            Teil = 3;
            Label4 = QStringLiteral(".. erster Teil ging gut !     Zweiter Teil ...") + blanks(21);
            sendPart(2, 0);
        }
        break;
    case 22:
        if (!StopAnz) {
            Label5 = QStringLiteral("\u00dcbertragung abgeschlossen.") + blanks(32);
            BitBtn1 = BitBtn2 = false;
            show();
        }
        break;
    case 11: {
        busy = true;
        show();
        // Read after the increment above, so the callback runs unless a later reply, a time-out or
        // FormClose raises the number during the pause.
        const int gen = generation_;
        QTimer::singleShot(timing_.interval(200), this, [this, gen] {
            if (gen != generation_)
                return;
            StopAnz = false;
            Teil = 22;
            std::fill(CodeBuf_mem.begin(), CodeBuf_mem.begin() + 32767, std::uint8_t(0));
            Label5 = QStringLiteral(" \u00dcbertragung l\u00e4uft: Die erweiterte Firmware wird \u00fcbertragen... ");
            sendPart(4, 0);
        });
        break;
    }
    default: break;
    }
}

void Firmware80C166::startCountdown()
{
    countdown_ = 25;
    countdownStep();
}

// Shows 25 down to 0, one step per interval, and acts when the counter reaches -1. Only then is
// BitBtn2 enabled, so part 4 cannot be started during the wait; BitBtn1 stays off.
void Firmware80C166::countdownStep()
{
    if (countdown_ < 0) {
        Label4 = QStringLiteral("Sie m\u00fcssen jetzt unbedingt die Firmwarebibliothek nachladen") + blanks(11);
        BitBtn1 = false;
        BitBtn2 = true;
        show();
        return;
    }
    Label4 = QStringLiteral("\u00dcbertragung abgeschlossen. Bitte warten Sie ") + QString::number(countdown_) +
             QStringLiteral("  Sekunden  ");
    show();
    const int gen = generation_;
    QTimer::singleShot(timing_.interval(1000), this, [this, gen] {
        if (gen != generation_)
            return;
        --countdown_;
        countdownStep();
    });
}

// A tick that comes when no reply is awaited is ignored. Otherwise the step ends here: `StopAnz`
// is set and nothing further is sent until a button starts a new run.
void Firmware80C166::Timer1Timer()
{
    if (!awaiting_)
        return;
    awaiting_ = false;
    ++generation_;
    StopAnz = true;
    FehlerMelden(1);
    Label4 = blanks(52);
    Label5 = blanks(52);
    busy = false;
    show();
}

// The order matters: READFILE needs `sent_`, `Dateiname` and a zero `count_`, and SendCommand
// needs the filled buffer. If READFILE fails it has shown its message and nothing is sent. The
// return means that the part was handed over, not that it was confirmed.
void Firmware80C166::sendPart(int part, int start)
{
    const TCommandType row = kFirmwareParts[static_cast<std::size_t>(part - 1)].row;
    busy = true;
    sent_ = row;
    Dateiname = partDir_ + firmwarePartName(part);
    count_ = 0;
    show();
    if (READFILE(start)) {
        ExpectedNum = 2;
        SendCommand(row);
    }
    busy = false;
    show();
}

// Both buttons go off so that no second transfer can be started over this one; a finished
// countdown or a new conversion enables them again. `Teil` = 2 makes the reply to part 1 send part
// 2.
void Firmware80C166::BitBtn1Click()
{
    BitBtn1 = BitBtn2 = false;
    StopAnz = false;
    Teil = 2;
    Label4 = QStringLiteral(" \u00dcbertragung l\u00e4uft: Der erste Teil ist unterwegs ... ");
    sendPart(1, kFirmwareParts[0].sendFrom);
}

// Only the stop command is sent here; its reply, with `Teil` at 11, leads to part 4 after a short
// pause. With `count_` at 0, SendCommand takes just the header and the zero length field.
void Firmware80C166::BitBtn2Click()
{
    Label4 = blanks(68);
    Label5 = QStringLiteral(" Steuerung geht in Stop ... ");
    std::fill(CodeBuf_mem.begin(), CodeBuf_mem.begin() + 32767, std::uint8_t(0));
    busy = true;
    StopAnz = false;
    Teil = 11;
    sent_ = StopCommand;
    const CommandFrameDef& d = CommandDef[StopCommand];
    CodeBuf_mem[0] = d.header[0];
    CodeBuf_mem[1] = d.header[1];
    count_ = 0;
    CodeBuf_mem[2] = CodeBuf_mem[3] = 0;
    ExpectedNum = 2;
    show();
    SendCommand(StopCommand);
    busy = false;
    show();
}

// Raising `generation_` disarms the countdown and the other delayed steps before the port goes
// away. The receive buffer is emptied and must be set up again by FormShow.
void Firmware80C166::FormClose()
{
    busy = true;
    ++generation_;
    timer1_.stop();
    awaiting_ = false;
    countdown_ = -1;
    ReceiveBuf.clear();
    if (transport_) {
        transport_->close();
        transport_.reset();
    }
    // The part files last only as long as the window is open, so after reopening a new conversion
    // is needed before a transfer.
    if (!partDir_.isEmpty())
        for (int part = 4; part >= 1; --part)
            QFile::remove(partDir_ + firmwarePartName(part));
    busy = false;
    show();
}

} // namespace zeptor
