#pragma once
// The copy dialog "Kurven kopieren", "Kurven einfügen (ab Cursor)" or "Kurven neu sortieren": the
// pictures (copy and join), the source picture's curves and the target list of two columns; the
// buttons ">" and ">>" take curves, "<" and "<<" give them back. The rules live in CopyMapModel;
// the form shows its state. The caller reads the model's copy map after OK.
//
// Layout (client area): copy and join 420 x 236 with the picture list at x 10, the source list at
// x 140, the four buttons at x 263 and the target grid at x 297; sort 300 wide with the source
// list ("Alt") at x 10, ">" and "<" at x 133, the grid ("Neu") at x 167, Help, Cancel and OK at
// x 10, 105 and 200.

#include "qvxview/curves/curvecopy.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace qvxview::ui {

class TcopyDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCopyWidth = 420;
    static constexpr int kSortWidth = 300;
    static constexpr int kHeight = 236;
    static constexpr int kColumnWidth = 55;

    TcopyDlg(CurveStore& store, CopyMapModel::Mode mode, QWidget* parent = nullptr);

    CopyMapModel& model() { return model_; }

    QLabel* Label1() const { return label1_; }
    QListWidget* fensterlist() const { return pictures_; }
    QLabel* SrcLabel() const { return srcLabel_; }
    QListWidget* SrcList() const { return source_; }
    QLabel* DstLabel() const { return dstLabel_; }
    QTableWidget* StringGrid1() const { return grid_; }
    QPushButton* IncludeBtn() const { return include_; }
    QPushButton* IncAllBtn() const { return includeAll_; }
    QPushButton* ExcludeBtn() const { return exclude_; }
    QPushButton* ExAllBtn() const { return excludeAll_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* HelpBtn() const { return help_; }

    /// Arranges itself for the mode (once per use).
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layout();
    void sync();
    void sourceSelectionChanged();
    void gridRowChosen(int row);

    CopyMapModel model_;
    QLabel* label1_ = nullptr;
    QListWidget* pictures_ = nullptr;
    QLabel* srcLabel_ = nullptr;
    QListWidget* source_ = nullptr;
    QLabel* dstLabel_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* include_ = nullptr;
    QPushButton* includeAll_ = nullptr;
    QPushButton* exclude_ = nullptr;
    QPushButton* excludeAll_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    bool activated_ = false;
    bool syncing_ = false;
};

} // namespace qvxview::ui
