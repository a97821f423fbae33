#pragma once
// "Visualisierung": the visualisation window, an MDI child of the main window. It shows the
// running program as bars, time course or technology pages, lends its tool bar to the main
// window's reserved panel while it is active and merges the menu of its view and run mode into the
// main window's menu bar.
//
// The window is thin: its logic (display values, course, display cycle, drawing, files) is
// Visualis (zeptor/visualisation/visualis.h), which draws into an image the paint box shows. The
// display cycle runs inside the engine's run loop and only changes that image and the texts'
// state; the window shows them from a frame timer, at most once a screen frame, so the display
// never holds the engine up. The window's three timers only set flags.
//
// Closing is two-phase while a run goes: the first close saves the variable set and set 0 and
// posts the close request; the run loop ends and closes the window again, which then goes.

#include "zeptor/engine/simhost.h"
#include "zeptor/visualisation/visualis.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QScrollArea;
class QTimer;
class QToolBar;
class QToolButton;

namespace zeptor {

class MiniMonitorHost;
class TfrmGetWert;
class TfrmMiniMonitor;
class TfrmModule;
class TfrmZeptor;
class VisualisationHost;

/// The drawing area's pixels with text rendered by Qt's fonts.
class QtSurface : public MemorySurface {
public:
    using MemorySurface::MemorySurface;

protected:
    void drawTextPixels(const TextItem& t) override;
};

/// `ptbAnzeige`: shows a surface; repaints only what changed.
class TSurfaceBox : public QWidget {
    Q_OBJECT
public:
    explicit TSurfaceBox(QWidget* parent = nullptr);
    QtSurface& surface() { return surface_; }
    /// Schedules a repaint of what the surface changed; false when nothing changed.
    bool showChanges();
    /// The image as shown (for tests and screenshots).
    QImage image() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QtSurface surface_;
};

/// A paint box that shows one text at (2, 2) on the button face (`ptbWert`n, `ptbTakt`).
class TTextBox : public QWidget {
    Q_OBJECT
public:
    TTextBox(int tag, QWidget* parent = nullptr);
    void setText(const QString& t);
    QString text() const { return text_; }
    int tag() const { return tag_; }

signals:
    void doubleClicked(int tag);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString text_;
    int tag_;
};

/// `ptbLGBAD`: the 16 digits of the shown device word.
class TDigitBox : public QWidget {
    Q_OBJECT
public:
    explicit TDigitBox(QWidget* parent = nullptr);
    void setDigits(const QString& d, const std::array<int, 16>& x);
    QString digits() const { return digits_; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString digits_;
    std::array<int, 16> x_{};
};

/// A label with a tag that reports double clicks and right-button releases.
class TTagLabel : public QLabel {
    Q_OBJECT
public:
    TTagLabel(int tag, QWidget* parent = nullptr);
    int tag() const { return tag_; }

signals:
    void doubleClicked(int tag);
    void rightReleased(int tag, QPoint globalPos);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int tag_;
};

class TPageArea;
class TProtocolPanel;

class TfrmGSim : public QWidget, public SimulationView, public PageWindow {
    Q_OBJECT
public:
    /// The five menus: one per view and run mode.
    enum class MenuSet { Balken, Balken_MS, Zeit_Sim, Zeit_MS, Technolg };

    /// `Create`: the window for the main window's MDI area; `ExternalPanel` receives the tool bar
    /// while the window is active. Runs FormCreate.
    TfrmGSim(VisualisationHost& host, TfrmZeptor& main, TfrmModule* engine, TranslatedProgram& program,
             QWidget* ExternalPanel);
    ~TfrmGSim() override;

    static TfrmGSim* of(QMdiSubWindow* w);
    QMdiSubWindow* subWindow() const;
    Visualis& visu() { return visu_; }

    // ---- SimulationView -----------------------------------------------------------------------
    LGBADType& LGBAD() override { return visu_.LGBAD; }
    void InitDDCSim() override;
    void ErstAbfrage() override { visu_.ErstAbfrage(); }
    void Anzeige(std::uint16_t Takt) override { visu_.Anzeige(Takt); }
    void AktGrafBuf() override { visu_.AktGrafBuf(); }
    void SetStart(bool enabled) override;
    void SetStop(bool enabled) override;
    void SetWeiter(bool enabled) override;
    bool haltEnabled() const override { return visu_.haltEnabled; }
    void Close() override;
    void GrenzAnz(const LimitDisplayInfo& info) override;
    double barValue(int i) const override { return visu_.barValue(i); }
    SimValueTable* valueTable() override { return &visu_.simTable; }

    // ---- Commands -----------------------------------------------------------------------------
    void mniBalkenSimStartClick();
    void mniBalkenSimStopClick();
    void mniBalkenSimWeiterClick();
    void Balken1Click();
    void Zeitverlauf1Click();
    void Technologie1Click();
    void SeitennameSetzen1Click();
    void Zuordnungslistespeichern1Click();
    void mnuSeiteClick(int page);
    void Speichernunter1Click();
    void Drucken1Click();
    void Lgbsave01Click();
    void AchsbezeichnungClick();
    void Umgabung1Click();
    void Stop1click();
    void SetWert1Click(int tag);
    void Farbe1Click(int tag);
    /// Device buttons ("LG -100" ..) and page buttons ("Variablenseite -10" ..).
    void deviceButton(int step);
    void pageButton(int step);

    // ---- Course viewer, normalisation, value dialogs, mini monitor -----------------------------
    /// "&Get": in simulation the run halted and the course viewer opened; in master-slave
    /// operation a request (the link opens the viewer once it has read the course).
    void GetWerte1Click();
    /// `TfrmGetWert.Create` with `ChangeScreen (1, 1200)`: the viewer of the recorded course
    /// (lang 2 the overview, 1 the detail view); an open viewer shows the course afresh.
    void openCourseViewer(int lang);
    TfrmGetWert* frmGetWert() const;
    /// "&Norm": the normalisation dialog, the course drawn again, the variable set saved.
    void Norm1Click();
    /// "Set &Variable": the variables of the bars or curves (modeless).
    void SetVariable1Click();
    /// "Set &Wert(e)": the choice of the value to set (modeless).
    void SetWerte1Click();
    /// The variable of curve n (1..16), modal.
    void SetGraf(int n);
    /// The data-block word of the status strip (ADSP 2191 type or simulation).
    void ptbLGBADDblClick();
    /// After a variable changed: the addresses resolved (and sent in master-slave), shown again.
    void variablesChanged();
    TfrmMiniMonitor* frmMiniMonitor() const;

    // ---- Parts --------------------------------------------------------------------------------
    MenuSet activeMenu() const { return menu_; }
    /// The top-level items of a menu, in order.
    QList<QAction*> menuItems(MenuSet m) const;
    /// An item by its name ("Bildspeichernunter5", "Start" ...); the first of that name.
    QAction* item(const QString& name) const;
    QToolBar* tbrVisualisierung() const { return toolbar_; }
    QToolButton* button(const QString& name) const;
    TSurfaceBox* ptbAnzeige() const { return anzeige_; }
    TTagLabel* lblSymb(int n) const { return symb_[static_cast<std::size_t>(n - 1)]; }
    TTagLabel* lblBem(int n) const { return bem_[static_cast<std::size_t>(n - 1)]; }
    TTextBox* ptbWert(int n) const { return wert_[static_cast<std::size_t>(n - 1)]; }
    TTextBox* ptbTakt() const { return takt_; }
    TDigitBox* ptbLGBAD() const { return lgbad_; }
    QLabel* lblLGBADGlb() const { return lblLGBADGlb_; }
    QLabel* lblSeite() const { return lblSeite_; }
    QGroupBox* gboStatus() const { return status_; }
    TPageArea* scxUserForm() const { return scxUserForm_; }
    /// `Panel1`, the protocol preparation.
    TProtocolPanel* protocolPanel() const;
    /// The page entries of the technology menu ("mniSeite" + n), in order.
    QList<QAction*> pageMenuItems() const { return pageItems_; }
    QTimer* timer20ms() const { return Timer20ms_U; }
    QTimer* timer500ms() const { return Timer500ms_U; }

    // ---- PageWindow ---------------------------------------------------------------------------
    PageArea* pageArea() override;
    void technologyViewShown(bool shown) override;
    void pageMenuChanged() override;
    void pageTimersRunning(bool running) override;
    /// Shows what the display cycle changed (the frame timer does it once a frame).
    void flush();

    /// Help context of the window.
    static constexpr int kHelpContext = 300;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    enum class Cmd;
    struct ItemDef;
    void FormCreate();
    void buildWidgets();
    void buildToolBar();
    void buildMenus();
    QAction* makeItem(MenuSet set, const QString& name, const QString& caption, Cmd cmd, QMenu* parent,
                      std::initializer_list<int> englishLines = {}, const QString& hint = QString());
    void run(Cmd cmd, QAction* a);
    void applyEnglishCaptions();
    void setMenu(MenuSet m);
    void activate();
    void mergeMenus();
    void deactivate();
    void subWindowActivated(QMdiSubWindow* w);
    void layoutWidgets();
    void FormResize();
    void showView();
    void InitBalken_fenster();
    void LeaveBalken_fenster();
    void InitGrafik_fenster();
    void LeaveGrafik_fenster();
    void InitUser_fenster();
    void leaveView();
    void Stopohneclick();
    void labelDoubleClick(int tag, bool bem);
    void labelPopup(int tag, bool bem, QPoint at);
    void notAvailable(QAction* a);
    void setRunItems(QList<QAction*>& items, bool enabled);
    MenuSet menuForView() const;

    VisualisationHost& host_;
    TfrmZeptor& main_;
    QPointer<TfrmModule> engine_;
    Visualis visu_;
    QPointer<QWidget> ExternalPanel;
    MenuSet menu_ = MenuSet::Zeit_MS;
    bool active_ = false;
    bool closeSaved_ = false;
    bool closed_ = false;

    QToolBar* toolbar_ = nullptr;
    QHash<QString, QToolButton*> buttons_;
    QHash<int, QList<QAction*>> menus_;                  // top-level items per MenuSet
    QHash<QString, QList<QAction*>> items_;              // items by name
    QList<QAction*> startItems_, stopItems_, weiterItems_;
    QList<QMenu*> ownedMenus_;

    TSurfaceBox* anzeige_ = nullptr;
    QWidget* pnlLabels_ = nullptr;
    std::array<TTagLabel*, 16> symb_{};
    std::array<TTagLabel*, 16> bem_{};
    std::array<TTextBox*, 16> wert_{};
    TPageArea* scxUserForm_ = nullptr;
    QMenu* technologySet_ = nullptr;      // "S&et" of the technology menu: the page entries go there
    QList<QAction*> pageItems_;
    QWidget* Panel1_ = nullptr;
    QGroupBox* status_ = nullptr;
    TDigitBox* lgbad_ = nullptr;
    QLabel* lblLG_ = nullptr;
    QLabel* lblLG16_ = nullptr;
    QLabel* lblLG9_ = nullptr;
    QLabel* lblLG8_ = nullptr;
    QLabel* lblLG1_ = nullptr;
    QLabel* lblLGBADGlb_ = nullptr;
    QWidget* pnlTakt_ = nullptr;
    TTextBox* takt_ = nullptr;
    QLabel* lblSeite_ = nullptr;

    QTimer* frame_ = nullptr;
    QTimer* Timer20ms_U = nullptr;
    QTimer* Timer500ms_U = nullptr;
    QTimer* Timer_Z = nullptr;
    std::array<TColor, 16> shownSymbColour_{};
    std::array<TColor, 16> shownBemColour_{};
    QPointer<TfrmGetWert> frmGetWert_;
    // Last: it feeds on visu_ and goes before it.
    std::unique_ptr<MiniMonitorHost> miniMonitor_;
};

} // namespace zeptor
