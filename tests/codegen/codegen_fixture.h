#pragma once
// A project translated for the controller, a code generator on its tables, and two hand-made
// target systems whose encodings the golden tests work out byte by byte:
//  - relTarget(): 2-byte addresses low byte first, relative calls and jumps (E8/E9 rel16, C3),
//    16-bit fixed point, ROM 1000h, RAM 2000h, routine of command k at k x 100h, 2 slots;
//  - wordTarget(): word-addressed (SpOrg 1), most significant byte first, absolute calls with a
//    3-byte routine address (constant 00, then the address), 32-bit fixed point, ROM 8000h,
//    RAM C000h, 3 slots, one-byte counts.

#include "tests/support/scripted_dialogs.h"
#include "tests/translator/translator_fixture.h"
#include "zeptor/codegen/codegen.h"
#include "zeptor/codegen/defaulttargets.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace zeptor::test {

inline OpcType opc(std::initializer_list<std::uint8_t> b) { return opcodeBytes(b); }
inline AdrType ord(std::initializer_list<std::uint16_t> b) { return byteOrder(b); }

inline void routinesAtK00(TZielSystType& t)
{
    for (std::size_t k = 0; k < t.ModulAdr.size(); ++k)
        t.ModulAdr[k] = opc({static_cast<std::uint8_t>(k + 1), 0x00});
}

inline TZielSystType relTarget()
{
    TZielSystType t;
    t.name = "TEST_REL";
    t.JMPCoden = 1;
    t.JMPCode = opc({0xE9});
    t.CallCoden = 1;
    t.CallCode = opc({0xE8});
    t.RetCoden = 1;
    t.RetCode = opc({0xC3});
    t.RetAdr = opc({0x12, 0x34});
    t.AdrArt = 0;
    t.SpOrg = 0;
    t.Integern = 2;
    t.Integerf = ord({257, 256});
    t.Pointern = 2;
    t.Pointerf = ord({257, 256});
    t.Realf = 0;
    t.Adrn = 2;
    t.Adr = ord({257, 256});
    t.VerbAdr = opc({0x10, 0x00});
    t.AnwRAM = opc({0x20, 0x00});
    t.NUARN = 2;
    t.Seq = 0;
    t.TimeINC = 100;
    t.ModulAdrn = 2;
    t.ModulAdrf = ord({257, 256});
    routinesAtK00(t);
    return t;
}

inline TZielSystType wordTarget()
{
    TZielSystType t;
    t.name = "TEST_WORD";
    t.JMPCoden = 1;
    t.JMPCode = opc({0x18});
    t.CallCoden = 1;
    t.CallCode = opc({0x1C});
    t.RetCoden = 2;
    t.RetCode = opc({0x0A, 0x00});
    t.RetAdr = opc({0x12, 0x34});
    t.AdrArt = 1;
    t.SpOrg = 1;
    t.Integern = 2;
    t.Integerf = ord({256, 257});
    t.Pointern = 2;
    t.Pointerf = ord({256, 257});
    t.Realf = 1;
    t.Adrn = 2;
    t.Adr = ord({256, 257});
    t.VerbAdr = opc({0x80, 0x00});
    t.AnwRAM = opc({0xC0, 0x00});
    t.NUARN = 1;
    t.Seq = 1;
    t.TimeINC = 1000;
    t.ModulAdrn = 3;
    t.ModulAdrf = ord({0x00, 256, 257});
    routinesAtK00(t);
    return t;
}

/// The program of the golden tests: two symbols (A referenced twice, KP1 negative), a forward
/// branch over a real, a working value, a symbol reference, an integer and a mask, and an opcode sequence that
/// needs the filler word 16 before 49.
inline const char* const kGoldenProgram = "EING;A;0.5\n"
                                          "PVE;L1;1.0\n"
                                          "I;2.0;0.25\n"
                                          "PSUM;A\n"
                                          "LD;3;2\n"
                                          "#M;L1\n"
                                          "AUSG;KP1;-1.5\n"
                                          "NOT\n"
                                          "ENDE;0.1\n"
                                          "STOP\n";

class CodeGenTest : public TranslatorTest {
protected:
    CodeGenTest()
    {
        g.SIMKey = 'M';
        g.process_flg = MS;
        g.CGen_aktiv = 1;
        g.Proz_Typ = 0;
        g.Startdir = startDir.path();
        use(relTarget(), 2);
        cg.now = [] { return QDateTime(QDate(2025, 12, 21), QTime(14, 5, 9)); };
    }

    void use(const TZielSystType& t, int slotCount)
    {
        g.basisFlg = t;
        g.OptioMaxRegFkt = slotCount;
    }

    /// Translates `text` as MAIN.DDT; the test fails when the translation does.
    void translateOk(const QByteArray& text)
    {
        ASSERT_EQ(translate(text), TranslationStatus::Succeeded) << tr.error().message().toStdString() << " line " << tr.error().line << " column " << tr.error().column;
    }

    QByteArray side(const QString& ext) const { return dir.read(QStringLiteral("MAIN") + ext); }
    bool exists(const QString& ext) const { return QFileInfo::exists(dir.file(QStringLiteral("MAIN") + ext)); }

    ddc::test::ScriptedDialogs dialogs;
    ddc::test::TempDir startDir;
    TCodeGenerator cg{g, tr.program()};
};

} // namespace zeptor::test
