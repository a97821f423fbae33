#pragma once
// The controller as the link's tests meet it: the 80C166 and ADSP 2191 protocols (and a Hayes
// modem in front of them), written from the frame layouts with its own CRC and frame code so that
// it checks the link rather than repeats it. The model is pure: bytes in, replies out with the
// delay before each; ControllerEmulator runs it on a line with pacing and a log.
//
// State is set by the test: status values, parameter lines, course, protocol image, flash blocks,
// identifiers. Faults are taken one per exchange from a queue (or drawn at random).

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace ddc::test {

enum class Protocol { P80C166, Adsp2191 };
/// The length of the 80C166 status reply: old (34 data bytes), new (40), 32-bit (72).
enum class StatusFormat { Old34, New40, Bits32 };

/// CRC-16/CCITT (0x1021, start 0xFFFF), bit by bit.
std::uint16_t emulatorCrc(const QByteArray& bytes, std::uint16_t crc = 0xFFFF);

struct ControllerState {
    // 80C166 status reply.
    std::array<std::int32_t, 8> bars{};       // AANDATA (16-bit format: low 16 bits)
    std::array<std::int32_t, 8> curves{};     // UEDATA
    std::uint16_t aanError = 0, bitword1 = 0, bitword2 = 0, ring = 0;
    /// The parameter lines (13 at most) of the MSP reply; sent as lines ending in CR LF in 126 bytes.
    std::vector<QByteArray> mspLines;
    /// The course reply's data (80C166: graphLength bytes; ADSP: 16384 bytes).
    QByteArray course;
    QByteArray protocolImage;                 // 32768 bytes
    QByteArray backupBlock;                   // 32768 bytes
    // ADSP 2191.
    std::array<std::uint8_t, 8> adspStatus{}; // IO, AWP (run, fatal), CRCRef, Firmware
    std::array<std::int32_t, 16> visuBars{};
    std::array<std::int32_t, 16> visuCurves{};
    std::uint16_t visuLG = 0, graphPointer = 0;
    QByteArray lgBlock;                       // 5008 bytes
    std::map<int, QByteArray> flash;          // block number -> 16384 bytes (0xFF when absent)
    // What the link sent.
    QByteArray lastUpload;                    // the 80C166 upload frame or the ADSP program image
    std::vector<QByteArray> setCommands;      // payloads of set commands
    int runState = 0;                         // 1 running (restart, continue), 0 stopped
    // ADSP 2191: what the link sent.
    QByteArray clock;                         // the last clock block (8 bytes)
    QByteArray infoBlock;                     // the last display-address block (72 bytes)
    std::vector<QByteArray> lgCommands;       // payloads of logical-device commands
    std::vector<int> flashWrites;             // blocks in the order written
    std::vector<int> flashReads;              // blocks in the order read
    std::map<int, std::uint16_t> flashMarkers; // block -> the word at frame bytes 2..3
    std::vector<int> erasedSectors;           // first block of each sector erased (four blocks)
    std::vector<int> commands;                // ADSP command codes in the order taken
    // ADSP 2191: the firmware download. The controller answers a lone 0xAA (the handshake) with
    // the next of `handshakeAnswers` ("OK" when none; an empty answer: none at all) and then takes
    // the next stream of the given length raw: the boot loader first when `bootMode` is set
    // (without firmware nothing but the handshake is answered; the boot loader then answers only
    // the firmware announcement), else the firmware, after which status byte 6 becomes
    // `newFirmwareId` (when not 0).
    bool bootMode = false;
    int loaderLength = 0;
    int firmwareLength = 0;
    std::deque<QByteArray> handshakeAnswers;
    std::uint8_t newFirmwareId = 0;
    QByteArray loaderReceived, firmwareReceived;
    int handshakes = 0;
    int announcements = 0;                    // firmware announcements (cmdFirmware) taken
};

/// A fault of one exchange (the reply of one command).
struct Fault {
    enum Kind { None, DropByte, CorruptByte, WrongCrc, Short, NoReply, Late, ExtraBytes, CorruptRequest };
    Kind kind = None;
    int index = 0;      // the byte dropped or corrupted (taken modulo the reply's length)
    int amount = 0;     // Short: bytes left off; Late: ms; ExtraBytes: bytes added
};
const char* faultName(Fault::Kind k);

/// One command as the controller took it.
struct ReceivedFrame {
    Protocol protocol;
    QByteArray header;  // 80C166: the whole frame; ADSP: the 8 header bytes
    QByteArray data;    // ADSP data block
    int code = 0;       // 80C166: second (or third) header byte; ADSP: command code 1..20
};

struct Reply {
    QByteArray bytes;
    int delayMs = 0;
    QString note;       // for the log
};

struct ModelConfig {
    Protocol protocol = Protocol::P80C166;
    StatusFormat statusFormat = StatusFormat::Bits32;
    int graphLength = 1024;     // 80C166 course reply data bytes
    bool modem = false;         // a Hayes modem in front (command mode until CONNECT)
    QByteArray connectText = "CONNECT 9600";
    int connectDelayMs = 50;
};

class ControllerModel {
public:
    explicit ControllerModel(ModelConfig c = {});

    ModelConfig config;
    ControllerState state;

    /// Faults for the next exchanges, one each; an empty queue gives none (or random ones).
    std::deque<Fault> faults;
    /// Random faults: with `probability` each exchange gets one fault drawn from `kinds`.
    void setRandomFaults(std::uint32_t seed, double probability, std::vector<Fault::Kind> kinds, int lateMs = 0);
    /// Modem answers: a command that starts with the key is answered with the text (empty: no
    /// answer at all). ATDT answers after connectDelayMs.
    std::map<QByteArray, QByteArray> modemAnswers;
    /// Replaces the reply of a command (nothing: the built-in reply).
    std::function<std::optional<QByteArray>(const ReceivedFrame&, ControllerState&)> handler;

    /// Takes bytes from the line; returns the replies due.
    std::vector<Reply> feed(const QByteArray& bytes);

    bool inDataMode() const { return !config.modem || dataMode_; }
    int exchanges() const { return exchanges_; }
    /// The fault of each exchange so far, in order.
    const std::vector<Fault>& faultLog() const { return faultLog_; }
    const std::vector<ReceivedFrame>& frames() const { return frames_; }

    /// The reply bytes of a command without faults (for tests that compare).
    QByteArray replyFor(const ReceivedFrame& f);

private:
    std::vector<Reply> feedModem();
    std::vector<Reply> feedController();
    std::optional<ReceivedFrame> nextFrame();
    Reply withFault(QByteArray reply, const ReceivedFrame& f);
    Fault takeFault();
    QByteArray reply80C166(const ReceivedFrame& f);
    QByteArray replyAdsp(const ReceivedFrame& f);
    QByteArray status80C166() const;
    QByteArray adspStatusBytes() const;

    std::vector<Reply> feedAdspRaw(bool& consumed);

    enum class AdspMode { Frames, Handshake, Stream };
    AdspMode adspMode_ = AdspMode::Frames;
    bool loaderRunning_ = false;              // the boot loader runs (after its stream)
    bool streamIsLoader_ = false;
    QByteArray in_;
    bool dataMode_ = false;
    bool echo_ = true;
    int exchanges_ = 0;
    std::vector<Fault> faultLog_;
    std::vector<ReceivedFrame> frames_;
    std::mt19937 rng_;
    double randomP_ = 0.0;
    std::vector<Fault::Kind> randomKinds_;
    int randomLateMs_ = 0;
};

} // namespace ddc::test
