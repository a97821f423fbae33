/*
 * Moves controller words between a file and a vector. The reader pads or cuts to the count asked
 * for; the writer lays its words over the old contents and saves the result as a whole.
 */
#include "common/datablockfile.h"

#include "common/fileio.h"
#include "common/records.h"

namespace ddc {

std::optional<DataBlockRead> readDataBlock(const QString& path, int count)
{
    auto data = readFile(path);
    if (!data)
        return std::nullopt;
    DataBlockRead r;
    r.fileBytes = data->size();
    r.words.assign(static_cast<std::size_t>(count), 0);
    const auto* p = reinterpret_cast<const std::uint8_t*>(data->constData());
    // Only whole words count: five bytes give two words, and with a count of 3 the third stays 0
    // and `complete` is false.
    const qsizetype avail = std::min<qsizetype>(count, data->size() / 2);
    for (qsizetype i = 0; i < avail; ++i)
        r.words[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(getU16(p + 2 * i));
    r.complete = avail == count;
    return r;
}

bool writeDataBlock(const QString& path, const std::vector<std::int16_t>& words, QString* error)
{
    QByteArray out;
    if (fileExists(path)) {
        auto old = readFile(path);
        // Going on without the old contents would lose the bytes behind our words.
        if (!old) {
            if (error)
                *error = QStringLiteral("Die Datei kann nicht gelesen werden.");
            return false;
        }
        out = *old;
    }
    const qsizetype need = static_cast<qsizetype>(words.size()) * 2;
    if (out.size() < need)
        out.resize(need);
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    for (std::size_t i = 0; i < words.size(); ++i)
        putU16(p + 2 * i, static_cast<std::uint16_t>(words[i]));
    return writeFileAtomic(path, out, error);
}

} // namespace ddc
