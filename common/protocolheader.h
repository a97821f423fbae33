#pragma once
// Protocol header text files: the header texts of a test-rig protocol kept beside the protocol
// file (".t" + the rest of its extension, ".tsv" for CSV protocols), the project's default header
// (the run file with ".ein", also Zeptor's "main2.ein") and the header of an archive (".art").
//
// Plain Windows-1252 text, one value a line, every line ended by CR LF; axes 1..5 in order:
//   block 1  25 lines  for each axis the five texts Firma, Prüfmuster, Prüfung, Auftragsnr.,
//                      Bearbeiter/in
//   block 2   5 lines  line n: "n " when axis n belongs to the compound, else empty
//   block 3  variable  for each axis its comment lines, then "%%%"
//   block 4   5 lines  the set-up picture file of each axis, or empty
//   block 5   2 lines  the two free top lines
//   block 6  20 lines  for each axis marker 1 x, marker 1 y, marker 2 x, marker 2 y (integers)
//   block 7   5 lines  the smoothing count of each axis
// A default header (".ein") holds blocks 1..5 only; its readers ignore what follows block 5.
//
// A comment line "%%%" would end its section; it is written as "%%% ".

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace ddc {

constexpr int kHeaderAxes = 5;
constexpr int kHeaderRows = 5;
inline const QString kCommentEnd = QStringLiteral("%%%");
inline const QString kDefaultHeaderExtension = QStringLiteral(".ein");

struct ProtocolHeader {
    std::array<std::array<QString, kHeaderRows>, kHeaderAxes> texts;  // [axis - 1][row - 1]
    std::array<QString, kHeaderAxes> compound;                        // block 2 as written
    std::array<QStringList, kHeaderAxes> comments;
    std::array<QString, kHeaderAxes> pictures;
    std::array<QString, 2> topLines;
    std::array<std::array<double, 4>, kHeaderAxes> markers{};          // x1, y1, x2, y2
    std::array<std::int16_t, kHeaderAxes> filterCounts{};
};

/// The line of block 2 for a compound axis n ("n ").
QString compoundLine(int axis);

/// What a read got before the file ended or a line did not hold the number expected: for block
/// b (1..7) `count[b]` entries (block 3: comment sections closed by "%%%"; the lines of a section
/// left open are in its comments all the same).
struct ProtocolHeaderRead {
    ProtocolHeader header;
    std::array<int, 8> count{};
    bool complete = false;  // every block the file should hold was read
};

/// Reads a header text. With `withMarkers` false (a default header) blocks 6 and 7 are not read.
ProtocolHeaderRead parseProtocolHeader(const QByteArray& cp1252Text, bool withMarkers);

/// The header text; blocks 6 and 7 only `withMarkers`. Markers are rounded to the nearest
/// integer, halves to the even neighbour.
QByteArray formatProtocolHeader(const ProtocolHeader& header, bool withMarkers);

/// Writes the header through a temporary file; false with the reason in *error.
bool writeProtocolHeader(const QString& path, const ProtocolHeader& header, bool withMarkers, QString* error = nullptr);

/// A default header as a program keeps it to edit some of its lines and write it back line for
/// line (Zeptor's "main2.ein"): blocks 1..5 as in ProtocolHeader, then the lines after block 5 as
/// text. The read stops at the end of the file or at a limit: `maxCommentLines` lines of block 3
/// (its "%%%" lines included) or `maxRestLines` lines after block 5.
struct HeaderTextRead {
    ProtocolHeader header;       // blocks 1..5
    QStringList rest;            // the lines after block 5
    std::array<int, 8> count{};  // entries of blocks 1..5 read, as in ProtocolHeaderRead
    int commentLines = 0;        // lines of block 3 read, "%%%" lines included
    bool commentsClosed = false; // the fifth "%%%" was read within the limit
    bool limitReached = false;   // a limit ended the read with lines left in the file
    /// Read whole: five "%%%" lines and no limit reached (what is written back then keeps every
    /// line that was read).
    bool whole() const { return commentsClosed && !limitReached; }
};
HeaderTextRead parseHeaderText(const QByteArray& cp1252Text, int maxCommentLines, int maxRestLines);
/// Blocks 1..5 of the header, then exactly `restLines` lines from `rest` (empty lines where it
/// has fewer).
QByteArray formatHeaderText(const ProtocolHeader& header, const QStringList& rest, int restLines);

/// A header file's name has the default extension ".ein" (exactly, from the last dot).
bool isDefaultHeaderName(const QString& path);

} // namespace ddc
