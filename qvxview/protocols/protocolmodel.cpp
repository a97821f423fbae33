/*
 * Implements the state behind the protocol window: text grids, the mapping from axis to component
 * name, and the German start texts. The name functions turn an axis, in places with a row or
 * plotter number, into the key under which captions and flags are stored, and return an empty
 * string outside their range. The constructor calls setDesign, which writes the texts through
 * these keys, so captions set later under the same keys replace them. The numbers must therefore
 * match the window's components exactly.
 */
#include "qvxview/protocols/protocolmodel.h"

#include "common/paths.h"

#include <algorithm>

namespace qvxview {

namespace {

// Upper limit for both grid dimensions; a larger request is cut to it and a negative one becomes
// 0.
constexpr int kMaxGridSize = 1000;

QString name(const char* prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// Axes count from 1 and the table from 0: with {7, 15, 23, 31, 39}, axis 2 reads numbers[1] and
// gives "Label15".
QString fromTable(const char* prefix, const int (&numbers)[5], int a)
{
    if (a < 1 || a > 5)
        return QString();
    return name(prefix, numbers[a - 1]);
}

} // namespace

// --- Grid ---------------------------------------------------------------------------------------------

void ProtocolGrid::setColCount(int n)
{
    cols_ = std::clamp(n, 0, kMaxGridSize);
    // Keys are column, then row. Dropping the cells outside means that enlarging the grid again
    // does not bring old text back.
    std::erase_if(cells_, [this](const auto& e) { return e.first.first >= cols_; });
}

void ProtocolGrid::setRowCount(int n)
{
    rows_ = std::clamp(n, 0, kMaxGridSize);
    std::erase_if(cells_, [this](const auto& e) { return e.first.second >= rows_; });
}

QString ProtocolGrid::cell(int col, int row) const
{
    auto it = cells_.find({col, row});
    // A cell never set and one set to empty text read the same, because setCell stores no empty
    // texts.
    return it == cells_.end() ? QString() : it->second;
}

void ProtocolGrid::setCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    // Clearing removes the entry, so the map holds only non-empty cells.
    if (text.isEmpty())
        cells_.erase({col, row});
    else
        cells_[{col, row}] = text;
}

// --- Component names ------------------------------------------------------------------------------------

QString ProtocolComponentNames::pageTitleLabel(int a)
{
    static const int n[5] = {7, 15, 23, 31, 39};
    return fromTable("Label", n, a);
}

QString ProtocolComponentNames::interruptionGrid(int a)
{
    // Page 1's grid is spelled in lower case, unlike the others. Lookups by QString key are
    // case-sensitive, so the spelling must be kept.
    if (a == 1)
        return QStringLiteral("stringgrid1");
    return a >= 2 && a <= 5 ? name("StringGrid", a) : QString();
}

QString ProtocolComponentNames::headerLabel(int a, int row)
{
    // One inner list per axis, one number per header row: axis 2, row 6 is n[1][5] = 42, giving
    // "Label42". The numbers follow no formula, hence the table.
    static const int n[5][7] = {
        {1, 2, 3, 8, 9, 10, 34},     {12, 13, 14, 16, 17, 42, 43}, {20, 21, 22, 24, 25, 47, 49},
        {28, 29, 30, 32, 33, 53, 54}, {36, 37, 38, 40, 41, 55, 56},
    };
    if (a < 1 || a > 5 || row < 1 || row > 7)
        return QString();
    return name("Label", n[a - 1][row - 1]);
}

QString ProtocolComponentNames::headerEdit(int a, int row)
{
    // Only six rows have an edit, against seven labels. Axis 2, row 6 gives "Edit7", out of
    // sequence with the 8..12 before it.
    static const int n[5][6] = {
        {1, 2, 3, 4, 5, 6}, {8, 9, 10, 11, 12, 7}, {15, 16, 17, 18, 19, 13}, {22, 23, 24, 25, 26, 14}, {29, 30, 31, 32, 33, 20},
    };
    if (a < 1 || a > 5 || row < 1 || row > 6)
        return QString();
    return name("Edit", n[a - 1][row - 1]);
}

QString ProtocolComponentNames::commentMemo(int a)
{
    return a >= 1 && a <= 5 ? name("Memo", a) : QString();
}

QString ProtocolComponentNames::parameterGrid(int a)
{
    // Gives "StringGrid6" to "StringGrid10", after the numbers used by the interruption grids.
    return a >= 1 && a <= 5 ? name("StringGrid", a + 5) : QString();
}

QString ProtocolComponentNames::cycleCountLabel(int a)
{
    static const int n[5] = {35, 45, 51, 57, 59};
    return fromTable("Label", n, a);
}

QString ProtocolComponentNames::axisCheckBox(int n)
{
    // Takes a box number, not just an axis: 1..5 carry the axis captions, and 11..15 belong to
    // archiveCheckBox.
    return n >= 1 && n <= 10 ? name("CheckBox", n) : QString();
}

QString ProtocolComponentNames::parametrisationLabel(int a)
{
    static const int n[5] = {11, 18, 19, 26, 27};
    return fromTable("Label", n, a);
}

QString ProtocolComponentNames::setupImage(int a)
{
    return a >= 1 && a <= 5 ? name("Image", a) : QString();
}

QString ProtocolComponentNames::moduleLabel(int a)
{
    // Gives "Label72" to "Label76"; "Label71" is page 1's module caption.
    return a >= 1 && a <= 5 ? name("Label", 71 + a) : QString();
}

QString ProtocolComponentNames::moduleCaptionLabel(int a)
{
    // Page 1's caption is the one the print uses.
    static const int n[5] = {71, 67, 68, 69, 70};
    return fromTable("Label", n, a);
}

QString ProtocolComponentNames::archiveCheckBox(int a)
{
    return a >= 1 && a <= 5 ? name("CheckBox", a + 10) : QString();
}

QString ProtocolComponentNames::plotter(int a, int k)
{
    if (a < 1 || a > 5 || k < 1 || k > 3)
        return QString();
    if (k == 1)
        return name("XYPlotter", a);
    // Plotters 1..5 are the first of each page, and the free ones follow in pairs: page 1 has 6
    // and 7, page 5 has 14 and 15.
    return name("XYPlotter", 4 + 2 * a + (k - 2));
}

QString ProtocolComponentNames::plotTitleEdit(int a, int k)
{
    // The columns stand for k = 2 and 3, so page 1 has "Edit28" and "Edit34".
    static const int n[5][2] = {{28, 34}, {35, 36}, {37, 38}, {39, 40}, {41, 42}};
    if (a < 1 || a > 5 || k < 2 || k > 3)
        return QString();
    return name("Edit", n[a - 1][k - 2]);
}

QString ProtocolComponentNames::interruptionsLabel(int a)
{
    return a >= 1 && a <= 5 ? name("Label", 78 + a) : QString();
}

QString ProtocolComponentNames::commentLabel(int a)
{
    // Only even numbers from 44 to 52; 47 and 49 between them are header labels of page 3.
    return a >= 1 && a <= 5 ? name("Label", 42 + 2 * a) : QString();
}

QString ProtocolComponentNames::setupLabel(int a)
{
    return a >= 1 && a <= 5 ? name("Label", 61 + a) : QString();
}

QString ProtocolComponentNames::titleHintLabel(int a, int k)
{
    if (a < 1 || a > 5 || k < 2 || k > 3)
        return QString();
    // Two labels a page: 87 and 88 for page 1, up to 95 and 96 for page 5.
    return name("Label", 87 + 2 * (a - 1) + (k - 2));
}

QString ProtocolComponentNames::pageTab(int a)
{
    return a >= 1 && a <= 5 ? name("Tab", a) : QString();
}

// --- Model ------------------------------------------------------------------------------------------------

ProtocolModel::ProtocolModel(const EvaluationSettings& settings, ProtocolGlobals& globals, PlotterPort& plotters)
    : settings_(settings), globals_(globals), plotters_(plotters)
{
    // Settings, globals and plotters are held by reference and must outlive the model. setDesign
    // uses none of them, so it can run this early.
    setDesign();
}

void ProtocolModel::setDesign()
{
    using N = ProtocolComponentNames;
    static const char* const rows[7] = {"Firma:", "Prüfmuster:", "Prüfung:", "Auftragsnr.:", "Bearbeiter/in:",
                                        "An der Prüfung beteiligte Achsen:", "Zyklenzahl bei Protokollübertragung:"};
    for (int a = 1; a <= kProtocolPages; ++a) {
        for (int r = 1; r <= 7; ++r)
            setCaption(N::headerLabel(a, r), QString::fromUtf8(rows[r - 1]));
        // Kept in the page itself, not under the key from parametrisationLabel, so a change of
        // this text has to go through the page.
        page(a).parametrisationCaption = QStringLiteral("Parametrierung Achse ") + QString::number(a);
        setCaption(N::interruptionsLabel(a), QStringLiteral("Unterbrechungen:"));
        setCaption(N::commentLabel(a), QStringLiteral("Kommentar:"));
        setCaption(N::setupLabel(a), QStringLiteral("Aufbauskizze"));
        setCaption(N::moduleCaptionLabel(a), QStringLiteral("Modul: "));
        for (int k = 2; k <= 3; ++k) {
            setCaption(N::titleHintLabel(a, k), QStringLiteral("Vor dem Drucken müssen Sie das Wort 'Titeltext' ändern !"));
            // The same text that FormCreate gives the free plotters, so edit and plot title start
            // out equal.
            page(a).plotTitleEdits[static_cast<std::size_t>(k)] = kFreePlotTitle;
        }
        setCaption(N::pageTab(a), QStringLiteral("Achse ") + QString::number(a));
        setCaption(N::axisCheckBox(a), QStringLiteral("Achse ") + QString::number(a));
        // Row 6 holds the participating axes, which are shown but not open to typing.
        disabled.insert(N::headerEdit(a, 6));
        // Ticks the boxes only; ArchiveAxis stays false until FormCreate sets it.
        ArchiveCheckBoxes[static_cast<std::size_t>(a)] = true;
    }
    // All ten boxes are disabled, though only the first five got a caption above.
    for (int n = 1; n <= 10; ++n)
        disabled.insert(N::axisCheckBox(n));
    const std::pair<const char*, const char*> design[] = {
        {"Label5", "Dynamische Prüfung"},
        {"CancelBtn", " Schließen"},
        {"BitBtn1", "Drucken"},
        {"CheckBox16", "Zweite Seite"},
        {"BitBtn3", "Aufbaubild"},
        {"Label78", "Die Achse(n) "},
        {"Label84", "1   2   3   4   5 "},
        {"Label85", "archivieren..."},
        {"BitBtn4", "ins Archiv"},
        {"Label61", "Verbundene"},
        {"Label77", "Achsen "},
        {"BitBtn2", "Abbruch"},
        {"HelpBtn", "&Hilfe"},
        {"Label4", "Streukurve"},
        {"BitBtn5", "Filtern"},
        {"BitBtn6", "Rückgängig"},
        {"Label86", "Markierung"},
        {"BitBtn7", "Ausschalten "},
        {"Label97", "Kraft über Weg"},
        {"BitBtn8", "1./ letzte Kurve"},
        {"BitBtn9", "Alle Kurven"},
        {"BitBtn11", "jede 10. Kurve"},
        {"Label98", "Kurven von"},
        {"Label99", "bis"},
        {"BitBtn12", "Darstellen"},
        {"BitBtn10", "Rücksetzten"},
        {"Edit43", "1"},
        {"Edit44", "10"},
    };
    // Component names are plain ASCII, while the texts contain umlauts and must be decoded as
    // UTF-8.
    for (const auto& [component, text] : design)
        setCaption(QString::fromLatin1(component), QString::fromUtf8(text));
    // Tool tips have their own table, which applyEnglishCaptions does not touch, so they stay
    // German in the English window.
    hints.insert(QStringLiteral("BitBtn5"), QStringLiteral("glättet die Streukurve der sichtbaren Seite"));
    hints.insert(QStringLiteral("BitBtn6"),
                 QStringLiteral("setzt Anzahl der Filterungen zurück, wird erst nach dem nächsten öffnen sichtbar"));
    hints.insert(QStringLiteral("BitBtn7"), QStringLiteral("..schaltet die Markierung ab - erst beim nächsen Öffnen wirksam"));
    hints.insert(QStringLiteral("BitBtn10"), QStringLiteral("..schaltet die Markierung ab und setzt die Grafik zurück"));
    // Stands until the opening sets a caption; FormShow appends the file name outside archive
    // mode.
    Caption = QStringLiteral("Protokoll");
}

bool ProtocolModel::csvProtocol() const
{
    // Worked out from FileNames[1] at each call, so the answer is false until a file has been
    // named.
    return fileNameContains(FileNames[1], QStringLiteral(".csv"));
}

QString missingFileText(const QString& path)
{
    return QStringLiteral("Ich kann das File ") + path + QStringLiteral(" nicht finden ..");
}

bool fileNameContains(const QString& path, const QString& what)
{
    return ddc::fileNameOf(path).contains(what);
}

} // namespace qvxview
