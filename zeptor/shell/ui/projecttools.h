#pragma once
// The main window's project commands: "Grundeinstellungen"/"Projekt" (the options dialog),
// "Sichern in Datei", "Einlesen aus Datei"/"einlesen", "Sichern in Steuerung" and "Einlesen aus
// Steuerung". installProjectTools() puts them into the main window; the controller link reaches the
// flash hand-over through projectTools(main)->archive().setFlashLink().

#include "zeptor/shell/projectarchive.h"

#include <QObject>

#include <functional>

class QDialog;

namespace zeptor {

class TfrmZeptor;

class ProjectTools : public QObject {
    Q_OBJECT
public:
    explicit ProjectTools(TfrmZeptor& main);

    ProjectArchive& archive() { return archive_; }
    /// How the dialogs run (default: modally with exec()).
    void setDialogRunner(std::function<int(QDialog&)> run) { run_ = std::move(run); }

    void ProjektOptClick();
    void ProjektSichernClick();
    void ProjektEinlesenClick();
    void Flashschreiben1Click();
    void Flashlesen1Click();

private:
    void configureRunner();

    TfrmZeptor& main_;
    ProjectArchive archive_;
    std::function<int(QDialog&)> run_;
    bool archiveDialogOpen_ = false;
};

/// Creates the project commands as a child of the main window and installs their handlers and the
/// project options dialog.
ProjectTools* installProjectTools(TfrmZeptor& main);
/// The installed project commands (nullptr before installProjectTools).
ProjectTools* projectTools(TfrmZeptor& main);

} // namespace zeptor
