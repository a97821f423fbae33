#pragma once
// "Änderung der Firmware", the firmware window of the 80C166 family: a thin view of
// Firmware80C166 (zeptor/link/firmware80c166.h), opened modally by "Firmware" in the main
// window's "&Optionen" for every controller type but the ADSP 2191.

#include "zeptor/link/firmware80c166.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zeptor {

class TfrmZeptor;

class TfrmFirmware : public QDialog {
    Q_OBJECT
public:
    TfrmFirmware(Pelk1glb& g, const LinkSettings& settings, Firmware80C166::TransportFactory factory, QWidget* parent = nullptr);
    ~TfrmFirmware() override;

    Firmware80C166& logic() { return *logic_; }
    QLineEdit* Hexfileedit1() const { return edit1_; }
    QLineEdit* Hexfileedit2() const { return edit2_; }
    QToolButton* SpeedButton1() const { return choose1_; }
    QToolButton* SpeedButton2() const { return choose2_; }
    QPushButton* fwkonvBtn() const { return convert_; }
    QPushButton* BitBtn1() const { return base_; }
    QPushButton* BitBtn2() const { return library_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }
    QLabel* Label5() const { return label5_; }
    QPushButton* CancelBtn() const { return cancel_; }

    /// The caller's pre-fill of the HEX fields.
    void prefill(const QString& hex1, const QString& hex2);

    static constexpr int kHelpContext = 70;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void refresh();

    std::unique_ptr<Firmware80C166> logic_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QToolButton* choose1_;
    QToolButton* choose2_;
    QPushButton* convert_;
    QPushButton* base_;
    QPushButton* library_;
    QLabel* label3_;
    QLabel* label4_;
    QLabel* label5_;
    QPushButton* cancel_;
    QPushButton* help_;
    bool shown_ = false;
    bool closed_ = false;
    bool cursor_ = false;
};

/// The HEX files found under "fw" of the working directory (each found without regard to case),
/// for the window's fields; empty where there is none.
std::array<QString, 2> firmwarePrefill(const QString& CurrentDir);

/// "Firmware" for the 80C166 family: the window with its pre-fill, modal.
void runFirmware80C166(TfrmZeptor& main, Firmware80C166::TransportFactory factory);

} // namespace zeptor
