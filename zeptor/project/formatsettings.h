#pragma once
// Number, date and time formats of the program. Dates and times are always written with these
// settings, never with the locale's.

#include <QDateTime>
#include <QString>

namespace zeptor {

struct Pelk1glb;

struct FormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar DateSeparator = QLatin1Char('.');
    QString ShortDateFormat = QStringLiteral("DD.MM.yy");  // D day, M month, y year; "/" and "." literal
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortTimeFormat = QStringLiteral("HH:MM:ss");  // H hour, M (after H) minute, s second
    QString TimeAMString, TimePMString;                    // none

    /// The date in ShortDateFormat ("DD.MM.yyyy" gives "20.12.2010", "MM/DD/yy" gives "12/20/10").
    QString dateText(const QDate& d) const;
    /// The time in ShortTimeFormat ("14:05:09").
    QString timeText(const QTime& t) const;
};

/// The formats set when the main window is created: ".", "DD.MM.yy", "HH:MM:ss"; with English
/// selected "/" and "MM/DD/yy".
FormatSettings startFormats(bool english);
/// The formats every part sets before it writes dates, times or numbers (Laendereinstell):
/// "DD.MM.yyyy", or with English selected "MM/DD/yyyy".
FormatSettings Laendereinstell(const Pelk1glb& g);

} // namespace zeptor
