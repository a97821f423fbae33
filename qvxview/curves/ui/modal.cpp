/*
 * Sends modal dialogs through one replaceable function shared by the whole program, with
 * QDialog::exec() as the fallback while that function is empty.
 */
#include "qvxview/curves/ui/modal.h"

#include <QDialog>

#include <utility>

namespace qvxview::ui {

namespace {
ModalRunner& runner()
{
    static ModalRunner r;
    return r;
}
} // namespace

int runModal(QDialog& dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner r)
{
    return std::exchange(runner(), std::move(r));
}

} // namespace qvxview::ui
