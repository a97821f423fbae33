#pragma once
// The function-block library window "Lib": a document window of the main window that shows the
// placeholders of a library and the libraries it names as pages of check boxes, drop-down lists
// and number fields, and keeps their values as parameter sets. Its logic is LibraryWindow
// (zeptor/library/libwindow.h); this widget lays the pages out and passes the user's edits on.
//
// While it is the active document window its menus stand in the main window's menu bar
// ("&Datei" in group 0 in place of the main "&Datei"; "Verbinden" and "&Archiv" in group 2 in
// place of "&Lib"; "Protokollgenerator" in group 4 in place of "&Reg" and the main window's
// "Protokollgenerator") and its tool bar in pnlReservedSpace. Its tool buttons and
// "Protokollgenerator" run the main window's handlers.
//
// LibraryHost is the main window's LibraryPort: "&Lib" opens the one window (or brings it to the
// front), and the run commands save and merge it before they translate.

#include "zeptor/library/libwindow.h"
#include "zeptor/shell/zeptorshell.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace zeptor {

class TfrmZeptor;

/// The tab set of the pages: tabs from `firstIndex` on, as many as fit; "<" and ">" move the
/// first visible tab by five.
class TTabSet : public QWidget {
    Q_OBJECT
public:
    explicit TTabSet(QWidget* parent = nullptr);
    void setTabs(const QStringList& tabs);
    const QStringList& tabs() const { return tabs_; }
    int tabIndex() const { return index_; }
    /// Selects a tab (emits change when it differs).
    void setTabIndex(int i);
    int firstIndex() const { return first_; }
    void setFirstIndex(int i);
    /// The number of tabs shown from firstIndex on.
    int visibleTabs() const;
    /// Where tab i is drawn (empty when it is not shown).
    QRect tabRect(int i) const;
    void scrollLeft();
    void scrollRight();
    QSize sizeHint() const override;

signals:
    void change(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int tabWidth(int i) const;
    QStringList tabs_;
    int index_ = -1;
    int first_ = 0;
};

class TfrmLib : public QWidget {
    Q_OBJECT
public:
    /// `externalPanel`: the main window's panel that shows the tool bar while this window is
    /// active.
    TfrmLib(TfrmZeptor& main, QWidget* externalPanel, QWidget* parent = nullptr);
    ~TfrmLib() override;

    static TfrmLib* of(QMdiSubWindow* w);
    QMdiSubWindow* subWindow() const;

    LibraryWindow& lib() { return lib_; }
    double fHeightFactor() const { return heightFactor_; }

    /// Creation once the window stands in the MDI area: formats, Lib_offen, the history, the
    /// height factor, the channel controls, the English captions.
    void FormCreate();
    /// Loads the history's library (when the history is not empty).
    void LibPickListClick();
    void ShowPage(int p);
    /// Frees the controls of the shown page.
    void ClearPage();
    /// Fills the tab set with the titles of the used pages and selects the first.
    void WritePage();
    /// Takes over the entry of a value field that was edited and not yet left.
    void takePendingEntry();
    /// SaveAll and the merge, as the run commands need it; false when either failed.
    bool saveAndMerge();

    // Menu and button handlers.
    void NeuerParametersatzClick();
    void OeffnenClick();
    void DateinamenZuordnenClick();
    void SpeichernUnterClick();
    void VerbindenClick();
    void channelClick(int channel);

    // Parts of the window.
    QToolBar* toolBar() const { return toolbar_; }
    QScrollArea* scxSeiten() const { return scx_; }
    QWidget* pageArea() const { return page_; }
    TTabSet* tstSeiten() const { return tabs_; }
    QPushButton* scrollLeftButton() const { return left_; }
    QPushButton* scrollRightButton() const { return right_; }
    QLabel* lblPgNum() const { return lblPgNum_; }
    QPushButton* channelButton(int n) const { return channels_[static_cast<std::size_t>(n - 1)]; }
    QAction* action(const QString& name) const;
    /// The top-level menu items and their groups, as they merge into the main menu bar.
    const std::vector<std::pair<QAction*, int>>& menus() const { return menus_; }
    QMenu* dateiMenu() const { return datei_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildPanels();
    void applyEnglishCaptions();
    void subWindowActivated(QMdiSubWindow* w);
    void activate();
    void deactivate();
    void showTabs(bool on);
    void layoutTabPanel();
    void tabChange(int index);
    void refreshBoxes();
    void commitField(QWidget* field);
    bool runLoadDialog();

    TfrmZeptor& main_;
    LibraryWindow lib_;
    QWidget* ExternalPanel = nullptr;
    double heightFactor_ = 1.0;
    bool active_ = false;
    bool closing_ = false;

    QToolBar* toolbar_ = nullptr;
    QMenu* datei_ = nullptr;
    std::vector<std::pair<QAction*, int>> menus_;
    QHash<QString, QAction*> actions_;

    QWidget* left_panel_ = nullptr;
    QLabel* lblPgNum_ = nullptr;
    std::array<QLabel*, 2> protocolLabels_{};
    std::array<QPushButton*, 5> channels_{};
    QScrollArea* scx_ = nullptr;
    QWidget* page_ = nullptr;
    QWidget* tabPanel_ = nullptr;
    TTabSet* tabs_ = nullptr;
    QPushButton* left_ = nullptr;
    QPushButton* right_ = nullptr;
    /// The controls of the shown page, each with its parameter (nullptr for the frame).
    std::vector<std::pair<QWidget*, TParameter*>> pageControls_;
};

class LibraryHost : public QObject, public LibraryPort {
    Q_OBJECT
public:
    explicit LibraryHost(TfrmZeptor& main);
    bool isOpen() const override;
    bool saveAndMerge() override;
    /// "&Lib": the one library window, made and loaded from the history, or brought to the front.
    void Lib1Click();
    TfrmLib* frmLib() const { return frmLib_.data(); }

private:
    TfrmZeptor& main_;
    QPointer<TfrmLib> frmLib_;
};

/// Makes the LibraryHost (a child of the main window), installs it as the library port and
/// "Lib1Click".
LibraryHost* installLibrary(TfrmZeptor& main);

} // namespace zeptor
