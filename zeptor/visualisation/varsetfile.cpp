/*
 * Moves a variable set between its file record and the globals plus the time axis. Load_cfg picks
 * one of three ways: defaults from NeuVar when there is no file, the decoded record when the size
 * is one of the two known ones, or no change to the set. Save_cfg builds the full record and lets
 * the encoder write the form for the processor type. Both first clamp the set number to 0..99 and
 * renew its suffix, since the file name depends on it.
 */
#include "zeptor/visualisation/varsetfile.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/real48.h"
#include "common/varsetrecord.h"
#include "zeptor/visualisation/displayvalues.h"

#include <algorithm>

namespace zeptor {

namespace {

// As wide as the 20 characters Save_cfg keeps of a remark.
const QString kBlankRemark = QString(20, QLatin1Char(' '));

QString fromRecord(const std::string& s)
{
    return ddc::fromCp1252(s);
}

// Cuts to the field's width before the conversion; longer names and remarks lose their end without
// a message.
std::string toRecord(const QString& s, int capacity)
{
    return ddc::toCp1252(s.left(capacity));
}

} // namespace

void TimeAxis::updateFaktorRT()
{
    try {
        // Faktor 160 gives 10737418.24, so one value unit of 67108864 spans 6.25 rows. If the
        // 48-bit rounding throws, the 0 makes the quotient in pointRowMS not finite, and no point
        // is drawn.
        FaktorRT = ddc::roundToReal48(static_cast<long double>(Faktor) * kFaktorRTPerFaktor);
    } catch (...) {
        FaktorRT = 0.0;
    }
}

QString varSetPath(const Pelk1glb& g)
{
    const int n = std::clamp<int>(g.Ziff, 0, 99);
    return ddc::existingPathNoCase(ddc::varSetFileName(g.Simfile, n));
}

void NeuVar(Pelk1glb& g, TimeAxis& a)
{
    // Nothing but the set number changes here, so the globals still hold the earlier set until the
    // caller loads again.
    if (g.process_flg == MS && g.Ziff != 0) {
        g.Ziff = 0;
        g.StrZiff = QStringLiteral("0");
        return;
    }
    // Bar names, remarks and all factors are reset for every new set. Curve names, axis and view
    // are reset only for set 0, so another new set in simulation keeps the curves shown before.
    for (int i = 0; i < kDisplaySlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        g.Bemerkung[s] = kBlankRemark;
        g.Zuweis_B[s] = kNoVariable;
        g.Normierung[s] = 1.0;
        g.NormierungZ[s] = 1.0;
        g.DarstellungZ[s] = 1;
    }
    g.LGBBalkenG = 0;
    g.LGBZeitG = 0;
    if (g.Ziff == 0) {
        for (QString& z : g.Zuweis_Z)
            z = kNoVariable;
        a.Faktor = FaktorFeld[2];
        a.XAchse = kDefaultXAchse;
        g.AusgModus = 1;
        g.XAchsetxt = QStringLiteral(" ");
        g.YAchsetxt = QStringLiteral(" ");
    }
}

VarSetLoad Load_cfg(Pelk1glb& g, TimeAxis& a)
{
    g.Ziff = static_cast<std::int8_t>(std::clamp<int>(g.Ziff, 0, 99));
    g.StrZiff = ddc::varSetSuffix(g.Ziff);
    const QString path = varSetPath(g);
    VarSetLoad result = VarSetLoad::Ignored;
    if (!ddc::fileExists(path)) {
        NeuVar(g, a);
        result = VarSetLoad::Defaults;
    } else if (const std::optional<ddc::Bytes> b = ddc::readFileBytes(path);
               b && (b->size() == ddc::kVarSetShortSize || b->size() == ddc::kVarSetLongSize)) {
        const ddc::CfgRecTypeNExt r = ddc::decodeVarSet(*b);
        for (int i = 0; i < kDisplaySlots; ++i) {
            const auto s = static_cast<std::size_t>(i);
            g.Zuweis_B[s] = fromRecord(r.BVar[s]);
            g.Bemerkung[s] = fromRecord(r.BemV[s]);
            g.Normierung[s] = r.Norm[s];
        }
        for (std::size_t i = 0; i < 8; ++i)
            g.Zuweis_Z[i] = fromRecord(r.ZVar[i]);
        a.Faktor = r.Fakt;
        a.XAchse = r.XAch;
        g.AusgModus = r.AMod;
        g.XAchsetxt = fromRecord(r.XAchs);
        g.YAchsetxt = fromRecord(r.YAchs);
        // The short record has no curves 9..16, curve factors or device words: the first two get
        // defaults, and the device words keep their present values.
        if (b->size() == ddc::kVarSetShortSize) {
            for (std::size_t i = 8; i < 16; ++i)
                g.Zuweis_Z[i] = kNoVariable;
            g.NormierungZ.fill(1.0);
            g.DarstellungZ.fill(1);
            result = VarSetLoad::Short;
        } else {
            for (std::size_t i = 0; i < 8; ++i)
                g.Zuweis_Z[i + 8] = fromRecord(r.ZVar1[i]);
            g.NormierungZ = r.ZNorm;
            g.DarstellungZ = r.ZDarst;
            g.LGBBalkenG = r.LGBBalken;
            g.LGBZeitG = r.LGBZeit;
            result = VarSetLoad::Long;
        }
    }
    // Needed on every path, because Faktor may have changed and the controller rows are computed
    // from FaktorRT alone.
    a.updateFaktorRT();
    return result;
}

bool Save_cfg(Pelk1glb& g, const TimeAxis& a, QString* error)
{
    g.Ziff = static_cast<std::int8_t>(std::clamp<int>(g.Ziff, 0, 99));
    g.StrZiff = ddc::varSetSuffix(g.Ziff);
    const QString path = varSetPath(g);
    ddc::CfgRecTypeNExt r;
    for (int i = 0; i < kDisplaySlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        r.BVar[s] = toRecord(g.Zuweis_B[s], 4);
        r.BemV[s] = toRecord(g.Bemerkung[s], 20);
        r.Norm[s] = g.Normierung[s];
        r.ZNorm[s] = g.NormierungZ[s];
        r.ZDarst[s] = g.DarstellungZ[s];
    }
    for (std::size_t i = 0; i < 8; ++i) {
        r.ZVar[i] = toRecord(g.Zuweis_Z[i], 4);
        r.ZVar1[i] = toRecord(g.Zuweis_Z[i + 8], 4);
    }
    // The record holds both axis numbers in 16 bits; clamping keeps a negative or too large value
    // from wrapping round.
    r.Fakt = static_cast<std::uint16_t>(std::clamp<std::int32_t>(a.Faktor, 0, 65535));
    r.XAch = static_cast<std::uint16_t>(std::clamp<std::int32_t>(a.XAchse, 0, 65535));
    r.AMod = g.AusgModus;
    r.XAchs = toRecord(g.XAchsetxt, 10);
    r.YAchs = toRecord(g.YAchsetxt, 50);
    r.LGBBalken = g.LGBBalkenG;
    r.LGBZeit = g.LGBZeitG;
    ddc::Bytes bytes;
    try {
        // Processor type 0 gets the short form, so its curves 9..16 and curve factors do not come
        // back on the next load. An encoding error ends here, before the file is touched.
        bytes = ddc::encodeVarSet(r, g.Proz_Typ == 0 ? ddc::VarSetForm::Short619 : ddc::VarSetForm::Long1771);
    } catch (const std::exception& e) {
        if (error)
            *error = cannotWriteFileText(path, QString::fromUtf8(e.what()));
        return false;
    }
    QString why;
    if (!ddc::writeFileAtomic(path, bytes, &why)) {
        if (error)
            *error = cannotWriteFileText(path, why);
        return false;
    }
    return true;
}

QString cannotWriteFileText(const QString& path, const QString& why)
{
    return QStringLiteral("Die Datei \"") + path + QStringLiteral("\" kann nicht geschrieben werden:\r") + why;
}

} // namespace zeptor
