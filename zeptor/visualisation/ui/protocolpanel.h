#pragma once
// What the visualisation window gets of the technology pages' own parts: the protocol preparation
// panel (`Panel1`, "Protokoll vorbereiten"), the value entry of the time course and, in the
// simulation host, the page dialogs and the mail queue of the text lines.

#include "zeptor/visualisation/sensordata.h"

#include <QFrame>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zeptor {

class TfrmZeptor;
class Visualis;
class VisualisationHost;

/// `Panel1`: the header texts of the shown page's channel in "main2.ein". Hidden until opened.
class TProtocolPanel : public QFrame {
    Q_OBJECT
public:
    TProtocolPanel(Visualis& v, QWidget* parent);
    ProtocolPanelLogic& logic() { return logic_; }
    /// Edit1..Edit7 (1-based, as named).
    QLineEdit* edit(int n) const { return edits_[static_cast<std::size_t>(n - 1)]; }
    QLabel* label(const QString& name) const;

    /// `Textendern1Click`: reads the file, shows the texts of the channel and the panel in front.
    void Textendern1Click();
    /// `BitBtn1Click` ("OK") and `BitBtn2Click` ("Exit").
    void BitBtn1Click();
    void BitBtn2Click();

private:
    Visualis& v_;
    ProtocolPanelLogic logic_;
    std::array<QLineEdit*, 7> edits_{};
    QPushButton* ok_;
    QPushButton* exit_;
};

/// The window's part: the time course's value entry (`TdlgWertSetzen`) over `window`, and the
/// formats of the page elements' time stamps.
void installPageWindowParts(QWidget& window, Visualis& v);

/// The host's part: the page dialogs and the mail queue (its key from "ZEPTOR.INI", its reports
/// in the status bar's first panel), owned by the host.
void installPageParts(VisualisationHost& host, TfrmZeptor& main);

} // namespace zeptor
