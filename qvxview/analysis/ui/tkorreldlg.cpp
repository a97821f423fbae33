/*
 * Lets the user pick two curves and a target, with every rule left to model_. Clicks and typed
 * characters go to the model first, and sync() then rewrites prompt, line and selection from it,
 * so the widgets hold no state of their own. Each way of ending the dialog passes through done(),
 * which closes the model. The two free functions run the dialog modally and register it with the
 * main window.
 */
#include "qvxview/analysis/ui/tkorreldlg.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tmainform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace qvxview::ui {

TKorrelDlg::TKorrelDlg(const QStringList& curveNames, int operationKind, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KorrelDlg"));
    setWindowTitle(QStringLiteral("Korrelation"));
    setFixedSize(380, 216);

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1_->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    label1_->setFont(bold);
    label1_->setGeometry(10, 8, 360, 20);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setGeometry(10, 34, 170, 140);

    auto button = [this](const char* name, const QString& caption, int y) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(200, y, 90, 25);
        // Without this, a focused button would become the default and take the Enter key from OK.
        b->setAutoDefault(false);
        return b;
    };
    ok_ = button("OKBtn", QStringLiteral("OK"), 34);
    ok_->setDefault(true);
    cancel_ = button("CancelBtn", QStringLiteral("Cancel"), 64);
    help_ = button("HelpBtn", QStringLiteral("Help"), 94);
    korrekt_ = button("korrektbtn", QStringLiteral("Korrektur"), 149);

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(10, 184, 360, 22);
    // Every change of the line goes through the model: no context menu, no drops.
    edit1_->setContextMenuPolicy(Qt::NoContextMenu);
    edit1_->setAcceptDrops(false);
    edit1_->installEventFilter(this);

    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListBox1Click(list_->row(item)); });
    connect(ok_, &QPushButton::clicked, this, &TKorrelDlg::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &TKorrelDlg::reject);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpContext); });
    connect(korrekt_, &QPushButton::clicked, this, &TKorrelDlg::korrektbtnClick);

    // The model has to be activated first, since the list entries and everything sync() shows are
    // read from it.
    model_.activate(curveNames, operationKind);
    list_->addItems(model_.listEntries());
    sync();
}

// runCorrelationDialog() calls this after done() has closed the model and emptied the list, so it
// reads the model only, and these four values must outlast model_.close().
CorrelationChoice TKorrelDlg::choice() const
{
    CorrelationChoice c;
    c.first = model_.first();
    c.second = model_.second();
    c.target = model_.targetPosition();
    c.targetName = model_.targetName();
    return c;
}

void TKorrelDlg::sync()
{
    label1_->setText(model_.prompt());
    edit1_->setReadOnly(model_.lineReadOnly());
    edit1_->setText(model_.formulaLine());
    {
        // Setting the row from code would otherwise send out selection signals as if the user had
        // moved it.
        const QSignalBlocker block(list_);
        if (model_.selectedRow() < 0)
            list_->clearSelection();
        else
            list_->setCurrentRow(model_.selectedRow());
    }
    if (model_.lineWantsFocus()) {
        edit1_->setFocus();
        if (!model_.lineReadOnly())
            edit1_->setCursorPosition(static_cast<int>(edit1_->text().size()));
    }
}

void TKorrelDlg::ListBox1Click(int row)
{
    model_.clickEntry(row);
    sync();
}

void TKorrelDlg::korrektbtnClick()
{
    model_.reset();
    sync();
}

void TKorrelDlg::OKBtnClick()
{
    // Without a target name the dialog stays open, without a message.
    if (model_.canClose(true))
        accept();
}

// Accept and reject both end here, so the model is closed exactly where the result is set,
// whichever button was used.
void TKorrelDlg::done(int r)
{
    model_.close();
    list_->clear();
    QDialog::done(r);
}

bool TKorrelDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edit1_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        // Enter, Tab and Escape carry no printable text and fall through to the normal handling,
        // so OK and Cancel still work from the line. Backspace is tested by key and handed on as
        // character 8.
        if (k->key() == Qt::Key_Backspace || (!text.isEmpty() && text.at(0).isPrint())) {
            const QChar c = k->key() == Qt::Key_Backspace ? QChar(8) : text.at(0);
            if (const std::optional<QString> message = model_.typeCharacter(c))
                ddc::showMessage(*message, ddc::MsgIcon::Information);
            sync();
            // sync() has already put the new line into the field; passing the key on would enter
            // the character a second time.
            return true;
        }
        // Edits other than typing at the end of the line are not taken.
        if (k->key() == Qt::Key_Delete || k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut) ||
            k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo) || k->matches(QKeySequence::DeleteEndOfWord) ||
            k->matches(QKeySequence::DeleteStartOfWord) || k->matches(QKeySequence::DeleteEndOfLine))
            return true;
    }
    // Keys that change nothing, such as the arrows, still reach the line.
    return QDialog::eventFilter(watched, e);
}

void TKorrelDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(kHelpContext);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The dialog lives on the stack, so the choice is copied out before it is destroyed. Any end other
// than OK gives an empty result, which the caller must tell apart from a choice.
std::optional<CorrelationChoice> runCorrelationDialog(TMainForm& main, Tgraf& window, int operationKind)
{
    TKorrelDlg dlg(window.slot().loadedCurveNames(), operationKind, &main);
    if (runModal(dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.choice();
}

void installCorrelationDialog(TMainForm& main)
{
    // The lambda keeps a reference to main, so it must not be called after the main window is
    // gone.
    main.setCorrelationDialog(
        [&main](Tgraf& window, int operationKind) { return runCorrelationDialog(main, window, operationKind); });
}

} // namespace qvxview::ui
