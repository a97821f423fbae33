// Kill during save: a child process saves one kind of file generation after generation and is
// killed with SIGKILL at a random moment. Afterwards the file is always the complete contents of
// the last generation begun or of the one before it, never a mix, never empty, and no temporary
// file is left beside it where the user would see it.

#include "common/fileio.h"
#include "tests/reliability/savekinds.h"
#include "tests/support/testutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <tuple>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace reliability;

namespace {

// Runs the child; returns the generations it announced before it was killed after `delay` (the
// delay counted from its first announcement). `calibrate` lets it run for that long instead.
struct ChildRun {
    std::vector<int> gens;
    int status = 0;
};

ChildRun runChild(SaveKind kind, bool named, const QString& dir, int first, std::chrono::microseconds delay)
{
    ChildRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const QByteArray prog = SAVE_CHILD;
    const QByteArray k = kindName(kind).toLocal8Bit(), d = dir.toLocal8Bit(), f = QByteArray::number(first);
    char namedArg[] = "named";
    char* argv[] = {const_cast<char*>(prog.constData()), const_cast<char*>(k.constData()), const_cast<char*>(d.constData()),
                    const_cast<char*>(f.constData()), named ? namedArg : nullptr, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, prog.constData(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return run;
    }
    QByteArray text;
    char buf[4096];
    // Wait for the first announcement, then give the child `delay` to get into its saves.
    while (!text.contains('\n')) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, n);
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, n);
    }
    ::close(out[0]);
    for (const QByteArray& l : text.split('\n'))
        if (!l.isEmpty())
            run.gens.push_back(l.toInt());
    return run;
}

class KillDuringSave : public ::testing::TestWithParam<std::tuple<SaveKind, bool>> {
protected:
    ddc::test::TempDir root;
    // Two folders with paths of the same length: files that hold their own path (the project
    // configuration) are compared with the reference's path put in place of the work folder's.
    QString work = root.path() + QStringLiteral("w/");
    QString reference = root.path() + QStringLiteral("r/");
    std::map<int, QByteArray> contents;

    SaveKind kind() const { return std::get<0>(GetParam()); }
    bool named() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        QDir().mkpath(work);
        QDir().mkpath(reference);
        ddc::setUnnamedTempFiles(!named());
    }
    void TearDown() override { ddc::setUnnamedTempFiles(true); }

    // The complete file of generation `gen`, as the program saves it.
    const QByteArray& contentOf(int gen)
    {
        auto it = contents.find(gen);
        if (it != contents.end())
            return it->second;
        EXPECT_TRUE(saveGeneration(kind(), reference, gen));
        QByteArray c = ddc::test::readAll(targetPath(kind(), reference));
        EXPECT_FALSE(c.isEmpty());
        c.replace(reference.toLocal8Bit(), work.toLocal8Bit());
        return contents.emplace(gen, std::move(c)).first->second;
    }

    // Files beside the target that are not the target or its companions.
    QStringList strangers(bool hiddenToo) const
    {
        QStringList allowed = companionNames(kind());
        allowed << QFileInfo(targetPath(kind(), work)).fileName();
        QStringList out;
        const QDir::Filters f = hiddenToo ? QDir::Files | QDir::Hidden | QDir::System : QDir::Files;
        for (const QString& name : QDir(work).entryList(f))
            if (!allowed.contains(name))
                out << name;
        return out;
    }
};

} // namespace

TEST_P(KillDuringSave, TargetIsAlwaysOneWholeGeneration)
{
    const SaveKind kind = this->kind();
    const QString dir = work;
    const QString target = targetPath(kind, dir);
    ASSERT_TRUE(saveGeneration(kind, dir, 0));
    ASSERT_EQ(ddc::test::readAll(target), contentOf(0));

    // How long one save takes, so that the kills spread over several saves.
    const ChildRun calib = runChild(kind, named(), dir, 1, std::chrono::milliseconds(200));
    ASSERT_TRUE(WIFSIGNALED(calib.status)) << "the child ended on its own: " << calib.status;
    ASSERT_GE(calib.gens.size(), 2u);
    const auto perSave = std::chrono::microseconds(200000 / static_cast<long>(calib.gens.size()));
    int current = -1;
    for (int g : {calib.gens.back(), calib.gens.back() - 1})
        if (ddc::test::readAll(target) == contentOf(g))
            current = g;
    ASSERT_GE(current, 0) << "after the calibration run the file is no whole generation";

    std::mt19937 rng(12345 + static_cast<int>(kind) * 2 + named());
    std::uniform_int_distribution<long> delayUs(0, 6 * perSave.count());
    const int runs = 40;
    for (int r = 0; r < runs; ++r) {
        const int first = current + 1;
        const ChildRun run = runChild(kind, named(), dir, first, std::chrono::microseconds(delayUs(rng)));
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "run " << r;
        ASSERT_FALSE(run.gens.empty()) << "run " << r;
        const int last = run.gens.back();
        const QByteArray now = ddc::test::readAll(target);
        ASSERT_FALSE(now.isEmpty()) << "run " << r << ": empty file";
        if (now == contentOf(last))
            current = last;
        else if (now == contentOf(last - 1))
            current = last - 1;
        else
            FAIL() << "run " << r << ": the file is neither generation " << last << " nor " << last - 1 << " (" << now.size() << " bytes)";
        if (kind == SaveKind::Source) {
            // The backup holds the text before the save under way or before the one before it.
            const QByteArray bak = ddc::test::readAll(dir + QStringLiteral("ANLAGE.BAK"));
            EXPECT_TRUE(bak == contentOf(current - 1) || (current >= 2 && bak == contentOf(current - 2)) || bak == contentOf(current))
                << "run " << r;
        }
        // Nothing the user would see is left behind.
        ASSERT_TRUE(strangers(false).isEmpty()) << "run " << r << ": left behind: " << strangers(false).join(' ').toStdString();
    }
    // A hidden temporary file of a killed save goes with the next save of the same file.
    ASSERT_TRUE(saveGeneration(kind, dir, current + 1));
    EXPECT_EQ(ddc::test::readAll(target), contentOf(current + 1));
    EXPECT_TRUE(strangers(true).isEmpty()) << strangers(true).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KillDuringSave, ::testing::Combine(::testing::ValuesIn(allSaveKinds()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SaveKind, bool>>& i) {
                             return kindName(std::get<0>(i.param)).toStdString() + (std::get<1>(i.param) ? "_named" : "_unnamed");
                         });
