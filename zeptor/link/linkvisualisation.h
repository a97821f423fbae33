#pragma once
// What the link needs of the visualisation in master-slave operation: the window the link creates
// after a good identification or transfer, the display hand-over after each status reply, the run
// commands' buttons, the variable sets and views, the course buffer, the value table and the
// values that the visualisation's requests carry. The visualisation side (VisualisationHost)
// implements it for a window without an engine, whose run commands only post requests; tests
// use a recording fake.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeptor {

/// The address lists the controller reports (`Common_RT_mem`'s `GrafikAnz_adr`, `BalkenAnz_adr`).
struct DisplayAddresses {
    std::array<std::uint16_t, 16> GrafikAnz_adr{};
    std::array<std::uint16_t, 16> BalkenAnz_adr{};
};

/// The values a request of the visualisation carries (fields of the window and its pages).
struct VisuRequestValues {
    double XXZeitWert = 0.0;            // time-course value to set
    std::int32_t XXBalkenWert = 0;      // bar value to set (26 fractional bits)
    int XXKompoNr = 0;                  // page element whose value is set
    QString XXEingabe;                  // the entered text
    int XXRef = 0;                      // the output the page element is bound to (1..32)
    double XXWert = 0.0;                // its value
    std::uint16_t XXLG = 0;             // logical-device value to write
    int changeLGvalue = 0;              // step of the shown logical device
    int NeueSeite_U = 0;                // page to go to
    int ZiffU = 0;                      // the page's variable set
    bool ProjektOK_U = false;           // a page project is set
    QString ProjektName_U;
    int blockanz = 0;                   // backup blocks still to read
    QString Dateiname1;                 // protocol or backup file chosen by the window
};

/// The value table as the link sends it (`tabfile`, `tabfile_pos1`, `anzahlzeilen`).
struct LinkValueTable {
    bool tabfile_geladen = false;
    bool tabfile_senden = false;
    int anzahlzeilen = 0;
    std::array<std::vector<std::int16_t>, 2> columns;
    std::array<int, 2> tabfile{};        // row of each column's pointer
    std::array<int, 2> tabfile_pos1{};
};

class LinkVisualisation {
public:
    virtual ~LinkVisualisation() = default;

    // ---- The window --------------------------------------------------------------------------
    /// `TfrmGSim.Create` for master-slave operation (owner the main window, parent its reserved
    /// panel); false when it cannot be created. At most one window.
    virtual bool Create() = 0;
    /// A visualisation window is open.
    virtual bool exists() const = 0;
    /// Closes the window (the link's close of the visualisation).
    virtual void Close() = 0;
    virtual void InitDDCSim() = 0;
    virtual void ErstAbfrage() = 0;
    /// The display hand-over after a status reply (cycle count `Takt`).
    virtual void Anzeige(std::uint16_t Takt) = 0;
    virtual void SetStart(bool enabled) = 0;
    virtual void SetStop(bool enabled) = 0;
    virtual void SetWeiter(bool enabled) = 0;
    /// `tbnAnhalten.Enabled`.
    virtual bool haltEnabled() const = 0;
    /// `tbnNeustart.Enabled` (the program is not running).
    virtual bool restartEnabled() const = 0;
    /// The four "Schließen" items enabled after a course, protocol or backup read.
    virtual void enableCloseItems() = 0;
    /// The picture-save button `tbnSaveBild` shown.
    virtual void showSaveBildButton() = 0;

    // ---- Sets, views, pages ------------------------------------------------------------------
    virtual void Load_cfg() = 0;
    virtual void Save_cfg() = 0;
    virtual void SaveVarCfg_U(int ZiffU, bool ask) = 0;
    /// `AktAusg` for the time-course outputs (curves) or the bar outputs.
    virtual void AktAusg(bool curves) = 0;
    virtual void WriteCommonAdr() = 0;
    virtual void ChangeLG(int step) = 0;
    virtual void InitGrafik_fenster() = 0;
    virtual void LeaveGrafik_fenster() = 0;
    virtual void InitBalken_fenster() = 0;
    virtual void LeaveBalken_fenster() = 0;
    virtual void InitUser_fenster() = 0;
    virtual void LeaveUser_fenster() = 0;
    virtual void GeheZuSeite_U(int page) = 0;
    virtual void SchreibeWert_U(int kompoNr, const QString& eingabe) = 0;

    // ---- Data --------------------------------------------------------------------------------
    /// `Common_RT_mem`'s address lists (zero without a window).
    virtual DisplayAddresses commonRT() const = 0;
    /// The link start's part of `Common_RT_mem`: event flag cleared, identifier "DC".
    virtual void resetCommonRT() = 0;
    /// A course entry (`FktSpch`, point 1..1200, channel 1..16), value with 26 fractional bits.
    virtual void setCourse(int point, int channel, std::int64_t value) = 0;
    /// Course entries of points from..to, channels 1..channels, set to 0.
    virtual void clearCourse(int fromPoint, int toPoint, int channels) = 0;
    /// An entry of the logical-device block (`LGBAD`).
    virtual void setDeviceValue(int index, std::int16_t value) = 0;
    /// The value table; nullptr without a window.
    virtual LinkValueTable* valueTable() = 0;
    virtual void Load_tab() = 0;
    /// `Free_Heap`: the window's buffers and the table freed.
    virtual void Free_Heap() = 0;
    /// The values of the pending request.
    virtual VisuRequestValues requestValues() const = 0;
    virtual void setProjektName_U(const QString& name) = 0;
    virtual void setBlockanz(int n) = 0;

    // ---- The course viewer -------------------------------------------------------------------
    /// `TfrmGetWert.Create` (owner the link window) with `ChangeScreen (1, 1200)`; `lang` its flag.
    virtual void openCourseViewer(int lang) = 0;
    /// The course viewer can be opened (until it can, the link says so and polls on).
    virtual bool courseViewerAvailable() const { return false; }
};

} // namespace zeptor
