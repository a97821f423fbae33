#pragma once
// Data-block files (".LGS" from the simulation, ".lge" from real-time files): the controller's
// block of logical-device words, signed 16-bit little-endian words without header. Zeptor's
// visualisation writes all 2501 words (5002 bytes); Tabulon edits the first 2500 (5000 bytes).
// Words beyond those a program handles are never dropped: a save rewrites only its own words and
// keeps every byte behind them.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ddc {

struct DataBlockRead {
    std::vector<std::int16_t> words; // as many as asked for; missing words are 0
    qint64 fileBytes = 0;            // size of the file
    bool complete = false;           // the file held all the words asked for
};

/// Reads the first `count` words. Nothing when the file does not exist or cannot be read.
std::optional<DataBlockRead> readDataBlock(const QString& path, int count);

/// Writes `words` as the first words of the file, keeping the bytes behind them of an existing
/// file; a new file holds exactly the words. Atomic (temporary file + rename); false on failure.
bool writeDataBlock(const QString& path, const std::vector<std::int16_t>& words, QString* error = nullptr);

} // namespace ddc
