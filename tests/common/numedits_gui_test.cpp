// The numeric fields driven by keys as a user types: filters, values on every change, masks.

#include "common/ui/numedits.h"

#include "tests/support/testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace ddc;

TEST(NumEdits, RealFieldTypedKeys)
{
    TEditReal e;
    int changes = 0;
    long double seen = -1;
    // A receiver of textChanged() reads the value already converted.
    QObject::connect(&e, &QLineEdit::textChanged, [&] { seen = e.WertReal(); });
    QObject::connect(&e, &TEditReal::Change, [&] { ++changes; });
    QTest::keyClicks(&e, "1.5.e2E3");   // the second point and the small "e" are dropped
    EXPECT_EQ(e.text(), "1.52E3");
    EXPECT_EQ(e.WertReal(), 1520.0L);
    EXPECT_EQ(seen, 1520.0L);
    EXPECT_FALSE(e.ConvError());
    EXPECT_EQ(changes, 6);
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "1.52E");
    EXPECT_TRUE(e.ConvError());
    EXPECT_EQ(e.WertReal(), 0.0L);
    e.clear();
    EXPECT_FALSE(e.ConvError());
    QTest::keyClicks(&e, "-.5x,");
    EXPECT_EQ(e.text(), "-.5");
    EXPECT_EQ(e.WertReal(), -0.5L);
}

TEST(NumEdits, IntFieldTypedKeys)
{
    TEditInt e(QStringLiteral("1"));
    EXPECT_EQ(e.Wert(), 1);
    e.selectAll();
    QTest::keyClicks(&e, "-12a.5 ");
    EXPECT_EQ(e.text(), "-125");
    EXPECT_EQ(e.Wert(), -125);
    e.selectAll();
    QTest::keyClicks(&e, "-");
    EXPECT_TRUE(e.ConvError());
    EXPECT_EQ(e.Wert(), 0);
    e.setText("99999999999");
    EXPECT_TRUE(e.ConvError());
}

TEST(NumEdits, HexFieldMaskAndKeys)
{
    THexEdit e;
    e.setGroups(2);
    e.setDigitsPerGroup(2);
    EXPECT_EQ(e.EditMask(), ">aa aa;1;0");
    EXPECT_EQ(e.Text(), "00 00");
    EXPECT_EQ(e.GetGroupString(1), "00");
    e.setFocus();
    e.setCursorPosition(0);
    QTest::keyClicks(&e, "1g2f");        // "g" is no hexadecimal digit; "f" becomes "F"
    EXPECT_EQ(e.Text(), "12 F0");
    EXPECT_EQ(e.GetGroupString(2), "F0");
    QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);   // Ctrl+A is dropped: nothing selected
    EXPECT_FALSE(e.hasSelectedText());

    e.SetGroupString(2, QStringLiteral("abc"));   // wrong length: nothing changes
    EXPECT_EQ(e.Text(), "12 F0");
    e.SetGroupString(2, QStringLiteral("7e"));
    EXPECT_EQ(e.Text(), "12 7E");

    // A fixed group shows its digits and takes no keys: typing goes on in the next group.
    e.SetGroupString(1, QStringLiteral("a0"), true);
    EXPECT_EQ(e.EditMask(), ">\\A\\0 aa;1;0");
    EXPECT_EQ(e.Text(), "A0 7E");
    e.setCursorPosition(0);
    QTest::keyClicks(&e, "55");
    EXPECT_EQ(e.Text(), "A0 55");
    e.SetGroupString(1, QStringLiteral("12"), false);
    EXPECT_EQ(e.Text(), "12 55");
    e.setCursorPosition(0);
    QTest::keyClicks(&e, "9");
    EXPECT_EQ(e.Text(), "92 55");

    // A new group count clears the text.
    e.setGroups(3);
    EXPECT_EQ(e.Text(), "00 00 00");
}

TEST(NumEdits, PastedJunkBecomesBlankPlaces)
{
    THexEdit e;
    e.setGroups(2);
    e.setDigitsPerGroup(2);
    e.setFocus();
    e.setCursorPosition(0);
    QApplication::clipboard()->setText(QStringLiteral("1?2x"));
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    // Each pasted character keeps its place; junk leaves its place without a digit ("0").
    EXPECT_EQ(e.Text(), "10 20");
    EXPECT_EQ(e.GetGroupString(1), "10");

    TDualEdit d;
    d.setGroups(2);
    d.setDigitsPerGroup(4);
    EXPECT_EQ(d.EditMask(), "9999 9999;1;0");
    d.setFocus();
    d.setCursorPosition(0);
    QTest::keyClicks(&d, "10210");       // "2" is no base-2 digit
    EXPECT_EQ(d.Text(), "1010 0000");
    QApplication::clipboard()->setText(QStringLiteral("1 11"));
    d.setCursorPosition(0);
    QTest::keyClick(&d, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d.Text(), "1011 0000");
}
