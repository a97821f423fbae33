#pragma once
// "Modemverbindung", the link window, and "Übertragung läuft ...", the transfer dialog: thin
// views of what the link (MsLink) shows. LinkHost is the link's side of the main window: it owns
// the one link, shows these two windows for it and installs the main window's link commands.

#include "zeptor/link/linkcore.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zeptor {

class TfdlgTranslator;
class TfrmZeptor;

class TfrmMSLink : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMSLink(QWidget* parent = nullptr);

    QLabel* Label5() const { return heading_; }
    QLabel* label(int i) const { return labels_[static_cast<std::size_t>(i - 1)]; }   // Label1..Label4
    QLabel* image(int i) const { return images_[static_cast<std::size_t>(i - 1)]; }   // Image1..Image3
    QPushButton* retrybtn() const { return retry_; }
    QPushButton* cancelbtn() const { return cancel_; }

    void setStatusLine(const StatusLine& line);
    void clearStatusLines();
    void setHangUpLayout();

signals:
    void retryClicked();
    void cancelClicked();

protected:
    void reject() override;

private:
    QLabel* heading_;
    std::array<QLabel*, 4> labels_{};
    std::array<QLabel*, 3> images_{};
    QPushButton* retry_;
    QPushButton* cancel_;
};

class TfdlgGrafCmd : public QDialog {
    Q_OBJECT
public:
    explicit TfdlgGrafCmd(QWidget* parent = nullptr);
    QProgressBar* ggeGrafCmd() const { return gauge_; }
    QPlainTextEdit* mmoMSText() const { return memo_; }
    /// The memo hidden and the window 95 high (course, protocol and backup reads).
    void setMemoVisible(bool visible);

private:
    QProgressBar* gauge_;
    QPlainTextEdit* memo_;
};

class LinkHost : public QObject, public LinkUi {
    Q_OBJECT
public:
    LinkHost(TfrmZeptor& main, LinkVisualisation* visualisation);
    ~LinkHost() override;

    MsLink& link() { return *link_; }
    TfrmMSLink* frmMSLink() const { return window_.data(); }
    TfdlgGrafCmd* fdlgGrafCmd() const { return transfer_.data(); }

    // ---- LinkUi -------------------------------------------------------------------------------
    void createWindow() override;
    void destroyWindow() override;
    void showWindow(bool visible) override;
    void setHeading(const QString& text) override;
    void setStatusLine(const StatusLine& line) override;
    void clearStatusLines() override;
    void setRetryEnabled(bool enabled) override;
    void setHangUpLayout() override;
    void openTransferDialog(const QString& caption, bool memoVisible) override;
    void closeTransferDialog() override;
    bool transferDialogOpen() const override { return transfer_; }
    void addTransferLines(const QStringList& lines) override;
    void setTransferGauge(int position, int maximum) override;
    void setStatusPanel(int panel, const QString& text) override;
    void setModemConnected(bool up) override;
    bool modemConnected() const override;
    void setFatal(bool fatal) override;
    void setBusyCursor(bool busy) override;
    void showErrorPanel(const ErrorPanelState& s) override;
    void closeMainWindow() override;

    /// The main window's link commands ("M-S Zustand", "M-S Visualisierung", "Modemverbindung
    /// trennen") and the transfer after the translator's OK with 'M'.
    void install(TfdlgTranslator* translator);

private:
    TfrmZeptor& main_;
    std::unique_ptr<MsLink> link_;
    QPointer<TfrmMSLink> window_;
    QPointer<TfdlgGrafCmd> transfer_;
    int cursorDepth_ = 0;
};

/// Makes the link part of the main window: its settings from the ini file, serial ports through
/// QSerialPort, telephony devices as data modems on their ttys, the visualisation seam, the link
/// commands and the transfer on the translator's OK. The host is a child of the main window.
LinkHost* installLink(TfrmZeptor& main, TfdlgTranslator* translator, LinkVisualisation* visualisation);

} // namespace zeptor
