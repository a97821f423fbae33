/*
 * Writes dates and times from format strings, independent of the locale. dateText and timeText
 * walk the format in runs of equal letters, where the run's length selects the padding.
 * startFormats and Laendereinstell build a fresh FormatSettings from the member defaults and
 * change only what the language needs.
 */
#include "zeptor/project/formatsettings.h"

#include "zeptor/project/pelk1glb.h"

namespace zeptor {

namespace {

QString twoDigits(int v)
{
    // Pads but never cuts: 5 gives "05", while 123 stays "123".
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString FormatSettings::dateText(const QDate& d) const
{
    QString out;
    const QString& f = ShortDateFormat;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        // n is the length of the run, upper and lower case counting as equal. "yyyy" is one run of
        // 4 and gives 2010; "yy" gives 10.
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        if (c == QLatin1Char('d'))
            out += n >= 2 ? twoDigits(d.day()) : QString::number(d.day());
        else if (c == QLatin1Char('m'))
            out += n >= 2 ? twoDigits(d.month()) : QString::number(d.month());
        else if (c == QLatin1Char('y'))
            out += n >= 3 ? QString::number(d.year()) : twoDigits(d.year() % 100);
        else if (c == QLatin1Char('/') || c == QLatin1Char('.'))
            out += QString(n, DateSeparator);
        else
            out += f.mid(i, n);
        i += n;
    }
    return out;
}

QString FormatSettings::timeText(const QTime& t) const
{
    QString out;
    const QString& f = ShortTimeFormat;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        // Hours stay on the 24-hour clock. 14:05 gives "14:05" with "HH:MM" but "14:5" with "h:n".
        if (c == QLatin1Char('h')) {
            out += n >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
        } else if (c == QLatin1Char('m') || c == QLatin1Char('n')) {
            // "M" after the hour is the minute, as in the class library's format strings.
            out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
        } else if (c == QLatin1Char('s')) {
            out += n >= 2 ? twoDigits(t.second()) : QString::number(t.second());
        } else if (c == QLatin1Char(':')) {
            out += QString(n, TimeSeparator);
        } else {
            out += f.mid(i, n);
        }
        i += n;
    }
    return out;
}

FormatSettings startFormats(bool english)
{
    FormatSettings f;
    if (english) {
        f.DateSeparator = QLatin1Char('/');
        f.ShortDateFormat = QStringLiteral("MM/DD/yy");
    }
    return f;
}

FormatSettings Laendereinstell(const Pelk1glb& g)
{
    FormatSettings f;
    if (g.english()) {
        // Separator and format change together, because dateText writes DateSeparator for a "/" in
        // the format; with the default "." the result would be 12.20.2010.
        f.DateSeparator = QLatin1Char('/');
        f.ShortDateFormat = QStringLiteral("MM/DD/yyyy");
    } else {
        f.ShortDateFormat = QStringLiteral("DD.MM.yyyy");
    }
    return f;
}

} // namespace zeptor
