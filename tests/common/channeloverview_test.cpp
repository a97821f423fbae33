// The channel overview ".ko0": what a line the file lacks reads as, and the bytes written back.
#include "common/channeloverview.h"

#include <gtest/gtest.h>

using namespace ddc;

TEST(ChannelOverview, MissingLinesReadAsAsked)
{
    const QByteArray text = "05.06. 07:08 Uhr**\r\n\xc4nderung\n";
    const ChannelOverview undated = parseChannelOverview(text);
    const ChannelOverview empty = parseChannelOverview(text, QString());
    for (const ChannelOverview& l : {undated, empty}) {
        EXPECT_EQ(l[0], "05.06. 07:08 Uhr**");
        EXPECT_EQ(l[1], QString::fromUtf8("Änderung"));
    }
    for (int c = 2; c < 5; ++c) {
        EXPECT_EQ(undated[static_cast<std::size_t>(c)], "00.00. 00:00 Uhr");
        EXPECT_TRUE(empty[static_cast<std::size_t>(c)].isEmpty());
    }
    // Lines after the fifth are not kept; every line is written with CR LF in Windows-1252.
    const ChannelOverview six = parseChannelOverview("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", QString());
    EXPECT_EQ(channelOverviewText(six), QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n"));
    EXPECT_EQ(channelOverviewText(empty), QByteArray("05.06. 07:08 Uhr**\r\n\xc4nderung\r\n\r\n\r\n\r\n"));
    EXPECT_TRUE(channelEnded(empty[0]));
    EXPECT_FALSE(channelEnded(empty[1]));
}
