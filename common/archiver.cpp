/*
 * Runs one archiver process at a time and turns each way it can end into a single ArchiverResult.
 * start() fills current_ and connects the process and timer signals; their handlers copy current_,
 * set a status and pass the copy to finish(), which clears the run's state before reporting.
 * cancel() and the time limit merely set a flag and kill the process, so their results also arrive
 * through its finished signal. The free functions build argument lists, failure texts and wildcard
 * matches and share no state with the runner.
 */
#include "common/archiver.h"

#include "common/paths.h"
#include "common/process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace ddc {

namespace {

QString quoted(const QString& s)
{
    // Only for the text shown in messages: QProcess gets the unquoted list, so quotes inside s
    // stay as they are.
    return s.contains(QLatin1Char(' ')) ? QLatin1Char('"') + s + QLatin1Char('"') : s;
}

QString commandLineOf(const QString& program, const QStringList& args)
{
    QString cmd = quoted(program);
    for (const QString& a : args)
        cmd += QLatin1Char(' ') + quoted(a);
    return cmd;
}

// Glob match of "*" and "?" without regard to case.
bool globMatch(QStringView p, QStringView s)
{
    // Greedy match with one point of return: starP is the latest "*", starS the end of the text it
    // covers so far. On a mismatch the star takes one more character and matching resumes behind
    // it. For "a*c" on "abcc" the star first covers nothing, then "b", then "bc", and the last "c"
    // matches.
    qsizetype pi = 0, si = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == QLatin1Char('?') || p[pi].toCaseFolded() == s[si].toCaseFolded())) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            starP = pi++;
            starS = si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars may remain in the pattern: "a*" matches "a", "a?" does
    // not.
    while (pi < p.size() && p[pi] == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}

} // namespace

QString archiverFailureText(const ArchiverResult& r)
{
    using S = ArchiverResult::Status;
    switch (r.status) {
    case S::Finished:
        return QStringLiteral("Fehler ") + QString::number(r.exitCode) + QStringLiteral(" bei Aufruf von DOS-Applikation arj !");
    case S::NotFound:
        return QStringLiteral("Das Archivprogramm \"") + r.program +
               QStringLiteral("\" ist weder im Programmverzeichnis noch im Suchpfad zu finden.");
    case S::NotStarted:
        return QStringLiteral("Das Archivprogramm kann nicht gestartet werden:\r") + r.commandLine;
    case S::Crashed:
        return QStringLiteral("Das Archivprogramm ist abgestürzt:\r") + r.commandLine;
    case S::TimedOut:
        // Rounded up to whole seconds: 1500 ms is reported as 2 s.
        return QStringLiteral("Das Archivprogramm hat die Zeitgrenze von ") + QString::number((r.timeLimitMs + 999) / 1000) +
               QStringLiteral(" s überschritten und wurde beendet.");
    case S::Cancelled:
        return QStringLiteral("Das Archivprogramm wurde abgebrochen.");
    }
    return {};
}

ArchiverRunner::ArchiverRunner(QObject* parent) : QObject(parent) {}

ArchiverRunner::~ArchiverRunner()
{
    if (proc_) {
        // Disconnected before the kill, so the finished signal cannot reach a runner being
        // destroyed; `done` is not called for this run.
        proc_->disconnect(this);
        proc_->kill();
        proc_->waitForFinished(2000);
        delete proc_;
    }
}

bool ArchiverRunner::start(const QStringList& args, std::function<void(const ArchiverResult&)> done, const QString& workingDir)
{
    if (running_)
        return false;
    // Set before started() is emitted, so a slot that calls start() again gets false.
    running_ = true;
    cancelled_ = timedOut_ = false;
    done_ = std::move(done);
    current_ = ArchiverResult{};
    current_.program = program_;
    current_.timeLimitMs = timeLimitMs_;

    const QString path = findProgram(program_, searchDir_);
    current_.commandLine = commandLineOf(path.isEmpty() ? program_ : path, args);
    emit started(current_.commandLine);
    if (path.isEmpty()) {
        ArchiverResult r = current_;
        r.status = ArchiverResult::Status::NotFound;
        // Queued so that start() has returned before `done` runs; with `this` as context, the call
        // is dropped if the runner is destroyed first.
        QTimer::singleShot(0, this, [this, r] { finish(r); });
        return true;
    }

    proc_ = new QProcess;
    proc_->setProgram(path);
    proc_->setArguments(args);
    if (!workingDir.isEmpty())
        proc_->setWorkingDirectory(workingDir);
    // No input: any question the archiver would ask reads end-of-file. Its switches from the
    // environment would change what the argument list says.
    proc_->setStandardInputFile(QProcess::nullDevice());
    proc_->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ARJ_SW"));
    proc_->setProcessEnvironment(env);
    // Its report is not shown; reading it keeps the pipe from filling up.
    connect(proc_, &QProcess::readyRead, proc_, [p = proc_] { p->readAll(); });
    connect(proc_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // A process that fails to start emits no finished signal, so the run must end here. After
        // a crash finished follows, and that handler reports it.
        if (e != QProcess::FailedToStart || !proc_)
            return;
        ArchiverResult r = current_;
        r.status = ArchiverResult::Status::NotStarted;
        finish(r);
    });
    connect(proc_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus st) {
        ArchiverResult r = current_;
        // The flags come before the exit status because a killed process counts as a crash exit
        // and would otherwise be reported as Crashed.
        if (cancelled_)
            r.status = ArchiverResult::Status::Cancelled;
        else if (timedOut_)
            r.status = ArchiverResult::Status::TimedOut;
        else if (st != QProcess::NormalExit)
            r.status = ArchiverResult::Status::Crashed;
        else {
            r.status = ArchiverResult::Status::Finished;
            r.exitCode = code;
        }
        finish(r);
    });
    if (timeLimitMs_ > 0) {
        limit_ = new QTimer(this);
        limit_->setSingleShot(true);
        connect(limit_, &QTimer::timeout, this, [this] {
            if (!proc_)
                return;
            timedOut_ = true;
            proc_->kill();
        });
        limit_->start(timeLimitMs_);
    }
    proc_->start();
    return true;
}

void ArchiverRunner::cancel()
{
    // proc_ is null while a NotFound result is still queued; such a run keeps that status.
    if (!running_ || !proc_)
        return;
    cancelled_ = true;
    proc_->kill();
}

void ArchiverRunner::finish(ArchiverResult r)
{
    if (!running_)
        return;
    if (limit_) {
        limit_->stop();
        limit_->deleteLater();
        limit_ = nullptr;
    }
    if (proc_) {
        proc_->disconnect(this);
        // Deleted later because finish() can be running inside one of this process's own signals.
        proc_->deleteLater();
        proc_ = nullptr;
    }
    // The runner is idle and done_ emptied before anyone is told, so a finished() slot or `done`
    // itself can start the next run without its callback being lost.
    running_ = false;
    auto done = std::move(done_);
    done_ = nullptr;
    emit finished(r);
    if (done)
        done(r);
}

QStringList archiverAddArgs(const QString& archive, const QStringList& files)
{
    QStringList a = {QStringLiteral("a"), QStringLiteral("-i"), QStringLiteral("-e"), QStringLiteral("-y"),
                     QStringLiteral("-2d"), QStringLiteral("-hf4"), QStringLiteral("--"), archive};
    a += files;
    return a;
}

QStringList archiverExtractArgs(const QString& archive, const QString& destDir)
{
    return {QStringLiteral("e"), QStringLiteral("-i"), QStringLiteral("-y"), QStringLiteral("--"), archive, withTrailingSlash(destDir)};
}

QStringList archiverTestArgs(const QString& archive)
{
    return {QStringLiteral("t"), QStringLiteral("-i"), QStringLiteral("-y"), QStringLiteral("--"), archive};
}

bool dosWildcardMatch(const QString& pattern, const QString& name)
{
    const qsizetype pd = pattern.lastIndexOf(QLatin1Char('.'));
    // Without a dot the pattern is held against the whole name, so "*" also matches "a.b".
    if (pd < 0)
        return globMatch(pattern, name);
    const qsizetype nd = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot splits: "a.b.c" has the base "a.b", so "a.*" does not match it.
    const QStringView nameBase = nd < 0 ? QStringView(name) : QStringView(name).left(nd);
    const QStringView nameExt = nd < 0 ? QStringView() : QStringView(name).mid(nd + 1);
    return globMatch(QStringView(pattern).left(pd), nameBase) && globMatch(QStringView(pattern).mid(pd + 1), nameExt);
}

} // namespace ddc
