/*
 * Runs the magnification dialog as a thin view over a MagnificationDialogModel. Typed text and
 * clicks go into the model, which applies the rules, and sync() then copies the model's whole
 * state back to the widgets. The first show activates the model once. OK closes only when the
 * model agrees, the other ways out cancel first, and all of them end in done().
 */
#include "qvxview/curves/ui/tvergroess.h"

#include "common/help.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace qvxview::ui {

namespace {

// Height of both radio groups; setItems() also derives the spacing of the items from it.
constexpr int kGroupHeight = 225;

QFont dialogFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

} // namespace

Tvergroess::Tvergroess(CurveStore& store, MagnificationMemory& memory, QWidget* parent)
    : QDialog(parent), model_(store, memory)
{
    setObjectName(QStringLiteral("vergroess"));
    setFont(dialogFont());
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->move(10, 16);
    label3_ = new QLabel(QStringLiteral("Abszissenposition"), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->move(170, 16);
    group1_ = new QGroupBox(this);
    group1_->setObjectName(QStringLiteral("RadioGroup1"));
    group1_->setGeometry(10, 40, 137, kGroupHeight);
    group2_ = new QGroupBox(this);
    group2_->setObjectName(QStringLiteral("RadioGroup2"));
    group2_->setGeometry(170, 40, 143, kGroupHeight);
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(10, 288, 137, 21);
    edit2_ = new QLineEdit(this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setGeometry(170, 288, 143, 21);
    auto button = [this](const char* name, const QString& text, int y) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(324, y, 85, 27);
        return b;
    };
    ok_ = button("OKBtn", QStringLiteral("OK"), 40);
    ok_->setDefault(true);
    cancel_ = button("CancelBtn", QStringLiteral("Cancel"), 80);
    help_ = button("HelpBtn", QStringLiteral("Help"), 120);

    connect(ok_, &QPushButton::clicked, this, &Tvergroess::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &Tvergroess::reject);
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(model_.helpContext); });
    // textEdited comes only from the user's typing, so the setText() calls in sync() do not write
    // back into the model.
    connect(edit1_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.edit1Text = t; });
    connect(edit2_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.edit2Text = t; });
    sync();
}

// The pointer is good only until setItems() rebuilds the group; an index out of range gives
// nullptr.
QRadioButton* Tvergroess::item1(int i) const
{
    return i >= 0 && i < static_cast<int>(items1_.size()) ? items1_[static_cast<std::size_t>(i)] : nullptr;
}

QRadioButton* Tvergroess::item2(int i) const
{
    return i >= 0 && i < static_cast<int>(items2_.size()) ? items2_[static_cast<std::size_t>(i)] : nullptr;
}

// Rebuilds a group's buttons only when the number or the texts of the items differ, so a sync that
// changes nothing here keeps the existing buttons and pointers to them.
void Tvergroess::setItems(QGroupBox* group, std::vector<QRadioButton*>& buttons, const QStringList& items, int which)
{
    bool same = buttons.size() == static_cast<std::size_t>(items.size());
    for (std::size_t i = 0; same && i < buttons.size(); ++i)
        same = buttons[i]->text() == items[static_cast<int>(i)];
    if (same)
        return;
    for (QRadioButton* b : buttons)
        delete b;
    buttons.clear();
    // The items share the group's height evenly, as a radio group lays them out.
    const int n = static_cast<int>(items.size());
    // With 5 items the step is (225 - 24) / 5 = 40 and a button is 22 high; with 12 items it is 16
    // and the buttons shrink to 16. The test keeps an empty list from dividing by zero.
    const int step = n > 0 ? (kGroupHeight - 24) / n : 0;
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(items[i], group);
        b->setObjectName(QStringLiteral("Item%1").arg(i));
        // With auto-exclusion Qt would refuse to uncheck the last checked button. Here the model's
        // index alone decides, and sync() restores the marks after each click.
        b->setAutoExclusive(false);
        b->setGeometry(8, 18 + i * step, group->width() - 12, std::min(step, 22));
        // A child added to a group that is already visible stays hidden until it is shown.
        b->show();
        connect(b, &QRadioButton::clicked, this, [this, which, i] {
            if (syncing_)
                return;
            // Both texts are handed over first, so that the model handles the click with what the
            // fields show now.
            model_.edit1Text = edit1_->text();
            model_.edit2Text = edit2_->text();
            if (which == 1)
                model_.RadioGroup1Click(i);
            else
                model_.RadioGroup2Click(i);
            sync();
        });
        buttons.push_back(b);
    }
}

void Tvergroess::sync()
{
    syncing_ = true;
    const MagnificationDialogModel& m = model_;
    setWindowTitle(m.caption);
    // The model holds outer sizes: 432 x 346 becomes a client area of 424 x 316.
    setFixedSize(m.width - kFrameWidth, m.height - kFrameHeight);
    label2_->setText(m.label2);
    label2_->adjustSize();
    label3_->setVisible(m.label3Visible);
    label3_->adjustSize();
    group2_->setVisible(m.group2Visible);
    setItems(group1_, items1_, m.group1Items, 1);
    setItems(group2_, items2_, m.group2Items, 2);
    for (std::size_t i = 0; i < items1_.size(); ++i)
        items1_[i]->setChecked(static_cast<int>(i) == m.group1Index);
    for (std::size_t i = 0; i < items2_.size(); ++i)
        items2_[i]->setChecked(static_cast<int>(i) == m.group2Index);
    // Setting an equal text would still move the text cursor and drop the selection.
    if (edit1_->text() != m.edit1Text)
        edit1_->setText(m.edit1Text);
    if (edit2_->text() != m.edit2Text)
        edit2_->setText(m.edit2Text);
    edit1_->setEnabled(m.edit1Enabled);
    edit2_->setEnabled(m.edit2Enabled);
    for (QPushButton* b : {ok_, cancel_, help_})
        b->move(m.buttonsLeft, b->y());
    using Field = MagnificationDialogModel::Field;
    if (m.focus != Field::None) {
        QLineEdit* e = m.focus == Field::Edit1 ? edit1_ : edit2_;
        e->setFocus();
        e->selectAll();
    }
    syncing_ = false;
}

// Runs once per dialog object; a later show, which also comes through showEvent(), leaves the
// user's entries alone.
void Tvergroess::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    model_.FormActivate();
    sync();
}

void Tvergroess::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void Tvergroess::OKBtnClick()
{
    model_.edit1Text = edit1_->text();
    model_.edit2Text = edit2_->text();
    // When the model refuses the entries the dialog stays open, and sync() shows what the model
    // changed, including the field it wants focused.
    if (model_.FormCloseQuery(true))
        accept();
    else
        sync();
}

// Cancel, Esc and the close button all arrive here. The model has to cancel before
// QDialog::reject(), because that calls done() and with it FormClose().
void Tvergroess::reject()
{
    model_.cancel();
    QDialog::reject();
}

// Both accept() and reject() pass through here, so the model's FormClose() runs for either result.
void Tvergroess::done(int r)
{
    model_.FormClose();
    QDialog::done(r);
}

} // namespace qvxview::ui
