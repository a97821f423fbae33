/*
 * Shows the estimate settings as tabs of radio buttons and check boxes and carries them between
 * the widgets and an OptionsDialogModel. take() copies the widgets into the model, sync() copies
 * the model back into the widgets and also sets the sizes. A page change, Default and OK call
 * take() before the model acts, because a sync() without it would put older model values over the
 * user's input. The first show runs FormActivate(), which lets the model prepare itself and places
 * the window.
 */
#include "qvxview/analysis/ui/toptionsdlg.h"

#include "common/help.h"
#include "common/ui/tspineditnew.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>

namespace qvxview::ui {

namespace {

// Pixel layout: the notebook ends at 8 + 450 = 458, the button column starts at 468 and ends at
// 553, inside the client width of 562.
constexpr int kNotebookLeft = 8;
constexpr int kNotebookTop = 28;
constexpr int kNotebookWidth = 450;
constexpr int kButtonLeft = 468;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 27;

} // namespace

Toptionsdlg::Toptionsdlg(ModelSettings& settings, QWidget* parent) : QDialog(parent), model_(settings)
{
    setObjectName(QStringLiteral("optionsdlg"));
    setWindowTitle(kOptionsDialogCaption);
    auto* heading = new QLabel(QStringLiteral("Einstellungen vornehmen für:"), this);
    heading->move(kNotebookLeft, 8);
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));

    // Stores the button under its own number, so radio_[0] stays null and the indices match
    // RadioButton(1) to RadioButton(8).
    auto radio = [this](int n, const char* name, const QString& caption, QWidget* parent) {
        radio_[n] = new QRadioButton(caption, parent);
        radio_[n]->setObjectName(QString::fromLatin1(name));
        return radio_[n];
    };
    // Builds two exclusive buttons numbered first and first + 1. The returned layout has no parent
    // yet, so the caller has to insert it into a page or box.
    auto pair = [&](QWidget* page, int first, const char* n1, const QString& c1, const char* n2, const QString& c2) {
        auto* group = new QButtonGroup(page);
        auto* l = new QVBoxLayout;
        for (QRadioButton* r : {radio(first, n1, c1, page), radio(first + 1, n2, c2, page)}) {
            group->addButton(r);
            l->addWidget(r);
        }
        return l;
    };

    auto* general = new QWidget;
    auto* gl = new QVBoxLayout(general);
    gl->addLayout(pair(general, 1, "RadioButton1", QStringLiteral("klassische Modellschätzung"), "RadioButton2",
                       QStringLiteral("schrittweise Annäherung")));
    gl->addStretch(1);

    auto* aperiodic = new QWidget;
    auto* al = new QVBoxLayout(aperiodic);
    checkBox1_ = new QCheckBox(QStringLiteral("Überschwingen zulassen"), aperiodic);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    al->addWidget(checkBox1_);
    al->addStretch(1);

    auto* periodic = new QWidget;
    auto* pl = new QVBoxLayout(periodic);
    pl->setSpacing(4);
    // One box per formula choice: the odd number is the first option, the even one the second,
    // which take() reads as true.
    auto group = [&](const QString& title, int first, const char* n1, const QString& c1, const char* n2, const QString& c2) {
        auto* box = new QGroupBox(title, periodic);
        QVBoxLayout* inner = pair(box, first, n1, c1, n2, c2);
        inner->setContentsMargins(8, 2, 8, 2);
        inner->setSpacing(2);
        box->setLayout(inner);
        pl->addWidget(box);
    };
    group(QStringLiteral("Ks"), 3, "radiobutton3", QStringLiteral("aus Kurve mitteln"), "RadioButton4",
          QStringLiteral("aus Hüllkurve berechnen"));
    group(QStringLiteral("Tx"), 5, "RadioButton5", QStringLiteral("aus Schnittpunkten mit Ks berechnen"), "RadioButton6",
          QStringLiteral("aus Max./Min. berechnen"));
    group(QStringLiteral("D"), 7, "RadioButton7", QStringLiteral("aus Amplitudenverhältnis berechnen"), "RadioButton8",
          QStringLiteral("... und T aus Tü(1) abschätzen"));

    auto* stepwise = new QWidget;
    auto* sl = new QVBoxLayout(stepwise);
    limit_ = new QCheckBox(QStringLiteral("Totzeit begrenzen auf:"), stepwise);
    limit_->setObjectName(QStringLiteral("cbxTotzeitBegr"));
    spin_ = new ddc::TSpinEditNew(stepwise);
    spin_->setObjectName(QStringLiteral("speMaxTt"));
    spin_->setMinValue(0);
    spin_->setMaxValue(OptionsDialogModel::kMaxDeadTimeLimit);
    // Start values only; the sync() at the end of the constructor replaces them with the model's.
    spin_->setValue(10);
    spin_->setEnabled(false);
    sl->addWidget(limit_);
    sl->addWidget(spin_);
    sl->addStretch(1);
    // clicked is emitted for user clicks and not for setChecked(), so the sync() in here does not
    // trigger the handler again.
    connect(limit_, &QCheckBox::clicked, this, [this](bool on) {
        model_.cbxTotzeitBegrClick(on);
        sync();
    });

    notebook_->addTab(general, QStringLiteral("Allgemein"));
    notebook_->addTab(aperiodic, QStringLiteral("Aperiodisch"));
    notebook_->addTab(periodic, QStringLiteral("Periodisch"));
    notebook_->addTab(stepwise, QStringLiteral("schrittweise Annäherung"));
    // Connected after the tabs are added, so the currentChanged of the first addTab() does not run
    // it. setCurrentIndex() in sync() emits the signal too; without the syncing_ test, take()
    // would then read widgets that are only partly updated.
    connect(notebook_, &QTabWidget::currentChanged, this, [this](int page) {
        if (syncing_)
            return;
        take();
        model_.TabbedNotebook1Click(page);
        sync();
    });

    auto button = [this](const char* name, const QString& text, int y) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(kButtonLeft, y, kButtonWidth, kButtonHeight);
        // Without auto-default, Enter on a focused Cancel, Default or Hilfe button still goes to
        // OK, the default button.
        b->setAutoDefault(false);
        return b;
    };
    ok_ = button("OKBtn", QStringLiteral("OK"), kNotebookTop);
    ok_->setDefault(true);
    cancel_ = button("CancelBtn", QStringLiteral("Cancel"), kNotebookTop + 34);
    default_ = button("defaultbtn", QStringLiteral("Default"), kNotebookTop + 68);
    help_ = button("HelpBtn", QStringLiteral("Hilfe"), kNotebookTop + 102);
    connect(ok_, &QPushButton::clicked, this, &Toptionsdlg::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(default_, &QPushButton::clicked, this, &Toptionsdlg::defaultbtnClick);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kOptionsDialogHelpContext); });
    // Must stay last, as it touches the notebook, the radio buttons, both check boxes and the spin
    // field.
    sync();
}

QRadioButton* Toptionsdlg::RadioButton(int n) const
{
    return n >= 1 && n <= 8 ? radio_[n] : nullptr;
}

// Reads just the second button of each pair: the pairs are exclusive, so unchecked means the first
// option. The page and the enabled state of the limit are not read back, the model alone decides
// them.
void Toptionsdlg::take()
{
    model_.stepwise = radio_[2]->isChecked();
    model_.overshoot = checkBox1_->isChecked();
    model_.ksEnvelope = radio_[4]->isChecked();
    model_.txExtrema = radio_[6]->isChecked();
    model_.dFromPeak = radio_[8]->isChecked();
    model_.limitDeadTime = limit_->isChecked();
    model_.maxDeadTime = spin_->Value();
}

void Toptionsdlg::sync()
{
    syncing_ = true;
    const OptionsDialogModel& m = model_;
    notebook_->setCurrentIndex(m.page);
    // Checking one button clears its partner through the button group; setChecked(false) on the
    // checked button of an exclusive group would have no effect.
    radio_[m.stepwise ? 2 : 1]->setChecked(true);
    checkBox1_->setChecked(m.overshoot);
    radio_[m.ksEnvelope ? 4 : 3]->setChecked(true);
    radio_[m.txExtrema ? 6 : 5]->setChecked(true);
    radio_[m.dFromPeak ? 8 : 7]->setChecked(true);
    limit_->setChecked(m.limitDeadTime);
    if (spin_->Value() != m.maxDeadTime)
        spin_->setValue(m.maxDeadTime);
    spin_->setEnabled(m.maxDeadTimeEnabled);
    // A client height given by the model wins; otherwise it is the outer height less the frame,
    // for example 230 - 30 = 200.
    const int client = m.clientHeight > 0 ? m.clientHeight : m.height - kFrameHeight;
    setFixedSize(kClientWidth, client);
    notebook_->setGeometry(kNotebookLeft, kNotebookTop, kNotebookWidth, m.notebookHeight);
    syncing_ = false;
}

// Runs its body once per dialog object, since a show event can come again and would otherwise
// reset the model and the position. Only the top edge is set, the horizontal position stays.
void Toptionsdlg::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    model_.FormActivate();
    sync();
    move(x(), OptionsDialogModel::kTop);
}

void Toptionsdlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// take() comes first so that settings the model leaves alone keep what the user has entered.
void Toptionsdlg::defaultbtnClick()
{
    take();
    model_.defaultbtnClick();
    sync();
}

// The order matters: the field is checked, then read, then the model stores the settings, and only
// then the dialog closes.
void Toptionsdlg::OKBtnClick()
{
    // A value typed into the limit and confirmed with Enter has not left the field yet.
    spin_->checkLimits();
    take();
    model_.OKBtnClick();
    accept();
}

} // namespace qvxview::ui
