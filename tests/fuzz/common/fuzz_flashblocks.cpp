// Joining flash blocks from arbitrary header and block bytes, the calibration block, and the
// split/join round trip.
#include "common/flashblocks.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    namespace fb = ddc::flash;

    // The first bytes are the header; the rest are the blocks, each 16392 bytes but the last,
    // which has what is left. The first byte decides how many blocks are missing at the end.
    const QByteArray header = in.left(16);
    const QByteArray rest = in.mid(16);
    const int missing = size > 0 ? data[0] % 3 : 0;
    const int present = static_cast<int>((rest.size() + fb::kBlockFileSize - 1) / fb::kBlockFileSize) - missing;
    fb::JoinProblem p;
    const QByteArray joined = fb::joinBlocks(header,
                                             [&](int n) -> std::optional<QByteArray> {
                                                 const int i = n - fb::kFirstDataBlock;
                                                 if (i < 0 || i >= present)
                                                     return std::nullopt;
                                                 return rest.mid(static_cast<qsizetype>(i) * fb::kBlockFileSize, fb::kBlockFileSize);
                                             },
                                             &p);
    const auto h = fb::readHeader(header);
    if (p.kind == fb::JoinProblem::None && (!h || joined.size() != h->size))
        std::abort();
    (void)fb::joinProblemText(p, [](int n) { return QString::number(n); });

    const fb::Calibration c = fb::calibrationArchive(in);
    if (c.status == fb::Calibration::Ok && (c.archive.size() != c.size || c.size > fb::kCalibrationSizeOffset))
        std::abort();

    if (!in.isEmpty() && in.size() <= 200000) {
        const std::vector<QByteArray> blocks = fb::splitArchive(in);
        const QByteArray back = fb::joinBlocks(fb::headerBlock(static_cast<std::int32_t>(in.size())),
                                               [&](int n) -> std::optional<QByteArray> {
                                                   const auto i = static_cast<std::size_t>(n - fb::kFirstDataBlock);
                                                   if (i >= blocks.size())
                                                       return std::nullopt;
                                                   return blocks[i];
                                               },
                                               nullptr);
        if (back != in)
            std::abort();
    }
    return 0;
}
