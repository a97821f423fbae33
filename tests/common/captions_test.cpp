/*
 * Loads numbered caption lines from a file or a string and asks for them by number, with the text
 * to fall back on passed in each query.
 */
#include "common/captions.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace ddc;

TEST(Captions, LineNReplacesCaptionNAndMissingLinesKeepTheGerman)
{
    ddc::test::TempDir d;
    // The literal is split after 0xD6, the Windows-1252 Ö, because the hex escape would otherwise
    // swallow the letters ff.
    d.write("ddc_main.ENG", "&File\r\n&New\r\n\xD6" "ffnen\n");
    CaptionFile c = CaptionFile::load(d.path(), "DDC_Main.eng", 50);
    ASSERT_TRUE(c.loaded());
    EXPECT_EQ(c.text(1, "&Datei"), "&File");
    EXPECT_EQ(c.text(2, "&Neu"), "&New");
    EXPECT_EQ(c.text(3, "x"), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(c.text(4, "&Projekt"), "&Projekt");
    // Numbering starts at 1, so 0 falls back.
    EXPECT_EQ(c.text(0, "null"), "null");
}

TEST(Captions, AMissingFileKeepsEverythingAndLinesBeyondTheLimitAreUnused)
{
    ddc::test::TempDir d;
    CaptionFile none = CaptionFile::load(d.path(), "Visualis.eng");
    EXPECT_FALSE(none.loaded());
    EXPECT_EQ(none.text(1, "Datei"), "Datei");
    CaptionFile limited = CaptionFile::fromText("a\r\nb\r\nc\r\n", 2);
    EXPECT_EQ(limited.text(2, "-"), "b");
    EXPECT_EQ(limited.text(3, "-"), "-");
}
