/*
 * Sends help requests to a file-based help layer and records what it would start instead of
 * starting it. A launcher function stands in for the process start, and messages for the user
 * collect in a scripted dialog object, so tests can compare recorded launches and texts. The last
 * test goes through the global functions and the layer installed for them.
 */
#include "common/help.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QUrl>

#include <gtest/gtest.h>

using ddc::FileHelp;
using ddc::HelpCommand;
using ddc::HelpRequest;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

struct Launch {
    QString program;
    QStringList args;
};

struct HelpFixture : ::testing::Test {
    TempDir dir;
    ScriptedDialogs dlg;
    std::vector<Launch> launched;
    bool launchOk = true;
    // launchOk is read at the moment of the call, so a test can change it after the fixture is
    // built.
    FileHelp::Launcher launcher = [this](const QString& p, const QStringList& a) {
        launched.push_back({p, a});
        return launchOk;
    };
};

struct Recorder : ddc::HelpSeam {
    std::vector<HelpRequest> requests;
    void request(const HelpRequest& r) override { requests.push_back(r); }
};

} // namespace

TEST_F(HelpFixture, AViewableDocumentBesideTheHelpFileIsShownWithTheViewer)
{
    dir.write("Zeptor.HLP", "?_\x03");
    dir.write("zeptor.html", "<html></html>");
    FileHelp help(dir.file("Zeptor.HLP"), "/usr/bin/viewer", launcher);
    EXPECT_EQ(help.viewableDocument(), dir.file("zeptor.html"));
    help.request({HelpCommand::Contents, 0, {}});
    help.request({HelpCommand::Context, 550, {}});
    help.request({HelpCommand::Keyword, 0, "PVN"});
    help.request({HelpCommand::Quit, 0, {}});
    // Four requests give three launches: Quit opens nothing.
    ASSERT_EQ(launched.size(), 3u);
    const QString url = QUrl::fromLocalFile(dir.file("zeptor.html")).toString(QUrl::FullyEncoded);
    EXPECT_EQ(launched[0].program, "/usr/bin/viewer");
    EXPECT_EQ(launched[0].args, QStringList{url});
    // A context number becomes a ctx fragment; a keyword leads to the index as a whole, and the
    // word itself is not passed on.
    EXPECT_EQ(launched[1].args, QStringList{url + "#ctx550"});
    EXPECT_EQ(launched[2].args, QStringList{url + "#index"});
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(HelpFixture, APdfIsOpenedWithoutATopicMark)
{
    dir.write("ZEPTOR.PDF", "%PDF");
    FileHelp help(dir.file("Zeptor.HLP"), "/usr/bin/viewer", launcher);
    help.request({HelpCommand::Context, 50, {}});
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].args, QStringList{QUrl::fromLocalFile(dir.file("ZEPTOR.PDF")).toString(QUrl::FullyEncoded)});
}

TEST_F(HelpFixture, WithoutAViewableHelpItSaysSoThroughTheDialogSeam)
{
    FileHelp help(dir.file("Zeptor.HLP"), "/usr/bin/viewer", launcher);
    help.request({HelpCommand::Contents, 0, {}});
    // The first request finds no help file, the second finds one that cannot be shown here, so the
    // two texts differ.
    dir.write("Zeptor.HLP", "?_\x03");
    help.request({HelpCommand::Context, 50, {}});
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(dlg.texts(), (QStringList{"Die Hilfedatei \"" + dir.file("Zeptor.HLP") + "\" ist nicht vorhanden.",
                                        "Die Hilfedatei \"" + dir.file("Zeptor.HLP") + "\" kann auf diesem System nicht angezeigt werden."}));
}

TEST_F(HelpFixture, AViewerThatDoesNotStartIsReported)
{
    dir.write("Zeptor.htm", "<html></html>");
    launchOk = false;
    FileHelp help(dir.file("Zeptor.HLP"), "/usr/bin/viewer", launcher);
    help.request({HelpCommand::Contents, 0, {}});
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
}

TEST(HelpSeam, RequestsGoToTheInstalledLayer)
{
    Recorder rec;
    ddc::HelpSeam* before = ddc::setHelp(&rec);
    ddc::helpContents();
    ddc::helpContext(902);
    ddc::helpKeyword("ADIL");
    ddc::helpQuit();
    // The global layer must not outlive rec, which belongs to this test. Going back to the earlier
    // layer also sets up the check below, which expects that none was installed before the test.
    ddc::setHelp(before);
    ASSERT_EQ(rec.requests.size(), 4u);
    EXPECT_EQ(rec.requests[0].command, HelpCommand::Contents);
    EXPECT_EQ(rec.requests[1].context, 902);
    EXPECT_EQ(rec.requests[2].keyword, "ADIL");
    EXPECT_EQ(rec.requests[3].command, HelpCommand::Quit);
    // Without a layer the request is answered with a message.
    ScriptedDialogs dlg;
    ddc::helpContents();
    EXPECT_EQ(dlg.texts(), QStringList{"Es ist keine Hilfe installiert."});
}
