// Data-block files from arbitrary bytes: read as Zeptor (2501 words) and Tabulon (2500 words) do,
// then saved with changed words. Besides crashes: the words read are the file's little-endian words
// (0 beyond its end), and a save changes only the program's own words, keeping every byte behind.
#include "common/datablockfile.h"
#include "tests/fuzz/support/silent_dialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ANLAGE.LGS");
    // Keep the files small but let them reach both word counts: the input is repeated.
    QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!file.isEmpty() && data[0] % 2 == 1)
        while (file.size() < 5002)
            file.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const int count : {2501, 2500}) {
        ddc::fuzz::putFile(path, reinterpret_cast<const std::uint8_t*>(file.constData()), static_cast<std::size_t>(file.size()));
        const auto read = ddc::readDataBlock(path, count);
        check(read.has_value());
        check(read->words.size() == static_cast<std::size_t>(count));
        check(read->fileBytes == file.size());
        check(read->complete == (file.size() >= 2 * count));
        for (int i = 0; i < count; ++i) {
            std::int16_t w = 0;
            if (2 * i + 1 < file.size())
                w = static_cast<std::int16_t>(static_cast<std::uint8_t>(file[2 * i]) |
                                              static_cast<std::uint8_t>(file[2 * i + 1]) << 8);
            check(read->words[static_cast<std::size_t>(i)] == w);
        }
        std::vector<std::int16_t> words = read->words;
        for (std::int16_t& w : words)
            w = static_cast<std::int16_t>(~w);
        check(ddc::writeDataBlock(path, words));
        const QByteArray saved = readAll(path);
        check(saved.size() == std::max<qsizetype>(file.size(), 2 * count));
        for (int i = 0; i < count; ++i) {
            const auto lo = static_cast<std::uint8_t>(saved[2 * i]);
            const auto hi = static_cast<std::uint8_t>(saved[2 * i + 1]);
            check(static_cast<std::int16_t>(lo | hi << 8) == words[static_cast<std::size_t>(i)]);
        }
        check(saved.mid(2 * count) == file.mid(2 * count));
    }
    return 0;
}
