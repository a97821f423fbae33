#pragma once
// The visualisation window's logic without its widgets (`TfrmGSim` is the window,
// zeptor/visualisation/ui): the display values and their variable sets, the recorded course, the
// display cycle that the engine (or later the link) calls, the drawing of the bar and time-course
// views into a VisuSurface, the run commands' requests, value setting and the picture files.
//
// The display cycle is cheap by design: it draws only what changed (a time-course point when its
// stored value changed, and only at odd points; a bar where its length changed; a status digit when
// it changed) and formats no text; texts (cycle counter, bar values, the time course's value row)
// are formatted when the window shows them. The window repaints at most once a frame.
//
// Files are named after the run file `Simfile` and written through a temporary file.

#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/engine/simhost.h"
#include "zeptor/visualisation/coursebuffer.h"
#include "zeptor/visualisation/displayvalues.h"
#include "zeptor/visualisation/technologyview.h"
#include "zeptor/visualisation/valuetable.h"
#include "zeptor/visualisation/varsetfile.h"
#include "zeptor/visualisation/viewgeometry.h"
#include "zeptor/visualisation/visusurface.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zeptor {

/// `allefarben` as set at creation (1 red, 2 green, 3 blue, 4 black, ... 16 lime).
std::array<TColor, 16> defaultCurveColours();

/// A label of the window (`lblSymb`n, `lblBem`n): caption and font colour.
struct LabelState {
    QString text = QStringLiteral("_____");
    TColor colour = clBlack;
};

class VisualisationLink;

class Visualis {
public:
    Visualis(Pelk1glb& g, TfrmZeptorState& main, TranslatedProgram& program);

    Pelk1glb& g;
    TfrmZeptorState& main;
    TranslatedProgram& program;

    // ---- Hooks of the window ------------------------------------------------------------------
    /// The simulation's cycle counter `Takt` (for the display after a value was set).
    std::function<std::uint16_t()> currentTakt;
    /// Writes a panel of the main window's status bar.
    std::function<void(int panel, const QString& text)> statusText;
    /// The drawing area (nullptr: nothing is drawn).
    void setSurface(VisuSurface* s) { surface_ = s; }
    VisuSurface* surface() const { return surface_; }
    /// The controller link while one serves the window (nullptr in simulation).
    VisualisationLink* link = nullptr;
    /// The mini monitor: whether it shows values (`frmMiniMonitor.Aktiv`) and its value texts
    /// (`WerteBuffer`, entries 1..16).
    std::function<bool()> miniMonitorAktiv;
    std::function<void(int entry, const QString& text)> miniMonitorText;
    /// The time-course value entry (`TdlgWertSetzen`): shown by the window, non-modally, on top.
    struct WertSetzenEntry {
        int GrafNr = 0;
        ValueEntryTexts texts;
    };
    std::function<void(const WertSetzenEntry&)> openWertSetzen;
    /// The entry open now (WertSetzenFlag is clear while it is).
    std::optional<WertSetzenEntry> wertSetzen;
    bool miniMonitorActive() const { return miniMonitorAktiv && miniMonitorAktiv() && miniMonitorText; }

    // ---- State --------------------------------------------------------------------------------
    TimeAxis axis;                      // Faktor, XAchse, FaktorRT
    VisuLayout layout;
    std::array<int, 5> XAchsenFeld{};   // the zero-line heights of the current layout
    std::array<int, 5> zeroLinesBefore{}; // oben, hoch, mitte, tief, unten as last computed
    DisplayBindings bind;
    CourseBuffer course;
    LGBADType LGBAD{};
    SimValueTable simTable;
    MsValueTable msTable;
    std::array<TColor, 16> allefarben = defaultCurveColours();
    std::array<double, 16> LetzteWerte_Z{};
    std::array<std::int32_t, 16> old_werte{};
    std::int32_t XWert = 0;
    std::int64_t YWertDel = 0;
    int XWertSP_alt = 0;
    bool NeuBild = false;
    bool TimerFlag_Z = false;
    bool timerZRunning = false;         // Timer_Z runs (the time-course view is open)
    bool haltEnabled = false;           // tbnAnhalten
    int Blk_Nr = 0;
    int GrafNr = 0;
    std::int32_t XXBalkenWert = 0;      // pending master-slave writes
    double XXZeitWert = 0.0;
    std::int16_t XXLG = 0;              // the device word of the status strip (ADSP 2191 type)
    int changeLGvalue = 0;
    bool WertSetzenFlag = true;
    bool Zweite_8_Kurven = false;
    std::array<LabelState, 16> lblSymb;
    std::array<LabelState, 16> lblBem;
    QString lblSeite = QStringLiteral("Seite: 0 von 99");
    /// The 16 digits of the shown device word, bit 15 first, as drawn.
    QString lgbadDigits = QString(16, QLatin1Char('0'));
    /// Something the window shows changed since the window last looked (texts, labels, digits).
    bool textsChanged = true;
    /// The technology pages.
    TechnologyView tech{*this};

    // ---- Creation and views -------------------------------------------------------------------
    /// The window's creation without its widgets: channels of the pictures, set loaded, data block
    /// and course zeroed, ring at point 1, no table, no request.
    void FormCreate();
    /// The layout for the window's size; carries the zero line to the same position.
    void FormResize(int windowWidth, int clientWidth, int clientHeight, int statusHeight);
    void InitBalken_fenster();
    void LeaveBalken_fenster();
    void InitGrafik_fenster();
    void LeaveGrafik_fenster();
    /// Names, remarks and colours of the bar view's labels.
    void Setadr();
    /// Resolves the display addresses of the open view.
    void ErstAbfrage();
    /// Both lists resolved, curves first.
    void resolveCurvesThenBars();
    /// The open view drawn again completely (the window's paint).
    void FormPaint();

    // ---- Drawing ------------------------------------------------------------------------------
    void InitBalken();
    void OutKoordSys(VisuSurface& s);
    void Nullinie(VisuSurface& s, int y);
    void SetPix(int x, std::int64_t y, TColor colour);
    void DelPix();
    /// Redraws every curve from the recorded course (points from..to). On a print surface every
    /// assigned curve is drawn, on the screen those shown.
    void ChangeScreen(int from, int to, VisuSurface* print = nullptr);

    // ---- Display cycle ------------------------------------------------------------------------
    void Anzeige(std::uint16_t Takt);
    void AktGrafBuf();
    void FehlerAnz();
    /// The current value of a display reference (0 for an empty slot).
    double valueOf(const DisplayRef& r) const;
    /// The value of bar i (1..16).
    double barValue(int i) const { return valueOf(bind.AdrAusgFeld_B[static_cast<std::size_t>(i - 1)]); }

    // ---- Texts the window shows ---------------------------------------------------------------
    QString taktText() const;
    /// The value text of bar i (1..16) as last drawn, followed by nine blanks.
    QString barText(int i) const;
    /// A time-course value as the labels show it (fixed, precision 7, 3 decimals).
    static QString curveValueText(double v);
    /// The second label row from LetzteWerte_Z (curves 1..8 under lblSymb, 9..16 under lblBem).
    void showCurveValues();
    /// The current values in the second label row (when a run ends, the row shows its last values).
    void showLastValues();

    // ---- Commands -----------------------------------------------------------------------------
    /// Posts a request in the single slot `VisuZuStand`. In simulation only start, halt, continue
    /// and close have a server; any other request is not posted there, so it never replaces a
    /// pending halt or close.
    void post(TVisuZustand request);
    /// The start command up to the engine's call: buffers zeroed, course redrawn empty, ring at
    /// point 1, addresses, data block and table loaded, vzStart posted.
    void startCommand();
    /// The halt command: the last values in the second label row, vzStop posted.
    void haltCommand();
    /// The continue command's request.
    void continueCommand() { post(vzWeiter); }
    /// The column factors of a controller table (lines 11 and 12 of the parameter file).
    std::array<double, 2> msTableFactors{1.0, 1.0};
    /// A device button: the step at once in simulation, as a request in master-slave.
    void deviceStep(int d);
    /// `ChangeVarPage` for the bar and time-course views.
    void ChangeVarPage(int step);
    /// `setnewblkvalue`: asks for the value of bar Blk_Nr and writes (or posts) it.
    void setnewblkvalue();
    /// `setnewvalue`: opens the value entry of curve GrafNr (when none is open).
    void setnewvalue();
    /// OK of the value entry with its text: nothing when the value was written (or posted) and
    /// the entry closes; else the refusal's text (shown), and the entry stays.
    std::optional<QString> WertSetzenOK(const QString& text);
    /// The entry closed (by OK, "Abbrechen" or its close box).
    void WertSetzenClosed();
    /// The display after a value was set (errors are shown, not raised).
    void showAfterValueSet();
    /// What closing saves: the current set, then set 0 (view kept), addresses again.
    void closeSave();

    // ---- Files --------------------------------------------------------------------------------
    VarSetLoad Load_cfg();
    /// Shows the message when the set cannot be written.
    bool Save_cfg();
    void Load_tab();
    void Load_LGBAD();
    bool Save_LGBAD();
    /// The data-block file ".LGS" beside the run file.
    QString lgbadPath() const;

    // ---- Pictures -----------------------------------------------------------------------------
    /// The picture text of the course (the shown course in the time-course view).
    QByteArray pictureText() const;
    /// Writes the picture file (its folder created). False with the reason in *error.
    bool SaveGraph(const QString& Dateiname, QString* error = nullptr);
    /// The directory of the automatic pictures: Lastbild, or the run file's when none is set.
    QString pictureDir() const;
    /// The proposed picture name: pictureDir + the run file's name, numbered ".B".
    QString proposedPictureName() const;
    /// The picture at a wrap of the ring. Raises std::runtime_error when it cannot be written.
    void SaveBild();
    /// The snapshot into "bilder". Raises std::runtime_error when it cannot be written.
    void snapshot();

private:
    void timeCourseStep(std::uint16_t counter);
    void restoreUnderMarker(int x);
    void writeCell(const DisplayRef& ref, double v);
    void barStep(std::uint16_t counter);
    int ringPointForValues() const;
    void refreshLetzteWerte();

    VisuSurface* surface_ = nullptr;
    std::uint16_t counter_ = 0;
    int counterBlanks_ = 1;
    QString taktLiteral_ = QStringLiteral("  0  "); // a fixed text in place of the counter (empty: none)
    std::array<double, 16> barShown_{};     // raw values of the bars as last drawn
    bool barsCycled_ = false;               // a bar step ran since the bars were set up
    int lastRing_ = 1;                      // the point the last time-course cycle looked at
};

} // namespace zeptor
