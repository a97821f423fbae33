/*
 * Supplies a printer from the print dialog and draws a picture onto a page at the paper's full
 * width. The printed size is worked out first from the paper and the printer's resolution, so a
 * size beyond 16 bits fails before painting begins.
 */
#include "qvxview/curves/ui/printerseam.h"

#include "common/real48.h"
#include "qvxview/curves/checked.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace qvxview::ui {

std::unique_ptr<QPrinter> choosePrinterByDialog(QWidget* parent)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dlg(p.get(), parent);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return p;
}

QSize stretchedPrintSize(QSize picture, int dotsPerInch, double paperWidthMm)
{
    const long double w = static_cast<long double>(dotsPerInch) * static_cast<long double>(paperWidthMm) / 25.4L;
    // At 600 dpi and 210 mm, 600 x 210 / 25.4 = 4960.6 gives a width of 4961.
    const auto width = checked::narrow<std::int16_t>(checked::round(w));
    // Without this exit an empty picture would lead to a division by zero below.
    if (picture.width() <= 0)
        return QSize(width, 0);
    // The height builds on the rounded width: 640 x 480 at width 4961 gives 3720.75, so 3721.
    const long double h =
        static_cast<long double>(width) / static_cast<long double>(picture.width()) * static_cast<long double>(picture.height());
    return QSize(width, checked::narrow<std::int16_t>(checked::round(h)));
}

void printPictureStretched(QPrinter& printer, const QImage& picture)
{
    // Positions count from the corner of the paper, as the width does.
    printer.setFullPage(true);
    const double paperWidth = printer.pageLayout().fullRect(QPageLayout::Millimeter).width();
    const QSize size = stretchedPrintSize(picture.size(), printer.resolution(), paperWidth);
    QPainter p;
    if (!p.begin(&printer))
        throw CommandError(kPrinterUnusableText);
    // The picture is stretched into (0, 0) .. (w - 1, height), its right edge exclusive.
    p.drawImage(QRect(0, 0, size.width() - 1, size.height()), picture.convertToFormat(QImage::Format_RGB32));
    if (!p.end())
        throw CommandError(kPrinterUnusableText);
}

} // namespace qvxview::ui
