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

} // namespace qvxview
