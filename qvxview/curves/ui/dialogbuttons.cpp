/*
 * Creates the buttons as children of the given parent and lines them up in a layout that has no
 * owner yet, so the caller must add row to a layout of its own.
 */
#include "qvxview/curves/ui/dialogbuttons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace qvxview::ui {

DialogButtons makeDialogButtons(QWidget* parent, bool withCancel)
{
    DialogButtons b;
    b.ok = new QPushButton(QStringLiteral("OK"), parent);
    b.ok->setObjectName(QStringLiteral("OKBtn"));
    b.ok->setDefault(true);
    if (withCancel) {
        b.cancel = new QPushButton(QStringLiteral("Cancel"), parent);
        b.cancel->setObjectName(QStringLiteral("CancelBtn"));
    }
    b.help = new QPushButton(QStringLiteral("Help"), parent);
    b.help->setObjectName(QStringLiteral("HelpBtn"));
    b.row = new QHBoxLayout;
    b.row->addStretch(1);
    b.row->addWidget(b.ok);
    // The pointer stays null without Cancel, so callers must test it too.
    if (b.cancel)
        b.row->addWidget(b.cancel);
    b.row->addWidget(b.help);
    return b;
}

} // namespace qvxview::ui
