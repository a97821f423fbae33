#pragma once
// The button row of Qvxview's small dialogs: OK (the default button), Cancel and Help, right-
// aligned, with the component names the dialogs use throughout.

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace qvxview::ui {

struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr; // null without Cancel
    QPushButton* help = nullptr;
    QHBoxLayout* row = nullptr;
};

DialogButtons makeDialogButtons(QWidget* parent, bool withCancel = true);

} // namespace qvxview::ui
