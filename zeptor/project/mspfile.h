#pragma once
// The controller's parameter file: 12 text lines named after the run file with the extension
// ".msp", each ended by CR LF, in Windows-1252. The link sends it with the program and checks the
// controller's copy against it; the options dialog and "Peripherie [MS]" edit it. One MspFile is
// held by the shell for the whole run, so its lines are always those of the current run file as
// last read or edited.
//
//  1  file identifier, 9 characters ("KELPI    "; the link writes a check sum into 5..9)
//  2  number the controller dials on a fault, 29 characters, the rest "+"
//  3  base cycle of the target, 2 characters
//  4  sample time of the FFT measurements in units of 1/625 ms, 5 digits
//  5  input drivers 1..10 on "1" / off "0"      6  output drivers 1..10
//  7  character 1 dialling allowed, character 2 repeat every 30 minutes
//  8  fixed "20"    9  start after power-on "0"/"1"    10  backup blocks "0","2",.."8"
// 11  value under "Tabelle 1.Spalte:"   12  value under "Tabelle 2.Spalte:"
//
// Beside it the driver labels: the run file with ".io", 20 lines of at most 20 characters
// (captions of input drivers 1..10, then output drivers 1..10).

#include "zeptor/project/pelk1glb.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace zeptor {

class MspFile {
public:
    static constexpr int kDialOutLength = 29;
    static constexpr int kDrivers = 20;
    static constexpr int kCaptionLength = 20;
    /// Smallest stored sample time: 63 units (0.1008 ms), the first not below 0.1 ms.
    static constexpr int kMinSampleUnits = 63;
    static constexpr int kUnitsPerMs = 625;

    explicit MspFile(Pelk1glb& g) : g_(g) {}

    /// Lines 1..12; index 0 is not used.
    std::array<QString, MaxMsp + 1> MSP_Param;
    QString& line(int n) { return MSP_Param[static_cast<std::size_t>(n)]; }
    const QString& line(int n) const { return MSP_Param[static_cast<std::size_t>(n)]; }

    /// The run file with ".msp" (an existing file of that name in another case is used).
    QString path() const;
    /// The run file with ".io" (likewise).
    QString ioPath() const;
    /// A run file whose name holds "NONAME" (in any case) has no parameter file.
    bool noName() const;
    /// The lines were read or set for the current run file.
    bool loaded() const;

    /// Reads the file (messages for NONAME and a missing file, which is created in the standard form).
    void ReadMSP();
    /// Writes lines 1..12 (through a temporary file). False after a message when the run file is
    /// NONAME or the file cannot be written; the old file then stays as it was.
    bool WriteMsp();
    /// The standard lines, then WriteMsp.
    bool NEUMsp();

    /// Lines as ReadMSP takes them from a file's bytes: up to 12 lines, line 3 from the base cycle,
    /// the 11-line form widened, empty lines 10..12 filled.
    void takeText(const QByteArray& text);
    /// The file's bytes.
    QByteArray text() const;
    /// The standard value of line n (line 3 from `EchtzeitParamStr`, a leading blank as "0").
    static QString defaultLine(int n, const QString& EchtzeitParamStr);

    /// Character `pos` (1-based) of line n is "1"; a missing character reads "0".
    bool flag(int n, int pos) const;
    /// Sets character `pos` of line n to "1" or "0" (a short line is filled with "0").
    void setFlag(int n, int pos, bool on);

    // --- Line 2: the controller's dial-out number ------------------------------------------
    /// Line 2 from the edit: the first character always, then up to the first character below "0"
    /// or 29 characters, filled with "+" to 29; an empty edit gives 29 "+".
    static QString dialOutLine(const QString& edit);
    /// The edit's text from line 2: each character below "0" as a blank, at most 29 characters.
    static QString dialOutDisplay(const QString& line2);

    // --- Line 3: the base cycle ------------------------------------------------------------
    /// As ReadMSP takes it: a leading blank or "." becomes "0" (" 1" -> "01", ".2" -> "02").
    static QString baseCycleLine(const QString& EchtzeitParamStr);
    /// As the target choice sets it: a leading blank becomes "0", a leading "." makes "00".
    static QString targetBaseCycleLine(const QString& text);

    // --- Line 4: the sample time -----------------------------------------------------------
    /// Line 4 in milliseconds; nothing when it is no whole number.
    static std::optional<long double> sampleTimeMs(const QString& line4);
    /// Units of 1/625 ms for a sample time, rounded (ties to even), never below 63.
    static std::int64_t sampleTimeUnits(long double ms);
    /// Line 4 for a number of units: 5 digits with leading zeros.
    static QString sampleTimeLine(std::int64_t units);

    // --- Driver labels (".io") -------------------------------------------------------------
    using DriverCaptions = std::array<QString, kDrivers>;
    /// "Eingangstreiber 1" .. "Eingangstreiber 10", "Ausgangstreiber 1" .. "Ausgangstreiber 10".
    static DriverCaptions defaultDriverCaptions();
    /// Reads the labels into `captions` (lines the file lacks keep theirs). False when there is no
    /// readable ".io" file.
    bool readDriverLabels(DriverCaptions& captions) const;
    /// Writes the 20 labels (through a temporary file); false after a message naming the file.
    bool writeDriverLabels(const DriverCaptions& captions) const;

private:
    QString sideFile(const QString& ext) const;
    void fillLines();

    Pelk1glb& g_;
    QString loadedFor_;
};

} // namespace zeptor
