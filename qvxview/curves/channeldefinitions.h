#pragma once
// Display defaults of a picture taken from Zeptor's variable-set file of the recording (the
// picture's name with the extension ".Var"), for a picture that has no settings file yet: value
// scale, abscissa row, axis texts (the x-axis text holds the sample time) and channel names.

#include "qvxview/curves/curvestore.h"

#include <QString>

namespace qvxview {

/// The variable-set file the evaluation program reads for a picture (whatever its number).
QString channelDefinitionsFileName(const QString& pictureFile);

/// Fills CurveNames 1..8, ValueDivisor, AbscissaPosition, XAxisLabel and YAxisLabel of the current
/// slot from the variable-set file: 461 bytes give names, scale and abscissa (the labels become a
/// blank), 619 bytes the whole short record, any other size its first 523 bytes. A scale of 0 is
/// taken as 1, as Zeptor draws it, and the abscissa row is kept within rows 45..445. A missing or
/// unreadable file is not reported: names "----", divisor 2 (160 for an unreadable 619-byte file),
/// abscissa 245, labels a blank; an unreadable 461-byte file only sets the labels.
void ReadChannelDefinitions(CurveStore& store);

} // namespace qvxview
