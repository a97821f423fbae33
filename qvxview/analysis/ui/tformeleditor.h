#pragma once
// The formula editor window "Formeleditor": an MDI child of the main window (at most one), opened
// by the curve window's "Form&eleditor". It shows the FormulaEditorModel, which holds the formula
// for the whole program run, and hands every button, list and edit event to it.
//
// Layout, client area 480 x 260 of a 488 x 290 window: the formula line across the top, the curve
// list (97 wide, 423 while it lists the stored formulas) at the left, the operators, "Konstante",
// "C", "CA" and the value edit beside it, the two columns of the function group, the four bit
// buttons at the right, and the hint line (or the check box "Zwischenergebnisse speichern") at
// the bottom. Its menus "Datei" ("Anderes Bild", "Ende") and "Reset" join the main window's menu
// bar while it is active.

#include "qvxview/analysis/formulaeditor.h"
#include "qvxview/curves/ui/childmenus.h"
#include "qvxview/curves/ui/menuitems.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPushButton;
class QToolButton;

namespace qvxview::ui {

class TMainForm;

class TFormeleditor : public QWidget, public ChildMenus {
    Q_OBJECT
public:
    /// The window's outer size and where it stands relative to the main window's client area.
    static constexpr int kWidth = 488;
    static constexpr int kHeight = 290;
    static constexpr int kRightDistance = 500;
    static constexpr int kBottomDistance = 350;

    TFormeleditor(FormulaEditorModel& model, TMainForm& main);
    ~TFormeleditor() override;

    FormulaEditorModel& model() { return model_; }
    QMdiSubWindow* subWindow() const;

    // Parts by component name, for tests and the layout.
    QLineEdit* gleichungedit() const { return formula_; }
    QLineEdit* werteingabeedit() const { return value_; }
    QListWidget* kurvenliste() const { return list_; }
    QLabel* hinweislbl() const { return hint_; }
    QCheckBox* zwergbox() const { return zwerg_; }
    /// The button of a control ("plusbtn" ... "closebtn").
    QAbstractButton* button(EditorControl c) const;
    QAction* item(const QString& name) const { return menu_.item(name); }
    QList<QAction*> childMenuBarActions() const override { return menuBar_; }

    /// Shows the model's view.
    void sync();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class Host;

    void build();
    void activated(QMdiSubWindow* w);
    void listReleased(QPoint pos);
    template <class F>
    void act(F&& f);

    FormulaEditorModel& model_;
    TMainForm& main_;
    std::unique_ptr<Host> host_;
    MenuItems menu_;
    QList<QAction*> menuBar_;
    QLineEdit* formula_ = nullptr;
    QLineEdit* value_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* hint_ = nullptr;
    QCheckBox* zwerg_ = nullptr;
    std::array<QAbstractButton*, kEditorControlCount> buttons_{};
    QPointer<QMdiSubWindow> lastActive_;
    int focusSeen_ = -1;
    bool placed_ = false;
    bool syncing_ = false;
};

/// Opens the one formula editor: shows the existing window, or creates one (488 x 290) in the main
/// window's MDI area.
class FormulaEditorWindows : public QObject {
    Q_OBJECT
public:
    explicit FormulaEditorWindows(TMainForm& main);
    ~FormulaEditorWindows() override;

    FormulaEditorModel& model() { return *model_; }
    /// A new editor window (not yet in an MDI child).
    TFormeleditor* createWindow();
    /// "Form&eleditor".
    void open();
    /// The open editor, nullptr when there is none.
    TFormeleditor* window() const { return window_; }

private:
    TMainForm& main_;
    std::unique_ptr<FormulaEditorModel> model_;
    QPointer<TFormeleditor> window_;
};

/// Installs "Form&eleditor" into the curve windows of the main window; the returned object belongs
/// to the main window.
FormulaEditorWindows* installFormulaEditor(TMainForm& main);

} // namespace qvxview::ui
