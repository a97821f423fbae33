#include "qvxview/curves/ui/tabtastdlg.h"

#include "common/help.h"
#include "common/numformat.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphmode.h"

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
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    help_ = new QPushButton(QStringLiteral("Help"), this);
    help_->setObjectName(QStringLiteral("HelpBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(label1_);
    all->addWidget(edit1_);
    all->addLayout(buttons);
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
    if (slot.GraphMode == kGraphModeExport)
        edit1_->setText(ddc::FloatToStrF(slot.SampleTime, ddc::FloatFormat::General, 8, 0));
    edit1_->setFocus();
}

void Tabtastdlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void Tabtastdlg::OKBtnClick()
{
    long double v = 0;
    if (!ddc::parseReal(edit1_->text(), v)) {
        edit1_->selectAll();
        edit1_->setFocus();
        return;
    }
    number() = v;
    accept();
}

} // namespace qvxview::ui
