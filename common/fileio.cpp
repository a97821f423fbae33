#include "common/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile f(path);
    // Never fall back to writing the target in place: a failed write must leave the old file.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.write(data) != data.size()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool writeFileAtomic(const QString& path, const Bytes& data, QString* error)
{
    return writeFileAtomic(path, QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())), error);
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
