#pragma once
// The protocol memory image: the 32768 bytes of a controller's test-rig protocol memory, which
// Zeptor's link copies byte for byte into a protocol file (extension ".P" followed by a number)
// and Qvxview's protocol window reads. Archives (".arb") are the same image with the archive
// bytes set.
//
// Every field of the image is one row of `kProtocolImageLayout`: its offset for axis 1 and its
// first index, the step from one axis to the next and from one index to the next. Both the
// writer (the link) and the readers take their offsets from this table only. Multi-byte numbers
// are little-endian; a time stamp is four bytes day, month, hour, minute.

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

namespace ddc {

constexpr std::size_t kProtocolImageSize = 32768;
constexpr int kProtocolAxes = 5;
constexpr int kProtocolInterruptions = 40;     // interruptions per axis
constexpr int kProtocolParametrisations = 5;   // parametrisations per axis
constexpr int kProtocolParameters = 20;        // parameter values per parametrisation
constexpr int kProtocolScatterPoints = 100;    // points 0..49 first cycle, 50..99 last cycle

/// Byte 5099 holds this when the compound and protocol flags behind it are valid.
constexpr std::uint8_t kProtocolFlagsValid = '!';
/// Byte 5049 of an archived image.
constexpr std::uint8_t kProtocolArchiveMark = '/';

enum class ProtocolField : std::uint8_t {
    StampCount,                // u8: interruption time stamps of the axis (two per interruption)
    TestBegin,                 // stamp; day 0: the axis has no protocol
    TestEnd,                   // stamp; day 0: the test has not ended
    InterruptionBegin,         // stamp, index k = 1..40
    InterruptionEnd,           // stamp, index k = 1..40
    ReasonBits,                // u16, index k = 1..40
    CycleCounter,              // i32, 26 fractional bits
    ParameterArea,             // 500 bytes: five records of 100 bytes
    ParametrisationStamp,      // stamp, index i = 1..5
    ParameterValue,            // i32 value x 1000, index i = 1..5, second index j = 1..20
    ParametrisationValueCount, // u8: values in the last record (written by the link)
    ParametrisationCount,      // u8: records in use
    ArchiveMark,               // u8: "/" once archived
    ArchiveSelection,          // u8: 0 = the axis belongs to the archive
    FlagsValid,                // u8: "!" when the two flag rows below are valid
    CompoundGroup,             // u8: 1 first compound, 2 second compound, other none
    Protocolled,               // u8: 1 = the axis was protocolled
    ScatterBlock,              // 428 bytes of the axis's force-over-displacement curves
    ScatterFirstForce,         // i16, 10 fractional bits, point i = 0..49
    ScatterFirstDisplacement,  // i16, point i = 0..49
    ScatterLastForce,          // i16, point i = 50..99
    ScatterLastDisplacement,   // i16, point i = 50..99
};

struct ProtocolFieldLayout {
    ProtocolField field;
    std::size_t offset;      // axis 1, first index (and first second index)
    std::size_t size;        // bytes of one entry
    std::size_t axisStride;  // 0: one field for the whole image
    std::size_t stride;      // from one index to the next
    int firstIndex;
    int indexCount;          // 1 for a field without index
    std::size_t stride2;     // from one second index to the next
    int firstIndex2;
    int indexCount2;
};

inline constexpr std::array<ProtocolFieldLayout, 22> kProtocolImageLayout = {{
    //  field                                    offset size axis  step first count step2 first2 count2
    {ProtocolField::StampCount,                   0,    1,   1,    0,   0,    1,    0,    0,     1},
    {ProtocolField::TestBegin,                    5,    4,   4,    0,   0,    1,    0,    0,     1},
    {ProtocolField::TestEnd,                     25,    4,   4,    0,   0,    1,    0,    0,     1},
    {ProtocolField::InterruptionBegin,           45,    4, 480,    8,   1,   40,    0,    0,     1},
    {ProtocolField::InterruptionEnd,             49,    4, 480,    8,   1,   40,    0,    0,     1},
    {ProtocolField::ReasonBits,                 365,    2, 480,    2,   1,   40,    0,    0,     1},
    {ProtocolField::CycleCounter,              2445,    4,   4,    0,   0,    1,    0,    0,     1},
    {ProtocolField::ParameterArea,             2499,  500, 500,    0,   0,    1,    0,    0,     1},
    {ProtocolField::ParametrisationStamp,      2499,    4, 500,  100,   1,    5,    0,    0,     1},
    {ProtocolField::ParameterValue,            2503,    4, 500,  100,   1,    5,    4,    1,    20},
    {ProtocolField::ParametrisationValueCount, 2597,    1, 500,    0,   0,    1,    0,    0,     1},
    {ProtocolField::ParametrisationCount,      2598,    1, 500,    0,   0,    1,    0,    0,     1},
    {ProtocolField::ArchiveMark,               5049,    1,   0,    0,   0,    1,    0,    0,     1},
    {ProtocolField::ArchiveSelection,          5050,    1,   1,    0,   0,    1,    0,    0,     1},
    {ProtocolField::FlagsValid,                5099,    1,   0,    0,   0,    1,    0,    0,     1},
    {ProtocolField::CompoundGroup,             5100,    1,   1,    0,   0,    1,    0,    0,     1},
    {ProtocolField::Protocolled,               5109,    1,   1,    0,   0,    1,    0,    0,     1},
    {ProtocolField::ScatterBlock,              6000,  428, 428,    0,   0,    1,    0,    0,     1},
    {ProtocolField::ScatterFirstForce,         6014,    2, 428,    4,   0,   50,    0,    0,     1},
    {ProtocolField::ScatterFirstDisplacement,  6016,    2, 428,    4,   0,   50,    0,    0,     1},
    {ProtocolField::ScatterLastForce,          6228,    2, 428,    4,  50,   50,    0,    0,     1},
    {ProtocolField::ScatterLastDisplacement,   6230,    2, 428,    4,  50,   50,    0,    0,     1},
}};

constexpr const ProtocolFieldLayout& protocolFieldLayout(ProtocolField f)
{
    return kProtocolImageLayout[static_cast<std::size_t>(f)];
}

/// Offset of a field of axis `axis` (1..5; ignored for whole-image fields), index `index` and
/// second index `index2` (the field's first indices when it has none). Arguments outside the
/// field's ranges give kProtocolImageSize (no byte of the image).
constexpr std::size_t protocolOffset(ProtocolField f, int axis = 1, int index = -1, int index2 = -1)
{
    const ProtocolFieldLayout& l = protocolFieldLayout(f);
    if (index < 0)
        index = l.firstIndex;
    if (index2 < 0)
        index2 = l.firstIndex2;
    if (l.axisStride != 0 && (axis < 1 || axis > kProtocolAxes))
        return kProtocolImageSize;
    if (index < l.firstIndex || index >= l.firstIndex + l.indexCount)
        return kProtocolImageSize;
    if (index2 < l.firstIndex2 || index2 >= l.firstIndex2 + l.indexCount2)
        return kProtocolImageSize;
    const std::size_t a = l.axisStride == 0 ? 0 : static_cast<std::size_t>(axis - 1);
    return l.offset + l.axisStride * a + l.stride * static_cast<std::size_t>(index - l.firstIndex) +
           l.stride2 * static_cast<std::size_t>(index2 - l.firstIndex2);
}

/// A time stamp of the image.
struct ProtocolStamp {
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    friend bool operator==(const ProtocolStamp&, const ProtocolStamp&) = default;
};

/// An image in memory with typed access by the layout table. Reads and writes outside the
/// 32768 bytes are ignored (reads give 0), so a caller's index slip never touches memory.
class ProtocolImage {
public:
    /// 32768 zero bytes.
    ProtocolImage();
    /// The first 32768 bytes of `bytes`; false in *ok (when given) when there are fewer.
    explicit ProtocolImage(const QByteArray& bytes, bool* ok = nullptr);

    const QByteArray& bytes() const { return bytes_; }

    std::uint8_t u8(std::size_t offset) const;
    std::uint16_t u16(std::size_t offset) const;
    std::int16_t i16(std::size_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::int32_t i32(std::size_t offset) const;
    ProtocolStamp stamp(std::size_t offset) const;

    void setU8(std::size_t offset, std::uint8_t v);
    void setU16(std::size_t offset, std::uint16_t v);
    void setI16(std::size_t offset, std::int16_t v) { setU16(offset, static_cast<std::uint16_t>(v)); }
    void setI32(std::size_t offset, std::int32_t v);
    void setStamp(std::size_t offset, const ProtocolStamp& s);

    /// Byte 5099 is "!".
    bool flagsValid() const { return u8(protocolOffset(ProtocolField::FlagsValid)) == kProtocolFlagsValid; }

private:
    QByteArray bytes_;
};

} // namespace ddc
