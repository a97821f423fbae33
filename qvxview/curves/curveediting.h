#pragma once
// The curve window's commands on a picture slot as a whole, without widgets: saving under the
// next free picture number, the text or bitmap export's sample time, renaming, deleting, keeping,
// duplicating, sorting, copying and joining curves. Each acts on the slot it is given (or on the
// store's slots named); the window asks its dialogs, calls these and redraws.

#include "qvxview/curves/curvestore.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace qvxview {

/// The copy map of the copy dialog: 8 source curve numbers (1-based), 0 = empty.
using CopyMap = std::array<std::int16_t, 8>;

inline const QString kPictureSaveFilter = QStringLiteral("Bilddateien|*.b*|Alle Dateien (*.*)|*.*");
inline const QString kExportFilter = QStringLiteral("Bitmap (*.bmp)|*.bmp|Textdatei (*.txt)|*.txt");

/// The text of a file name that holds no picture number (".B" and 0..99) to count on from.
QString noPictureNumberText(const QString& fileName);
/// The text when the numbers 1..99 of a picture are all taken.
QString allPictureNumbersTakenText(const QString& fileName);

/// The next free picture file after `fileName` (which ends in ".B" and a number 0..99, the letter
/// in either case): the number counts up, from 99 back to 1, until no file of that name exists
/// (in any case of its letters); the letter keeps its case. Throws CommandError when the name has
/// no such number or after 99 tries.
QString nextFreePictureName(const QString& fileName);
/// `fileName` (a name without extension) with ".B" and the first free number from 1. Throws
/// CommandError when 1..99 are all taken.
QString firstFreePictureName(const QString& fileName);
/// True when the file-name part of `path` has an extension.
bool hasExtension(const QString& path);

/// Writes the current slot's settings file, then its picture file, under its FileName.
void SavePicture(CurveStore& store);

/// "Exportieren": a name whose extension is ".bmp" in any case gets the bitmap.
bool isBitmapExportName(const QString& fileName);
/// The name the export dialog proposes: the picture's name with the extension ".bmp".
QString exportProposal(const QString& fileName);
/// The name a window's bitmap export proposes: the file-name part of the picture up to its first
/// ".", its first 6 characters when it has 7 or more, then `suffix` ("_z.bmp" of the zoom window,
/// "_b.bmp" of the binary display).
QString windowBitmapProposal(const QString& fileName, const QString& suffix);
inline const QString kZoomBitmapSuffix = QStringLiteral("_z.bmp");
inline const QString kBinaryBitmapSuffix = QStringLiteral("_b.bmp");
inline const QString kWindowBitmapFilter = QStringLiteral("Bitmap|*.bmp");
/// The name the zoom window's "Speichern unter" proposes: the picture's name with the extension
/// ".b" + the first number 1..99 whose file does not exist (in any case of its letters); 99 when
/// they all do.
QString zoomSaveProposal(const QString& fileName);

/// The x-axis text that holds a sample time t (capacity 10): " * " + t + " sec" where the cut to
/// 10 characters keeps an "s" after the number, else "*" + t + "s" (t with fewer digits when it
/// needs them to fit). t is in general format, 8 digits, at least 2 exponent digits.
QString exportAxisLabel(long double t);
/// Sets the slot's sample time to t and its x-axis text to exportAxisLabel(t). When the text
/// changed and curve 1 is named "Takt", curve 1 becomes i x t x 1000 (truncated) in both tables.
/// Returns true when the text changed.
bool applyExportSampleTime(PictureSlot& slot, long double t);
inline const QString kClockCurveName = QStringLiteral("Takt");

/// "Namen bearbeiten" after OK: the chooser's names (cut to 8) become the curve names, and the
/// names of the display list unless they read "----".
void RenameCurves(PictureSlot& slot);
/// "Löschen" after OK: the curves whose ChooserNames entry is not empty go, the curves after each
/// move down (samples of both tables, names, display-list name, ColumnSelected); the places freed
/// at the end read "----". Returns the number of curves deleted.
int DeleteChosenCurves(PictureSlot& slot);
/// "Speichern" in "&Kurven" after OK: the chosen computed curves (0-based list positions among
/// curves 1..8 not yet in the table as read) join the table as read after its j curves.
void KeepCurves(PictureSlot& slot, const QList<int>& listPositions);
/// "Duplizieren": a new last curve named `name` (cut to 8), samples of `curve` in both tables.
void DuplicateCurve(PictureSlot& slot, int curve, const QString& name);
/// "Sortieren": positions 1, 2, ... take the curves the map names in its order; the other curves
/// follow in their old order, so no curve is lost or doubled. Names, display list (number i) and
/// both tables move; a curve's shown samples become its samples as read.
void SortCurves(PictureSlot& slot, const CopyMap& map);
/// "Kurven kopieren" after OK: the first `count` curves of the map (in the source slot) are
/// appended to slot 1's curves (shown samples); CurveCount and CurveOffset grow by `count`.
void CopyCurvesIntoFirst(CurveStore& store, int sourceSlot, const CopyMap& map, int count);
/// "Kurven zusammenfügen" after OK: from slot 1's CursorSample c on, each curve m the map pairs
/// continues with the source's curve m (samples 1 .. 1201 - c); slot 1's SampleCount becomes
/// c - 1 + the source's SampleCount, at most 1200.
void JoinCurvesIntoFirst(CurveStore& store, int sourceSlot, const CopyMap& map);

} // namespace qvxview
