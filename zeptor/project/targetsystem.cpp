/*
 * Converts one target system between its fixed 558-byte record and TZielSystType. read and write
 * pass through the fields in the same order, and that order is the record's layout, so a field
 * added, moved or widened in one has to change in the other as well. The array helpers take their
 * length from the array type, so the sizes in the header decide how many bytes are moved.
 */
#include "zeptor/project/targetsystem.h"

#include "common/cp1252.h"

namespace zeptor {

namespace {

template <std::size_t N>
void readBytes(ddc::RecordReader& r, std::array<std::uint8_t, N>& a)
{
    r.bytes(a.data(), N);
}

template <std::size_t N>
void readWords(ddc::RecordReader& r, std::array<std::uint16_t, N>& a)
{
    // Goes through u16 word by word, which leaves the byte order to the reader instead of copying
    // memory as readBytes does.
    for (auto& v : a)
        v = r.u16();
}

template <std::size_t N>
void writeBytes(ddc::RecordWriter& w, const std::array<std::uint8_t, N>& a)
{
    w.bytes(a.data(), N);
}

template <std::size_t N>
void writeWords(ddc::RecordWriter& w, const std::array<std::uint16_t, N>& a)
{
    for (auto v : a)
        w.u16(v);
}

} // namespace

QString TZielSystType::displayName() const
{
    return ddc::fromCp1252(name);
}

TZielSystType TZielSystType::read(ddc::RecordReader& r)
{
    TZielSystType t;
    // The name takes 16 bytes, a length byte and 15 characters; with the 146 bytes up to ModulAdrf
    // and the 44 rows of 9 bytes (396) that makes 558.
    t.name = r.pstr(15);
    t.JMPCoden = r.u8();
    readBytes(r, t.JMPCode);
    t.CallCoden = r.u8();
    readBytes(r, t.CallCode);
    t.RetCoden = r.u8();
    readBytes(r, t.RetCode);
    readBytes(r, t.RetAdr);
    t.AdrArt = r.u8();
    t.SpOrg = r.u8();
    t.Integern = r.u8();
    readWords(r, t.Integerf);
    t.Pointern = r.u8();
    readWords(r, t.Pointerf);
    t.Realf = r.u8();
    t.Realn = r.u8();
    readBytes(r, t.Freef);
    t.Adrn = r.u8();
    readWords(r, t.Adr);
    readBytes(r, t.VerbAdr);
    readBytes(r, t.AnwRAM);
    t.NUARN = r.u8();
    t.Seq = r.u8();
    t.TimeINC = r.i16();
    t.ModulAdrn = r.u8();
    readWords(r, t.ModulAdrf);
    for (auto& row : t.ModulAdr)
        readBytes(r, row);
    return t;
}

void TZielSystType::write(ddc::RecordWriter& w) const
{
    w.pstr(name, 15);
    w.u8(JMPCoden);
    writeBytes(w, JMPCode);
    w.u8(CallCoden);
    writeBytes(w, CallCode);
    w.u8(RetCoden);
    writeBytes(w, RetCode);
    writeBytes(w, RetAdr);
    w.u8(AdrArt);
    w.u8(SpOrg);
    w.u8(Integern);
    writeWords(w, Integerf);
    w.u8(Pointern);
    writeWords(w, Pointerf);
    w.u8(Realf);
    w.u8(Realn);
    writeBytes(w, Freef);
    w.u8(Adrn);
    writeWords(w, Adr);
    writeBytes(w, VerbAdr);
    writeBytes(w, AnwRAM);
    w.u8(NUARN);
    w.u8(Seq);
    w.i16(TimeINC);
    w.u8(ModulAdrn);
    writeWords(w, ModulAdrf);
    for (const auto& row : ModulAdr)
        writeBytes(w, row);
}

ddc::Bytes TZielSystType::toBytes() const
{
    ddc::RecordWriter w(kSize);
    write(w);
    return w.take();
}

} // namespace zeptor
