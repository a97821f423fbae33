#pragma once
// The display options of measured values kept in the text file "bckup.cfg": a column count, up to
// eight value names and a storage width, one value a line:
//   line 1       ValueColumnCount (1, 2, 4 or 8)
//   lines 2..9   ValueNames 1..8 (at most 4 characters of a line are read)
//   line 10      StorageWidth (0 "16 bit", 1 "32 bit")
// It is read at start from the data directory and, by the options dialog, from "ARBEIT\bckup.cfg"
// beside Zeptor's run file, which the dialog writes.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

inline const QString kBckupCfgName = QStringLiteral("bckup.cfg");
inline const QString kWorkDirName = QStringLiteral("ARBEIT");

struct DisplayOptions {
    std::int16_t ValueColumnCount = 2;
    std::array<QString, 8> ValueNames = {"VAR", "VAR", "VAR", "VAR", "VAR", "VAR", "VAR", "VAR"}; // capacity 4
    std::int16_t StorageWidth = 0;

    bool operator==(const DisplayOptions&) const = default;
};

/// The column counts the dialog offers.
bool isOfferedColumnCount(int n);

enum class DisplayOptionsStatus {
    Read,      // the file was read
    Missing,   // no such file: the values stay as they were
    Malformed, // line 1 or 10 is no 16-bit integer: the values are the defaults
};

/// Reads the file into `options`. A column count the dialog does not offer becomes the default 2.
/// With `blankEmptyNames` an empty name becomes four blanks (as at start).
DisplayOptionsStatus readDisplayOptions(const QString& path, DisplayOptions& options, bool blankEmptyNames);

/// The file at start: "bckup.cfg" in the data directory (found without regard to case).
QString startDisplayOptionsPath(const QString& dataDirectory);
/// The dialog's file: "ARBEIT/bckup.cfg" in the directory of the run file (each part found without
/// regard to case); the path to create when the file does not exist yet, empty when there is no
/// "ARBEIT" directory.
QString runFileDisplayOptionsPath(const QString& runFile);

/// The defaults, then the file in the data directory when there is one.
DisplayOptions LoadBinaryDisplayConfig(const QString& dataDirectory, DisplayOptionsStatus* status = nullptr);

/// The ten lines of the file (CR LF), names cut to 4 characters.
QByteArray displayOptionsText(const DisplayOptions& options);
/// Writes "ARBEIT/bckup.cfg" beside the run file when the directory "ARBEIT" exists; returns false
/// (and writes nothing) when it does not. Throws CommandError when the file cannot be written.
bool writeRunFileDisplayOptions(const QString& runFile, const DisplayOptions& options);

} // namespace qvxview
