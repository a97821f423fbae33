#pragma once
// The recorded course as a picture file for the evaluation program (common/picturefile.h): the
// names line of the curves, then one line per point with one value per channel in the fixed form
// of width 10 with 5 decimals, "." as the decimal point, CR LF. The names line is always written,
// since the evaluation program takes the first line as the names whatever it holds.

#include "zeptor/project/pelk1glb.h"
#include "zeptor/visualisation/coursebuffer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace zeptor {

/// Points a picture holds for the course length code: 32, 64, 128, 256, 512, 1024, 1200 for 0..6;
/// any other code gives the whole course (1200).
int pictureRows(int Filelength);

/// The picture text of the first `rows` points of channels 1..channels named by `names`.
/// `shown`: the time course's points (ScrSpch), else the recorded ones (FktSpch). Simulation values
/// are thousandths, controller values have 26 fractional bits.
QByteArray coursePictureText(const CourseBuffer& course, bool shown, const std::array<QString, 16>& names,
                             int channels, int rows, AktAusg_type mode);

/// The next snapshot of the course in the project's picture folder "bilder" beside the run file:
/// the first free number 1..99 (99 when all exist), and the pictures to delete after it is
/// written, so that number 1 stays and, after the 99th, numbers 2..99 rotate with a free number
/// behind the newest.
struct SnapshotPlan {
    QString folder;
    QString file;
    int number = 1;
    QStringList remove;
};
SnapshotPlan snapshotPlan(const QString& Simfile);

/// The number of a numbered picture name (".B" + n); 0 when it has none.
int pictureNumber(const QString& path);

} // namespace zeptor
