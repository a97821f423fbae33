/*
 * Checks how printPages splits source lines into pages, by comparing whole pages with the expected
 * text, heading included.
 */
#include "zeptor/editor/printlayout.h"

#include <gtest/gtest.h>

using namespace zeptor;

TEST(PrintLayout, HeadingOnEveryPageAndTheMargin)
{
    PrintOptions o;
    o.leftMargin = 2;
    // The page length of 4 includes the heading and the blank line, leaving two source lines a
    // page.
    const auto pages = printPages({"EING;A1", "PSUM;A1", "ENDE"}, 0, o, "PROG.DDT", "20.12.2010", 4);
    const QString heading1 = "  20.12.2010  PROG.DDT" + QString(26, ' ') + "Seite: 1";
    const QString heading2 = "  20.12.2010  PROG.DDT" + QString(26, ' ') + "Seite: 2";
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (QStringList{heading1, " ", "  EING;A1", "  PSUM;A1"}));
    EXPECT_EQ(pages[1], (QStringList{heading2, " ", "  ENDE"}));
}

TEST(PrintLayout, LineNumbersCountFromZeroOfTheFileAndNoHeading)
{
    PrintOptions o;
    o.leftMargin = 0;
    o.heading = false;
    o.lineNumbers = true;
    const auto pages = printPages({"B", "C"}, 7, o, "X", "d", 60);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (QStringList{"7 B", "8 C"}));
    // Two lines exactly fill a page of 2; no empty page follows.
    EXPECT_EQ(printPages({"A", "B"}, 0, o, "X", "d", 2).size(), 1u);
}
