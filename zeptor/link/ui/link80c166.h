#pragma once
// The 80C166 type's part of the link in the main window: its steps installed on the link, the
// state dialog over the main window, the archiver of the backups (the program named in
// "ZEPTOR.INI" [Archiv] "Programm") and the firmware window of the 80C166 family.

#include "zeptor/link/ops80c166.h"
#include "zeptor/link/ui/tfdlgzustslave.h"

#include <QObject>

#include <memory>

namespace zeptor {

class LinkHost;
class TfdlgTranslator;
class TfrmZeptor;

class Link80C166 : public QObject {
    Q_OBJECT
public:
    Link80C166(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator);

    Ops80C166& ops() { return *ops_; }

private:
    StateDialogHost dialogs_;
    std::unique_ptr<Ops80C166> ops_;
};

/// Installs the 80C166 steps on the host's link. The object is a child of the host.
Link80C166* install80C166(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator);

/// "Firmware" for a controller of the 80C166 family: the firmware window on the serial port
/// (the menu command itself picks the window by the project's target, see installAdsp).
void firmware80C166Click(TfrmZeptor& main);

} // namespace zeptor
