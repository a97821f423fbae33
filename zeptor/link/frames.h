#pragma once
// The frame layer of the master-slave link: one command of TCommandType becomes the bytes of a
// command frame of the controller's protocol, with its reply time-out and the number of reply
// bytes that complete the answer; the reply bytes are checked and unpacked into a ResponseFrame.
//
// Two protocols: the 80C166 protocol (Proz_Typ 0; also boards with an ADSP2111 or ADSP2181) with
// table-driven frames, and the ADSP 2191 protocol (Proz_Typ 1) with an 8-byte header and an 8-byte
// reply trailer. The encoders and checkers are pure functions over bytes: the link (linkcore.h)
// writes what they return and applies what they report.

#include "zeptor/project/komuzustand.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zeptor {

/// Values 0..12 are 80C166 commands (rows of CommandDef), 13..32 ADSP 2191 commands whose wire
/// code is the value minus 12.
enum TCommandType : std::uint8_t {
    InfoCommand = 0, SetCommand, CodeCommand, Firmwarecommand, GetCommand, GetCommand32, MspCommand,
    RestartCommand, StopCommand, ContinueCommand, GraphCommand, Backupcommand, Protokollcommand,
    cmdGetState, cmdRestart, cmdStop, cmdContinue, cmdGraph, cmdNVRam, cmdZPRam, cmdMSP, cmdGetLG, cmdAWP,
    cmdFirmware, cmdSet, cmdInfo, cmdSetLG, cmdGetVisu, cmdSetTime, cmdReserve1, cmdFlashSchreiben,
    cmdFlashLesen, cmdFlashLoeschen,
};
constexpr int kCommandTypeCount = 33;
constexpr bool isAdspCommand(TCommandType c) { return c >= cmdGetState && c <= cmdFlashLoeschen; }
/// The ADSP header's command code (1 cmdGetState .. 20 cmdFlashLoeschen).
constexpr std::uint8_t adspCode(TCommandType c) { return static_cast<std::uint8_t>(c - 12); }

enum TResponseType : std::uint8_t {
    CrcResponse = 0, AckResponse, StatusResponse, StatusResponse32, MspResponse, GraphResponse,
    rStatus, rGraph, rMSP, rLG, rVisu, rFlash,
};

/// One row of the 80C166 command table.
struct CommandFrameDef {
    std::uint8_t headerLength;            // 2 or 3
    std::array<std::uint8_t, 3> header;
    std::uint16_t DataLength;
    bool UsesCrc;
    TResponseType Response;
};
/// `CommandDef`: rows indexed by TCommandType 0..12.
extern const std::array<CommandFrameDef, 13> CommandDef;

/// One row of the 80C166 reply table.
struct ResponseFrameDef {
    std::uint8_t headerLength;            // 0 or 2
    std::array<std::uint8_t, 2> header;
    std::uint16_t DataLength;
    bool UsesCrc;
};
/// `ResponseDef`: rows indexed by TResponseType 0..5. Each link holds its own copy, because two
/// cells depend on the project (patchResponseDef).
using ResponseTable = std::array<ResponseFrameDef, 6>;
ResponseTable defaultResponseDef();
/// The graph length for the course-length code `Filelength` 0..6 (1024 .. 32768, 38400); codes
/// beyond 6 give 38400.
std::uint16_t graphLengthForCode(std::uint8_t Filelength);
/// What a link start sets: the graph reply's length from `Filelength`; the status reply's length
/// 34 for the old format, 40 with `neu_getcomm` alone, unchanged with `getco_32_bit`.
void patchResponseDef(ResponseTable& t, std::uint8_t Filelength, bool neu_getcomm, bool getco_32_bit);

/// Display addresses of the ADSP info command (72 bytes).
struct TInfo {
    std::array<std::uint16_t, 16> BalkenAddr{};
    std::array<std::uint16_t, 16> ZeitDarstAddr{};
    std::array<std::uint16_t, 4> LGAddr{};
};

/// The command record `Send`.
struct CommandFrame {
    bool Error = false;
    TCommandType ID = GetCommand;
    // 80C166 info payload (38 bytes) and, for the upload, BA[0] as the frame length L.
    std::array<std::uint16_t, 8> BA{};
    std::array<std::uint16_t, 8> FU{};
    std::uint16_t DDWDATA = 0, DDAAX = 0, DDFEAU = 0;
    // 80C166 set payload (4 bytes).
    std::uint16_t AA = 0;
    std::int16_t WW = 0;
    // ADSP data commands: a block of `Size` bytes (at most 32768). The buffer must hold
    // 8 * ceil(Size / 8) bytes: the encoder zeroes the padding in place.
    std::uint8_t* Buffer = nullptr;
    std::uint16_t Size = 0;
    // ADSP payloads.
    std::array<std::uint8_t, 8> TimeBlock{};
    TInfo InfoBlock;
    std::uint16_t Page = 0, Address = 0;
    std::int32_t Value = 0;
    std::uint16_t FirstLGNumber = 0, FirstLGValue = 0, SecondLGNumber = 0, SecondLGValue = 0;
};

/// What an encoder needs besides the command.
struct FrameContext {
    TKomuZustand state = kzNone;            // Komuzustand
    std::uint32_t BaudRate = 0;             // line speed; 0 until known
    bool errorPanelVisible = false;         // the main window's error panel shows
    std::array<std::uint8_t, 2> cmd_Param{}; // flash block parameter (ADSP flash read and erase)
};

/// An encoded command: the bytes to write and what the link arms afterwards.
struct EncodedFrame {
    bool ok = true;                          // false: nothing to send (a command of the other protocol)
    std::vector<std::uint8_t> frame;         // written first (80C166: the whole frame; ADSP: the header)
    std::vector<std::uint8_t> data;          // ADSP data block, written 10 ms after the header
    bool gauge = false;                      // the transfer dialog's gauge follows the bytes written
    int gaugeMax = 0;                        // its maximum (the frame for the upload, the data else)
    int timeoutMs = 0;                       // Timer1's interval, counted from the end of transmission
    std::optional<TResponseType> validResponse;   // nothing: unchanged
    std::optional<std::uint16_t> expectedNum;     // nothing: unchanged
    std::uint16_t lastCrc = 0;               // LastCRC
    std::optional<std::uint16_t> lastSendDataCrc; // LastSendDataCRC (data commands only)
};

/// `SendCommand_80C166` for every command but CodeCommand (rows 0..12 otherwise).
EncodedFrame encode80C166(const CommandFrame& Send, const FrameContext& ctx, const ResponseTable& responseDef);
/// The upload frame (CodeCommand): CodeBuf_mem holds the image with its length L (= Send.BA[0]) at
/// bytes 3..4; the CRC of the first L + 5 bytes is stored behind them, and the frame is the first
/// L + 7 bytes. Not ok when the buffer cannot hold them.
EncodedFrame encodeUpload80C166(std::uint8_t* CodeBuf_mem, std::size_t capacity, std::uint16_t L,
                                const FrameContext& ctx);
/// `SendCommand_ADSP`: the 8-byte header and, for data commands, the padded data block.
EncodedFrame encodeAdsp(CommandFrame& Send, const FrameContext& ctx);

/// The commands whose ADSP frame carries data (and whose data CRC the reply echoes).
bool adspCarriesData(TCommandType c);

// ---- Replies ---------------------------------------------------------------------------------

/// 16-bit status (40 bytes; 34 in the old format).
struct Status16 {
    std::array<std::int16_t, 8> AANDATA{};
    std::array<std::int16_t, 8> UEDATA{};
    std::uint16_t AANERROR = 0, Bitwort1 = 0, Bitwort2 = 0, Ringzaehler = 0;
};
/// 32-bit status (72 bytes).
struct Status32 {
    std::array<std::int32_t, 8> AANDATA32{};
    std::array<std::int32_t, 8> UEDATA32{};
    std::uint16_t AANERROR32 = 0, Bitwort132 = 0, Bitwort232 = 0, Ringzaehler32 = 0;
};
/// ADSP state (8 bytes).
struct AdspState {
    std::uint16_t IO = 0, AWP = 0, CRCRef = 0, Firmware = 0;
};
/// ADSP visualisation values (132 bytes).
struct AdspVisu {
    std::array<std::int32_t, 16> Balken{};
    std::array<std::int32_t, 16> Zeitverlauf{};
    std::uint16_t LG = 0, GraphZeiger = 0;
};

constexpr int kMspLines = 13;
constexpr int kMspLineCapacity = 150;
constexpr std::size_t kResponseDataSize = 16392;

/// The reply record `Antwort`. The data area keeps what earlier replies left where a shorter
/// reply does not reach, as one record of variants does; the accessors read the variants.
struct ResponseFrame {
    std::uint8_t Error = 0;                  // 80C166: 0/1; ADSP: error bits 1, 2, 4, 8
    TResponseType ID = CrcResponse;
    std::array<std::uint8_t, kResponseDataSize> data{};
    std::array<std::vector<std::uint8_t>, kMspLines> MSP_DATA;   // the controller's parameter lines
    /// The reply as received (a copy the link owns); `DataPtr` of graph and device-block replies.
    std::vector<std::uint8_t> received;

    Status16 status16() const;
    Status32 status32() const;
    AdspState adspState() const;
    AdspVisu adspVisu() const;
    const std::uint8_t* DataPtr() const { return received.data(); }
};

/// What the reply check needs of the link.
struct ReplyContext {
    TResponseType ValidResponse = CrcResponse;
    TKomuZustand state = kzNone;
    TCommandType sent = GetCommand;          // Send.ID
    std::uint16_t LastCRC = 0;
    std::uint16_t LastSendDataCRC = 0;
};

/// `GetReceivedResponse` of the 80C166 protocol over the ExpectedNum bytes received. Sets ID and
/// Error (true on a CRC or header mismatch, or when bytes are missing).
void GetReceivedResponse80C166(const std::uint8_t* buf, std::size_t n, const ReplyContext& ctx,
                               const ResponseTable& responseDef, ResponseFrame& Antwort);

/// `GetReceivedResponse` of the ADSP 2191 protocol. Sets ID and the error bits. The result tells
/// for a status reply whether the controller reports a fatal error (status byte 3 not 0).
struct AdspReplyResult {
    std::optional<bool> fatal;               // set for rStatus replies only
};
AdspReplyResult GetReceivedResponseAdsp(const std::uint8_t* buf, std::size_t n, const ReplyContext& ctx,
                                        ResponseFrame& Antwort);

/// Error bits of the ADSP reply check.
enum AdspErrorBit : std::uint8_t { kCrc4 = 1, kCrc3 = 2, kCrc2 = 4, kCrc1 = 8 };

/// The MSP reply's 126 data bytes as 13 lines (lines 1..12 cut at their first blank).
std::array<std::vector<std::uint8_t>, kMspLines> unpackMspLines(const std::uint8_t* data, std::size_t n);

// ---- Baud rates ------------------------------------------------------------------------------

/// `Win16BaudRates`, index 0..11.
extern const std::array<std::uint32_t, 12> Win16BaudRates;
/// `ConvertBaudRate`: codes 2..7 give code - 1, every other code is returned unchanged.
int ConvertBaudRate(int code);
/// The line speed for a stored baud-rate code (the table rate at ConvertBaudRate(code)); 9600 for
/// a code outside the table.
std::uint32_t baudRateForCode(int code);

} // namespace zeptor
