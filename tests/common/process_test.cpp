/*
 * Runs small shell commands and checks what runAndWait returns: the program's own exit code, or
 * 100 with a message if it cannot start. Program lookup is tested with a script written to a
 * temporary directory.
 */
#include "common/process.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ddc;

TEST(Process, ReturnsTheExitCode)
{
    EXPECT_EQ(runAndWait("/bin/sh", {"-c", "exit 7"}), 7);
    EXPECT_EQ(runAndWait("/bin/sh", {"-c", "exit 0"}), 0);
}

TEST(Process, ArgumentsReachTheProgramLiterallyNeverThroughAShell)
{
    // The second argument holds blanks, ";" and "$": the program must see it as one word.
    EXPECT_EQ(runAndWait("/bin/sh", {"-c", "test \"$1\" = 'a b;c $HOME' && test $# = 1", "sh", "a b;c $HOME"}), 0);
}

TEST(Process, AProgramThatCannotStartGives100AndAMessage)
{
    // Must exist before the call, so that the error message lands in its list instead of a dialog.
    ddc::test::ScriptedDialogs dlg;
    EXPECT_EQ(runAndWait("/nonexistent/arj", {"a", "x.arj"}), 100);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].caption, "Could not create process:");
    EXPECT_EQ(dlg.messages[0].text, "/nonexistent/arj a x.arj");
    EXPECT_EQ(dlg.messages[0].icon, MsgIcon::Error);
}

TEST(Process, ProgramsAreFoundInTheOwnDirectoryFirst)
{
    ddc::test::TempDir d;
    const QString p = d.write("qvxview", "#!/bin/sh\nexit 3\n");
    // Without the execute permission the script could not be started below.
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(findProgram("QVXVIEW", d.path()), p);
    EXPECT_EQ(runAndWait(findProgram("qvxview", d.path()), {}), 3);
    EXPECT_TRUE(findProgram("no-such-program-here", d.path()).isEmpty());
    // The directory holds no "sh", so the search has to go on elsewhere.
    EXPECT_FALSE(findProgram("sh", d.path()).isEmpty());
}
