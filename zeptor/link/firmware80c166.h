#pragma once
// The firmware change of the 80C166 family ("Änderung der Firmware") without its window. Two
// stages:
//
// 1. Conversion: the Intel HEX files "ddc2181.hex" (base firmware) and "main.hex" (library) fill
//    two 65536-byte images, segment 0000H and segment 1000H, and four raw part files are written
//    beside the first HEX file:
//      ddc2181.bi1  image 0,     0 .. 32759   (32760 bytes; sent from byte 16384: 4000H .. 7FF7H)
//      ddc2181.bi2  image 0, 32760 .. 49135   (16376 bytes: 7FF8H .. BFEFH)
//      ddc2181.bi3  image 0, 49136 .. 63487   (14352 bytes: BFF0H .. F7FFH)
//      ddc2181.bi4  image 1, 32768 .. 65526   (32759 bytes: 18000H .. 1FFF6H)
//    Every record is checked (":" start, hexadecimal digits in either case, length, checksum,
//    types 00 data, 01 end of file, 02 segment 0000H or 1000H, data inside its image) before any
//    part file is written; a failure names the file and the line and converts nothing.
// 2. Download on a port of its own (the link's transport, "COM" + (Param1 + 1), the link's speed;
//    code 11 is 115200 baud): the three base parts as upload frames (0x22 0x11 0xDC, count, data,
//    CRC), each acknowledged by the echo of its CRC, then a 26-second countdown; the library after
//    a stop frame (0x47 0x22 0x00 0x00) and 200 ms as one frame 0x22 0x11 0xDF. The reply time-out
//    of 15 s counts from the end of the frame's transmission. Bytes that arrive while no reply is
//    awaited (before a frame, after a time-out) are ignored.
//
// The part files are sent from where they were converted and deleted when the window closes.

#include "zeptor/link/frames.h"
#include "zeptor/link/linksettings.h"
#include "zeptor/link/timing.h"
#include "zeptor/link/transport.h"
#include "zeptor/project/pelk1glb.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zeptor {

/// The two conversion images (byte k of image 0 is address k, of image 1 address 10000H + k).
struct FirmwareImages {
    FirmwareImages();
    std::array<std::vector<std::uint8_t>, 2> image;
};

/// `HEX_TO_BIN` on a file's text (`file` names it in messages): the records into the images.
/// Nothing on success, else the message (file and line). The images may hold part of the file then.
std::optional<QString> HEX_TO_BIN(const QByteArray& text, const QString& file, FirmwareImages& images);

struct FirmwarePart {
    int image;          // 0 or 1
    int from;           // first image byte of the file
    int size;           // bytes of the file
    int sendFrom;       // first file byte sent
    TCommandType row;   // the frame's row of the command table
};
/// Parts 1..4 (index 0..3).
extern const std::array<FirmwarePart, 4> kFirmwareParts;
/// "ddc2181.bi1" .. "ddc2181.bi4".
QString firmwarePartName(int part);
/// The bytes of part file 1..4.
QByteArray firmwarePartBytes(const FirmwareImages& images, int part);
/// The frame of a part: the row's header, the count of the bytes from `sendFrom` on, those bytes
/// and the CRC-16 of everything before it (low byte first).
std::vector<std::uint8_t> firmwarePartFrame(TCommandType row, const QByteArray& file, int sendFrom);
/// The stop frame 0x47 0x22 0x00 0x00.
std::vector<std::uint8_t> firmwareStopFrame();

/// The messages of `FehlerMelden` (codes 1..7); `Dateiname` for code 3.
QString firmwareMessage(int code, const QString& Dateiname = QString());

/// The window's logic: its fields, its buttons' work and the download's steps. The window shows
/// what `changed()` reports.
class Firmware80C166 : public QObject {
    Q_OBJECT
public:
    using TransportFactory = std::function<std::unique_ptr<Transport>(const QString& device, std::uint32_t baud)>;

    Firmware80C166(Pelk1glb& g, const LinkSettings& settings, TransportFactory factory, QObject* parent = nullptr);
    ~Firmware80C166() override;

    LinkTiming& timing() { return timing_; }

    // ---- The window's fields ------------------------------------------------------------------
    QString Hexfileedit1 = QStringLiteral("..kein File gefunden (ddc2181.hex wird gesucht)");
    QString Hexfileedit2 = QStringLiteral("..kein File gefunden (main.hex wird gesucht)");
    QString HEXFileName1, HEXFileName2;
    QString BINFileName;
    QString Dateiname;
    QString Label3, Label4, Label5;
    bool BitBtn1 = false;   // "Laden Basisfirmware" enabled
    bool BitBtn2 = false;   // "Laden Firmwarebibliothek" enabled
    bool busy = false;      // hourglass
    int Teil = 0;
    bool StopAnz = false;
    std::uint16_t LastCRC = 0;
    std::uint16_t ExpectedNum = 0;
    std::uint16_t ReceivedNum = 0;
    std::uint32_t baud() const { return baud_; }
    QString portName() const { return portName_; }
    bool portOpen() const { return transport_ && transport_->isOpen(); }
    /// A reply is awaited (a frame was sent and neither its reply nor its time-out came).
    bool awaiting() const { return awaiting_; }
    /// The countdown after the base firmware runs.
    bool countingDown() const { return countdown_ >= 0; }

    // ---- The window's work --------------------------------------------------------------------
    /// `FormShow`: opens the port (its error is reported; the window opens all the same).
    void FormShow();
    /// The "..." buttons after the file dialog: `chosen` is the file (empty: cancelled).
    void SpeedButton1Click();
    void SpeedButton2Click();
    void chooseHexFile(int n, const QString& chosen);
    /// "Konvertieren".
    void fwkonvBtnClick();
    /// "Laden Basisfirmware".
    void BitBtn1Click();
    /// "Laden Firmwarebibliothek".
    void BitBtn2Click();
    /// `FormClose`: the port closed, this window's part files deleted.
    void FormClose();

    /// The folder the part files of the last conversion are in (empty before one).
    QString partDir() const { return partDir_; }

signals:
    void changed();
    /// A frame's bytes are all on the line.
    void transmitted();

private:
    void askHexFile(int n);
    bool KONVERTIERUNG();
    bool READFILE(int start);
    /// Part file 1..4 from `start` in its frame, sent; the reply is awaited.
    void sendPart(int part, int start);
    void SendCommand(TCommandType row);
    void onReadyRead();
    void MSComm1Receive();
    void Timer1Timer();
    void startCountdown();
    void countdownStep();
    void armTimeout();
    void show();

    Pelk1glb& g_;
    LinkSettings settings_;
    TransportFactory factory_;
    LinkTiming timing_;
    LinkTimer timer1_;
    std::unique_ptr<Transport> transport_;
    QString portName_;
    QString portError_;
    std::uint32_t baud_ = 0;
    std::vector<std::uint8_t> CodeBuf_mem;
    std::vector<std::uint8_t> ReceiveBuf;
    std::uint16_t count_ = 0;
    TCommandType sent_ = CodeCommand;
    bool awaiting_ = false;
    int countdown_ = -1;
    int generation_ = 0;
    QString partDir_;
    QElapsedTimer txClock_;
    qint64 txBytes_ = 0;
};

} // namespace zeptor
