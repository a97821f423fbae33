#pragma once
// The binary display "Logische Geräte": an MDI child of the main window on one slot (its tag)
// showing one curve as the 16 bit traces of a device word (qvxview/curves/binarydisplay.h), with
// its cursor line and readout band, the switch between overview and zoom on Enter, thin or bold
// traces and the bitmap export.

#include "qvxview/curves/binarydisplay.h"
#include "qvxview/curves/ui/menuitems.h"
#include "qvxview/curves/ui/slotwindow.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QMdiSubWindow;

namespace qvxview::ui {

class GraphImage;
class TMainForm;

class TLG_darst : public QWidget, public SlotWindow {
    Q_OBJECT
public:
    /// FormbinCreate: "Bild laden" off, the arrangement items on, thin traces; the traces are built
    /// at the first activation.
    TLG_darst(TMainForm& main, int slot);
    ~TLG_darst() override;

    int Tag() const override { return tag_; }
    QList<QAction*> childMenuBarActions() const override { return menuBar_; }
    QMdiSubWindow* subWindow() const override;

    GraphImage* Imagebin() const { return image_; }
    QImage picture() const;
    QWidget* Panelbin() const { return panel_; }
    QLabel* Label9() const { return label9_; }
    QLabel* Label10() const { return label10_; }
    QLabel* Label11() const { return label11_; }
    QAction* item(const QString& name) const { return menu_.item(name); }
    /// True once the window closed (it is freed at the next turn of the event loop).
    bool closed() const { return closed_; }
    const BinaryDisplay& display() const { return display_; }
    int cursorColumn() const;
    void setCursorColumn(int left);
    /// True until the traces are built.
    bool buildPending() const { return buildPending_; }

    /// The first activation builds the traces of the slot's current curve.
    void FormbinActivate();
    /// Shows the slot's current curve: caption, overview, traces, readout (also for a window that
    /// is open already).
    void showCurrentCurve();
    void ShowBinaryCursorValues();
    void FormbinKeyDown(int key, Qt::KeyboardModifiers modifiers);
    /// Enter switches between the overview and the zoom.
    void FormbinKeyPress(QChar key);
    void Kurveneinfach1Click();
    void Kurvenfett1Click();
    void Exportieren1Click();
    /// "Ende" ends the program.
    void Ende1Click();
    void runHandler(const QString& name);
    /// The export picture: the plot, the readout band with its three texts, the cursor line and a
    /// frame.
    QImage RenderBinaryBitmap() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenus();
    void takeSlot();
    void layoutParts();
    void draw();

    TMainForm& main_;
    int tag_;
    BinaryDisplay display_;
    GraphImage* image_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* label11_ = nullptr;
    MenuItems menu_;
    QList<QAction*> menuBar_;
    bool buildPending_ = true;
    bool dragging_ = false;
    bool closed_ = false;
};

} // namespace qvxview::ui
