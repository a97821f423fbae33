/*
 * Converts variable-set records between their packed bytes and a struct, and builds the names of
 * the files that hold them. Each shorter form is a prefix of the longer one, so decoding and
 * encoding walk the same field sequence and stop at the end of the form in hand. A change to the
 * order or width of a field must therefore be made in both directions.
 */
#include "common/varsetrecord.h"

#include "common/paths.h"

#include <stdexcept>

namespace ddc {

std::optional<VarSetForm> varSetFormOfSize(qint64 size)
{
    switch (size) {
    case static_cast<qint64>(kVarSetOldSize):
        return VarSetForm::Old461;
    case static_cast<qint64>(kVarSetShortSize):
        return VarSetForm::Short619;
    case static_cast<qint64>(kVarSetLongSize):
        return VarSetForm::Long1771;
    default:
        return std::nullopt;
    }
}

CfgRecTypeNExt decodeVarSet(const std::uint8_t* data, std::size_t size)
{
    if (size < kVarSetOldSize)
        throw RecordError("variable set: record too short");
    if (size > kVarSetLongSize)
        size = kVarSetLongSize;
    RecordReader in(data, size);
    CfgRecTypeNExt r;
    for (auto& s : r.BVar)
        s = in.pstr(4);
    for (auto& s : r.BemV)
        s = in.pstr(20);
    for (auto& s : r.ZVar)
        s = in.pstr(4);
    r.Fakt = in.u16();
    r.XAch = in.u16();
    r.AMod = in.u8();
    // The size is tested only where a field group ends, so no array is half read: 600 bytes give
    // the axis texts but leave Norm at its zeros.
    if (size < kVarSetAxisTextsEnd)
        return r;
    r.XAchs = in.pstr(10);
    r.YAchs = in.pstr(50);
    if (size < kVarSetShortSize)
        return r;
    for (auto& v : r.Norm)
        v = in.real48();
    if (size < kVarSetLongSize)
        return r;
    for (auto& s : r.ZVar1)
        s = in.pstr(4);
    for (auto& v : r.ZNorm)
        v = in.real48();
    for (auto& b : r.ZDarst)
        b = in.u8();
    r.LGBBalken = in.u16();
    r.LGBZeit = in.u16();
    return r;
}

Bytes encodeVarSet(const CfgRecTypeNExt& r, VarSetForm form)
{
    RecordWriter out(kVarSetLongSize);
    for (const auto& s : r.BVar)
        out.pstr(s, 4);
    for (const auto& s : r.BemV) {
        // Remarks are padded with blanks; an empty remark is written as 20 blanks.
        const std::string text = s.empty() ? std::string(20, ' ') : s.substr(0, 20);
        // The length byte counts the text without its padding: "abc" gives 3, the text and 17
        // blanks, while an empty remark gives 20.
        out.u8(static_cast<std::uint8_t>(text.size()));
        out.bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        for (std::size_t i = text.size(); i < 20; ++i)
            out.u8(' ');
    }
    for (const auto& s : r.ZVar)
        out.pstr(s, 4);
    out.u16(r.Fakt);
    out.u16(r.XAch);
    out.u8(r.AMod);
    if (form == VarSetForm::Old461)
        return out.take();
    out.pstr(r.XAchs, 10);
    out.pstr(r.YAchs, 50);
    for (double v : r.Norm)
        out.real48(v);
    if (form == VarSetForm::Short619)
        return out.take();
    for (const auto& s : r.ZVar1)
        out.pstr(s, 4);
    for (double v : r.ZNorm)
        out.real48(v);
    for (std::uint8_t b : r.ZDarst)
        out.u8(b);
    out.u16(r.LGBBalken);
    out.u16(r.LGBZeit);
    // The fields end at byte 775, so 996 zeros bring the record to 1771.
    out.zeros(kVarSetLongSize - out.size());
    return out.take();
}

QString varSetSuffix(int n)
{
    if (n < 0 || n > 99)
        throw std::invalid_argument("variable set number outside 0..99");
    if (n == 0)
        return QStringLiteral("ar");
    if (n < 10)
        return QStringLiteral("a") + QString::number(n);
    return QString::number(n);
}

// For a run file "test.dat", set 0 gives "test.Var", set 7 "test.Va7" and set 12 "test.V12".
QString varSetFileName(const QString& runFile, int n)
{
    return changeExt(runFile, QStringLiteral(".V") + varSetSuffix(n));
}

} // namespace ddc
