/*
 * Asks for one real number and keeps it in a static shared by all uses of the dialog. Showing the
 * dialog fills the field where the mode calls for it, and OK parses the text, stores the number
 * and closes. Callers read the result through enteredNumber() after the dialog is accepted.
 */
#include "qvxview/curves/ui/tabtastdlg.h"

#include "common/help.h"
#include "common/numformat.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/ui/dialogbuttons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qvxview::ui {

namespace {
long double& number()
{
    static long double v = 0;
    return v;
}
} // namespace

long double Tabtastdlg::enteredNumber()
{
    return number();
}

void Tabtastdlg::setEnteredNumber(long double v)
{
    number() = v;
}

Tabtastdlg::Tabtastdlg(const CurveStore& store, QWidget* parent) : QDialog(parent), store_(store)
{
    setObjectName(QStringLiteral("abtastdlg"));
    setWindowTitle(QStringLiteral("Abtastzeit"));
    label1_ = new QLabel(QStringLiteral("Bitte Abtastzeit eingeben :"), this);
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    const DialogButtons buttons = makeDialogButtons(this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    help_ = buttons.help;
    auto* all = new QVBoxLayout(this);
    all->addWidget(label1_);
    all->addWidget(edit1_);
    all->addLayout(buttons.row);
    connect(ok_, &QPushButton::clicked, this, &Tabtastdlg::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(helpContext_); });
}

void Tabtastdlg::setPrompt(const QString& text)
{
    label1_->setText(text);
}

void Tabtastdlg::FormActivate()
{
    const PictureSlot& slot = store_.current();
    // In the other modes the field is left as it is, so a text set by the caller beforehand
    // survives the showing.
    if (slot.GraphMode == kGraphModeExport)
        edit1_->setText(ddc::FloatToStrF(slot.SampleTime, ddc::FloatFormat::General, 8, 0));
    edit1_->setFocus();
}

void Tabtastdlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // This runs at every showing, so in export mode the slot's sample time replaces an earlier
    // text each time.
    FormActivate();
}

void Tabtastdlg::OKBtnClick()
{
    long double v = 0;
    // A failed parse returns before number() is written, so the previous number stays in force.
    if (!ddc::parseReal(edit1_->text(), v)) {
        edit1_->selectAll();
        edit1_->setFocus();
        return;
    }
    number() = v;
    accept();
}

} // namespace qvxview::ui
