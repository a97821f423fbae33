/*
 * Builds the curve selection dialog and keeps its buttons in step with a CurveSelection that it
 * refers to but does not own. A click goes to the selection first, then sync() writes the whole
 * state back into the widgets, so the selection's rules can override what Qt has just toggled. OK
 * closes the dialog only if the selection gives no reason against it. The selection must outlive
 * the dialog, since the handlers reach it by reference.
 */
#include "qvxview/curves/ui/tkurvauswdlg.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "qvxview/curves/curveselection.h"
#include "qvxview/curves/ui/dialogbuttons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>

namespace qvxview::ui {

namespace {

// An exclusive QButtonGroup refuses to uncheck its checked button, so exclusivity is lifted around
// setChecked() and then restored. While it is lifted, Qt does not clear the other buttons either:
// sync() has to visit every column.
void setExclusiveChecked(QRadioButton* b, bool on)
{
    if (b->isChecked() == on)
        return;
    QButtonGroup* g = b->group();
    const bool exclusive = g && g->exclusive();
    if (exclusive)
        g->setExclusive(false);
    b->setChecked(on);
    if (exclusive)
        g->setExclusive(true);
}

} // namespace

Tkurvauswdlg::Tkurvauswdlg(CurveSelection& selection, QWidget* parent) : QDialog(parent), selection_(selection)
{
    setObjectName(QStringLiteral("kurvauswdlg"));
    setWindowTitle(QStringLiteral("Kurven auswählen"));

    auto* xBox = new QGroupBox(QStringLiteral("X-Achse"), this);
    auto* xGrid = new QGridLayout(xBox);
    auto* xGroup = new QButtonGroup(this);
    auto* curveBox = new QGroupBox(QStringLiteral("Kurve darstellen"), this);
    auto* curveGrid = new QGridLayout(curveBox);
    auto* yGroup = new QButtonGroup(this);
    // Column c is kept at index c - 1, and the grid fills downwards: column 8 lands in row 7 on
    // the left, column 9 in row 0 on the right.
    for (int c = 1; c <= 16; ++c) {
        const std::size_t k = static_cast<std::size_t>(c - 1);
        const int row = (c - 1) % 8, col = (c - 1) / 8;
        x_[k] = new QRadioButton(QString::number(c), xBox);
        x_[k]->setObjectName(QStringLiteral("XRadio%1").arg(c));
        xGroup->addButton(x_[k], c);
        xGrid->addWidget(x_[k], row, col);

        auto* cell = new QWidget(curveBox);
        auto* stack = new QStackedLayout(cell);
        // Check box and y button share one cell. StackAll leaves both pages shown, so that sync()
        // alone decides which of them is visible.
        stack->setStackingMode(QStackedLayout::StackAll);
        check_[k] = new QCheckBox(cell);
        check_[k]->setObjectName(QStringLiteral("CheckBox%1").arg(c));
        y_[k] = new QRadioButton(cell);
        y_[k]->setObjectName(QStringLiteral("YRadio%1").arg(c));
        yGroup->addButton(y_[k], c);
        stack->addWidget(check_[k]);
        stack->addWidget(y_[k]);
        curveGrid->addWidget(cell, row, col);

        // clicked(), unlike toggled(), is not emitted by setChecked(), so the writes of sync() do
        // not come back here; syncing_ guards against it as well.
        connect(check_[k], &QCheckBox::clicked, this, [this, c](bool on) {
            if (syncing_)
                return;
            selection_.setChecked(c, on);
            sync();
        });
        connect(x_[k], &QRadioButton::clicked, this, [this, c] {
            if (syncing_)
                return;
            selection_.setXChecked(c);
            sync();
        });
        connect(y_[k], &QRadioButton::clicked, this, [this, c] {
            if (syncing_)
                return;
            selection_.setYChecked(c);
            sync();
        });
    }

    scatter_ = new QRadioButton(QStringLiteral("Streukurvendarstellung"), this);
    time_ = new QRadioButton(QStringLiteral("Darstellung im Zeitbereich"), this);
    time_->setChecked(true);
    connect(scatter_, &QRadioButton::clicked, this, [this] {
        selection_.chooseScatterDisplay();
        sync();
    });
    connect(time_, &QRadioButton::clicked, this, [this] {
        selection_.chooseTimeDisplay();
        sync();
    });
    everySecond_ = new QCheckBox(QStringLiteral("Nur jeden zweiten Wert einlesen"), this);
    // sync() does not write this box or the next one, so toggled() can be used without a loop.
    connect(everySecond_, &QCheckBox::toggled, this, [this](bool on) { selection_.setEverySecondValue(on); });
    doNotShow_ = new QCheckBox(QStringLiteral("Dieses Fenster nicht mehr anzeigen"), this);
    connect(doNotShow_, &QCheckBox::toggled, this, [this](bool on) { selection_.setDoNotShowAgain(on); });

    const DialogButtons buttons = makeDialogButtons(this, false);
    ok_ = buttons.ok;
    help_ = buttons.help;
    connect(ok_, &QPushButton::clicked, this, &Tkurvauswdlg::OKBtnClick);
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(selection_.helpContext()); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(xBox);
    groups->addWidget(curveBox);
    auto* options = new QVBoxLayout;
    options->addWidget(scatter_);
    options->addWidget(time_);
    options->addWidget(everySecond_);
    options->addWidget(doNotShow_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(groups);
    all->addLayout(options);
    all->addLayout(buttons.row);

    sync();
}

void Tkurvauswdlg::sync()
{
    syncing_ = true;
    for (int c = 1; c <= 16; ++c) {
        const CurveSelection::Column& col = selection_.column(c);
        const std::size_t k = static_cast<std::size_t>(c - 1);
        QCheckBox* cb = check_[k];
        cb->setVisible(col.checkVisible);
        cb->setText(col.name);
        // Tristate is on only while the column is greyed; otherwise a click could stop at the
        // partial state.
        cb->setTristate(col.check == CurveSelection::Check::Greyed);
        cb->setCheckState(col.check == CurveSelection::Check::Checked   ? Qt::Checked
                          : col.check == CurveSelection::Check::Greyed ? Qt::PartiallyChecked
                                                                        : Qt::Unchecked);
        cb->setEnabled(col.checkEnabled);
        // An unnamed column shows its number here, while its check box and y button get an empty
        // text.
        x_[k]->setText(col.name.isEmpty() ? QString::number(c) : col.name);
        x_[k]->setEnabled(col.xEnabled);
        setExclusiveChecked(x_[k], col.xChecked);
        y_[k]->setVisible(col.yVisible);
        y_[k]->setText(col.name);
        y_[k]->setEnabled(col.yEnabled);
        setExclusiveChecked(y_[k], col.yChecked);
    }
    // These two are auto-exclusive siblings: unchecking the checked one is refused, but checking
    // the other clears it. One of the two calls therefore always brings the pair to the right
    // state.
    scatter_->setChecked(selection_.scatterDisplay());
    time_->setChecked(!selection_.scatterDisplay());
    syncing_ = false;
}

void Tkurvauswdlg::OKBtnClick()
{
    // This accept() is the selection's and may return a reason, which is shown while the dialog
    // stays open. The one below is QDialog's and ends the dialog as Accepted.
    if (const auto why = selection_.accept()) {
        ddc::dialogs().message({*why, QString(), ddc::MsgIcon::Information, ddc::MsgButton::Ok, 0, 0});
        return;
    }
    accept();
}

} // namespace qvxview::ui
