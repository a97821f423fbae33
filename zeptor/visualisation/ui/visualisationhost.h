#pragma once
// The simulation in the main window: the engine (it lives as long as the main window), the main
// window's side of it (creating the visualisation window, the status panel of the simulation),
// and the start on the translator's OK.
//
// While a visualisation window is open the program it shows must not be translated again (its
// references and the running engine work on the translated tables), so a new translation is
// refused with a message and the window is brought to the front.

#include "zeptor/link/linkvisualisation.h"
#include "zeptor/shell/zeptorshell.h"
#include "zeptor/engine/engine.h"
#include "zeptor/engine/simhost.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"
#include "zeptor/visualisation/visusurface.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace zeptor {

class TfdlgTranslator;
class TfrmZeptor;

class VisualisationHost : public QObject, public SimulationHost, public LinkVisualisation {
    Q_OBJECT
public:
    VisualisationHost(TfrmZeptor& main, TranslatedProgram& program);
    ~VisualisationHost() override;

    TfrmModule& engine() { return *engine_; }
    /// The open visualisation window (`frmGSim`), nullptr when none.
    TfrmGSim* frmGSim() const { return window_.data(); }

    // ---- SimulationHost -----------------------------------------------------------------------
    SimulationView* createVisualisation() override;
    void setSimulationStatus(const QString& text) override;

    // ---- LinkVisualisation: the window in master-slave operation ------------------------------
    bool Create() override { return createVisualisation() != nullptr; }
    bool exists() const override { return window_; }
    void Close() override;
    void InitDDCSim() override;
    void ErstAbfrage() override;
    void Anzeige(std::uint16_t Takt) override;
    void SetStart(bool enabled) override;
    void SetStop(bool enabled) override;
    void SetWeiter(bool enabled) override;
    bool haltEnabled() const override;
    bool restartEnabled() const override;
    void enableCloseItems() override;
    void showSaveBildButton() override;
    void Load_cfg() override;
    void Save_cfg() override;
    void SaveVarCfg_U(int ZiffU, bool ask) override;
    void AktAusg(bool curves) override;
    void WriteCommonAdr() override;
    void ChangeLG(int step) override;
    void InitGrafik_fenster() override;
    void LeaveGrafik_fenster() override;
    void InitBalken_fenster() override;
    void LeaveBalken_fenster() override;
    void InitUser_fenster() override;
    void LeaveUser_fenster() override;
    void GeheZuSeite_U(int page) override;
    void SchreibeWert_U(int kompoNr, const QString& eingabe) override;
    DisplayAddresses commonRT() const override;
    void resetCommonRT() override;
    void setCourse(int point, int channel, std::int64_t value) override;
    void clearCourse(int fromPoint, int toPoint, int channels) override;
    void setDeviceValue(int index, std::int16_t value) override;
    LinkValueTable* valueTable() override { return nullptr; }
    void Load_tab() override;
    void Free_Heap() override;
    VisuRequestValues requestValues() const override;
    void setProjektName_U(const QString&) override {}
    void setBlockanz(int) override {}
    void openCourseViewer(int lang) override;
    bool courseViewerAvailable() const override { return true; }

    /// How the print command gets its printer (nullptr: cancelled). Default: the print dialog.
    using PrinterChooser = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;
    void setPrinterChooser(PrinterChooser c) { printer_ = std::move(c); }
    std::unique_ptr<QPrinter> choosePrinter(QWidget* parent) const;
    /// How "Farbe" gets a colour (nothing: cancelled). Default: the colour dialog.
    using ColourChooser = std::function<std::optional<TColor>(TColor current, QWidget* parent)>;
    void setColourChooser(ColourChooser c) { colour_ = std::move(c); }
    std::optional<TColor> chooseColour(TColor current, QWidget* parent) const;
    /// The limit display of the engine (called only with its option on). Default: nothing shown.
    void setLimitDisplay(std::function<void(const LimitDisplayInfo&)> f) { limit_ = std::move(f); }
    void showLimit(const LimitDisplayInfo& info) const
    {
        if (limit_)
            limit_(info);
    }

    /// The binding and value dialogs of the technology pages (nullptr: not available yet). The
    /// host does not own them; windows created later use them.
    void setPageDialogs(PageDialogs* d) { pageDialogs_ = d; }
    PageDialogs* pageDialogs() const { return pageDialogs_; }

    /// The message when a translation is refused because a visualisation is open.
    static QString visualisationOpenText();

    /// OK of the translator with 'S' starts the simulation; the main window's translator refuses
    /// a new translation while a visualisation is open.
    void install(TfdlgTranslator& translator);

private:
    std::unique_ptr<TranslatorPort> guard_;
    TfrmZeptor& main_;
    std::unique_ptr<TfrmModule> engine_;
    QPointer<TfrmGSim> window_;
    PrinterChooser printer_;
    ColourChooser colour_;
    std::function<void(const LimitDisplayInfo&)> limit_;
    PageDialogs* pageDialogs_ = nullptr;
};

/// Makes the simulation part of the main window: the engine with the translator's program and
/// the I/O-simulation library of the ini file, OK with 'S' starts it (`Regtest`), and no new
/// translation while a visualisation is open. The host is a child of the main window.
VisualisationHost* installSimulation(TfrmZeptor& main, TfdlgTranslator& translator);

} // namespace zeptor
