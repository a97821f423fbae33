/*
 * Builds the dialog in code and carries texts between its widgets and model_: take() copies the
 * three edit fields into the model, a model command runs, and sync() writes the model's labels,
 * texts and requested focus back. The spin buttons, Korrektur and Speichern follow that order. The
 * first show fills the widgets through FormActivate(). Accepting and rejecting both end in done(),
 * where the model learns that the form closes.
 */
#include "qvxview/analysis/ui/tuefktdlg.h"

#include "common/help.h"
#include "qvxview/curves/checked.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace qvxview::ui {

Tuefktdlg::Tuefktdlg(ModelIdentification& id, QWidget* parent) : QDialog(parent), model_(id)
{
    setObjectName(QStringLiteral("uefktdlg"));
    setWindowTitle(kTransferFunctionCaption);
    // Slot 0 of labels_ stays null, so that the index equals the number in the object name, Label1
    // to Label9.
    for (int n = 1; n <= 9; ++n) {
        labels_[n] = new QLabel(this);
        labels_[n]->setObjectName(QStringLiteral("Label%1").arg(n));
    }
    labels_[1]->setText(QStringLiteral("G (p) ="));
    labels_[2]->setText(QStringLiteral("Ks"));
    labels_[4]->setText(QStringLiteral("Ks = "));
    labels_[5]->setText(QStringLiteral("T ="));
    labels_[7]->setText(QStringLiteral("s"));
    for (int n : {2, 3})
        labels_[n]->setAlignment(Qt::AlignCenter);
    QPalette red = labels_[9]->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    labels_[9]->setPalette(red);

    // Panel1: the formula.
    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::StyledPanel);
    shape1_ = new QFrame(panel1);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setFrameShape(QFrame::HLine);
    shape1_->setLineWidth(2);
    auto* fraction = new QVBoxLayout;
    // The labels were created as children of the dialog; they move into the panel here because the
    // fraction layout has no parent widget yet that could adopt them.
    labels_[2]->setParent(panel1);
    labels_[3]->setParent(panel1);
    fraction->addWidget(labels_[2]);
    fraction->addWidget(shape1_);
    fraction->addWidget(labels_[3]);
    auto* formula = new QHBoxLayout(panel1);
    labels_[1]->setParent(panel1);
    formula->addWidget(labels_[1]);
    formula->addLayout(fraction, 1);

    // Panel2: the three parameter rows.
    auto* panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QGridLayout(panel2);
    // Both tables map a row to a label number, with index 0 unused. Row 2, for example, takes
    // label 5 as its caption and label 7 as its unit; a unit of 0, as in row 1, means the row has
    // none.
    const int captions[4] = {0, 4, 5, 6};
    const int units[4] = {0, 0, 7, 8};
    for (int row = 1; row <= 3; ++row) {
        edits_[row] = new QLineEdit(panel2);
        edits_[row]->setObjectName(QStringLiteral("Edit%1").arg(row));
        // Key presses for the field now pass through eventFilter() before the field sees them.
        edits_[row]->installEventFilter(this);
        spins_[row] = new SpinButton(panel2);
        spins_[row]->setObjectName(QStringLiteral("SpinButton%1").arg(row));
        for (QToolButton* b : {spins_[row]->upButton(), spins_[row]->downButton()})
            b->setFixedSize(18, 11);
        labels_[captions[row]]->setParent(panel2);
        rows->addWidget(labels_[captions[row]], row, 0);
        rows->addWidget(edits_[row], row, 1);
        if (units[row]) {
            labels_[units[row]]->setParent(panel2);
            rows->addWidget(labels_[units[row]], row, 2);
        }
        rows->addWidget(spins_[row], row, 3);
        // take() has to come before spin(): otherwise the step would start from the model's older
        // text, and sync() would then overwrite what the user had typed.
        connect(spins_[row], &SpinButton::upClicked, this, [this, row] {
            take();
            model_.spin(row, true);
            sync();
        });
        connect(spins_[row], &SpinButton::downClicked, this, [this, row] {
            take();
            model_.spin(row, false);
            sync();
        });
    }

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
        // an edit field would then click one of them.
        b->setAutoDefault(false);
        return b;
    };
    ok_ = button("OKBtn", QStringLiteral("OK"));
    cancel_ = button("CancelBtn", QStringLiteral("Cancel"));
    help_ = button("HelpBtn", QStringLiteral("Help"));
    correct_ = button("korrektbtn", QStringLiteral("Korrektur"));
    store_ = button("storebtn", QStringLiteral("Speichern"));
    connect(ok_, &QPushButton::clicked, this, &Tuefktdlg::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &Tuefktdlg::reject);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kTransferFunctionHelpContext); });
    connect(correct_, &QPushButton::clicked, this, &Tuefktdlg::korrektbtnClick);
    connect(store_, &QPushButton::clicked, this, &Tuefktdlg::storebtnClick);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok_, cancel_, help_, correct_, store_})
        buttons->addWidget(b);
    buttons->addStretch(1);

    // Panel3: the hints.
    auto* panel3 = new QFrame(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFrameShape(QFrame::StyledPanel);
    auto* hints = new QHBoxLayout(panel3);
    labels_[9]->setParent(panel3);
    labels_[9]->setWordWrap(true);
    hints->addWidget(labels_[9]);

    auto* left = new QVBoxLayout;
    left->addWidget(panel1);
    left->addWidget(panel2);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(panel3);
    setMinimumWidth(420);
}

// A number outside 1 to 9 gives null, so callers must check the result if their number can be out
// of range.
QLabel* Tuefktdlg::Label(int n) const
{
    return n >= 1 && n <= 9 ? labels_[n] : nullptr;
}

QLineEdit* Tuefktdlg::Edit(int row) const
{
    return row >= 1 && row <= 3 ? edits_[row] : nullptr;
}

SpinButton* Tuefktdlg::Spin(int row) const
{
    return row >= 1 && row <= 3 ? spins_[row] : nullptr;
}

// The texts go over as typed, without parsing or checking; interpreting them is left to the model.
void Tuefktdlg::take()
{
    model_.edit1Text = edits_[1]->text();
    model_.edit2Text = edits_[2]->text();
    model_.edit3Text = edits_[3]->text();
}

// Overwrites the edit fields with the model's texts, so input not yet passed on by take() is lost
// here.
void Tuefktdlg::sync()
{
    const TransferFunctionModel& m = model_;
    labels_[2]->setText(m.label2);
    labels_[3]->setText(m.label3);
    labels_[5]->setText(m.label5);
    labels_[6]->setText(m.label6);
    labels_[7]->setText(m.label7);
    labels_[8]->setText(m.label8);
    labels_[9]->setText(m.label9);
    // The empty entry 0 keeps the index equal to the row number.
    const QString texts[4] = {{}, m.edit1Text, m.edit2Text, m.edit3Text};
    // Unchanged fields are skipped, because setText() would move the cursor to the end and drop
    // the selection and undo history.
    for (int row = 1; row <= 3; ++row)
        if (edits_[row]->text() != texts[row])
            edits_[row]->setText(texts[row]);
    using Field = TransferFunctionModel::Field;
    // Translates the model's focus request into a row number, with 0 for no request. The field is
    // also selected, so that the next key typed replaces its content.
    const int focus = m.focus == Field::Edit1 ? 1 : m.focus == Field::Edit2 ? 2 : m.focus == Field::Edit3 ? 3 : 0;
    if (focus) {
        edits_[focus]->setFocus();
        edits_[focus]->selectAll();
    }
    // The request counts once; left standing, it would pull the focus back to the same field at
    // each later sync().
    model_.focus = Field::None;
}

// The flag lets the model's activation run once per dialog object. A second run would let the
// model and sync() replace the user's entries.
void Tuefktdlg::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    model_.FormActivate();
    sync();
}

// Qt also sends show events when a minimised window is restored, which is why FormActivate()
// guards itself against repeats.
void Tuefktdlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

bool Tuefktdlg::eventFilter(QObject* watched, QEvent* e)
{
    // A comma typed into one of the three fields becomes a point.
    if (e->type() == QEvent::KeyPress)
        for (int row = 1; row <= 3; ++row)
            if (watched == edits_[row] && static_cast<QKeyEvent*>(e)->text() == QStringLiteral(",")) {
                // insert() replaces a selection just as typing does, and returning true swallows
                // the original key, so typing 1,5 leaves 1.5 and not both characters.
                edits_[row]->insert(QStringLiteral("."));
                return true;
            }
    return QDialog::eventFilter(watched, e);
}

void Tuefktdlg::korrektbtnClick()
{
    take();
    runCommand([&] { model_.korrektbtnClick(); });
    sync();
}

// closing_ is set before accept(), so that a reject() arriving after OK no longer runs the model's
// cancel command.
void Tuefktdlg::OKBtnClick()
{
    runCommand([&] { model_.OKBtnClick(); });
    closing_ = true;
    accept();
}

void Tuefktdlg::storebtnClick()
{
    take();
    runCommand([&] { model_.storebtnClick(); });
    sync();
}

// Reached from the Cancel button, from Escape and from closing the window. The flag is set before
// the command runs, so a second call arriving meanwhile does not cancel twice; the base class then
// goes on to done().
void Tuefktdlg::reject()
{
    if (!closing_) {
        closing_ = true;
        runCommand([&] { model_.CancelBtnClick(); });
    }
    QDialog::reject();
}

// QDialog's accept() and reject() both call this, so FormClose() comes after the model's OK or
// cancel command and before the dialog is hidden.
void Tuefktdlg::done(int r)
{
    model_.FormClose();
    QDialog::done(r);
}

} // namespace qvxview::ui
