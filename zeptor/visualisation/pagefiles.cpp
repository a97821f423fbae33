/*
 * Forms the file names of technology pages, finds those files on disk and works out where a page
 * step leads. `PageDirectory` answers lookups from a listing of one directory, so a rename has to
 * be followed by `rescan`. Migration comes before `existingPages`, because a page counts by its
 * new layout name alone; the resulting array is what `pageStepTarget` walks over.
 */
#include "zeptor/visualisation/pagefiles.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace zeptor {

namespace {

QString letters(PageFile f, bool legacy)
{
    switch (f) {
    case PageFile::Layout: return legacy ? QStringLiteral("df") : QStringLiteral("t");
    case PageFile::Bindings: return legacy ? QStringLiteral("us") : QStringLiteral("u");
    case PageFile::Background: return legacy ? QStringLiteral("bm") : QStringLiteral("h");
    }
    return QString();
}

} // namespace

QString projectBaseName(const QString& runFile)
{
    // The lower bound of 0 matters for paths shorter than three characters: `left` with a negative
    // length would return the whole string, not an empty one.
    return runFile.left(std::max<qsizetype>(runFile.size() - 3, 0));
}

QString pageFileName(const QString& base, int page, PageFile f)
{
    // `arg` works on the number's own "%1", so a percent sign in the base path is left untouched.
    // Page 7 of "/a/anlage." gives "/a/anlage.t07".
    return base + letters(f, false) + QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
}

QString legacyPageFileName(const QString& base, int digit, PageFile f)
{
    return base + letters(f, true) + QString::number(digit);
}

PageDirectory::PageDirectory(const QString& base) : dir_(ddc::dirOf(base))
{
    rescan();
}

void PageDirectory::rescan()
{
    byLower_.clear();
    const QDir d(dir_.isEmpty() ? QStringLiteral(".") : dir_);
    // Names that differ just in case share one key, and the one listed last wins.
    for (const QString& e : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        byLower_.insert(e.toLower(), e);
}

QString PageDirectory::existing(const QString& path) const
{
    // The exact spelling is tried on disk first, so it wins over a variant and is found even when
    // the listing is old.
    if (QFileInfo::exists(path))
        return path;
    const auto it = byLower_.constFind(ddc::fileNameOf(path).toLower());
    if (it == byLower_.constEnd())
        return QString();
    // The name is joined without a separator, so `dir_` must be empty or end in one. The second
    // check on disk drops entries deleted since the last scan.
    const QString found = dir_ + *it;
    return QFileInfo::exists(found) ? found : QString();
}

QString PageDirectory::path(const QString& formed) const
{
    const QString e = existing(formed);
    return e.isEmpty() ? formed : e;
}

std::vector<MigrationStep> migrateLegacyPageFiles(const QString& base)
{
    std::vector<MigrationStep> steps;
    PageDirectory dir(base);
    for (int d = 1; d <= 9; ++d) {
        for (PageFile f : {PageFile::Layout, PageFile::Bindings, PageFile::Background}) {
            const QString old = dir.existing(legacyPageFileName(base, d, f));
            if (old.isEmpty())
                continue;
            const QString formed = pageFileName(base, d, f);
            if (dir.existing(formed).isEmpty()) {
                MigrationStep s{old, formed, QFile::rename(old, formed)};
                steps.push_back(s);
                // The new name must enter the listing before later lookups. The deletion below
                // needs no rescan, since `existing` checks the disk again.
                dir.rescan();
            } else {
                steps.push_back({old, QString(), QFile::remove(old)});
            }
        }
    }
    return steps;
}

std::array<bool, kMaxPages + 1> existingPages(const QString& base)
{
    std::array<bool, kMaxPages + 1> out{};
    const PageDirectory dir(base);
    for (int n = 1; n <= kMaxPages; ++n)
        out[static_cast<std::size_t>(n)] = !dir.existing(pageFileName(base, n, PageFile::Layout)).isEmpty();
    return out;
}

int pageStepTarget(const std::array<bool, kMaxPages + 1>& exist, int from, int step)
{
    int target = from;
    const int dir = step < 0 ? -1 : 1;
    int passed = 0;
    // The starting page is not tested, and a step of 0 returns it at once. With pages 1, 4 and 7,
    // a step of +2 from 1 gives 7, and so does +10.
    for (int n = from + dir; n >= 1 && n <= kMaxPages && passed < std::abs(step); n += dir) {
        if (exist[static_cast<std::size_t>(n)]) {
            target = n;
            ++passed;
        }
    }
    return target;
}

QString pageMenuCaption(int page, const QString& name)
{
    return QStringLiteral("Seite ") + QString::number(page) + QStringLiteral(" - ") + name;
}

} // namespace zeptor
