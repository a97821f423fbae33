/*
 * Saves the opened memory image together with its header texts as an archive pair, and prepares
 * the window when such an archive is opened. BitBtn4Click reads the image again from disk, marks
 * the selected axes in it, blanks the header texts of the others and passes both to writeArchive,
 * which replaces the two files together or reports an error. openArchiveProtocol sets the archive
 * mode, loads the header and locks the fields for editing.
 */
#include "qvxview/protocols/protocolarchive.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/protocolimage.h"
#include "qvxview/protocols/headerfiles.h"
#include "qvxview/protocols/memoryprotocol.h"

#include <QFile>
#include <QSaveFile>

#include <optional>

namespace qvxview {

namespace {

using N = ProtocolComponentNames;

bool selected(const ProtocolModel& m, int a)
{
    return m.ArchiveAxis[static_cast<std::size_t>(a)];
}

} // namespace

QString archiveDirectory(const QString& runFile)
{
    return ddc::dirOf(runFile) + kArchiveDirectoryName + QLatin1Char('/');
}

// Changes the archive mark and the five selection bytes in a separate image object. The measured
// data of unselected axes stays in the archive; ReadMemoryProtocol skips those axes in archive
// mode.
QByteArray archiveImage(const QByteArray& image, const std::array<bool, 6>& archiveAxis)
{
    ddc::ProtocolImage img(image);
    img.setU8(ddc::protocolOffset(ddc::ProtocolField::ArchiveMark), ddc::kProtocolArchiveMark);
    for (int a = 1; a <= 5; ++a)
        img.setU8(ddc::protocolOffset(ddc::ProtocolField::ArchiveSelection, a), archiveAxis[static_cast<std::size_t>(a)] ? 0 : 1);
    return img.bytes();
}

// Works on the header returned by headerOfModel, so blanking an axis does not change the window.
ddc::ProtocolHeader archiveHeader(ProtocolModel& m)
{
    ddc::ProtocolHeader h = headerOfModel(m);
    for (int a = 1; a <= 5; ++a) {
        if (selected(m, a))
            continue;
        // Axes count from 1 in the model and from 0 in the header.
        const auto ai = static_cast<std::size_t>(a - 1);
        // The texts are set to a single space rather than removed, so the number of text entries
        // stays the same.
        h.texts[ai].fill(QStringLiteral(" "));
        h.compound[ai].clear();
        h.comments[ai].clear();
        h.pictures[ai].clear();
    }
    return h;
}

// Writes both files through QSaveFile, which leaves an existing file in place until commit. A
// failure before the first commit therefore changes neither target.
bool writeArchive(const QString& imagePath, const QByteArray& image, const ddc::ProtocolHeader& header, QString* error)
{
    const QString headerPath = ddc::changeExt(imagePath, kArchiveHeaderExtension);
    QSaveFile img(imagePath);
    QSaveFile txt(headerPath);
    const QByteArray text = ddc::formatProtocolHeader(header, true);
    // Cancels both files, so that the header cannot be replaced when the image failed. The error
    // text is passed in as an argument and is thus taken before the cancelling.
    auto fail = [&](const QString& path, const QString& why) {
        img.cancelWriting();
        txt.cancelWriting();
        if (error)
            *error = QStringLiteral("Das Archiv ") + path + QStringLiteral(" kann nicht geschrieben werden: ") + why;
        return false;
    };
    if (!img.open(QIODevice::WriteOnly) || img.write(image) != image.size())
        return fail(imagePath, img.errorString());
    if (!txt.open(QIODevice::WriteOnly) || txt.write(text) != text.size())
        return fail(headerPath, txt.errorString());
    // Both are complete in their temporary files; only now do they replace an earlier archive.
    // Should the header still fail, the earlier image (32768 bytes) is put back.
    const std::optional<QByteArray> earlier = ddc::fileExists(imagePath) ? ddc::readFile(imagePath) : std::nullopt;
    if (!img.commit())
        return fail(imagePath, img.errorString());
    if (!txt.commit()) {
        // The new image is already in place here. Putting the earlier one back, or removing the
        // new one if there was none, avoids an image paired with a header from another archive.
        if (earlier)
            ddc::writeFileAtomic(imagePath, *earlier);
        else
            QFile::remove(imagePath);
        if (error)
            *error = QStringLiteral("Das Archiv ") + headerPath + QStringLiteral(" kann nicht geschrieben werden: ") + txt.errorString();
        return false;
    }
    return true;
}

void BitBtn4Click(ProtocolModel& m)
{
    if (m.csvProtocol())
        return;  // the window offers the archive for memory images only
    // The image may have been moved or deleted since it was opened, so its presence and size are
    // checked again before the dialog appears.
    const QString source = m.globals().ProtocolImagePath;
    if (source.isEmpty() || !ddc::fileExists(source)) {
        ddc::showMessage(QStringLiteral("Die Protokolldatei ") + source + QStringLiteral(" ist nicht mehr vorhanden."));
        return;
    }
    const auto data = ddc::readFile(source);
    if (!data || data->size() < static_cast<qsizetype>(ddc::kProtocolImageSize)) {
        ddc::showMessage(data ? kProtocolFileShortText : kProtocolFileUnreadableText);
        return;
    }
    ddc::FileRequest r;
    const QString dir = archiveDirectory(m.settings().RunFile);
    r.dir = ddc::dirExists(dir) ? dir : QString();
    r.filter = kArchiveImageFilter;
    r.defaultExt = QStringLiteral("arb");
    QString target = ddc::dialogs().saveFile(r);
    if (target.isEmpty())
        return;
    // A name typed without an extension gets the image extension; the header name is then formed
    // by exchanging it.
    if (!ddc::fileNameOf(target).contains(QLatin1Char('.')))
        target += kArchiveImageExtension;
    QString error;
    if (!writeArchive(target, archiveImage(*data, m.ArchiveAxis), archiveHeader(m), &error))
        ddc::showMessage(error, ddc::MsgIcon::Error);
}

void openArchiveProtocol(ProtocolModel& m, const QString& file)
{
    ProtocolGlobals& gl = m.globals();
    gl.ArchiveProtocolMode = true;
    m.Caption = kArchiveCaption + file;
    m.FileNames[1] = file;
    // Set before ReadProtocolHeader, which leaves the compound ticks alone when the image carries
    // its own flags.
    gl.ImageCompoundFlag = !m.csvProtocol() && imageCompoundFlag(file);
    const QString header = ddc::existingPathNoCase(ddc::changeExt(file, kArchiveHeaderExtension));
    m.archiveHeaderRead = ddc::fileExists(header);
    // An archive keeps the comments of each axis in a section of its own, so all sections are
    // loaded, not just that of the current axis.
    ReadProtocolHeader(m, header, CommentSections::All);
    for (int a = 1; a <= 5; ++a) {
        for (int r = 1; r <= 6; ++r)
            m.readOnly.insert(N::headerEdit(a, r));
        m.disabled.insert(N::commentMemo(a));
        m.disabled.insert(N::archiveCheckBox(a));
    }
    m.readOnly.insert(QStringLiteral("Edit21"));
    m.readOnly.insert(QStringLiteral("Edit27"));
    for (const char* c : {"BitBtn5", "BitBtn6", "BitBtn7"})
        m.disabled.insert(QString::fromLatin1(c));
}

} // namespace qvxview
