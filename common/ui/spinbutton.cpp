/*
 * Stacks an up and a down arrow button without a gap and passes their clicks on as upClicked and
 * downClicked. No number is handled here; the receiver decides what a click changes.
 */
#include "common/ui/spinbutton.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace ddc {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent)
{
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("Up"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("Down"));
    down_->setArrowType(Qt::DownArrow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        // A tool button's own size policy is fixed; expanding both ways lets the two fill the
        // width and share the height.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, &SpinButton::upClicked);
    connect(down_, &QToolButton::clicked, this, &SpinButton::downClicked);
}

} // namespace ddc
