/*
 * Turns status replies of the controller into what the state and error dialogs show, without
 * touching a widget. SLAVE_ZUSTAND folds the replies, brought to one form by statusFields, one
 * after another into a StateRead80C166 and two gathered bit words. Slave_Zustand_Out builds the
 * state view from the 16 bytes and the change count, and Anzeigen builds the error view from the
 * bit words. The parameter comparison stands apart: it sets lines of a reply beside those of an
 * MspFile.
 */
#include "zeptor/link/slavestate80c166.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/textlines.h"
#include "zeptor/project/mspfile.h"

namespace zeptor {

StatusFields statusFields(const ResponseFrame& r, bool bits32)
{
    StatusFields f;
    if (bits32) {
        const Status32 s = r.status32();
        f.bars = s.AANDATA32;
        f.AANERROR = s.AANERROR32;
        f.Bitwort1 = s.Bitwort132;
        f.Bitwort2 = s.Bitwort232;
    } else {
        const Status16 s = r.status16();
        for (std::size_t i = 0; i < 8; ++i)
            f.bars[i] = s.AANDATA[i];
        f.AANERROR = s.AANERROR;
        f.Bitwort1 = s.Bitwort1;
        f.Bitwort2 = s.Bitwort2;
    }
    return f;
}

void SLAVE_ZUSTAND(StateRead80C166& s, const StatusFields& reply, std::uint16_t& Bitwort1glalt, std::uint16_t& Bitwort2glalt)
{
    // The first reply has no earlier bar values to compare with, so it only sets the bit words and
    // thereby drops what an earlier read gathered. Runslave is left as it is; this function does
    // not reset it.
    if (s.Ist == 1) {
        Bitwort1glalt = reply.Bitwort1;
        Bitwort2glalt = reply.Bitwort2;
    } else {
        // Counts single bars, not replies: three bars that moved since the last reply add 3. The
        // count is 8 bits wide and wraps from 255 to 0.
        for (std::size_t i = 0; i < 8; ++i)
            if (reply.bars[i] != s.Werte[i])
                s.Runslave = static_cast<std::uint8_t>(s.Runslave + 1);
        Bitwort1glalt |= reply.Bitwort1;
        Bitwort2glalt |= reply.Bitwort2;
    }
    // Must come after the comparison above, which needs the old values.
    s.Werte = reply.bars;
    // With AANERROR = 0x8001 the first and the last byte become 1 and the 14 between them 0.
    for (int i = 1; i <= 16; ++i)
        s.Zustand[static_cast<std::size_t>(i - 1)] = (reply.AANERROR >> (16 - i)) & 1u;
}

// ---- The state dialog ---------------------------------------------------------------------------

const char* stateRowLabelName(StateRow r)
{
    // Indexed by StateRow, so the order must follow the enumeration; the same holds for the image
    // names below. kStateRows itself is not a valid argument.
    static const char* const names[kStateRows] = {"lblPrfsum", "lblSRAM", "lblgestRAM", "lblWorkADSP", "lblPrfSumAnwPrg",
                                                 "lblErrSpeicherADSP", "lblIICBus", "lblADSP2111", "lblADSP2181",
                                                 "lblZuordErr", "lblZeit", "lblSystAnlauf"};
    return names[r];
}

const char* stateRowImageName(StateRow r)
{
    static const char* const names[kStateRows] = {"imgPrfSum", "imgSRAM", "imgGestRAM", "imgWorkADSP", "imgPrfSumAnwPrg",
                                                 "imgSpeichADSP", "imgIICBus", "imgADSP2111", "imgADSP2181",
                                                 "imgZuordErr", "imgZeit", "imgSystAnlauf"};
    return names[r];
}

namespace {

SlaveStateView germanView()
{
    // The four rows passed false stay hidden until Slave_Zustand_Out finds their state byte set.
    SlaveStateView v;
    auto row = [&](StateRow r, const QString& text, bool visible = true) {
        v.rows[r].caption = text;
        v.rows[r].visible = visible;
    };
    row(rowPrfSum, QStringLiteral("Pr\u00fcfsummen der Firmware:"));
    row(rowSRAM, QStringLiteral("SRAM:"));
    row(rowGestRAM, QStringLiteral("gest\u00fctzter RAM:"));
    row(rowWorkADSP, QStringLiteral("arbeitet im Slave:"));
    row(rowPrfSumAnwPrg, QStringLiteral("Pr\u00fcfsumme im Anwenderprogramm:"));
    row(rowSpeichADSP, QStringLiteral("Speicher des ADSP:"));
    row(rowIICBus, QStringLiteral("IIC-Controller erkannt:"), false);
    row(rowADSP2111, QStringLiteral("ADSP2111 vorhanden: "));
    row(rowADSP2181, QStringLiteral("ADSP2181 vorhanden: "));
    row(rowZuordErr, QStringLiteral("Zuordnungsfehler Prozessor <-> Programm:"), false);
    row(rowZeit, QStringLiteral("Zeit\u00fcberschreitungen:"), false);
    row(rowSystAnlauf, QStringLiteral("Fehler vor letztem Systemanlauf:"), false);
    return v;
}

} // namespace

// Captions are settled first, because the processor names are later put in front of the caption in
// whichever language it has. Then the state bytes set the marks, show hidden rows and name the
// processor.
SlaveStateView Slave_Zustand_Out(const std::array<std::uint8_t, 16>& Zb, std::uint8_t Runslave, bool english,
                                 const QStringList& eng)
{
    SlaveStateView v = germanView();
    v.english = english;
    if (english) {
        // A line the file does not have (or an empty one) keeps the German caption.
        auto take = [&](int line, QString& target) {
            if (line <= eng.size() && !eng[line - 1].isEmpty())
                target = eng[line - 1];
        };
        take(1, v.rows[rowPrfSum].caption);
        take(2, v.rows[rowGestRAM].caption);
        take(3, v.rows[rowWorkADSP].caption);
        take(4, v.rows[rowZuordErr].caption);
        take(5, v.rows[rowPrfSumAnwPrg].caption);
        take(6, v.rows[rowSpeichADSP].caption);
        take(7, v.rows[rowZeit].caption);
        take(8, v.rows[rowSystAnlauf].caption);
        take(9, v.rows[rowADSP2111].caption);
        take(10, v.rows[rowADSP2181].caption);
        take(11, v.lblAnwPrg1);
        // The English sentence is in lines 11 and 12; the middle label goes when it is there.
        if (eng.size() >= 12 && !eng[11].isEmpty())
            v.lblAnwPrg2.clear();
        take(12, v.Label1);
        take(13, v.Fehlermeldungen);
        take(14, v.BitBtn1);
        take(15, v.HelpBtn);
        take(16, v.lblZustWortBez);
        take(17, v.mspbtn);
        take(18, v.lblVerbTstBez);
        take(19, v.caption);
    }
    for (std::uint8_t b : Zb)
        v.lblZustWort += QString::number(b) + QLatin1Char(' ');

    // i runs from 1 to 16, and a byte counts as set only when it is exactly 1. For bytes from
    // SLAVE_ZUSTAND, Z(1) is the highest bit of AANERROR and Z(16) the lowest.
    auto Z = [&](int i) { return Zb[static_cast<std::size_t>(i - 1)] == 1; };
    auto mark = [&](StateRow r, StateMark m) { v.rows[r].mark = m; };
    auto cancelOrOk = [&](StateRow r, bool cancel) { mark(r, cancel ? StateMark::Cancel : StateMark::Ok); };
    // In the order Z[16] .. Z[1].
    cancelOrOk(rowPrfSum, Z(16));
    cancelOrOk(rowSRAM, Z(15));
    cancelOrOk(rowGestRAM, Z(14));
    QString& work = v.rows[rowWorkADSP].caption;
    bool workCancel = false;
    // Z(5) tells that the ADSP2111 is present, Z(13) that it does not work; either is enough to
    // name it in the row. When neither processor is named, the row gets no mark at all.
    if (Z(13) || Z(5)) {
        work = QStringLiteral("ADSP2111 ") + work;
        workCancel = Z(13);
        cancelOrOk(rowWorkADSP, workCancel);
    }
    if (Z(12) || Z(4)) {
        // Goes in front of a name already there: with Z(13) and Z(4) set, the German caption reads
        // "ADSP2181 ADSP2111 arbeitet im Slave:" and the mark is Cancel because of the ADSP2111.
        work = QStringLiteral("ADSP2181 ") + work;
        // A cancel mark of the first processor stays: one processor that does not work is enough.
        workCancel = workCancel || Z(12);
        cancelOrOk(rowWorkADSP, workCancel);
    }
    if (Z(11)) {
        v.rows[rowZuordErr].visible = true;
        mark(rowZuordErr, StateMark::Cancel);
    }
    cancelOrOk(rowPrfSumAnwPrg, Z(10));
    cancelOrOk(rowSpeichADSP, Z(9));
    if (Z(8)) {
        v.rows[rowZeit].visible = true;
        mark(rowZeit, StateMark::Cancel);
    }
    if (Z(7)) {
        v.rows[rowSystAnlauf].visible = true;
        mark(rowSystAnlauf, StateMark::Cancel);
    }
    if (Z(6)) {
        v.rows[rowIICBus].visible = true;
        mark(rowIICBus, StateMark::Cross);
    }
    mark(rowADSP2111, Z(5) ? StateMark::Ok : StateMark::Cross);
    mark(rowADSP2181, Z(4) ? StateMark::Ok : StateMark::Cross);
    // The tests are not exclusive and the last one wins: with Z(3) and Z(1) both set the label
    // says 80C166. With none set it stays empty.
    if (Z(3))
        v.lblProzessor = QStringLiteral("ADSP2111");
    if (Z(2))
        v.lblProzessor = QStringLiteral("ADSP2181");
    if (Z(1))
        v.lblProzessor = QStringLiteral("80C166");
    // A count of one changed bar value still gives Stop; it takes two changes to show Run.
    v.lblAnwPrgZust = Runslave > 1 ? QStringLiteral("Run") : QStringLiteral("Stop");
    return v;
}

QStringList readStateCaptions(const QString& Startdir)
{
    const QString path = ddc::findFileNoCase(Startdir, QStringLiteral("Zustand.eng"));
    // A file that is not found and one that cannot be read both give an empty list, and so German
    // captions.
    const std::optional<QByteArray> text = path.isEmpty() ? std::nullopt : ddc::readFile(path);
    QStringList lines;
    if (text)
        for (std::string_view l : textLines(*text))
            lines << ddc::fromCp1252(l);
    return lines;
}

// The button names what a click will bring up, not what is on show.
QString mspButtonCaption(bool gridShown, bool english)
{
    if (gridShown)
        return english ? QStringLiteral("Show state") : QStringLiteral("Zustand");
    return english ? QStringLiteral("Show MSP - file") : QStringLiteral("MSP ansehen");
}

QString mspComparisonText(bool equal)
{
    return equal ? QStringLiteral("  MSP - Daten o.k.")
                 : QStringLiteral("MSP - Daten stimmen in Slave und PC nicht \u00fcberein ! \rDas Anwenderprogramm ist evtl. "
                                  "ge\u00e4ndert oder neu ?  ");
}

namespace {

QString controllerLine(const ResponseFrame& a, int i)
{
    const std::vector<std::uint8_t>& l = a.MSP_DATA[static_cast<std::size_t>(i)];
    return ddc::fromCp1252(std::string_view(reinterpret_cast<const char*>(l.data()), l.size()));
}

} // namespace

std::vector<std::array<QString, 2>> mspComparisonRows(const ResponseFrame& Antwort, const MspFile& msp)
{
    std::vector<std::array<QString, 2>> rows;
    rows.push_back({QStringLiteral("Inhalt MSP im Slave"), QStringLiteral("Inhalt MSP im PC")});
    for (int i = 1; i <= MaxMsp; ++i)
        rows.push_back({controllerLine(Antwort, i - 1), msp.line(i)});
    return rows;
}

int mspDifferences(const ResponseFrame& Antwort, const MspFile& msp)
{
    int n = 0;
    for (int i = 1; i <= MaxMsp; ++i) {
        const std::vector<std::uint8_t>& c = Antwort.MSP_DATA[static_cast<std::size_t>(i - 1)];
        // Compared as Windows-1252 bytes, the form the controller's line has. A file line "120 mm"
        // is first cut to "120"; one that starts with a blank compares as empty.
        std::string mine = ddc::toCp1252(msp.line(i));
        const std::size_t blank = mine.find(' ');
        if (blank != std::string::npos)
            mine.resize(blank);
        if (std::string(c.begin(), c.end()) != mine)
            ++n;
    }
    return n;
}

// ---- The error display --------------------------------------------------------------------------

QString errorRowLabelName(int row)
{
    if (row >= 1 && row <= 11)
        return QStringLiteral("Label") + QString::number(row + 1);
    if (row == 12)
        return QStringLiteral("Label1");
    return QStringLiteral("Label") + QString::number(row);
}

// Bits 1 to 11 of w1 fill rows 1 to 11 and bits 1 to 5 of w2 fill rows 12 to 16; bit 0 and the
// higher bits of both words are ignored. A row whose bit is clear keeps its 45 blanks.
ErrorDisplayView Anzeigen(std::uint16_t w1, std::uint16_t w2, std::uint8_t Proz_Typ, bool english)
{
    ErrorDisplayView v;
    v.rows.fill(QString(45, QLatin1Char(' ')));
    if (Proz_Typ == 1) {
        v.rows[0] = QStringLiteral("Die Fehler werden in der Visualisierung");
        v.rows[1] = QStringLiteral("direkt  angezeigt");
        return v;
    }
    // Both language tables share one index, the row's position in the view, so a text must stand
    // at the same place in each.
    static const char* const german[16] = {
        "Regelabweichung zu gro\u00df", "Zyklenz\u00e4hler abgelaufen", "Modul falsch eingetragen",
        "Betriebsdruck oder \u00d6L fehlt", "Drehmodul nicht bereit", "Fehler im Abschaltverbund A",
        "Fehler im Abschaltverbund B", "Grenzwert\u00fcberschreitung erkannt", "Referenzpunktfahrt fehlt",
        "Absenkdifferenz \u00fcberschritten", " ", "Endlagenschalter Kanal 1", "Endlagenschalter Kanal 2",
        "Endlagenschalter Kanal 3", "Endlagenschalter Kanal 4", "Endlagenschalter Kanal 5"};
    static const char* const englishTexts[16] = {
        "Control deviation out of range", "Test is finished", "Incorrect modul is connected",
        "Pressure or lubricant is missing", "Rotatemodul not ready", "Error in Group A", "Error in Group B",
        "Absolute force or position out of range", "Reference point is missing", "Change of height is out of range", " ",
        "Limit switch channel 1", "Limit switch channel 2", "Limit switch channel 3", "Limit switch channel 4",
        "Limit switch channel 5"};
    const char* const* texts = english ? englishTexts : german;
    for (int k = 1; k <= 11; ++k)
        if (w1 & (1u << k))
            v.rows[static_cast<std::size_t>(k - 1)] = QString::fromUtf8(texts[k - 1]);
    // The row index continues after the 11 rows of w1: w2 = 0x0002 has bit 1 set and puts
    // texts[11], the limit switch of channel 1, in rows[11].
    for (int k = 1; k <= 5; ++k)
        if (w2 & (1u << k))
            v.rows[static_cast<std::size_t>(10 + k)] = QString::fromUtf8(texts[10 + k]);
    if (english) {
        v.caption = QStringLiteral("Errors from control device");
        v.HelpBtn = QStringLiteral("Help");
    }
    return v;
}

} // namespace zeptor
