// The five stored formulas of a picture's settings file: the entry codec, Save, Load, delete,
// "CA" and the chains of stored formulas.

#include "formula_fixture.h"

#include "qvxview/analysis/storedformulas.h"
#include "qvxview/curves/picturesettings.h"

#include "tests/support/testutil.h"

#include <cstring>

namespace qvxview::test {
namespace {

using C = EditorControl;
namespace L = FormulaSlotLayout;
// Entry k, counted from 1 to 5, starts at kArea + (k - 1) * L::Size. The entries lie back to back,
// so the bytes from kArea to kArea + 5 * L::Size belong to formulas and the rest of the record
// does not.
constexpr std::size_t kArea = PictureSettingsRecord::kFormulaOffset;

// Byte i of an entry is a character of one of its strings (not a length byte, not a field).
bool isStringCharacter(std::size_t i)
{
    // The formula text has its length byte at 0. Twelve operand texts follow from 103 in steps of
    // 21, one length byte and 20 characters: i = 124 gives (124 - 103) % 21 = 0, a length byte,
    // and i = 125 gives 1, a character.
    const bool lengthByte = i == 0 || (i >= 103 && i < 355 && (i - 103) % 21 == 0);
    // Bytes 101 and 102 and those from 355 on fall through both ranges: they are plain fields,
    // which "CA" must set to 0.
    return (i >= 1 && i <= 100) || (i >= 103 && i < 355 && !lengthByte);
}

// Nearly every field gets a value of its own, so that a shifted or swapped one shows up. The first
// and last elements of the arrays are filled as well, which pins down both ends of each block.
TEST(FormulaSlotCodec, FieldsStandAtTheirOffsets)
{
    FormulaSlot f;
    f.Text = "A + B = ERG1";
    f.ResultCurve = 4;
    f.OperandCount = 2;
    f.OperandTexts[0] = "A";
    // The ä takes two bytes in this UTF-8 source but one, E4, in the entry. The length byte
    // checked below is therefore 06 and not 07.
    f.OperandTexts[1] = "MW[Bä]";
    // Twenty characters fill the last operand text completely. Its final character lands on 103 +
    // 11 * 21 + 20 = 354, right before the operand codes at 355, so one byte too many would damage
    // the first code.
    f.OperandTexts[11] = "12345678901234567890";
    f.OperandCodes = {1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13};
    f.TextPositions = {1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99};
    f.OperandCurves[0] = {1, 0};
    f.OperandCurves[1] = {2, 3};
    f.OperandCurves[11] = {9, 0};
    // The three rows of four are stored one after the other: row 0 at 403 to 406 and row 2 at 411
    // to 414, which is why the 7 is the last of the twelve bytes.
    f.GroupSizes[0] = {2, 3, 0, 4};
    f.GroupSizes[2] = {0, 0, 0, 7};
    f.GroupStarts[1] = {5, 0, 0, 0};
    f.GroupNumbers = {2, 3, 1};

    std::uint8_t b[430];
    // The fill value tells a byte the encoder wrote as 0 from one it did not touch.
    std::memset(b, 0xAA, sizeof b);
    encodeFormulaSlot(f, b);
    // Fourteen bytes are the length 0c, the twelve characters and one byte of the old filling.
    EXPECT_EQ(ddc::test::hex(b, 14), "0c 41 20 2b 20 42 20 3d 20 45 52 47 31 aa");
    EXPECT_EQ(b[100], 0xAA) << "the characters behind a string's length stay";
    EXPECT_EQ(b[101], 4);
    EXPECT_EQ(b[102], 2);
    EXPECT_EQ(ddc::test::hex(b + 103, 3), "01 41 aa");
    EXPECT_EQ(ddc::test::hex(b + 124, 8), "06 4d 57 5b 42 e4 5d aa");
    EXPECT_EQ(b[124 + 21], 0) << "an empty text is its length byte";
    EXPECT_EQ(b[124 + 22], 0xAA);
    EXPECT_EQ(b[103 + 11 * 21], 20);
    EXPECT_EQ(b[103 + 11 * 21 + 20], '0');
    EXPECT_EQ(b[355], 1);
    EXPECT_EQ(b[356], 9);
    EXPECT_EQ(b[366], 13);
    EXPECT_EQ(b[367], 1);
    EXPECT_EQ(b[368], 5);
    EXPECT_EQ(b[378], 99);
    // The curves are pairs of bytes for each operand: operand 2 stands at 381, operand 12 at 379 +
    // 11 * 2 = 401.
    EXPECT_EQ(ddc::test::hex(b + 379, 4), "01 00 02 03");
    EXPECT_EQ(ddc::test::hex(b + 401, 2), "09 00");
    EXPECT_EQ(ddc::test::hex(b + 403, 12), "02 03 00 04 00 00 00 00 00 00 00 07");
    EXPECT_EQ(ddc::test::hex(b + 415, 12), "00 00 00 00 05 00 00 00 00 00 00 00");
    EXPECT_EQ(ddc::test::hex(b + 427, 3), "02 03 01");

    // The buffer still holds 0xAA behind the strings, so equal texts also show that the decoder
    // stops at the length byte.
    const FormulaSlot g = decodeFormulaSlot(b);
    EXPECT_EQ(g.Text, f.Text);
    EXPECT_EQ(g.OperandTexts, f.OperandTexts);
    EXPECT_EQ(g.OperandCodes, f.OperandCodes);
    EXPECT_EQ(g.TextPositions, f.TextPositions);
    EXPECT_EQ(g.OperandCurves, f.OperandCurves);
    EXPECT_EQ(g.GroupSizes, f.GroupSizes);
    EXPECT_EQ(g.GroupStarts, f.GroupStarts);
    EXPECT_EQ(g.GroupNumbers, f.GroupNumbers);

    // "CA": every length byte and every other field 0, the characters behind them stay.
    std::memset(b, 0xAA, sizeof b);
    clearFormulaSlotBytes(b);
    for (std::size_t i = 0; i < 430; ++i) {
        EXPECT_EQ(b[i], isStringCharacter(i) ? 0xAA : 0) << i;
    }
    // A length beyond the capacity is read as the capacity.
    std::memset(b, 0x41, sizeof b);
    b[0] = 200;
    EXPECT_EQ(decodeFormulaSlot(b).Text.size(), 100);
}

// One valid entry is damaged in one field at a time, so a refusal can be put down to that field.
// The undamaged entry is loaded at the end to show that the base itself is accepted.
TEST(FormulaSlotCodec, DamagedEntriesAreRefused)
{
    FormulaState s;
    s.OperandCount = 3;
    // The accessors of the state count from 1, the arrays of the entry from 0: text(3) belongs to
    // OperandTexts[2]. This text is a marker for an operand the valid entry does not use.
    s.text(3) = "KEEP";
    FormulaSlot f;
    f.Text = "A + B = C";
    f.OperandCount = 2;
    f.OperandTexts[0] = "A";
    f.OperandTexts[1] = "B";
    f.OperandCodes[0] = 1;
    f.OperandCodes[1] = 1;
    f.TextPositions[0] = 1;
    f.TextPositions[1] = 5;
    f.GroupNumbers = {1, 1, 1};
    // Entry and state are copied for every call, so one damage does not carry over into the next
    // case.
    auto broken = [&](auto change) {
        FormulaSlot g = f;
        change(g);
        FormulaState t = s;
        EXPECT_THROW(loadFormulaSlot(g, t), CommandError);
    };
    // There are twelve operand texts, codes and positions. A count of 13 would lead past the end
    // of these arrays.
    broken([](FormulaSlot& g) { g.OperandCount = 13; });
    broken([](FormulaSlot& g) { g.OperandCodes[1] = 15; });
    // A code of 0 is refused for an operand within the count. Operands 3 to 12 of the valid entry
    // also have code 0 and do no harm, because they lie behind the count.
    broken([](FormulaSlot& g) { g.OperandCodes[1] = 0; });
    // Positions in the formula text count from 1: in "A + B = C" the A stands at 1 and the B at 5.
    // A position of 0 points at no character.
    broken([](FormulaSlot& g) { g.TextPositions[0] = 0; });
    broken([](FormulaSlot& g) { g.GroupNumbers[2] = 6; });
    broken([](FormulaSlot& g) { g.GroupStarts[0][0] = 3; });
    broken([](FormulaSlot& g) { g.ResultCurve = 17; });
    FormulaState t = s;
    // The state held three operands before. Loading sets the count to 2 and overwrites the first
    // two, without clearing the third.
    loadFormulaSlot(f, t);
    EXPECT_EQ(t.OperandCount, 2);
    EXPECT_EQ(t.text(2), "B");
    EXPECT_EQ(t.position(2), 5);
    EXPECT_EQ(t.text(3), "KEEP") << "operands behind the count are not read";
}

// A picture in a temporary directory with its settings file; the bytes outside the formulas are a
// pattern, the entries start empty.
struct StoredFixture : FormulaFixture {
    ddc::test::TempDir dir;
    QString jyr;
    QByteArray pattern;

    void SetUp() override
    {
        FormulaFixture::SetUp();
        // The settings file is looked up through the picture's file name: PROBE.B1 leads to
        // PROBE.jyr in the same folder. Without this name Save and Load would not reach the file
        // written below.
        store.slot(1).FileName = dir.file("PROBE.B1");
        pattern.resize(static_cast<qsizetype>(PictureSettingsRecord::kSize));
        // Since 31 is odd, the sequence takes all 256 byte values before it repeats. A block moved
        // by a distance that is no multiple of 256 therefore differs from the pattern.
        for (qsizetype i = 0; i < pattern.size(); ++i)
            pattern[i] = static_cast<char>((i * 31 + 7) & 0xFF);
        std::memset(pattern.data() + kArea, 0, 5 * L::Size);
        jyr = dir.write("PROBE.jyr", pattern);
    }

    QByteArray file() const { return ddc::test::readAll(jyr); }
    // k counts from 1. The file is read again on each call, so the tests see what was written to
    // disk and not what the dialog remembers. Decoding does not check the values, so damaged
    // entries can be read too.
    FormulaSlot entry(int k) const
    {
        const QByteArray b = file();
        return decodeFormulaSlot(reinterpret_cast<const std::uint8_t*>(b.constData()) + kArea + (k - 1) * L::Size);
    }
    // The bytes of the file outside the formula entries are those of the pattern.
    void expectOutsideKept() const
    {
        const QByteArray b = file();
        // The size comes first, because a file that was cut or extended would make the comparison
        // of the tail meaningless. The ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(b.size(), pattern.size());
        EXPECT_EQ(b.left(static_cast<qsizetype>(kArea)), pattern.left(static_cast<qsizetype>(kArea)));
        EXPECT_EQ(b.mid(static_cast<qsizetype>(kArea + 5 * L::Size)), pattern.mid(static_cast<qsizetype>(kArea + 5 * L::Size)));
    }
    // Call this outside the mode "load". There "CA" empties the stored formulas in the file, while
    // otherwise it discards just the formula being entered.
    void build(std::initializer_list<const char*> ks)
    {
        press("CA");
        keys(ks);
    }
    void save(std::initializer_list<const char*> ks)
    {
        build(ks);
        press("Save");
    }
};

TEST_F(StoredFixture, SaveAppendsAndLoadLists)
{
    save({"A", "+", "B", "=", "ERG1"});
    // The keys "x" and "K:2" appear in the text as "*" and "2". In "(A * 2) - C" the C is the
    // eleventh character, which gives the position 11 checked below; the bracket holds two
    // operands, hence the group size 2, and C after it makes the second group.
    save({"(", "A", "x", "K:2", ")", "-", "C", "=", "C"});
    // A mean value is a number and not a curve, so "=" completes the formula by itself with
    // KONSTANTE and no result curve is chosen.
    save({"A", "MW", "x", "K:2", "="});
    EXPECT_TRUE(dlg.texts().isEmpty());
    EXPECT_EQ(s().StoredFormulaCount, 3);
    EXPECT_EQ(s().FormulaMode, "nix");
    const FormulaSlot e2 = entry(2);
    EXPECT_EQ(e2.Text, "(A * 2) - C = C");
    EXPECT_EQ(e2.ResultCurve, 3);
    EXPECT_EQ(e2.OperandCount, 3);
    EXPECT_EQ(e2.OperandTexts[1], "2");
    EXPECT_EQ(e2.OperandCodes[1], 13);
    // The constant 2 is no curve of the picture: its operand has code 13 and curve number 9.
    EXPECT_EQ(e2.OperandCurves[1][0], 9);
    EXPECT_EQ(e2.TextPositions[2], 11);
    EXPECT_EQ(e2.GroupSizes[0][0], 2);
    EXPECT_EQ(e2.GroupStarts[0][0], 1);
    EXPECT_EQ(e2.GroupNumbers[0], 2);
    EXPECT_EQ(entry(3).Text, "MW[A] * 2 = KONSTANTE");
    EXPECT_TRUE(entry(4).empty());
    expectOutsideKept();

    press("Load");
    EXPECT_EQ(s().FormulaMode, "load");
    EXPECT_EQ(v().list, (QStringList{"A + B = ERG1", "(A * 2) - C = C", "MW[A] * 2 = KONSTANTE"}));
    // The list is widened for the formula texts; with curve names its width is 97.
    EXPECT_EQ(v().listWidth, 423);
    EXPECT_EQ(v().hint, "Verfügbare Formeln :");
    EXPECT_EQ(v().execCaption, "Exit");
    EXPECT_TRUE(on(C::execbtn));
    EXPECT_TRUE(on(C::clearallbtn));
    for (C c : {C::loadbtn, C::storebtn, C::konstbtn, C::clearbtn, C::plusbtn, C::mwbtn})
        EXPECT_FALSE(on(c));
    EXPECT_TRUE(v().multiSelect);
    // List rows count from 0, so row 1 is the second entry. The formula is shown without its
    // result name.
    m.kurvenlisteClick(1);
    EXPECT_EQ(v().formula, "(A * 2) - C = ");
    EXPECT_TRUE(on(C::clearbtn));
    EXPECT_FALSE(v().zwergVisible);
    // The second argument is the whole selection, here the first and third formula. The check box
    // for keeping intermediate results needs at least two chosen formulas and takes the place of
    // the hint.
    m.kurvenlisteClick(2, {true, false, true});
    EXPECT_TRUE(v().zwergVisible);
    EXPECT_FALSE(v().hintVisible);
}

// A formula too long for its entry is refused as a whole rather than cut, since a shortened text
// would no longer match the operands. After both refusals the file has to equal the pattern byte
// for byte.
TEST_F(StoredFixture, SaveRefusesWhatCannotBeStoredWhole)
{
    fillSlot(store, 1, {"LANGNAM1", "LANGNAM2"}, {{1000}, {2000}});
    // The file name is set again after the picture is refilled, and the activation then brings the
    // new curve names into the list the keys choose from.
    store.slot(1).FileName = dir.file("PROBE.B1");
    m.FormActivate();
    // Nine operands of 8 characters with brackets: more than 100 characters.
    save({"(", "LANGNAM1", "+", "LANGNAM2", ")", "x", "(", "LANGNAM1", "-", "LANGNAM2", ")", "x", "(", "LANGNAM1", "+",
          "LANGNAM2", ")", "x", "(", "LANGNAM1", "-", "LANGNAM2", ")", "x", "LANGNAM1", "=", "LANGNAM1"});
    // Nine names of 8 characters, eight operators of 3 with their blanks and eight brackets give
    // 72 + 24 + 8 = 104 characters even before the equals sign. The ASSERT makes sure the refusal
    // is tested with a text that is really too long.
    ASSERT_GT(v().formula.size(), 100);
    EXPECT_EQ(dlg.texts(), QStringList{"Die Formel ist länger als 100 Zeichen: Sie kann nicht gespeichert werden."});
    // An operand text longer than 20 characters.
    dlg.clear();
    save({"LANGNAM1", "WB:LANGNAM2", "WB%:50", "="});
    // The text has 8 + 1 + 8 + 5 + 1 = 23 characters, three more than an operand text holds,
    // although the complete formula would fit into 100.
    EXPECT_EQ(s().text(1), "LANGNAM1{LANGNAM2[50%]}");
    EXPECT_EQ(dlg.texts(),
              QStringList{"Der Operand LANGNAM1{LANGNAM2[50%]} ist länger als 20 Zeichen: Die Formel kann nicht gespeichert werden."});
    EXPECT_EQ(s().StoredFormulaCount, 0);
    EXPECT_EQ(file(), pattern);
    EXPECT_EQ(s().FormulaMode, "nix");
}

TEST_F(StoredFixture, SaveSaysWhenTheFileCannotBeUsed)
{
    QFile::remove(jyr);
    save({"A", "+", "B", "=", "ERG1"});
    EXPECT_EQ(dlg.texts(), QStringList{"Die Einstellungsdatei " + dir.file("PROBE.jyr") + " kann nicht gelesen werden."});
    EXPECT_EQ(s().StoredFormulaCount, 0);
    EXPECT_EQ(s().FormulaMode, "nix");
    // Save changes an existing settings file and does not create one.
    EXPECT_FALSE(QFile::exists(jyr));

    dlg.clear();
    dir.write("PROBE.jyr", pattern.left(20000));
    // The refused Save has left the formula in place, so it can be pressed again without new
    // entry. The short file must come through unchanged, neither padded nor partly written.
    press("Save");
    EXPECT_EQ(dlg.texts(),
              QStringList{"Die Einstellungsdatei " + dir.file("PROBE.jyr") + " ist beschädigt: Sie ist kürzer als ein Datensatz."});
    EXPECT_EQ(file(), pattern.left(20000));
    EXPECT_EQ(s().StoredFormulaCount, 0);
    dlg.clear();
    press("Load");
    EXPECT_EQ(dlg.texts().size(), 1);
    EXPECT_EQ(s().FormulaMode, "nix") << "no list of formulas that could not be read";
}

TEST_F(StoredFixture, FiveInUseOfferTheReplaceList)
{
    for (const char* k : {"A", "B", "C", "A", "B"})
        save({k, "+", "K:1", "=", "ERG1"});
    EXPECT_EQ(s().StoredFormulaCount, 5);
    // With five entries in use this Save writes nothing yet. It switches to the mode "save", where
    // the list shows the stored formulas and the new one waits for a place.
    save({"C", "x", "K:3", "=", "C"});
    EXPECT_EQ(s().FormulaMode, "save");
    EXPECT_EQ(v().hint, "Eine Formel ersetzen.");
    EXPECT_EQ(v().list.size(), 5);
    // Both buttons are off at first: "CA" stays out of reach while a replacement is pending, and
    // Save has no target until a row is clicked.
    EXPECT_FALSE(on(C::clearallbtn));
    EXPECT_FALSE(on(C::storebtn));
    // Row 3 is entry 4. The neighbour entry 5 is checked afterwards, as an offset wrong by one
    // entry would hit it.
    m.kurvenlisteClick(3);
    EXPECT_TRUE(on(C::storebtn));
    press("Save");
    EXPECT_EQ(entry(4).Text, "C * 3 = C");
    EXPECT_EQ(entry(4).OperandTexts[1], "3");
    // The dialog stays in the replace list after writing and shows the new text. The choice is
    // used up, so Save is off again.
    EXPECT_EQ(v().list[3], "C * 3 = C");
    EXPECT_FALSE(on(C::storebtn));
    EXPECT_EQ(entry(5).Text, "B + 1 = ERG1");
    // Exit goes back to the curves, the chosen result still in place.
    press("Exec");
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(v().execCaption, "Execute");
    EXPECT_TRUE(on(C::loadbtn));
    expectOutsideKept();
}

TEST_F(StoredFixture, DeleteMovesTheEntriesDown)
{
    for (const char* k : {"A", "B", "C", "A"})
        save({k, "-", "K:1", "=", "ERG1"});
    press("Load");
    // Row 1 is entry 2, "B - 1 = ERG1". Entries 3 and 4 each move down by one, and the place they
    // leave at the end is emptied.
    m.kurvenlisteClick(1);
    press("Clr");
    EXPECT_EQ(s().FormulaMode, "load");
    EXPECT_EQ(v().list, (QStringList{"A - 1 = ERG1", "C - 1 = ERG1", "A - 1 = ERG1"}));
    EXPECT_EQ(s().StoredFormulaCount, 3);
    EXPECT_FALSE(on(C::clearbtn));
    EXPECT_EQ(entry(2).Text, "C - 1 = ERG1");
    // The operand text is checked beside the formula text, because the whole entry has to move and
    // not just the line shown in the list.
    EXPECT_EQ(entry(2).OperandTexts[0], "C");
    EXPECT_EQ(entry(3).Text, "A - 1 = ERG1");
    const FormulaSlot e4 = entry(4);
    EXPECT_TRUE(e4.empty());
    EXPECT_EQ(e4.Text, "");
    EXPECT_EQ(e4.OperandTexts[0], "");
    EXPECT_EQ(e4.OperandCodes[0], 0);
    // An entry freed by deleting gets the group numbers of an empty formula, 1, 1, 1, whereas "CA"
    // sets these bytes to 0.
    EXPECT_EQ(e4.GroupNumbers, (std::array<std::uint8_t, 3>{1, 1, 1}));
    expectOutsideKept();

    // Deleting every entry leaves nothing to list.
    for (int i = 0; i < 3; ++i) {
        // Row 0 each time: after a deletion the next formula has moved up to it.
        m.kurvenlisteClick(0);
        press("Clr");
    }
    EXPECT_TRUE(v().list.isEmpty());
    // Leaving and loading again reads the file anew, which shows that the emptied entries are also
    // recognised as empty from disk.
    press("Exec");
    press("Load");
    EXPECT_EQ(v().hint, "Keine Formel gespeichert.");
    EXPECT_FALSE(on(C::clearallbtn));
}

TEST_F(StoredFixture, ClearAllEmptiesEveryEntry)
{
    // Entries full of 0xAA, read as five damaged formulas.
    QByteArray b = pattern;
    // The length byte 0xAA is 170 and is read as the capacity of 100, so these entries do not
    // count as empty.
    std::memset(b.data() + kArea, 0xAA, 5 * L::Size);
    dir.write("PROBE.jyr", b);
    press("Load");
    // The list needs the texts alone. Damaged entries are therefore shown and can be deleted;
    // their fields are checked when a formula is run.
    EXPECT_EQ(v().list.size(), 5);
    press("CA");
    const QByteArray after = file();
    for (std::size_t k = 0; k < 5; ++k)
        for (std::size_t i = 0; i < L::Size; ++i) {
            // The old characters stay behind length bytes of 0. A test for zeros throughout the
            // area would be wrong here.
            ASSERT_EQ(static_cast<std::uint8_t>(after[static_cast<qsizetype>(kArea + k * L::Size + i)]), isStringCharacter(i) ? 0xAA : 0)
                << k << " " << i;
        }
    expectOutsideKept();
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(v().listWidth, 97);
    EXPECT_TRUE(on(C::loadbtn));
}

TEST_F(StoredFixture, ADamagedEntrySaysSoWhenItRuns)
{
    QByteArray b = pattern;
    std::memset(b.data() + kArea, 0xAA, L::Size);
    dir.write("PROBE.jyr", b);
    press("Load");
    m.kurvenlisteClick(0);
    press("Exec");
    // Exactly one message must exist before front() is used on the list.
    ASSERT_EQ(dlg.texts().size(), 1);
    EXPECT_TRUE(dlg.texts().front().startsWith("Die gespeicherte Formel")) << dlg.texts().front().toStdString();
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(file(), b) << "the stored formulas stay";
}

// Three stored formulas that build on each other: S1 = A + B, S2 = S1 x 2, S3 = S2 - A.
struct ChainFixture : StoredFixture {
    void SetUp() override
    {
        StoredFixture::SetUp();
        build({"A", "+", "B", "=", "ERG1"});
        // Row 3 is the offered result ERG1 behind the curves A, B and C. The double click opens
        // its name for editing, and the entered name becomes part of the stored formula.
        m.kurvenlisteDblClick(3);
        m.werteingabeeditEnter("S1");
        press("Save");
        // The later formulas name the results of the earlier ones.
        store.slot(1).CurveNames[3] = "S1";
        store.slot(1).CurveCount = 4;
        m.FormActivate();
        build({"S1", "x", "K:2", "=", "ERG1"});
        m.kurvenlisteDblClick(4);
        m.werteingabeeditEnter("S2");
        press("Save");
        store.slot(1).CurveNames[4] = "S2";
        store.slot(1).CurveCount = 5;
        m.FormActivate();
        build({"S2", "-", "A", "=", "ERG1"});
        m.kurvenlisteDblClick(5);
        m.werteingabeeditEnter("S3");
        press("Save");
        ASSERT_EQ(s().StoredFormulaCount, 3);
        ASSERT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join('|').toStdString();
        // Back to the picture of three curves.
        for (int c = 4; c <= 6; ++c)
            store.slot(1).CurveNames[static_cast<std::size_t>(c - 1)] = kEmptyCurveName;
        store.slot(1).CurveCount = 3;
        m.FormActivate();
        // The mode is "nix" here, so "CA" clears the entry line and leaves the three stored
        // formulas alone.
        press("CA");
        // The calls made while the formulas were built are dropped, so a test finds just those it
        // caused.
        host.calls.clear();
    }

    // The order matters: Load fills the list, the selection of three makes the check box
    // available, and only then is it set and the chain started.
    void runAll(bool keep)
    {
        press("Load");
        m.kurvenlisteClick(2, {true, true, true});
        m.setZwergChecked(keep);
        press("Exec");
    }
    std::int32_t at(int i, int c) const { return store.slot(1).ShownData->at(i, c); }
};

TEST_F(ChainFixture, KeptIntermediateResultsBecomeCurves)
{
    runAll(true);
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join('|').toStdString();
    const PictureSlot& t = store.slot(1);
    // S1 and S2 are counted as curves 4 and 5. S3 is not, because the last result waits for the
    // user to choose its place.
    EXPECT_EQ(t.CurveCount, 5);
    EXPECT_EQ(t.CurveNames[3], "S1");
    EXPECT_EQ(t.CurveNames[4], "S2");
    // S1 at sample 1 is 1000 + 4000 = 5000. At sample 3 it is 3000 + 6000 = 9000, so S2 is 18000
    // and S3, with A subtracted, 15000.
    EXPECT_EQ(at(1, 4), 5000);
    EXPECT_EQ(at(3, 5), 18000);
    // The last result is offered for choice.
    EXPECT_EQ(s().FormulaMode, "noactivate");
    EXPECT_EQ(v().formula, "S2 - A = ");
    EXPECT_EQ(v().hint, "Kurve auswählen.");
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C", "S1", "S2", "S3"}));
    EXPECT_FALSE(on(C::execbtn));
    EXPECT_FALSE(v().multiSelect);
    EXPECT_FALSE(v().zwergVisible);
    EXPECT_FALSE(v().zwergChecked);
    EXPECT_TRUE(host.called("editor"));
    // An activation normally rebuilds the dialog. In the mode "noactivate" it must not, or the
    // chosen chain would lose its last step.
    m.FormActivate();
    EXPECT_EQ(v().list.size(), 6) << "the activation keeps the offered result";
    m.kurvenlisteClick(5);
    press("Exec");
    EXPECT_EQ(t.CurveCount, 6);
    EXPECT_EQ(t.CurveNames[5], "S3");
    EXPECT_EQ(at(1, 6), 9000);
    EXPECT_EQ(at(3, 6), 15000);
    EXPECT_EQ(s().FormulaMode, "nix");
}

TEST_F(ChainFixture, WithoutKeptResultsTheScratchCurveCarriesThem)
{
    runAll(false);
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join('|').toStdString();
    const PictureSlot& t = store.slot(1);
    EXPECT_EQ(t.CurveCount, 3) << "intermediate results are not counted";
    // Column 4 lies behind the counted curves. S1 was written there first and then replaced by S2,
    // the last intermediate result, which S3 still has to read.
    EXPECT_EQ(t.CurveNames[3], "S2");
    EXPECT_EQ(at(2, 4), 14000);
    EXPECT_EQ(v().list, (QStringList{"A", "B", "C", "S3"}));
    m.kurvenlisteClick(3);
    press("Exec");
    // The final result goes into the same column it is calculated from: at sample 1, S2 = 10000
    // minus A = 1000 gives 9000. Reading and writing have to go sample by sample for this.
    EXPECT_EQ(t.CurveCount, 4);
    EXPECT_EQ(t.CurveNames[3], "S3");
    EXPECT_EQ(at(1, 4), 9000);
    EXPECT_EQ(at(2, 4), 12000);
}

TEST_F(ChainFixture, MissingCurveEndsTheChainAndKeepsTheStoredFormulas)
{
    const QByteArray before = file();
    // S1 names B, which no longer exists, so the chain stops at its first formula. With no
    // intermediate result so far, the curve count stays at 3.
    store.slot(1).CurveNames[1] = "BB";
    runAll(true);
    EXPECT_EQ(dlg.texts(), QStringList{"Ausführung nicht möglich. Bild nicht vollständig."});
    EXPECT_EQ(store.slot(1).CurveCount, 3);
    EXPECT_EQ(s().FormulaMode, "nix");
    EXPECT_EQ(v().formula, "");
    EXPECT_EQ(file(), before);
}

TEST_F(ChainFixture, RoomForTheResults)
{
    // (curves, kept, formulas chosen (1..3, 4 = a constant one), refused)
    save({"A", "MW", "=", });
    ASSERT_EQ(s().StoredFormulaCount, 4);
    struct Case {
        int curves;
        bool keep;
        std::vector<bool> chosen;
        bool refused;
    };
    // Kept results may fill up to 16 curves: 14 + 3 = 17 is refused, 13 + 3 = 16 is not. Without
    // keeping the limit is 8, and one free column is enough for a chain of three. The last case is
    // refused although it ends in a constant, since S2 before it needs a column that 8 curves do
    // not leave.
    const Case cases[] = {
        {14, true, {true, true, true, false}, true},
        {13, true, {true, true, true, false}, false},
        {13, true, {true, true, true, true}, false},   // the constant result needs no curve
        {14, true, {true, true, false, true}, false},
        {8, false, {true, false, false, false}, true},
        {8, false, {false, false, false, true}, false},
        {7, false, {true, true, true, false}, false},
        {8, false, {false, true, false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.curves << " curves, kept " << c.keep);
        QStringList names{"A", "B", "C"};
        while (names.size() < c.curves)
            names << QStringLiteral("Z%1").arg(names.size());
        fillSlot(store, 1, names, {{1000}, {2000}, {3000}});
        store.slot(1).FileName = dir.file("PROBE.B1");
        m.FormActivate();
        // "CA" ends whatever mode the previous case left. It has to come before Load; after it,
        // the stored formulas the later cases need would be erased.
        press("CA");
        press("Load");
        m.kurvenlisteClick(0, c.chosen);
        m.setZwergChecked(c.keep);
        dlg.clear();
        press("Exec");
        if (c.refused) {
            EXPECT_EQ(dlg.texts(), QStringList{"Zu viele Kurven."});
            EXPECT_EQ(dlg.messages.front().icon, ddc::MsgIcon::Error);
            // Room is checked before anything is calculated: with 14 curves S1 and S2 would still
            // have fitted, yet neither is added.
            EXPECT_EQ(store.slot(1).CurveCount, c.curves);
            EXPECT_EQ(s().FormulaMode, "nix");
        } else {
            EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join('|').toStdString();
            // The mode after an accepted run depends on the last formula, such as "exec" for a
            // constant, so the test asks only that the list was left.
            EXPECT_NE(s().FormulaMode, "load");
        }
    }
}

TEST_F(ChainFixture, OneConstantFormula)
{
    save({"A", "MW", "x", "K:2", "="});
    press("Load");
    m.kurvenlisteClick(3);
    EXPECT_EQ(v().formula, "MW[A] * 2 = ");
    // A constant takes two presses. The first loads the formula and locks the curve list, the
    // second calculates it and puts the number in place of KONSTANTE.
    press("Exec");
    EXPECT_EQ(s().FormulaMode, "exec");
    EXPECT_EQ(v().formula, "MW[A] * 2 = KONSTANTE");
    EXPECT_EQ(v().hint, "Ergebnis berechnen.");
    EXPECT_TRUE(on(C::execbtn));
    EXPECT_FALSE(on(C::kurvenliste));
    EXPECT_TRUE(host.called("redraw 1"));
    // The samples 1000, 2000 and 3000 of A count as 1, 2 and 3. Their sum 6 divided by 8 is 0.75,
    // and twice that is 1.5.
    press("Exec");
    // (1 + 2 + 3) / 8 x 2
    EXPECT_EQ(v().formula, "MW[A] * 2 = 1.5");
    EXPECT_EQ(s().FormulaMode, "nix");
}

} // namespace
} // namespace qvxview::test
