#pragma once
// The production dialog seam: Qt message boxes and Qt's own file dialogs.

#include "common/dialogs.h"

#include <functional>

class QWidget;

namespace ddc {

class QtDialogs : public DialogSeam {
public:
    /// `title`: caption of message boxes that bring none of their own (the program's title).
    explicit QtDialogs(QString title) : title_(std::move(title)) {}

    int message(const Message& m) override;
    QString openFile(const FileRequest& r) override;
    QString saveFile(const FileRequest& r) override;
    QString chooseDirectory(const QString& caption, const QString& dir) override;
    std::optional<QString> inputText(const InputRequest& r) override;

    /// Where help buttons of message boxes go (context number).
    void setHelpHandler(std::function<void(int)> h) { help_ = std::move(h); }

private:
    QWidget* parent() const;
    QString title_;
    std::function<void(int)> help_;
};

/// A filter text of the dialog seam "A (*.x)|*.x;*.y|B|*.z" as Qt name filters "A (*.x) (*.x *.X *.y *.Y)";
/// each pattern is offered in lower and upper case, so ".B7" and ".b7" files both show.
QStringList toQtFilters(const QString& filter);

} // namespace ddc
