#include "common/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ddc {

std::optional<QByteArray> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

bool readFileInto(const QString& path, QByteArray& buffer)
{
    buffer.resize(0);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = f.size();
    if (size > 0) {
        buffer.resize(static_cast<qsizetype>(size));
        const qint64 got = f.read(buffer.data(), size);
        if (got < 0) {
            buffer.resize(0);
            return false;
        }
        buffer.resize(static_cast<qsizetype>(got));
    }
    // The rest, when the file grew or tells no size (a pipe, a file of the proc file system).
    const QByteArray more = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        buffer.resize(0);
        return false;
    }
    buffer += more;
    return true;
}

std::optional<Bytes> readFileBytes(const QString& path)
{
    auto d = readFile(path);
    if (!d)
        return std::nullopt;
    return Bytes(reinterpret_cast<const std::uint8_t*>(d->constData()),
                 reinterpret_cast<const std::uint8_t*>(d->constData()) + d->size());
}

namespace {

std::atomic<bool> g_unnamedTemps{true};

// Temporary files of a save are named "." + target name + ".~" + process id + "-" + counter, so a
// file left by a killed program is hidden, tells whose it was, and is removed by the next save of
// the same target once that process is gone.
QByteArray tempPrefix(const QByteArray& name)
{
    return "." + name + ".~";
}

bool processAlive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

void removeStaleTemps(const QByteArray& dir, const QByteArray& name)
{
    DIR* d = ::opendir(dir.isEmpty() ? "." : dir.constData());
    if (!d)
        return;
    const QByteArray prefix = tempPrefix(name);
    while (const dirent* e = ::readdir(d)) {
        const QByteArray entry(e->d_name);
        if (!entry.startsWith(prefix))
            continue;
        const QByteArray rest = entry.mid(prefix.size());
        const qsizetype dash = rest.indexOf('-');
        bool ok = false;
        const long pid = dash > 0 ? rest.left(dash).toLong(&ok) : 0;
        if (ok && !processAlive(static_cast<pid_t>(pid)))
            ::unlink((dir + "/" + entry).constData());
    }
    ::closedir(d);
}

// The reason of a failed save, in German for the reasons a user meets; others as the system says.
QString errnoText(int e)
{
    switch (e) {
    case ENOSPC: return QStringLiteral("Der Datenträger ist voll.");
    case EDQUOT: return QStringLiteral("Der zugeteilte Speicherplatz ist erschöpft.");
    case EACCES:
    case EPERM: return QStringLiteral("Zugriff verweigert.");
    case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("Das Verzeichnis ist nicht vorhanden.");
    case EISDIR: return QStringLiteral("Unter diesem Namen steht ein Verzeichnis.");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    default: return QString::fromLocal8Bit(std::strerror(e));
    }
}

bool writeAll(int fd, const char* p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, static_cast<std::size_t>(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

} // namespace

void setUnnamedTempFiles(bool on)
{
    g_unnamedTemps = on;
}

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error)
{
    auto fail = [&](int e) {
        if (error)
            *error = errnoText(e);
        return false;
    };
    // A symbolic link is kept: the file it points to is replaced.
    QString target = path;
    const QFileInfo fi(path);
    if (fi.isSymLink()) {
        const QString real = fi.canonicalFilePath();
        target = real.isEmpty() ? fi.symLinkTarget() : real;
    }
    const QFileInfo ti(target);
    if (ti.isDir())
        return fail(EISDIR);
    const QByteArray dir = QFile::encodeName(ti.absolutePath());
    const QByteArray name = QFile::encodeName(ti.fileName());
    const QByteArray finalPath = dir + "/" + name;
    removeStaleTemps(dir, name);

    // The new file takes the old one's permissions; a new file gets the usual ones (umask applies).
    struct stat old {};
    const bool hadOld = ::stat(finalPath.constData(), &old) == 0;
    const mode_t mode = hadOld ? (old.st_mode & 07777) : 0666;

    static std::atomic<unsigned> counter{0};
    const QByteArray tmpPath = dir + "/" + tempPrefix(name) + QByteArray::number(::getpid()) + "-" +
                               QByteArray::number(counter.fetch_add(1)) + "-" +
                               QByteArray::number(static_cast<qulonglong>(QDateTime::currentMSecsSinceEpoch()), 36);

    // Where the file system allows, the data is written into a file without a name, which a
    // program killed during the save cannot leave behind; it gets its temporary name only when it
    // is complete, just before it is renamed over the target.
    bool unnamed = g_unnamedTemps;
    int fd = unnamed ? ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
    if (fd < 0) {
        unnamed = false;
        fd = ::open(tmpPath.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd < 0)
            return fail(errno);
    }
    auto abandon = [&](int e) {
        ::close(fd);
        if (!unnamed)
            ::unlink(tmpPath.constData());
        return fail(e);
    };
    if (hadOld)
        ::fchmod(fd, mode);
    if (!writeAll(fd, data.constData(), data.size()))
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, tmpPath.constData(), AT_SYMLINK_FOLLOW) != 0)
            return abandon(errno);
        unnamed = false;
    }
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmpPath.constData());
        return fail(e);
    }
    if (::rename(tmpPath.constData(), finalPath.constData()) != 0) {
        const int e = errno;
        ::unlink(tmpPath.constData());
        return fail(e);
    }
    // The new name itself reaches the disk with the directory.
    if (const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool writeFileAtomic(const QString& path, const Bytes& data, QString* error)
{
    return writeFileAtomic(path, QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())), error);
}

bool CopyFile(const QString& source, const QString& destination, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei \"") + source + QStringLiteral("\" kann nicht gelesen werden:\r") + in.errorString());
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError || (in.size() >= 0 && data.size() != in.size()))
        return fail(QStringLiteral("Die Datei \"") + source + QStringLiteral("\" kann nicht gelesen werden:\r") + in.errorString());
    // The copy is saved like every other file, so a failed or killed copy leaves the old one.
    QString why;
    if (!writeFileAtomic(destination, data, &why))
        return fail(QStringLiteral("Die Datei \"") + destination + QStringLiteral("\" kann nicht geschrieben werden:\r") + why);
    return true;
}

bool fileExists(const QString& path)
{
    QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

bool dirExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

qint64 fileSize(const QString& path)
{
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return -1;
    return fi.size();
}

} // namespace ddc
