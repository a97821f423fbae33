#pragma once
// The protocol header files of the protocol window: their names, the reader that fills the
// window from one and the writer that keeps the window's header texts beside each protocol file
// (layout in common/protocolheader.h).
//
// Names are formed from the file name only; the directories of a path are never changed.

#include "common/protocolheader.h"
#include "qvxview/protocols/protocolmodel.h"

#include <QString>
#include <QStringList>

#include <array>

namespace qvxview {

/// The header file of a protocol file: the character after the first "." of its file name
/// becomes "t" (T12.P3 -> T12.t3, x_K1.csv -> x_K1.tsv). A name whose extension begins with
/// "t", or whose file name has no character after a ".", is its own header name.
QString headerFileName(const QString& protocolFile);

/// The header names of axes 1..5 (index 0 unused) from the header name of the opened protocol:
/// axis 1 has "_K1" in place of the three characters at the first "_K" (unless it holds "_K1"),
/// axis a the previous name with "_K" and the digit a there. Without "_K" all five are the name.
std::array<QString, 6> axisHeaderNames(const QString& headerName);

/// Which comment sections of a header reach the window's memos.
enum class CommentSections {
    CurrentAxis,  // only the section of the model's CurrentAxis
    All,          // section k into memo k (archive headers)
};

/// Fills the window from the header file (nothing when it does not exist). Reading stops at the
/// end of the file or at a line that does not hold the number expected; what was read stays, and
/// the participating-axes edits of the ticked compound axes are filled all the same. Blocks 6
/// and 7 are read unless the file has the extension ".ein". Block 2 ticks compound axes only
/// when the image being opened carries no compound flags (ProtocolGlobals::ImageCompoundFlag).
void ReadProtocolHeader(ProtocolModel& m, const QString& file, CommentSections sections = CommentSections::CurrentAxis);

/// The window's present header texts, markers and smoothing counts.
ddc::ProtocolHeader headerOfModel(ProtocolModel& m);

/// Writes the header file of every file the window keeps (FileNames 1..5) that exists, each with
/// the content of all five axes, never over a protocol file itself; nothing in archive mode.
/// Returns a German message per file that could not be written.
QStringList WriteProtocolHeaders(ProtocolModel& m);

} // namespace qvxview
