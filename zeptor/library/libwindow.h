#pragma once
// The library window's logic without its widgets (the window is zeptor/library/ui/tfrmlib.h):
// reading a library and the libraries it names into parameter sets and the places of 51 pages,
// loading, saving and merging the parameter sets, the window's history in the ini file, the page
// layout, the editing rules and the protocol-channel end.
//
// Messages go through the dialog seam. What a read, save or merge found wrong is reported and
// returned; nothing is written from values that were never loaded.

#include "zeptor/library/libraryfile.h"
#include "zeptor/project/pelk1glb.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace zeptor {

/// A library could not be read to its end (the window's exceptions).
class LibraryError {
public:
    enum Kind { ELibIdentNotOK, ELibIdentTooLong, EPlaceParamExist, PlaceOutOfRange };
    LibraryError(Kind k, QString message) : kind_(k), message_(std::move(message)) {}
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

/// The ini section "LIBHISTORY" as name=value pairs (names compared without regard to case).
class LibHistory {
public:
    void set(const QString& key, const QString& value);
    QString value(const QString& key) const;
    bool empty() const { return keys_.isEmpty(); }
    const QStringList& keys() const { return keys_; }

private:
    QStringList keys_;
    QStringList values_;
};

/// One control of a shown page, where the window puts it.
struct PageControl {
    enum Kind { CheckBox, ExclusiveBox, DropDown, IntField, RealField, Label, Heading, Frame };
    Kind kind = Label;
    QString name;        // "chkPlace" / "cmbPlace" / "edtPlace" / "lblPlace" + place, "bvlSeiten"
    int tag = 0;         // the place; 21 for the frame
    int x = 0, y = 0, w = 0, h = 0;
    QString text;
    bool checked = false;
    QStringList items;   // drop-down entries
    int selected = -1;
    bool enabled = true;    // the parameter's set has values
    bool readOnly = false;  // a kind-R field whose norm is no number or 0
    TParameter* param = nullptr;
};

/// The outcome of reading one parameter-set file.
struct PmsReadResult {
    enum Kind { Ok, Missing, Mismatch, NoValues, Error };
    Kind kind = Ok;
    QString reason;   // Error: what is wrong (German)
};

class LibraryWindow {
public:
    explicit LibraryWindow(Pelk1glb& globals);
    ~LibraryWindow();

    Pelk1glb& g;

    // --- State -------------------------------------------------------------------------------
    /// [page][place], both from 1; nullptr where no parameter stands.
    std::array<std::array<TParameter*, maxplace + 1>, maxside + 1> places{};
    /// Page titles, from 1: "Seite " + number until the library names them.
    std::array<QString, maxside + 1> pages;
    int tempside = 0;    // highest page used
    int tempplace = 0;   // highest place used on it
    int PageNr = 1;
    QString fMainLibPath;
    /// Entry 0 is the main library, then every named library in reading order.
    std::vector<std::unique_ptr<TParametersatz>> FileList;
    LibHistory HistList;
    /// The last read of a parameter set found no usable values.
    bool pms_nicht_vorhanden = false;

    /// The focused value field of the window takes over its entry (before a page change or save).
    std::function<void()> takePendingEntry;
    /// The main window's number and date formats.
    std::function<void()> laendereinstell;

    // --- Creation and reading ----------------------------------------------------------------
    /// fMainLibPath := CurrentDir, the page titles, HistList from the ini section "LIBHISTORY".
    void FormCreate();
    /// Reads a library and the libraries it names; throws LibraryError. A library that cannot
    /// be opened, or one named while it is being read, is reported and skipped.
    void ReadLib(const QString& path);
    /// ReadLib with its error shown; false after an error.
    bool readLibReported(const QString& path);
    /// Releases every parameter and set; tempside and tempplace := 0, the titles as at creation.
    void ClearLibPms();
    bool hasLibrary() const { return !FileList.empty(); }

    /// Loading from the history up to the selection dialog: false when the load stops here (a
    /// message said why); true when the dialog is to be shown in load mode (then LoadAllPms).
    bool LibPickListClick();
    /// "Öffnen ...": releases all sets and reads `path` (fMainLibPath its directory); true when
    /// the selection dialog is to follow.
    bool openLibrary(const QString& path);

    // --- Parameter sets ----------------------------------------------------------------------
    /// A name as the sets hold it, as a path: a bare file name lies in CurrentDir; an existing file
    /// is found without regard to case.
    QString resolveName(const QString& name) const;
    void NeuerParsat(TParametersatz& s);
    PmsReadResult ReadPms(TParametersatz& s);
    void LoadAllPms();
    bool filesave(TParametersatz& s);
    bool filesave_PmsV1(TParametersatz& s);
    bool SaveAll();
    /// Merges every library with its set into its source (after SaveAll when `saveFirst`).
    bool Verbinden(bool saveFirst = true);
    /// Marks protocol channel 1..5 as ended (80C166 type only).
    bool KoFileLoeschen(int channel);
    /// "&Neuer Parametersatz": every set "neu_pms.pms" in its directory with default values.
    void newParameterSets();
    /// "Parametersatz Speichern unter ...": the main set under `file`; filter 1 current form,
    /// 2 old form, 3 nothing.
    bool saveMainAs(const QString& file, int filter);
    /// Some placed parameter has alternatives.
    bool anyAlternatives() const;
    /// The placed parameters of a set by page and place (alternatives not among them).
    std::vector<TParameter*> placedParams(const TParametersatz& s) const;

    // --- Pages -------------------------------------------------------------------------------
    /// The number of tabs: tempside, or all 51 when no page is used.
    int tabCount() const { return tempside == 0 ? maxside : tempside; }
    /// The controls of page p (1..51) in a page area `areaWidth` wide; B and drop-down values
    /// "0" read "!;". PageNr := p.
    std::vector<PageControl> ShowPage(int p, double heightFactor, int areaWidth);

    // --- Editing (each marks the parameter's set changed) -------------------------------------
    /// A kind-B box: "  " checked, "!;" not; a changed value saves all sets at once. False when
    /// that save failed.
    bool clickB(TParameter* p, bool checked);
    /// A kind-E box: a changed value resets the other kind-E boxes of the page.
    void clickE(TParameter* p, bool checked);
    /// The drop-down at `head`'s place chose entry `index` (0 the head, then its alternatives).
    void comboChange(TParameter* head, int index);
    void leaveInt(TParameter* p, std::int32_t value);
    void leaveReal(TParameter* p, long double value);

    // --- Texts -------------------------------------------------------------------------------
    /// The question of a channel button (German or English).
    static QString channelQuestion(int channel, bool english);
    /// The 15 English captions of "Lib.eng" in the program directory; empty where it has none.
    static std::array<QString, 15> englishCaptions(const QString& startdir);

private:
    void readOne(const QString& path);
    void addParameter(TParametersatz& s, const Placeholder& ph);
    bool writeHistory();
    bool readValues(TParametersatz& s, PmsReadResult& r);
    void giveDefaults(TParametersatz& s, std::size_t from, const std::vector<bool>* given = nullptr);

    std::vector<QString> readStack_;
};

} // namespace zeptor
