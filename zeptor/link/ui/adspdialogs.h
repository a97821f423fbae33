#pragma once
// The windows of the ADSP 2191 type: the state dialog "Zustandsermittlung Slave", the loader-file
// dialog "Änderung der Firmware  ADSP 2191" and the flash operations "Speicheroperationen" - thin
// views of AdspStateReport, firmwareadsp and FlashActions - and installAdsp, which makes the
// type's link steps part of the main window (the link's steps, the project's flash transfers, the
// menu items "Firmware" and "Speicheroperationen").

#include "zeptor/link/flashactions.h"
#include "zeptor/link/opsadsp.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ddc {
class TSpinEditNew;
}

namespace zeptor {

class LinkHost;
class TfdlgTranslator;
class TfrmZeptor;

class TfdlgZustSlaveADSP : public QDialog {
    Q_OBJECT
public:
    explicit TfdlgZustSlaveADSP(QWidget* parent = nullptr);
    void fill(const AdspStateReport& r);
    /// "Anwenderprogramm trotzdem übertragen ??" closed the dialog.
    bool forced() const { return forced_; }
    QLabel* label(const char* name) const;

private:
    QLabel* add(const char* name, const QString& text = QString());
    bool forced_ = false;
    QPushButton* BitBtn2_;
    std::array<QLabel*, 6> fatalarray_{};
};

/// Shows the state dialog modally over `parent`.
class AdspStateDialogBox : public AdspStateDialog {
public:
    explicit AdspStateDialogBox(QWidget* parent) : parent_(parent) {}
    bool show(const AdspStateReport& report) override;

private:
    QPointer<QWidget> parent_;
};

class TfrmFirmware_ADSP : public QDialog {
    Q_OBJECT
public:
    TfrmFirmware_ADSP(const QString& runFile, QWidget* parent = nullptr);
    QString file() const;
    QLineEdit* FileNameEdit() const { return edit_; }
    QPushButton* SendButton() const { return send_; }
    QPushButton* OpenDialogSpeedButton() const { return browse_; }

private:
    void browse();
    void sendClicked();
    QLineEdit* edit_;
    QPushButton* browse_;
    QPushButton* send_;
};

class TfrmFlashaktionen : public QDialog {
    Q_OBJECT
public:
    TfrmFlashaktionen(FlashActions& actions, TfrmZeptorState& main, QWidget* parent = nullptr);
    QRadioButton* radio(int n) const { return radios_[static_cast<std::size_t>(n - 1)]; }
    ddc::TSpinEditNew* spin(int n) const { return spins_[static_cast<std::size_t>(n - 1)]; }
    QPushButton* bbnOK() const { return ok_; }
    FlashActionChoice choice() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void bbnOKClick();
    FlashActions& actions_;
    TfrmZeptorState& main_;
    std::array<QRadioButton*, 10> radios_{};
    std::array<ddc::TSpinEditNew*, 4> spins_{};
    QPushButton* ok_;
};

/// The ADSP 2191 type's part of the link in the main window.
class AdspLinkPart : public QObject {
    Q_OBJECT
public:
    AdspLinkPart(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator);
    AdspOperations& operations() { return *ops_; }
    FlashActions* flashActions() { return actions_.get(); }
    /// "Firmware" for the ADSP 2191 type.
    void Firmware1Click();
    /// "Speicheroperationen".
    void FlashaktionenClick();
    TfrmFlashaktionen* frmFlashaktionen() const { return flash_; }

private:
    LinkHost& host_;
    TfrmZeptor& main_;
    std::unique_ptr<AdspOperations> ops_;
    std::unique_ptr<FlashActions> actions_;
    std::unique_ptr<AdspStateDialogBox> stateDialog_;
    QPointer<TfrmFlashaktionen> flash_;
};

AdspLinkPart* installAdsp(LinkHost& host, TfrmZeptor& main, TfdlgTranslator* translator);

} // namespace zeptor
