#include "zeptor/visualisation/ui/visualisationhost.h"

#include "common/ui/tcolorqt.h"
#include "common/dialogs.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/engine/palvio.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"

#include <QColorDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>

namespace zeptor {

namespace {

/// The main window's translator with one rule more: no translation while a visualisation shows
/// the translated program.
class GuardedTranslator : public TranslatorPort {
public:
    GuardedTranslator(TranslatorPort& inner, VisualisationHost& host) : inner_(inner), host_(host) {}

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
    TranslatorPort& inner_;
    VisualisationHost& host_;
};

} // namespace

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
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->setWindowTitle(w->windowTitle());
    connect(w, &QWidget::windowTitleChanged, s, &QWidget::setWindowTitle);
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
    if (printer_)
        return printer_(parent);
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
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
    if (!c.isValid())
        return std::nullopt;
    return static_cast<TColor>(ddc::fromQColor(c));
}

QString VisualisationHost::visualisationOpenText()
{
    return QStringLiteral("Die Visualisierung ist noch ge\u00f6ffnet.\rBitte schlie\u00dfen Sie sie vor einer neuen \u00dcbersetzung.");
}

void VisualisationHost::install(TfdlgTranslator& translator)
{
    translator.setSimulationStart([this] {
        // The I/O-simulation library named in the ini file, looked for in the program directory.
        const ddc::IniFile* ini = main_.shell().ini();
        engine_->setPalvioLibrary(ini ? palvioLibraryName(*ini) : QString(), main_.globals().Startdir);
        engine_->Regtest(0);
    });
    if (TranslatorPort* inner = main_.translator()) {
        guard_ = std::make_unique<GuardedTranslator>(*inner, *this);
        main_.setTranslator(guard_.get());
    }
}

VisualisationHost* installSimulation(TfrmZeptor& main, TfdlgTranslator& translator)
{
    auto* host = new VisualisationHost(main, translator.translator().program());
    host->install(translator);
    return host;
}

} // namespace zeptor
