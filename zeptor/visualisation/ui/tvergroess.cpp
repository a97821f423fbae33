/*
 * Presents a time axis's scale and zero line as two radio groups with an edit each, while model_
 * holds the state and the rules. Choosing an item passes it to the model, and show() then rewrites
 * the form from the model, down to the window height. OK hands over both edit texts and closes the
 * dialog once the model raises no refusal; cancelling tells the model before closing. vergrinit()
 * runs all this modally on the caller's axis.
 */
#include "zeptor/visualisation/ui/tvergroess.h"

#include "common/dialogs.h"
#include "common/help.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace zeptor {

namespace {
constexpr int kEditTop = 214;
constexpr int kWidth = 424;
} // namespace

int Tvergroess::cutHeight()
{
    // The window's height "top of the magnification edit + 20" holds its frame too: the client
    // area ends above the edits.
    return kEditTop - 10;
}

Tvergroess::Tvergroess(TimeAxis& axis, const std::array<int, 5>& XAchsenFeld, QWidget* parent)
    : QDialog(parent), model_(axis, XAchsenFeld)
{
    setObjectName(QStringLiteral("vergroess"));
    setWindowTitle(QStringLiteral("Normierung"));
    setFixedSize(kWidth, kFullHeight);

    // Builds one radio group and hands its button group back through g. The button id is the
    // item's index, which is what the model takes and returns, so the order of the item list
    // matters. Item 3, for example, sits at y = 22 + 25 * 3 = 97 inside the box.
    auto group = [this](const char* name, const QString& title, const QStringList& items, QRect at, QButtonGroup*& g) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(at);
        g = new QButtonGroup(this);
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items[i], box);
            b->setObjectName(QString::fromLatin1(name) + QString::number(i));
            b->setGeometry(12, 22 + 25 * i, at.width() - 20, 22);
            g->addButton(b, i);
        }
        return box;
    };
    vergroess_ = group("rgrVergroess", QStringLiteral("Vergr\u00f6\u00dferung"), NormDialogModel::magnificationItems(),
                       QRect(8, 8, 140, 200), vergrItems_);
    abszpos_ = group("rgrAbszpos", QStringLiteral("Abszissenposition"), NormDialogModel::abscissaItems(),
                     QRect(156, 8, 160, 200), abszItems_);
    edtVergroess_ = new QLineEdit(this);
    edtVergroess_->setObjectName(QStringLiteral("edtVergroess"));
    edtVergroess_->setGeometry(8, kEditTop, 140, 24);
    edtAbszpos_ = new QLineEdit(this);
    edtAbszpos_->setObjectName(QStringLiteral("edtAbszpos"));
    edtAbszpos_->setGeometry(156, kEditTop, 160, 24);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setGeometry(328, 16, 88, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    cancel_->setGeometry(328, 52, 88, 28);
    auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    help->setGeometry(328, 88, 88, 28);
    connect(ok_, &QPushButton::clicked, this, &Tvergroess::accept);
    connect(cancel_, &QPushButton::clicked, this, &Tvergroess::reject);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContents(); });
    // idClicked comes from clicks, not from setChecked(), so show() can check buttons without
    // calling the choose methods again.
    connect(vergrItems_, &QButtonGroup::idClicked, this, &Tvergroess::chooseMagnification);
    connect(abszItems_, &QButtonGroup::idClicked, this, &Tvergroess::chooseAbscissa);

    model_.activate();
    show(model_);
    focusEdit(model_.focus);
    // Centres the window at the height show() has just set. On an available area of 1920 x 1040 at
    // the origin, a window of 424 x 256 moves to (959 - 211, 519 - 127) = (748, 392).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// Copies the model into the widgets and overwrites what is in the edits, so typed text that must
// survive has to be in the model first. An item without a button leaves the group's check as it
// was.
void Tvergroess::show(const NormDialogModel& m)
{
    if (QAbstractButton* b = vergrItems_->button(m.magnificationItem))
        b->setChecked(true);
    if (QAbstractButton* b = abszItems_->button(m.abscissaItem))
        b->setChecked(true);
    edtVergroess_->setText(m.magnificationText);
    edtVergroess_->setEnabled(m.magnificationEnabled);
    edtAbszpos_->setText(m.abscissaText);
    edtAbszpos_->setEnabled(m.abscissaEnabled);
    setFixedHeight(m.fullHeight ? kFullHeight : cutHeight());
}

void Tvergroess::focusEdit(NormDialogModel::Focus f)
{
    QLineEdit* e = f == NormDialogModel::Focus::Magnification ? edtVergroess_
                   : f == NormDialogModel::Focus::Abscissa    ? edtAbszpos_
                                                              : nullptr;
    if (!e)
        return;
    e->setFocus();
    e->selectAll();
}

// The constructor sets the focus while the window is still hidden, so it is set again at the first
// showing. The flag keeps later showings from moving the user's focus and selection.
void Tvergroess::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!shownOnce_) {
        shownOnce_ = true;
        focusEdit(model_.focus);
    }
}

void Tvergroess::chooseMagnification(int item)
{
    // Saved before show(), which would otherwise replace the typed magnification with the model's
    // older text.
    model_.magnificationText = edtVergroess_->text();
    model_.chooseMagnification(item);
    show(model_);
    if (item == 0)
        focusEdit(NormDialogModel::Focus::Magnification);
}

void Tvergroess::chooseAbscissa(int item)
{
    model_.chooseAbscissa(item);
    show(model_);
    if (item == 0)
        focusEdit(NormDialogModel::Focus::Abscissa);
}

void Tvergroess::accept()
{
    model_.magnificationText = edtVergroess_->text();
    model_.abscissaText = edtAbszpos_->text();
    // A refusal leaves the dialog open, with the focus and selection on the edit the model names,
    // so the user can type over the entry at once.
    if (const std::optional<NormDialogModel::Refusal> r = model_.ok()) {
        ddc::showMessage(r->text, ddc::MsgIcon::Information);
        focusEdit(r->focus);
        return;
    }
    QDialog::accept();
}

// Escape and the window's close button also arrive here through QDialog, so the model hears of
// those ways out as well.
void Tvergroess::reject()
{
    model_.cancel();
    QDialog::reject();
}

bool vergrinit(TimeAxis& axis, const std::array<int, 5>& XAchsenFeld, QWidget* parent)
{
    Tvergroess vergroess(axis, XAchsenFeld, parent);
    // The dialog's result is not passed on: the caller finds the outcome in axis, which has to
    // outlive the modal loop.
    vergroess.exec();
    return true;
}

} // namespace zeptor
