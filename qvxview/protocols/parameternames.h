#pragma once
// Parameter names and module texts of the protocol pages. The project library (the run file with
// ".lib") lists the test modules of each axis in blocks after its line "#M;ZA1"; the label files
// "PELK.PR1".."PELK.PR5" (parameter rows per axis), "PELK.PR0" (German row labels) and
// "PELK.PRE" (English row labels) in the program directory name the rows of the parameter grid.
//
// Two variants of each reader exist, one for each protocol reader: the memory-image variant
// takes 12 module lines per block of 13 lines; the CSV variant measures the block length from
// "#M;ZA1" to the line that holds "#M;ZA2" and keeps at most 18 module lines.
//
// Reading a block writes three side files next to the run file for axis a (module texts ".UT"a,
// names ".UU"a, units ".UV"a; one entry a line).

#include "qvxview/protocols/protocolmodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qvxview {

enum class ProtocolVariant { Memory, Csv };

constexpr int kMemoryModuleLines = 12;
constexpr int kMemoryBlockLines = 13;
constexpr int kCsvModuleLinesMax = 18;
constexpr int kMaxParameterLabels = 20;
inline const QString kLibraryStart = QStringLiteral("#M;ZA1");
inline const QString kLibrarySecondBlock = QStringLiteral("#M;ZA2");

struct ModuleLine {
    QString text;  // from position 2 up to the first "{"
    QString name;  // 20 characters from two after the first "!", cut after "]", at most 15
    QString unit;  // 20 characters from the first "["
};

ModuleLine parseModuleLine(const QString& line);

/// The module lines of axis a in a library text (the lines of its last "#M;ZA1" start).
std::vector<ModuleLine> libraryBlock(const QByteArray& libraryText, int axis, ProtocolVariant variant);

/// The project library of the run file: its name with ".lib", an existing file of that name found
/// without regard to case.
QString projectLibraryPath(const QString& runFile);

/// The message for a missing library.
QString missingLibraryText(const QString& libraryPath);

/// Library block reader: fills the module texts, names and units of page a and writes the side
/// files. A missing library is reported once per opening (the model's flag) and leaves the texts
/// empty.
void ReadLibraryBlock(ProtocolModel& m, int axis, ProtocolVariant variant);

/// Label reader: the memory variant takes the parameter row count of page a from "PELK.PR"a,
/// then both variants set column 0 of the parameter grid from "PELK.PR0" (with English from
/// "PELK.PRE") and the extra rows of axis 1.
void ReadParameterLabels(ProtocolModel& m, int axis, ProtocolVariant variant);

} // namespace qvxview
