/*
 * Implements the shell's smaller dialogs: file and directory selection, option listing,
 * environment options, about box with splash, and print options. Most take a ZeptorShell
 * reference, fill their controls from its globals when constructed and hand the result back when
 * confirmed, just before the dialog ends. Cancelling goes straight to reject() and skips that
 * step. The about box instead manages a timer and an application-wide wait cursor, which it has to
 * release on every way out. Layout and signal wiring are done in the constructors, with two
 * helpers for the button rows.
 */
#include "zeptor/shell/ui/shelldialogs.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/help.h"
#include "common/paths.h"
#include "common/ui/numedits.h"
#include "zeptor/shell/optionlisting.h"
#include "zeptor/shell/ui/filepane.h"
#include "zeptor/shell/workdir.h"
#include "zeptor/shell/zeptorshell.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

namespace zeptor {

namespace {

// The parent owns the button and the layout only places it, so callers need not delete it.
QPushButton* addButton(QBoxLayout* row, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    row->addWidget(b);
    return b;
}

// The context number is captured by value, since the click comes long after this call has
// returned. Using parent as the receiver ends the connection with the dialog.
QPushButton* makeHelpButton(QBoxLayout* row, QWidget* parent, int context)
{
    QPushButton* b = addButton(row, QStringLiteral("Hilfe"), parent);
    b->setObjectName(QStringLiteral("helpButton"));
    QObject::connect(b, &QPushButton::clicked, parent, [context] { ddc::helpContext(context); });
    return b;
}

} // namespace

// --- Run and edit file -----------------------------------------------------------------------

TfdlgOpenFiles::TfdlgOpenFiles(ZeptorShell& shell, QWidget* parent) : QDialog(parent), shell_(shell)
{
    // The language is read once here. A later change shows only in a newly built dialog.
    const bool en = shell.g.english();
    setWindowTitle(en ? QStringLiteral("Select run and edit file") : QStringLiteral("Auswahl Run- und Edit-Dateien"));
    auto* top = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    auto* runBox = new QGroupBox(en ? QStringLiteral("Run file") : QStringLiteral("Run-Datei"), this);
    auto* editBox = new QGroupBox(en ? QStringLiteral("Edit file") : QStringLiteral("Edit-Datei"), this);
    runBox->setObjectName(QStringLiteral("runBox"));
    editBox->setObjectName(QStringLiteral("editBox"));
    run_ = new FilePane({{QStringLiteral("DDC-Quellen (*.DDT)"), QStringLiteral("*.DDT")}, {QStringLiteral("alle Dateien *.*"), QStringLiteral("*.*")}},
                        {}, runBox);
    edit_ = new FilePane({{QStringLiteral("DDC-Quellen (*.ddt)"), QStringLiteral("*.ddt")},
                          {QStringLiteral("DDC-Bibliothek (*.lib)"), QStringLiteral("*.lib")},
                          {QStringLiteral("alle Dateien (*.*)"), QStringLiteral("*.*")}},
                         {}, editBox);
    run_->setObjectName(QStringLiteral("runPane"));
    edit_->setObjectName(QStringLiteral("editPane"));
    (new QVBoxLayout(runBox))->addWidget(run_);
    (new QVBoxLayout(editBox))->addWidget(edit_);
    panes->addWidget(runBox);
    panes->addWidget(editBox);
    top->addLayout(panes, 1);
    // The panes come with labels of their own, so the English texts are put over them afterwards.
    if (en) {
        for (FilePane* p : {run_, edit_}) {
            p->nameLabel()->setText(QStringLiteral("Filename:"));
            p->directoryTitle()->setText(QStringLiteral("Directory:"));
            p->driveLabel()->setText(QStringLiteral("Drive:"));
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = addButton(buttons, QStringLiteral("OK"), this);
    editor_ = addButton(buttons, QStringLiteral("Zum &Editor"), this);
    cancel_ = addButton(buttons, en ? QStringLiteral("Exit") : QStringLiteral("Abbrechen"), this);
    help_ = makeHelpButton(buttons, this, kHelpOpenFiles);
    if (en)
        help_->setText(QStringLiteral("help"));
    ok_->setDefault(true);
    top->addLayout(buttons);

    const Pelk1glb& g = shell.g;
    // A run file that no longer exists is not preselected; the pane then opens in Startdir. The
    // edit pane below follows the same rule with WorkFilePath.
    if (ddc::fileExists(g.Simfile))
        run_->selectFile(g.Simfile);
    else
        run_->setDirectory(g.Startdir);
    if (ddc::fileExists(g.WorkFilePath))
        edit_->selectFile(g.WorkFilePath);
    else
        edit_->setDirectory(g.Startdir);

    // Picking a run file also selects it for editing, but not the other way round. The connection
    // is made after the preselection above, so that step cannot replace the remembered edit file
    // with the run file.
    connect(run_, &FilePane::fileSelected, this, [this](const QString& p) { edit_->selectFile(p); });
    // Activating a file acts like the button that belongs to its pane: OK for the run file, "Zum
    // Editor" for the edit file.
    connect(run_, &FilePane::fileActivated, this, [this] { finish(QDialog::Accepted); });
    connect(edit_, &FilePane::fileActivated, this, [this] { finish(mrZumEditor); });
    connect(ok_, &QPushButton::clicked, this, [this] { finish(QDialog::Accepted); });
    connect(editor_, &QPushButton::clicked, this, [this] { finish(mrZumEditor); });
    // Bypasses finish(), so the shell is not told of any selection.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 420);
}

// Common end of the confirming paths. Both chosen paths go to the shell whatever the result is;
// the code only tells the caller of exec() whether to go on to the editor.
void TfdlgOpenFiles::finish(int result)
{
    // Has to come before done(), which ends exec(): the caller should find the shell already
    // updated.
    shell_.openFilesOk(run_->selectedPath(), edit_->selectedPath());
    done(result);
}

// --- Run file --------------------------------------------------------------------------------

TfdlgSelectFile::TfdlgSelectFile(ZeptorShell& shell, QWidget* parent) : QDialog(parent), shell_(shell)
{
    setWindowTitle(QStringLiteral("Run-Datei ändern"));
    auto* top = new QVBoxLayout(this);
    // Reduces the pane to a choice within one directory: no directory list, no drive list, and a
    // name that can be read but not typed.
    FilePane::Parts parts;
    parts.directoryList = false;
    parts.driveList = false;
    parts.nameReadOnly = true;
    pane_ = new FilePane({{QStringLiteral("DDC-Quellen (*.ddt)"), QStringLiteral("*.ddt")}, {QStringLiteral("alle Dateien (*.*)"), QStringLiteral("*.*")}},
                         parts, this);
    pane_->setDirectoryLabelLength(21);
    top->addWidget(pane_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = addButton(buttons, QStringLiteral("OK"), this);
    QPushButton* cancel = addButton(buttons, QStringLiteral("Abbrechen"), this);
    makeHelpButton(buttons, this, kHelpSelectFile);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfdlgSelectFile::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pane_, &FilePane::fileActivated, this, &TfdlgSelectFile::accept);
    top->addLayout(buttons);
    // Starts on the present run file, so OK without any choice hands the same file back.
    pane_->selectFile(shell.g.Simfile);
    resize(420, 360);
}

// Reached from the OK button and from activating a file, so both ways store the path.
void TfdlgSelectFile::accept()
{
    shell_.selectFileOk(pane_->selectedPath());
    QDialog::accept();
}

// --- Working directory -----------------------------------------------------------------------

TBRDlgWorkdirChange::TBRDlgWorkdirChange(ZeptorShell& shell, QWidget* parent) : QDialog(parent), shell_(shell)
{
    setWindowTitle(QStringLiteral("Arbeitsverzeichnis anlegen"));
    auto* top = new QVBoxLayout(this);
    // The opposite reduction to the run file dialog: only directories and drives remain, as no
    // file is to be chosen here.
    FilePane::Parts parts;
    parts.fileList = false;
    parts.nameEdit = false;
    parts.filterList = false;
    pane_ = new FilePane({}, parts, this);
    top->addWidget(pane_, 1);
    auto* newRow = new QHBoxLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("newDirName"));
    // Limits typing to 12 characters, including a dot and extension.
    name_->setMaxLength(12);
    newRow->addWidget(name_, 1);
    new_ = addButton(newRow, QStringLiteral(" Verzeichnis neu"), this);
    top->addLayout(newRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = addButton(buttons, QStringLiteral("OK"), this);
    QPushButton* cancel = addButton(buttons, QStringLiteral("Abbrechen"), this);
    makeHelpButton(buttons, this, kHelpWorkdir);
    ok->setDefault(true);
    top->addLayout(buttons);
    connect(new_, &QPushButton::clicked, this, &TBRDlgWorkdirChange::createDirectory);
    connect(ok, &QPushButton::clicked, this, &TBRDlgWorkdirChange::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    pane_->setDirectory(shell.g.CurrentDir);
    resize(380, 360);
}

// Creates the directory at once, inside the one the pane shows. It stays on disk even if the
// dialog is cancelled afterwards, since nothing here removes it.
void TBRDlgWorkdirChange::createDirectory()
{
    const QString made = createWorkdir(pane_->directory(), name_->text());
    // An empty result means that no directory was made. The dialog stays open with the focus in
    // the name field for another try, and created_ keeps its earlier value.
    if (made.isEmpty()) {
        name_->setFocus();
        return;
    }
    // Holds only the latest creation. After two clicks accept() reports the second directory.
    created_ = made;
    // Moves the pane into the new directory, so OK selects it without further clicks and a second
    // creation would start from there.
    pane_->setDirectory(made);
}

void TBRDlgWorkdirChange::accept()
{
    // A directory made here becomes the project only when the dialog ends with OK.
    shell_.workdirOk(pane_->directory(), created_);
    QDialog::accept();
}

// --- Option listing --------------------------------------------------------------------------

TBBDlgAktOpt::TBBDlgAktOpt(ZeptorShell& shell, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Werte der Optionen"));
    auto* top = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    // The text is made once at construction. Options changed while the dialog is open do not
    // appear in it.
    memo_->setPlainText(Optionen_in_Memofeld(shell.g).join(QLatin1Char('\n')));
    top->addWidget(memo_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = addButton(buttons, QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    top->addLayout(buttons);
    resize(460, 560);
}

// --- Environment options ---------------------------------------------------------------------

TfdlgUmgOptionen::TfdlgUmgOptionen(ZeptorShell& shell, QWidget* parent) : QDialog(parent), shell_(shell)
{
    setWindowTitle(QStringLiteral("Umgebungsoptionen"));
    auto* top = new QVBoxLayout(this);
    // A bare tab bar and a separate page stack, joined only by their index: the tabs and the pages
    // have to be added in the same order.
    tabs_ = new QTabBar(this);
    tabs_->addTab(QStringLiteral("Editor"));
    tabs_->addTab(QStringLiteral("Simulator"));
    pages_ = new QStackedWidget(this);
    top->addWidget(tabs_);
    top->addWidget(pages_, 1);

    auto* editor = new QWidget(pages_);
    auto* ev = new QVBoxLayout(editor);
    auto* eh = new QLabel(QStringLiteral("Editor-Einstellungen"), editor);
    QFont bold = eh->font();
    bold.setBold(true);
    eh->setFont(bold);
    ev->addWidget(eh);
    autosave_ = new QCheckBox(QStringLiteral("Edit-Dateien auf 'Sim'/'MS' ohne Nachfrage sichern"), editor);
    showDlgEdit_ = new QCheckBox(QStringLiteral("Dialogeditor anzeigen"), editor);
    ev->addWidget(autosave_);
    ev->addWidget(showDlgEdit_);
    position_ = new QGroupBox(QStringLiteral("Position"), editor);
    auto* grid = new QGridLayout(position_);
    // Holds the numbers of the radio buttons. It draws nothing; the group box does that.
    positionGroup_ = new QButtonGroup(this);
    // The order gives the button numbers, which accept() casts to TDlgEditPos. Reordering the
    // names would change the meaning of stored positions.
    const char* names[] = {"links", "rechts", "überlappend", "oben", "unten"};
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(names[i]), position_);
        positionGroup_->addButton(r, i);
        // Fills by column, three to a column: number 2 goes to row 2, column 0, number 3 to row 0,
        // column 1, and number 4 to row 1, column 1.
        grid->addWidget(r, i % 3, i / 3); // two columns
    }
    ev->addWidget(position_);
    ev->addStretch(1);
    pages_->addWidget(editor);

    auto* sim = new QWidget(pages_);
    auto* sv = new QVBoxLayout(sim);
    auto* sh = new QLabel(QStringLiteral("Simulator-Optionen"), sim);
    sh->setFont(bold);
    sv->addWidget(sh);
    continous_ = new QCheckBox(QStringLiteral("kein (Auto-)Stop nach 1200 Takten"), sim);
    colored_ = new QCheckBox(QStringLiteral("Balkenanzeige bunt"), sim);
    echtzeit_ = new QCheckBox(QStringLiteral("Simulation in Echtzeit"), sim);
    fett_ = new QCheckBox(QStringLiteral("Zeitverlauf fett"), sim);
    for (QCheckBox* c : {continous_, colored_, echtzeit_, fett_})
        sv->addWidget(c);
    sv->addStretch(1);
    pages_->addWidget(sim);
    // Passes the tab number on as the page number, which is what ties the two widgets together.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = addButton(buttons, QStringLiteral("OK"), this);
    QPushButton* cancel = addButton(buttons, QStringLiteral("Abbrechen"), this);
    makeHelpButton(buttons, this, kHelpUmgOptionen);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfdlgUmgOptionen::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    top->addLayout(buttons);

    // The controls from the globals.
    const TfrmZeptorState& st = shell.state();
    const Pelk1glb& g = shell.g;
    autosave_->setChecked(st.EditAutosave);
    showDlgEdit_->setChecked(st.ShowDlgEdit);
    // button() returns null for a number without a button. A stored position outside 0 to 4 then
    // leaves all five unchecked instead of crashing.
    if (QAbstractButton* b = positionGroup_->button(st.DlgEditPos))
        b->setChecked(true);
    // Set by hand once, because toggled fires only on a change and is connected just below.
    // Without this line a box that starts unchecked would leave the position group visible.
    position_->setVisible(st.ShowDlgEdit);
    connect(showDlgEdit_, &QCheckBox::toggled, position_, &QWidget::setVisible);
    continous_->setChecked(g.ContinousSim);
    colored_->setChecked(g.BalkenBunt);
    echtzeit_->setChecked(g.EchtzeitSim);
    fett_->setChecked(g.KurvenFett);
    resize(420, 300);
}

// Everything except tab 1 counts as the editor page, including -1 for no current tab.
int TfdlgUmgOptionen::pageHelpContext() const
{
    return tabs_->currentIndex() == 1 ? kHelpUmgSimulator : kHelpUmgEditor;
}

void TfdlgUmgOptionen::keyPressEvent(QKeyEvent* e)
{
    // F1 opens the help of the visible page, while the help button opens that of the dialog. It
    // returns without calling the base class, so the key is used up here.
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(pageHelpContext());
        return;
    }
    // Keeps the dialog's normal keys working, above all Enter and Escape.
    QDialog::keyPressEvent(e);
}

// Copies the controls back in one go. Until then nothing is changed in the globals, so cancelling
// needs no undoing.
void TfdlgUmgOptionen::accept()
{
    TfrmZeptorState& st = shell_.state();
    Pelk1glb& g = shell_.g;
    st.EditAutosave = autosave_->isChecked();
    st.ShowDlgEdit = showDlgEdit_->isChecked();
    // Gives -1 when no radio button is checked, which can happen if the stored position was out of
    // range.
    const int pos = positionGroup_->checkedId();
    // The range check comes before the cast, so no invalid enum value is stored: 3 becomes the
    // fourth position, -1 becomes dpLeft.
    st.DlgEditPos = pos >= 0 && pos <= 4 ? static_cast<TDlgEditPos>(pos) : dpLeft;
    g.ContinousSim = continous_->isChecked();
    g.BalkenBunt = colored_->isChecked();
    g.EchtzeitSim = echtzeit_->isChecked();
    g.KurvenFett = fett_->isChecked();
    // Has to follow the assignments above, as it is called without arguments and can only work
    // from the shell's own state.
    shell_.writeEnvironmentOptions();
    QDialog::accept();
}

// --- About box and splash --------------------------------------------------------------------

namespace {

// Draws the picture at run time, so no image file has to be shipped or found.
QPixmap programPicture()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 3));
    p.setBrush(QColor(220, 230, 255));
    // The frame starts at 4 and is 56 wide, so it ends at 60 and leaves 4 pixels on each side. The
    // pen of width 3 straddles that edge and still fits.
    p.drawRoundedRect(4, 4, 56, 56, 8, 8);
    QFont f = p.font();
    f.setBold(true);
    // A size in pixels keeps the letter in proportion to the fixed 64 pixel picture, whatever the
    // screen resolution.
    f.setPixelSize(38);
    p.setFont(f);
    p.drawText(QRect(4, 4, 56, 56), Qt::AlignCenter, QStringLiteral("Z"));
    return pm;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Info"));
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(navy);
    setAutoFillBackground(true);
    auto* top = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    // A child widget normally lets its parent's background show through. Without this the panel
    // would stay navy despite its white palette.
    panel->setAutoFillBackground(true);
    auto* pv = new QGridLayout(panel);
    auto* picture = new QLabel(panel);
    picture->setPixmap(programPicture());
    auto* product = new QLabel(QStringLiteral("Zeptor"), panel);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setBold(true);
    // Relative to the system font: 9 points become 15.
    big.setPointSize(big.pointSize() + 6);
    product->setFont(big);
    auto* line = new QLabel(QStringLiteral("Dialog Simulation Implementierung"), panel);
    auto* version = new QLabel(QStringLiteral("Version Pelk32Ext  03/2010"), panel);
    version->setObjectName(QStringLiteral("Version"));
    // Spans two rows, so the product name and the line below it stand beside the picture.
    pv->addWidget(picture, 0, 0, 2, 1);
    pv->addWidget(product, 0, 1);
    pv->addWidget(line, 1, 1);
    pv->addWidget(version, 2, 1);
    top->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = addButton(buttons, QStringLiteral("OK"), this);
    ok_->setDefault(true);
    buttons->addStretch(1);
    top->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    timer_ = new QTimer(this);
    // Only the interval is set here. The timer runs after startSplash(), so a normally opened
    // about box stays until the user closes it.
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, &TAboutBox::timerFired);
}

// Covers a splash that is deleted while still showing. The override cursor belongs to the
// application and would otherwise outlive the window.
TAboutBox::~TAboutBox()
{
    restoreCursor();
}

// Shows the box without waiting and returns at once. The timeout and the painting need a running
// event loop.
void TAboutBox::startSplash()
{
    splash_ = true;
    // Changing a window flag hides a visible window, so this has to come before show().
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ok_->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Records that one cursor is on the application's stack, so restoreCursor() takes off that one
    // and no other.
    cursorSet_ = true;
    timer_->start();
    show();
}

void TAboutBox::timerFired()
{
    // A QTimer repeats until stopped, so without this it would fire again every two seconds.
    timer_->stop();
    // Turns the object back into an ordinary about box, with its OK button available if it is
    // shown again.
    ok_->show();
    splash_ = false;
    restoreCursor();
    // On a visible dialog close() leads through reject() to done(), which stops the timer and
    // restores the cursor a second time. Both calls have no effect by then.
    close();
}

// Can be called any number of times. The flag lets only the first call after startSplash() pop the
// cursor, so an override set elsewhere is not removed by mistake.
void TAboutBox::restoreCursor()
{
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

// OK, Escape and closing the window all end here. A splash dismissed early thus gives back the
// cursor at once and leaves no timer running.
void TAboutBox::done(int r)
{
    timer_->stop();
    restoreCursor();
    QDialog::done(r);
}

// --- Print options ---------------------------------------------------------------------------

TfdlgDruckOpt::TfdlgDruckOpt(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Druckoptionen"));
    auto* top = new QVBoxLayout(this);
    auto* fileBox = new QGroupBox(QStringLiteral("Zu druckende Datei "), this);
    auto* fv = new QVBoxLayout(fileBox);
    file_ = new QLabel(fileBox);
    block_ = new QCheckBox(QStringLiteral("markierten Block drucken"), fileBox);
    // Starts disabled, so the user cannot choose block printing unless it is enabled from outside
    // this constructor.
    block_->setEnabled(false);
    fv->addWidget(file_);
    fv->addWidget(block_);
    top->addWidget(fileBox);
    auto* optBox = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* ov = new QGridLayout(optBox);
    kopf_ = new QCheckBox(QStringLiteral("Kopfzeile / Seitenn-Nr."), optBox);
    nummern_ = new QCheckBox(QStringLiteral("Zeilennummern"), optBox);
    umbruch_ = new QCheckBox(QStringLiteral("Zeilenumbruch"), optBox);
    ov->addWidget(kopf_, 0, 0, 1, 2);
    ov->addWidget(nummern_, 1, 0, 1, 2);
    ov->addWidget(umbruch_, 2, 0, 1, 2);
    ov->addWidget(new QLabel(QStringLiteral("Linker Rand"), optBox), 3, 0);
    // Starts with a valid number, so OK works without touching the field.
    rand_ = new ddc::TEditInt(QStringLiteral("10"), optBox);
    rand_->setObjectName(QStringLiteral("edtLinkerRand"));
    ov->addWidget(rand_, 3, 1);
    top->addWidget(optBox);
    auto* buttons = new QHBoxLayout;
    QPushButton* setup = addButton(buttons, QStringLiteral("Einrichten..."), this);
    buttons->addStretch(1);
    QPushButton* ok = addButton(buttons, QStringLiteral("OK"), this);
    QPushButton* cancel = addButton(buttons, QStringLiteral("Abbrechen"), this);
    makeHelpButton(buttons, this, kHelpDruckOpt);
    ok->setDefault(true);
    top->addLayout(buttons);
    connect(setup, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        QPrintDialog dlg(&printer, this);
        dlg.exec();
    });
    // Goes to the overriding accept(), which checks the margin before the dialog may close.
    connect(ok, &QPushButton::clicked, this, &TfdlgDruckOpt::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns whether the margin is usable and always sets out. With "10" in the field it gives true
// and 10; with an empty field it gives false and 0.
bool TfdlgDruckOpt::linkerRand(int& out) const
{
    // An empty field keeps the integer field's last value; it counts as no number here.
    const bool ok = !rand_->ConvError() && !rand_->text().isEmpty();
    // Wert() is read only after a good check, so a leftover value never reaches the caller.
    out = ok ? rand_->Wert() : 0;
    return ok;
}

// Keeps the dialog open while the margin is not a whole number. The message quotes the text as
// typed, and an empty field appears as a pair of quotes.
void TfdlgDruckOpt::accept()
{
    int v = 0;
    if (!linkerRand(v)) {
        ddc::showMessage(QStringLiteral("\"") + rand_->text() + QStringLiteral("\" ist keine ganze Zahl."), ddc::MsgIcon::Warning);
        // Set after the message is dismissed, so the cursor is back in the field to be corrected.
        rand_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace zeptor
