#pragma once
// Tprotokolldlg, the protocol window "Protokoll": the test-rig protocol of up to five axes, one
// notebook page per axis with the header rows, the parameter and interruption grids, the
// comment, the set-up picture and three XY plotters; beside the notebook the commands (close,
// print, set-up picture, archive, scatter display, compound axes, test end, help).
//
// The window is a thin view of a ProtocolModel (qvxview/protocols): the logic fills the model,
// refresh() shows it, and every edit of the user goes straight back into it. The plotters are
// the model's PlotterPort; set-up pictures are decoded once per opening by the window's
// picture cache.

#include "controls/xyplot/ui/txyplotter.h"
#include "qvxview/protocols/protocolmodel.h"
#include "qvxview/protocols/protocolprint.h"

#include <QDialog>
#include <QHash>
#include <QImage>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;

namespace qvxview::ui {

/// Decodes set-up pictures once per opening (at most 2048 pixels on the longer side, enough for
/// the page and the print) and keeps them by name.
class SetupPictureCache : public SetupPicturePort {
public:
    std::optional<QSize> load(const QString& path) override;
    /// The decoded picture of a name loaded before (null when none).
    QImage picture(const QString& path) const { return pictures_.value(path); }
    /// Pictures decoded so far.
    int decodes() const { return decodes_; }

private:
    QHash<QString, QImage> pictures_;
    QHash<QString, QSize> natural_;
    QSet<QString> failed_;
    int decodes_ = 0;
};

/// The set-up image `Image1`..`Image5`: the picture stretched into the image, or the page colour
/// once cleared.
class SetupImageView : public QWidget {
    Q_OBJECT
public:
    explicit SetupImageView(QWidget* parent);
    void show(const SetupImageState& state, const QImage& picture);
    const QImage& picture() const { return picture_; }
    bool isCleared() const { return cleared_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
    bool cleared_ = false;
};

class Tprotokolldlg : public QDialog, private PlotterPort {
    Q_OBJECT
public:
    using PrinterChooser = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;

    /// Creates the window and runs FormCreate.
    Tprotokolldlg(const EvaluationSettings& settings, ProtocolGlobals& globals, QWidget* parent = nullptr);
    ~Tprotokolldlg() override;

    ProtocolModel& model() { return model_; }
    SetupPictureCache& pictures() { return pictures_; }

    /// Shows the model's present state in the widgets.
    void refresh();

    /// A named component ("Edit21", "BitBtn4", "XYPlotter7", "stringgrid1" ...).
    QWidget* component(const QString& name) const;
    xyplot::TXYPlotter* Plotters(int axis, int k) const;
    QTabWidget* TabbedNotebook1() const { return notebook_; }

    /// How "Drucken" gets its printer; without one the default printer.
    void setPrinterChooser(PrinterChooser c) { printerChooser_ = std::move(c); }
    /// The command of a button whose work is not in this window ("BitBtn2", "BitBtn3", "BitBtn5" ..
    /// "BitBtn12"; the window installs its own at creation); a button without one says it is not
    /// available yet.
    void setCommand(const QString& button, std::function<void()> command);

    // Handlers.
    void CancelBtnClick();
    void BitBtn1Click();
    void BitBtn4Click();
    void HelpBtnClick();
    void TabbedNotebook1Change(int page);

    /// Draws the print of the visible axis onto the printer (no question asked); false when the
    /// printer cannot be used.
    bool printTo(QPrinter& printer);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ProtocolPlotter& plotter(int axis, int k) override;

    void buildWindow();
    QWidget* buildPage(int a);
    void buildRightColumn();
    void connectEdits();
    /// The CSV reader and the commands of the set-up picture, the test end and the scatter and
    /// marker panels.
    void installCommands();
    void runCommand(const QString& button);
    void commentEdited(int a);
    void showGrid(QTableWidget* w, const ProtocolGrid& g);

    ProtocolModel model_;
    SetupPictureCache pictures_;
    PrinterChooser printerChooser_;
    QHash<QString, std::function<void()>> commands_;
    QHash<QString, QWidget*> components_;
    std::array<std::array<xyplot::TXYPlotter*, 4>, 6> plotters_{};
    std::array<std::array<std::unique_ptr<XYProtocolPlotter>, 4>, 6> ports_;
    QTabWidget* notebook_ = nullptr;
    bool shown_ = false;
    bool refreshing_ = false;
};

} // namespace qvxview::ui
