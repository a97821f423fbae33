#pragma once
// The side files that code generation writes for a program translated for the controller, and
// the channel overview file that the library window, the link and the evaluation program's
// protocol window keep. All are Windows-1252 text with CR LF line ends, numbers with the point.
//
// - Group-name register (run file with ".rgs"): five lines, the name found for each group in the
//   project file "Kanstop.ddt" (empty when none).
// - Channel label templates "PELK.PR1".."PELK.PR5" in the program directory, prepared by the
//   user: line pairs of a label (its first 5 characters) and a factor; at most 20 pairs are used.
// - Control file of channel c (run file with ".ko" + c): blocks, each a date line
//   "DD.MM.YYYY#HH:MM:SS" and then exactly one name/value line pair per template label, in
//   template order: the symbol the label names and its initial value times the label's factor, or
//   the label itself and "0" when the program has no such symbol. A block is appended only when
//   the values differ from the last block.
// - Channel overview (run file with ".ko0"): exactly five lines "DD.MM. HH:MM Uhr", optionally
//   followed by "**" (the channel has ended); "00.00. 00:00 Uhr" for a channel without a date.

#include "common/channeloverview.h"
#include "zeptor/translator/programtables.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zeptor {

constexpr int kChannels = 5;
constexpr int kMaxChannelLabels = 20;

// ---- Group-name register --------------------------------------------------------------------

using GroupNames = std::array<std::string, kChannels>;

/// The group names of "Kanstop.ddt": at each line holding "EING;HK35", groups 1..5 take the next
/// 9 lines each; a line of a group with "!;" after column 10 and with "#I" names the group (the
/// 20 characters two places after its first "!", cut at the first ";" of those by 18 characters).
GroupNames readGroupNames(const QByteArray& kanstop);
QByteArray groupRegisterText(const GroupNames& names);

// ---- Channel templates and control files ----------------------------------------------------

struct ChannelLabel {
    std::string label;    // the first 5 characters of the label line
    double factor = 0.0;  // 0 when the factor line is no number
};

/// The label/factor pairs of a template (at most 20; empty lines at its end are not a pair).
std::vector<ChannelLabel> readChannelTemplate(const QByteArray& text);

struct ControlPair {
    std::string name;
    std::string value;
};
struct ControlBlock {
    std::string dateLine;
    std::vector<ControlPair> pairs;
};

/// "DD.MM.YYYY#HH:MM:SS": the day in characters 1-2, the month in 4-5, the hours in the two
/// characters after "#", the minutes in the two after those and the ":".
std::string controlDateLine(const QDateTime& when);
/// A line of that form (also with "/" or a two-digit year, as older files have them).
bool isControlDateLine(std::string_view line);

/// A value line: the general format with 8 significant digits above 30, else with 15.
std::string controlValueText(long double v);

/// The block of one code generation for the labels of a template.
ControlBlock makeControlBlock(const TranslatedProgram& p, const std::vector<ChannelLabel>& labels, const QDateTime& when);
/// The blocks of a control file: each date line starts one, the lines up to the next date line
/// are its name/value pairs.
std::vector<ControlBlock> readControlFile(const QByteArray& text);
/// The next block differs from the previous one: another number of pairs, another name at some
/// position, or a value that differs by more than 0.001 (signed values; a value line that is no
/// number counts as 0).
bool controlValuesChanged(const ControlBlock& previous, const ControlBlock& next);
QByteArray controlBlockText(const ControlBlock& block);

// ---- Channel overview ".ko0" ----------------------------------------------------------------

// The codec lives in common/ (the evaluation program's protocol window writes the file too); a
// line the file does not have reads as undated here.
using ddc::channelDateText;
using ddc::channelEnded;
using ddc::channelOverviewText;
using ddc::parseChannelOverview;
using ddc::undatedChannelLine;

} // namespace zeptor
