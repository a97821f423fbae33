/*
 * Saves the project directory to an ARJ archive, restores one in groups of file types, and moves
 * project and calibration archives to and from the controller's flash memory as block files. The
 * archiver runs through one shared runner, so a second run is refused while it is busy, and
 * results arrive in callbacks. Extractions go to a temporary directory first, and wanted members
 * are then renamed into place. A restore keeps its state in restore_ and handles one group per
 * timer call until finishRestore. The transfer itself belongs to link_, which calls back after a
 * read.
 */
#include "zeptor/shell/projectarchive.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/flashblocks.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "zeptor/project/shellini.h"
#include "zeptor/shell/zeptorshell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zeptor {

namespace {

// Packing for the controller creates this file in the project directory itself, so it is left out
// of the files to be packed.
const QString kTempArj = QStringLiteral("temp.arj");
// endRestore also looks for this name in EinlesPath to recognise an archive that was read from the
// controller.
const QString kVomFlash = QStringLiteral("VOM_FLASH.ARJ");
const QString kCrSep = QStringLiteral("\r");

void message(const QString& text, ddc::MsgIcon icon = ddc::MsgIcon::Error)
{
    ddc::showMessage(text, icon);
}

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Replaces `target` by `source` in one step (both in one file system).
bool renameOver(const QString& source, const QString& target, QString* why)
{
    // QFile::rename refuses a target that exists, so the C function is used, which replaces it on
    // POSIX systems. Both paths need the same file system; across two of them the call fails.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // errno has to be read before another call can overwrite it.
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Removes every file of `dir` whose name equals `name` without regard to case but not exactly.
void removeCaseVariants(const QString& dir, const QString& name)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : entries)
        if (fi.fileName() != name && fi.fileName().compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(fi.absoluteFilePath());
}

// Unlike removeCaseVariants this deletes the exact spelling too. Nothing is reported when no file
// matches or when one cannot be deleted.
void removeNoCase(const QString& dir, const QString& name)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : entries)
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(fi.absoluteFilePath());
}

// A private working directory inside `parent`: "files/" receives an extraction, "link/" names the
// archive when its own name would not be taken as one.
std::unique_ptr<QTemporaryDir> makeWorkDir(const QString& parent)
{
    // Lies inside the parent so that members can later be renamed into it without crossing a file
    // system. Destroying the returned object deletes the directory with all that is left in it.
    auto d = std::make_unique<QTemporaryDir>(ddc::withTrailingSlash(parent) + QStringLiteral(".zeptor-arbeit-XXXXXX"));
    // Returns null when the parent is not writable, and the callers use this as their test for
    // that.
    if (!d->isValid() || !QDir().mkpath(d->filePath(QStringLiteral("files"))) || !QDir().mkpath(d->filePath(QStringLiteral("link"))))
        return nullptr;
    return d;
}

// Ends in a slash, because callers append member names directly.
QString workFiles(const QTemporaryDir& d)
{
    return d.filePath(QStringLiteral("files")) + QLatin1Char('/');
}

// The archive as the archiver is to be given it: an archive whose name has no extension would be
// looked for with ".arj" added, so it is named through a link in the working directory.
QString archiveArgument(const QString& archive, const QTemporaryDir& work)
{
    const QString abs = absolute(archive);
    // Looks at the file name alone, so a dot in a directory name does not count: "/a.b/sicherung"
    // goes through the link, "/a.b/sicherung.arj" is passed as it is.
    if (ddc::fileNameOf(abs).contains(QLatin1Char('.')))
        return abs;
    const QString link = work.filePath(QStringLiteral("link/archiv.arj"));
    QFile::link(abs, link);
    return link;
}

// What an extraction produced: plain files only (a link from an archive made elsewhere would
// point anywhere once placed in the project).
QStringList memberNames(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
}

// Moves a member out of the working directory into `dest`, replacing a file whose name differs
// only in case.
bool placeMember(const QString& workDir, const QString& dest, const QString& name)
{
    const QString target = dest + name;
    QString why;
    // A directory of that name is rejected before the rename, which leaves why empty, so the
    // message ends with a full stop instead of a system error text.
    if (QFileInfo(target).isDir() || !renameOver(workDir + name, target, &why)) {
        message(QStringLiteral("Die Datei \"") + target + QStringLiteral("\" kann nicht geschrieben werden") +
                (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\r") + why));
        return false;
    }
    // Comes after the rename has succeeded, so a failure leaves the old file in place. With
    // "Regler.ddt" placed, an older "REGLER.DDT" is deleted; otherwise both would remain on a
    // case-sensitive file system.
    removeCaseVariants(dest, name);
    return true;
}

// A code without a text of its own, such as 4, gives an empty string, and runFailure then adds no
// second line.
QString exitMeaning(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Eine angegebene Datei wurde nicht gefunden.");
    case 2: return QStringLiteral("Schwerer Fehler.");
    case 3: return QStringLiteral("CRC-Fehler: das Archiv ist beschädigt.");
    case 5: return QStringLiteral("Der Datenträger ist voll, oder es kann nicht geschrieben werden.");
    case 6: return QStringLiteral("Das Archiv oder eine Datei kann nicht geöffnet werden.");
    case 7: return QStringLiteral("Falsche Parameter.");
    case 8: return QStringLiteral("Zu wenig Speicher.");
    case 9: return QStringLiteral("Die Datei ist kein ARJ-Archiv.");
    default: return {};
    }
}

// The failure of a run with what the exit code means.
QString runFailure(const ddc::ArchiverResult& r)
{
    QString t = ddc::archiverFailureText(r);
    // The exit code is consulted only for a run that finished; with any other status the general
    // failure text stands alone.
    if (r.status == ddc::ArchiverResult::Status::Finished && !exitMeaning(r.exitCode).isEmpty())
        t += kCrSep + exitMeaning(r.exitCode);
    return t;
}

QString tempArchiveBeside(const QString& archive)
{
    const QString dir = ddc::dirOf(absolute(archive));
    // Draws random names until one is free. The file lies beside the final archive so that
    // renameOver can put it in place in one step.
    for (;;) {
        const QString candidate = dir + QStringLiteral(".zeptor-sichern-") +
                                  QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".arj");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

// The position in this list is the group number: restoreStep and defaultRestoreSelection index it
// directly, so a new entry must stand where its rg constant points. A pattern pairs the wildcard
// with the type shown when nothing matches; an empty type, as for *.csv, suppresses that message.
// The leading blanks are trimmed before matching. The last value says whether the group is ticked
// at the start, which is not so for cfg, reg and d0x.
const std::vector<RestoreGroup>& restoreGroups()
{
    using P = RestoreGroup::Pattern;
    static const std::vector<RestoreGroup> groups = {
        {QStringLiteral("lib"), QStringLiteral("*.lib - Dateien einlesen "), QStringLiteral("*.lib - Dateien einlesen..."),
         {P{QStringLiteral(" *.lib"), QStringLiteral(" *.lib")}}, true},
        {QStringLiteral("pms"), QStringLiteral("*.pms - Dateien einlesen "), QStringLiteral("*.pms - Dateien einlesen..."),
         {P{QStringLiteral(" *.pms"), QStringLiteral(" *.pms")}}, true},
        {QStringLiteral("ddt"), QStringLiteral("*.ddt - Dateien einlesen"), QStringLiteral("*.ddt - Dateien einlesen..."),
         {P{QStringLiteral(" *.ddt"), QStringLiteral(" *.ddt")}, P{QStringLiteral(" *.ref"), QStringLiteral(" *.ref")},
          P{QStringLiteral(" *.lgs"), QStringLiteral(" *.lgs")}, P{QStringLiteral(" *.ddc"), QStringLiteral(" *.ddc")}},
         true},
        {QStringLiteral("vax"), QStringLiteral("*.v?? - Dateien einlesen"), QStringLiteral("*.vax - Dateien einlesen..."),
         {P{QStringLiteral(" *.v*"), QStringLiteral(" *.var")}}, true},
        {QStringLiteral("dfx"), QStringLiteral("*.t?? - Dateien einlesen"), QStringLiteral("*.dfx - Dateien einlesen..."),
         {P{QStringLiteral(" *.df*"), QStringLiteral(" *.df*")}, P{QStringLiteral(" *.t*"), QStringLiteral(" *.t*")},
          P{QStringLiteral(" *.bm*"), QStringLiteral(" *.bmp")}, P{QStringLiteral(" *.k*"), QStringLiteral(" *.k*")},
          P{QStringLiteral(" *.csv"), QString()}},
         true},
        {QStringLiteral("usx"), QStringLiteral("*.u?? - Dateien einlesen"), QStringLiteral("*.usx - Dateien einlesen..."),
         {P{QStringLiteral(" *.u*"), QStringLiteral(" *.us*")}}, true},
        {QStringLiteral("ini"), QStringLiteral("zeptor.ini einlesen"), QStringLiteral("zeptor.ini einlesen..."),
         {P{QStringLiteral(" zeptor.ini"), QStringLiteral(" zeptor.ini")}}, true},
        {QStringLiteral("msp"), QStringLiteral("*.msp - Dateien einlesen"), QStringLiteral("*.msp - Dateien einlesen..."),
         {P{QStringLiteral(" *.msp"), QStringLiteral(" *.msp")}, P{QStringLiteral(" *.io"), QStringLiteral(" *.io")}}, true},
        {QStringLiteral("ko"), QStringLiteral("*.ko - Dateien einlesen"), QStringLiteral("*.ko* - Dateien einlesen..."),
         {P{QStringLiteral(" *.ko*"), QStringLiteral(" *.ko*")}, P{QStringLiteral(" *.ein"), QStringLiteral(" *.ein")}}, true},
        {QStringLiteral("cfg"), QStringLiteral("ddc.cfg einlesen"), QStringLiteral("ddc.cfg einlesen..."),
         {P{QStringLiteral(" ddc.cfg"), QStringLiteral(" ddc.cfg")}}, false},
        {QStringLiteral("reg"), QStringLiteral("*.reg - Datei einlesen"), QStringLiteral("*.reg - Dateien einlesen..."),
         {P{QStringLiteral(" *.reg"), QStringLiteral(" *.reg")}, P{QStringLiteral(" *.m*"), QStringLiteral(" *.m*")},
          P{QStringLiteral(" *.h*"), QStringLiteral(" *.h*")}, P{QStringLiteral(" *.xyk"), QStringLiteral(" *.xyk")},
          P{QStringLiteral(" *.not"), QStringLiteral(" *.not")}},
         false},
        {QStringLiteral("d0x"), QStringLiteral("*.d0* - Datei einlesen"), QStringLiteral("*.d0* - Dateien einlesen..."),
         {P{QStringLiteral(" *.d0*"), QStringLiteral(" *.d0*")}}, false},
    };
    return groups;
}

// The order also decides which group gets a file that several patterns match. A member "plan.ko"
// fits *.k* of the dfx group and *.ko* of the ko group; dfx comes first and takes it if selected,
// otherwise ko does.
const std::array<int, rgCount>& restoreOrder()
{
    static const std::array<int, rgCount> order = {rgCfg, rgIni, rgLib, rgPms, rgDdt, rgVax, rgDfx, rgUsx, rgMsp, rgKo, rgReg, rgD0x};
    return order;
}

RestoreSelection defaultRestoreSelection()
{
    RestoreSelection s;
    for (int i = 0; i < rgCount; ++i)
        s.groups[static_cast<std::size_t>(i)] = restoreGroups()[static_cast<std::size_t>(i)].tickedAtStart;
    return s;
}

QString datedArchiveName(const QString& dir, const FormatSettings& f, const QDateTime& now)
{
    // With the date text 24.12.1999 the first six characters are "24.12.", and without the dots
    // "2412" is left.
    QString date = f.dateText(now.date()).left(6);
    date.remove(QLatin1Char('.'));
    date.remove(QLatin1Char('/'));
    date.remove(QLatin1Char('\\'));
    QString time = f.timeText(now.time()).left(6);
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    // Cuts from the first colon on: 14:35:20 is shortened to "14:35:" and then to "14", which
    // makes the name p_241214.arj. Two saves within the same hour thus propose the same name, and
    // saveOk asks before it replaces a file.
    if (colon >= 0)
        time.remove(colon, 4);
    return ddc::withTrailingSlash(dir) + QStringLiteral("p_") + date + time + QStringLiteral(".arj");
}

// Looks at the files directly in dir, not in subdirectories, and returns absolute paths in name
// order.
QStringList projectFiles(const QString& dir, const QStringList& patterns)
{
    QStringList out;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& fi : entries) {
        for (const QString& p : patterns) {
            if (ddc::dosWildcardMatch(p.trimmed(), fi.fileName())) {
                out << fi.absoluteFilePath();
                // Leaves the pattern loop, so a file that matches several patterns is listed once.
                break;
            }
        }
    }
    return out;
}

// All that a running restore needs between two timer calls. It is created in EinlesFile, held in
// restore_, and taken out again by finishRestore.
struct ProjectArchive::Restore {
    QString archive, dest;
    RestoreSelection sel;
    RestoreHooks hooks;
    std::function<void(bool)> done;
    std::unique_ptr<QTemporaryDir> work;
    QStringList members;
    // Members already moved to the destination. They are gone from the working directory, so a
    // second matching pattern must not try to move them again.
    QSet<QString> placed;
    // Determined before anything is placed; it makes the cfg group run even when it is not ticked.
    bool cfgMissing = false;
    // One failed member does not stop the restore, but the final result then is false.
    bool writeFailed = false;
    // Index into restoreOrder, not a group number.
    int step = 0;
    int gauge = 0;
};

ProjectArchive::ProjectArchive(ZeptorShell& shell, QObject* parent) : QObject(parent), shell_(shell), runner_(this)
{
    clock_ = [] { return QDateTime::currentDateTime(); };
}

// Defined here because destroying restore_ needs the complete Restore type, which this file alone
// provides.
ProjectArchive::~ProjectArchive() = default;

// --- Save ----------------------------------------------------------------------------------

QString ProjectArchive::beginSave()
{
    // Prepares the path that the save starts with. If the directory of EinlesPath exists, a dated
    // name in it replaces the old path; if not, the directory is created and the path stays as it
    // was.
    shell_.config().WriteConfig();
    TfrmZeptorState& st = shell_.state();
    const QString dir = ddc::dirOf(st.EinlesPath);
    const QString existing = ddc::resolvePathNoCase(QString(), dir);
    if (!existing.isEmpty() && QFileInfo(existing).isDir())
        st.EinlesPath = datedArchiveName(existing, zeptor::Laendereinstell(shell_.g), clock_());
    else if (!dir.isEmpty())
        QDir().mkpath(dir);
    return st.EinlesPath;
}

// False means that nothing was started and done is not called, so the name can be corrected. True
// means that SaveFile has taken over, and the outcome comes through done; SaveFile can also fail
// at once, in which case done(false) has run before true is returned.
bool ProjectArchive::saveOk(const QString& text, std::function<void(bool ok)> done)
{
    // A name without a path refers to the project directory, not to the directory the process
    // happens to be in.
    const QString archive = QDir(shell_.g.CurrentDir).absoluteFilePath(text.trimmed());
    // Blank text would resolve to the project directory itself, and text ending in a slash has no
    // file name, so both are rejected.
    if (text.trimmed().isEmpty() || ddc::fileNameOf(archive).isEmpty()) {
        message(QStringLiteral("Bitte den Namen der Sicherungsdatei angeben."), ddc::MsgIcon::Warning);
        return false;
    }
    const QString dir = ddc::dirOf(archive);
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) {
        message(QStringLiteral("Das Verzeichnis \"") + dir + QStringLiteral("\" kann nicht angelegt werden."));
        return false;
    }
    if (QFileInfo(archive).isDir()) {
        message(QStringLiteral("\"") + archive + QStringLiteral("\" ist ein Verzeichnis."));
        return false;
    }
    if (QFileInfo::exists(archive) &&
        !ddc::askYesNo(QStringLiteral("Die Datei ") + archive + QStringLiteral(" existiert bereits.\rSoll sie ersetzt werden ?")))
        return false;
    shell_.state().SavePath = archive;
    SaveFile(archive, std::move(done));
    return true;
}

void ProjectArchive::SaveFile(const QString& archiveIn, std::function<void(bool ok)> done)
{
    const QString archive = absolute(archiveIn);
    const Pelk1glb& g = shell_.g;
    // Takes done by copy, since the archiver callback further down needs it as well. Covers the
    // failures that occur before the archiver starts.
    auto fail = [done](const QString& text) {
        message(text + QStringLiteral("\rProjekt sichern wird abgebrochen."));
        if (done)
            done(false);
    };
    if (runner_.busy()) {
        fail(QStringLiteral("Das Archivprogramm läuft noch."));
        return;
    }
    // The program's settings travel with the project.
    const QString programIni = ddc::existingPathNoCase(g.DDC_Inifile);
    if (!programIni.isEmpty() && QFileInfo(programIni).isFile()) {
        const QString found = ddc::findFileNoCase(g.CurrentDir, QStringLiteral("zeptor.ini"));
        QString why;
        // Reuses the spelling of a zeptor.ini already in the project, so that no second one
        // differing only in case appears beside it. CurrentDir must end in a slash here, because
        // the name is simply appended.
        if (!ddc::CopyFile(programIni, found.isEmpty() ? g.CurrentDir + QStringLiteral("zeptor.ini") : found, &why)) {
            fail(why);
            return;
        }
    }
    // Packing goes to a temporary file, so an existing backup stays untouched until the new one is
    // complete.
    const QString temp = tempArchiveBeside(archive);
    QStringList files;
    for (const QString& f : projectFiles(g.CurrentDir, {QStringLiteral("*.*")}))
        if (!ddc::samePath(f, archive))
            files << f;
    if (files.isEmpty()) {
        fail(QStringLiteral("Das Projektverzeichnis ") + g.CurrentDir + QStringLiteral(" enthält keine Dateien."));
        return;
    }
    // Captures copies and no references, since the callback may run after this method has
    // returned.
    runner_.start(ddc::archiverAddArgs(temp, files), [temp, archive, done](const ddc::ArchiverResult& r) {
        if (!r.ok()) {
            QFile::remove(temp);
            if (r.status == ddc::ArchiverResult::Status::Cancelled)
                message(QStringLiteral("Projekt sichern wurde abgebrochen; die alte Sicherung bleibt erhalten."), ddc::MsgIcon::Information);
            else if (r.status == ddc::ArchiverResult::Status::Finished)
                message(ddc::archiverFailureText(r) + QStringLiteral("\rPfadnamen dürfen keine Leerzeichen, Punkte usw. enthalten !") +
                        QStringLiteral("\rProjekt sichern wird abgebrochen."));
            else
                message(runFailure(r) + QStringLiteral("\rProjekt sichern wird abgebrochen."));
            if (done)
                done(false);
            return;
        }
        QString why;
        // This is the point where the old backup is replaced. If the rename fails, the old one
        // remains and the new one is discarded.
        if (!renameOver(temp, archive, &why)) {
            QFile::remove(temp);
            message(QStringLiteral("Die Sicherung \"") + archive + QStringLiteral("\" kann nicht geschrieben werden:\r") + why +
                    QStringLiteral("\rProjekt sichern wird abgebrochen."));
            if (done)
                done(false);
            return;
        }
        if (done)
            done(true);
    });
}

void ProjectArchive::endSave()
{
    // Saving put its own path into EinlesPath, so the default for the next restore is set again.
    shell_.state().EinlesPath = shell_.defaultRestoreArchive();
    ZeptorShell::setProcessDir(shell_.g.CurrentDir);
}

// --- Restore -------------------------------------------------------------------------------

void ProjectArchive::setSavePath(const QString& path)
{
    shell_.state().SavePath = path;
}

void ProjectArchive::beginRestore()
{
    // finishRestore and endRestore read the configuration again later, so the current options are
    // written out first.
    shell_.config().WriteConfig();
}

// Checks archive and destination and then starts the restore. False leaves the project settings as
// they were, apart from EinlesPath, and done is not called. After true, the outcome comes through
// done.
bool ProjectArchive::restoreOk(const QString& archiveText, const QString& destination, const RestoreSelection& sel, RestoreHooks hooks,
                               std::function<void(bool ok)> done)
{
    Pelk1glb& g = shell_.g;
    TfrmZeptorState& st = shell_.state();
    st.EinlesPath = archiveText.trimmed();
    // Relative names refer to the current project, and a file whose name differs in case is
    // accepted.
    const QString archive = ddc::existingPathNoCase(QDir(g.CurrentDir).absoluteFilePath(st.EinlesPath));
    if (!QFileInfo(archive).isFile()) {
        // The dialog stays, so that a mistyped name can be corrected.
        message(QStringLiteral("File ist nicht zu finden - haben Sie sich vertippt ?"), ddc::MsgIcon::Warning);
        return false;
    }
    const QString dest = ddc::withTrailingSlash(QDir(g.CurrentDir).absoluteFilePath(destination.trimmed()));
    if (!QFileInfo(dest).isDir()) {
        if (!ddc::askYesNo(QStringLiteral("DasVerzeichnis ") + ddc::shortenPath(dest, 20) + QStringLiteral("  existiert nicht.") +
                           QStringLiteral("\r") + QStringLiteral(" Anlegen?"))) {
            message(QStringLiteral("Dann kann ich nicht einlesen."), ddc::MsgIcon::Information);
            return false;
        }
        if (!QDir().mkpath(dest)) {
            message(QStringLiteral("Das Verzeichnis \"") + dest + QStringLiteral("\" kann nicht angelegt werden."));
            return false;
        }
    }
    einlesDest_ = dest;
    // The program switches to the destination before anything is unpacked, and it stays there if
    // the extraction fails later. Simfile gets a neutral name in the same directory so that it no
    // longer points into the previous project.
    g.CurrentDir = dest;
    g.Simfile = g.CurrentDir + QStringLiteral("noname.ddt");
    // Has to come before the call below, which moves hooks away.
    if (hooks.gauge)
        hooks.gauge(0);
    EinlesFile(archive, dest, sel, std::move(hooks), std::move(done));
    return true;
}

// Starts the extraction and returns; the groups are placed later by restoreStep. The early exits
// here report done(false) before anything in the destination has changed.
void ProjectArchive::EinlesFile(const QString& archive, const QString& destIn, const RestoreSelection& sel, RestoreHooks hooks,
                                std::function<void(bool ok)> done)
{
    const QString dest = ddc::withTrailingSlash(destIn);
    auto r = std::make_unique<Restore>();
    r->archive = archive;
    r->dest = dest;
    r->sel = sel;
    r->hooks = std::move(hooks);
    r->done = std::move(done);
    if (!QFileInfo(archive).isFile()) {
        message(QStringLiteral("File ist nicht zu finden - haben Sie sich vertippt ?"), ddc::MsgIcon::Warning);
        if (r->done)
            r->done(false);
        return;
    }
    if (runner_.busy()) {
        message(QStringLiteral("Das Archivprogramm läuft noch."));
        if (r->done)
            r->done(false);
        return;
    }
    // Created inside the destination, which shows that it is writable and allows members to be
    // renamed into place.
    r->work = makeWorkDir(dest);
    if (!r->work) {
        message(QStringLiteral("Im Verzeichnis \"") + dest + QStringLiteral("\" kann nicht geschrieben werden; nichts wurde eingelesen."));
        if (r->done)
            r->done(false);
        return;
    }
    r->cfgMissing = ddc::findFileNoCase(dest, QStringLiteral("ddc.cfg")).isEmpty();
    // Both paths are taken from the working directory while r still owns it; the move below leaves
    // r empty.
    const QString arg = archiveArgument(archive, *r->work);
    const QString into = workFiles(*r->work);
    restore_ = std::move(r);
    stepping_ = true;
    runner_.start(ddc::archiverExtractArgs(arg, into), [this](const ddc::ArchiverResult& res) {
        if (!restore_)
            return;
        // Up to here the archiver has written to the working directory only, so after a damaged
        // archive the project files are unchanged. A cancelled run ends without a message, since
        // the user asked for it.
        if (!res.ok()) {
            if (res.status != ddc::ArchiverResult::Status::Cancelled)
                message(QStringLiteral("Das Archiv \"") + restore_->archive + QStringLiteral("\" kann nicht eingelesen werden:\r") +
                        runFailure(res) + QStringLiteral("\rEs wurde nichts eingelesen."));
            finishRestore(false);
            return;
        }
        // Listed once. The list stays complete while files are moved out, which is why placed is
        // needed beside it.
        restore_->members = memberNames(workFiles(*restore_->work));
        // Each group runs from the event loop, so the window can redraw its caption and gauge
        // between groups. With this as context object, Qt drops the call if the object is
        // destroyed first.
        QTimer::singleShot(0, this, &ProjectArchive::restoreStep);
    });
}

void ProjectArchive::restoreStep()
{
    if (!restore_)
        return;
    Restore& r = *restore_;
    if (r.step >= rgCount) {
        finishRestore(!r.writeFailed);
        return;
    }
    const int gi = restoreOrder()[static_cast<std::size_t>(r.step)];
    const RestoreGroup& group = restoreGroups()[static_cast<std::size_t>(gi)];
    // With ddc.cfg absent from the destination, the cfg group is restored although it is not
    // ticked by default.
    const bool selected = r.sel.groups[static_cast<std::size_t>(gi)] || (gi == rgCfg && r.cfgMissing);
    if (selected) {
        if (r.hooks.caption)
            r.hooks.caption(group.progress);
        const QString from = workFiles(*r.work);
        for (const RestoreGroup::Pattern& p : group.patterns) {
            QStringList matches;
            for (const QString& m : r.members)
                if (ddc::dosWildcardMatch(p.pattern.trimmed(), m))
                    matches << m;
            if (matches.isEmpty()) {
                // The message depends on the archive's content alone: a type whose files were all
                // placed by an earlier group still counts as present, since members keeps their
                // names.
                if (r.sel.Fehl_Anzeige && !p.missingType.isEmpty())
                    message(QStringLiteral("Projekt enthält keine Datei vom Typ ") + p.missingType + QStringLiteral("\r") +
                                QStringLiteral(" oder eine solche ist schreibgeschützt !"),
                            ddc::MsgIcon::Information);
                // A message box can process events, and if the restore ended meanwhile, r would
                // refer to a deleted object.
                if (!restore_)
                    return;
                continue;
            }
            for (const QString& m : matches) {
                if (r.placed.contains(m))
                    continue;
                // A member that could not be moved is not entered in placed, so another matching
                // pattern will try it again.
                if (placeMember(from, r.dest, m))
                    r.placed.insert(m);
                else
                    r.writeFailed = true;
            }
        }
    }
    // Advances for groups that were not selected too, so the gauge follows the number of steps and
    // not the amount of data.
    r.gauge = std::min(kRestoreGaugeMax, r.gauge + 1);
    if (r.hooks.gauge)
        r.hooks.gauge(r.gauge);
    ++r.step;
    QTimer::singleShot(0, this, &ProjectArchive::restoreStep);
}

void ProjectArchive::finishRestore(bool ok)
{
    // Taken out of the member first, so that restore_ is already empty when done runs.
    std::unique_ptr<Restore> r = std::move(restore_);
    stepping_ = false;
    const QString dest = r->dest;
    // Deletes the working directory with the members that no selected group wanted.
    r->work.reset();
    if (ok && r->sel.groups[rgIni]) {
        // Searched in the destination and not in the archive, so a zeptor.ini that was already
        // there is used when the archive held none.
        const QString restored = ddc::findFileNoCase(dest, QStringLiteral("zeptor.ini"));
        if (!restored.isEmpty()) {
            Pelk1glb& g = shell_.g;
            QString programIni = ddc::existingPathNoCase(g.DDC_Inifile);
            if (programIni.isEmpty())
                programIni = g.Startdir + QStringLiteral("ZEPTOR.INI");
            QString why;
            // A failed replacement is reported, but the steps below still run. On success the open
            // settings are reloaded before ReadConfig, so that it does not work with the values
            // from before the restore.
            if (!replaceProgramIni(restored, programIni, &why))
                message(why);
            else if (shell_.ini())
                shell_.ini()->reload();
            shell_.config().ReadConfig();
            // ReadConfig can bring in another run file, so the project directory is derived from
            // it again before the restored file is evaluated.
            g.CurrentDir = ddc::dirOf(g.Simfile);
            readRestoredIni(ddc::IniFile(restored), g, shell_.state());
        }
    }
    if (r->done)
        r->done(ok);
}

void ProjectArchive::endRestore(bool restored)
{
    Pelk1glb& g = shell_.g;
    // Reading the configuration sets the archive defaults again: which archive it was is taken first.
    const bool joinedFlashArchive = shell_.state().EinlesPath.contains(kVomFlash, Qt::CaseInsensitive);
    shell_.readConfig();
    // If the project directory cannot be entered, the directory of the last backup serves as a
    // substitute.
    if (!ZeptorShell::setProcessDir(g.CurrentDir))
        ZeptorShell::setProcessDir(ddc::dirOf(shell_.state().SavePath));
    // Calibration is fetched after a successful restore for the ADSP 2191, but not when the
    // archive itself was read from the controller.
    if (restored && g.isAdsp2191() && !joinedFlashArchive)
        fetchCalibration();
}

// --- Flash ---------------------------------------------------------------------------------

void ProjectArchive::f_Files_loeschen()
{
    ddc::flash::deleteBlockFiles(shell_.g.Simfile, shell_.g.CurrentDir);
}

void ProjectArchive::Flashschreiben1Click(std::function<void(bool ok)> done)
{
    const Pelk1glb& g = shell_.g;
    auto end = [done](bool ok) {
        if (done)
            done(ok);
    };
    // Old block files go first, even if the user then declines; blocks of an earlier project must
    // not mix with new ones.
    f_Files_loeschen();
    if (!g.Nur_ddt_G && !g.Alle_Dat_G) {
        message(QStringLiteral("Bitte in <Optionen / Projekt> kennzeichnen was gesichert werden soll"), ddc::MsgIcon::Information);
        end(false);
        return;
    }
    QStringList patterns;
    auto ask = [](const QString& text) {
        return ddc::dialogs().message({text, QString(), ddc::MsgIcon::Information, ddc::MsgButton::OkCancel, 0, 0}) == ddc::MsgButton::Ok;
    };
    // With both options set, both questions are asked, and declining either one ends the whole
    // action.
    if (g.Nur_ddt_G) {
        if (!ask(QStringLiteral("Alle *.ddt und *.lib Dateien werden zur Übertragung vorbereitet.\rDie Übertragung beginnen ?"))) {
            end(false);
            return;
        }
        patterns << QStringLiteral("*.ddt") << QStringLiteral("*.cal") << QStringLiteral("*.lib");
    }
    if (g.Alle_Dat_G) {
        if (!ask(QStringLiteral("Alle Dateien des Projekts werden zur Übertragung vorbereitet.\rDie Übertragung beginnen ?"))) {
            end(false);
            return;
        }
        // Assigns instead of appending, because *.* replaces the narrower patterns from above.
        patterns = QStringList{QStringLiteral("*.*")};
    }
    QStringList files;
    for (const QString& f : projectFiles(g.CurrentDir, patterns))
        if (ddc::fileNameOf(f).compare(kTempArj, Qt::CaseInsensitive) != 0)
            files << f;
    if (files.isEmpty()) {
        message(QStringLiteral("Im Projektverzeichnis ") + g.CurrentDir +
                    QStringLiteral(" gibt es keine Dateien, die gesichert werden können.\rEs wird nichts übertragen."),
                ddc::MsgIcon::Warning);
        end(false);
        return;
    }
    packFlash(files, end);
}

// Packs the files, cuts the archive into block files and starts the transfer. Callers must pass a
// callable done, as it is invoked here without a test.
void ProjectArchive::packFlash(const QStringList& files, std::function<void(bool)> done)
{
    const QString dir = shell_.g.CurrentDir;
    const QString temp = dir + kTempArj;
    // Removes a leftover in any spelling, so the archiver starts with a new file instead of an old
    // archive.
    removeNoCase(dir, kTempArj);
    if (runner_.busy()) {
        message(QStringLiteral("Das Archivprogramm läuft noch."));
        done(false);
        return;
    }
    runner_.start(ddc::archiverAddArgs(temp, files), [this, temp, done](const ddc::ArchiverResult& r) {
        if (!r.ok()) {
            QFile::remove(temp);
            if (r.status != ddc::ArchiverResult::Status::Cancelled)
                message(QStringLiteral("Das Projekt kann nicht für die Steuerung gepackt werden:\r") + runFailure(r) +
                        QStringLiteral("\rEs wird nichts übertragen."));
            done(false);
            return;
        }
        const std::optional<QByteArray> data = ddc::readFile(temp);
        if (!data) {
            QFile::remove(temp);
            message(QStringLiteral("Die Datei \"") + temp + QStringLiteral("\" kann nicht gelesen werden.\rEs wird nichts übertragen."));
            done(false);
            return;
        }
        // The limit has to be checked before the block count is narrowed to 16 bits and before any
        // block is written.
        if (data->size() > ddc::flash::kMaxArchive) {
            QFile::remove(temp);
            message(QStringLiteral("Das komprimierte Projekt ist zu groß !\rBitte vor der Sicherung Dateien, die nicht zum Projekt gehören\r"
                                   "aus dem Verzeichnis entfernen (z.B. *.b** - Dateien)\rUnterverzeichnisse werden nicht mit gesichert !"),
                    ddc::MsgIcon::Warning);
            done(false);
            return;
        }
        TfrmZeptorState& st = shell_.state();
        st.ARJ_Blockzahl = static_cast<std::int16_t>(ddc::flash::blockCount(data->size()));
        // The content is in memory by now, so the file is no longer needed, and this covers the
        // failure exit below as well.
        QFile::remove(temp);
        QString why;
        if (!ddc::flash::writeOutgoingBlocks(shell_.g.Simfile, *data, &why)) {
            message(why + QStringLiteral("\rEs wird nichts übertragen."));
            done(false);
            return;
        }
        // The transfer state has to be in place before the link starts: first block, its
        // parameter, and NurEinFlashBlock false for a transfer of more than one block.
        st.Dateiindex = ddc::flash::kHeaderBlock;
        st.cmd_Param = ddc::flash::blockParam(ddc::flash::kHeaderBlock);
        st.NurEinFlashBlock = false;
        if (link_)
            link_->startFlashWrite();
        else
            message(ddc::notAvailableText(QStringLiteral("Übertragung zur Steuerung")) +
                        QStringLiteral("\rDie Blockdateien des Projekts liegen bereit."),
                    ddc::MsgIcon::Information);
        // Reports that the blocks were prepared, also without a link; it says nothing about how
        // the transfer ends.
        done(true);
    });
}

void ProjectArchive::Flashlesen1Click()
{
    if (!link_) {
        message(ddc::notAvailableText(QStringLiteral("Einlesen aus Steuerung")), ddc::MsgIcon::Information);
        return;
    }
    TfrmZeptorState& st = shell_.state();
    // Same starting state as for writing. The link calls Arj_File_Bauen once the blocks have been
    // read.
    st.Dateiindex = ddc::flash::kHeaderBlock;
    st.cmd_Param = ddc::flash::blockParam(ddc::flash::kHeaderBlock);
    st.NurEinFlashBlock = false;
    link_->startFlashRead({QStringLiteral("Flash-Speicher auslesen ..."), QStringLiteral("Speichern in Datei: Vom_Falsh.f100"), 16384},
                          [this] { Arj_File_Bauen(); });
}

void ProjectArchive::fetchCalibration()
{
    if (!link_) {
        message(ddc::notAvailableText(QStringLiteral("Kalibrierung auslesen")), ddc::MsgIcon::Information);
        return;
    }
    TfrmZeptorState& st = shell_.state();
    // Stays set while the read is under way; Skalier_Bauen clears it. NurEinFlashBlock is true
    // because the calibration is read as a single block.
    st.VonFlashAktionaus = true;
    st.NurEinFlashBlock = true;
    st.Dateiindex = ddc::flash::kCalibrationBlock;
    st.cmd_Param = ddc::flash::blockParam(ddc::flash::kCalibrationBlock);
    link_->startBlockRead({QStringLiteral("Kalibrierung auslesen ..."), QString(), 16384}, [this] { Skalier_Bauen(); });
}

// Returns the project's SAVE directory with a trailing slash, in whatever spelling it exists. The
// result is empty when there is none and create is false, or when it cannot be created.
QString ProjectArchive::saveDirectory(bool create) const
{
    const QString dir = shell_.g.CurrentDir;
    const QString found = ddc::findFileNoCase(dir, QStringLiteral("SAVE"));
    if (!found.isEmpty() && QFileInfo(found).isDir())
        return ddc::withTrailingSlash(found);
    if (create && QDir().mkpath(dir + QStringLiteral("SAVE")))
        return dir + QStringLiteral("SAVE/");
    return {};
}

bool ProjectArchive::Arj_File_Bauen()
{
    // Joins the blocks read from the controller into an archive, offers it in the restore dialog
    // and cleans up. False leaves the block files where they are. True says that the archive was
    // offered, not that the user restored it.
    Pelk1glb& g = shell_.g;
    TfrmZeptorState& st = shell_.state();
    st.Dateiindex = ddc::flash::kHeaderBlock;
    // Copied because the restore dialog can switch g to another project, while the clean-up below
    // must still find the blocks in the old one.
    const QString blockDir = g.CurrentDir;
    const QString runFile = g.Simfile;
    ddc::flash::JoinProblem problem;
    const QByteArray archive = ddc::flash::joinIncomingBlocks(blockDir, &problem);
    if (problem.kind != ddc::flash::JoinProblem::None) {
        message(ddc::flash::joinProblemText(problem, [&blockDir](int n) { return ddc::flash::incomingBlockFile(blockDir, n); }),
                problem.kind == ddc::flash::JoinProblem::NoProject ? ddc::MsgIcon::Information : ddc::MsgIcon::Error);
        return false;
    }
    const QString saveDir = saveDirectory(true);
    if (saveDir.isEmpty()) {
        message(QStringLiteral("Das Verzeichnis \"") + blockDir + QStringLiteral("SAVE\" kann nicht angelegt werden."));
        return false;
    }
    const QString found = ddc::findFileNoCase(saveDir, kVomFlash);
    const QString joined = found.isEmpty() ? saveDir + kVomFlash : found;
    QString why;
    if (!ddc::writeFileAtomic(joined, archive, &why)) {
        message(QStringLiteral("Die Datei \"") + joined + QStringLiteral("\" kann nicht geschrieben werden:\r") + why);
        return false;
    }
    st.EinlesPath = joined;
    // The dialog must not return before the restore has ended, because the joined archive is
    // deleted a few lines further down.
    if (restoreDialog_)
        restoreDialog_();
    // The joined file is about to disappear, so it must not remain as the proposed archive.
    st.EinlesPath = shell_.defaultRestoreArchive();
    // The blocks and the joined archive lie in the project they were read into.
    ddc::flash::deleteBlockFiles(runFile, blockDir);
    removeNoCase(blockDir, kTempArj);
    QFile::remove(joined);
    shell_.readConfig();
    if (!ZeptorShell::setProcessDir(g.CurrentDir))
        ZeptorShell::setProcessDir(ddc::dirOf(st.SavePath));
    shell_.SetWindow();
    return true;
}

// Unpacks the calibration block and places its *.ddt files in the project. The end helper makes
// done optional, as fetchCalibration passes none.
void ProjectArchive::Skalier_Bauen(std::function<void(bool ok)> done)
{
    Pelk1glb& g = shell_.g;
    TfrmZeptorState& st = shell_.state();
    auto end = [done](bool ok) {
        if (done)
            done(ok);
    };
    // Cleared before the first check, so that no exit leaves it set.
    st.VonFlashAktionaus = false;
    st.Dateiindex = ddc::flash::kCalibrationBlock;
    const QString dir = g.CurrentDir;
    const QString blockFile = ddc::flash::incomingBlockFile(dir, ddc::flash::kCalibrationBlock);
    const std::optional<QByteArray> block = ddc::fileExists(blockFile) ? ddc::readFile(blockFile) : std::nullopt;
    if (!block) {
        message(QStringLiteral("Die Blockdatei \"") + blockFile + QStringLiteral("\" fehlt oder kann nicht gelesen werden."));
        end(false);
        return;
    }
    // The block is checked before the archiver sees it; a status other than Ok ends here with a
    // message of its own, and the block file is kept.
    const ddc::flash::Calibration c = ddc::flash::calibrationArchive(*block);
    switch (c.status) {
    case ddc::flash::Calibration::Ok:
        break;
    case ddc::flash::Calibration::NeverWritten:
        message(QStringLiteral("Der Inhalt des Flashblockes ist nicht korrekt\r wahrscheinlich wurde er nie beschrieben !"), ddc::MsgIcon::Warning);
        end(false);
        return;
    case ddc::flash::Calibration::Short:
        message(QStringLiteral("Der Inhalt des Flashblockes ist nicht korrekt\r die Blockdatei hat nur ") + QString::number(block->size()) +
                    QStringLiteral(" Bytes !"),
                ddc::MsgIcon::Warning);
        end(false);
        return;
    case ddc::flash::Calibration::BadSize:
        message(QStringLiteral("Der Inhalt des Flashblockes ist nicht korrekt\r die gespeicherte Größe ") + QString::number(c.size) +
                    QStringLiteral(" liegt nicht im Bereich 1..16380 !"),
                ddc::MsgIcon::Warning);
        end(false);
        return;
    }
    if (runner_.busy()) {
        message(QStringLiteral("Das Archivprogramm läuft noch."));
        end(false);
        return;
    }
    // Shared, because the callback holds a copy: the working directory has to exist until the
    // extracted files have been moved.
    std::shared_ptr<QTemporaryDir> work = makeWorkDir(dir);
    QString why;
    // The archive is put into "link/", so it does not show up among the extracted members in
    // "files/".
    if (!work || !ddc::writeFileAtomic(work->filePath(QStringLiteral("link/kalib.arj")), c.archive, &why)) {
        message(QStringLiteral("Im Verzeichnis \"") + dir + QStringLiteral("\" kann nicht geschrieben werden."));
        end(false);
        return;
    }
    const QString files = workFiles(*work);
    runner_.start(ddc::archiverExtractArgs(work->filePath(QStringLiteral("link/kalib.arj")), files),
                  [this, work, files, dir, end](const ddc::ArchiverResult& r) {
                      const QString wrong =
                          QStringLiteral("Der Inhalt des Flashblockes ist nicht korrekt\r wahrscheinlich wurde vor dem Beschreiben nicht gelöscht!");
                      if (!r.ok()) {
                          if (r.status != ddc::ArchiverResult::Status::Cancelled)
                              message(r.status == ddc::ArchiverResult::Status::Finished ? wrong : runFailure(r), ddc::MsgIcon::Warning);
                          end(false);
                          return;
                      }
                      QStringList sources;
                      for (const QString& m : memberNames(files))
                          if (ddc::dosWildcardMatch(QStringLiteral("*.ddt"), m))
                              sources << m;
                      if (sources.isEmpty()) {
                          message(wrong, ddc::MsgIcon::Warning);
                          end(false);
                          return;
                      }
                      bool ok = true;
                      for (const QString& m : sources)
                          ok = placeMember(files, dir, m) && ok;
                      // Runs even when a file could not be placed, so a further attempt has to
                      // read the block from the controller again.
                      f_Files_loeschen();
                      removeNoCase(dir, kTempArj);
                      end(ok);
                  });
}

} // namespace zeptor
