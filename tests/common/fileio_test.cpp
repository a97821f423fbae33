/*
 * Copies files inside a temporary folder and compares the result byte for byte, then provokes
 * failures on the source and the destination side and checks the returned flag, the German message
 * and the untouched target.
 */
#include "common/fileio.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(CopyFile, CopiesEveryByteOfALargeFile)
{
    ddc::test::TempDir tmp;
    QByteArray data(200000, Qt::Uninitialized);
    // The i / 977 term shifts the sequence, which would otherwise repeat after 256 bytes and could
    // hide a misplaced chunk.
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 + i / 977);
    const QString src = tmp.write("quelle.bin", data);
    tmp.write("ziel.bin", "alter Inhalt, länger als nichts");
    QString error;
    ASSERT_TRUE(ddc::CopyFile(src, tmp.file("ziel.bin"), &error)) << error.toStdString();
    EXPECT_EQ(tmp.read("ziel.bin"), data);
    // An empty source gives an empty copy.
    tmp.write("leer", QByteArray());
    // The target still holds 200000 bytes, so this also shows that old content is cut off.
    ASSERT_TRUE(ddc::CopyFile(tmp.file("leer"), tmp.file("ziel.bin")));
    EXPECT_EQ(QFileInfo(tmp.file("ziel.bin")).size(), 0);
}

TEST(CopyFile, ReportsWhatCannotBeReadOrWrittenAndLeavesTheDestination)
{
    ddc::test::TempDir tmp;
    tmp.write("ziel.bin", "bleibt");
    QString error;
    EXPECT_FALSE(ddc::CopyFile(tmp.file("fehlt.bin"), tmp.file("ziel.bin"), &error));
    EXPECT_TRUE(error.startsWith("Die Datei \"" + tmp.file("fehlt.bin") + "\" kann nicht gelesen werden:\r")) << error.toStdString();
    EXPECT_EQ(tmp.read("ziel.bin"), QByteArray("bleibt"));

    // A folder exists but cannot be read as a file, so the copy must fail before the target is
    // touched.
    QDir().mkpath(tmp.file("ordner"));
    EXPECT_FALSE(ddc::CopyFile(tmp.file("ordner"), tmp.file("ziel.bin"), &error));
    EXPECT_EQ(tmp.read("ziel.bin"), QByteArray("bleibt"));

    const QString src = tmp.write("quelle.bin", "neu");
    EXPECT_FALSE(ddc::CopyFile(src, tmp.file("gibt es nicht/ziel.bin"), &error));
    EXPECT_TRUE(error.startsWith("Die Datei \"" + tmp.file("gibt es nicht/ziel.bin") + "\" kann nicht geschrieben werden:\r"))
        << error.toStdString();
}

} // namespace
