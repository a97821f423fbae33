#pragma once
// A spin field for whole numbers that enforces its limits when the focus leaves it: a value below
// MinValue becomes MinValue, one above MaxValue becomes MaxValue, each after a message, and the
// focus returns to the field. Equal limits mean no limits. A text that is no number counts as
// MinValue. A typed comma becomes a point (the decimal separator of every numeric field).
//
// The field itself accepts any 32-bit value while it is edited; only leaving it applies the limits.

#include <QSpinBox>

namespace ddc {

class TSpinEditNew : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEditNew(QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void setMinValue(int v) { min_ = v; }
    void setMaxValue(int v) { max_ = v; }
    int Value() const { return value(); }
    void setValue(int v) { QSpinBox::setValue(v); }

    /// What leaving the field does (also run by focusOutEvent): limits the value; true when it
    /// had to be changed.
    bool checkLimits();

    static const QString kBelowMinimumText;
    static const QString kAboveMaximumText;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int min_ = 0;
    int max_ = 0;
    bool checking_ = false;
};

} // namespace ddc
