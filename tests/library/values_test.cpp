// The value rules of the parameter kinds: what a kind-R field shows and stores, the default values
// of a new set, the shown names.

#include "zeptor/library/paramvalues.h"

#include <gtest/gtest.h>

using namespace zeptor;

TEST(RealValues, TheFieldShowsValueTimesNormInThreeRoundingBands)
{
    struct Case {
        const char* wert;
        const char* norm;
        const char* shown;
        bool editable;
    };
    const Case cases[] = {
        {"2.5E-01", "4", "1", true},
        {"1,5", "1", "1.5", true},              // the first comma is the point
        {"3", "0,5", "1.5", true},
        {"0.123456789", "1", "0.1234568", true}, // below 10: 7 decimals, 10 digits
        {"-0.5", "2", "-1", true},
        {"-4000.123456789", "1", "-4000.123457", true},  // negatives stay in the first band
        {"0.00000004", "1", "0", true},
        {"5", "2", "10", true},                  // from 10: 5 decimals, 8 digits
        {"12.3456789", "1", "12.34568", true},
        {"999.999996", "1", "1000", true},
        {"1234.56789", "1", "1234.57", true},    // from 1000: 3 decimals, 6 digits
        {"1234567.8", "1", "1.23457E6", true},
        {"abc", "1", "abc", true},               // no number: shown as stored
        {"", "1", "", true},
        {"1", "0", "1", false},                  // no usable norm: shown as stored, read-only
        {"1", "x", "1", false},
        {"1", "", "1", false},
    };
    for (const Case& c : cases) {
        const RealFieldText t = realFieldText(QString::fromLatin1(c.wert), QString::fromLatin1(c.norm));
        EXPECT_EQ(t.text, QString::fromLatin1(c.shown)) << c.wert << " × " << c.norm;
        EXPECT_EQ(t.editable, c.editable) << c.wert << " × " << c.norm;
    }
}

TEST(RealValues, TheStoredValueIsFieldDividedByNormWithTwelveDigits)
{
    struct Case {
        long double field;
        const char* norm;
        const char* stored;
    };
    const Case cases[] = {
        {1.25L, "1", "1.25000000000E+00"},
        {1.0L, "4", "2.50000000000E-01"},
        {-3.0L, "0,5", "-6.00000000000E+00"},
        {12345.0L, "1", "1.23450000000E+04"},
        {0.0L, "2", "0.00000000000E+00"},
        {1e-120L, "1", "1.00000000000E-120"},
        {2.0L, "0", ""},
        {2.0L, "Norm", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(realStoreText(c.field, QString::fromLatin1(c.norm)), QString::fromLatin1(c.stored)) << c.stored;
}

TEST(ParameterValues, DefaultsByKindAndShownNames)
{
    struct Case {
        const char* art;
        const char* value;   // nullptr: keeps its value
    };
    for (const Case& c : {Case{"B", "!;"}, Case{"E", "!;"}, Case{"e", "!;"}, Case{"I", "0"}, Case{"r", "0"}, Case{"K", "!;\xfc"},
                          Case{"X", nullptr}, Case{"", nullptr}}) {
        TParameter p;
        p.art = QString::fromLatin1(c.art);
        const std::optional<QString> v = defaultValue(p);
        ASSERT_EQ(v.has_value(), c.value != nullptr) << c.art;
        if (v)
            EXPECT_EQ(*v, QString::fromLatin1(c.value)) << c.art;
    }
    EXPECT_EQ(shownName("Kanal<j/n> weiter"), "Kanal");
    EXPECT_EQ(shownName("Pumpe <j/n>"), "Pumpe ");
    EXPECT_EQ(shownName("Sollwert"), "Sollwert");
    EXPECT_EQ(valueOn(), "  ");
    EXPECT_EQ(valueOff(), "!;");
}
