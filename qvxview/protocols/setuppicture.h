#pragma once
// Set-up pictures of the protocol pages: the fitting rule that shows a picture in its page's
// box without distorting it, and loading a picture into a page.

#include "qvxview/protocols/protocolmodel.h"

#include <QSize>
#include <QString>

namespace qvxview {

/// The size a picture of natural size `natural` is shown in within `box`: with r = width / height
/// (held as a 48-bit real), the box width and the width / r when r is greater than the box's
/// ratio, else the box height and r times it; rounded to the nearest integer, halves to even.
/// An empty natural size or box gives the box.
QSize fitSetupPicture(const QSize& natural, const QSize& box);

/// Shows the picture `file` on page a fitted into the page's box; when the name is empty, the
/// file is missing or the picture cannot be decoded the image is cleared instead (its size kept).
/// The name is not changed here.
void loadSetupPicture(ProtocolModel& m, int a, const QString& file);

/// The directory "Protokoll" beside the run file (found without regard to case), where the
/// set-up picture dialog starts.
QString setupPictureDirectory(const QString& runFile);

/// The message for a set-up picture that cannot be decoded.
QString setupPictureErrorText(const QString& file);

/// BitBtn3Click "Aufbaubild": asks for a JPEG or bitmap picture and shows it on the visible page,
/// fitted into the page's box; it is the page's set-up picture from then on. A picture that
/// cannot be decoded is reported and changes nothing; a cancelled dialog changes nothing.
void BitBtn3Click(ProtocolModel& m);

} // namespace qvxview
