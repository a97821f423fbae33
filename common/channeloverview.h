#pragma once
// The channel overview file ".ko0" beside a run file: exactly five text lines, line c for channel
// (axis) c, each the channel's start date "DD.MM. HH:MM Uhr", optionally followed by "**" when
// the channel has ended. A channel without a date holds "00.00. 00:00 Uhr". Windows-1252 with CR
// LF line ends.
//
// Zeptor's code generator, library window and link write it; Qvxview's protocol window marks an
// ended test in it. Readers differ only in what a line the file does not have reads as.

#include <QByteArray>
#include <QString>

#include <array>

namespace ddc {

constexpr int kOverviewChannels = 5;
using ChannelOverview = std::array<QString, kOverviewChannels>;

/// "00.00. 00:00 Uhr".
QString undatedChannelLine();
/// "DD.MM. HH:MM Uhr" with two digits for each number.
QString channelDateText(int day, int month, int hour, int minute);
/// The channel is marked as ended ("**" after the date).
bool channelEnded(const QString& line);
/// The first five lines of an overview file; a line the file does not have reads as `missing`.
ChannelOverview parseChannelOverview(const QByteArray& text, const QString& missing = undatedChannelLine());
/// The five lines, each ended by CR LF.
QByteArray channelOverviewText(const ChannelOverview& lines);

} // namespace ddc
