#pragma once
// The files of the technology pages. The project base name is the run file's path without its
// last three characters, so the dot stays ("/a/anlage.ddt" gives "/a/anlage."). Page n (1..99)
// has the layout base + "t" + NN (read only), the bindings base + "u" + NN and the background
// bitmap base + "h" + NN, NN the page number in two digits. Pages 1..9 of older projects are
// named base + "df" / "us" / "bm" + the digit; entering the technology view gives them the new
// names.
//
// Existing files are found without regard to letter case (a project copied from Windows may
// hold "ANLAGE.T01" for "anlage.t01"); a new file gets the name as formed here.

#include <QHash>
#include <QString>

#include <array>

namespace zeptor {

constexpr int kMaxPages = 99;

enum class PageFile { Layout, Bindings, Background };

/// `ProjektName_U` of a run file.
QString projectBaseName(const QString& runFile);
/// The name of a page file as formed (no lookup).
QString pageFileName(const QString& base, int page, PageFile f);
/// The older name of a page file of pages 1..9.
QString legacyPageFileName(const QString& base, int digit, PageFile f);

/// The files of one directory by name without regard to case, read once.
class PageDirectory {
public:
    explicit PageDirectory(const QString& base);
    /// The existing file of that name (its actual spelling), or empty.
    QString existing(const QString& path) const;
    /// The existing file, or the name as formed when there is none.
    QString path(const QString& formed) const;
    void rescan();

private:
    QString dir_;
    QHash<QString, QString> byLower_;   // lower-case file name -> actual file name
};

/// What the legacy migration did to one older file.
struct MigrationStep {
    QString from;
    QString to;          // empty: deleted
    bool done = false;   // false: the rename or deletion failed, the file stays
};

/// Gives the older page files their new names: an older layout moves when its new name is free;
/// an older binding or background file likewise. An older file is deleted only when the file of
/// its new name exists (so nothing is lost: a binding file that cannot move stays where it is).
std::vector<MigrationStep> migrateLegacyPageFiles(const QString& base);

/// Which layout files exist (index 1..99; 0 unused).
std::array<bool, kMaxPages + 1> existingPages(const QString& base);

/// The target of a page step (-10, -1, +1, +10 ...) from page `from`: walking in the step's
/// direction over 1..99, the |step|-th existing page, or the last existing one passed when the
/// range ends first; `from` when none is passed.
int pageStepTarget(const std::array<bool, kMaxPages + 1>& exist, int from, int step);

/// The caption of a page's menu entry: "Seite " + n + " - " + name.
QString pageMenuCaption(int page, const QString& name);

} // namespace zeptor
