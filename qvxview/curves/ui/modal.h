#pragma once
// How the evaluation program's own dialogs are run modally. Normally QDialog::exec(); a test
// installs a runner that works the dialog's controls and returns its result.

#include <functional>

class QDialog;

namespace qvxview::ui {

using ModalRunner = std::function<int(QDialog&)>;

/// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
int runModal(QDialog& dialog);
/// Installs a runner (empty: exec); returns the one installed before.
ModalRunner setModalRunner(ModalRunner runner);

} // namespace qvxview::ui
