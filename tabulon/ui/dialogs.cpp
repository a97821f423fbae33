/*
 * Builds the two modal forms and keeps their fields consistent. In the range dialog each value
 * change recomputes the shared limits_ and hands them to both fields, and accept() checks the
 * fields before closing. The curve dialog ties combo box rows to palette entries by position.
 * Callers use setRange() or prepare() before exec() and read the getters afterwards.
 */
#include "tabulon/ui/dialogs.h"

#include "common/ui/tspineditnew.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tabulon {

TBereichDlg::TBereichDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Bereichsauswahl"));
    auto* text = new QLabel(QStringLiteral("Wählen Sie einen Bereich von maximal 1200 Werten aus, die in der Grafikdatei gespeichert werden sollen!"));
    text->setWordWrap(true);
    first_ = new ddc::TSpinEditNew;
    last_ = new ddc::TSpinEditNew;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Erster Wert:"), first_);
    form->addRow(QStringLiteral("Letzter Wert:"), last_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addLayout(form);
    lay->addWidget(buttons);
    // Limits and start values are set before the handlers are connected, so these first calls do
    // not recompute limits_.
    applyLimits(limits_);
    first_->setValue(0);
    last_->setValue(kTableRows - 1);
    connect(first_, &QSpinBox::valueChanged, this, [this](int f) { applyLimits(LimitsForFirst(f, limits_)); });
    connect(last_, &QSpinBox::valueChanged, this, [this](int l) { applyLimits(LimitsForLast(l, limits_)); });
}

void TBereichDlg::applyLimits(const RangeLimits& r)
{
    // Stored before the fields are touched, so a change handler that runs meanwhile starts from
    // the new limits.
    limits_ = r;
    first_->setMinValue(r.firstMin);
    first_->setMaxValue(r.firstMax);
    last_->setMinValue(r.lastMin);
    last_->setMaxValue(r.lastMax);
}

void TBereichDlg::accept()
{
    // Both, in this order: the first value's correction moves the last value's limits.
    const bool firstChanged = first_->checkLimits();
    // Each result goes into a variable because joining the two calls with || would skip the second
    // check once the first had corrected its field.
    const bool lastChanged = last_->checkLimits();
    if (firstChanged || lastChanged)
        return;
    QDialog::accept();
}

void TBereichDlg::setRange(int first, int last)
{
    // Opens both fields to the whole block first; otherwise the limits left by the previous range
    // could hold back the new values.
    applyLimits({0, kBlockWords - 1, 0, kBlockWords - 1});
    first_->setValue(first);
    last_->setValue(last);
    // The limits for the first value feed those for the last, so the outcome reflects both. The
    // values are read back from the fields, not taken from the arguments.
    applyLimits(LimitsForLast(last_->value(), LimitsForFirst(first_->value(), limits_)));
}

int TBereichDlg::first() const
{
    return first_->value();
}

int TBereichDlg::last() const
{
    return last_->value();
}

const std::vector<TKurvenDlg::NamedColour>& TKurvenDlg::palette()
{
    // The order matters: rows are added to the combo box in this order, curveColour() indexes by
    // row, and prepare() selects entry 4. A colour inserted ahead of Lime would shift that
    // default.
    static const std::vector<NamedColour> p = {
        {"Aqua", QColor(0, 255, 255)},   {"Schwarz", QColor(0, 0, 0)},     {"Fuchsia", QColor(255, 0, 255)},
        {"Grün", QColor(0, 128, 0)},     {"Lime", QColor(0, 255, 0)},      {"Braun", QColor(128, 0, 0)},
        {"Olivgrün", QColor(128, 128, 0)}, {"Purpur", QColor(128, 0, 128)}, {"Rot", QColor(255, 0, 0)},
        {"Weiß", QColor(255, 255, 255)},
    };
    return p;
}

TKurvenDlg::TKurvenDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kurvendarstellung"));
    width_ = new QSpinBox;
    width_->setRange(1, 4);
    width_->setValue(1);
    width_->findChild<QLineEdit*>()->setReadOnly(true); // typing disabled, arrows only
    colours_ = new QComboBox;
    // Editable so that the box can show a text that is no item; the read-only line edit still
    // prevents typing.
    colours_->setEditable(true);
    colours_->lineEdit()->setReadOnly(true);
    for (const auto& c : palette())
        colours_->addItem(QString::fromUtf8(c.name));
    // Adding the first item makes it current, so the choice is cleared here. This must precede
    // setEditText, since clearing the index also empties the text.
    colours_->setCurrentIndex(-1);
    colours_->setEditText(QStringLiteral("Kurvenfarbe"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kurvenbreite in Pixel:"), width_);
    form->addRow(QStringLiteral("Kurvenfarbe:"), colours_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);
}

void TKurvenDlg::prepare()
{
    // The dialog object is reused, so a colour chosen earlier stays selected.
    if (colours_->currentIndex() < 0)
        colours_->setCurrentIndex(4); // Lime
}

int TKurvenDlg::curveWidth() const
{
    return width_->value();
}

QColor TKurvenDlg::curveColour() const
{
    const int i = colours_->currentIndex();
    // With no row selected the result is Lime, the same colour that prepare() picks.
    return i >= 0 ? palette()[static_cast<std::size_t>(i)].colour : QColor(0, 255, 0);
}

} // namespace tabulon
