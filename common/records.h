#pragma once
// Little-endian packed records, field by field with explicit sizes.
//
// Every record file of the system is a sequence of fields without gaps: integers little-endian,
// 48-bit reals, Booleans as one byte, and length-prefixed strings of a fixed capacity (one length
// byte, then exactly `capacity` bytes; the bytes behind the length carry no meaning).
// A reader never trusts a length from a file: a string's length byte above its capacity is
// clamped to the capacity, and reading past the end of the data raises RecordError.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ddc {

using Bytes = std::vector<std::uint8_t>;

class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordReader {
public:
    RecordReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit RecordReader(const Bytes& b) : data_(b.data()), size_(b.size()) {}

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    void seek(std::size_t p);
    void skip(std::size_t n);

    std::uint8_t u8();
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    bool boolean() { return u8() != 0; }
    std::uint16_t u16();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64();
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    float f32();
    double f64();
    /// A 48-bit real, decoded to double.
    double real48();
    /// A length-prefixed string of the given capacity (1 + capacity bytes); raw bytes (Windows-1252).
    std::string pstr(std::size_t capacity);
    /// A fixed block of n raw bytes.
    Bytes bytes(std::size_t n);
    void bytes(std::uint8_t* out, std::size_t n);

private:
    const std::uint8_t* need(std::size_t n);
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class RecordWriter {
public:
    RecordWriter() = default;
    explicit RecordWriter(std::size_t reserve) { out_.reserve(reserve); }

    void u8(std::uint8_t v) { out_.push_back(v); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u16(std::uint16_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v);
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void f32(float v);
    void f64(double v);
    /// A 48-bit real; throws Real48Error when the value cannot be held.
    void real48(double v);
    /// A length-prefixed string: length byte, the text, zero filling up to the capacity.
    /// A longer text is cut to the capacity, as assigning it to the record field does; fields that
    /// must never be cut (paths) are checked by their callers first.
    void pstr(std::string_view s, std::size_t capacity);
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    void bytes(const std::uint8_t* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }
    void bytes(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }

    std::size_t size() const { return out_.size(); }
    const Bytes& data() const { return out_; }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
};

// Single values at a byte offset of a buffer (for records patched in place).
std::uint16_t getU16(const std::uint8_t* p);
std::uint32_t getU32(const std::uint8_t* p);
void putU16(std::uint8_t* p, std::uint16_t v);
void putU32(std::uint8_t* p, std::uint32_t v);

} // namespace ddc
