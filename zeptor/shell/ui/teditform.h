#pragma once
// The source editor: one child window of the main window per source, each with its tab in the
// main window's tab set. The active editor merges its menus into the main window's menu bar and
// places its tool bar in the main window's reserved panel.
//
// EditorHost is the editors' side of the main window: it makes them (it is the main window's
// EditorFactory), follows which one is active, saves them before a run, and reaches them for
// the translator, the directory search and the include tree.

#include "zeptor/editor/editops.h"
#include "zeptor/editor/printlayout.h"
#include "zeptor/editor/textsearch.h"
#include "zeptor/shell/ui/editorfactory.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QScrollBar;
class QToolBar;

namespace zeptor {

class EditorHost;
class TFindDialog;
class TReplaceDialog;
class TSMemo;
class TfrmTree;
class TfrmZeptor;

class TEditForm : public QWidget {
    Q_OBJECT
public:
    TEditForm(EditorHost& host, QWidget* AnExternalPanel);
    ~TEditForm() override;

    /// The editor shown by a child window (nullptr for other windows).
    static TEditForm* of(QMdiSubWindow* window);
    QMdiSubWindow* subWindow() const;

    // --- Operations other parts use ----------------------------------------------------------
    /// Loads the file; false (after the message) when it cannot be read.
    bool Open(const QString& AFilename);
    QString GetFilename() const { return fFilename; }
    /// Inserts a generated command line: before the caret's line, or after the last line when the
    /// caret is on the first.
    void writeDL(const QString& line);
    /// 1 when the symbol is in the symbol list, else 0.
    int Analyse(const QString& symb) const;
    void AddSymbol(const QString& symb);
    /// Rebuilds the symbol list from the text.
    void MarkenListe();
    const SymbolList& symbols() const { return SymbolListe; }
    /// The word at the caret.
    QString FindBefehl();
    /// The caret to line `line` (0-based) and column `column`.
    void placeCaret(int line, int column);
    /// The memo holds changes that are not saved.
    bool changed() const;

    // --- Commands --------------------------------------------------------------------------
    /// "&Speichern": true when the text was written.
    bool Save();
    /// "Speichern &unter...": true when the text was written under the chosen name.
    bool SaveAs();
    void Print();
    /// Prints to `printer` (the print options already chosen); `block`: only the selected lines.
    void printTo(QPrinter& printer, const PrintOptions& options, bool block);
    void applyLineOp(LineOp op);
    void showFind();
    void showReplace();
    /// A find from the find dialog (`fromReplace` false) or the replace dialog.
    bool Find(bool fromReplace);
    /// A replace from the replace dialog.
    int Replace(bool all);
    /// "&Weitersuchen".
    void findNext();
    void openFileAtCaret();
    void showHelpAtCaret();
    void openSearchInDir();
    void openTree();
    void setReadOnly();
    /// After a key or mouse release: the translator's limits and the position display.
    void checkCaret();
    void refreshMenus();

    // --- Parts -----------------------------------------------------------------------------
    TSMemo* memo() const { return smoText1; }
    QLineEdit* edtPos() const { return edtPos_; }
    QLineEdit* edtAend() const { return edtAend_; }
    QLineEdit* edtIns() const { return edtIns_; }
    QScrollBar* sbrHoriz() const { return sbrHoriz_; }
    QWidget* pnlStatus() const { return pnlStatus_; }
    QToolBar* tbrEditwin() const;
    /// An action by its name ("Speichern", "Suchen", "tbnHierarchie" ...).
    QAction* action(const QString& name) const { return actions_.value(name); }
    /// The menus merged into the main window, with their groups.
    const QList<QPair<QMenu*, int>>& menus() const { return menus_; }
    QMenu* popupMenu() const { return popup_; }
    TFindDialog* findDialog() const;
    TReplaceDialog* replaceDialog() const;
    TfrmTree* tree() const;
    int findReplaceMode() const { return Find_Replace; }
    EditorHost& host() const { return host_; }

    void setStatusChanged(bool changed);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class EditorHost;
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildStatus();
    void layoutStatus();
    QAction* makeAction(const QString& name, const QString& caption, const QKeySequence& key = {});
    bool writeFile();
    bool closeQuery();
    void runCommand(const QString& handler, bool saveFirst);
    void togglePalette();
    void scrollHoriz(int pos);

    EditorHost& host_;
    QString fFilename;
    QPointer<QWidget> ExternalPanel;
    std::uint8_t Find_Replace = 0;
    int OldHScrollPos = 0;
    SymbolList SymbolListe;
    bool readOnly_ = false;

    TSMemo* smoText1 = nullptr;
    QWidget* pnlStatus_ = nullptr;
    QLineEdit* edtPos_ = nullptr;
    QLineEdit* edtAend_ = nullptr;
    QLineEdit* edtIns_ = nullptr;
    QScrollBar* sbrHoriz_ = nullptr;
    QPointer<QToolBar> tbrEditwin_;
    QHash<QString, QAction*> actions_;
    QList<QPair<QMenu*, int>> menus_;
    QMenu* popup_ = nullptr;
    QActionGroup* align_ = nullptr;
    QPointer<TFindDialog> find_;
    QPointer<TReplaceDialog> replace_;
    QPointer<TfrmTree> tree_;
};

class EditorHost : public QObject, public EditorFactory {
    Q_OBJECT
public:
    explicit EditorHost(TfrmZeptor& main);
    ~EditorHost() override;

    // --- EditorFactory ---------------------------------------------------------------------
    QMdiSubWindow* newEditor(TfrmZeptor& main, const QString& caption) override;
    QMdiSubWindow* openEditor(TfrmZeptor& main, const QString& path) override;
    QString editorFile(QMdiSubWindow* window) const override;

    TfrmZeptor& main() const { return main_; }
    /// `EditForm`: the editor created or brought to the front last; nullptr when it closed.
    TEditForm* EditForm() const { return editForm_; }
    /// The active editor (its menus and tool bar are in the main window).
    TEditForm* activeEditor() const { return active_; }
    QList<TEditForm*> editors() const;
    /// The open editor that holds `path` (nullptr when none).
    TEditForm* editorFor(const QString& path) const;
    /// Brings the editor of `path` to the front, or opens it in a new one; nullptr when it cannot
    /// be opened.
    TEditForm* showFile(const QString& path);
    /// The lines of a file: from the editor that holds it (changes included), else from the disk.
    std::optional<QStringList> linesOf(const QString& path) const;

    /// `SaveBeforeSim`: remembers the selected tab, then saves every changed editor, after the
    /// question "Änderungen Speichen in ..." unless EditAutosave is set.
    void SaveBeforeSim();
    /// With EditAutosave set: every changed editor saved without a question (before a run).
    void autosave();
    /// "Alle schließen".
    void closeAll();

    // --- Hooks -----------------------------------------------------------------------------
    /// The command palette (its own part). Without hooks the palette commands do nothing.
    struct PaletteHooks {
        std::function<void()> open;   // create and show it
        std::function<void()> close;  // close it
        std::function<void()> show;   // show it again (an editor became active)
    };
    void setPaletteHooks(PaletteHooks h) { palette_ = std::move(h); }
    const PaletteHooks& paletteHooks() const { return palette_; }
    /// Chooses the printer for "&Drucken..." (default: the print dialog); nullptr: no print.
    using PrinterChooser = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;
    void setPrinterChooser(PrinterChooser c) { printer_ = std::move(c); }
    std::unique_ptr<QPrinter> choosePrinter(QWidget* parent) const;

    /// Activation of a child window.
    void subWindowActivated(QMdiSubWindow* w);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class TEditForm;
    QMdiSubWindow* addEditor(TfrmZeptor& main, TEditForm* form, const QString& caption);
    void activate(TEditForm* e);
    void deactivate();
    void editorGone(TEditForm* e);

    TfrmZeptor& main_;
    QList<QPointer<TEditForm>> editors_;   // in the order they were made
    QPointer<TEditForm> active_;
    QPointer<TEditForm> editForm_;
    PaletteHooks palette_;
    PrinterChooser printer_;
};

/// Installs the editors in the main window (its EditorFactory); returns the host, owned by the
/// main window.
EditorHost* installEditors(TfrmZeptor& main);
/// The host installed in `main` (nullptr when none).
EditorHost* editorHost(const TfrmZeptor& main);

} // namespace zeptor
