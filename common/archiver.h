#pragma once
// The outside archiver (Debian's "arj"; its name is a setting) for project archives, flash block
// archives and the controller's backup and protocol archives.
//
// A run is asynchronous: start() returns at once and the result arrives from the event loop, so
// windows stay painted while the archiver works. A run has a time limit and can be cancelled; the
// archiver gets no input (standard input is empty, "-y" answers its questions) and runs with an
// argument list, never through a shell. Switches come first, then "--", then absolute paths, so no
// file name is ever taken as a switch ("-...") or a list file ("!...").
//
// arj compares wildcards with regard to case here and lets "*.*" skip names without a dot, so the
// callers select the files to pack and the members to restore themselves (dosWildcardMatch) and
// name every file explicitly.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;
class QTimer;

namespace ddc {

namespace ArchiverSetting {
/// "ZEPTOR.INI" [Archiv] Programm: the archiver's program name or path; default "arj".
inline const QString kSection = QStringLiteral("Archiv");
inline const QString kProgramKey = QStringLiteral("Programm");
inline const QString kDefaultProgram = QStringLiteral("arj");
} // namespace ArchiverSetting

struct ArchiverResult {
    enum class Status {
        Finished,   // the archiver ended; exitCode holds its exit code
        NotFound,   // no program of that name in the program directory or on the PATH
        NotStarted, // found but could not be started
        Crashed,    // ended by a signal
        TimedOut,   // ended by us after the time limit
        Cancelled,  // ended by us on request
    };
    Status status = Status::NotStarted;
    int exitCode = -1;
    QString program;      // the name or path asked for
    QString commandLine;  // program and arguments, for messages
    int timeLimitMs = 0;

    /// arj's exit codes: 0 success, 1 a warning (a named file was not found), 2 and up errors.
    bool ok() const { return status == Status::Finished && exitCode == 0; }
};

/// The German message for a failed run: an exit code gives "Fehler <n> bei Aufruf von
/// DOS-Applikation arj !"; the other failures say what happened.
QString archiverFailureText(const ArchiverResult& r);

class ArchiverRunner : public QObject {
    Q_OBJECT
public:
    explicit ArchiverRunner(QObject* parent = nullptr);
    ~ArchiverRunner() override;

    /// Program name (found in the search directory first, then on the PATH) or a path.
    void setProgram(const QString& nameOrPath) { program_ = nameOrPath; }
    const QString& program() const { return program_; }
    /// The program's own directory, searched first.
    void setSearchDir(const QString& dir) { searchDir_ = dir; }
    /// Time limit of one run in milliseconds (default 10 minutes); 0 means none.
    void setTimeLimit(int ms) { timeLimitMs_ = ms; }
    int timeLimit() const { return timeLimitMs_; }

    bool busy() const { return running_; }
    /// Starts a run. `done` is called exactly once, always later from the event loop (also when the
    /// program cannot be found). Returns false, calling nothing, while another run is busy.
    bool start(const QStringList& args, std::function<void(const ArchiverResult&)> done, const QString& workingDir = QString());
    /// Ends the running archiver; its run finishes with Status::Cancelled.
    void cancel();

signals:
    /// A run began (the wait display shows itself).
    void started(const QString& commandLine);
    /// A run ended, before its `done` is called.
    void finished(const ddc::ArchiverResult& result);

private:
    void finish(ArchiverResult r);

    QString program_ = ArchiverSetting::kDefaultProgram;
    QString searchDir_;
    int timeLimitMs_ = 10 * 60 * 1000;
    bool running_ = false;
    bool cancelled_ = false;
    bool timedOut_ = false;
    QProcess* proc_ = nullptr;
    QTimer* limit_ = nullptr;
    ArchiverResult current_;
    std::function<void(const ArchiverResult&)> done_;
};

/// Adds `files` (absolute paths) to `archive` without their directories, in the form archivers on
/// other systems read (DOS host, DOS attributes and times, long names kept):
/// a -i -e -y -2d -hf4 -- archive files...
QStringList archiverAddArgs(const QString& archive, const QStringList& files);
/// Extracts every member of `archive` into `destDir` without directories: e -i -y -- archive destDir/
QStringList archiverExtractArgs(const QString& archive, const QString& destDir);
/// Tests every member: t -i -y -- archive
QStringList archiverTestArgs(const QString& archive);

/// A wildcard as DOS matches it, without regard to case: "*" any characters, "?" one; a pattern
/// with a dot matches name and extension (from the last dot on) separately, so "*.*" matches every
/// name, also one without a dot, and "*.lib" none without a dot.
bool dosWildcardMatch(const QString& pattern, const QString& name);

} // namespace ddc
