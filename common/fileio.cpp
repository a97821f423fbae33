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
    QSaveFile out(destination);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Die Datei \"") + destination + QStringLiteral("\" kann nicht geschrieben werden:\r") + out.errorString());
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            out.cancelWriting();
            return fail(QStringLiteral("Die Datei \"") + source + QStringLiteral("\" kann nicht gelesen werden:\r") + in.errorString());
        }
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n) {
            const QString reason = out.errorString();
            out.cancelWriting();
            return fail(QStringLiteral("Die Datei \"") + destination + QStringLiteral("\" kann nicht geschrieben werden:\r") + reason);
        }
    }
    if (!out.commit())
        return fail(QStringLiteral("Die Datei \"") + destination + QStringLiteral("\" kann nicht geschrieben werden:\r") + out.errorString());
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
