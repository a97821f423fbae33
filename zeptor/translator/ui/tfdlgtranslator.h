#pragma once
// "DDC-Translator": the modeless dialog that shows a translation while it runs (file, pass,
// controller function, statements, gauge) and, once the translation succeeded, starts what
// follows on OK - the simulation ('S') or the transfer to the controller ('M').
//
// It is the main window's translator (TranslatorPort) and owns the one Translator, whose
// translated program the code generator, the engine and the link read. The translation runs in
// slices from zero-time timers: statements follow each other for a few milliseconds, then the
// event loop turns, so Cancel, repainting and other commands arrive while it runs. While it runs
// no second translation starts and the main window does not close.

#include "zeptor/shell/zeptorshell.h"
#include "zeptor/codegen/codegen.h"
#include "zeptor/translator/translator.h"

#include <QDialog>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zeptor {

class TfrmZeptor;

/// The paint box "Zeile(n) :": the statement count, drawn at (2, 2).
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);
    void setText(const QString& t);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
};

class TfdlgTranslator : public QDialog, public TranslatorPort {
    Q_OBJECT
public:
    explicit TfdlgTranslator(TfrmZeptor& main);
    ~TfdlgTranslator() override;

    /// Becomes the main window's translator: the run commands "Translator1Click" and
    /// "Anwenderprogramm1Click" (refused while a translation runs, editors saved first with
    /// autosave) and the guard that keeps the main window open during a translation.
    void install();

    /// Creates the code generator (it lives as long as the dialog) and makes it the step of
    /// "M-S Einstellungen senden" after a good translation: the image, listing and side files are
    /// written, the target's number format and name appear in the dialog; a failed generation
    /// stops before the transfer.
    void installCodeGenerator();
    TCodeGenerator* codeGenerator() const { return codeGen_.get(); }

    Translator& translator() { return tr_; }
    const TranslatedProgram& program() const { return tr_.program(); }
    /// A translation runs (from its start until its end has been reported).
    bool translating() const { return busy_; }

    // --- TranslatorPort ----------------------------------------------------------------------
    /// `Translator` on Simfile; `done` reports the end (not called when there was nothing to
    /// translate or a translation is already running).
    void translate(const QString& runFile, std::function<void(bool ok)> done) override;
    /// Closes the dialog: hidden, every table and temporary file released.
    void closeDialog() override;
    void enableOk() override;
    void pressOk() override;

    // --- Handlers ----------------------------------------------------------------------------
    void bbnOKClick();
    void bbnCancelBtnClick();

    // --- What follows OK ---------------------------------------------------------------------
    /// The simulation start ('S'); the transfer of the program ('M'). Until they are installed OK
    /// keeps the translated tables and says that the step is not available yet.
    void setSimulationStart(std::function<void()> f) { simulation_ = std::move(f); }
    void setProgramTransfer(std::function<void()> f) { transfer_ = std::move(f); }
    /// Hides the command palette when OK is pressed with document windows open.
    void setPaletteHide(std::function<void()> f) { hidePalette_ = std::move(f); }

    // --- Parts -------------------------------------------------------------------------------
    QLabel* lblDatei() const { return lblDatei_; }
    QLabel* lblAktiv() const { return lblAktiv_; }
    QLabel* lblReglerfktn() const { return lblReglerfktn_; }
    TPaintBox* ptbZeile() const { return ptbZeile_; }
    /// The code generator writes the target's number format and name here.
    QLabel* lblZahlFmt() const { return lblZahlFmt_; }
    QLabel* lblCode() const { return lblCode_; }
    QProgressBar* ggeTranslator() const { return ggeTranslator_; }
    QPushButton* bbnOK() const { return bbnOK_; }
    QPushButton* bbnCancelBtn() const { return bbnCancelBtn_; }
    QPushButton* bbnHelpBtn() const { return bbnHelpBtn_; }

    static constexpr int kHelpTranslator = 10;
    /// Time one turn of the event loop spends on statements: short enough that Cancel takes
    /// effect well within 20 ms and the gauge moves.
    static constexpr int kSliceMs = 8;
    /// Statements between two looks at the clock.
    static constexpr int kStepsPerClock = 16;
    /// Another slice time (tests: 0 gives kStepsPerClock statements per turn).
    void setSliceMs(int ms) { sliceMs_ = std::max(0, ms); }
    /// The counters are drawn at most this often (and at every pass change and the end).
    static constexpr int kShowIntervalMs = 40;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Showtranslator();
    void Set_ShowT();
    void tick();
    void finish();
    void TransError(const zeptor::TransError& err);
    bool guardRun();

    TfrmZeptor& main_;
    std::unique_ptr<TCodeGenerator> codeGen_;
    Pelk1glb& g_;
    Translator tr_;
    std::function<void(bool)> done_;
    bool busy_ = false;
    bool tablesHeld_ = false;  // the last translation succeeded and its tables are still there
    char runSimKey_ = 0;
    AktAusg_type runProcessFlg_ = SIM;
    int shownPass_ = 0;
    int sliceMs_ = kSliceMs;
    QElapsedTimer shown_;
    QTimer* timer_;

    std::function<void()> simulation_;
    std::function<void()> transfer_;
    std::function<void()> hidePalette_;

    QLabel* lblDatei_;
    QLabel* lblAktiv_;
    QLabel* lblReglerfktn_;
    TPaintBox* ptbZeile_;
    QLabel* lblZahlFmt_;
    QLabel* lblCode_;
    QProgressBar* ggeTranslator_;
    QPushButton* bbnOK_;
    QPushButton* bbnCancelBtn_;
    QPushButton* bbnHelpBtn_;
};

/// The "not available yet" message of the step after OK.
QString nextStepNotAvailableText(char simKey);

} // namespace zeptor
