/*
 * Builds the 80C166 steps on the main window's msp and dialog host, then hands the link a plain
 * pointer while ops_ keeps ownership. The firmware entry is independent of that object and
 * supplies only a transport factory.
 */
#include "zeptor/link/ui/link80c166.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/inifile.h"
#include "zeptor/link/serialtransport.h"
#include "zeptor/link/ui/tfrmfirmware.h"
#include "zeptor/link/ui/tfrmmslink.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"

namespace zeptor {

Link80C166::Link80C166(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator)
    : QObject(&host), dialogs_(&main, main.globals()), ops_(std::make_unique<Ops80C166>(main.shell().msp(), dialogs_))
{
    setObjectName(QStringLiteral("Link80C166"));
    // Without a translator the steps get no program, and the rest of the setup still runs.
    if (translator)
        ops_->setProgram(&translator->translator().program());
    TfrmZeptor* m = &main;
    ops_->setArchiverSetup([m](ddc::ArchiverRunner& r) {
        QString program = ddc::ArchiverSetting::kDefaultProgram;
        if (const ddc::IniFile* ini = m->shell().ini())
            program = ini->readString(ddc::ArchiverSetting::kSection, ddc::ArchiverSetting::kProgramKey, program);
        // A missing INI file or key leaves the default in place; a key that is present but empty
        // arrives here as an empty string and also falls back to it.
        r.setProgram(program.isEmpty() ? ddc::ArchiverSetting::kDefaultProgram : program);
        r.setSearchDir(m->globals().Startdir);
    });
    host.link().setOperations80C166(ops_.get());
}

void firmware80C166Click(TfrmZeptor& main)
{
    runFirmware80C166(main, [](const QString& device, std::uint32_t baud) -> std::unique_ptr<Transport> {
        return std::make_unique<SerialTransport>(device, baud);
    });
}

Link80C166* install80C166(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator)
{
    // The constructor passes the host to QObject as parent, so the host deletes this object.
    return new Link80C166(host, main, translator);
}

} // namespace zeptor
