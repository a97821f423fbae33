// The picture reader on arbitrary bytes; whatever it reads, the writer must write so that the
// reader gets the same columns and samples back.
#include "common/picturefile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const ddc::PictureNames header = ddc::parsePictureNames(text, size);
    if (header.status != ddc::PictureNamesStatus::Ok)
        return 0;
    // The column count indexes the target and name arrays and the rows of the block below, so it
    // must be proven in range first.
    if (header.columnCount < 1 || header.columnCount > ddc::kPictureMaxColumns)
        std::abort();

    // The first byte chooses the block, the mode and the columns to load.
    const unsigned choice = size > 0 ? data[0] : 0;
    ddc::PictureBlockRequest q;
    q.columnCount = header.columnCount;
    q.skipBlocks = static_cast<int>(choice % 3);
    q.everySecond = (choice & 0x04) != 0;
    // Bit 0x08 gives odd columns the target -1, so they are not loaded. A first byte of 13 skips
    // one block (13 % 3), takes every second sample and drops columns 1, 3 and so on.
    for (int c = 0; c < q.columnCount; ++c)
        q.target[static_cast<std::size_t>(c)] = (choice & 0x08) && c % 2 ? -1 : c;

    // Rows are always kPictureMaxColumns wide, whatever the header's count. The zero fill gives
    // dropped columns a defined value, which the writer then puts out like any other.
    std::vector<std::int32_t> block(static_cast<std::size_t>(ddc::kPictureBlockSamples) * ddc::kPictureMaxColumns, 0);
    ddc::PictureBlock r;
    try {
        r = ddc::readPictureBlock(text, size, q, block.data());
    } catch (const ddc::PictureValueError&) {
        // A value the reader rejects by exception is an accepted outcome, not a finding.
        return 0;
    }
    if (r.sampleCount < 1 || r.sampleCount > ddc::kPictureBlockSamples)
        std::abort();

    QStringList names;
    for (int c = 0; c < q.columnCount; ++c)
        names << header.names[static_cast<std::size_t>(c)];
    const QByteArray again = ddc::formatPictureMilli(names, r.sampleCount, block.data());
    const ddc::PictureNames header2 = ddc::parsePictureNames(again);
    if (header2.status != ddc::PictureNamesStatus::Ok || header2.columnCount != q.columnCount)
        std::abort();
    ddc::PictureBlockRequest all;
    all.columnCount = q.columnCount;
    for (int c = 0; c < q.columnCount; ++c)
        all.target[static_cast<std::size_t>(c)] = c;
    std::vector<std::int32_t> back(block.size(), 0);
    const ddc::PictureBlock r2 = ddc::readPictureBlock(again, all, back.data());
    // What was written holds at most one block of samples, so a single read must also reach the
    // end of the file.
    if (r2.sampleCount != r.sampleCount || !r2.endOfFile)
        std::abort();
    for (int s = 0; s < r.sampleCount; ++s)
        for (int c = 0; c < q.columnCount; ++c) {
            // Only the columns in use are compared; the stride is still the full row width.
            const std::size_t i = static_cast<std::size_t>(s * ddc::kPictureMaxColumns + c);
            if (back[i] != block[i])
                std::abort();
        }
    return 0;
}
