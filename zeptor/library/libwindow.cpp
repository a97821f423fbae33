/*
 * Holds the libraries of the window: it reads the main library and those it names, loads and saves
 * their parameter sets, lays out the pages, takes edits and writes the merged sources. FileList
 * owns the sets and their parameters, in the order read; `places` and the `more` lists only point
 * into them. A library has to be read first, then LoadAllPms or newParameterSets gives it values.
 * `hasValues` records that this succeeded and gates saving, merging and the enabling of fields.
 * Edits change `wert` in the parameters, from which both the set files and the sources are
 * written.
 */
#include "zeptor/library/libwindow.h"

#include "common/captions.h"
#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "common/real48.h"
#include "common/textlines.h"
#include "zeptor/codegen/sidefiles.h"
#include "zeptor/library/paramvalues.h"
#include "zeptor/library/pmsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zeptor {

namespace {

const QString kHistorySection = QStringLiteral("LIBHISTORY");

void say(const QString& text, ddc::MsgIcon icon = ddc::MsgIcon::None)
{
    ddc::dialogs().message({text, QString(), icon, ddc::MsgButton::Ok, 0, 0});
}

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

/// Two directories are the same: equal as written (with the trailing "/"), or the same directory.
bool sameDir(const QString& a, const QString& b)
{
    const QString x = ddc::withTrailingSlash(a);
    const QString y = ddc::withTrailingSlash(b);
    return x == y || ddc::samePath(x, y);
}

QString pageTitle(int p)
{
    return QStringLiteral("Seite ") + QString::number(p);
}

} // namespace

// --- LibHistory ----------------------------------------------------------------------------------

void LibHistory::set(const QString& key, const QString& value)
{
    // `keys_` and `values_` run in parallel, one index for both. A key that differs only in case
    // replaces the value in place and keeps its first spelling, so the lookup finds a single
    // entry.
    for (qsizetype i = 0; i < keys_.size(); ++i)
        if (keys_[i].compare(key, Qt::CaseInsensitive) == 0) {
            values_[i] = value;
            return;
        }
    keys_ << key;
    values_ << value;
}

QString LibHistory::value(const QString& key) const
{
    // A missing key and an entry with an empty value both give an empty text.
    for (qsizetype i = 0; i < keys_.size(); ++i)
        if (keys_[i].compare(key, Qt::CaseInsensitive) == 0)
            return values_[i];
    return {};
}

// --- Creation and reading ------------------------------------------------------------------------

LibraryWindow::LibraryWindow(Pelk1glb& globals) : g(globals)
{
    for (int p = 1; p <= maxside; ++p)
        pages[static_cast<std::size_t>(p)] = pageTitle(p);
}

LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::FormCreate()
{
    fMainLibPath = g.CurrentDir;
    for (int p = 1; p <= maxside; ++p)
        pages[static_cast<std::size_t>(p)] = pageTitle(p);
    // Started afresh, so that entries of an earlier creation do not survive when the ini file
    // lacks them or is not named.
    HistList = LibHistory();
    if (g.DDC_Inifile.isEmpty())
        return;
    const ddc::IniFile ini(g.DDC_Inifile);
    for (const QString& key : ini.readSection(kHistorySection))
        HistList.set(key, ini.readString(kHistorySection, key, QString()));
}

void LibraryWindow::ReadLib(const QString& path)
{
    readStack_.clear();
    // A LibraryError leaves readOne past its pop_back, from whatever depth. This guard empties the
    // stack on that way out too, so a later read does not take old entries for a circular
    // reference.
    struct Clear {
        std::vector<QString>& s;
        ~Clear() { s.clear(); }
    } clear{readStack_};
    readOne(path);
}

// False means a LibraryError was shown; the sets read up to then are still in FileList. True does
// not promise a set: a file that cannot be opened is reported in readOne without an exception, so
// callers also test whether FileList is empty.
bool LibraryWindow::readLibReported(const QString& path)
{
    try {
        ReadLib(path);
        return true;
    } catch (const LibraryError& e) {
        say(e.message(), ddc::MsgIcon::Error);
        return false;
    }
}

void LibraryWindow::readOne(const QString& path)
{
    const std::optional<QByteArray> bytes = ddc::readFile(path);
    // An unreadable library is reported and left out. For a named sub-library this means the
    // naming library is read on.
    if (!bytes || !QFileInfo(path).isFile()) {
        say(QStringLiteral("Fehler beim Laden von  ") + path);
        return;
    }
    auto owned = std::make_unique<TParametersatz>();
    TParametersatz& s = *owned;
    s.libname = path;
    s.quellname = ddc::changeExt(path, QStringLiteral(".ddt"));
    // Verbinden compares these bytes with the file on disk before it merges.
    s.libraryBytes = *bytes;
    // Appended before its references are followed, so the main library has index 0 and each
    // library stands before those it names. The history keys and saveMainAs count on that order.
    // `s` stays valid while the recursion appends more sets, because the set itself lives on the
    // heap.
    FileList.push_back(std::move(owned));
    readStack_.push_back(path);

    const std::vector<std::string_view> lines = textLines(*bytes);
    std::size_t n = 0;
    QString first;
    // Leading blank lines are skipped. In a file with nothing but blanks `first` stays empty and
    // is refused as an identifier.
    for (; n < lines.size(); ++n) {
        first = trimmed(ddc::fromCp1252(lines[n]));
        if (!first.isEmpty())
            break;
    }
    switch (parseIdentifier(first, &s.libkennung)) {
    case IdentifierState::NotOk:
        throw LibraryError(LibraryError::ELibIdentNotOK, QStringLiteral("Kennung in .. nicht ok!"));
    case IdentifierState::TooLong:
        throw LibraryError(LibraryError::ELibIdentTooLong, QStringLiteral("Kennung in .. zu lang!"));
    case IdentifierState::Ok:
        break;
    }

    // Starts after the identifier line. `n` counts from 0, the line numbers in the messages from
    // 1.
    for (++n; n < lines.size(); ++n) {
        const QString line = trimmed(ddc::fromCp1252(lines[n]));
        const int lineNo = static_cast<int>(n + 1);
        const LineKind kind = lineKind(line);
        if (kind == LineKind::Reference) {
            const QString name = referencedName(line);
            if (name.isEmpty()) {
                say(QStringLiteral("Bibliotheksverweis ohne Dateinamen in ") + path + QStringLiteral(", Zeile ") + QString::number(lineNo) +
                    QStringLiteral(":\r") + line);
                continue;
            }
            const QString local = ddc::storedNameToLocal(name);
            // References are resolved against the main library's directory, also when a library in
            // another directory names them. If nothing is found the path is put together anyway,
            // so that readOne can name it in its message.
            QString sub = ddc::resolvePathNoCase(fMainLibPath, local);
            if (sub.isEmpty())
                sub = QDir::isAbsolutePath(local) ? local : fMainLibPath + local;
            // The stack holds only the chain being read at the moment: A naming B naming A is
            // refused, since it would recurse without end. A library that has already been
            // finished is not on it and is read again as a further set.
            const bool reading = std::any_of(readStack_.begin(), readStack_.end(),
                                             [&](const QString& r) { return r == sub || ddc::samePath(r, sub); });
            if (reading) {
                say(QStringLiteral("Die Bibliothek ") + quoted(path) + QStringLiteral(" nennt in Zeile ") + QString::number(lineNo) +
                    QStringLiteral(" die Bibliothek ") + quoted(sub) +
                    QStringLiteral(", die gerade gelesen wird.\rDer Verweis wird übergangen."));
                continue;
            }
            readOne(sub);
            continue;
        }
        // No `continue` at the end: a title line may hold placeholders as well, and the merge
        // replaces them there, so they have to be read here.
        if (kind == LineKind::PageTitle) {
            QString pageText, title;
            int page = 0;
            // A refused title leaves the page with the one it had; the page number must lie in 1
            // to 51.
            if (parsePageTitle(line, &pageText, &title) && toPlaceNumber(pageText, &page) && page >= 1 && page <= maxside)
                pages[static_cast<std::size_t>(page)] = title;
            else
                say(QStringLiteral("Ungültige Seitennummer im Seitentitel in ") + path + QStringLiteral(", Zeile ") + QString::number(lineNo) +
                    QStringLiteral(":\r") + line);
        }
        int bad = 0;
        const std::vector<Placeholder> ph = findPlaceholders(line, &bad);
        if (bad > 0)
            say(QStringLiteral("Unvollständiger Platzhalter in ") + path + QStringLiteral(", Zeile ") + QString::number(lineNo) +
                QStringLiteral(":\r") + line + QStringLiteral("\rEin Platzhalter hat die Form %Name{Norm,Art,Seite,Zeile}; der Text wird unverändert übernommen."));
        for (const Placeholder& p : ph)
            addParameter(s, p);
    }
    readStack_.pop_back();
}

// Appends one parameter to its set and, where page and place are numbers, enters it in the page
// grid. The grid is shared by all libraries of the window, so two libraries can meet at one place.
void LibraryWindow::addParameter(TParametersatz& s, const Placeholder& ph)
{
    auto owned = std::make_unique<TParameter>();
    TParameter* p = owned.get();
    p->name = capped(ph.name, kParamNameCap);
    p->norm = capped(ph.norm, kParamNormCap);
    p->art = capped(ph.kind, kParamArtCap);
    // Cut before it is converted: "1234" becomes "123", which the range test below then refuses.
    p->side = capped(ph.page, kParamSideCap);
    p->place = capped(ph.place, kParamPlaceCap);
    p->owner = &s;
    // Stored before page and place are checked, because the position in `params` must match the
    // position of the placeholder in the file.
    s.params.push_back(std::move(owned));

    int side = 0, place = 0;
    if (!toPlaceNumber(p->side, &side) || !toPlaceNumber(p->place, &place)) {
        say(QStringLiteral("Konvertierungsfehler Seite/Zeile :") + p->side + QStringLiteral(" / ") + p->place);
        // The parameter stays in the set with `sideNr` 0. It is on no page, yet it takes a value
        // and is merged like the others.
        return;
    }
    if (side < 1 || side > maxside || place < 1 || place > maxplace)
        throw LibraryError(LibraryError::PlaceOutOfRange,
                           QStringLiteral("Parameter Seite: ") + p->side + QStringLiteral(", Zeile: ") + p->place + QStringLiteral(" ") +
                               quoted(p->name) + QStringLiteral(" liegt außerhalb der Seiten 1 bis 51 und Zeilen 1 bis 23."));
    TParameter*& slot = places[static_cast<std::size_t>(side)][static_cast<std::size_t>(place)];
    if (slot) {
        // The first kind-E parameter keeps the place and the later ones join its `more` list,
        // which makes the place a drop-down list. Any other pair at one place ends the reading of
        // the library.
        if (slot->kind() == QLatin1Char('E') && p->kind() == QLatin1Char('E')) {
            slot->more.push_back(p);
        } else {
            throw LibraryError(LibraryError::EPlaceParamExist,
                               QStringLiteral("Parameter Seite: ") + p->side + QStringLiteral(", Zeile: ") + p->place +
                                   QStringLiteral(" schon belegt durch ") + quoted(slot->name) + QStringLiteral(";\rZweite Belegung : ") +
                                   quoted(p->name));
        }
    } else {
        slot = p;
    }
    p->sideNr = side;
    p->placeNr = place;
    // Keeps the highest page in use and the highest place on that page. Parameters at 2/5, 3/1 and
    // 2/9 leave 3 and 1, since place 9 is on a lower page.
    if (side > tempside) {
        tempside = side;
        tempplace = place;
    } else if (side == tempside && place > tempplace) {
        tempplace = place;
    }
}

void LibraryWindow::ClearLibPms()
{
    // The grid is emptied first, as clearing FileList destroys the parameters it points to.
    for (auto& page : places)
        page.fill(nullptr);
    FileList.clear();
    tempside = 0;
    tempplace = 0;
    for (int p = 1; p <= maxside; ++p)
        pages[static_cast<std::size_t>(p)] = pageTitle(p);
}

// Opens the libraries named in the history again and gives each the parameter-set and source names
// stored for it. The values themselves are not loaded here; that is the work of LoadAllPms.
bool LibraryWindow::LibPickListClick()
{
    fMainLibPath = g.CurrentDir;
    const QString mainLib = HistList.value(QStringLiteral("MainLib"));
    const QString mainPath = mainLib.isEmpty() ? QString() : ddc::existingPathNoCase(g.CurrentDir + ddc::storedNameToLocal(mainLib));
    if (!mainPath.isEmpty() && QFileInfo(mainPath).isFile()) {
        if (!readLibReported(mainPath))
            return false;
    } else {
        say(QStringLiteral("Die in zeptor.ini eingetragene Lib-datei wurde nicht gefunden !"));
    }
    for (std::size_t i = 0; i < FileList.size(); ++i) {
        TParametersatz& s = *FileList[i];
        // The keys go by reading order: index 0 uses "MainPms" and "MainDDT", index 2 uses "Pms2"
        // and "DDT2". writeHistory forms them in the same way, and both must change together.
        const QString n = QString::number(i);
        const QString pms = HistList.value(i == 0 ? QStringLiteral("MainPms") : QStringLiteral("Pms") + n);
        const QString ddt = HistList.value(i == 0 ? QStringLiteral("MainDDT") : QStringLiteral("DDT") + n);
        s.pmsname = pms;
        // Without an entry the name derived from the library in readOne stays. The parameter-set
        // name above has no such default and may be empty.
        if (!ddt.isEmpty())
            s.quellname = ddt;
        // A stored name with a directory of its own, such as "SUB/X.pms", is refused; the main set
        // is not tested here.
        if (i >= 1 && ddc::dirOf(g.CurrentDir + ddc::storedNameToLocal(pms)) != ddc::withTrailingSlash(g.CurrentDir)) {
            say(QStringLiteral("Fehler in Pms-Pfad! Pms müssen alle in einem Verzeichnis liegen."));
            return false;
        }
    }
    // The sets belong to the run file, so a run file in another directory drops everything just
    // read.
    if (!sameDir(g.CurrentDir, ddc::dirOf(g.Simfile))) {
        say(QStringLiteral("Run-Filepfad und Pms-Pfad stimmen nicht überein! "));
        ClearLibPms();
        return false;
    }
    return !FileList.empty();
}

bool LibraryWindow::openLibrary(const QString& path)
{
    ClearLibPms();
    // Set before reading, because readOne looks for referenced libraries in this directory.
    fMainLibPath = ddc::dirOf(path);
    if (!readLibReported(path))
        return false;
    return !FileList.empty();
}

// --- Parameter sets ------------------------------------------------------------------------------

QString LibraryWindow::resolveName(const QString& name) const
{
    // Kept empty, as otherwise the name would turn into the path of the current directory.
    if (name.isEmpty())
        return name;
    const QString local = ddc::storedNameToLocal(name);
    // A bare file name is looked for in the current directory; one with a directory part is used
    // as it stands.
    const QString path = ddc::fileNameOf(local) == local ? g.CurrentDir + local : local;
    return ddc::existingPathNoCase(path);
}

// Gives default values to the parameters from index `from` on, except those flagged in `given`,
// which runs parallel to `params`. A parameter without a default keeps the value it has.
void LibraryWindow::giveDefaults(TParametersatz& s, std::size_t from, const std::vector<bool>* given)
{
    for (std::size_t i = from; i < s.params.size(); ++i) {
        if (given && (*given)[i])
            continue;
        if (const std::optional<QString> v = defaultValue(*s.params[i]))
            s.params[i]->wert = *v;
    }
}

// Makes a set usable without a file: the library's own identifier, default values, and `hasValues`
// set, so that it may be saved and merged. The caller has to provide the file name.
void LibraryWindow::NeuerParsat(TParametersatz& s)
{
    s.pmskennung = s.libkennung;
    giveDefaults(s, 0);
    s.veraendert = true;
    s.hasValues = true;
}

// Reads the set's file and takes over its values only if all of it is acceptable; on failure the
// parameters keep their values and `hasValues` is left alone. Missing files and foreign
// identifiers are reported here, while the other failures hand back a reason for the caller to
// show.
PmsReadResult LibraryWindow::ReadPms(TParametersatz& s)
{
    // The resolved path stays in the set even when the read fails; LoadAllPms derives the backup's
    // name from it.
    s.pmsname = resolveName(s.pmsname);
    if (s.pmsname.isEmpty() || !QFileInfo(s.pmsname).isFile()) {
        say(QStringLiteral("pms - Datei  nicht gefunden !"));
        pms_nicht_vorhanden = true;
        return {PmsReadResult::Missing, QString()};
    }
    const std::optional<QByteArray> bytes = ddc::readFile(s.pmsname);
    if (!bytes) {
        pms_nicht_vorhanden = true;
        return {PmsReadResult::Error, QStringLiteral("Die Datei kann nicht gelesen werden.")};
    }
    const PmsText t = splitPmsText(*bytes);
    // In the current form the identifier is taken over even if it does not match the library; in
    // the older form only after the comparison.
    if (t.currentForm)
        s.pmskennung = t.identifier;
    if (t.identifier != s.libkennung) {
        say(QStringLiteral("kennungen in lib+pms stimmen nicht überein !"));
        pms_nicht_vorhanden = true;
        return {PmsReadResult::Mismatch, QString()};
    }
    s.pmskennung = t.identifier;
    if (t.values.empty()) {
        pms_nicht_vorhanden = true;
        return {PmsReadResult::NoValues, QStringLiteral("Die Datei enthält keine Werte.")};
    }

    // The values are taken over only when the whole file reads.
    std::vector<TParameter*> targets;
    if (t.currentForm) {
        for (const auto& p : s.params)
            targets.push_back(p.get());
        // In the current form surplus values make the file defective. In the older form they are
        // reported further down and dropped.
        if (t.values.size() > targets.size()) {
            pms_nicht_vorhanden = true;
            return {PmsReadResult::Error, QStringLiteral("Die Datei hat mehr Werte (") + QString::number(t.values.size()) +
                                              QStringLiteral(") als die Bibliothek Parameter (") + QString::number(targets.size()) +
                                              QStringLiteral(").")};
        }
    } else {
        // The older form holds values by page and place, not by the order in the library. If A
        // stands at 2/1 and B, which follows it, at 1/1, the values "5" and "7" go to B and A.
        // Drop-down entries after the first have no value in this form.
        targets = placedParams(s);
    }
    std::vector<QString> values;
    for (std::size_t i = 0; i < t.values.size(); ++i) {
        if (i >= targets.size()) {
            say(QStringLiteral("Zu viele Parameter!"));
            break;
        }
        QString v = capped(t.values[i], kParamWertCap);
        if (targets[i]->art == QLatin1String("r")) {
            // A decimal comma is stored as a point: "1,5" becomes "1.5".
            const qsizetype comma = v.indexOf(QLatin1Char(','));
            if (comma >= 0)
                v[comma] = QLatin1Char('.');
            // The norm is the library's: a norm that is no number or 0 does not make the set
            // file defective (the field then shows the value as stored and changes nothing), so
            // the set a save wrote reads again. The value itself must be a number.
            long double x = 0, n = 0;
            const bool usableNorm = parseValueNumber(targets[i]->norm, &n) && n != 0.0L;
            if (!parseValueNumber(v, &x)) {
                pms_nicht_vorhanden = true;
                const QString where = QStringLiteral("Der Wert ") + quoted(v) + QStringLiteral(" in Zeile ") + QString::number(t.valueLines[i]);
                return {PmsReadResult::Error,
                        usableNorm ? where + QStringLiteral(" ist keine Zahl, die sich durch die Norm ") + quoted(targets[i]->norm) +
                                         QStringLiteral(" teilen lässt.")
                                   : where + QStringLiteral(" ist keine Zahl.")};
            }
        }
        values.push_back(v);
    }
    // Indexed like `params`, which is what giveDefaults expects. Targets of the older form come in
    // page order, so the index of each has to be looked up.
    std::vector<bool> given(s.params.size(), false);
    for (std::size_t i = 0; i < values.size(); ++i) {
        targets[i]->wert = values[i];
        const auto it = std::find_if(s.params.begin(), s.params.end(), [&](const auto& p) { return p.get() == targets[i]; });
        given[static_cast<std::size_t>(it - s.params.begin())] = true;
    }
    // Parameters the file has no value for (a library that grew since) start as in a new set.
    giveDefaults(s, 0, &given);
    pms_nicht_vorhanden = false;
    s.hasValues = true;
    return {PmsReadResult::Ok, QString()};
}

// Gives each library its values: defaults for a set with the name of a new one, else its file,
// else the backup of that file. If all of that fails, the set stays without usable values and the
// loop goes on to the next library.
void LibraryWindow::LoadAllPms()
{
    for (const auto& owned : FileList) {
        TParametersatz& s = *owned;
        if (isNewPmsName(s.pmsname)) {
            say(QStringLiteral("Pms-File existiert nicht -> es wird ein leerer Parametersatz angelegt !"));
            s.pmsname = newPmsName();
            NeuerParsat(s);
            continue;
        }
        // Cleared before the read, so a set loaded earlier does not count as usable if its file
        // fails now.
        s.hasValues = false;
        const PmsReadResult r = ReadPms(s);
        s.veraendert = false;
        if (r.kind == PmsReadResult::Ok)
            continue;
        const QString pms = s.pmsname;
        // Tried after any failed read, so a missing file or one with a foreign identifier is also
        // replaced by its backup.
        const QString backup = ddc::existingPathNoCase(pmsBackupName(pms));
        if (QFileInfo(backup).isFile()) {
            pms_nicht_vorhanden = false;
            say(QStringLiteral("Die aktuelle pms - Datei ist defekt.\r  Es wird der vorherige Parametersatz geladen.\r  Bitte überprüfen Sie die Parametrierung !"));
            // ReadPms reads whatever `pmsname` names, so the backup is put there for this call
            // only. The set's own name is restored straight afterwards, and later saves go to it.
            s.pmsname = backup;
            const PmsReadResult b = ReadPms(s);
            s.pmsname = pms;
            s.veraendert = false;
            if (b.kind != PmsReadResult::Ok) {
                say(QStringLiteral("Auch der vorherige Parametersatz ") + quoted(backup) + QStringLiteral(" ist nicht lesbar") +
                        (b.reason.isEmpty() ? QString() : QStringLiteral(":\r") + b.reason) +
                        QStringLiteral("\rDer Parametersatz wird nicht gespeichert, bis er neu angelegt oder ausgewählt wird."),
                    ddc::MsgIcon::Warning);
                continue;
            }
            // The set read from the backup is written under its own name at once; the backup
            // stays as it is.
            QString why;
            // If this write fails, the values from the backup stay loaded and usable; only the
            // file is still the defective one.
            if (!ddc::writeFileAtomic(pms, pmsV2Text(s.pmskennung, [&] {
                                          std::vector<QString> v;
                                          for (const auto& p : s.params)
                                              v.push_back(p->wert);
                                          return v;
                                      }()),
                                      &why))
                say(QStringLiteral("Der Parametersatz ") + quoted(pms) + QStringLiteral(" kann nicht geschrieben werden:\r") + why,
                    ddc::MsgIcon::Warning);
            continue;
        }
        // The other two failures, Missing and Mismatch, were already reported inside ReadPms.
        if (r.kind == PmsReadResult::NoValues || r.kind == PmsReadResult::Error)
            say(QStringLiteral("Die pms - Datei ") + quoted(pms) + QStringLiteral(" ist defekt:\r") + r.reason +
                    QStringLiteral("\rDer Parametersatz wird nicht gespeichert, bis er neu angelegt oder ausgewählt wird."),
                ddc::MsgIcon::Warning);
    }
}

// The parameters of one set in page and place order, the order of the older file form. The owner
// is compared because the grid holds the parameters of all libraries. Later entries of a drop-down
// list and parameters without a place are not included.
std::vector<TParameter*> LibraryWindow::placedParams(const TParametersatz& s) const
{
    std::vector<TParameter*> out;
    for (int p = 1; p <= maxside; ++p)
        for (int k = 1; k <= maxplace; ++k) {
            TParameter* q = places[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)];
            if (q && q->owner == &s)
                out.push_back(q);
        }
    return out;
}

// Asks this of the whole window, not of one set.
bool LibraryWindow::anyAlternatives() const
{
    for (int p = 1; p <= maxside; ++p)
        for (int k = 1; k <= maxplace; ++k) {
            const TParameter* q = places[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)];
            if (q && !q->more.empty())
                return true;
        }
    return false;
}

namespace {

std::vector<QString> valuesOf(const std::vector<TParameter*>& params)
{
    std::vector<QString> v;
    v.reserve(params.size());
    for (const TParameter* p : params)
        v.push_back(p->wert);
    return v;
}

// Values in the order of the placeholders in the library, as the current file form and the merge
// need them; drop-down entries and unplaced parameters are included.
std::vector<QString> valuesOf(const TParametersatz& s)
{
    std::vector<QString> v;
    v.reserve(s.params.size());
    for (const auto& p : s.params)
        v.push_back(p->wert);
    return v;
}

QString notLoadedText(const TParametersatz& s)
{
    return QStringLiteral("Der Parametersatz der Bibliothek ") + quoted(s.libname) + QStringLiteral(" ist nicht geladen");
}

} // namespace

// Saves the set in the current form and keeps the former file as its backup. Success means that
// the new set is written, with or without a backup.
bool LibraryWindow::filesave(TParametersatz& s)
{
    // Runs before the values are collected, so that an entry it takes over still gets into the
    // file.
    if (takePendingEntry)
        takePendingEntry();
    if (!s.hasValues) {
        say(notLoadedText(s) + QStringLiteral(" und wird nicht gespeichert."), ddc::MsgIcon::Warning);
        return false;
    }
    QString name = resolveName(s.pmsname);
    // A backup chosen as the name is saved as its set again, without a backup of itself.
    bool rotate = true;
    if (ddc::fileNameOf(name).endsWith(QStringLiteral(".pm~"), Qt::CaseInsensitive)) {
        // "X.pm~" loses its last four characters and becomes "X.pms".
        name = ddc::existingPathNoCase(name.left(name.size() - 4) + QStringLiteral(".pms"));
        rotate = false;
    }
    s.pmsname = name;
    std::optional<QByteArray> old;
    if (rotate && QFileInfo(name).isFile()) {
        // Read before the new set is written, since that write replaces the file under this name.
        // If the old content cannot be read, nothing is written.
        old = ddc::readFile(name);
        if (!old) {
            say(QStringLiteral("Der Parametersatz ") + quoted(name) +
                    QStringLiteral(" kann nicht gelesen werden; ohne seine Sicherung wird er nicht überschrieben."),
                ddc::MsgIcon::Error);
            return false;
        }
    }
    QString why;
    // A set that has not yet taken an identifier from a file is saved with that of its library.
    const QString ident = s.pmskennung.isEmpty() ? s.libkennung : s.pmskennung;
    // The new set is written first; only then does the old file become the backup.
    if (!ddc::writeFileAtomic(name, pmsV2Text(ident, valuesOf(s)), &why)) {
        say(QStringLiteral("Der Parametersatz ") + quoted(name) + QStringLiteral(" kann nicht gespeichert werden:\r") + why, ddc::MsgIcon::Error);
        return false;
    }
    if (old) {
        const QString backup = ddc::existingPathNoCase(pmsBackupName(name));
        // A backup that cannot be written only gives a warning, because the new set is already in
        // place.
        if (!ddc::writeFileAtomic(backup, *old, &why))
            say(QStringLiteral("Die Sicherung ") + quoted(backup) + QStringLiteral(" kann nicht geschrieben werden:\r") + why,
                ddc::MsgIcon::Warning);
    }
    return true;
}

// Saves in the older form, which has one value for each occupied place. Unlike filesave it makes
// no backup.
bool LibraryWindow::filesave_PmsV1(TParametersatz& s)
{
    if (takePendingEntry)
        takePendingEntry();
    if (!s.hasValues) {
        say(notLoadedText(s) + QStringLiteral(" und wird nicht gespeichert."), ddc::MsgIcon::Warning);
        return false;
    }
    const QString name = resolveName(s.pmsname);
    s.pmsname = name;
    const QString ident = s.pmskennung.isEmpty() ? s.libkennung : s.pmskennung;
    QString why;
    if (!ddc::writeFileAtomic(name, pmsV1Text(ident, valuesOf(placedParams(s))), &why)) {
        say(QStringLiteral("Der Parametersatz ") + quoted(name) + QStringLiteral(" kann nicht gespeichert werden:\r") + why, ddc::MsgIcon::Error);
        return false;
    }
    // Entries of a drop-down list beyond the first are not in the file just written. This is only
    // reported; the save still counts as done.
    if (anyAlternatives())
        say(QStringLiteral("Parametersatz lässt sich nicht vollständig in diesem Format speichern. Neues Format verwenden!"));
    return true;
}

bool LibraryWindow::writeHistory()
{
    // Without an ini file there is nothing to write, and SaveAll must not fail because of it.
    if (g.DDC_Inifile.isEmpty())
        return true;
    ddc::IniFile ini(g.DDC_Inifile);
    for (std::size_t i = 0; i < FileList.size(); ++i) {
        const TParametersatz& s = *FileList[i];
        const QString n = QString::number(i);
        const bool main = i == 0;
        const QString lib = main ? QStringLiteral("MainLib") : QStringLiteral("Lib") + n;
        const QString pms = main ? QStringLiteral("MainPms") : QStringLiteral("Pms") + n;
        const QString ddt = main ? QStringLiteral("MainDDT") : QStringLiteral("DDT") + n;
        // Only file names are stored, without directories; LibPickListClick puts the current
        // directory in front again.
        ini.writeString(kHistorySection, lib, ddc::fileNameOf(s.libname));
        ini.writeString(kHistorySection, pms, ddc::fileNameOf(s.pmsname));
        ini.writeString(kHistorySection, ddt, ddc::fileNameOf(s.quellname));
        // The list in memory follows the file, so a later LibPickListClick finds the new names
        // without reading the ini file again.
        HistList.set(lib, ddc::fileNameOf(s.libname));
        HistList.set(pms, ddc::fileNameOf(s.pmsname));
        HistList.set(ddt, ddc::fileNameOf(s.quellname));
    }
    QString why;
    if (ini.flush(&why))
        return true;
    say(QStringLiteral("Die Datei ") + quoted(g.DDC_Inifile) + QStringLiteral(" kann nicht geschrieben werden:\r") + why, ddc::MsgIcon::Error);
    return false;
}

// Saves each set that has usable values. One failure does not stop the others, but it makes the
// result false and leaves that set marked as changed.
bool LibraryWindow::SaveAll()
{
    if (laendereinstell)
        laendereinstell();
    bool ok = true;
    for (const auto& owned : FileList) {
        TParametersatz& s = *owned;
        if (!s.hasValues)
            continue;   // reported when its load failed
        if (filesave(s))
            s.veraendert = false;
        else
            ok = false;
    }
    // The history names what was saved; a library whose sets never loaded, or a save that
    // failed, leaves it alone.
    if (ok && !FileList.empty() && FileList[0]->hasValues)
        ok = writeHistory();
    return ok;
}

// Merges in two passes. The first checks each library and builds its text in memory, the second
// writes. A library that is refused therefore leaves all sources as they were; only a failed write
// can come after other sources have been written.
bool LibraryWindow::Verbinden(bool saveFirst)
{
    if (saveFirst && !SaveAll())
        return false;
    std::vector<std::pair<QString, QByteArray>> sources;
    for (const auto& owned : FileList) {
        const TParametersatz& s = *owned;
        const QString source = resolveName(s.quellname);
        if (!s.hasValues) {
            say(notLoadedText(s) + QStringLiteral(".\rDie Quelle ") + quoted(source) + QStringLiteral(" wird nicht geschrieben."), ddc::MsgIcon::Error);
            return false;
        }
        // Read again from disk, to be compared with what the window was built from.
        const std::optional<QByteArray> now = ddc::readFile(s.libname);
        if (!now) {
            say(QStringLiteral("Fehler beim Laden von  ") + s.libname, ddc::MsgIcon::Error);
            return false;
        }
        // Values are assigned to placeholders by position alone. A placeholder inserted or removed
        // since the load would give the values after it to the wrong ones.
        if (*now != s.libraryBytes) {
            say(QStringLiteral("Die Bibliothek ") + quoted(s.libname) +
                    QStringLiteral(" wurde seit dem Laden geändert.\rBitte das Bibliotheksfenster schließen und wieder öffnen; die Quelle ") +
                    quoted(source) + QStringLiteral(" wird nicht geschrieben."),
                ddc::MsgIcon::Error);
            return false;
        }
        if (source.isEmpty()) {
            say(QStringLiteral("Für die Bibliothek ") + quoted(s.libname) + QStringLiteral(" ist keine Quelle angegeben."), ddc::MsgIcon::Error);
            return false;
        }
        sources.emplace_back(source, mergeLibrary(*now, valuesOf(s)));
    }
    for (const auto& [path, text] : sources) {
        QString why;
        if (!ddc::writeFileAtomic(path, text, &why)) {
            say(QStringLiteral("Die Quelle ") + quoted(path) + QStringLiteral(" kann nicht geschrieben werden:\r") + why, ddc::MsgIcon::Error);
            return false;
        }
    }
    return true;
}

// Marks a channel as ended in the overview file and removes the channel's control file. For
// channel 3 of "Test.run" that is the third line of "Test.ko0" and the file "Test.ko3". An
// unsuitable call, such as a channel outside the range, returns false without a message.
bool LibraryWindow::KoFileLoeschen(int channel)
{
    if (g.Proz_Typ != 0 || channel < 1 || channel > kChannels || g.Simfile.isEmpty())
        return false;
    const QString overview = ddc::existingPathNoCase(ddc::changeExt(g.Simfile, QStringLiteral(".ko0")));
    std::array<QString, kChannels> lines;
    // Stands in when there is no overview file yet; the file is then created with all channels.
    lines.fill(undatedChannelLine());
    if (QFileInfo::exists(overview)) {
        const std::optional<QByteArray> text = ddc::readFile(overview);
        if (!text) {
            say(QStringLiteral("Die Datei ") + quoted(overview) + QStringLiteral(" kann nicht gelesen werden."), ddc::MsgIcon::Error);
            return false;
        }
        lines = parseChannelOverview(*text);
    }
    QString& line = lines[static_cast<std::size_t>(channel - 1)];
    // Appended once only; a channel already marked as ended keeps its line on a repeated call.
    if (!channelEnded(line))
        line += QStringLiteral("**");
    QString why;
    // The overview is written before the control file is deleted, so a failure here leaves the
    // control file in place.
    if (!ddc::writeFileAtomic(overview, channelOverviewText(lines), &why)) {
        say(QStringLiteral("Die Datei ") + quoted(overview) + QStringLiteral(" kann nicht geschrieben werden:\r") + why, ddc::MsgIcon::Error);
        return false;
    }
    const QString control = ddc::existingPathNoCase(ddc::changeExt(g.Simfile, QStringLiteral(".ko") + QString::number(channel)));
    // A control file that does not exist counts as deleted.
    if (QFileInfo::exists(control) && !QFile::remove(control)) {
        say(QStringLiteral("Die Datei ") + quoted(control) + QStringLiteral(" kann nicht gelöscht werden."), ddc::MsgIcon::Error);
        return false;
    }
    return true;
}

// Puts default values and the name of a new set into each library, keeping the directory of the
// former file where it had one. Nothing is written to disk.
void LibraryWindow::newParameterSets()
{
    for (const auto& owned : FileList) {
        TParametersatz& s = *owned;
        const QString full = resolveName(s.pmsname);
        s.pmsname = (full.isEmpty() ? g.CurrentDir : ddc::dirOf(full)) + newPmsName();
        NeuerParsat(s);
    }
}

bool LibraryWindow::saveMainAs(const QString& file, int filter)
{
    if (FileList.empty())
        return false;
    TParametersatz& s = *FileList[0];
    s.pmsname = file;
    // The filter chooses the form: 1 the current one, 2 the older one. Any other number only takes
    // over the name and reports success.
    if (filter == 1)
        return filesave(s);
    if (filter == 2)
        return filesave_PmsV1(s);
    return true;
}

// --- Pages ---------------------------------------------------------------------------------------

namespace {

constexpr int kEditWidth = 120;

} // namespace

// Describes the controls of one page as data, from top to bottom, without creating them. It also
// normalises stored off values, so drawing a page can change `wert`. An invalid page gives an
// empty list and leaves `PageNr` as it was.
std::vector<PageControl> LibraryWindow::ShowPage(int p, double heightFactor, int areaWidth)
{
    std::vector<PageControl> out;
    if (p < 1 || p > maxside)
        return out;
    PageNr = p;
    // Rows are 34 units apart and controls 24 high, both scaled. With a factor of 1.5 this gives
    // 51 and 36, and place 3 lies at y = 153.
    const int spacing = static_cast<int>(ddc::pascalRound(static_cast<long double>(heightFactor) * 34));
    const int h = static_cast<int>(ddc::pascalRound(static_cast<long double>(heightFactor) * 24));
    int firstE = 0, lastE = 0;
    for (int k = 1; k <= maxplace; ++k) {
        TParameter* q = places[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)];
        if (!q)
            continue;
        const int y = k * spacing;
        PageControl c;
        c.tag = k;
        c.param = q;
        c.y = y;
        c.h = h;
        // Fields of a set without usable values are shown but disabled.
        c.enabled = q->owner && q->owner->hasValues;
        const QString num = QString::number(k);
        auto box = [&](PageControl::Kind kind) {
            c.kind = kind;
            c.name = QStringLiteral("chkPlace") + num;
            c.x = 60;
            c.w = 300;
            c.text = shownName(q->name);
            // A stored "0" is turned into the off value, so that later comparisons know one
            // spelling. Anything that is neither off nor on shows as unchecked and keeps its text.
            if (q->wert == valueOff() || q->wert == QLatin1String("0")) {
                q->wert = valueOff();
                c.checked = false;
            } else {
                c.checked = q->wert == valueOn();
            }
            out.push_back(c);
        };
        auto label = [&](int x, int w, PageControl::Kind kind) {
            // A copy of the common part of `c`, so the label has the same tag, parameter and row
            // as the field that follows it.
            PageControl l = c;
            l.kind = kind;
            l.name = QStringLiteral("lblPlace") + num;
            l.x = x;
            l.w = w;
            l.text = shownName(q->name);
            out.push_back(l);
        };
        switch (q->kind().unicode()) {
        case u'B':
            box(PageControl::CheckBox);
            break;
        case u'E':
            // A kind-E parameter alone at its place is a box of the page's exclusive group; with
            // further entries it becomes a drop-down list and does not count for the frame.
            if (q->more.empty()) {
                box(PageControl::ExclusiveBox);
                if (!firstE)
                    firstE = k;
                lastE = k;
            } else {
                c.kind = PageControl::DropDown;
                c.name = QStringLiteral("cmbPlace") + num;
                c.x = 60;
                c.w = 700;
                // The parameter in the grid is entry 0 and its `more` list follows; comboChange
                // translates the chosen index back in the same order.
                std::vector<TParameter*> entries{q};
                entries.insert(entries.end(), q->more.begin(), q->more.end());
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    TParameter* e = entries[i];
                    if (e->wert == QLatin1String("0"))
                        e->wert = valueOff();
                    c.items << shownName(e->name);
                    // If several entries are on, the first one is shown as selected.
                    if (c.selected < 0 && e->wert == valueOn())
                        c.selected = static_cast<int>(i);
                }
                out.push_back(c);
            }
            break;
        case u'I':
            label(20, 310, PageControl::Label);
            c.kind = PageControl::IntField;
            c.name = QStringLiteral("edtPlace") + num;
            c.x = 340;
            c.w = kEditWidth;
            c.text = q->wert;
            out.push_back(c);
            break;
        case u'K':
            label(40, std::max(0, areaWidth - 60), PageControl::Heading);
            break;
        case u'R': {
            label(20, 370, PageControl::Label);
            const RealFieldText t = realFieldText(q->wert, q->norm);
            c.kind = PageControl::RealField;
            c.name = QStringLiteral("edtPlace") + num;
            c.x = 400;
            c.w = kEditWidth;
            c.text = t.text;
            // A value the field cannot convert with its norm is shown but not editable, so that
            // leaving the field does not replace it.
            c.readOnly = !t.editable;
            out.push_back(c);
            break;
        }
        // A parameter of another kind gets no control; its value is still saved and merged.
        default:
            break;
        }
    }
    // Places begin at 1, so 0 means that the page has no exclusive box.
    if (firstE) {
        PageControl f;
        f.kind = PageControl::Frame;
        f.name = QStringLiteral("bvlSeiten");
        f.tag = 21;
        f.x = 10;
        f.y = firstE * spacing - 5;
        f.w = areaWidth - 30;
        // With a spacing of 34 and boxes from place 3 to 5, the frame begins at 97 and is 98 high.
        // It ends at 195, just below the last box, which covers 170 to 194.
        f.h = (lastE - firstE) * spacing + 30;
        out.push_back(f);
    }
    return out;
}

// --- Editing -------------------------------------------------------------------------------------

namespace {

const QString kKindWarning = QStringLiteral("Nur j  oder n  zugelassen (Programmfehler)!!");

void touched(TParameter* p)
{
    if (p->owner)
        p->owner->veraendert = true;
}

} // namespace

// Takes the click on a kind-B box and saves all sets at once if the value changed. False means
// that this save failed; a missing parameter or an unchanged value gives true.
bool LibraryWindow::clickB(TParameter* p, bool checked)
{
    if (!p)
        return true;
    QString v = checked ? valueOn() : valueOff();
    if (p->kind() != QLatin1Char('B')) {
        say(kKindWarning, ddc::MsgIcon::Warning);
        // A parameter of another kind is not switched on; after the warning it gets the off value.
        v = valueOff();
    }
    touched(p);
    if (v == p->wert)
        return true;
    p->wert = v;
    return SaveAll();
}

// Takes the click on an exclusive box and switches off the others of its page. Unlike clickB it
// does not save.
void LibraryWindow::clickE(TParameter* p, bool checked)
{
    if (!p)
        return;
    QString v = checked ? valueOn() : valueOff();
    if (p->kind() != QLatin1Char('E')) {
        say(kKindWarning, ddc::MsgIcon::Warning);
        v = valueOff();
    }
    touched(p);
    if (v == p->wert)
        return;
    // The boxes of a page are one exclusive group; a drop-down list is a choice of its own.
    if (p->sideNr >= 1 && p->sideNr <= maxside)
        for (int k = 1; k <= maxplace; ++k) {
            TParameter* q = places[static_cast<std::size_t>(p->sideNr)][static_cast<std::size_t>(k)];
            // The grid is shared, so boxes of other libraries on this page are switched off too,
            // and their sets are marked as changed. Drop-down lists are told apart by their filled
            // `more` list.
            if (q && q != p && q->kind() == QLatin1Char('E') && q->more.empty()) {
                q->wert = valueOff();
                touched(q);
            }
        }
    p->wert = v;
}

void LibraryWindow::comboChange(TParameter* head, int index)
{
    if (!head)
        return;
    std::vector<TParameter*> entries{head};
    entries.insert(entries.end(), head->more.begin(), head->more.end());
    // Covers a list without a selection, where the index is negative: the values then stay as they
    // are.
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    TParameter* chosen = entries[static_cast<std::size_t>(index)];
    QString v = valueOn();
    if (chosen->kind() != QLatin1Char('E')) {
        say(kKindWarning, ddc::MsgIcon::Warning);
        v = valueOff();
    }
    // All entries are written, so that only the chosen one is on: for three entries and index 2
    // the values become off, off, on.
    for (TParameter* e : entries) {
        e->wert = e == chosen ? v : valueOff();
        touched(e);
    }
}

// Takes over the number when the field is left and marks the set as changed; the file is written
// by a later save.
void LibraryWindow::leaveInt(TParameter* p, std::int32_t value)
{
    if (!p || p->kind() != QLatin1Char('I'))
        return;
    p->wert = QString::number(value);
    touched(p);
}

void LibraryWindow::leaveReal(TParameter* p, long double value)
{
    if (!p || p->kind() != QLatin1Char('R'))
        return;
    const QString t = realStoreText(value, p->norm);
    // An empty text means there is nothing to store; the former value stays and the set is not
    // marked as changed.
    if (t.isEmpty())
        return;
    p->wert = capped(t, kParamWertCap);
    touched(p);
}

// --- Texts ---------------------------------------------------------------------------------------

QString LibraryWindow::channelQuestion(int channel, bool english)
{
    const QString n = QString::number(channel);
    if (english)
        return QStringLiteral("This operation starts for Channal ") + n +
               QStringLiteral(" the protocolling and truncates\ra perhaps recording protocol in this Channel irreversible.\r"
                              "After that you have to do:\r      *** Send program\r      *** Set counter for a new test\r"
                              "      *** Start the test \r                                       If you want to do it - OK.");
    return QStringLiteral("Diese Operation startet für Kanal ") + n +
           QStringLiteral(" den Protokollmechanismus und beendet\rdamit eine evtl. laufende Protokollierung in diesem Kanal "
                          "unwiderruflich.\rSie müssen anschließend:\r      *** Programm übertragen\r      *** Zyklenzähler setzen\r"
                          "      *** Automatik starten \r                                       Wenn Sie das tun wollen - OK.");
}

std::array<QString, 15> LibraryWindow::englishCaptions(const QString& startdir)
{
    const ddc::CaptionFile f = ddc::CaptionFile::load(startdir, QStringLiteral("Lib.eng"), 15);
    std::array<QString, 15> out;
    // The entries of the caption file count from 1, the array from 0, so entry 1 goes to index 0.
    // The fallback is an empty text.
    for (int i = 0; i < 15; ++i)
        out[static_cast<std::size_t>(i)] = f.text(i + 1, QString());
    return out;
}

} // namespace zeptor
