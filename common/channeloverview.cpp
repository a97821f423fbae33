/*
 * Turns the overview file's bytes into a fixed array of strings and back. Parsing fills the array
 * with the fallback before the text overwrites it, and writing emits the whole array, so even a
 * short file is saved at full length.
 */
#include "common/channeloverview.h"

#include "common/cp1252.h"
#include "common/textlines.h"

namespace ddc {

QString undatedChannelLine()
{
    return QStringLiteral("00.00. 00:00 Uhr");
}

QString channelDateText(int day, int month, int hour, int minute)
{
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(day) + QLatin1Char('.') + two(month) + QStringLiteral(". ") + two(hour) + QLatin1Char(':') + two(minute) +
           QStringLiteral(" Uhr");
}

bool channelEnded(const QString& line)
{
    return line.contains(QStringLiteral("**"));
}

ChannelOverview parseChannelOverview(const QByteArray& text, const QString& missing)
{
    ChannelOverview lines;
    lines.fill(missing);
    const std::vector<std::string_view> l = zeptor::textLines(text);
    // Both bounds count: surplus lines are ignored, and after a three-line file entries 3 and 4
    // keep `missing`.
    for (std::size_t c = 0; c < lines.size() && c < l.size(); ++c)
        lines[c] = fromCp1252(l[c]);
    return lines;
}

QByteArray channelOverviewText(const ChannelOverview& lines)
{
    QByteArray out;
    for (const QString& l : lines) {
        out += toCp1252Bytes(l);
        out += "\r\n";
    }
    return out;
}

} // namespace ddc
