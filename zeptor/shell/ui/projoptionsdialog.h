/*
 * Declares three Qt dialogs that put widgets in front of the option and peripheral logic objects.
 * TTabDlgProjOptionen holds its own ProjectOptions value, so edits can be collected apart from the
 * shell it refers to. It hands its sub-dialogs to an exchangeable runner function.
 * TBBDlgPeripherie works on the caller's ProjectOptions by reference, while TfdlgPeripherieMS
 * wraps an MspFile in a PeripherieMS member. Widgets are reachable through plain pointer
 * accessors, which lets calling code drive a dialog without searching the object tree.
 */
#pragma once
// The project options dialog "Optionen" with its five pages, and the two peripheral dialogs
// "Peripherie [MS]" and "PC-Peripherie". The rules live in ProjectOptions and PeripherieMS
// (zeptor/shell/projectoptions.h); these widgets show them.

#include "zeptor/shell/projectoptions.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace zeptor {

class ZeptorShell;

class TTabDlgProjOptionen : public QDialog {
    Q_OBJECT
public:
    /// Help contexts: the dialog 500; pages "Ablaufsteuerung" 501, "Implementierung" 502,
    /// "Systemsicherheit" 504, "Protokolle" 505, "Kommunikation" 506.
    static constexpr int kHelpDialog = 500;
    // The order has to match Page, since the page number is the index: pgSystemsicherheit is 2 and
    // gives 504. The contexts skip 503, so 501 plus the page number would be wrong from the third
    // page on.
    static constexpr std::array<int, 5> kPageHelp = {501, 502, 504, 505, 506};
    // The enumerators count from 0 in tab order. A new page needs an entry here and one at the
    // same place in kPageHelp.
    enum Page { pgAblauf, pgImplementierung, pgSystemsicherheit, pgProtokolle, pgKommunikation };

    // The shell is kept as a reference, so it has to outlive the dialog.
    TTabDlgProjOptionen(ZeptorShell& shell, QWidget* parent = nullptr);

    // Gives write access to the dialog's own copy. A change made through this reference does not
    // pass through the widgets.
    ProjectOptions& options() { return opt_; }
    /// Runs the peripheral dialogs modally (tests replace it to drive them).
    void setPeripheryRunner(std::function<int(QDialog&)> run) { runPeriphery_ = std::move(run); }

    // QDialog calls accept() and reject() virtually, so Escape and the title bar's close button
    // also arrive at the reject() below.
    void accept() override;
    void reject() override;
    void btnPeripherieClick();
    int pageHelpContext() const;

    QTabWidget* pages() const { return pages_; }
    QButtonGroup* ablauf() const { return ablauf_; }
    QCheckBox* implementierung() const { return implementierung_; }
    QComboBox* basissystem() const { return basis_; }
    QLineEdit* maxRegFkt() const { return mrf_; }
    QLabel* maxRegFktLabel() const { return mrfLabel_; }
    QGroupBox* echtzeitteil() const { return echtzeit_; }
    QLineEdit* rtName() const { return rtName_; }
    QLabel* rtNameLabel() const { return rtNameLabel_; }
    QLabel* grundtakt() const { return grundtakt_; }
    QPushButton* peripherie() const { return peripherie_; }
    QCheckBox* periphOn() const { return periphOn_; }
    QCheckBox* grSave() const { return grSave_; }
    QCheckBox* lgbSave() const { return lgbSave_; }
    QCheckBox* msStart() const { return msStart_; }
    QCheckBox* miniMon() const { return miniMon_; }
    QCheckBox* grz() const { return grz_; }
    QCheckBox* awb() const { return awb_; }
    QComboBox* fileLength() const { return fileLength_; }
    QCheckBox* miNam() const { return miNam_; }
    QButtonGroup* prozessor() const { return prozessor_; }
    QGroupBox* getcommandBox() const { return getcommandBox_; }
    QButtonGroup* getcommand() const { return getcommand_; }
    QComboBox* port() const { return port_; }
    QComboBox* baud() const { return baud_; }
    QComboBox* language() const { return language_; }
    QCheckBox* modem() const { return modem_; }
    QLineEdit* phone() const { return phone_; }
    QLineEdit* mspId() const { return mspId_; }
    QGroupBox* dialOutBox() const { return dialOutBox_; }
    QLineEdit* dialOut() const { return dialOut_; }
    QCheckBox* dialAllowed() const { return dialAllowed_; }
    QCheckBox* repeat() const { return repeat_; }
    QGroupBox* flashBox() const { return flashBox_; }
    QCheckBox* flashSichern() const { return flashSichern_; }
    QCheckBox* nurDdt() const { return nurDdt_; }
    QCheckBox* alleDat() const { return alleDat_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* helpButton() const { return help_; }

protected:
    // Keys not handled here have to go on to QDialog, which otherwise loses its treatment of Enter
    // and Escape.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildPages();
    void fromOptions();
    void refresh();
    void applyEnglish();

    ZeptorShell& shell_;
    // Held by value, unlike the reference in TBBDlgPeripherie, so this object lives and dies with
    // the dialog.
    ProjectOptions opt_;
    bool filling_ = false;
    // An empty std::function throws std::bad_function_call when called, so a runner has to be set
    // before a peripheral dialog is opened.
    std::function<int(QDialog&)> runPeriphery_;

    // The widget pointers start as null and are usable only once the pages are built.
    QTabWidget* pages_ = nullptr;
    QButtonGroup* ablauf_ = nullptr;
    QGroupBox* ablaufBox_ = nullptr;
    QCheckBox* implementierung_ = nullptr;
    QLabel* basisLabel_ = nullptr;
    QComboBox* basis_ = nullptr;
    QLabel* mrfLabel_ = nullptr;
    QLineEdit* mrf_ = nullptr;
    QGroupBox* echtzeit_ = nullptr;
    QLabel* rtNameLabel_ = nullptr;
    QLineEdit* rtName_ = nullptr;
    QLabel* grundtakt_ = nullptr;
    QPushButton* peripherie_ = nullptr;
    QCheckBox* periphOn_ = nullptr;
    QCheckBox* grSave_ = nullptr;
    QCheckBox* lgbSave_ = nullptr;
    QCheckBox* msStart_ = nullptr;
    QCheckBox* miniMon_ = nullptr;
    QCheckBox* grz_ = nullptr;
    QCheckBox* awb_ = nullptr;
    QComboBox* fileLength_ = nullptr;
    QCheckBox* miNam_ = nullptr;
    QButtonGroup* prozessor_ = nullptr;
    QGroupBox* getcommandBox_ = nullptr;
    QButtonGroup* getcommand_ = nullptr;
    QLabel* portLabel_ = nullptr;
    QLabel* baudLabel_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QGroupBox* portBox_ = nullptr;
    QGroupBox* phoneBox_ = nullptr;
    QComboBox* port_ = nullptr;
    QComboBox* baud_ = nullptr;
    QComboBox* language_ = nullptr;
    QCheckBox* modem_ = nullptr;
    QLabel* phoneLabel_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLabel* mspIdLabel_ = nullptr;
    QLineEdit* mspId_ = nullptr;
    QGroupBox* dialOutBox_ = nullptr;
    QLabel* dialOutLabel_ = nullptr;
    QLineEdit* dialOut_ = nullptr;
    QCheckBox* dialAllowed_ = nullptr;
    QCheckBox* repeat_ = nullptr;
    QGroupBox* flashBox_ = nullptr;
    QCheckBox* flashSichern_ = nullptr;
    QCheckBox* nurDdt_ = nullptr;
    QCheckBox* alleDat_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
};

/// "Peripherie [MS]" (help context 512).
class TfdlgPeripherieMS : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelp = 512;
    // Takes the MspFile as a non-const reference. The caller owns it.
    TfdlgPeripherieMS(MspFile& msp, QWidget* parent = nullptr);

    PeripherieMS& logic() { return p_; }
    /// Driver check box by tag 1..20.
    QCheckBox* driver(int tag) const { return drivers_[static_cast<std::size_t>(tag - 1)]; }
    QCheckBox* runAfterPowerOn() const { return run_; }
    QLineEdit* sampleTime() const { return sample_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QComboBox* backupBlocks() const { return backup_; }
    QLineEdit* table1() const { return table1_; }
    QLineEdit* table2() const { return table2_; }
    QPushButton* closeButton() const { return close_; }

    // QDialog ends accept() and reject() in done(), which makes this the common place for work due
    // at either ending.
    void done(int r) override;

protected:
    // Sees only events of objects on which this dialog was installed as a filter. Returning true
    // swallows the event before the widget gets it.
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showSample();
    PeripherieMS p_;
    // The braces set the pointers to null. Without them they would be indeterminate until the
    // constructor fills the array.
    std::array<QCheckBox*, MspFile::kDrivers> drivers_{};
    QCheckBox* run_;
    QLineEdit* sample_;
    QToolButton* up_;
    QToolButton* down_;
    QComboBox* backup_;
    QLineEdit* table1_;
    QLineEdit* table2_;
    QPushButton* close_;
};

/// "PC-Peripherie" (help context 511).
class TBBDlgPeripherie : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelp = 511;
    TBBDlgPeripherie(ProjectOptions& options, QWidget* parent = nullptr);
    // Boards count from 0 to 5, unlike the driver tags above, which start at 1.
    QCheckBox* board(int i) const { return boards_[static_cast<std::size_t>(i)]; }
    QPushButton* okButton() const { return ok_; }
    // Only the OK path is overridden. Cancelling runs QDialog's own reject().
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Refers to the caller's options, so a write through it takes effect there at once, and the
    // object has to outlive this dialog.
    ProjectOptions& opt_;
    std::array<QCheckBox*, 6> boards_{};
    QPushButton* ok_;
};

} // namespace zeptor
