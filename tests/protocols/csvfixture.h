#pragma once
// A generator of CSV event protocols in the controller link's layout, for the tests of the CSV
// reader and the scatter panel. It writes the lines by their numbers:
//   1 "Protokollkanal " + channel digit; 2 "Kanalwort 1; " + one "XXXX; " per event; 3 "Kanalwort 2; "
//   + the compound word; 4 "Datum; " + "DD.MM. YYYY; " per event; 5 "Zeit; " + "hh:mm:ss; " per
//   event; 6..35 a label "...; " and one field "v; " per event; 36 "Datenwert 1; " and N fields
//   "0,000; " (so its length is 13 + 7 N); 37..87 and 93..143 the force and displacement tables
//   with N + 1 fields each, three decimals with a decimal comma (curve 0 first, curve N last);
//   88..92 filler rows of the same form; then four empty lines.
// Every line ends with CR LF; the text is Windows-1252.

#include "common/cp1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace qvxview::test {

struct CsvEvent {
    QString word;  // four hexadecimal digits: "1002"
    QString date;  // "05.03. 2004"
    QString time;  // "14:07:33"
};

class CsvBuilder {
public:
    QString line1 = QStringLiteral("Protokollkanal 0");
    std::vector<CsvEvent> events{{"1004", "05.03. 2004", "14:07:33"}};
    QString compound = QStringLiteral("0000");
    int curves = 3;  // N: the tables hold N + 1 curves, 0..N
    /// Value of curve c at table row r (0..50) of the force and displacement tables.
    std::function<double(int c, int r)> force = [](int c, int r) { return (c + 1) * 0.01 * r; };
    std::function<double(int c, int r)> displacement = [](int c, int r) { return 0.05 * r - 0.001 * c; };

    CsvBuilder() { defaults(); }

    CsvBuilder& channel(int digit)
    {
        line1 = QStringLiteral("Protokollkanal ") + QString::number(digit);
        return *this;
    }
    /// The same value for every event on a parameter line.
    CsvBuilder& set(int line, const QString& value)
    {
        values[line] = QStringList{value};
        return *this;
    }
    /// One value per event on a parameter line (the last repeats for further events).
    CsvBuilder& perEvent(int line, const QStringList& v)
    {
        values[line] = v;
        return *this;
    }
    CsvBuilder& label(int line, const QString& text)
    {
        labels[line] = text;
        return *this;
    }
    /// A line replaced as a whole.
    CsvBuilder& raw(int line, const QString& text)
    {
        raws[line] = text;
        return *this;
    }
    /// The text cut after `lines` lines.
    CsvBuilder& cutAfter(int lines)
    {
        lastLine = lines;
        return *this;
    }

    static QString number(double v)
    {
        return QString::number(v, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
    }

    QStringList lines() const
    {
        QStringList out;
        out << line1;
        QString words = QStringLiteral("Kanalwort 1; "), dates = QStringLiteral("Datum; "), times = QStringLiteral("Zeit; ");
        for (const CsvEvent& e : events) {
            words += e.word + QStringLiteral("; ");
            dates += e.date + QStringLiteral("; ");
            times += e.time + QStringLiteral("; ");
        }
        out << words << QStringLiteral("Kanalwort 2; ") + compound + QStringLiteral("; ") << dates << times;
        for (int n = 6; n <= 35; ++n) {
            QString l = labels.count(n) ? labels.at(n) : QStringLiteral("Parameter ") + QString::number(n) + QStringLiteral("; ");
            const QStringList v = values.count(n) ? values.at(n) : QStringList{QStringLiteral("0,000")};
            for (std::size_t i = 0; i < events.size(); ++i)
                l += v[std::min<qsizetype>(static_cast<qsizetype>(i), v.size() - 1)] + QStringLiteral("; ");
            out << l;
        }
        QString head = QStringLiteral("Datenwert 1; ");
        for (int c = 0; c < curves; ++c)
            head += QStringLiteral("0,000; ");
        out << head;
        auto table = [&](const std::function<double(int, int)>& f, int firstIndex) {
            for (int r = 0; r < 51; ++r) {
                QString l = QStringLiteral("Datenwert ") + QString::number(firstIndex + r) + QStringLiteral("; ");
                for (int c = 0; c <= curves; ++c)
                    l += number(f(c, r)) + QStringLiteral("; ");
                out << l;
            }
        };
        table(force, 2);
        for (int r = 0; r < 5; ++r) {
            QString l = QStringLiteral("Datenwert ") + QString::number(53 + r) + QStringLiteral("; ");
            for (int c = 0; c <= curves; ++c)
                l += QStringLiteral("0,000; ");
            out << l;
        }
        table(displacement, 58);
        out << QString() << QString() << QString() << QString();
        for (const auto& [n, text] : raws) {
            while (out.size() < n)
                out << QString();
            out[n - 1] = text;
        }
        if (lastLine >= 0)
            out = out.mid(0, lastLine);
        return out;
    }

    QByteArray bytes() const
    {
        QByteArray b;
        for (const QString& l : lines())
            b += ddc::toCp1252Bytes(l) + "\r\n";
        return b;
    }

private:
    void defaults()
    {
        label(6, QStringLiteral("Zyklen ist; ")).set(6, QStringLiteral("1234"));
        label(7, QStringLiteral("Zyklen soll; ")).set(7, QStringLiteral("5000"));
        label(9, QStringLiteral("Zykluszeit [s]; ")).set(9, QStringLiteral("7,000"));
        label(10, QStringLiteral("Modul; ")).set(10, QStringLiteral("3,000"));
        set(12, QStringLiteral("12,200")).set(13, QStringLiteral("-1,500"));
        set(17, QStringLiteral("100,500"));
        for (int n = 18; n <= 21; ++n)
            set(n, QStringLiteral("1,250"));
        set(22, QStringLiteral("2,750")).set(23, QStringLiteral("33,125")).set(24, QStringLiteral("4,001")).set(25, QStringLiteral("5,500"));
        set(26, QStringLiteral("250,000")).set(28, QStringLiteral("6,000")).set(32, QStringLiteral("0001"));
    }

    std::map<int, QString> labels;
    std::map<int, QStringList> values;
    std::map<int, QString> raws;
    int lastLine = -1;
};

} // namespace qvxview::test
