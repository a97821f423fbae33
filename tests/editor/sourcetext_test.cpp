/*
 * Follows a source text from its file bytes to the editor's lines and back, then onto the disk.
 * The conversion cases need no files: bytes become memo text, the text is split at LF, and the
 * lines turn into bytes again with CR LF ends. The saving cases each work in their own temporary
 * directory and check the source and its backup after saveSourceFile, on success and on failure.
 */
#include "common/fileio.h"
#include "tests/support/testutil.h"
#include "zeptor/editor/sourcetext.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zeptor;
using ddc::test::TempDir;

namespace {

/// What a plain-text control holds after loading: the memo text split into its lines.
QStringList blocksOf(const QByteArray& file)
{
    // Text that ends in a line end gives an empty last element: "A\n" becomes "A" and "".
    // bytesFromMemoLines writes no line end for that element, which is why an empty file stays
    // empty.
    return memoTextFromBytes(file).split(QLatin1Char('\n'));
}

} // namespace

TEST(SourceText, LoadAndSaveGiveTheFileBackWithCrLfEverywhere)
{
    struct Case {
        QByteArray file;
        QByteArray saved;
    };
    const Case cases[] = {
        {"EING;A1\r\nENDE\r\n", "EING;A1\r\nENDE\r\n"},
        {"EING;A1\nENDE\n", "EING;A1\r\nENDE\r\n"},          // LF lines get CR LF
        {"EING;A1\rENDE", "EING;A1\r\nENDE\r\n"},            // a lone CR ends a line too
        {"ENDE", "ENDE\r\n"},                                // the last line gets its line end
        {"", ""},
        {"\r\n", "\r\n"},
        {"A\r\n\r\n", "A\r\n\r\n"},                          // an empty last line stays
        {"A\r\n\n\rB", "A\r\n\r\n\r\nB\r\n"},
        {"\tTAB;\x1a\r\n", "\tTAB;\x1a\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesFromMemoLines(blocksOf(c.file)), c.saved) << ddc::test::hex(c.file);
}

TEST(SourceText, EveryWindows1252ByteSurvivesTheRoundTrip)
{
    QByteArray all;
    for (int b = 0x20; b < 0x100; ++b)
        all.append(static_cast<char>(b));
    // The bytes must end in CR LF, since saving adds a missing line end and the comparison would
    // fail. 0x81, 0x8d, 0x8f, 0x90 and 0x9d have no character in Windows-1252 and still have to
    // come back unchanged.
    all += "\r\n\xe4\xf6\xfc\xc4\xd6\xdc\xdf \x80 \xa0 \x81\x8d\x8f\x90\x9d\r\n";
    EXPECT_EQ(bytesFromMemoLines(blocksOf(all)), all);
    EXPECT_EQ(memoTextFromBytes("Ma\xdf\r\n"), QStringLiteral("Maß\n"));
}

TEST(SourceText, SourceLinesAndCp1252Check)
{
    EXPECT_EQ(sourceLines("A\r\nB\r\n"), (QStringList{"A", "B"}));
    EXPECT_EQ(sourceLines("A\nB"), (QStringList{"A", "B"}));
    // Unlike blocksOf, which yields one empty line here, an empty file has no source lines.
    EXPECT_TRUE(sourceLines("").isEmpty());
    EXPECT_TRUE(fitsCp1252(QStringLiteral("Größe € ?")));
    EXPECT_FALSE(fitsCp1252(QStringLiteral("Pfeil →")));
}

TEST(SourceText, SaveKeepsThePreviousContentsAsBak)
{
    TempDir dir;
    const QString src = dir.write("PROG.ddt", "ALT1\r\n");
    QString error;
    ASSERT_TRUE(saveSourceFile(src, "NEU1\r\n", &error)) << error.toStdString();
    EXPECT_EQ(dir.read("PROG.ddt"), "NEU1\r\n");
    EXPECT_EQ(dir.read("PROG.BAK"), "ALT1\r\n");
    // The next save replaces the older backup.
    ASSERT_TRUE(saveSourceFile(src, "NEU2\r\n", &error));
    EXPECT_EQ(dir.read("PROG.ddt"), "NEU2\r\n");
    EXPECT_EQ(dir.read("PROG.BAK"), "NEU1\r\n");
    // A new file has nothing to back up.
    ASSERT_TRUE(saveSourceFile(dir.file("NEU.ddt"), "X\r\n", &error));
    EXPECT_FALSE(QFileInfo::exists(dir.file("NEU.BAK")));
}

TEST(SourceText, AnExistingBackupIsReplacedWhateverTheCaseOfItsName)
{
    TempDir dir;
    const QString src = dir.write("prog.ddt", "ALT\r\n");
    dir.write("prog.bak", "VIEL ALT\r\n");
    // A new backup gets the ending .BAK, but one that exists under another case is reused, so no
    // second backup appears beside it.
    EXPECT_EQ(backupPath(src), dir.file("prog.bak"));
    ASSERT_TRUE(saveSourceFile(src, "NEU\r\n", nullptr));
    EXPECT_EQ(dir.read("prog.bak"), "ALT\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(SourceText, ASourceNamedBakIsSavedWithoutBackingItUpOverItself)
{
    TempDir dir;
    const QString src = dir.write("X.BAK", "ALT\r\n");
    ASSERT_TRUE(saveSourceFile(src, "NEU\r\n", nullptr));
    EXPECT_EQ(dir.read("X.BAK"), "NEU\r\n");
}

TEST(SourceText, ABackupThatCannotBeWrittenLeavesTheSourceAsItWas)
{
    TempDir dir;
    const QString src = dir.write("PROG.ddt", "ALT\r\n");
    ASSERT_TRUE(QDir().mkpath(dir.file("PROG.BAK")));  // a directory where the backup would go
    QString error;
    EXPECT_FALSE(saveSourceFile(src, "NEU\r\n", &error));
    EXPECT_TRUE(error.startsWith("Die Sicherungsdatei \"" + dir.file("PROG.BAK") + "\" kann nicht geschrieben werden:\r"))
        << error.toStdString();
    // The backup comes before the source is written, so its failure leaves the old contents in
    // place.
    EXPECT_EQ(dir.read("PROG.ddt"), "ALT\r\n");
}
