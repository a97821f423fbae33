/*
 * Lays out text as pages of finished lines. printPages fills page after page through `put` and
 * takes a page's top line from printHeading; the page number is the count of pages begun so far.
 */
#include "zeptor/editor/printlayout.h"

#include <algorithm>

namespace zeptor {

QString printHeading(const PrintOptions& o, const QString& fileName, const QString& date, int page)
{
    return QString(std::max(0, o.leftMargin), QLatin1Char(' ')) + date + QStringLiteral("  ") + fileName + QString(26, QLatin1Char(' ')) +
           QStringLiteral("Seite: ") + QString::number(page);
}

std::vector<QStringList> printPages(const QStringList& lines, int firstIndex, const PrintOptions& o, const QString& fileName,
                                    const QString& date, int linesPerPage)
{
    linesPerPage = std::max(1, linesPerPage);
    const QString margin(std::max(0, o.leftMargin), QLatin1Char(' '));
    std::vector<QStringList> pages(1);
    int headingPage = 0;  // the page of the last heading (none yet)
    // The text device goes to a new page as soon as one is full.
    auto put = [&](const QString& text) {
        pages.back() << text;
        if (pages.back().size() >= linesPerPage)
            pages.emplace_back();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int page = static_cast<int>(pages.size());
        // With 60 lines per page the heading and its blank line leave room for 58 lines; the 59th
        // (i = 58) finds page 2 begun and so gets a new heading.
        if (o.heading && page != headingPage) {
            put(printHeading(o, fileName, date, page));
            put(QStringLiteral(" "));
            headingPage = page;
        }
        const QString prefix = o.lineNumbers ? margin + QString::number(firstIndex + i) + QLatin1Char(' ') : margin;
        put(prefix + lines[i]);
    }
    // A last line that just fills its page has already opened the next one, which would print as
    // an empty sheet. Empty input keeps its single empty page.
    if (pages.size() > 1 && pages.back().isEmpty())
        pages.pop_back();
    return pages;
}

} // namespace zeptor
