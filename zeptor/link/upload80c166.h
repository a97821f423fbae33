#pragma once
// The upload frame of the 80C166 type (CodeCommand): the program, the date and time, the variable
// set and the parameter file in one block of the link's 65536-byte buffer.
//
//   0..2   0x22 0x11 0xDC
//   3..4   L, low byte first: the payload's length + 5
//   5..    code image ".DDC", seven 16-bit words (year, month, day, day of the week 1 = Sunday,
//          hour, minute, second), the variable set ".VAR", the parameter file ".MSP"
//
// A variable set of 619 or 1771 bytes counts with its first 461 bytes only: it is read whole at
// its position and the parameter file then overwrites its tail, so bytes of the set behind the
// parameter file stay in the buffer. The frame is the first L + 5 bytes followed by their CRC,
// which takes five bytes behind the parameter file along. The buffer is cleared before each
// assembly, so those five bytes are always the variable set's or zero, never an earlier frame's.
//
// An assembly that would not fit the buffer (a frame beyond L + 7 = 65536 bytes) is refused
// before anything is sent.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace zeptor {

class MspFile;

constexpr std::size_t kUploadHeaderSize = 5;
/// The largest L whose frame (L + 5 bytes and the CRC) fits the 65536-byte buffer.
constexpr int kMaxUploadLength = 65529;
/// What of a longer variable set counts.
constexpr int kUploadVarSetBytes = 461;

enum class UploadRead {
    Appended,   // the file is in the buffer
    Missing,    // it cannot be opened
    Short,      // fewer bytes came than the file has
    TooLong,    // it does not fit the buffer
};

/// One assembly in the link's buffer (`CodeBuf_mem`); the constructor clears the buffer and
/// writes the command's header.
class UploadAssembly {
public:
    explicit UploadAssembly(std::vector<std::uint8_t>& buffer);

    /// `READFILE`: appends the whole file at counter + 5. `varSet`: a file of 619 bytes advances
    /// the counter by 461 (minus 158), one of 1771 bytes by 461 (minus 1310).
    UploadRead READFILE(const QString& path, bool varSet = false);
    /// `Time_toSlave`: the seven date and time words.
    void Time_toSlave(const QDateTime& t);
    /// L = counter + 5, written to bytes 3..4. False (nothing written) when the frame would not
    /// fit the buffer.
    bool finish();

    /// The length counter (`Send.BA` first word before finish, L after).
    int counter() const { return counter_; }
    std::uint16_t L() const { return static_cast<std::uint16_t>(counter_ + 5); }
    bool tooLong() const { return tooLong_; }

private:
    void writeCounter();

    std::vector<std::uint8_t>& buf_;
    int counter_ = 0;
    bool tooLong_ = false;
};

enum class RefCrcResult {
    Written,        // the CRC is in line 1 and the file was written
    RefMissing,     // "Es fehlt: " + the listing's name was shown; the parameter file unchanged
    MspNotWritten,  // the parameter file could not be written (its message was shown)
};

/// The CRC of the listing as five decimal digits with leading zeros.
QString refCrcDigits(const QByteArray& listing);
/// Line 1 with characters 5..9 replaced by the digits (a shorter line filled with blanks).
QString lineWithRefCrc(const QString& line1, const QString& digits);

/// `REFCRC_TO_MSP`: the CRC of the run file's ".REF" into characters 5..9 of line 1 of the
/// parameter file, which is read first and written back.
RefCrcResult REFCRC_TO_MSP(const QString& Simfile, MspFile& msp);

/// The message when an assembly does not fit the buffer.
QString uploadTooLongText(int length);
/// The message when a file of the upload is missing or short.
QString uploadPreparationFailedText();

} // namespace zeptor
