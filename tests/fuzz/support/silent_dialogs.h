#pragma once
// Helpers of the fuzz targets: a dialog seam that answers every message with its first button and
// cancels every file dialog without printing anything, and writing the input bytes as a file.

#include "common/dialogs.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace ddc::fuzz {

class SilentDialogs : public DialogSeam {
public:
    int message(const Message& m) override { return firstButton(m.buttons); }
    QString openFile(const FileRequest&) override { return {}; }
    QString saveFile(const FileRequest&) override { return {}; }
    QString chooseDirectory(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const InputRequest&) override { return std::nullopt; }
};

/// Writes the bytes as the file (created or truncated).
inline void putFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace ddc::fuzz
