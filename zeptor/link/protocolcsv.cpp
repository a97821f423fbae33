/*
 * Turns the four flash block files of one controller protocol into a semicolon-separated text
 * table. AlsCsvSpeichern drives it: it joins the blocks into one image, reads the labels and
 * factors, has protocolTable build the whole text in memory, and asks protocolCsvName where it
 * goes. The table grows sideways: one byte array per output line, to which each record appends its
 * field. A layout error inside protocolTable therefore drops everything collected so far. Names,
 * channel flags and ini keys change only after the file is written.
 */
#include "zeptor/link/protocolcsv.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/flashblocks.h"
#include "common/inifile.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/real48.h"
#include "common/textlines.h"

#include <QDir>

#include <cmath>
#include <stdexcept>

namespace zeptor {

// An index outside 0..4 also gives 0, the same as protocol 0, so the result does not reveal a bad
// index.
int protocolFirstBlock(int k)
{
    static constexpr std::array<int, 5> first = {0, 4, 8, 248, 252};
    return k >= 0 && k < 5 ? first[static_cast<std::size_t>(k)] : 0;
}

// Even lines are labels, odd lines their factors. A row the file does not reach keeps no label and
// factor 0, while an empty label line still counts as a label, so the row then starts with nothing
// instead of "nicht belegt".
ProtocolLabels parseProtocolLabels(const QByteArray& file)
{
    ProtocolLabels l;
    const std::vector<std::string_view> lines = textLines(file);
    for (std::size_t row = 0; row < l.labels.size() && 2 * row < lines.size(); ++row) {
        const std::string_view label = lines[2 * row];
        l.labels[row] = QByteArray(label.data(), static_cast<qsizetype>(label.size()));
        // A file may end on a label: that label is kept and its factor stays 0.
        if (2 * row + 1 >= lines.size())
            break;
        const std::string_view factor = lines[2 * row + 1];
        if (factor.empty())
            continue;
        // An infinite or undefined number counts as a bad factor too, because it would spoil every
        // value of its row.
        long double v = 0;
        if (ddc::parseReal(factor, v) && std::isfinite(v))
            l.factors[row] = static_cast<double>(v);
        else
            ++l.badFactors;
    }
    return l;
}

namespace {

constexpr int kWords = kProtocolImageBytes / 2;
constexpr int kDataWords = kWords - 2;      // the last two words are the image header
// Size of the row array in protocolTable; the line count taken from the image header is checked
// against it before any row is touched.
constexpr int kMaxLines = 301;
// Bounds the search for an end mark, counted over both scans of a wrapped ring together.
constexpr int kMaxScan = 200;

QByteArray hex4(std::uint16_t w)
{
    static const char digits[] = "0123456789ABCDEF";
    const char t[4] = {digits[w >> 12], digits[(w >> 8) & 15], digits[(w >> 4) & 15], digits[w & 15]};
    return QByteArray(t, 4);
}

/// Two digits with a leading zero below 10.
QByteArray two(int v)
{
    return v < 10 ? QByteArray("0") + QByteArray::number(v) : QByteArray::number(v);
}

// Nibbles above 9 are not rejected: 0x23 gives 23, but 0x1F gives 10 + 15 = 25.
int bcdToDec(std::uint8_t b)
{
    return (b >> 4) * 10 + (b & 0x0F);
}

/// |v| < 1000 in thousandths, rounded half away from zero on the exact binary value (what the
/// fixed notation with precision 6 and 3 decimals gives there); false for other values.
bool thousandths(long double v, std::uint64_t& q)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1000)
        return false;
    if (v == 0) {
        q = 0;
        return true;
    }
    int e = 0;
    const long double m = std::frexp(std::fabs(v), &e);   // |v| = m * 2^e, m in [0.5, 1)
    // The mantissa lies in [0.5, 1), so M has its top bit set and still fits in 64 bits.
    const auto M = static_cast<std::uint64_t>(std::ldexp(m, 64));
    if (std::ldexp(static_cast<long double>(M), e - 64) != std::fabs(v))
        return false;   // more than 64 bits of mantissa: leave it to the general form
    // |v| < 1000 < 2^10 bounds e by 10, hence the 54.
    const int shift = 64 - e;   // |v| = M / 2^shift, shift >= 54 here
    // The value is far below half a thousandth here, and shifting a 128-bit number by 128 or more
    // would be undefined.
    if (shift >= 127) {
        q = 0;
        return true;
    }
    // The product stays below 2^74, so no bit is lost and the tie test is exact. Example: 0.0625
    // has M = 2^63 and shift 67; P >> 67 is 62, the rest is 2^66, exactly half, so q becomes 63.
    const unsigned __int128 P = static_cast<unsigned __int128>(M) * 1000u;
    q = static_cast<std::uint64_t>(P >> shift);
    const unsigned __int128 rest = P & ((static_cast<unsigned __int128>(1) << shift) - 1);
    if (rest >= (static_cast<unsigned __int128>(1) << (shift - 1)))
        ++q;
    return true;
}

/// A value in fixed notation, precision 6 and 3 decimals, with a decimal comma.
void appendFixed(QByteArray& row, long double v)
{
    std::uint64_t q = 0;
    if (thousandths(v, q)) {
        char buf[16];
        int n = 0;
        // A negative value that rounds to zero gets no sign: -0.0004 is written as 0,000.
        if (v < 0 && q > 0)
            buf[n++] = '-';
        // Rounding can carry the whole part to 1000 (999.9996 gives q = 1000000), so up to four
        // digits are needed before the comma.
        const std::uint64_t whole = q / 1000, frac = q % 1000;
        char w[8];
        int wn = 0;
        std::uint64_t x = whole;
        // Digits come out lowest first and are reversed below; the loop runs at least once so that
        // 0 still gives one digit.
        do {
            w[wn++] = static_cast<char>('0' + x % 10);
            x /= 10;
        } while (x > 0);
        while (wn > 0)
            buf[n++] = w[--wn];
        buf[n++] = ',';
        buf[n++] = static_cast<char>('0' + frac / 100);
        buf[n++] = static_cast<char>('0' + frac / 10 % 10);
        buf[n++] = static_cast<char>('0' + frac % 10);
        row.append(buf, n);
        return;
    }
    QByteArray t = ddc::FloatToStrF(v, ddc::FloatFormat::Fixed, 6, 3).toLatin1();
    t.replace('.', ',');
    row.append(t);
}

// Reads little-endian words whatever the byte order of the host. It keeps a reference, so the byte
// array must outlive it, and it checks no index: protocolTable has to prove each position first.
class Image {
public:
    explicit Image(const QByteArray& b) : b_(b) {}
    std::uint16_t w(long long i) const
    {
        const auto at = static_cast<qsizetype>(2 * i);
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b_[at]) | (static_cast<std::uint8_t>(b_[at + 1]) << 8));
    }
    // Two's complement reading: 0xFC00 is -1024, which becomes -1 after the division by 1024.
    std::int16_t s(long long i) const { return static_cast<std::int16_t>(w(i)); }
    std::uint8_t byte(long long i) const { return static_cast<std::uint8_t>(b_[static_cast<qsizetype>(i)]); }

private:
    const QByteArray& b_;
};

// Leaves the nested lambdas of protocolTable in one step; it is caught there and never reaches a
// caller.
struct FormatError {};

} // namespace

QByteArray protocolValueText(long double v)
{
    QByteArray t;
    appendFixed(t, v);
    return t;
}

ProtocolTable protocolTable(const QByteArray& image, int p, const ProtocolLabels& labels, bool zweitesProtokoll)
{
    ProtocolTable t;
    // The exact size makes the two header words readable before anything else is known.
    if (image.size() != kProtocolImageBytes || p < 0 || p > 4)
        return t;
    const Image img(image);
    const int N1 = img.w(kWords - 2);
    const int N2 = img.w(kWords - 1);
    // Protocol 0 has two more field rows than the others. D is the offset of the data values in a
    // record, R the record length. With N1 = 112, N2 = 29 and p = 1: F = 29, D = 35, R = 149 and
    // lastLine = 149; with p = 0, F = 31 and lastLine = 151.
    const int F = p == 0 ? N2 + 2 : N2;
    const int D = N2 + 6;
    const long long R = N1 + N2 + 8;
    const int lastLine = F + N1 + 8;
    if (N1 < 112 || N1 > 113 || lastLine >= kMaxLines)
        return t;
    // A record's channel word, or the whole record, must lie within the image's data words.
    const auto head = [&](int k) {
        // Only the first word is needed while scanning; the full extent of a record is checked
        // before it is written.
        if (R * k >= kDataWords)
            throw FormatError{};
        return img.w(R * k);
    };

    std::array<QByteArray, kMaxLines> row;
    row[0] = "Protokollkanal " + QByteArray::number(p);
    row[1] = "Kanalwort 1; ";
    row[2] = "Kanalwort 2; ";
    row[3] = "Datum; ";
    row[4] = "Zeit; ";
    for (int j = 5; j <= 34; ++j) {
        const std::optional<QByteArray>& l = labels.labels[static_cast<std::size_t>(j - 5)];
        row[static_cast<std::size_t>(j)] = l ? *l : QByteArray("nicht belegt; ");
    }
    // Data rows start four below the last field row.
    for (int i = 0; i < N1; ++i)
        row[static_cast<std::size_t>(F + 4 + i)] = "Datenwert " + QByteArray::number(i) + "; ";

    try {
        // Which records are written: up to the first end mark or empty record; an empty record
        // followed by a record that is not empty is a gap in a ring that has wrapped.
        const auto isStop = [](std::uint16_t s) { return s == 0xFFFF || s == 0x1004 || s == 0x0004 || s == 0x0000; };
        // After a scan c equals k, and n is the index of the record that stopped it. An end mark's
        // record is itself written, an empty one is not. Kinds 1, 1, 0x1004 give records 0..2; 1,
        // 1, 0xFFFF, 0xFFFF give 0..1; 1, 1, 0xFFFF, 1, 1, 0x1004 give gap = 2 and records 0, 1,
        // 3, 4, 5.
        int c = 0, k = 0, gap = -1;
        std::uint16_t s = 0;
        const auto scan = [&] {
            do {
                s = head(k);
                ++c;
                ++k;
            } while (!isStop(s) && c <= kMaxScan);
        };
        scan();
        int n = c - 1;
        if (s == 0xFFFF) {
            if (head(k) == 0xFFFF) {
                --n;
            } else {
                gap = k - 1;
                if (c <= kMaxScan)
                    scan();
                n = c - 1;
                if (s == 0xFFFF)
                    --n;
            }
        }
        // Rows past the factor array get 0 instead of an access outside it, so their values appear
        // as 0,000.
        const auto factor = [&](int j) { return j - 5 >= 0 && j - 5 < 32 ? labels.factors[static_cast<std::size_t>(j - 5)] : 0.0; };
        const auto add = [&](int r, const QByteArray& field) {
            QByteArray& l = row[static_cast<std::size_t>(r)];
            l.append(field);
            l.append("; ", 2);
        };
        const auto addFixed = [&](int r, long double v) {
            QByteArray& l = row[static_cast<std::size_t>(r)];
            appendFixed(l, v);
            l.append("; ", 2);
        };
        // n is -1 when the first two records are empty; the table then holds labels only and is
        // still valid.
        for (int rec = 0; rec <= n; ++rec) {
            if (rec == gap)
                continue;
            const long long base = R * rec;
            // Covers every later read of this record, since the field words end before D and the
            // data values end at D + N1.
            if (base + D + N1 > kDataWords)
                throw FormatError{};
            t.records.push_back(rec);
            const std::uint16_t word2 = img.w(base + 1);
            add(1, hex4(img.w(base)));
            add(2, hex4(word2));
            const long long b = 2 * base;
            // Bytes 05 24 13 17 30 42 (hex) give "17.05. 2024" and "13:42:30".
            const int month = bcdToDec(img.byte(b + 4)), year = bcdToDec(img.byte(b + 5)), hour = bcdToDec(img.byte(b + 6));
            const int day = bcdToDec(img.byte(b + 7)), second = bcdToDec(img.byte(b + 8)), minute = bcdToDec(img.byte(b + 9));
            add(3, two(day) + "." + two(month) + ". 20" + two(year));
            add(4, two(hour) + ":" + two(minute) + ":" + two(second));
            const auto shutDown = [&](std::uint16_t v) {
                // The channels that shut down together with this one are read next.
                if (!zweitesProtokoll)
                    return;
                // The low byte of v lists the channels of group 1, the high byte those of group 2,
                // one bit per channel. It counts only if this channel's own bit is set and channel
                // word 2 names the group. For p = 0, word2 = 1 and v = 0x0005, channel 2 is added.
                const auto group = [&](unsigned bits, std::uint16_t kind) {
                    if ((bits & (1u << p)) && word2 == kind)
                        for (int q = 0; q < 5; ++q)
                            if (q != p && (bits & (1u << q)))
                                t.addChannels[static_cast<std::size_t>(q)] = true;
                };
                group(v, 1);
                group(static_cast<unsigned>(v) >> 8, 2);
            };
            for (int j = 0; j <= F; ++j) {
                // The low word comes first, and the integer division drops the lowest 12 bits:
                // words 0x5000, 0x0001 form 86016, written as 21.
                if (j == 1)
                    add(5, QByteArray::number((std::uint64_t(img.w(base + 7)) * 65536 + img.w(base + 6)) / 4096));
                else if (j == 3)
                    add(6, QByteArray::number((std::uint64_t(img.w(base + 9)) * 65536 + img.w(base + 8)) / 4096));
                if (j < 7)
                    continue;
                // This field is a bit mask, so it is written in hex without a factor; its row is
                // two lower for protocol 0 because of the two extra fields.
                if ((p == 0 && j == 31) || (p > 0 && j == 29)) {
                    const std::uint16_t v = img.w(base + j + 3);
                    shutDown(v);
                    add(j, hex4(v));
                } else if (p == 0 && j == 25) {
                    add(j, QByteArray::number(static_cast<qlonglong>(ddc::pascalRound(img.s(base + 28) / 1024.0L * factor(25)))));
                } else {
                    // A raw 1536 with factor 2 is 1.5 * 2, written as 3,000.
                    addFixed(j, img.s(base + j + 3) / 1024.0L * factor(j));
                }
            }
            // The data values: each ring rotated left by its position.
            std::array<long double, 113> X{};
            for (int i = 0; i < N1; ++i)
                X[static_cast<std::size_t>(i)] = img.s(base + D + i) / 1024.0L;
            // Both operands carry the same scaling, which cancels in the quotient. The range is
            // tested before rounding so that the result fits an int; a position above 54 falls
            // back to 1, and 54 itself turns the ring full circle, like 0.
            const auto position = [](long double dividend, long double divisor) {
                if (divisor == 0)
                    throw FormatError{};
                const long double q = dividend / divisor;
                if (!std::isfinite(q) || std::fabs(q) > 2147483647.0L)
                    throw FormatError{};
                std::int64_t a = ddc::pascalRound(q);
                if (a < 0)
                    throw FormatError{};
                return a > 54 ? 1 : static_cast<int>(a);
            };
            const int A = position(X[1], X[0]);
            const int B = position(X[57], X[56]);
            std::array<long double, 112> Y{};
            // With X[0] = 2 and X[1] = 10, A is 5: Y[2] takes X[7] and Y[55] wraps round to X[6].
            // Y[0], Y[1], Y[56] and Y[57] are never filled, so the position rows show 0,000.
            for (int m = 0; m < 54; ++m) {
                Y[static_cast<std::size_t>(2 + m)] = X[static_cast<std::size_t>(2 + (m + A) % 54)];
                Y[static_cast<std::size_t>(58 + m)] = X[static_cast<std::size_t>(58 + (m + B) % 54)];
            }
            for (int i = 0; i < 112; ++i)
                addFixed(F + 4 + i, Y[static_cast<std::size_t>(i)]);
        }
    } catch (const FormatError&) {
        // A fresh table, because t may already hold record numbers and channel flags.
        return ProtocolTable{};
    } catch (const std::range_error&) {
        return ProtocolTable{};
    }

    // The line count depends on the image header and p alone, not on the number of records. Rows
    // that got no text are kept as blank lines, among them the last five.
    for (int r = 0; r <= lastLine; ++r)
        t.text += row[static_cast<std::size_t>(r)] + "\r\n";
    t.lines = lastLine + 1;
    t.ok = true;
    return t;
}

// The protocol must be 0..4 for the digit to be 1..5. For protocol 2, "run7.sim" without the
// visualisation becomes "protokoll/run7_p3.csv".
ProtocolCsvName protocolCsvName(const QString& runFile, int protocol, bool fromVisualisation, const QString& chosen,
                                const QString& lastProtokoll)
{
    ProtocolCsvName n;
    const QChar digit = QChar(u'1' + protocol);
    n.ADSP_LastProtokoll = lastProtokoll;
    if (!fromVisualisation) {
        const QString name = ddc::withoutExt(ddc::fileNameOf(runFile));
        n.file = ddc::dirOf(runFile) + QStringLiteral("protokoll/") + name + QStringLiteral("_p") + digit + QStringLiteral(".csv");
        n.ADSP_ProtokollName = n.file;
        return n;
    }
    // Only the file name is looked at: a directory may hold "_K" or dots of its own.
    const QString dir = ddc::dirOf(chosen);
    QString name = ddc::fileNameOf(chosen);
    const qsizetype k = name.indexOf(QStringLiteral("_K"));
    if (k >= 0) {
        // The character after "_K" is overwritten, whatever it is: "test_K1.csv" becomes
        // "test_K3.csv" for protocol 2. The result can thus be remembered and reused for the next
        // protocol without digits piling up.
        if (k + 2 < name.size())
            name[k + 2] = digit;
        else
            name += digit;
        n.file = dir + name;
        n.ADSP_ProtokollName = n.file;
        n.ADSP_LastProtokoll = n.file;
        return n;
    }
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".csv");
    // Remembered before the digit goes in, otherwise the next protocol would add a second one.
    // "test.csv" is kept while "test3.csv" is written.
    n.ADSP_ProtokollName = dir + name;
    name.insert(name.indexOf(QLatin1Char('.')), digit);
    n.file = dir + name;
    return n;
}

bool AlsCsvSpeichern(Pelk1glb& g, TfrmZeptorState& st, ddc::IniFile* ini)
{
    const auto fail = [](const QString& text) {
        ddc::dialogs().message({text, QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
        return false;
    };
    const int protocol = st.ProtoNummer;
    if (protocol < 0 || protocol > 4)
        return fail(kProtocolFormatError);
    // The four blocks, in ascending order.
    QByteArray image(kProtocolImageBytes, '\0');
    // Protokollzahl counts down as the block number goes up: with Dateiindex 7 and Protokollzahl
    // 3, blocks 4, 5, 6, 7 are read and the count ends at -1. It is lowered before the file is
    // checked, so a failed read has used up its step as well.
    for (int b = 0; b < kProtocolBlocks; ++b) {
        const int block = st.Dateiindex - st.Protokollzahl;
        st.Protokollzahl = static_cast<std::int16_t>(st.Protokollzahl - 1);
        const QString file = ddc::flash::incomingBlockFile(g.CurrentDir, block);
        const std::optional<QByteArray> data = ddc::fileExists(file) ? ddc::readFile(file) : std::nullopt;
        if (!data || data->size() < ddc::flash::kBlockData)
            return fail(QStringLiteral("Die Blockdatei \"") + file + QStringLiteral("\" fehlt oder ist zu kurz.\rDas Protokoll ") +
                        QString::number(protocol) + QStringLiteral(" wird nicht gespeichert."));
        // Equal lengths on both sides keep the image at its full size; surplus bytes of a longer
        // file are cut off.
        image.replace(b * ddc::flash::kBlockData, ddc::flash::kBlockData, data->left(ddc::flash::kBlockData));
    }
    ProtocolLabels labels;
    const QString labelFile = ddc::existingPathNoCase(ddc::changeExt(g.Simfile, QStringLiteral(".k") + QString::number(protocol) + QLatin1Char('t')));
    // Without a label file the conversion goes on, with "nicht belegt" rows and factors of 0.
    if (ddc::fileExists(labelFile)) {
        if (const std::optional<QByteArray> text = ddc::readFile(labelFile))
            labels = parseProtocolLabels(*text);
        // One message per bad line; none of them stops the conversion, the rows concerned just
        // keep factor 0.
        for (int i = 0; i < labels.badFactors; ++i)
            ddc::showMessage(kLabelFactorError);
    }
    const ProtocolTable table = protocolTable(image, protocol, labels, g.zweites_Protokoll);
    if (!table.ok)
        return fail(kProtocolFormatError);

    const ProtocolCsvName name = protocolCsvName(g.Simfile, protocol, st.VonVisualisAus, st.ADSP_ProtokollName, g.ADSP_LastProtokoll);
    QString why;
    // The reason stays empty when creating the directory fails, so the message then has no second
    // line.
    if (!QDir().mkpath(ddc::dirOf(name.file)) || !ddc::writeFileAtomic(name.file, table.text, &why))
        return fail(QStringLiteral("Die Datei \"") + name.file + QStringLiteral("\" kann nicht geschrieben werden.") +
                    (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
    // Flags are only set here, never cleared, so requests from elsewhere survive.
    for (int q = 0; q < 5; ++q)
        if (table.addChannels[static_cast<std::size_t>(q)])
            g.prot[static_cast<std::size_t>(q)] = true;
    st.ADSP_ProtokollName = name.ADSP_ProtokollName;
    g.ADSP_LastProtokoll = name.ADSP_LastProtokoll;
    // Without an ini object the names live on in memory only.
    if (ini) {
        ini->writeString(QStringLiteral("PROTOKOLL"), QStringLiteral("LastprotokollPath"), g.LastProtokoll);
        ini->writeString(QStringLiteral("ADSP_PROTOKOLL"), QStringLiteral("ADSP_Lastprotokoll"), g.ADSP_LastProtokoll);
        ini->flush();
    }
    // The project's default header beside the protocol; a missing one is no error.
    const QString header = ddc::existingPathNoCase(ddc::changeExt(g.Simfile, QStringLiteral(".ein")));
    // The result of the copy is not looked at: the table is already written, and the call reports
    // success either way.
    if (ddc::fileExists(header))
        ddc::CopyFile(header, ddc::changeExt(name.file, QStringLiteral(".tsv")));
    return true;
}

} // namespace zeptor
