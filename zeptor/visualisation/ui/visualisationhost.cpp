/*
 * Connects the simulation engine with the visualisation window, which may or may not exist. The
 * engine is built with this host as its partner and calls it for display work; most of those
 * methods forward to window_ and do nothing, or return a neutral value, when there is no window.
 * createVisualisation() opens the one window, and install() hooks the simulation start and a
 * translation guard into the translator. The window is removed before the engine, because it holds
 * a pointer to it.
 */
#include "zeptor/visualisation/ui/visualisationhost.h"

#include "common/ui/tcolorqt.h"
#include "common/dialogs.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/engine/palvio.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"
#include "zeptor/visualisation/ui/protocolpanel.h"
#include "zeptor/visualisation/ui/simdialogs.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"

#include <QColorDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include <algorithm>

namespace zeptor {

namespace {

/// The main window's translator with one rule more: no translation while a visualisation shows
/// the translated program.
class GuardedTranslator : public TranslatorPort {
public:
    GuardedTranslator(TranslatorPort& inner, VisualisationHost& host) : inner_(inner), host_(host) {}

    // With a visualisation open, this shows a message, brings that window to the front and returns
    // without calling done, so a caller must not count on the callback. Otherwise the request and
    // its callback go to the inner translator unchanged.
    void translate(const QString& runFile, std::function<void(bool ok)> done) override
    {
        if (TfrmGSim* w = host_.frmGSim()) {
            ddc::showMessage(VisualisationHost::visualisationOpenText(), ddc::MsgIcon::Information);
            if (QMdiSubWindow* s = w->subWindow())
                if (QMdiArea* a = s->mdiArea())
                    a->setActiveSubWindow(s);
            return;
        }
        inner_.translate(runFile, std::move(done));
    }
    void closeDialog() override { inner_.closeDialog(); }
    void enableOk() override { inner_.enableOk(); }
    void pressOk() override { inner_.pressOk(); }

private:
    // Both are references without ownership: the wrapped translator and the host have to outlive
    // the guard.
    TranslatorPort& inner_;
    VisualisationHost& host_;
};

} // namespace

// Being a QObject child of the main window, the host is deleted with it. The engine keeps working
// on the main window's globals and state and on the translator's program, so those must last as
// long as the engine.
VisualisationHost::VisualisationHost(TfrmZeptor& main, TranslatedProgram& program)
    : QObject(&main), main_(main),
      engine_(std::make_unique<TfrmModule>(main.globals(), main.state(), program, *this))
{
    setObjectName(QStringLiteral("VisualisationHost"));
}

VisualisationHost::~VisualisationHost()
{
    // A window still open goes before the engine it reports to.
    if (window_) {
        // Deleting the MDI frame deletes the window inside it too. Deleting just the inner window
        // would leave an empty frame, so that is done only when there is no frame.
        if (QMdiSubWindow* s = window_->subWindow())
            delete s;
        else
            delete window_.data();
    }
}

SimulationView* VisualisationHost::createVisualisation()
{
    if (window_)
        return nullptr;   // one visualisation at a time
    auto* w = new TfrmGSim(*this, main_, engine_.get(), engine_->program(), main_.pnlReservedSpace());
    // A border without buttons, as the editors have: maximised, the window leaves the menu bar's
    // corners (the help menu) alone; it is closed through its menus.
    QMdiSubWindow* s =
        main_.mdiArea()->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Closing the frame destroys it together with the visualisation instead of merely hiding it.
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->setWindowTitle(w->windowTitle());
    // The signal reports later changes only, hence the title is also copied once above.
    connect(w, &QWidget::windowTitleChanged, s, &QWidget::setWindowTitle);
    // Set before the window is shown, so calls that arrive while it is being shown already find
    // it.
    window_ = w;
    s->showMaximized();
    main_.mdiArea()->setActiveSubWindow(s);
    return w;
}

void VisualisationHost::setSimulationStatus(const QString& text)
{
    main_.setStatusText(5, text);
}

std::unique_ptr<QPrinter> VisualisationHost::choosePrinter(QWidget* parent) const
{
    // A chooser stored in printer_ replaces the system dialog completely, and its answer is
    // returned as it is.
    if (printer_)
        return printer_(parent);
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set before the dialog is built on this printer, so landscape is what the user is offered
    // first. The dialog merely borrows the printer; ownership goes to the caller, and cancelling
    // returns null.
    p->setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dlg(p.get(), parent);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return p;
}

std::optional<TColor> VisualisationHost::chooseColour(TColor current, QWidget* parent) const
{
    if (colour_)
        return colour_(current, parent);
    const QColor c = QColorDialog::getColor(
        ddc::toQColor(current),
        parent);
    // QColorDialog reports a cancelled choice as an invalid colour; the caller gets no value and
    // can keep the current one.
    if (!c.isValid())
        return std::nullopt;
    return static_cast<TColor>(ddc::fromQColor(c));
}

QString VisualisationHost::visualisationOpenText()
{
    return QStringLiteral("Die Visualisierung ist noch ge\u00f6ffnet.\rBitte schlie\u00dfen Sie sie vor einer neuen \u00dcbersetzung.");
}

// Wraps the translator that the main window has at this moment, so that one must be set
// beforehand; without one no guard is made.
void VisualisationHost::install(TfdlgTranslator& translator)
{
    // Runs at each simulation start, not now, so the ini file and program directory are looked up
    // afresh. The library is passed on before Regtest(0) starts the engine's work; without an ini
    // file its name is empty.
    translator.setSimulationStart([this] {
        // The I/O-simulation library named in the ini file, looked for in the program directory.
        const ddc::IniFile* ini = main_.shell().ini();
        engine_->setPalvioLibrary(ini ? palvioLibraryName(*ini) : QString(), main_.globals().Startdir);
        engine_->Regtest(0);
    });
    if (TranslatorPort* inner = main_.translator()) {
        guard_ = std::make_unique<GuardedTranslator>(*inner, *this);
        // The main window gets a plain pointer; the guard itself belongs to guard_ in this host.
        main_.setTranslator(guard_.get());
    }
}

// ---- LinkVisualisation -----------------------------------------------------------------------------
// The window of a master-slave run has no engine: its run commands post requests that the link
// serves after each status reply. The technology pages, the course viewer and the protocol and
// backup files come with their own parts; until then their calls do nothing here.

void VisualisationHost::Close()
{
    if (window_)
        window_->Close();
}

void VisualisationHost::InitDDCSim()
{
    if (window_)
        window_->InitDDCSim();
}

void VisualisationHost::ErstAbfrage()
{
    if (window_)
        window_->ErstAbfrage();
}

void VisualisationHost::Anzeige(std::uint16_t Takt)
{
    if (window_)
        window_->Anzeige(Takt);
}

void VisualisationHost::SetStart(bool enabled)
{
    if (window_)
        window_->SetStart(enabled);
}

void VisualisationHost::SetStop(bool enabled)
{
    if (window_)
        window_->SetStop(enabled);
}

void VisualisationHost::SetWeiter(bool enabled)
{
    if (window_)
        window_->SetWeiter(enabled);
}

bool VisualisationHost::haltEnabled() const
{
    return window_ && window_->haltEnabled();
}

bool VisualisationHost::restartEnabled() const
{
    if (!window_)
        return false;
    // The button's own state is the answer, so there is no second flag to keep in step with it.
    QToolButton* b = window_->button(QStringLiteral("tbnNeustart"));
    return b && b->isEnabled();
}

void VisualisationHost::enableCloseItems()
{
    if (!window_)
        return;
    // The names must match the window's entries letter for letter, including the small s of the
    // last one. A name that is not found is skipped.
    for (const char* n : {"Schlieen1", "Schlieen2", "Schlieen3", "schlieen4"})
        if (QAction* a = window_->item(QString::fromLatin1(n)))
            a->setEnabled(true);
}

void VisualisationHost::showSaveBildButton()
{
    if (window_)
        if (QToolButton* b = window_->button(QStringLiteral("tbnSaveBild")))
            b->show();
}

void VisualisationHost::Load_cfg()
{
    if (window_)
        window_->visu().Load_cfg();
}

void VisualisationHost::Save_cfg()
{
    if (window_)
        window_->visu().Save_cfg();
}

void VisualisationHost::SaveVarCfg_U(int, bool) {}

// One routine serves both displays: curves selects the Z names, addresses and graphics counter,
// otherwise the B set and the bar counter are used. The three choices have to agree, or names and
// addresses would belong to different displays.
void VisualisationHost::AktAusg(bool curves)
{
    if (!window_)
        return;
    Visualis& v = window_->visu();
    Pelk1glb& g = main_.globals();
    DisplayNames names;
    const auto& from = curves ? g.Zuweis_Z : g.Zuweis_B;
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = from[i];
    // The qualification is needed: inside the class the plain name finds this member function, not
    // the free function.
    zeptor::AktAusg(g.MaxAusgAnz, MS, curves ? v.bind.AdrAusgFeld_Z : v.bind.AdrAusgFeld_B, names, v.program,
                    curves ? &v.bind.Common_RT_mem.GrafikAnz_adr : &v.bind.Common_RT_mem.BalkenAnz_adr);
}

void VisualisationHost::WriteCommonAdr()
{
    if (window_)
        zeptor::WriteCommonAdr(window_->visu().bind, main_.globals().isAdsp2191());
}

void VisualisationHost::ChangeLG(int step)
{
    Pelk1glb& g = main_.globals();
    // Works on the globals alone, so the value also changes while no window is open.
    g.LGBADglb = zeptor::ChangeLG(g.LGBADglb, step);
}

void VisualisationHost::InitGrafik_fenster()
{
    if (window_)
        window_->visu().InitGrafik_fenster();
}

void VisualisationHost::LeaveGrafik_fenster()
{
    if (window_)
        window_->visu().LeaveGrafik_fenster();
}

void VisualisationHost::InitBalken_fenster()
{
    if (window_)
        window_->visu().InitBalken_fenster();
}

void VisualisationHost::LeaveBalken_fenster()
{
    if (window_)
        window_->visu().LeaveBalken_fenster();
}

void VisualisationHost::InitUser_fenster() {}
void VisualisationHost::LeaveUser_fenster() {}
void VisualisationHost::GeheZuSeite_U(int) {}
void VisualisationHost::SchreibeWert_U(int, const QString&) {}

// Returns a copy of the two display addresses; without a window they keep the defaults of
// DisplayAddresses.
DisplayAddresses VisualisationHost::commonRT() const
{
    DisplayAddresses a;
    if (window_) {
        const common_RT_type& rt = window_->visu().bind.Common_RT_mem;
        a.GrafikAnz_adr = rt.GrafikAnz_adr;
        a.BalkenAnz_adr = rt.BalkenAnz_adr;
    }
    return a;
}

void VisualisationHost::resetCommonRT() {}

void VisualisationHost::setCourse(int point, int channel, std::int64_t value)
{
    // Points and channels count from 1 and the stored channels from 0, so channel 3 goes to index
    // 2. Values outside the ranges are dropped silently.
    if (window_ && CourseBuffer::validPoint(point) && channel >= 1 && channel <= kCourseChannels)
        window_->visu().course.fkt(point)[static_cast<std::size_t>(channel - 1)] = value;
}

void VisualisationHost::clearCourse(int fromPoint, int toPoint, int channels)
{
    if (!window_)
        return;
    // Both ends are included and clipped to the buffer: clearCourse(0, 5, 2) clears channels 1 and
    // 2 of points 1 to 5. A start beyond the end, or a channel count of zero, clears nothing.
    for (int p = std::max(1, fromPoint); p <= std::min(kCoursePoints, toPoint); ++p)
        for (int c = 0; c < std::min(channels, kCourseChannels); ++c)
            window_->visu().course.fkt(p)[static_cast<std::size_t>(c)] = 0;
}

void VisualisationHost::setDeviceValue(int index, std::int16_t value)
{
    // Here the index counts from 0 and maxLGBAD itself is allowed, unlike the channels in
    // setCourse().
    if (window_ && index >= 0 && index <= maxLGBAD)
        window_->visu().LGBAD[static_cast<std::size_t>(index)] = value;
}

void VisualisationHost::Load_tab()
{
    if (window_)
        window_->visu().Load_tab();
}

void VisualisationHost::Free_Heap()
{
    if (window_)
        window_->visu().msTable.free();
}

// Hands the engine a snapshot by value, so later input in the window does not alter a request
// already collected. Without a window the defaults of VisuRequestValues are returned.
VisuRequestValues VisualisationHost::requestValues() const
{
    VisuRequestValues r;
    if (window_) {
        const Visualis& v = window_->visu();
        r.XXZeitWert = v.XXZeitWert;
        r.XXBalkenWert = v.XXBalkenWert;
        r.changeLGvalue = v.changeLGvalue;
        r.XXLG = static_cast<std::uint16_t>(v.XXLG);
        r.ZiffU = v.tech.ZiffU;
    }
    return r;
}

void VisualisationHost::openCourseViewer(int lang)
{
    if (window_)
        window_->openCourseViewer(lang);
}

// Builds and connects the whole simulation part. The host is complete and installed before the
// page parts and the limit display are attached to it. The returned pointer is for use only: the
// main window owns the host.
VisualisationHost* installSimulation(TfrmZeptor& main, TfdlgTranslator& translator)
{
    auto* host = new VisualisationHost(main, translator.translator().program());
    host->install(translator);
    installPageParts(*host, main);
    installLimitDisplay(*host, main);
    return host;
}

} // namespace zeptor
