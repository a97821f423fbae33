/*
 * Turns the dialog seam's requests into Qt dialogs and their results back into the seam's values.
 * message() maps buttons in both directions through one table, while openFile() and saveFile()
 * share runFileDialog(), which relies on toQtFilters() keeping the order of the filter pairs. A
 * cancelled file or folder dialog gives an empty string, a cancelled text input an empty optional.
 * The parent is the active window, which may be null.
 */
#include "common/ui/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

namespace ddc {

QStringList toQtFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in pairs of description and patterns, and a description without patterns is
    // dropped: "A|*.x;*.y|B" gives the single entry "A (*.x *.X *.y *.Y)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList pats;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString t = p.trimmed();
            // Qt takes "*.*" literally and would hide names without a dot.
            if (t == QLatin1String("*.*")) {
                pats << QStringLiteral("*");
                continue;
            }
            // The given spelling comes first and repeats are left out: "*.Txt" gives "*.Txt",
            // "*.txt" and "*.TXT", but "*.x" only two patterns.
            for (const QString& v : {t, t.toLower(), t.toUpper()})
                if (!pats.contains(v))
                    pats << v;
        }
        out << parts[i].trimmed() + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (out.isEmpty())
        out << QStringLiteral("* (*)");
    return out;
}

QWidget* QtDialogs::parent() const
{
    return QApplication::activeWindow();
}

int QtDialogs::message(const Message& m)
{
    QMessageBox box(parent());
    QString text = m.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setWindowTitle(m.caption.isEmpty() ? title_ : m.caption);
    switch (m.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    struct Map { int ours; QMessageBox::StandardButton qt; };
    const Map map[] = {{MsgButton::Ok, QMessageBox::Ok},       {MsgButton::Yes, QMessageBox::Yes},
                       {MsgButton::No, QMessageBox::No},       {MsgButton::Cancel, QMessageBox::Cancel},
                       {MsgButton::Abort, QMessageBox::Abort}, {MsgButton::Retry, QMessageBox::Retry},
                       {MsgButton::Ignore, QMessageBox::Ignore}};
    QMessageBox::StandardButtons buttons;
    for (const Map& e : map)
        if (m.buttons & e.ours)
            buttons |= e.qt;
    box.setStandardButtons(buttons);
    const int def = m.defaultButton ? m.defaultButton : firstButton(m.buttons);
    for (const Map& e : map)
        if (e.ours == def)
            box.setDefaultButton(e.qt);
    // Help needs both a context number and a handler. Pressing it ends exec(), so the same box is
    // run again until another button gives the answer.
    QPushButton* help = nullptr;
    if (m.helpContext && help_)
        help = box.addButton(QStringLiteral("Hilfe"), QMessageBox::HelpRole);
    for (;;) {
        box.exec();
        if (help && box.clickedButton() == help) {
            help_(m.helpContext);
            continue;
        }
        break;
    }
    const auto pressed = box.standardButton(box.clickedButton());
    for (const Map& e : map)
        if (e.qt == pressed)
            return e.ours;
    // Reached when the box closed without a button from the table. Cancel is the answer if the
    // message offers it, otherwise the one firstButton() picks.
    return (m.buttons & MsgButton::Cancel) ? int(MsgButton::Cancel) : firstButton(m.buttons);
}

static QString runFileDialog(QWidget* parent, const FileRequest& r, bool save)
{
    QFileDialog dlg(parent, r.caption, r.dir);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only opening with mustExist insists on an existing file; saving has to accept new names.
    dlg.setFileMode(save ? QFileDialog::AnyFile : (r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (save && !r.overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = toQtFilters(r.filter);
    dlg.setNameFilters(filters);
    // filterIndex counts from 1: with three filters, 3 selects filters[2], while 0 or 4 leaves
    // Qt's own choice. The filters must be set before one can be selected.
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
        dlg.selectNameFilter(filters[r.filterIndex - 1]);
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    // Written only after the dialog was accepted, again counted from 1, so a cancel leaves the
    // caller's variable as it was.
    if (r.chosenFilter) {
        const qsizetype i = filters.indexOf(dlg.selectedNameFilter());
        if (i >= 0)
            *r.chosenFilter = static_cast<int>(i + 1);
    }
    return dlg.selectedFiles().first();
}

QString QtDialogs::openFile(const FileRequest& r)
{
    return runFileDialog(parent(), r, false);
}

QString QtDialogs::saveFile(const FileRequest& r)
{
    return runFileDialog(parent(), r, true);
}

QString QtDialogs::chooseDirectory(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent(), caption, dir, QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
}

std::optional<QString> QtDialogs::inputText(const InputRequest& r)
{
    // The text is empty after a cancel as well as after an accepted empty entry; only this flag
    // tells them apart.
    bool ok = false;
    QString v = QInputDialog::getText(parent(), r.caption, r.prompt, QLineEdit::Normal, r.value, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace ddc
