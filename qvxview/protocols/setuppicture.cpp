/*
 * Picks a picture file, decodes it through the model's picture loader and stores its fitted size
 * in a page's image state. BitBtn3Click runs the dialog and tests the file before loadSetupPicture
 * changes the page, which in turn leaves the scaling to fitSetupPicture.
 */
#include "qvxview/protocols/setuppicture.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/real48.h"

namespace qvxview {

QSize fitSetupPicture(const QSize& natural, const QSize& box)
{
    // Keeps zero heights out of the two divisions below.
    if (natural.width() <= 0 || natural.height() <= 0 || box.width() <= 0 || box.height() <= 0)
        return box;
    const long double r = ddc::roundToReal48(static_cast<long double>(natural.width()) / natural.height());
    const long double boxRatio = static_cast<long double>(box.width()) / box.height();
    // A box of 400 x 200 has the ratio 2. A picture of 1000 x 250 (r = 4) fills the width and
    // becomes 400 x 100; one of 1600 x 1200 (r = 1.33) fills the height and becomes 267 x 200.
    if (r > boxRatio)
        return {box.width(), static_cast<int>(ddc::pascalRound(box.width() / r))};
    return {static_cast<int>(ddc::pascalRound(r * box.height())), box.height()};
}

void loadSetupPicture(ProtocolModel& m, int a, const QString& file)
{
    SetupImageState& img = m.page(a).setupImage;
    std::optional<QSize> natural;
    if (!file.isEmpty() && ddc::fileExists(file) && m.pictures())
        natural = m.pictures()->load(file);
    // No name, no file, no picture loader and a failed decoding all end here. Width and Height are
    // left alone.
    if (!natural) {
        img.loaded = false;
        img.cleared = true;
        img.file.clear();
        img.natural = QSize();
        return;
    }
    const QSize shown = fitSetupPicture(*natural, m.page(a).setupImageBox);
    img.Width = shown.width();
    img.Height = shown.height();
    img.loaded = true;
    img.cleared = false;
    img.file = file;
    img.natural = *natural;
}

QString setupPictureDirectory(const QString& runFile)
{
    const QString dir = ddc::dirOf(runFile);
    const QString found = ddc::findFileNoCase(dir, QStringLiteral("Protokoll"));
    // If no such directory is found, the plain name beside the run file is used.
    return ddc::withTrailingSlash(found.isEmpty() ? dir + QStringLiteral("Protokoll") : found);
}

QString setupPictureErrorText(const QString& file)
{
    return QStringLiteral("Das Bild ") + file + QStringLiteral(" kann nicht geladen werden.");
}

void BitBtn3Click(ProtocolModel& m)
{
    ddc::FileRequest r;
    r.dir = setupPictureDirectory(m.settings().RunFile);
    r.filter = QStringLiteral("Bild-Dateien (*.jpg)|*.jpg|Bilder (*.bmp)|*.bmp");
    r.defaultExt = QStringLiteral("jpg");
    r.mustExist = true;
    const QString file = ddc::dialogs().openFile(r);
    if (file.isEmpty())
        return;
    const int a = m.visibleAxis();
    // Decoded here once as a test, because loadSetupPicture would clear the page's present picture
    // on a failure.
    if (!m.pictures() || !ddc::fileExists(file) || !m.pictures()->load(file)) {
        ddc::showMessage(setupPictureErrorText(file), ddc::MsgIcon::Error);
        return;
    }
    m.page(a).setupPictureFile = file;
    loadSetupPicture(m, a, file);
}

} // namespace qvxview
