#pragma once
// The display options dialog of the menu "&Optionen": on the left the measured-value names with
// their column count and storage width ("bckup.cfg" in "ARBEIT" beside Zeptor's run file), on the
// right four general settings saved in the ini file when the program ends. Every control changes
// its setting at once; Cancel keeps what was changed, OK also writes the file.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace qvxview {
struct EvaluationSettings;
}

namespace qvxview::ui {

class Tdlgoptionen : public QDialog {
    Q_OBJECT
public:
    Tdlgoptionen(EvaluationSettings& settings, QWidget* parent = nullptr);

    QComboBox* columnCountBox() const { return columns_; }
    QButtonGroup* storageWidthGroup() const { return width_; }
    QTableWidget* nameGrid() const { return grid_; }
    QCheckBox* curveSelectionBox() const { return curveSelection_; }
    QCheckBox* binarySelectionBox() const { return binarySelection_; }
    QComboBox* fileLengthBox() const { return fileLength_; }
    QComboBox* languageBox() const { return language_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }
    QPushButton* HelpBtn() const { return help_; }

    void OKBtnClick();

private:
    void setColumnCount(int n);

    EvaluationSettings& settings_;
    QComboBox* columns_ = nullptr;
    QButtonGroup* width_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QCheckBox* curveSelection_ = nullptr;
    QCheckBox* binarySelection_ = nullptr;
    QComboBox* fileLength_ = nullptr;
    QComboBox* language_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
};

} // namespace qvxview::ui
