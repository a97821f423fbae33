#pragma once
// How Qvxview's windows print: one seam of the main window that hands out a printer (the print
// dialog by default; tests install a PDF printer), and the one way a window's picture goes onto
// paper.
//
// A picture is printed on one page, stretched over the width of the paper: in printer pixels the
// width is w = round(resolution in dots per inch x paper width in mm / 25.4) and the height
// round(w / picture width x picture height); the picture fills the rectangle from (0, 0) to
// (w - 1, height), counted from the corner of the paper. The curve window's "Drucken" and the
// zoom window's print through it.

#include <QImage>
#include <QString>
#include <QSize>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace qvxview::ui {

/// A printer chosen for one print; nullptr when the user cancelled.
using PrinterChooser = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;

/// The print dialog on a printer of high resolution (owner: `parent`); nullptr on Cancel.
std::unique_ptr<QPrinter> choosePrinterByDialog(QWidget* parent);

/// The printed size of a picture of `picture` pixels on a paper `paperWidthMm` wide at
/// `dotsPerInch`: (w, round(w / picture width x picture height)), both held in 16 bits.
QSize stretchedPrintSize(QSize picture, int dotsPerInch, double paperWidthMm);

/// The message when the printer cannot be used.
inline const QString kPrinterUnusableText = QStringLiteral("Der Drucker kann nicht benutzt werden.");

/// Prints `picture` as one document of one page on `printer`, stretched to the paper's width
/// (the printer is set to address the whole paper). Throws CommandError when the printer cannot
/// be used and ArithmeticError when the printed size does not fit into 16 bits; run it inside
/// runCommand.
void printPictureStretched(QPrinter& printer, const QImage& picture);

} // namespace qvxview::ui
