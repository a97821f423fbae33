/*
 * Reads and writes packed little-endian fields in sequence. Each typed read obtains its bytes from
 * need, which checks the remaining length and advances the position, while the writer appends to
 * its own vector. Floats and doubles travel as bit patterns through the integer routines, and
 * 48-bit reals through the real48 codec. The free functions at the end take bare pointers, so
 * their callers must guarantee two or four accessible bytes.
 */
#include "common/records.h"

#include "common/real48.h"

#include <cstring>

namespace ddc {

void RecordReader::seek(std::size_t p)
{
    // The end itself is a valid position. Keeping pos_ at or below size_ is what stops the
    // subtraction in need from wrapping.
    if (p > size_)
        throw RecordError("record: seek past the end");
    pos_ = p;
}

void RecordReader::skip(std::size_t n)
{
    need(n);
}

const std::uint8_t* RecordReader::need(std::size_t n)
{
    // Comparing with the remainder avoids the overflow that pos_ + n could suffer for a huge n.
    // Throwing before the advance leaves the position unchanged after a failed read.
    if (n > size_ - pos_)
        throw RecordError("record: unexpected end of data");
    const std::uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
}

std::uint8_t RecordReader::u8()
{
    return *need(1);
}

std::uint16_t RecordReader::u16()
{
    return getU16(need(2));
}

std::uint32_t RecordReader::u32()
{
    return getU32(need(4));
}

std::uint64_t RecordReader::u64()
{
    const std::uint8_t* p = need(8);
    return static_cast<std::uint64_t>(getU32(p)) | (static_cast<std::uint64_t>(getU32(p + 4)) << 32);
}

float RecordReader::f32()
{
    std::uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

double RecordReader::f64()
{
    std::uint64_t v = u64();
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

double RecordReader::real48()
{
    return decodeReal48(need(6));
}

std::string RecordReader::pstr(std::size_t capacity)
{
    // Consumes the whole field whatever the length byte says, so the next field stays aligned.
    // With capacity 10 and length 3, it advances 11 bytes and returns 3 characters.
    const std::uint8_t* p = need(1 + capacity);
    std::size_t len = p[0];
    if (len > capacity)
        len = capacity;
    return std::string(reinterpret_cast<const char*>(p + 1), len);
}

Bytes RecordReader::bytes(std::size_t n)
{
    const std::uint8_t* p = need(n);
    return Bytes(p, p + n);
}

void RecordReader::bytes(std::uint8_t* out, std::size_t n)
{
    const std::uint8_t* p = need(n);
    std::memcpy(out, p, n);
}

void RecordWriter::u16(std::uint16_t v)
{
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void RecordWriter::u32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void RecordWriter::u64(std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void RecordWriter::f32(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
}

void RecordWriter::f64(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    u64(u);
}

void RecordWriter::real48(double v)
{
    // Encoding comes first, so a value that throws leaves the output untouched.
    auto b = encodeReal48(v);
    out_.insert(out_.end(), b.begin(), b.end());
}

void RecordWriter::pstr(std::string_view s, std::size_t capacity)
{
    // The length must also fit its single byte. For 280 characters and capacity 300, 255 are kept
    // and 45 zeros follow, so the field still occupies 301 bytes.
    std::size_t len = s.size() < capacity ? s.size() : capacity;
    if (len > 255)
        len = 255;
    out_.push_back(static_cast<std::uint8_t>(len));
    out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
    out_.insert(out_.end(), capacity - len, 0);
}

std::uint16_t getU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t getU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void putU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace ddc
