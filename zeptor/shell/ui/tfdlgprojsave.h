#pragma once
// "Projekt sichern" / "Projekt einlesen": the dialog of both archive modes. OK starts the
// archiver and the dialog stays open, its inputs locked, until the run has ended; Cancel while it
// runs ends the archiver. The work itself is ProjectArchive's.

#include "zeptor/shell/projectarchive.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace zeptor {

class TfdlgProjSave : public QDialog {
    Q_OBJECT
public:
    TfdlgProjSave(ProjectArchive& archive, QWidget* parent = nullptr);

    /// Save mode: the project shown (disabled, flat) and the archive to write.
    void setupSave(const QString& project, const QString& archivePath);
    /// Restore mode: the archive (editable) and the destination directory; browse buttons and
    /// file-type check boxes shown.
    void setupRestore(const QString& archivePath, const QString& destination, const QString& saveDir, const QString& browseDir);

    bool fSaveProj() const { return fSaveProj_; }
    /// The run ended successfully (the project was saved or restored).
    bool succeeded() const { return succeeded_; }
    bool running() const { return running_; }
    RestoreSelection selection() const;

    QLineEdit* edtProjekt() const { return edtProjekt_; }
    QLineEdit* edtSaveRestorePath() const { return edtSaveRestorePath_; }
    QLabel* lblProjBez() const { return lblProjBez_; }
    QLabel* lblVrzBez() const { return lblVrzBez_; }
    QToolButton* spbQuelle() const { return spbQuelle_; }
    QToolButton* spbZiel() const { return spbZiel_; }
    QWidget* fileTypes() const { return fileTypes_; }
    QCheckBox* groupBox(int group) const { return groups_[static_cast<std::size_t>(group)]; }
    QCheckBox* fehlAnzeige() const { return fehl_; }
    QWidget* pnlGauge() const { return pnlGauge_; }
    QProgressBar* ggeFortschritt() const { return gauge_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void OKBtnClick();
    void spbQuelleClick();
    void spbZielClick();
    void IncFortschritt();

protected:
    void reject() override;

private:
    void lockInputs(bool on);
    void runEnded(bool ok);

    ProjectArchive& archive_;
    bool fSaveProj_ = true;
    bool running_ = false;
    bool ended_ = false;
    bool locked_ = false;
    bool succeeded_ = false;
    QString browseDir_;
    QString saveDir_;

    QLabel* lblProjBez_;
    QLineEdit* edtProjekt_;
    QToolButton* spbQuelle_;
    QLabel* lblVrzBez_;
    QLineEdit* edtSaveRestorePath_;
    QToolButton* spbZiel_;
    QWidget* fileTypes_;
    std::array<QCheckBox*, rgCount> groups_{};
    QCheckBox* fehl_;
    QWidget* pnlGauge_;
    QProgressBar* gauge_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
};

} // namespace zeptor
