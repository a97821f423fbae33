// The numeric fields' rules without widgets: key filters, conversion on change, the digit-group
// masks and texts, and the byte conversions with their messages.

#include "common/numedit.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace ddc;

TEST(NumEdit, RealFieldKeyFilter)
{
    const struct {
        const char* text;
        char16_t key;
        bool passes;
    } cases[] = {
        {"", u'7', true},  {"", u'-', true},  {"", u'E', true},  {"", u'e', false}, {"", kBackspace, true},
        {"1", u'.', true}, {"1.5", u'.', false},                  // a second point is dropped
        {"", u',', false}, {"", u'+', false}, {"", u'x', false}, {"", u' ', false},
        {"", u'\u0663', false},                                   // a digit of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(realFieldKeyPasses(QChar(c.key), QString::fromLatin1(c.text)), c.passes) << c.text << " + " << int(c.key);
}

TEST(NumEdit, IntFieldKeyFilter)
{
    for (char16_t k : {u'0', u'9', u'-', kBackspace})
        EXPECT_TRUE(intFieldKeyPasses(QChar(k))) << int(k);
    for (char16_t k : {u'.', u'E', u'+', u'a', u' '})
        EXPECT_FALSE(intFieldKeyPasses(QChar(k))) << int(k);
}

TEST(NumEdit, RealFieldConvertsOnEveryChange)
{
    const struct {
        const char* text;
        long double value;
        bool error;
    } cases[] = {
        {"1E3", 1000.0L, false},
        {"-2.5", -2.5L, false},
        {".5", 0.5L, false},
        {"1.", 1.0L, false},
        {"1E-7", 1e-7L, false},
        {"1E", 0.0L, true},       // an unfinished exponent
        {"-", 0.0L, true},
        {".", 0.0L, true},
        {"1.5E3.", 0.0L, true},
        {"1,5", 0.0L, true},      // the comma is no decimal separator, whatever the locale
        {"E5", 0.0L, true},       // no number either: not the last good value
        {"1E5000", 0.0L, true},   // beyond the extended range
    };
    for (const auto& c : cases) {
        RealFieldValue f;
        f.value = 42;
        convertRealField(QString::fromLatin1(c.text), f);
        EXPECT_EQ(f.convError, c.error) << c.text;
        EXPECT_EQ(f.value, c.value) << c.text;
    }
}

TEST(NumEdit, ClearingAFieldKeepsItsValueAndClearsTheError)
{
    RealFieldValue r;
    convertRealField(QStringLiteral("2.5"), r);
    convertRealField(QStringLiteral("2.5E"), r);
    EXPECT_TRUE(r.convError);
    convertRealField(QString(), r);
    EXPECT_FALSE(r.convError);
    EXPECT_EQ(r.value, 0.0L);   // the error set it to 0; clearing keeps that

    IntFieldValue i;
    convertIntField(QStringLiteral("17"), i);
    convertIntField(QString(), i);
    EXPECT_FALSE(i.convError);
    EXPECT_EQ(i.value, 17);
}

TEST(NumEdit, IntFieldConvertsDecimalIntegersOf32Bits)
{
    const struct {
        const char* text;
        std::int32_t value;
        bool error;
    } cases[] = {
        {"2500", 2500, false},
        {"-7", -7, false},
        {"007", 7, false},
        {"2147483647", 2147483647, false},
        {"-2147483648", -2147483647 - 1, false},
        {"2147483648", 0, true},
        {"99999999999999999999", 0, true},   // never wraps
        {"-", 0, true},
        {"1.5", 0, true},
        {"$FF", 0, true},                    // decimal only
        {"1 ", 0, true},
    };
    for (const auto& c : cases) {
        IntFieldValue f;
        f.value = 9;
        convertIntField(QString::fromLatin1(c.text), f);
        EXPECT_EQ(f.convError, c.error) << c.text;
        EXPECT_EQ(f.value, c.value) << c.text;
    }
}

TEST(DigitGroups, MasksOfBothBases)
{
    DigitGroupMask hex(DigitBase::Hex);
    EXPECT_EQ(hex.EditMask(), "");             // no groups yet: no mask
    EXPECT_TRUE(hex.setGroups(2));
    EXPECT_EQ(hex.EditMask(), "");             // no digits per group yet
    hex.setDigitsPerGroup(2);
    EXPECT_EQ(hex.EditMask(), ">aa aa;1;0");
    EXPECT_EQ(hex.inputMask(), ">hh hh;0");
    EXPECT_EQ(hex.emptyText(), "00 00");
    EXPECT_EQ(hex.textLength(), 5);
    EXPECT_FALSE(hex.setGroups(2));            // the same count changes nothing

    DigitGroupMask dual(DigitBase::Dual);
    dual.setGroups(2);
    dual.setDigitsPerGroup(8);
    EXPECT_EQ(dual.EditMask(), "99999999 99999999;1;0");
    EXPECT_EQ(dual.inputMask(), "bbbbbbbb bbbbbbbb;0");
    EXPECT_EQ(dual.emptyText(), "00000000 00000000");
    dual.setGroups(0);
    EXPECT_EQ(dual.EditMask(), "");
}

TEST(DigitGroups, GroupStringsByPosition)
{
    DigitGroupMask m(DigitBase::Hex);
    m.setGroups(3);
    m.setDigitsPerGroup(2);
    QString t = m.emptyText();
    EXPECT_EQ(m.GetGroupString(t, 2), "00");   // an untouched group
    EXPECT_EQ(m.GetGroupString(t, 0), "");
    EXPECT_EQ(m.GetGroupString(t, 4), "");

    EXPECT_TRUE(m.SetGroupString(t, 2, QStringLiteral("a7")));
    EXPECT_EQ(t, "00 A7 00");
    EXPECT_TRUE(m.SetGroupString(t, 3, QStringLiteral("gZ")));   // invalid digits become blanks
    EXPECT_EQ(t, "00 A7   ");
    EXPECT_EQ(m.GetGroupString(t, 3), "  ");

    // Wrong length or group: nothing changes.
    for (const auto& [k, s] : std::vector<std::pair<int, QString>>{{1, "1"}, {1, "123"}, {0, "12"}, {4, "12"}})
        EXPECT_FALSE(m.SetGroupString(t, k, s)) << k << " " << s.toStdString();
    EXPECT_EQ(t, "00 A7   ");

    DigitGroupMask d(DigitBase::Dual);
    d.setGroups(2);
    d.setDigitsPerGroup(4);
    QString b = d.emptyText();
    EXPECT_TRUE(d.SetGroupString(b, 2, QStringLiteral("1021")));
    EXPECT_EQ(b, "0000 10 1");
}

TEST(DigitGroups, FixedGroupsAreLiteralsOfTheMask)
{
    DigitGroupMask m(DigitBase::Hex);
    m.setGroups(2);
    m.setDigitsPerGroup(2);
    QString t = QStringLiteral("12 34");
    ASSERT_TRUE(m.SetGroupString(t, 1, QStringLiteral("a0"), true));
    EXPECT_EQ(t, "A0 34");
    EXPECT_EQ(m.EditMask(), ">\\A\\0 aa;1;0");    // "A" and "0" mean places: escaped
    EXPECT_EQ(m.inputMask(), ">\\A\\0 hh;0");
    EXPECT_TRUE(m.isFixed(1));
    EXPECT_FALSE(m.isEditablePlace(0));
    EXPECT_FALSE(m.isEditablePlace(2));            // the blank between the groups
    EXPECT_TRUE(m.isEditablePlace(3));
    EXPECT_FALSE(m.SetGroupString(t, 1, QStringLiteral("FF")));   // a fixed group keeps its digits
    EXPECT_EQ(t, "A0 34");

    ASSERT_TRUE(m.SetGroupString(t, 2, QStringLiteral("9C"), true));
    EXPECT_EQ(m.EditMask(), ">\\A\\0 \\9\\C;1;0");
    ASSERT_TRUE(m.SetGroupString(t, 1, QStringLiteral("BD"), true));
    EXPECT_EQ(m.EditMask(), ">BD \\9\\C;1;0");      // "B" and "D" are no mask characters there
    EXPECT_EQ(m.inputMask(), ">\\B\\D \\9C;0");     // but "B" and "D" are in Qt's notation

    // Made editable again: placeholders back, the text holds s, the other group stays fixed.
    ASSERT_TRUE(m.SetGroupString(t, 1, QStringLiteral("5e"), false));
    EXPECT_EQ(t, "5E 9C");
    EXPECT_EQ(m.EditMask(), ">aa \\9\\C;1;0");
    EXPECT_FALSE(m.isFixed(1));

    // A new mask fixes nothing.
    m.setDigitsPerGroup(2);
    EXPECT_EQ(m.EditMask(), ">aa aa;1;0");

    DigitGroupMask d(DigitBase::Dual);
    d.setGroups(2);
    d.setDigitsPerGroup(2);
    QString b = d.emptyText();
    ASSERT_TRUE(d.SetGroupString(b, 2, QStringLiteral("01"), true));
    EXPECT_EQ(d.EditMask(), "99 \\01;1;0");
    EXPECT_EQ(d.inputMask(), "bb \\01;0");
    EXPECT_EQ(d.emptyText(), "00 01");
}

TEST(DigitGroups, KeyFilterAndPaste)
{
    DigitGroupMask hex(DigitBase::Hex);
    hex.setGroups(2);
    hex.setDigitsPerGroup(2);
    for (char16_t k : {u'0', u'9', u'a', u'F', char16_t(3), char16_t(13), char16_t(22), char16_t(24), char16_t(26), char16_t(27)})
        EXPECT_TRUE(hex.keyPasses(QChar(k))) << int(k);
    for (char16_t k : {u'g', u'G', u' ', u'-', char16_t(1), char16_t(8)})
        EXPECT_FALSE(hex.keyPasses(QChar(k))) << int(k);
    DigitGroupMask dual(DigitBase::Dual);
    EXPECT_TRUE(dual.keyPasses(QLatin1Char('1')));
    EXPECT_FALSE(dual.keyPasses(QLatin1Char('2')));
    EXPECT_FALSE(dual.keyPasses(QLatin1Char('A')));

    EXPECT_EQ(hex.cleanPasted(QStringLiteral("1g Zb")), "1    ");   // capitals only after a paste

    const struct {
        const char* text;
        int pos;
        const char* pasted;
        const char* result;
    } pastes[] = {
        {"00 00", 0, "1?23", "1  23"},     // junk keeps its place and becomes a blank
        {"00 00", 0, "12 34", "12 34"},    // the pasted blank falls on the blank between groups
        {"00 00", 0, "123456", "12 34"},   // what does not fit is dropped
        {"00 00", 1, "ab", "0A B0"},       // in capitals, over the blank between the groups
        {"00 00", 4, "x", "00 0 "},
    };
    for (const auto& p : pastes)
        EXPECT_EQ(hex.pasteInto(QString::fromLatin1(p.text), p.pos, QString::fromLatin1(p.pasted)), QString::fromLatin1(p.result))
            << p.pasted << " at " << p.pos;

    QString t = hex.emptyText();
    hex.SetGroupString(t, 1, QStringLiteral("AB"), true);
    EXPECT_EQ(hex.pasteInto(t, 0, QStringLiteral("12")), "AB 12");   // a fixed group is passed over
}

TEST(ByteConversions, HexDualAndBack)
{
    const struct {
        const char* text;
        int value;
    } hex[] = {{" ff ", 255}, {"0", 0}, {"", 0}, {"a", 10}, {"1F", 31}, {"00000000000000000000FF", 255}};
    for (const auto& c : hex)
        EXPECT_EQ(HexToByte(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(DualToByte(QStringLiteral("11111111")), 255);
    EXPECT_EQ(DualToByte(QStringLiteral(" 101 ")), 5);
    EXPECT_EQ(ByteToDual(5), "00000101");
    EXPECT_EQ(ByteToDual(128), "10000000");
    EXPECT_EQ(ByteToDual(0), "00000000");
    EXPECT_EQ(ByteToDual(255), "11111111");
}

TEST(ByteConversions, ErrorsWithTheirTexts)
{
    auto convError = [](auto f, const char* text) {
        try {
            f(QString::fromLatin1(text));
        } catch (const ConvertError& e) {
            return e.message();
        } catch (...) {
            return QStringLiteral("other");
        }
        return QStringLiteral("none");
    };
    auto rangeError = [](auto f, const char* text) {
        try {
            f(QString::fromLatin1(text));
        } catch (const RangeError& e) {
            return e.message();
        } catch (...) {
            return QStringLiteral("other");
        }
        return QStringLiteral("none");
    };
    EXPECT_EQ(convError(HexToByte, " 1g "), "Umwandlungsfehler: \"1G\" ist keine Hexadezimalzahl");
    EXPECT_EQ(convError(DualToByte, "12"), "Umwandlungsfehler: \"12\" ist keine Dualzahl");
    EXPECT_EQ(convError(DualToByte, "1a"), "Umwandlungsfehler: \"1a\" ist keine Dualzahl");
    EXPECT_EQ(rangeError(HexToByte, "100"), "Bereichsüberschreitung: \"100\" ist keine 8-Bit-Zahl");
    EXPECT_EQ(rangeError(DualToByte, "100000000"), "Bereichsüberschreitung: \"100000000\" ist keine 8-Bit-Zahl");
    // 16^16 and 2^64 are 0 modulo 2^64: a long text must not wrap to a small value.
    EXPECT_EQ(rangeError(HexToByte, "10000000000000000"), "Bereichsüberschreitung: \"10000000000000000\" ist keine 8-Bit-Zahl");
    EXPECT_EQ(rangeError(HexToByte, "1000000000000000000000000000000000000000"),
              "Bereichsüberschreitung: \"1000000000000000000000000000000000000000\" ist keine 8-Bit-Zahl");
    EXPECT_EQ(rangeError(DualToByte, "10000000000000000000000000000000000000000000000000000000000000000"),
              "Bereichsüberschreitung: \"10000000000000000000000000000000000000000000000000000000000000000\" ist keine 8-Bit-Zahl");
}
