/*
 * Builds a protocol window on the stack, fills its model from a file or an archive, and blocks in
 * a modal loop until it closes. The mode flag in the shared globals is set before the window is
 * constructed with them.
 */
#include "qvxview/protocols/ui/protocolwindows.h"

#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tmainform.h"
#include "qvxview/protocols/protocolarchive.h"
#include "qvxview/protocols/protocolform.h"

namespace qvxview::ui {

ProtocolWindows::ProtocolWindows(TMainForm& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("ProtocolWindows"));
}

void ProtocolWindows::run(Tprotokolldlg& w)
{
    if (setup_)
        setup_(w);
    // The constructor's refresh() ran before the file was read, so the loaded model has to reach
    // the widgets here.
    w.refresh();
    window_ = &w;
    runModal(w);
    window_ = nullptr;
}

void ProtocolWindows::openProtocol(const QString& file)
{
    globals_.ArchiveProtocolMode = false;
    Tprotokolldlg w(main_.settings(), globals_, &main_);
    qvxview::openProtocol(w.model(), file);
    run(w);
}

void ProtocolWindows::openArchive(const QString& file)
{
    globals_.ArchiveProtocolMode = true;
    Tprotokolldlg w(main_.settings(), globals_, &main_);
    openArchiveProtocol(w.model(), file);
    run(w);
}

ProtocolWindows* installProtocolWindows(TMainForm& main)
{
    auto* p = new ProtocolWindows(main);
    main.setProtocolWindow([p](const QString& file) { p->openProtocol(file); });
    main.setArchiveProtocolWindow([p](const QString& file) { p->openArchive(file); });
    return p;
}

} // namespace qvxview::ui
