#pragma once
// Tabulon's two dialogs: the range of the picture export and the curve's width and colour.

#include "tabulon/tabulonlogic.h"

#include <QColor>
#include <QDialog>

class QSpinBox;
class QComboBox;

namespace ddc {
class TSpinEditNew;
}

namespace tabulon {

/// "Bereichsauswahl": first and last value of at most 1200 values. Each value follows the
/// other's limits; a field takes any number while it is typed in and applies its limits, with a
/// message, when it is left or OK is pressed (a corrected value keeps the dialog open).
class TBereichDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBereichDlg(QWidget* parent = nullptr);
    void setRange(int first, int last);
    int first() const;
    int last() const;
    ddc::TSpinEditNew* firstEdit() const { return first_; }
    ddc::TSpinEditNew* lastEdit() const { return last_; }
    void accept() override;

private:
    void applyLimits(const RangeLimits& r);
    ddc::TSpinEditNew* first_;
    ddc::TSpinEditNew* last_;
    RangeLimits limits_{0, kBlockWords - 1, 0, kTableRows - 1};
};

/// "Kurvendarstellung": width 1..4 and one of ten colours.
class TKurvenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKurvenDlg(QWidget* parent = nullptr);
    int curveWidth() const;
    QColor curveColour() const;
    /// Selects "Lime" while the colour box still shows its initial text.
    void prepare();
    QComboBox* colourBox() const { return colours_; }
    QSpinBox* widthEdit() const { return width_; }

    struct NamedColour {
        const char* name;
        QColor colour;
    };
    static const std::vector<NamedColour>& palette();

private:
    QSpinBox* width_;
    QComboBox* colours_;
};

} // namespace tabulon
