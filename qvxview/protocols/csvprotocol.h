#pragma once
// ReadCsvProtocol: fills the protocol window from the CSV event protocols of a newer controller,
// one file per axis. Each file is a text of semicolon-separated fields with decimal commas, the
// label in the first field of a line; the reader takes its lines strictly by position:
//
//   1      the protocol channel digit 0..4 (axis 1..5)
//   2      status words: after 12 characters one entry of 6 characters per event (" 1002;")
//   3      compound group: the first field " 0001" or " 0002"
//   4, 5   date fields (after 6 characters) and time fields (after 5 characters), one per event
//   6      the cycle count in its last field
//   7..25  parameter values (rows of the parameter grid; the table in csvprotocol.cpp)
//   26..32 the rows of axis 1 and of module 17 (height of fall, flag, maxima)
//   36     the scatter section's curve count: (length - 12) div 7
//   37..87 force table, 93..143 displacement table: the first and the last cycle's values in
//          the first and the last data field of each line
//
// Afterwards the parameter lines are walked once more, event by event: every change of a value
// opens a new parametrisation column (2..5).

#include "qvxview/protocols/protocolmodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qvxview {

/// Lines of the scatter section (counted from 1).
constexpr int kCsvCurveCountLine = 36;
constexpr int kCsvForceFirstLine = 37;
constexpr int kCsvDisplacementFirstLine = 93;
constexpr int kCsvTableLines = 51;
/// Event rows of the event grid; later events overwrite the last row.
constexpr int kCsvMaxEventRows = 20;
/// Parametrisation columns of the grid.
constexpr int kCsvLastParametrisationColumn = 5;

/// The five axis files that belong to a CSV protocol (index 1..5), formed from the file name only:
/// with "_K" in the name the character after the first "_K" becomes the axis digit (a name that
/// already holds "_K1" is file 1 itself), otherwise the character before the file name's first
/// "." does (a name that holds "1." is file 1 itself). A name with neither is file 1 alone.
struct CsvAxisFileNames {
    std::array<QString, 6> names;
    bool byK = false;
};
CsvAxisFileNames csvAxisFiles(const QString& file);

/// The file number 1..5 a name carries ("_K3" or the digit before the first "."); 1 when none.
int csvFileNumber(const QString& file);

/// The axis that line 1 names: "0".."4" mean axes 1..5, tested in that order, the last found
/// wins; 0 when the line holds none of them.
int csvAxisOfLine(const QString& line1);

/// The event text of a status word (" 1002" ...; " 0002" is the same event), empty for a word
/// that gets a row without text; nothing for the words that get no row (" 1000", " 3004",
/// " 1004", " 0004", " 3000", " 2000" and empty entries). German with "deutsch", else English.
std::optional<QString> csvEventText(const QString& word, bool german);

/// Row 11 of the grid: 60 / x with three significant digits and a decimal comma; "0" for 0.
QString csvRateText(long double x);

/// A value field as the scatter displays read it: the first "," becomes ".", leading blanks and a
/// sign are taken, reading stops at the first character that belongs to no number, and the value
/// read up to there counts (0 for an empty text).
double csvLeadingValue(const QString& field);

/// The first data field of a value line (after the first ";" up to the next, at most 20
/// characters) and the last (the line's last eight characters without the first ";" among them
/// and the six characters after it).
QString csvFirstDataField(const QString& line);
QString csvLastDataField(const QString& line);

/// Reads the protocol. In archive mode the file is the one axis protocol; otherwise the five
/// axis files that belong to it are read, each that exists, and their names are kept in
/// FileNames. A file shorter than its layout or a field that is no number where one is read is
/// reported with the file and the line; the rest of that axis stays empty.
void ReadCsvProtocol(ProtocolModel& m, const QString& file);

} // namespace qvxview
