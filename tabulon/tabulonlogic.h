#pragma once
// Tabulon's logic: the edited data block, its three number representations, the diagram's
// geometry and marks, the value table written as a picture file, and the solar evaluation.
// No widgets here; the window (tabulon/ui) only shows and forwards.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tabulon {

constexpr int kBlockWords = 2500;      // words 0..2499 of the block are edited
constexpr int kTableRows = 1200;
constexpr int kTableColumns = 8;

enum class Representation { Festkommazahl = 0, Ganzzahl = 1, Hexadezimal = 2 };

/// Text of a value: v/1024 with 3 decimals, the integer, or four upper-case hexadecimal digits.
QString ValueToText(std::int16_t v, Representation r);
/// The value typed into the edit (a "," counts as "."), or nothing when it is no number of the
/// representation or lies outside -32768..32767. `errorPos` receives the 1-based position of the
/// first wrong hexadecimal digit (1 for an empty text).
std::optional<std::int16_t> TextToValue(const QString& text, Representation r, int* errorPos = nullptr);
/// One line of the value list: the value's text, four blanks, the index.
QString ListLine(std::int16_t v, int index, Representation r);

/// The mean of the selected values in the representation, as the mean field shows it, or an empty
/// text without selection. `mean` receives the value the diagram draws (0 without selection).
QString MeanText(const std::vector<std::int16_t>& values, const std::vector<int>& selected, Representation r, double* mean);

/// The block being edited.
class BlockDocument {
public:
    static inline const QString kNewFile = QStringLiteral("Neue Datei");

    std::vector<std::int16_t> BlockValues = std::vector<std::int16_t>(kBlockWords, 0);
    QString CurrentFile;
    bool BlockPresent = false;
    bool Modified = false;

    enum class LoadResult { Loaded, Missing, TooShort };

    void NewBlock();
    /// Reads the first 5000 bytes of the file; a missing file changes nothing, a shorter one is
    /// refused and the block stays as it was.
    LoadResult LoadBlock(const QString& path);
    /// Writes the block as the first 5000 bytes of the file, keeping any bytes behind them.
    bool SaveBlock(const QString& path, QString* error = nullptr);
    /// Stores the typed value (its first 10 characters) in every selected index; false when the
    /// text is no valid value (nothing is stored then).
    bool CommitEdit(const QString& text, Representation r, const std::vector<int>& selected);
    QString Caption() const;
};

/// A marked index range of the diagram.
struct MarkRange {
    int first;
    int count;
    bool operator==(const MarkRange&) const = default;
};

/// Geometry, scales and marks of the diagram.
class TDiagram {
public:
    static constexpr int kPaintWidth = 2600;

    int ZeroX = 0, ZeroY = 0;
    int LeftEdge = 50, TopEdge = 15;
    int RightEdge = kPaintWidth - 40, BottomEdge = 0;
    double XMax = 2500, XMin = 0, YMax = 32, YMin = -32;
    double XPixelScale = 0, YPixelScale = 0;
    double XStep = 50, YStep = 10;
    bool HexXLabels = false, HexYLabels = false;
    std::vector<MarkRange> MarkedRanges;
    Representation representation = Representation::Festkommazahl;

    void Layout(int width, int height);
    /// Y range, tick step and label kind of the representation for a paint box of `height`.
    void ApplyRepresentation(Representation r, int height);
    /// The tick step of the y axis for the representation and paint height.
    static double YStepFor(Representation r, int height);

    void AddMark(int index);
    void ClearMarks() { MarkedRanges.clear(); }
    bool IsMarked(int index) const;

    int XOf(int index) const;
    int YOf(double value) const;
    /// The index under pixel column x, limited to 0..2499.
    int IndexAt(int x) const;
    /// The y of a stored value as the curve of the representation draws it.
    int CurveY(std::int16_t v) const;

    /// Tick values of the axes (without the value 0's label) and their labels.
    struct Tick {
        int pos;
        QString label;
    };
    std::vector<Tick> XTicks() const;
    std::vector<Tick> YTicks() const;

    /// New paint heights for the zoom buttons; "+" leaves a height above 9999 unchanged.
    static int ZoomInHeight(int height);
    static int ZoomOutHeight(int height, int scrollBoxHeight);
};

/// Indices selected by a drag from the focused index f to the index e under the mouse.
std::vector<int> DragSelection(int focused, int end);

/// Limits of the range dialog's two spin edits.
struct RangeLimits {
    int firstMin, firstMax, lastMin, lastMax;
};
RangeLimits LimitsForFirst(int first, const RangeLimits& current);
RangeLimits LimitsForLast(int last, const RangeLimits& current);

/// The value table written as a picture file (names line, then exactly 1200 rows of value/1024).
struct ValueTable {
    std::array<std::array<std::int32_t, kTableColumns>, kTableRows> rows{};
    QStringList TableColumnNames;
    int TableColumnCount = 0;
};

/// The text the table writer produces (Windows-1252, CR LF).
QByteArray TableText(const ValueTable& t);
/// Writes the table to `path` (replacing an existing file).
bool WriteTable(const QString& path, const ValueTable& t, QString* error = nullptr);
/// The table of the picture export: one column "LGBAD" with the block values first..last.
ValueTable RangeTable(const std::vector<std::int16_t>& block, int first, int last);

/// The solar evaluation.
enum class SolarKind { Temperaturen, Energie };
const std::array<int, 8>& SolarWindowStarts(SolarKind k);
QStringList SolarColumnNames(SolarKind k);
/// The eight window means of a block, each round(sum of the 95 values / 9600 * 1000).
std::array<std::int32_t, 8> SolarRow(const std::vector<std::int16_t>& block, SolarKind k);
/// The day file k of a series: the file's directory and name with the extension ".l" + k.
QString SolarDayFile(const QString& seriesFile, int k);
constexpr int kSolarDaysPerSeries = 99;
/// Evaluates one series from the document's CurrentFile: day files .l1 .. .l99 are loaded in turn
/// (a missing one leaves the block of the day before); day k fills row 99 * series + k, so row 0
/// stays as it is and twelve series end at row 1188. Afterwards CurrentFile is the series' .l99
/// file and the block holds the last day file read. Pass a document of the evaluation's own: the
/// one a window edits would change.
void EvaluateSolarSeries(BlockDocument& doc, ValueTable& table, int series, SolarKind kind);
constexpr int kSolarMaxSeries = kTableRows / kSolarDaysPerSeries;   // 12

} // namespace tabulon
