#pragma once
// Zeptor's main window: an MDI frame with the two menus, the tool bars in pnlReservedSpace, the
// tab set of open editors, the six-panel status bar and the run-file history. The logic lives in
// ZeptorShell; this widget shows ShellView and runs the menu handlers.
//
// Every menu item and tool button runs a handler found by its name ("Translator1Click"); other
// parts replace a handler with setHandler() and reach the actions with action()/actions().
// Items whose work belongs to a part that is not there yet show a "not available yet" message.

#include "zeptor/shell/zeptorshell.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QBoxLayout;
class QHBoxLayout;

namespace zeptor {

class EditorFactory;
class TAboutBox;

class TfrmZeptor : public QMainWindow {
    Q_OBJECT
public:
    /// A handler gets the tag of the item that ran it (1..4 for the history items, else 0).
    using Handler = std::function<void(int tag)>;

    explicit TfrmZeptor(Pelk1glb& g, QWidget* parent = nullptr);
    ~TfrmZeptor() override;

    /// The start-up: the shell's sequence, the English captions, the first view and, with
    /// `splash`, the about box as splash.
    void FormCreate(const QString& startdir, const QStringList& args, bool splash = true);

    ZeptorShell& shell() { return shell_; }
    TfrmZeptorState& state() { return shell_.state(); }
    Pelk1glb& globals() { return shell_.g; }

    // --- Items and handlers ----------------------------------------------------------------
    /// The first action (full menu first) that runs the handler; nullptr when none.
    QAction* action(const QString& handler) const;
    /// Every action that runs the handler (both menus).
    QList<QAction*> actions(const QString& handler) const;
    /// An item by its name ("Neu1", "History2", "Trennstrich", "NeuNone").
    QAction* item(const QString& name) const;
    QToolButton* toolButton(const QString& name) const;
    /// Replaces a handler for every item and tool button that runs it.
    void setHandler(const QString& handler, Handler h);
    void setHandler(const QString& handler, std::function<void()> h);
    /// Runs the handler as its item would.
    void runHandler(const QString& handler, int tag = 0);
    /// The top-level menu-bar actions of one menu (in order).
    QList<QAction*> menuBarActions(MenuBarKind kind) const;

    // --- Parts of the window ---------------------------------------------------------------
    QMdiArea* mdiArea() const { return mdi_; }
    QWidget* pnlReservedSpace() const { return reserved_; }
    /// Places an editor's tool bar between the two tool bars of pnlReservedSpace.
    void addReservedWidget(QWidget* w);
    QTabBar* tstFiles() const { return tabs_; }
    QLabel* statusPanel(int i) const { return panels_.value(i); }
    /// Writes a status panel (the modem state, the engine's panel 5 ...).
    void setStatusText(int panel, const QString& text);
    QWidget* errorpanel() const { return errorpanel_; }
    QWidget* pnlDlgEdit() const { return pnlDlgEdit_; }
    /// Puts pnlDlgEdit at an edge of the area below the tool bars (left of the MDI area at first).
    void setDlgEditEdge(Qt::Edge edge);
    /// The area that pnlDlgEdit and the MDI area share (central-widget coordinates).
    QRect dlgEditArea() const;

    // --- Extension points ------------------------------------------------------------------
    void setEditorFactory(EditorFactory* f) { editors_ = f; }
    EditorFactory* editorFactory() const { return editors_; }
    void setTranslator(TranslatorPort* t) { translator_ = t; }
    TranslatorPort* translator() const { return translator_; }
    void setLibrary(LibraryPort* l) { library_ = l; }
    LibraryPort* library() const { return library_; }
    /// The code generator that "M-S Einstellungen senden" runs after a good translation (false:
    /// no code, no transfer). Without one the transfer follows the translation directly.
    void setCodeGenerator(std::function<bool()> f) { codeGen_ = std::move(f); }
    /// Opens the command palette (with every new or opened editor when ShowDlgEdit is set).
    void setCommandPalette(std::function<void()> f) { palette_ = std::move(f); }
    /// The project options dialog, run modally by "Grundeinstellungen".
    void setProjectOptionsDialog(std::function<void()> f) { projectOptions_ = std::move(f); }
    /// A child window's menu in place of the items of its group (GroupIndex merging).
    void mergeMenu(QAction* menu, int group);
    void unmergeMenu(QAction* menu);

    // --- Operations ------------------------------------------------------------------------
    void SetWindow();
    void AppIdle();
    void Laendereinstell() { shell_.Laendereinstell(); }
    void NewLastFile(const QString& name);
    void UpdateHistoryMenu();
    /// File dialog and an editor for the chosen file; true when the user confirmed the dialog.
    bool OpenChild();
    /// A new, empty editor with its tab.
    void NewChild();
    /// Opens `path` in a new editor with its tab (or selects the tab that holds it already).
    QMdiSubWindow* openEditorWindow(const QString& path);
    /// A tab for an editor window; the tab goes when the window is destroyed.
    int addFileTab(const QString& caption, QMdiSubWindow* window);
    void setFileTabCaption(QMdiSubWindow* window, const QString& caption);
    QMdiSubWindow* fileTabWindow(int index) const;
    void tstFilesChange(int index);
    /// The link reports a modem or telephony connection up (true) or gone.
    void setModemConnected(bool up);
    /// Every activation of the main window.
    void FormActivate();
    /// Shows what the shell decided (menus, buttons, history, status panels).
    void applyView();
    /// Another start of the program asked for this window: restore it when minimised, else raise it.
    void bringToFront();
    /// The about box as splash.
    void showSplash();
    TAboutBox* splash() const;

    // --- Handlers of this window -----------------------------------------------------------
    void NewPrimaryChild();
    void OeffnenClick();
    void HistoryClick(int tag);
    void Beenden1Click();
    void Edit1Click();
    void File1Click();
    void Translator1Click();
    void Anwenderprogramm1Click();
    void ReglerentwurfClick();
    void AuswertungClick();
    void ProjektOptClick();
    void UmgebungOptClick();
    void CfgFileauslesenClick();
    void Inhalt1Click();
    void SucheUebSchlwortClick();
    void Info1Click();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildMenu(MenuBarKind kind);
    void buildToolBars();
    void buildStatusBar();
    /// Widens each status panel to its longest text in the running font.
    void fitStatusPanels();
    void installDefaultHandlers();
    void notAvailable(const QString& handler);
    void applyEnglishCaptions();
    void aboutFinished(TAboutBox* box);
    void showPalette();

    ZeptorShell shell_;
    QHash<QString, Handler> handlers_;
    QHash<QString, QList<QAction*>> handlerActions_;
    QHash<QString, QList<QToolButton*>> handlerButtons_;
    QHash<QString, QAction*> items_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QMenu*> menus_;
    QList<QAction*> fullTop_, reducedTop_;
    QMenuBar* corner_ = nullptr;
    QList<QPair<QAction*, int>> merged_;

    QMdiArea* mdi_ = nullptr;
    QWidget* reserved_ = nullptr;
    QHBoxLayout* reservedLayout_ = nullptr;
    QToolBar* bar1_ = nullptr;
    QToolBar* bar2_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QList<QLabel*> panels_;
    QWidget* errorpanel_ = nullptr;
    QWidget* pnlDlgEdit_ = nullptr;
    QBoxLayout* dlgEditRow_ = nullptr;
    QTimer* idle_ = nullptr;
    QPointer<TAboutBox> splash_;
    bool closed_ = false;

    EditorFactory* editors_ = nullptr;
    TranslatorPort* translator_ = nullptr;
    LibraryPort* library_ = nullptr;
    std::function<bool()> codeGen_;
    std::function<void()> palette_;
    std::function<void()> projectOptions_;
};

} // namespace zeptor
