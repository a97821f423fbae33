#pragma once
// Tabulon's main window "LGBAD-Editor": the value list, the value and mean edits, the number
// representation, the diagram, and the file, edit, view and solar-evaluation menus.

#include "tabulon/tabulonlogic.h"

#include <QMainWindow>

#include <map>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QGroupBox;

namespace tabulon {

class DiagramView;
class TBereichDlg;
class TKurvenDlg;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    BlockDocument& document() { return doc_; }
    TDiagram& diagram() { return diagram_; }
    ValueTable& table() { return table_; }
    Representation representation() const { return rep_; }

    // Menu commands (also reached by tests).
    void NeuClick();
    void OeffnenClick();
    void SpeichernClick();
    void SpeichernUnterClick();
    void GrafikSpeichernClick();
    void KurvendarstellungClick();
    void SolarEvaluate(SolarKind kind);
    void SolarSave(SolarKind kind);
    void setRepresentation(Representation r);
    /// Opens a block file directly (command line).
    void openFile(const QString& path);

    QListWidget* list() const { return list_; }
    QLineEdit* valueEdit() const { return valueEdit_; }
    QLineEdit* meanEdit() const { return meanEdit_; }
    QLineEdit* solarCountEdit() const { return solarEdit_; }
    DiagramView* diagramView() const { return view_; }
    QScrollArea* scrollBox() const { return scroll_; }
    QAction* action(const QString& name) const;
    TBereichDlg* rangeDialog() const { return rangeDlg_; }
    TKurvenDlg* curveDialog() const { return curveDlg_; }

    /// Selected list indices in ascending order.
    std::vector<int> selectedIndices() const;
    /// Stores the value edit's text into the selected entries (as on leaving a modified edit).
    void CommitEdit();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    bool askSave();                // false: the command is cancelled
    bool saveAs();
    void ResetView();
    void UpdateMenus();
    void FillList();
    void refreshLine(int index);
    void ComputeMean();
    void MarkSelection();
    void selectOnly(int index);
    void showFocusedValue();
    void listMoved();
    void applyLayout();
    void zoom(bool in);
    QString askFileName(const QString& caption, const QString& filter, const QString& preset);

    BlockDocument doc_;
    TDiagram diagram_;
    ValueTable table_;
    Representation rep_ = Representation::Festkommazahl;
    int SolarFileCount = 1;
    bool meanShown_ = false;
    bool editModified_ = false;
    QString shownText_;     // what showFocusedValue put into the value edit
    QString solarFile_;     // the last day file of the last solar evaluation
    bool editChanged() const;

    QListWidget* list_;
    QLabel* valueLabel_;
    QLineEdit* valueEdit_;
    QLabel* meanLabel_;
    QLineEdit* meanEdit_;
    QLabel* solarLabel_;
    QLineEdit* solarEdit_;
    QGroupBox* repBox_;
    QButtonGroup* repGroup_;
    QScrollArea* scroll_;
    DiagramView* view_;
    QPushButton* plus_;
    QPushButton* minus_;
    TBereichDlg* rangeDlg_;
    TKurvenDlg* curveDlg_;
    std::map<QString, QAction*> actions_;
};

} // namespace tabulon
