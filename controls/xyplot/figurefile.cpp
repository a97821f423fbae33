/*
 * Packs and unpacks plotter figures as a header of doubles followed by x, y records, either from a
 * whole block of memory or as a stream. The streaming reader keeps its unread bytes between pos_
 * and end_ of a fixed buffer and refills it when less than one item is left. Its header must be
 * read before the first record, since both simply take the next bytes.
 */
#include "controls/xyplot/figurefile.h"

#include <QIODevice>

#include <cstring>

namespace xyplot {

namespace {

double getF64(const std::uint8_t* p)
{
    ddc::RecordReader r(p, 8);
    return r.f64();
}

} // namespace

ddc::Bytes kopfBytes(const SpeicherKopf& kopf)
{
    ddc::RecordWriter w(kKopfBytes);
    for (double v : kopf)
        w.f64(v);
    return w.take();
}

std::optional<SpeicherKopf> parseKopf(const std::uint8_t* data, std::size_t size)
{
    if (size < kKopfBytes)
        return std::nullopt;
    SpeicherKopf k{};
    for (std::size_t i = 0; i < k.size(); ++i)
        k[i] = getF64(data + 8 * i);
    return k;
}

ddc::Bytes figureBytes(const SpeicherKopf& kopf, std::span<const TSpeicherdaten> records)
{
    ddc::RecordWriter w(kKopfBytes + kRecordBytes * records.size());
    for (double v : kopf)
        w.f64(v);
    for (const TSpeicherdaten& r : records) {
        w.f64(r.x);
        w.f64(r.y);
    }
    return w.take();
}

std::optional<FigureData> parseFigure(const std::uint8_t* data, std::size_t size)
{
    auto kopf = parseKopf(data, size);
    if (!kopf)
        return std::nullopt;
    FigureData f;
    f.kopf = *kopf;
    const std::size_t body = size - kKopfBytes;
    // With 40 bytes behind the header this gives two records and a remainder of 8.
    const std::size_t n = body / kRecordBytes;
    f.records.reserve(n);
    const std::uint8_t* p = data + kKopfBytes;
    for (std::size_t i = 0; i < n; ++i, p += kRecordBytes)
        f.records.push_back({getF64(p), getF64(p + 8)});
    f.trailingBytes = body % kRecordBytes;
    return f;
}

FigureReader::FigureReader(QIODevice* device) : dev_(device), buf_(64 * 1024) {}

FigureReader::~FigureReader() = default;

// Moves the unread rest to the front, then reads until the buffer is full or the device ends. A
// true result does not promise enough bytes for an item, so callers check the count again.
bool FigureReader::fill()
{
    if (eof_)
        return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    while (end_ < buf_.size()) {
        const qint64 got = dev_->read(reinterpret_cast<char*>(buf_.data() + end_), static_cast<qint64>(buf_.size() - end_));
        if (got < 0) {
            error_ = dev_->errorString();
            // A failed read also counts as the end, which stops the callers' refill loops; bytes
            // already buffered can still be taken.
            eof_ = true;
            return false;
        }
        if (got == 0) {
            eof_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

bool FigureReader::readKopf(SpeicherKopf& kopf)
{
    while (end_ - pos_ < kKopfBytes && !eof_)
        fill();
    auto k = parseKopf(buf_.data() + pos_, end_ - pos_);
    if (!k)
        return false;
    kopf = *k;
    pos_ += kKopfBytes;
    return true;
}

bool FigureReader::next(TSpeicherdaten& rec)
{
    while (end_ - pos_ < kRecordBytes && !eof_)
        fill();
    if (end_ - pos_ < kRecordBytes) {
        trailing_ = end_ - pos_;
        return false;
    }
    rec.x = getF64(buf_.data() + pos_);
    rec.y = getF64(buf_.data() + pos_ + 8);
    pos_ += kRecordBytes;
    return true;
}

} // namespace xyplot
