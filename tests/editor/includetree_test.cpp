/*
 * Small projects of include files are written into a temporary directory, and the tree that
 * buildIncludeTree makes of them is compared with indented text. The reader callback handed to the
 * builder logs a name for each read, so a case can check how often a file was opened as well as
 * where it stands in the tree. The other cases pass literal lines to the text functions for
 * include names, item texts and module listings, and need no files.
 */
#include "tests/support/testutil.h"
#include "zeptor/editor/includetree.h"
#include "zeptor/editor/sourcetext.h"

#include "common/fileio.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

struct Project {
    ddc::test::TempDir dir;
    QStringList reads;
    // Parent directories are made first, so a name such as sub/deep.ddt works in a fresh
    // directory.
    QString put(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(dir.file(name)).absolutePath());
        return dir.write(name, text);
    }
    IncludeTree tree(const QString& root)
    {
        return buildIncludeTree(dir.file(root), dir.path(), [this](const QString& p) -> std::optional<QStringList> {
            // Logged before the read is tried, so a file that cannot be read counts too. The bare
            // name is kept, so equal names in different directories share one count.
            reads << QFileInfo(p).fileName();
            const auto b = ddc::readFile(p);
            if (!b)
                return std::nullopt;
            return sourceLines(*b);
        });
    }
};

/// The tree as indented text lines.
void flatten(const std::vector<IncludeNode>& nodes, int depth, QStringList& out)
{
    // A parent comes before its children, with two blanks per level, so a node at depth 2 starts
    // with four. The node's text is taken unchanged, hence the trailing blanks in the expected
    // strings.
    for (const IncludeNode& n : nodes) {
        out << QString(depth * 2, QLatin1Char(' ')) + n.text;
        flatten(n.children, depth + 1, out);
    }
}

QStringList flat(const IncludeTree& t)
{
    QStringList out;
    flatten(t.items, 0, out);
    return out;
}

} // namespace

TEST(IncludeTree, IncludeNameOfALine)
{
    struct Case {
        const char* line;
        bool has;
        const char* name;
        bool commented;
    };
    const Case cases[] = {
        {"#I;INC.DDT", true, "INC.DDT", false},
        {"#I;INC.DDT STOP", true, "INC.DDT", false},       // cut after the extension's three characters
        {"#I;..\\v1.2\\INC.DDT", true, "..\\v1.2\\INC.DDT", false},  // dots of directories are no extension
        {"#I;;X.DDT", true, "X.DDT", false},               // one more ";" goes
        {"  #I; sub\\A.ddt ", true, "sub\\A.ddt", false},
        {"!;#I;OLD.DDT", true, "OLD.DDT", true},
        {"#I;NEU.DDT ! alt", true, "NEU.DDT", false},      // a "!" behind the include
        {"EING;A1", false, "", false},
    };
    for (const Case& c : cases) {
        QString name;
        bool commented = false;
        EXPECT_EQ(includeOfLine(QString::fromLatin1(c.line), name, commented), c.has) << c.line;
        // For a line without an include the two output arguments are not checked.
        if (c.has) {
            EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.line;
            EXPECT_EQ(commented, c.commented) << c.line;
        }
    }
}

TEST(IncludeTree, MissingCommentedAndSelfIncludingFiles)
{
    Project p;
    p.put("MAIN.DDT", "#I;INC1.DDT\r\n#I;FEHLT.DDT\r\n!;#I;ALT.DDT\r\n#I;SELF.DDT\r\nENDE;0.1 STOP\r\n");
    // The files are stored under other upper and lower case than the include lines use, and those
    // lines write backslashes. The expected tree holds only if the lookup bridges both.
    p.put("Inc1.ddt", "#I;sub\\DEEP.DDT\r\nEING;A1\r\nENDE;0.1\r\n");
    p.put("sub/deep.ddt", "#I;..\\main.ddt\r\n#I;FEHLT.DDT\r\nENDE;0.1\r\n");
    p.put("SELF.DDT", "#I;self.ddt\r\nENDE;0.1\r\n");
    const IncludeTree t = p.tree("MAIN.DDT");
    EXPECT_EQ(flat(t), (QStringList{
                           "INC1.DDT",
                           "  sub\\DEEP.DDT",
                           "    ..\\main.ddt (Schleife) ",   // back to the root: listed, not followed
                           "    FEHLT.DDT (?) ",            // names are looked for beside their including file
                           "FEHLT.DDT (?) ",
                           "( ALT.DDT ) (?) ",             // commented out and missing: marked, no message
                           "SELF.DDT",
                           "  self.ddt (Schleife) ",
                       }));
    // The message from sub comes first because the branch of INC1.DDT is walked to its end before
    // the second line of MAIN.DDT is taken up.
    EXPECT_EQ(t.messages, (QStringList{"Datei " + p.dir.file("sub/FEHLT.DDT") + " nicht gefunden!",
                                       "Datei " + p.dir.file("FEHLT.DDT") + " nicht gefunden!"}));
    EXPECT_FALSE(t.truncated);
    // The path has the spelling found on disk, while the item's text keeps that of the include
    // line.
    EXPECT_EQ(t.items[0].path, p.dir.file("Inc1.ddt"));
    EXPECT_TRUE(t.items[2].commented);
    EXPECT_TRUE(t.items[3].children[0].loop);
    // Every file is read once.
    EXPECT_EQ(p.reads.count("SELF.DDT"), 1);
    EXPECT_EQ(p.reads.count("MAIN.DDT"), 1);
}

TEST(IncludeTree, FilesIncludingEachOtherEnd)
{
    Project p;
    p.put("A.DDT", "#I;B.DDT\r\n");
    // B names its parent and itself. Both are listed with the loop mark and get no children, which
    // ends the walk.
    p.put("B.DDT", "#I;A.DDT\r\n#I;B.DDT\r\n");
    EXPECT_EQ(flat(p.tree("A.DDT")), (QStringList{"B.DDT", "  A.DDT (Schleife) ", "  B.DDT (Schleife) "}));
}

TEST(IncludeTree, AHugeTreeIsCutOff)
{
    Project p;
    // Every level includes the next one 40 times: 40^4 paths without a limit.
    for (int level = 0; level < 4; ++level) {
        // Repeated includes are not loops, as no file here is its own ancestor; 40^4 is 2,560,000
        // paths, so the size limit has to stop the walk.
        QByteArray text;
        for (int i = 0; i < 40; ++i)
            text += "#I;L" + QByteArray::number(level + 1) + ".DDT\r\n";
        p.put("L" + QString::number(level) + ".DDT", text);
    }
    p.put("L4.DDT", "ENDE\r\n");
    const IncludeTree t = p.tree("L0.DDT");
    EXPECT_TRUE(t.truncated);
}

TEST(IncludeTree, ItemTextGivesTheFileName)
{
    EXPECT_EQ(treeItemFileName("INC.DDT"), "INC.DDT");
    EXPECT_EQ(treeItemFileName("( ALT.DDT ) (?) "), "ALT.DDT");
    EXPECT_EQ(treeItemFileName("FEHLT.DDT (?) "), "FEHLT.DDT ?");
}

TEST(ModuleListing, CommentsFirstThenEachCommand)
{
    // The comment moves ahead of its command, the empty line leaves no entry, and EING loses its
    // fields.
    EXPECT_EQ(moduleListing({"  EING;A1;0.5 ! Kesseltemperatur", "", "ENDE"}), (QStringList{"! Kesseltemperatur", "EING", "ENDE"}));
    // A blank ends a piece, even inside a field.
    EXPECT_EQ(moduleListing({"PVE; L001;0.5 I;0.5"}), (QStringList{"PVE;L001", "L001", "I"}));
    EXPECT_EQ(moduleListing({"PVE;L001;0.5 I;0.5;0.0 #M;L001"}), (QStringList{"PVE;L001", "I", "#M;L001"}));
    EXPECT_EQ(moduleListing({"#B;IF;SIMU EING;A"}), (QStringList{"#B;IF;SIMU", "EING"}));
    EXPECT_EQ(moduleListing({"#I;INC.DDT STOP"}), (QStringList{"#I;INC.DDT", "STOP"}));
    EXPECT_EQ(moduleListing({"eing ;a1 pve;x"}), (QStringList{"EING", "PVE"}));
    EXPECT_EQ(moduleListing({"!;nur Kommentar"}), (QStringList{"!;nur Kommentar"}));
    EXPECT_EQ(moduleListing({"#X;1"}), (QStringList{"#X"}));
}
