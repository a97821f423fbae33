/*
 * Converts between Windows-1252 bytes and Unicode text, checking that bytes survive both ways and
 * that unmappable characters are replaced one for one.
 */
#include "common/cp1252.h"

#include <gtest/gtest.h>

using namespace ddc;

TEST(Cp1252, GermanTextAndTheEuroSign)
{
    const std::string bytes = "\xC4nderung \xDF \x80 \xFC";
    const QString text = fromCp1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Änderung ß € ü"));
    EXPECT_EQ(toCp1252(text), bytes);
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    // The range includes bytes such as 0x81, to which Windows-1252 assigns no character.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(toCp1252(QString::fromUtf8("a☃b")), "a?b");
    EXPECT_EQ(toCp1252(QString::fromUtf8("\u0100")), "?");
}
