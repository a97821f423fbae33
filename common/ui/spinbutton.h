#pragma once
// Two small arrow buttons, up over down, as one control (the spin buttons beside a value).

#include <QWidget>

class QToolButton;

namespace ddc {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    /// The buttons are named "Up" and "Down" and fill the control.
    explicit SpinButton(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void upClicked();
    void downClicked();

private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

} // namespace ddc
