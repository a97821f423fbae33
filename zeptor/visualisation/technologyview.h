#pragma once
// The technology view of the visualisation: up to 99 pages of the project, each a free arrangement
// of page elements over a background picture, each element bound to one or two values of the
// running program.
//
// Entering the view gives older page files their new names, finds the pages, builds the page
// menu and loads the start page (the highest-numbered page with the start-page mark, else the
// lowest page). Loading a page frees the elements, reads the layout into the page area, attaches
// the handlers of each element's kind, puts value boxes over plain labels, shows the background,
// reads the bindings, puts each element's binding index into its Tag and assigns the page's
// program variables to output slots. Page changes (menu, page link, page step) save the bindings
// of the page left with the start-page mark cleared; leaving the view and closing the window save
// the shown page with the mark set.
//
// The page step of the display cycle refreshes the bound elements when a page timer's flag is
// set: every element after a page load or a value write, otherwise each by its priority (20 ms or
// 500 ms) and only when its value moved by more than its threshold. Input on switches, dials,
// sliders and LEDs writes the value: in simulation at once, in master-slave operation as the
// pending page write the link sends.
//
// Faults kept away from the user's files: a page whose layout cannot be read is marked not loaded
// and its binding file is never written; a binding file that cannot be read is not overwritten
// until something on that page is bound again; a page number outside 1..99 writes nothing.

#include "zeptor/project/mainstate.h"
#include "zeptor/visualisation/displayref.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/pageelement.h"
#include "zeptor/visualisation/pagefiles.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zeptor {

class TechnologyView;
class Visualis;

/// What the page needs of the window.
class PageWindow {
public:
    virtual ~PageWindow() = default;
    /// The page area (`scxUserForm`); nullptr: the page has no elements.
    virtual PageArea* pageArea() = 0;
    /// The view set up (true: "Technologie-Darstellung" disabled, the technology menu, the
    /// picture-save button hidden, the four LG step buttons disabled, the status strip hidden, the
    /// page area filling the window in front) or left (the reverse).
    virtual void technologyViewShown(bool shown) = 0;
    /// The page menu's entries changed (TechnologyView::pageMenu()).
    virtual void pageMenuChanged() = 0;
    /// `Timer20ms_U` and `Timer500ms_U` started (true) or stopped.
    virtual void pageTimersRunning(bool running) = 0;
};

/// The binding and value dialogs that element clicks open. Each is modal and gets the caption
/// of its title + " - " + the element's name (`dialogCaption`).
class PageDialogs {
public:
    virtual ~PageDialogs() = default;
    /// `TBBDlgSetVar_U` ("Variable zuweisen"): binds the element's channel. `bindingIndex` 0: not
    /// bound yet (the dialog appends a record with AddVarCfgKompo_U). True when closed with OK (the
    /// dialog has then written the record, run AktKompoTags and AktZuweis_U and, in master-slave
    /// operation, posted vzSetVar).
    virtual bool setVariable(TechnologyView& page, int bindingIndex, int kind, const QString& elementName,
                             bool inputElement) = 0;
    struct TwoChannelTexts {
        QString title;    // "Variablen für Minitrend setzen" ...
        QString group1;   // "Kanal 1" / "x-Achse"
        QString group2;   // "Kanal 2" / "y-Achse"
    };
    /// `TBBDlgSetMtrend_U`: binds both channels of a mini trend, operating point or XY plotter.
    virtual bool setTwoChannels(TechnologyView& page, int bindingIndex, const QString& elementName,
                                const TwoChannelTexts& texts) = 0;
    /// `TBBDlgSetWert_U` ("Wert setzen") on record `recordIndex` (0-based).
    virtual void setValue(TechnologyView& page, PageElement& element, int recordIndex, int kind) = 0;
    /// `TBBDlgLGBitSetzen` ("Bit eines LG setzen") on record `recordIndex`.
    virtual void setBit(TechnologyView& page, int recordIndex, const QString& elementName) = 0;
    /// `TBBDlgMinMaxAnz_U` ("Minimum und Maximum") of an analogue instrument.
    virtual void minMax(TechnologyView& page, PageElement& element) = 0;

    /// title + " - " + name.
    static QString dialogCaption(const QString& title, const QString& elementName)
    {
        return title + QStringLiteral(" - ") + elementName;
    }
};

/// The dialogs until they are built: each says so ("\"Variable zuweisen\" ist noch nicht
/// verfügbar.") and changes nothing.
class NotAvailablePageDialogs : public PageDialogs {
public:
    bool setVariable(TechnologyView&, int, int, const QString&, bool) override;
    bool setTwoChannels(TechnologyView&, int, const QString&, const TwoChannelTexts& texts) override;
    void setValue(TechnologyView&, PageElement&, int, int) override;
    void setBit(TechnologyView&, int, const QString&) override;
    void minMax(TechnologyView&, PageElement&) override;
};

/// A page's entry in the page menu ("S&et", after its own entries).
struct PageMenuEntry {
    int page = 0;
    QString name;      // "mniSeite" + page
    QString caption;   // "Seite " + page + " - " + page name
    bool checked = false;
};

/// `XXKompoNr` / `XXEingabe` of a write that waits for the request slot.
struct PendingPageWrite {
    int kompoNr = 0;
    double eingabe = 0;
};

class TechnologyView : public PageElementEvents {
public:
    explicit TechnologyView(Visualis& v);

    void setWindow(PageWindow* w) { window_ = w; }
    PageWindow* window() const { return window_; }
    /// The dialogs element clicks open (nullptr: they are not available yet).
    void setDialogs(PageDialogs* d) { dialogs_ = d; }
    /// The window's logic the page belongs to (its program, globals and device block).
    Visualis& visu() { return v_; }
    const Visualis& visu() const { return v_; }

    // ---- State (the window's fields of the page view) -----------------------------------------
    int ZiffU = 0;                          // shown page, 0 = none yet
    int NeueSeite_U = 0;                    // page requested by a page change
    std::array<bool, kMaxPages + 1> SeiteExist_U{};
    std::array<std::optional<PageMenuEntry>, kMaxPages + 1> MenuItems;
    bool ProjektOK_U = false;               // the view holds at least one page
    QString ProjektName_U;                  // project base name
    bool StartFlag_U = false;               // refresh every bound element on the next pass
    TVarCfgKopf_U VarCfgKopf_U;
    std::vector<TVarCfgKompo_U> VarCfgKompo_U;
    std::uint8_t VarAnz_U = 0;              // output slots in use
    int GlbKompoNr = 0;                     // binding index of the element being refreshed
    bool Worddarst = false, BitDarst = false;
    std::uint8_t VarBitNr = 0;
    bool Timer20msFlag_U = false, Timer500msFlag_U = false;
    bool timer20Running = false, timer500Running = false;
    // The pending page write the link sends on vzSetWert.
    int XXKompoNr = 0;
    double XXEingabe = 0;
    int XXRef = 0;
    double XXWert = 0;

    /// The layout of the shown page was read (false: its binding file is never written).
    bool pageLoaded() const { return pageLoaded_; }
    /// The shown page's binding file could not be read and is kept until something is bound.
    bool bindingsProtected() const { return bindingsProtected_; }
    /// A page write held back because another request was pending.
    const std::optional<PendingPageWrite>& heldWrite() const { return held_; }
    /// The elements of the shown page, in order.
    const std::vector<PageElement*>& elements() const { return elements_; }
    /// The page menu's entries in page order.
    std::vector<PageMenuEntry> pageMenu() const;

    // ---- View and pages -----------------------------------------------------------------------
    void InitUser_fenster();
    void LeaveUser_fenster();
    /// Shows page Nr (1..99; other numbers do nothing).
    void GeheZuSeite_U(int Nr);
    void mnuSeiteClick(int page);
    void SeitennameSetzen1Click();
    void SeitenverweisClick(PageElement& e, PageMouseButton b);
    /// The page step of the variable-set buttons (`ChangeVarPage` in this view).
    void changePage(int step);
    void MultibilderStarten();
    void MultibilderStopen();
    /// What closing the window saves: the shown page with its start-page mark.
    void saveOnClose();

    // ---- Bindings -----------------------------------------------------------------------------
    /// Writes the binding file of `page` with the start-page mark `start`. Nothing is written for
    /// another page than the shown one, a page not loaded or one whose file is protected; false
    /// when the write failed (the message is shown).
    bool SaveVarCfg_U(int page, bool start);
    void LoadVarCfg_U(int page);
    /// Appends a new record; its 0-based index.
    int AddVarCfgKompo_U();
    void AktKompoTags();
    void AktZuweis_U();
    QString GetVarString(int recordIndex, bool channel2) const;
    void Zuordnungslistespeichern1Click();
    /// The user bound something on the page: its binding file may be written again.
    void bindingsEdited() { bindingsProtected_ = false; }

    // ---- Values -------------------------------------------------------------------------------
    /// The number of output slots a page may use: 32 (ADSP 2191 type) or 16.
    int slotCount() const;
    /// Where output slot s takes its value from (NullAdr outside 1..slotCount()).
    DisplayRef slotRef(int s) const;
    long double LeseWert_U(int recordIndex, bool channel2);
    void SchreibeWert_U(int recordIndex, double raw);
    QString FormatWert_U(const PageElement* e, double v) const;

    // ---- Display cycle ------------------------------------------------------------------------
    /// The technology branch of `Anzeige`.
    void pageStep();
    void Timer20ms_UTimer() { Timer20msFlag_U = true; }
    void Timer500ms_UTimer() { Timer500msFlag_U = true; }
    /// Master-slave: a page write (record index, raw value) for the link. It goes into the request
    /// slot when the slot is free or holds an older page write; while another request is pending
    /// (halt, close, page change, variable request ...) it is held and posted once the slot is free.
    void postPageWrite(int recordIndex, double raw);
    /// Posts a held page write when the slot is free (each display cycle does it).
    void postHeldWrite();

    // ---- Element events -----------------------------------------------------------------------
    void RxSwitchOnOn(PageElement& e) { switchInput(e, true); }
    void RxSwitchOnOff(PageElement& e) { switchInput(e, false); }
    void AbInputChanged(PageElement& e);
    void AbLEDChanged(PageElement& e) { switchInput(e, e.Checked()); }
    void KompoMouseUp(PageElement& e, PageMouseButton b);
    void KompoDblClick(PageElement& e);
    void KompoMyMouseUp() {}
    void KompoMyMouseDown() {}
    void KompoMyMouseMove() {}

    void elementMouseUp(PageElement& e, PageMouseButton b) override;
    void elementDblClick(PageElement& e) override;
    void elementSwitched(PageElement& e, bool on) override;
    void elementValueChanged(PageElement& e) override;
    void elementStatusChanged(PageElement& e) override;

    /// "Im Master/Slave-Betrieb können\rLogische Geräte nicht\rbeschrieben werden."
    static QString masterSlaveDeviceText();

private:
    void setTimers(bool running);
    void clearPage();
    bool loadLayout(int Nr);
    void goToPage(int target);
    /// The first record's logical device in the status strip; in master-slave operation the
    /// controller's display addresses.
    void showPageDevice();
    void switchInput(PageElement& e, bool on);
    void inputWrite(int recordIndex, std::uint8_t art, double raw);
    void refresh();
    PageDialogs& dialogs();
    QString pageFile(int page, PageFile f) const;

    Visualis& v_;
    PageWindow* window_ = nullptr;
    PageDialogs* dialogs_ = nullptr;
    NotAvailablePageDialogs notAvailable_;
    std::vector<PageElement*> elements_;
    bool pageLoaded_ = false;
    bool bindingsProtected_ = false;
    std::optional<PendingPageWrite> held_;
};

} // namespace zeptor
