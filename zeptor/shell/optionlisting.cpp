/*
 * Turns the current option values into a list of text lines, in a fixed order. Small helpers
 * format flags, numbers and the two print settings that are shown by name, and the main function
 * appends label and value pairs to one list. It only reads the options and changes nothing.
 */
#include "zeptor/shell/optionlisting.h"

namespace zeptor {

namespace {

QString tf(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Takes long long so that the integer options of different widths can share one function without
// losing digits.
QString n(long long v)
{
    return QString::number(v);
}

// Takes a plain int, so a stored number that matches none of the formats is possible; it yields an
// error line instead of ending the listing.
QString formatText(int f)
{
    switch (f) {
    case Pin9: return QStringLiteral("Format: Pin9");
    case Pin24L: return QStringLiteral("Format: Pin24L");
    case Pin24P: return QStringLiteral("Format: Pin24P");
    case HPGL: return QStringLiteral("Format: HPGL");
    case PCX: return QStringLiteral("Format: PCX");
    case TextFile: return QStringLiteral("Format: TextFile");
    default: return QStringLiteral("Fehler in Format");
    }
}

// Works like formatText: an unknown style gives an error text in place of the value, and the
// number of lines stays the same.
QString lineStyleText(int s)
{
    switch (s) {
    case Endpoints: return QStringLiteral("LineStyle: Endpnt");
    case Dotted: return QStringLiteral("LineStyle: Dotted");
    case Slashed: return QStringLiteral("LineStyle: Slashed");
    case Solid: return QStringLiteral("LineStyle: Solid");
    default: return QStringLiteral("Fehler in LineStyle");
    }
}

} // namespace

QStringList Optionen_in_Memofeld(const Pelk1glb& g)
{
    QStringList m;
    // The plus binds more tightly than the shift operator, so label and value are joined into one
    // string before the list receives it. A shift between the two would make two lines of them.
    m << QStringLiteral("WorkFilePath: ") + g.WorkFilePath << QStringLiteral("WWorkFilePath: ") + g.WWorkFilePath
      << QStringLiteral("Simfile: ") + g.Simfile;
    m << QStringLiteral("OptioMaxRegFkt: ") + n(g.OptioMaxRegFkt) << QStringLiteral("aktwbegr: ") + tf(g.aktwbegr)
      << QStringLiteral("grenzaus: ") + tf(g.grenzaus) << QStringLiteral("ablauf: ") + n(g.ablauf)
      << QStringLiteral("basisflgidx: ") + n(g.basisflgidx) << QStringLiteral("OptiDatDir: ") + g.optiDatDir
      << QStringLiteral("REFflg: ") + n(g.REFflg) << QStringLiteral("Graf_aktiv: ") + n(g.graf_aktiv);
    m << QString() << QStringLiteral("PrintCurrentGlb:") << formatText(g.PrintCurrentGLB.Format)
      << QStringLiteral("FileName: ") + g.PrintCurrentGLB.FileName << lineStyleText(g.PrintCurrentGLB.LineStyle) << QString();
    // Param1 is stored counting from 0 and shown counting from 1, so a stored 0 appears as 1.
    // Param2 and Param3 are shown as stored.
    m << QStringLiteral("Echtzeitteil_Name: ") + g.Echtzeitteil_Name
      << QStringLiteral("EchtzeitParamStr(Grundtakt): ") + g.EchtzeitParamStr << QStringLiteral("CGen_aktiv: ") + n(g.CGen_aktiv)
      << QStringLiteral("Param1(Schnittst./MS_Com): ") + n(g.Param1 + 1) << QStringLiteral("Param2(Baudrate/MS_Rate): ") + n(g.Param2)
      << QStringLiteral("Param3(MS_TimTk): ") + n(g.Param3) << QStringLiteral("Filelength: ") + n(g.Filelength)
      << QStringLiteral("MitName: ") + tf(g.MitName);
    // Labels count from 1 here, so peri[0] is listed as "peri[1]", whereas the protocol channels
    // further down are labelled from 0.
    for (int i = 0; i < 6; ++i)
        m << QStringLiteral("peri[") + n(i + 1) + QStringLiteral("]: ") + tf(g.peri[i]);
    // The parentheses are needed because the conditional operator binds more loosely than the
    // shift. Any value other than 0 is listed as the ADSP 2191.
    m << (g.Proz_Typ == 0 ? QStringLiteral("ProzessorTyp: 80C166") : QStringLiteral("ProzessorTyp: ADSP 2191"))
      << QStringLiteral("GrSaveV: ") + tf(g.GrSaveV) << QStringLiteral("LgbSaveV: ") + tf(g.LgbSaveV)
      << QStringLiteral("newc: ") + tf(g.newc) << QStringLiteral("getcommand 32 bit: ") + tf(g.getco_32_bit)
      << QStringLiteral("getcommand mit Zustandsworten: ") + tf(g.neu_getcomm);
    // Shows the mode both as a flag and as its number: 0 gives "False (0)" and 2 gives "True (2)".
    m << QStringLiteral("Modembetrieb: ") + tf(g.Modembetrieb != 0) + QStringLiteral(" (") + n(g.Modembetrieb) + QLatin1Char(')')
      << QStringLiteral("Phonenumb: ") + g.Phonenumb;
    m << QStringLiteral("Flash beschreiben: ") + n(g.Flash_sichern_G) << QStringLiteral("Nur Quellen: ") + n(g.Nur_ddt_G)
      << QStringLiteral("Alle Dateien: ") + n(g.Alle_Dat_G);
    for (int i = 0; i < 5; ++i)
        m << QStringLiteral("Protokollkanal ") + n(i) + (g.P_Kanal_G[i] ? QStringLiteral(" aktiv") : QStringLiteral(" nicht aktiv"));
    return m;
}

} // namespace zeptor
