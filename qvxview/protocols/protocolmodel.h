#pragma once
// ProtocolModel: everything the protocol window "Protokoll" shows, without widgets. The readers
// (memory image, CSV, header files, parameter names) fill it, the window shows it and writes the
// user's edits back into it, the header writer, the archive and the print read it.
//
// Axis pages are indexed 1..5 as the window's components are (index 0 is unused). Components
// that the English captions, the archive mode and the CSV mode reach by name (labels, buttons,
// panels) are kept as captions and flags under their component names ("Label5", "BitBtn4",
// "Panel11" ...); the tables below name them per axis.
//
// The three plotters of each page are reached through the PlotterPort (protocolplotter.h);
// plotter 1's point store holds the force-over-displacement points 0..99 and the two markers
// (records 101 and 102). Set-up pictures are decoded by a SetupPicturePort, which keeps the
// decoded picture; the model keeps its name, natural size and the size it is shown in.

#include "controls/xyplot/xyplottypes.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/protocols/protocolplotter.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qvxview {

constexpr int kProtocolPages = 5;

/// A string grid: cells by column and row, kept while they lie inside the grid's size.
class ProtocolGrid {
public:
    ProtocolGrid(int cols = 0, int rows = 0) : cols_(cols), rows_(rows) {}
    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    /// Shrinking drops the cells outside.
    void setColCount(int n);
    void setRowCount(int n);
    /// Empty outside the grid.
    QString cell(int col, int row) const;
    /// Ignored outside the grid.
    void setCell(int col, int row, const QString& text);

private:
    int cols_;
    int rows_;
    std::map<std::pair<int, int>, QString> cells_;
};

/// The set-up image of a page.
struct SetupImageState {
    int Width = 460;          // the image's present size
    int Height = 270;
    bool loaded = false;      // shows the picture `file`
    bool cleared = false;     // filled with the page's background colour
    QString file;             // the picture shown (when loaded)
    QSize natural;            // its natural size
};

/// One axis page.
struct ProtocolPage {
    QString title;                          // PageTitleLabels
    std::array<QString, 7> headerEdits;     // [1..5] header rows, [6] participating axes
    QString module;                         // ModuleLabels
    QString cycleCount;                     // CycleCountLabels
    QString parametrisationCaption;         // ParametrisationLabels
    xyplot::TColor parametrisationColor = xyplot::clBlack;
    ProtocolGrid parameters{6, 21};         // ParameterGrids
    ProtocolGrid interruptions{4, 1};       // InterruptionGrids
    QStringList comment;                    // CommentMemos, one entry a line
    QString setupPictureFile;               // SetupPictureFiles
    SetupImageState setupImage;             // SetupImages
    QSize setupImageBox{460, 270};          // SetupImageBoxes
    std::array<QString, 4> plotTitleEdits;  // [2], [3]: the title edits of plotters 2 and 3
    int labelCount = 0;                     // parameter rows L from the axis label file
    QStringList moduleTexts;                // from the project library's block of the axis
    QStringList moduleNames;
    QStringList moduleUnits;
};

/// Component names of the per-axis arrays (index 1..5; header labels 1..7, header edits 1..6).
struct ProtocolComponentNames {
    static QString pageTitleLabel(int a);
    static QString interruptionGrid(int a);
    static QString headerLabel(int a, int row);
    static QString headerEdit(int a, int row);
    static QString commentMemo(int a);
    static QString parameterGrid(int a);
    static QString cycleCountLabel(int a);
    static QString axisCheckBox(int n);          // 1..10
    static QString parametrisationLabel(int a);
    static QString setupImage(int a);
    static QString moduleLabel(int a);
    static QString moduleCaptionLabel(int a);    // "Modul: "
    static QString archiveCheckBox(int a);
    static QString plotter(int a, int k);
    static QString plotTitleEdit(int a, int k);  // k = 2, 3
    static QString interruptionsLabel(int a);    // "Unterbrechungen:"
    static QString commentLabel(int a);          // "Kommentar:"
    static QString setupLabel(int a);            // "Aufbauskizze"
    static QString titleHintLabel(int a, int k); // k = 2, 3
    static QString pageTab(int a);
};

/// State the protocol readers keep beyond one window: the image last read and its flags.
struct ProtocolGlobals {
    bool ArchiveProtocolMode = false;
    QString ProtocolImagePath;
    bool ImageCompoundFlag = false;
    std::array<std::uint8_t, 6> AxisProtocolOn{0, 1, 1, 1, 1, 1};  // [1..5]
};

/// Decodes set-up pictures. `load` returns the natural size of the picture when it can be shown
/// (and keeps it for the window), nothing when it cannot be loaded.
class SetupPicturePort {
public:
    virtual ~SetupPicturePort() = default;
    virtual std::optional<QSize> load(const QString& path) = 0;
};

/// What the scatter panel of a CSV protocol keeps between its commands: the curve count N of
/// the last section read and its curve table, one text of at most 6 characters per row and
/// curve (rows 0..50 the force block, rows 50..100 the displacement block; row 50 holds the
/// displacement block's first row), curves 0..N counted from the left.
struct ProtocolScatterState {
    static constexpr int kRows = 107;
    bool EveryTenthCurve = false;
    bool CurveRangeMode = false;
    int CurveRangeFirst = 1;
    int CurveRangeLast = 10;
    int ScatterCurveCount = 0;
    std::vector<std::vector<QString>> ProtocolScatterData;  // [row][curve]
};

class ProtocolModel {
public:
    using CsvReader = std::function<void(ProtocolModel& model, const QString& file)>;

    ProtocolModel(const EvaluationSettings& settings, ProtocolGlobals& globals, PlotterPort& plotters);

    const EvaluationSettings& settings() const { return settings_; }
    ProtocolGlobals& globals() { return globals_; }
    const ProtocolGlobals& globals() const { return globals_; }
    PlotterPort& plotters() { return plotters_; }
    ProtocolPlotter& plotter(int axis, int k) { return plotters_.plotter(axis, k); }

    SetupPicturePort* pictures() const { return pictures_; }
    void setPictures(SetupPicturePort* p) { pictures_ = p; }
    /// The reader of CSV protocols; empty until it is installed.
    const CsvReader& csvReader() const { return csvReader_; }
    void setCsvReader(CsvReader r) { csvReader_ = std::move(r); }
    /// The clock of "Label6" and of the test end.
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    void setClock(std::function<QDateTime()> c) { clock_ = std::move(c); }

    bool german() const { return settings_.Language == kLanguageGerman; }
    bool english() const { return settings_.Language == kLanguageEnglish; }

    ProtocolPage& page(int a) { return pages_.at(static_cast<std::size_t>(a)); }
    const ProtocolPage& page(int a) const { return pages_.at(static_cast<std::size_t>(a)); }

    // --- Window-wide state ----------------------------------------------------------------------
    QString Caption;
    QString Label6;                        // date, "\r", time
    QString Edit21, Edit27;                // the free top lines
    std::array<bool, 11> AxisCheckBoxes{}; // [1..10]
    std::array<bool, 6> ArchiveCheckBoxes{};
    std::array<bool, 6> ArchiveAxis{};
    std::array<std::int16_t, 6> FilterCounts{};
    int CurrentAxis = 0;
    int PageIndex = 0;                     // visible page, from 0
    bool SecondPage = false;               // "Zweite Seite" (CheckBox16)
    /// The files of the five axes as the window keeps them: [1] the opened protocol, [2..5] the
    /// per-axis header names (memory image) or the axis files (CSV).
    std::array<QString, 6> FileNames;
    /// The CSV file each axis page was read from (empty when none); its scatter section is what
    /// the page's scatter panel shows.
    std::array<QString, 6> CsvFiles;
    /// The scatter panel's state.
    ProtocolScatterState scatter;
    /// An archive header (".art") was read before the window was shown.
    bool archiveHeaderRead = false;
    /// The missing-library message was shown in this opening.
    bool libraryMessageShown = false;
    /// Parameter rows of the axis whose labels were read last; an axis without label file takes
    /// them over (all 20 rows before any label file was read).
    int lastLabelCount = 20;

    /// Captions and texts of named components; English captions replace them.
    QHash<QString, QString> captions;
    /// Tool tips of named components.
    QHash<QString, QString> hints;
    QSet<QString> hidden;
    QSet<QString> disabled;
    QSet<QString> readOnly;

    QString caption(const QString& component) const { return captions.value(component); }
    void setCaption(const QString& component, const QString& text) { captions.insert(component, text); }
    bool isHidden(const QString& component) const { return hidden.contains(component); }
    bool isDisabled(const QString& component) const { return disabled.contains(component); }

    /// The visible axis (page index + 1).
    int visibleAxis() const { return PageIndex + 1; }
    /// The opened protocol is a CSV protocol (its file name holds ".csv").
    bool csvProtocol() const;

private:
    void setDesign();

    const EvaluationSettings& settings_;
    ProtocolGlobals& globals_;
    PlotterPort& plotters_;
    SetupPicturePort* pictures_ = nullptr;
    CsvReader csvReader_;
    std::function<QDateTime()> clock_;
    std::array<ProtocolPage, 6> pages_;
};

/// "Ich kann das File <path> nicht finden ..": a file the protocol window needs is missing.
QString missingFileText(const QString& path);

/// The file name part of a path ends in or holds `what` (the directories are not looked at).
bool fileNameContains(const QString& path, const QString& what);

} // namespace qvxview
