#pragma once
// The command palette "Dialogeditor": 50 buttons, one per command, under a title strip of its
// own. Docked it lives in the main window's pnlDlgEdit at the left, right, top or bottom edge;
// floating it is a frameless tool window that stays on top, dragged by its title strip and sized
// at its right and bottom borders. The docking rules (zeptor/editor/palettelayout.h) decide
// where a drag or a resize ends.
//
// CommandPalette opens and closes it for the editors, and runs the entry of a pressed button
// into the active editor (its buttons are disabled while no editor is active).

#include "zeptor/editor/palettelayout.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace zeptor {

class EditorHost;
class TEditForm;
class TfrmZeptor;

class TfrmDlgEdit : public QWidget {
    Q_OBJECT
public:
    /// Builds the palette at `pos` (`DlgEditPos`): docked into pnlDlgEdit, or floating.
    TfrmDlgEdit(TfrmZeptor& main, TDlgEditPos pos);
    ~TfrmDlgEdit() override;

    TDlgEditPos FDlgEditPos() const { return pos_; }
    int maxZeilen() const { return rows_; }
    int maxSpalten() const { return columns_; }
    QPushButton* button(int i) const { return buttons_[static_cast<std::size_t>(i - 1)]; }
    QLabel* lblTitleBar() const { return title_; }
    QLabel* lblSysMenu() const { return sysMenu_; }
    /// The palette's place on the screen (docked: where it shows inside the main window).
    QRect screenGeometry() const;

    /// The main window as the docking rules see it now.
    PaletteFrame frame() const;
    /// A move or resize: the docking rules decide; a request they leave alone is taken as asked.
    void requestGeometry(const QRect& r, bool moves);
    void applyGeometry(const PaletteGeometry& g);
    void setButtonsEnabled(bool on);

signals:
    /// `ModulBtnClick`: button n (1..50) was pressed.
    void moduleClicked(int n);
    /// The system-menu area asked to close the palette.
    void closeRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    enum class Drag { None, Move, ResizeRight, ResizeBottom, ResizeCorner };
    void rearrange();
    Drag edgeAt(QPoint p) const;
    void startDrag(Drag d, QPoint global);
    void dragTo(QPoint global);
    void endDrag();
    void showSystemMenu(QPoint global);

    TfrmZeptor& main_;
    TDlgEditPos pos_ = dpNone;
    int rows_ = 0;
    int columns_ = 0;
    bool creating_ = true;
    QLabel* title_ = nullptr;
    QLabel* sysMenu_ = nullptr;
    std::array<QPushButton*, kPaletteButtons> buttons_{};
    Drag drag_ = Drag::None;
    QPoint grab_;        // Move: the cursor's offset from the top left corner
    QRect dragStart_;    // Resize: the palette's place when the drag began
    QPoint dragFrom_;
};

/// Opens, shows and closes the palette for the editors, and runs the entry of one command
/// (`Eingabe`): a notebook page, a table dialog, or the command at once. Lines go to the active
/// editor through `writeDL`, in order.
class CommandPalette : public QObject {
    Q_OBJECT
public:
    CommandPalette(TfrmZeptor& main, EditorHost& host);
    ~CommandPalette() override;

    /// `frmDlgEdit`: the palette while it is open.
    TfrmDlgEdit* frmDlgEdit() const { return palette_; }
    void open();
    void close();
    /// Shows the palette again (an editor became active).
    void show();
    /// Hides it (and pnlDlgEdit) while another window takes the main window.
    void hide();

    /// `Eingabe`: the entry of command n into the active editor.
    void Eingabe(int n);
    /// Whether `symbol` is defined in the editor's current text or the files it includes, as
    /// the translator would know it.
    bool symbolKnown(TEditForm* editor, const QString& symbol) const;

private:
    void updateButtons();
    void refreshEditorMenus();

    TfrmZeptor& main_;
    EditorHost& host_;
    QPointer<TfrmDlgEdit> palette_;
    bool entering_ = false;
};

/// Makes the palette part of the main window: the editors' hooks, the main window's palette for
/// new and opened editors ("ShowDialogeditor"). Returns it (owned by the main window).
CommandPalette* installCommandPalette(TfrmZeptor& main, EditorHost& host);

} // namespace zeptor
