#pragma once
// ProtocolWindows: opens the protocol window from the main window's "Protokoll lesen" and
// "Archivprotokoll lesen". It lives as long as the main window (its child) and keeps the state
// the protocol readers carry from one opening to the next.

#include "qvxview/protocols/protocolmodel.h"
#include "qvxview/protocols/ui/tprotokolldlg.h"

#include <QObject>

#include <functional>

namespace qvxview::ui {

class TMainForm;

class ProtocolWindows : public QObject {
    Q_OBJECT
public:
    /// Another part's set-up of each window before it is shown (the CSV reader, the scatter
    /// commands, a printer for tests).
    using WindowSetup = std::function<void(Tprotokolldlg& window)>;

    explicit ProtocolWindows(TMainForm& main);

    ProtocolGlobals& globals() { return globals_; }
    void setWindowSetup(WindowSetup s) { setup_ = std::move(s); }
    /// The window while it is shown.
    Tprotokolldlg* window() const { return window_; }

    /// "Protokoll lesen" on the chosen file.
    void openProtocol(const QString& file);
    /// "Archivprotokoll lesen" on the chosen archive.
    void openArchive(const QString& file);

private:
    void run(Tprotokolldlg& w);

    TMainForm& main_;
    ProtocolGlobals globals_;
    WindowSetup setup_;
    Tprotokolldlg* window_ = nullptr;
};

/// Creates the ProtocolWindows of the main window and installs it in the main window's hooks.
ProtocolWindows* installProtocolWindows(TMainForm& main);

} // namespace qvxview::ui
