#pragma once
// The value table ".tab" beside the run file: columns of numbers that the simulation's function
// generator plays (columns of 48-bit values) or that the link sends to the controller (columns of
// signed 16-bit words, value x 1024 x the column's factor from the parameter file).
//
// Text, one row a line, the values separated by blanks or tabs, "." as the decimal point; the
// values of the first line give the number of columns (1..8). A table that does not fit is refused
// as a whole with a message, never loaded in part: more than 8 columns (more than 2 for the
// controller, which has factors for two), a row with fewer or more values than the first, a text
// that is no number, a value the column cannot hold, or more than 65535 rows. Empty lines at the
// end are no rows.

#include "zeptor/link/linkvisualisation.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/engine/simhost.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

/// The value table as the link sends it to the controller: the link works on it as its
/// LinkValueTable (columns `tabfile`[c] of signed words, the row each column's pointer is at, the
/// first rows `tabfile_pos1`, `tabfile_senden`: the link is to send it).
struct MsValueTable : LinkValueTable {
    static constexpr int kMaxColumns = 2;
    std::uint16_t anzahlspalten = 0;
    void rewind() { tabfile = tabfile_pos1; }
    /// `Free_Heap` for the table: every column freed.
    void free();
};

/// A parsed table: `values[c][r]` is column c + 1, row r + 1 (48-bit values, or the scaled words
/// for the controller).
struct ValueTableParse {
    bool ok = false;
    QString message;        // why the table was refused
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<double>> values;
};

/// Parses the bytes of a table. `mode`: SIM gives 48-bit values, MS the words
/// round(x x 1024 x factors[c]).
ValueTableParse parseValueTable(const QByteArray& text, const QString& path, AktAusg_type mode,
                                const std::array<double, 2>& msFactors = {1.0, 1.0});

enum class TableLoad { NoFile, Loaded, Refused };
/// `Load_tab` for the simulation: `Simfile` with ".tab". A missing file changes nothing; a refused
/// one leaves no table loaded and its message in *message.
TableLoad Load_tab(const QString& runFile, SimValueTable& t, QString* message);
/// `Load_tab` for the controller.
TableLoad Load_tab(const QString& runFile, MsValueTable& t, const std::array<double, 2>& factors, QString* message);

} // namespace zeptor
