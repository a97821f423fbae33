#pragma once
// The curves of a slot as a text table for other programs: a first column "Takt" (the time), then
// one column per curve, decimal commas.

#include "qvxview/curves/curvestore.h"

#include <QByteArray>
#include <QString>

namespace qvxview {

/// The table of the current slot: the header "Takt", a blank, each curve name and a blank, one
/// more blank; then per sample j the time j x SampleTime in general format with 8 digits and each
/// value v / 1000 in general format with 9 digits, each followed by a blank, the first "." of each
/// number replaced by ",". Lines end with CR LF. Values from `data` (ShownData when null).
QByteArray curvesAsText(const CurveStore& store, const SampleBlock* data = nullptr);

/// Writes that table as the file (an old file is replaced). Throws CommandError when it cannot
/// be written.
void ExportCurvesAsText(const CurveStore& store, const QString& fileName, const SampleBlock* data = nullptr);

} // namespace qvxview
