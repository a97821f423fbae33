/*
 * Turns a recorded course into picture text and decides which numbered file it goes to. The text
 * is built row by row from raw integers, which are divided by the scale of the mode. The snapshot
 * plan only names the next file and the older ones to delete; carrying it out is left to the
 * caller.
 */
#include "zeptor/visualisation/picturesave.h"

#include "common/fileio.h"
#include "common/paths.h"
#include "common/picturefile.h"

#include <algorithm>

namespace zeptor {

int pictureRows(int Filelength)
{
    static constexpr std::array<int, 7> kRows{32, 64, 128, 256, 512, 1024, 1200};
    if (Filelength < 0 || Filelength > 6)
        return kCoursePoints;
    return kRows[static_cast<std::size_t>(Filelength)];
}

QByteArray coursePictureText(const CourseBuffer& course, bool shown, const std::array<QString, 16>& names,
                             int channels, int rows, AktAusg_type mode)
{
    channels = std::clamp(channels, 0, kCourseChannels);
    rows = std::clamp(rows, 0, kCoursePoints);
    QStringList n;
    for (int i = 0; i < channels; ++i)
        n << names[static_cast<std::size_t>(i)];
    const std::vector<CoursePoint>& buf = shown ? course.ScrSpch : course.FktSpch;
    // 67108864 is 2^26, so in MS mode a raw 33554432 prints as 0.5; in the other modes a raw 1500
    // prints as 1.5.
    const long double scale = mode == MS ? 67108864.0L : 1000.0L;
    return ddc::formatPicture(n, rows, [&](int s, int c) {
        return static_cast<long double>(buf[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)]) / scale;
    });
}

int pictureNumber(const QString& path)
{
    const QString name = ddc::fileNameOf(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 2 > name.size() || name.at(dot + 1).toUpper() != QLatin1Char('B'))
        return 0;
    bool ok = false;
    const int n = name.mid(dot + 2).toInt(&ok);
    return ok ? n : 0;
}

SnapshotPlan snapshotPlan(const QString& Simfile)
{
    SnapshotPlan p;
    p.folder = ddc::dirOf(Simfile) + QStringLiteral("bilder/");
    p.file = ddc::numberedSideFile(p.folder + ddc::fileNameOf(Simfile), QLatin1Char('B'));
    p.number = std::max(pictureNumber(p.file), 1);
    auto numbered = [&](int n) {
        return ddc::existingPathNoCase(ddc::changeExt(p.file, QStringLiteral(".B") + QString::number(n)));
    };
    // After .B5 is written .B6 goes, which keeps a gap behind the newest. At 99 both 2 and 3 go:
    // the next snapshot takes 2, the one after takes 3 and removes 4.
    if (p.number < 99) {
        p.remove << numbered(p.number + 1);
    } else {
        p.remove << numbered(2) << numbered(3);
    }
    return p;
}

} // namespace zeptor
