/*
 * Runs a translation in short slices from the event loop and shows its progress in the dialog.
 * translate() starts the Translator and queues the first tick(); each tick() translates statements
 * until its time is used up, refreshes the counters and arms the timer for the next one. When no
 * more steps are needed, finish() reads the status, shows an error if there is one and calls the
 * caller's callback. The busy flag spans all of this and blocks a second start, OK and closing the
 * main window. A second flag records that translated tables are held, and OK does nothing without
 * it.
 */
#include "zeptor/translator/ui/tfdlgtranslator.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "common/paths.h"
#include "zeptor/shell/menutable.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace zeptor {

// Any key other than 'M' gives the simulation text; bbnOKClick() asks only for 'M' and 'S'.
QString nextStepNotAvailableText(char simKey)
{
    return notAvailableText(simKey == 'M' ? QStringLiteral("M-S Einstellungen senden") : QStringLiteral("Simulation"));
}

// --- Paint box ----------------------------------------------------------------------------------

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

// An unchanged text causes no repaint, so frequent progress updates stay cheap.
void TPaintBox::setText(const QString& t)
{
    if (t == text_)
        return;
    text_ = t;
    update();
}

QSize TPaintBox::sizeHint() const
{
    // Room for six digits and four blanks; the extra 4 pixels leave a margin of 2 on each side,
    // matching the drawing offset in paintEvent().
    return {fontMetrics().horizontalAdvance(QStringLiteral("000000    ")) + 4, fontMetrics().height() + 4};
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.drawText(QRect(2, 2, width() - 2, height() - 2), Qt::AlignLeft | Qt::AlignTop, text_);
}

// --- Dialog -------------------------------------------------------------------------------------

TfdlgTranslator::TfdlgTranslator(TfrmZeptor& main) : QDialog(&main), main_(main), g_(main.globals()), tr_(main.globals())
{
    setObjectName(QStringLiteral("fdlgTranslator"));
    setWindowTitle(QStringLiteral("DDC-Translator"));
    setModal(false);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    setFont(f);

    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto row = [this, grid](int r, const QString& caption, QWidget* value) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        grid->addWidget(value, r, 1);
    };
    auto value = [this](const char* name) {
        auto* l = new QLabel(QStringLiteral("--"), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(180);
        return l;
    };
    lblDatei_ = value("lblDatei");
    lblAktiv_ = value("lblAktiv");
    lblReglerfktn_ = value("lblReglerfktn");
    ptbZeile_ = new TPaintBox(this);
    ptbZeile_->setObjectName(QStringLiteral("ptbZeile"));
    ptbZeile_->setText(QStringLiteral("--"));
    lblZahlFmt_ = value("lblZahlFmt");
    lblCode_ = value("lblCode");
    row(0, QStringLiteral("Datei :"), lblDatei_);
    row(1, QStringLiteral("aktiv :"), lblAktiv_);
    row(2, QStringLiteral("Reglerfunktion :"), lblReglerfktn_);
    row(3, QStringLiteral("Zeile(n) :"), ptbZeile_);
    row(4, QStringLiteral("Zahlenformat :"), lblZahlFmt_);
    row(5, QStringLiteral("Code für :"), lblCode_);
    v->addLayout(grid);
    ggeTranslator_ = new QProgressBar(this);
    ggeTranslator_->setObjectName(QStringLiteral("ggeTranslator"));
    // The maximum is at least 1 here and in later updates, because a QProgressBar with the range 0
    // to 0 shows a busy animation instead of a value.
    ggeTranslator_->setRange(0, 1);
    ggeTranslator_->setValue(0);
    v->addWidget(ggeTranslator_);
    auto* buttons = new QHBoxLayout;
    bbnOK_ = new QPushButton(QStringLiteral("OK"), this);
    bbnOK_->setObjectName(QStringLiteral("bbnOK"));
    bbnOK_->setEnabled(false);
    bbnCancelBtn_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    bbnCancelBtn_->setObjectName(QStringLiteral("bbnCancelBtn"));
    bbnHelpBtn_ = new QPushButton(QStringLiteral("Hilfe"), this);
    bbnHelpBtn_->setObjectName(QStringLiteral("bbnHelpBtn"));
    for (QPushButton* b : {bbnOK_, bbnCancelBtn_, bbnHelpBtn_}) {
        // Push buttons in a QDialog are auto-default, so Enter could press Abbrechen or Hilfe.
        // With this off, Enter has no button to press until enableOk() makes OK the default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(bbnOK_, &QPushButton::clicked, this, &TfdlgTranslator::bbnOKClick);
    connect(bbnCancelBtn_, &QPushButton::clicked, this, &TfdlgTranslator::bbnCancelBtnClick);
    connect(bbnHelpBtn_, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpTranslator); });

    timer_ = new QTimer(this);
    // Single shot: tick() arms the timer again only when statements remain, so slices never pile
    // up.
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &TfdlgTranslator::tick);
}

TfdlgTranslator::~TfdlgTranslator() = default;

void TfdlgTranslator::install()
{
    main_.setTranslator(this);
    main_.installEventFilter(this);
    main_.setHandler(QStringLiteral("Translator1Click"), [this] {
        if (guardRun())
            main_.Translator1Click();
    });
    main_.setHandler(QStringLiteral("Anwenderprogramm1Click"), [this] {
        if (guardRun())
            main_.Anwenderprogramm1Click();
    });
}

bool TfdlgTranslator::guardRun()
{
    if (busy_) {
        // One translation at a time: the running one is shown again.
        show();
        raise();
        return false;
    }
    if (EditorHost* h = editorHost(main_))
        h->autosave();
    return true;
}

// --- Translation --------------------------------------------------------------------------------

void TfdlgTranslator::translate(const QString& runFile, std::function<void(bool)> done)
{
    (void)runFile;  // the translator reads Simfile, which the caller passes
    if (busy_) {
        // The run mode belongs to the translation that runs; a refused start leaves it so.
        g_.SIMKey = runSimKey_;
        g_.process_flg = runProcessFlg_;
        show();
        raise();
        return;
    }
    // Remembered for a start that is refused while this run lasts: by then the globals may already
    // hold the other command's mode, and the refusal puts these values back.
    runSimKey_ = g_.SIMKey;
    runProcessFlg_ = g_.process_flg;
    // begin() releases the previous program, so OK must stop counting on it from here on.
    tablesHeld_ = false;
    if (!tr_.begin()) {
        if (tr_.status() == TranslationStatus::NoRunFile) {
            ddc::dialogs().message({Translator::noRunFileText(), QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
            return;
        }
        // A run file that cannot be started still ends through finish(), which shows the error and
        // calls done with false. The NoRunFile case above drops done without calling it.
        busy_ = true;
        done_ = std::move(done);
        finish();
        return;
    }
    busy_ = true;
    done_ = std::move(done);
    // The first slice comes before the dialog is painted (a call queued before the dialog's
    // repaints are), so that a short translation paints its result only.
    QMetaObject::invokeMethod(this, &TfdlgTranslator::tick, Qt::QueuedConnection);
    move(150, 100);
    // Pass 0 differs from a running pass, so the first Set_ShowT() refreshes the display without
    // waiting for the interval.
    shownPass_ = 0;
    Showtranslator();
    show();
    raise();
}

// Puts the display back to its starting state, at the start and again at each pass change that
// Set_ShowT() notices. OK is disabled here too, and the display clock restarts.
void TfdlgTranslator::Showtranslator()
{
    bbnOK_->setEnabled(false);
    lblDatei_->setText(ddc::fileNameOf(g_.Simfile));
    lblAktiv_->setText(QStringLiteral("TRANSLATOR Pass: "));
    lblReglerfktn_->setText(QStringLiteral("--"));
    ptbZeile_->setText(QStringLiteral("--"));
    lblZahlFmt_->setText(QStringLiteral("--"));
    lblCode_->setText(QStringLiteral("--"));
    const TranslationProgress& p = tr_.progress();
    ggeTranslator_->setRange(0, std::max(1, p.gaugeMax));
    ggeTranslator_->setValue(std::clamp(p.gaugeValue, 0, std::max(1, p.gaugeMax)));
    shown_.start();
}

// Within one pass, updates closer together than kShowIntervalMs are skipped: with 8 ms slices and
// a 40 ms interval, about every fifth slice is drawn. Once the translator has stopped, running()
// is false and the final counts are drawn regardless of the clock.
void TfdlgTranslator::Set_ShowT()
{
    const TranslationProgress& p = tr_.progress();
    if (p.pass != shownPass_) {
        shownPass_ = p.pass;
        Showtranslator();
    } else if (tr_.running() && shown_.isValid() && shown_.elapsed() < kShowIntervalMs) {
        return;
    }
    shown_.start();
    if (p.pass > 0)
        lblAktiv_->setText(QStringLiteral(" TRANSLATOR Pass ") + QString::number(p.pass));
    lblReglerfktn_->setText(QString::number(p.function));
    ptbZeile_->setText(QString::number(p.statements) + QStringLiteral("    "));
    ggeTranslator_->setMaximum(std::max(1, p.gaugeMax));
    ggeTranslator_->setValue(std::clamp(p.gaugeValue, 0, std::max(1, p.gaugeMax)));
}

void TfdlgTranslator::tick()
{
    if (!tr_.running()) {
        finish();
        return;
    }
    // Statements follow each other until the slice's time is used up (the clock is asked every
    // few statements); then the event loop turns, so that Cancel, repainting and the counters
    // keep up while the statements cost next to nothing each.
    QElapsedTimer slice;
    slice.start();
    // Milliseconds to nanoseconds, the unit of nsecsElapsed(): 8 ms gives 8000000.
    const qint64 budget = static_cast<qint64>(sliceMs_) * 1000000;
    bool more = true;
    int steps = 0;
    do {
        more = tr_.step();
    } while (more && ((++steps % kStepsPerClock) != 0 || slice.nsecsElapsed() < budget));
    if (!more) {
        finish();
        return;
    }
    Set_ShowT();
    timer_->start();
}

// Common end of success, failure and cancellation. On success the dialog stays visible, but OK is
// not enabled here; that takes a call of enableOk().
void TfdlgTranslator::finish()
{
    timer_->stop();
    Set_ShowT();
    // Taken out of the member before the call, because the callback may start another translation
    // that stores its own done_. A moved-from std::function has no specified content, hence the
    // explicit clearing.
    std::function<void(bool)> done = std::move(done_);
    done_ = {};
    const TranslationStatus s = tr_.status();
    tablesHeld_ = s == TranslationStatus::Succeeded;
    if (s == TranslationStatus::Failed) {
        // A copy, independent of what happens to the translator while the message is shown. The
        // type needs its namespace because the method TransError hides the name inside the class.
        const zeptor::TransError err = tr_.error();
        TransError(err);
    } else if (s != TranslationStatus::Succeeded) {
        hide();
    }
    // Cleared after the error has been shown, so no translation starts behind the box, and before
    // done, so that the callback itself may start one.
    busy_ = false;
    if (done)
        done(s == TranslationStatus::Succeeded);
}

void TfdlgTranslator::TransError(const zeptor::TransError& err)
{
    hide();
    // The editor opens the file being read at the error, with the caret at its line and column.
    if (err.number > 0 && !err.file.isEmpty() && QFileInfo(err.file).isFile()) {
        if (EditorHost* h = editorHost(main_)) {
            if (TEditForm* e = h->showFile(err.file))
                e->placeCaret(err.line - 1, err.column);
        }
    }
    ddc::dialogs().message({err.message(), QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, err.helpContext()});
}

// --- Buttons ------------------------------------------------------------------------------------

void TfdlgTranslator::closeDialog()
{
    hide();
    tr_.releaseTables();
    // Must fall together with the tables, or a later OK would start the next step on an empty
    // program.
    tablesHeld_ = false;
}

void TfdlgTranslator::enableOk()
{
    bbnOK_->setEnabled(true);
    bbnOK_->setDefault(true);
    bbnOK_->setFocus();
}

// Calls the handler directly, so a disabled button does not stop it; the checks in bbnOKClick()
// do.
void TfdlgTranslator::pressOk()
{
    bbnOKClick();
}

void TfdlgTranslator::bbnOKClick()
{
    // OK follows a good translation only.
    if (busy_ || !tablesHeld_)
        return;
    // Only hidden, not closed through closeDialog(): the next step still needs the translated
    // tables.
    hide();
    if (!main_.mdiArea()->subWindowList().isEmpty()) {
        main_.pnlDlgEdit()->hide();
        if (hidePalette_)
            hidePalette_();
    }
    const char key = g_.SIMKey;
    const std::function<void()>& next = key == 'M' ? transfer_ : simulation_;
    // With any other key there is no next step; the dialog is hidden and the tables stay.
    if (key != 'M' && key != 'S')
        return;
    if (next)
        next();
    else
        ddc::showMessage(nextStepNotAvailableText(key), ddc::MsgIcon::Information);
}

// During a run this only requests the end: a later tick() finds it and finish() calls done with
// false. Without a run the dialog is hidden and its tables are kept.
void TfdlgTranslator::bbnCancelBtnClick()
{
    if (busy_)
        tr_.cancel();
    hide();
}

// Escape arrives here through QDialog; treating it as Abbrechen keeps a translation from running
// on behind a hidden dialog.
void TfdlgTranslator::reject()
{
    bbnCancelBtnClick();
}

// Closing an idle dialog releases the tables, unlike Abbrechen. During a run it only cancels, and
// finish() still does the reporting.
void TfdlgTranslator::closeEvent(QCloseEvent* e)
{
    if (busy_) {
        bbnCancelBtnClick();
    } else {
        tr_.releaseTables();
        tablesHeld_ = false;
        hide();
    }
    e->accept();
}

void TfdlgTranslator::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(kHelpTranslator);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfdlgTranslator::eventFilter(QObject* o, QEvent* e)
{
    // The main window stays while a translation runs.
    if (o == &main_ && e->type() == QEvent::Close && busy_) {
        e->ignore();
        // ignore() refuses the close, and returning true keeps the event from reaching the main
        // window's own handler.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace zeptor

namespace zeptor {

void TfdlgTranslator::installCodeGenerator()
{
    codeGen_ = std::make_unique<TCodeGenerator>(g_, tr_.program());
    codeGen_->set_ShowCG = [this](const QString& numberFormat, const QString& target) {
        lblZahlFmt_->setText(numberFormat);
        lblCode_->setText(target);
    };
    // Only Generated counts as success; every other result returns false.
    main_.setCodeGenerator([this] { return codeGen_->CodeGen() == TCodeGenerator::Result::Generated; });
}

} // namespace zeptor
