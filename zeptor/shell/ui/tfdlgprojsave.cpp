/*
 * Collects the paths and file-type choice for an archive run and turns the run's end, which may
 * come long after the start or within it, into the dialog's result. A caller picks the mode with
 * setupSave or setupRestore first; OKBtnClick then hands the field texts to the ProjectArchive
 * together with runEnded as the completion callback. running_ marks a run in progress, ended_ one
 * that finished inside its own start call, and locked_ whether the inputs and the wait cursor are
 * held. reject() looks at running_ before it lets the window go.
 */
#include "zeptor/shell/ui/tfdlgprojsave.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/paths.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace zeptor {

namespace {
constexpr int kHelpProjSave = 550;
}

TfdlgProjSave::TfdlgProjSave(ProjectArchive& archive, QWidget* parent) : QDialog(parent), archive_(archive)
{
    setObjectName(QStringLiteral("fdlgProjSave"));
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lblProjBez_ = new QLabel(QStringLiteral("Projekt:"), this);
    edtProjekt_ = new QLineEdit(this);
    edtProjekt_->setObjectName(QStringLiteral("edtProjekt"));
    edtProjekt_->setMinimumWidth(360);
    spbQuelle_ = new QToolButton(this);
    spbQuelle_->setObjectName(QStringLiteral("spbQuelle"));
    spbQuelle_->setText(QStringLiteral("..."));
    spbQuelle_->hide();
    lblVrzBez_ = new QLabel(QStringLiteral("Sichern nach :"), this);
    edtSaveRestorePath_ = new QLineEdit(this);
    edtSaveRestorePath_->setObjectName(QStringLiteral("edtSaveRestorePath"));
    spbZiel_ = new QToolButton(this);
    spbZiel_->setObjectName(QStringLiteral("spbZiel"));
    spbZiel_->setText(QStringLiteral("..."));
    spbZiel_->hide();
    grid->addWidget(lblProjBez_, 0, 0);
    grid->addWidget(edtProjekt_, 0, 1);
    grid->addWidget(spbQuelle_, 0, 2);
    grid->addWidget(lblVrzBez_, 1, 0);
    grid->addWidget(edtSaveRestorePath_, 1, 1);
    grid->addWidget(spbZiel_, 1, 2);
    v->addLayout(grid);

    auto* types = new QGroupBox(this);
    types->setObjectName(QStringLiteral("pnlDateitypen"));
    auto* tg = new QGridLayout(types);
    const std::vector<RestoreGroup>& gs = restoreGroups();
    // The index i is shared by restoreGroups(), groups_ and selection(), so restoreGroups() must
    // hold at least rgCount entries in that order. Boxes fill columns of seven: i = 8 lands in row
    // 1, column 1.
    for (int i = 0; i < rgCount; ++i) {
        auto* c = new QCheckBox(gs[static_cast<std::size_t>(i)].caption, types);
        c->setObjectName(QStringLiteral("chk_") + gs[static_cast<std::size_t>(i)].field);
        c->setChecked(gs[static_cast<std::size_t>(i)].tickedAtStart);
        groups_[static_cast<std::size_t>(i)] = c;
        tg->addWidget(c, i % 7, i / 7);
    }
    fehl_ = new QCheckBox(QStringLiteral("Fehlende Dateitypen anzeigen"), types);
    fehl_->setObjectName(QStringLiteral("chk_Fehl_Anzeige"));
    // Row 6, column 1 is the cell of index 13 in the scheme above, so it is free as long as
    // rgCount is at most 13.
    tg->addWidget(fehl_, 6, 1);
    fileTypes_ = types;
    types->hide();
    v->addWidget(types);

    pnlGauge_ = new QWidget(this);
    pnlGauge_->setObjectName(QStringLiteral("pnlGauge"));
    auto* gl = new QHBoxLayout(pnlGauge_);
    gl->setContentsMargins(0, 0, 0, 0);
    gauge_ = new QProgressBar(pnlGauge_);
    gauge_->setObjectName(QStringLiteral("ggeFortschritt"));
    gauge_->setRange(0, kRestoreGaugeMax);
    gauge_->setValue(0);
    gl->addWidget(gauge_);
    pnlGauge_->hide();
    v->addWidget(pnlGauge_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    help_ = new QPushButton(QStringLiteral("&Hilfe"), this);
    help_->setObjectName(QStringLiteral("HelpBtn"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    v->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &TfdlgProjSave::OKBtnClick);
    // Escape and the window's close button reach the same override, so a running archiver is
    // treated alike however the user leaves.
    connect(cancel_, &QPushButton::clicked, this, &TfdlgProjSave::reject);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpProjSave); });
    connect(spbQuelle_, &QToolButton::clicked, this, &TfdlgProjSave::spbQuelleClick);
    connect(spbZiel_, &QToolButton::clicked, this, &TfdlgProjSave::spbZielClick);
}

// Counts on the constructor for the label text and for the hidden browse buttons; it sets just
// what differs in save mode.
void TfdlgProjSave::setupSave(const QString& project, const QString& archivePath)
{
    fSaveProj_ = true;
    setWindowTitle(QStringLiteral("Projekt sichern"));
    fileTypes_->hide();
    edtProjekt_->setText(project);
    edtProjekt_->setEnabled(false);
    edtProjekt_->setFrame(false);
    // Gives the disabled field the colour of the dialog, so it reads as a label; setupRestore
    // clears the style sheet again.
    edtProjekt_->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
    edtSaveRestorePath_->setText(archivePath);
}

void TfdlgProjSave::setupRestore(const QString& archivePath, const QString& destination, const QString& saveDir, const QString& browseDir)
{
    fSaveProj_ = false;
    setWindowTitle(QStringLiteral("Projekt einlesen"));
    lblVrzBez_->setText(QStringLiteral("Einlesen nach:"));
    spbQuelle_->show();
    spbZiel_->show();
    fileTypes_->show();
    edtProjekt_->setText(archivePath);
    edtProjekt_->setEnabled(true);
    edtProjekt_->setFrame(true);
    edtProjekt_->setStyleSheet(QString());
    edtSaveRestorePath_->setText(destination);
    // Start directories of the two choosers: saveDir_ for the destination, browseDir_ for the
    // archive. The text fields are not consulted when a chooser opens.
    saveDir_ = saveDir;
    browseDir_ = browseDir;
}

RestoreSelection TfdlgProjSave::selection() const
{
    RestoreSelection s;
    for (int i = 0; i < rgCount; ++i)
        s.groups[static_cast<std::size_t>(i)] = groups_[static_cast<std::size_t>(i)]->isChecked();
    s.Fehl_Anzeige = fehl_->isChecked();
    return s;
}

void TfdlgProjSave::lockInputs(bool on)
{
    // Qt stacks override cursors, so each set needs exactly one restore. The guard keeps them
    // paired, also when runEnded unlocks a dialog that was never locked.
    if (locked_ == on)
        return;
    locked_ = on;
    ok_->setEnabled(!on);
    // Read-only rather than disabled: the enabled state belongs to the mode, and unlocking must
    // not enable the project field of save mode. Cancel is left out of the lock so that a run can
    // be ended.
    edtProjekt_->setReadOnly(on);
    edtSaveRestorePath_->setReadOnly(on);
    spbQuelle_->setEnabled(!on);
    spbZiel_->setEnabled(!on);
    fileTypes_->setEnabled(!on);
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfdlgProjSave::OKBtnClick()
{
    if (running_)
        return;
    // Set before the start call, because the archive may report the end from inside it, and
    // runEnded ignores a report while running_ is false.
    running_ = true;
    ended_ = false;
    // This callback and the hooks hold the dialog by plain pointer, so it has to live until the
    // run has ended. reject() helps by not closing while running_ is set.
    const auto ended = [this](bool ok) { runEnded(ok); };
    bool started = false;
    if (fSaveProj_) {
        started = archive_.saveOk(edtSaveRestorePath_->text(), ended);
    } else {
        ProjectArchive::RestoreHooks hooks;
        hooks.caption = [this](const QString& c) { setWindowTitle(c); };
        hooks.gauge = [this](int value) {
            pnlGauge_->show();
            gauge_->setValue(value);
        };
        started = archive_.restoreOk(edtProjekt_->text(), edtSaveRestorePath_->text(), selection(), hooks, ended);
    }
    if (!started) {
        // Refused before anything ran (the answer was No, the name mistyped ...): the dialog stays.
        running_ = false;
        return;
    }
    // When the end came during the start call, runEnded has already closed the dialog; locking now
    // would leave a wait cursor that nothing takes off.
    if (!ended_)
        lockInputs(true);
}

void TfdlgProjSave::runEnded(bool ok)
{
    // A second report for the same run, or one after a refused start, is dropped here, so done()
    // is called once per run.
    if (!running_)
        return;
    running_ = false;
    ended_ = true;
    // Unlocked before done(), so the wait cursor is gone when the caller goes on.
    lockInputs(false);
    succeeded_ = ok;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

// During a run this just asks the archiver to stop; the dialog closes later, when runEnded arrives
// with the outcome. Disabling the button keeps a second click from repeating the request.
void TfdlgProjSave::reject()
{
    if (running_) {
        cancel_->setEnabled(false);
        archive_.cancel();
        return;
    }
    QDialog::reject();
}

void TfdlgProjSave::spbQuelleClick()
{
    ddc::FileRequest r;
    r.caption = QStringLiteral("Projekt einlesen");
    r.dir = browseDir_;
    r.filter = QStringLiteral("DDC-Projektsicherungen (*.arj)|*.arj|alle Dateien (*.*)|*.*");
    r.defaultExt = QStringLiteral("arj");
    r.mustExist = true;
    const QString file = ddc::dialogs().openFile(r);
    if (!file.isEmpty())
        edtProjekt_->setText(file);
}

void TfdlgProjSave::spbZielClick()
{
    const QString dir = ddc::dialogs().chooseDirectory(QStringLiteral("Einlesen nach:"), saveDir_);
    if (dir.isEmpty())
        return;
    // The choice goes to three places: the start directory of the next chooser, the archive's save
    // path and the field. A path typed into the field reaches the archive only through OKBtnClick.
    saveDir_ = dir;
    archive_.setSavePath(dir);
    edtSaveRestorePath_->setText(dir);
}

void TfdlgProjSave::IncFortschritt()
{
    // Stops at the upper end: at the maximum, value + 1 is cut back to the maximum, so surplus
    // steps do no harm to the display.
    gauge_->setValue(std::min(gauge_->value() + 1, gauge_->maximum()));
}

} // namespace zeptor
