/*
 * Builds ten target-system records in code and serialises them, in list order, into the table's
 * byte form. The 80C166 and PC builders start from a shared little-endian record and add their own
 * opcodes, while the DSP builder fills a whole record itself. Addresses are held most significant
 * byte first in every family; only the byte-order descriptors differ, and they take effect when
 * code is written out.
 */
#include "zeptor/codegen/defaulttargets.h"

#include <initializer_list>
#include <string>

namespace zeptor {

namespace {

/// An array whose first elements are the given values, the rest zero.
template <class Array, class Value>
Array leading(std::initializer_list<Value> values)
{
    // Value initialisation supplies the zero tail; values that do not fit the array are dropped
    // silently.
    Array a{};
    std::size_t i = 0;
    for (Value v : values)
        if (i < a.size())
            a[i++] = v;
    return a;
}

// Byte-order codes: 256 + k takes byte k + 1 of the value (most significant first).
constexpr std::uint16_t B1 = 256, B2 = 257;

// Stores high byte first whatever the target's output order. With first 0x0100 and step 0x20, k =
// 1 gives 0x0120, held as 01 20. Only the low 16 bits are kept.
void routines(TZielSystType& t, unsigned first, unsigned step)
{
    for (std::size_t k = 0; k < t.ModulAdr.size(); ++k) {
        const unsigned a = first + step * static_cast<unsigned>(k);
        t.ModulAdr[k] = opcodeBytes({static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
    }
}

/// 16-bit little-endian target (80C166 and PC families).
TZielSystType littleEndian()
{
    // The name, opcodes, AdrArt and TimeINC are left for c166() and pc() to fill in.
    TZielSystType t;
    t.Adrn = 2;
    // Byte 2 goes out first: address 0x1000, held as 10 00, is written as 00 10.
    t.Adr = byteOrder({B2, B1});
    t.Integern = 2;
    t.Integerf = byteOrder({B2, B1});
    t.Pointern = 2;
    t.Pointerf = byteOrder({B2, B1});
    t.ModulAdrn = 2;
    t.ModulAdrf = byteOrder({B2, B1});
    t.NUARN = 2;
    t.Seq = 0;
    t.SpOrg = 0;
    t.Realf = 1;
    t.Realn = 4;
    t.VerbAdr = opcodeBytes({0x10, 0x00});
    t.AnwRAM = opcodeBytes({0x90, 0x00});
    routines(t, 0x0100, 0x20);
    return t;
}

// timeInc is 1000 divided by the name's suffix: 10 gives 100, 5 gives 200, and 3 gives 333.3,
// entered as 334.
TZielSystType c166(const char* name, std::int16_t timeInc)
{
    TZielSystType t = littleEndian();
    t.name = name;
    t.JMPCoden = 2;
    t.JMPCode = opcodeBytes({0xFA, 0x00});
    t.CallCoden = 2;
    t.CallCode = opcodeBytes({0xDA, 0x00});
    t.RetCoden = 2;
    t.RetCode = opcodeBytes({0xDB, 0x00});
    t.RetAdr = opcodeBytes({0x00, 0xCC});   // written low byte first: CC 00
    t.AdrArt = 1;
    t.TimeINC = timeInc;
    return t;
}

TZielSystType pc(const char* name, std::int16_t timeInc)
{
    TZielSystType t = littleEndian();
    t.name = name;
    t.JMPCoden = 1;
    t.JMPCode = opcodeBytes({0xE9});
    t.CallCoden = 1;
    t.CallCode = opcodeBytes({0xE8});
    t.RetCoden = 1;
    t.RetCode = opcodeBytes({0xC3});
    t.RetAdr = opcodeBytes({0x90, 0x90});
    t.AdrArt = 0;
    t.TimeINC = timeInc;
    return t;
}

TZielSystType dsp(const char* name, std::int16_t timeInc, std::uint8_t realf)
{
    TZielSystType t;
    t.name = name;
    t.JMPCoden = 1;
    t.JMPCode = opcodeBytes({0x18});
    t.CallCoden = 1;
    t.CallCode = opcodeBytes({0x1C});
    t.RetCoden = 1;
    t.RetCode = opcodeBytes({0x0A});
    t.RetAdr = opcodeBytes({0x00, 0x00});
    t.AdrArt = 1;
    t.SpOrg = 1;
    t.Adrn = 2;
    t.Adr = byteOrder({B1, B2});
    t.Integern = 2;
    t.Integerf = byteOrder({B1, B2});
    t.Pointern = 2;
    t.Pointerf = byteOrder({B1, B2});
    t.ModulAdrn = 2;
    t.ModulAdrf = byteOrder({B1, B2});
    t.NUARN = 2;
    t.Seq = 1;
    t.Realf = realf;
    // Realn must follow Realf: two bytes for format 0, four for format 1.
    t.Realn = realf == 0 ? 2 : 4;
    t.VerbAdr = opcodeBytes({0x20, 0x00});
    t.AnwRAM = opcodeBytes({0x80, 0x00});
    t.TimeINC = timeInc;
    routines(t, 0x0100, 0x10);
    return t;
}

} // namespace

OpcType opcodeBytes(std::initializer_list<std::uint8_t> b)
{
    return leading<OpcType>(b);
}

AdrType byteOrder(std::initializer_list<std::uint16_t> codes)
{
    return leading<AdrType>(codes);
}

std::vector<TZielSystType> defaultTargetSystems()
{
    // The position in this list is the target's number, so inserting or reordering entries
    // renumbers the targets after them.
    return {
        c166("80C166_10", 100),
        c166("80C166_5", 200),
        c166("80C166_3", 334),
        c166("80C166_1", 1000),
        pc("I86_32_10", 100),
        pc("I86_32_1", 1000),
        dsp("ADSP2181_10", 100, 0),
        dsp("ADSP2181_1", 1000, 0),
        dsp("ADSP2191_10", 100, 1),
        dsp("ADSP2191_1", 1000, 1),
    };
}

ddc::Bytes defaultTargetTable()
{
    ddc::RecordWriter w;
    for (const TZielSystType& t : defaultTargetSystems())
        t.write(w);
    return w.take();
}

} // namespace zeptor
