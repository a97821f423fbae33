#pragma once
// The evaluation program's main window: an MDI frame (blue background) whose children are the
// curve windows and, later, zoom windows, binary displays, formula editors and spectrum windows.
// It owns the curve store and the settings, reads "ZEPTOR.INI" at start and writes the changed
// keys back when it closes.
//
// The menu bar shows the main menu; while a curve window is the active child its menus take the
// place of "&Datei", before "&Fenster", "&Optionen" and "Hilfe".
//
// Windows of later parts plug in through the hooks below; until then their items say that they
// are not available yet.

#include "common/inifile.h"
#include "qvxview/curves/curvechooser.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/magnification.h"
#include "qvxview/curves/modemachine.h"
#include "qvxview/curves/pictureloading.h"
#include "qvxview/curves/zoomview.h"
#include "qvxview/curves/ui/curvehandovers.h"
#include "qvxview/curves/ui/menuitems.h"
#include "qvxview/curves/ui/printerseam.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;

namespace qvxview {
class CurveRangeCommands;
}

namespace qvxview::ui {

class Tgraf;
class TLG_darst;
class SlotWindow;
class Tzoomfenster;

class TMainForm : public QMainWindow, private LoadPort {
    Q_OBJECT
public:
    /// The curve chooser (shown in the slot's mode word); true when closed with OK, the chosen
    /// curve in the slot's CurrentCurve, the rest in chooserResults(). Tauswahldlg unless replaced.
    using CurveChooser = std::function<bool(Tgraf& window)>;
    /// A command of the curve window built by a later part, found by its handler's name
    /// ("Mittelwert1Click" ...); it runs after the window made its slot current.
    using CurveCommand = std::function<void(Tgraf& window)>;
    /// A window that opens on a file (scatter-curve archive, protocol).
    using FileWindow = std::function<void(const QString& file)>;

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    /// The start: settings of the program directory's ini file, the command line, the display
    /// options of the data directory and the English captions.
    void FormCreate(const QString& programDirectory, const QStringList& args);

    CurveStore& store() { return store_; }
    EvaluationSettings& settings() { return settings_; }
    ModelSettings& model() { return model_; }
    GraphModeState& modes() { return modes_; }
    /// What the curve chooser leaves besides the slot's fields (duplicate name, filter length,
    /// spectrum options, the selected entries).
    ChooserResults& chooserResults() { return chooserResults_; }
    /// What the magnification dialog keeps from one use to the next.
    MagnificationMemory& magnification() { return magnification_; }
    /// The hand-overs of the interaction modes (see modemachine.h).
    const ModePorts& modePorts() const { return ports_; }
    PictureLoader& loader() { return loader_; }
    QMdiArea* mdiArea() const { return mdi_; }

    /// A main-menu item by its component name ("Bildladen1", "Nebeneinander1" ...).
    QAction* item(const QString& name) const;
    QList<QAction*> menuBarActions() const;
    /// Runs the handler of a main-menu item.
    void runHandler(const QString& name);

    QList<Tgraf*> curveWindows() const;
    Tgraf* curveWindowOfSlot(int slot) const;
    /// The active child when it is a curve window.
    Tgraf* activeCurveWindow() const;
    /// The tag of the active child when it is a window of a slot (curve window, zoom window or
    /// binary display), else 0.
    int activeSlotTag() const;

    // --- Zoom windows, binary displays, scatter windows -------------------------------------------
    /// The slot's zoom window or binary display, nullptr when it has none.
    Tzoomfenster* zoomWindowOfSlot(int slot) const;
    TLG_darst* binaryDisplayOfSlot(int slot) const;
    /// The zoom window of a slot at the top left, on a copy of the slot's shown samples zoomed to
    /// the rectangle picked over its curve window; it becomes the active child.
    Tzoomfenster* openZoomWindow(int slot, const ZoomRectangle& picked);
    /// A new binary display of the slot's CurrentCurve at the top left, built and active.
    TLG_darst* openBinaryDisplay(int slot);
    /// The curve window of CurrentSlot in scatter display (x and y curve of its ReadData), as
    /// "Streukurvendarstellung" makes it: "Streukurvendarstellung", "Modell" and "Bin" disabled.
    Tgraf* openScatterWindow(const QString& caption, int xCurve, int yCurve);
    /// Closes and frees the slot's zoom window and binary display.
    void closeSlotWindows(int slot);

    // --- Hooks of later parts -------------------------------------------------------------------
    void setCurveChooser(CurveChooser c) { chooser_ = std::move(c); }
    const CurveChooser& curveChooser() const { return chooser_; }
    /// Ports of the interaction modes (not owned; nullptr: not available yet): the range
    /// computations of mw, streu and korrel, the spectrum window, the model identification with
    /// its output curve, the wizard window of the stepwise identification.
    void setRangePort(RangePort* p) { ports_.range = p; }
    void setSpectrumPort(SpectrumPort* p) { ports_.spectrum = p; }
    void setIdentificationPort(IdentificationPort* p) { ports_.identification = p; }
    void setWizardPort(WizardPort* p) { ports_.wizard = p; }
    /// Installs (or, with an empty function, removes) a curve-window command.
    void setCurveCommand(const QString& handler, CurveCommand command);
    /// The command installed for a handler, nullptr when there is none.
    const CurveCommand* curveCommand(const QString& handler) const;
    void setScatterArchiveWindow(FileWindow w) { scatterWindow_ = std::move(w); }
    /// "Protokoll lesen" and "Archivprotokoll lesen" ask for the file, then open the window.
    void setProtocolWindow(FileWindow w) { protocolWindow_ = std::move(w); }
    void setArchiveProtocolWindow(FileWindow w) { archiveWindow_ = std::move(w); }

    /// The printer of "Drucken" in the curve window and the other windows that print (print
    /// dialog unless replaced; tests install a PDF printer). nullptr when the user cancelled.
    void setPrinterChooser(PrinterChooser c) { printer_ = std::move(c); }
    std::unique_ptr<QPrinter> choosePrinter(QWidget* parent);
    /// The colour dialog of "Farbe ändern" (QColorDialog unless replaced).
    void setColourChooser(ColourChooser c) { colour_ = std::move(c); }
    std::optional<TColor> chooseColour(TColor current, QWidget* parent);
    /// Hand-overs of the curve window's analysis commands (see curvehandovers.h).
    void setCorrelationDialog(CorrelationDialog d) { correlation_ = std::move(d); }
    const CorrelationDialog& correlationDialog() const { return correlation_; }
    void setModelPort(ModelPort* p) { modelPort_ = p; }
    ModelPort* modelPort() const { return modelPort_; }
    void setFormulaEditorFactory(FormulaEditorFactory f) { formulaEditor_ = std::move(f); }
    /// "Form&eleditor": the one formula editor window, created (488 x 290) when there is none,
    /// then shown. False when no formula editor is installed.
    bool openFormulaEditor();
    /// The formula editor's MDI child while it is open.
    QMdiSubWindow* formulaEditorWindow() const { return formulaEditorWindow_; }

    // --- Handlers ---------------------------------------------------------------------------------
    void Bildladenclick();
    void Streukurve_lesenClick();
    void ProtokolllesenstrgP1Click();
    void Archivprotokolllesen1Click();
    void Ende1Click();
    void Nebeneinander1Click();
    void berlappend1Click();
    void Symboleanordnen1Click();
    void Optionen1Click();
    void Inhalt1Click();
    void Suche1Click();
    void Info1Click();

    /// Another start of the program asked for this window: restore it when minimised, else raise.
    void bringToFront();
    /// A curve window closed: the arrangement items follow the number of children left.
    void childWindowClosed(QMdiSubWindow* gone);
    /// "Nebeneinander", "Überlappend" and "Symbole anordnen" of "&Fenster".
    void setArrangeItemsEnabled(bool on);
    /// Sets the menu bar for the active child.
    void updateMenuBar();
    void setBusy(bool busy) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // LoadPort
    bool selectCurves(CurveSelection& selection) override;
    void openCurveWindow(const QString& caption, int xCurve, int yCurve) override;
    void pictureLoaded() override;

    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QString& handler);
    void applyEnglishCaptions();
    void fillWindowMenu();
    SlotWindow* activeSlotWindow() const;
    /// A child became active: the one before hears that it is no longer; a binary display builds
    /// its traces at its first activation.
    void slotWindowActivated(QMdiSubWindow* w);

    CurveStore store_;
    EvaluationSettings settings_;
    ModelSettings model_;
    GraphModeState modes_;
    ChooserResults chooserResults_;
    MagnificationMemory magnification_;
    ModePorts ports_;
    QHash<QString, CurveCommand> curveCommands_;
    PictureLoader loader_;
    std::unique_ptr<ddc::IniFile> ini_;
    CurveChooser chooser_;
    FileWindow scatterWindow_;
    FileWindow protocolWindow_;
    FileWindow archiveWindow_;
    std::unique_ptr<CurveRangeCommands> rangeCommands_;
    PrinterChooser printer_;
    ColourChooser colour_;
    CorrelationDialog correlation_;
    ModelPort* modelPort_ = nullptr;
    FormulaEditorFactory formulaEditor_;
    QPointer<QMdiSubWindow> formulaEditorWindow_;
    QPointer<QMdiSubWindow> lastActive_;

    QMdiArea* mdi_ = nullptr;
    MenuItems menu_;
    QHash<QString, std::function<void()>> handlers_;
    QList<QAction*> mainTop_;
    QMenu* fenster_ = nullptr;
    QList<QAction*> windowList_;
    int busy_ = 0;
    bool closed_ = false;
};

} // namespace qvxview::ui
