/*
 * Assigns a parameter-set file and a source file to each entry of the window's FileList, as the
 * model behind a load or save dialog. The constructor keeps a copy of the entries, groups the
 * directory's .pms files by the identifier found in them and builds one row per entry; row i
 * belongs to FileList[i], so the list must not be reordered meanwhile. On confirmation, ok or
 * verbinden writes the dialog's texts back into the entries, and cancel undoes this in save mode
 * or clears the list in load mode.
 */
#include "zeptor/library/libpmsselection.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "zeptor/library/pmsfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace zeptor {

namespace {

// The identifier stands in the first lines; a scan reads no more of a file than this.
constexpr qint64 kScanBytes = 64 * 1024;

void say(const QString& text)
{
    ddc::dialogs().message({text, QString(), ddc::MsgIcon::None, ddc::MsgButton::Ok, 0, 0});
}

int indexOfName(const QStringList& list, const QString& name)
{
    // An exact match wins over one that differs only in case, so where "A.pms" and "a.pms" both
    // exist, each finds itself.
    const qsizetype exact = list.indexOf(name);
    if (exact >= 0)
        return static_cast<int>(exact);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// File names are appended to dir_ by plain concatenation, so it must be empty or end in a
// separator.
LibPmsSelection::LibPmsSelection(LibraryWindow& window, LibPmsMode mode)
    : fWinType(mode), w_(window), dir_(ddc::dirOf(window.g.Simfile))
{
    // Copied before the rows are built, because building them can already replace an entry's
    // pmsname.
    for (const auto& s : w_.FileList)
        kept_.push_back({s->pmsname, s->quellname, s->veraendert});

    // The scan: every file of the directory whose name ends in ".pms", in any case.
    QDir d(dir_.isEmpty() ? QStringLiteral(".") : dir_);
    QStringList names = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return !n.endsWith(QStringLiteral(".pms"), Qt::CaseInsensitive); }),
                names.end());
    for (const QString& n : names) {
        // Counted before the file is opened, so an unreadable or unidentified file still
        // suppresses the message below.
        ++Anz_pms;
        QFile f(d.filePath(n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString id = pmsScanIdentifier(f.read(kScanBytes));
        if (id == QLatin1String("?"))
            continue;
        // Files arrive sorted by name, so each identifier's list is sorted too and its first
        // element is the default choice further down.
        auto it = std::find_if(PmsList.begin(), PmsList.end(), [&](const auto& e) { return e.first == id; });
        if (it == PmsList.end())
            PmsList.emplace_back(id, QStringList{n});
        else
            it->second << n;
    }
    if (Anz_pms == 0 && fWinType == LibPmsMode::wtLoad) {
        w_.pms_nicht_vorhanden = true;
        say(QStringLiteral("Es wurde keine passende pms - Datei gefunden!"));
    }

    for (std::size_t i = 0; i < w_.FileList.size(); ++i) {
        TParametersatz& s = *w_.FileList[i];
        LibPmsRow row;
        row.libText = ddc::fileNameOf(s.libname);
        for (const auto& e : PmsList)
            if (e.first == s.libkennung)
                row.choices = e.second;
        const QString current = ddc::fileNameOf(s.pmsname);
        // In save mode a name that isNewPmsName accepts may have no file yet; without this it
        // would be replaced by the first choice.
        if (fWinType == LibPmsMode::wtSave && !s.pmsname.isEmpty() && isNewPmsName(current) && indexOfName(row.choices, current) < 0)
            row.choices << current;
        row.selected = indexOfName(row.choices, current);
        // No usable name: the row falls back to its first choice. With "a.pms" and "b.pms" found
        // and no current name, the placeholder is appended third and "a.pms" is selected; with
        // nothing found, the placeholder itself is. A name that is set but not found is reported
        // from the second entry on.
        if (row.selected < 0) {
            if (current.isEmpty())
                row.choices << newPmsName();
            else if (i >= 1)
                say(QStringLiteral("Pms nicht gefunden"));
            if (row.choices.isEmpty())
                row.choices << newPmsName();
            s.pmsname = dir_ + row.choices.first();
            row.selected = 0;
        }
        row.ddtText = ddc::fileNameOf(s.quellname);
        rows.push_back(row);
    }
}

QString LibPmsSelection::caption() const
{
    return fWinType == LibPmsMode::wtSave ? QStringLiteral("Alle Dateien Speichern") : QStringLiteral("Bibliothek laden ...");
}

QString LibPmsSelection::okText() const
{
    return fWinType == LibPmsMode::wtSave ? QStringLiteral("Speichern") : QStringLiteral("Laden");
}

// Sets veraendert without comparing names, so confirming an unaltered choice also marks the entry
// as changed.
void LibPmsSelection::leaveChoice(int row, const QString& text)
{
    if (row < 0 || row >= static_cast<int>(w_.FileList.size()))
        return;
    TParametersatz& s = *w_.FileList[static_cast<std::size_t>(row)];
    s.pmsname = dir_ + text;
    s.veraendert = true;
}

// "abc" is stored as dir_ plus "abc.ddt", "abc.DDT" stays as typed, and "abc.txt" or a blank text
// is refused with the entry left alone. A row outside the list counts as accepted, as there is
// nothing to store.
bool LibPmsSelection::leaveSource(int row, const QString& text)
{
    if (row < 0 || row >= static_cast<int>(w_.FileList.size()))
        return true;
    TParametersatz& s = *w_.FileList[static_cast<std::size_t>(row)];
    const QString file = text.trimmed();
    if (file.isEmpty()) {
        say(QStringLiteral("Bitte einen Dateinamen für das Quellfile eingeben !"));
        return false;
    }
    QString name = dir_ + file;
    // Only the file name is searched for the dot, so a dot in a directory name is not taken for an
    // extension.
    const QString base = ddc::fileNameOf(name);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        name += QStringLiteral(".ddt");
    } else if (base.mid(dot).toUpper() != QLatin1String(".DDT")) {
        say(QStringLiteral("Extension not DDT !"));
        return false;
    }
    if (name != s.quellname)
        s.quellname = name;
    return true;
}

// Stores every choice before testing any, so the entries are updated even when a row is refused.
// Returns the first row that still has a placeholder name, or -1.
int LibPmsSelection::checkBeforeSave(const QStringList& choiceTexts)
{
    for (int i = 0; i < static_cast<int>(rows.size()) && i < choiceTexts.size(); ++i)
        leaveChoice(i, choiceTexts[i]);
    for (int i = 0; i < static_cast<int>(rows.size()) && i < choiceTexts.size(); ++i)
        if (isNewPmsName(choiceTexts[i])) {
            say(QStringLiteral("Bitte Dateinamen für Parametersatz eingeben (bzw. ändern) !"));
            return i;
        }
    return -1;
}

// Stops at the first refused row; sources of the rows before it are already stored. The focus
// outputs are written only on refusal, so callers preset them.
bool LibPmsSelection::takeSources(const QStringList& sourceTexts, int* focusRow, bool* focusSource)
{
    for (int i = 0; i < static_cast<int>(rows.size()) && i < sourceTexts.size(); ++i)
        if (!leaveSource(i, sourceTexts[i])) {
            *focusRow = i;
            *focusSource = true;
            return false;
        }
    return true;
}

// Load mode ignores the source texts and cannot fail. In save mode sources are checked before
// choices: focusSource true points to the source field of focusRow, false with a row of 0 or more
// to its choice. Nothing is written to disk here.
bool LibPmsSelection::ok(const QStringList& choiceTexts, const QStringList& sourceTexts, int* focusRow, bool* focusSource)
{
    *focusRow = -1;
    *focusSource = false;
    if (fWinType == LibPmsMode::wtLoad) {
        for (int i = 0; i < static_cast<int>(rows.size()) && i < choiceTexts.size(); ++i)
            leaveChoice(i, choiceTexts[i]);
        return true;
    }
    if (!takeSources(sourceTexts, focusRow, focusSource))
        return false;
    *focusRow = checkBeforeSave(choiceTexts);
    return *focusRow < 0;
}

// Makes the same checks as ok in save mode, then saves and merges; a failed SaveAll skips the
// merge.
bool LibPmsSelection::verbinden(const QStringList& choiceTexts, const QStringList& sourceTexts, int* focusRow, bool* focusSource)
{
    *focusRow = -1;
    *focusSource = false;
    if (!takeSources(sourceTexts, focusRow, focusSource))
        return false;
    *focusRow = checkBeforeSave(choiceTexts);
    if (*focusRow >= 0)
        return false;
    // One save: the merge itself does not save again, so the backup keeps the version before.
    // A failed save or merge (reported) keeps the dialog open.
    return w_.SaveAll() && w_.Verbinden(false);
}

void LibPmsSelection::cancel()
{
    if (fWinType == LibPmsMode::wtLoad) {
        w_.ClearLibPms();
        return;
    }
    // Entries are matched to their copies by index; the double bound covers a list whose length
    // has changed since construction.
    for (std::size_t i = 0; i < w_.FileList.size() && i < kept_.size(); ++i) {
        TParametersatz& s = *w_.FileList[i];
        s.pmsname = kept_[i].pmsname;
        s.quellname = kept_[i].quellname;
        s.veraendert = kept_[i].veraendert;
    }
}

} // namespace zeptor
