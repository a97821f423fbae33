/*
 * Shows scatter curves in a modal dialog, after getting them out of an archive. Clicks on the axis
 * and curve buttons pass through run(), which calls the matching ScatterCurveView method under a
 * wait cursor and then brings the widgets in line with the view's state. ScatterWindows sets up
 * the archiver from the settings, starts the extraction and queues the dialog once it has
 * succeeded. The view draws through a port onto the plotter widget, so widget, port and view must
 * be created in that order.
 */
#include "qvxview/protocols/ui/tfrmstreukurve.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/help.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "common/ui/archiverwait.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tmainform.h"

#include <QBuffer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qvxview::ui {

namespace {

constexpr int kWidth = 950;
constexpr int kHeight = 629;
constexpr int kColumnX = 808;
constexpr int kColumnWidth = 136;

const QString kBitmapFilter = QStringLiteral("Bitmap - Dateien (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*");

} // namespace

TfrmStreukurve::TfrmStreukurve(const EvaluationSettings& settings, const QString& archive, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("frmStreukurve"));
    setWindowTitle(kScatterWindowCaption);
    setFixedSize(kWidth, kHeight);
    move(54, 88);
    build();
    // build() must have created plotter_ by now. The view is given *port_, and because port_ is
    // declared before view_ it is destroyed after it.
    port_ = std::make_unique<XYProtocolPlotter>(plotter_->plot());
    view_ = std::make_unique<ScatterCurveView>(*port_, archive);
    refresh();
}

TfrmStreukurve::~TfrmStreukurve() = default;

void TfrmStreukurve::build()
{
    // Registers a widget under its object name, by which refresh() and component() find it again.
    // The result is a plain QWidget, hence the casts at some calls.
    auto keep = [this](QWidget* w, const QString& name) {
        w->setObjectName(name);
        components_.insert(name, w);
        return w;
    };
    auto button = [&](QWidget* parent, const QString& name, const QString& caption, int x, int y, std::function<void()> f) {
        auto* b = new QPushButton(caption, parent);
        keep(b, name);
        // The width is 136 - 8 = 128, so a button at x = 4 inside a panel leaves 4 pixels on both
        // sides.
        b->setGeometry(x, y, kColumnWidth - 8, 25);
        // Without this, Enter in one of the range fields would click a button of the dialog.
        b->setAutoDefault(false);
        // view_ is still null while build() runs; the commands use it no earlier than the click.
        connect(b, &QPushButton::clicked, this, [this, f = std::move(f)] { run(f); });
        return b;
    };
    plotter_ = new xyplot::TXYPlotter(this);
    keep(plotter_, QStringLiteral("XYPlotter1"));
    configureScatterPlotter(plotter_->plot());
    plotter_->setGeometry(2, 2, 799, 579);

    // The rows are 29 pixels apart: axis 1 sits at y = 4, axis 5 at 4 + 29 * 4 = 120 and ends at
    // 145, above Panel1 at 156.
    for (int a = 1; a <= kScatterAxes; ++a)
        button(this, QStringLiteral("BitBtn") + QString::number(a), QStringLiteral("  Achse ") + QString::number(a), kColumnX, 4 + 29 * (a - 1),
               [this, a] { view_->axisButtonClick(a); });

    auto* panel1 = static_cast<QFrame*>(keep(new QFrame(this), QStringLiteral("Panel1")));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1->setGeometry(kColumnX, 156, kColumnWidth, 124);
    button(panel1, QStringLiteral("BitBtn6"), QStringLiteral("jede 10. Kurve"), 4, 4, [this] { view_->BitBtn6Click(); });
    button(panel1, QStringLiteral("BitBtn7"), QStringLiteral("1. u. letzte Kurve"), 4, 33, [this] { view_->BitBtn7Click(); });
    button(panel1, QStringLiteral("BitBtn9"), QStringLiteral("Nur 1. Kurve"), 4, 62, [this] { view_->BitBtn9Click(); });
    button(panel1, QStringLiteral("BitBtn8"), QStringLiteral("Speichern unter"), 4, 91, [this] { BitBtn8Click(); });

    auto* panel2 = static_cast<QFrame*>(keep(new QFrame(this), QStringLiteral("Panel2")));
    panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel2->setGeometry(kColumnX, 288, kColumnWidth, 96);
    auto* label1 = new QLabel(QStringLiteral("Kurve Nr."), panel2);
    keep(label1, QStringLiteral("Label1"))->setGeometry(4, 6, 64, 18);
    keep(new QLineEdit(QStringLiteral("1"), panel2), QStringLiteral("Edit1"))->setGeometry(72, 4, 56, 21);
    auto* label2 = new QLabel(QStringLiteral("bis"), panel2);
    keep(label2, QStringLiteral("Label2"))->setGeometry(4, 33, 64, 18);
    keep(new QLineEdit(QStringLiteral("10"), panel2), QStringLiteral("Edit2"))->setGeometry(72, 31, 56, 21);
    button(panel2, QStringLiteral("BitBtn11"), QStringLiteral("Darstellen"), 4, 62, [this] {
        // The range is handed over as typed text, read at the click and not checked here.
        view_->BitBtn11Click(static_cast<QLineEdit*>(component(QStringLiteral("Edit1")))->text(),
                             static_cast<QLineEdit*>(component(QStringLiteral("Edit2")))->text());
    });

    auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
    keep(help, QStringLiteral("HelpBtn"))->setGeometry(kColumnX, 560, kColumnWidth - 8, 25);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContext(kScatterHelpContext); });
    auto* close = new QPushButton(QStringLiteral("&Schließen"), this);
    keep(close, QStringLiteral("BitBtn10"))->setGeometry(kColumnX, 592, kColumnWidth - 8, 25);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The refresh comes after the command because a command may change curveControlsShown, which
// decides whether the panels are visible.
void TfrmStreukurve::run(const std::function<void()>& command)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    command();
    QGuiApplication::restoreOverrideCursor();
    refresh();
}

void TfrmStreukurve::refresh()
{
    // Panel1 also holds the save button, so the picture can't be saved from the window until the
    // view shows its curve controls.
    const bool shown = view_ && view_->curveControlsShown;
    for (const char* c : {"Panel1", "Panel2", "Edit1", "Edit2"})
        component(QString::fromLatin1(c))->setVisible(shown);
    plotter_->sync();
}

void TfrmStreukurve::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    plotter_->Buttons_aus();
    plotter_->sync();
}

void TfrmStreukurve::BitBtn8Click()
{
    ddc::FileRequest r;
    r.dir = ddc::dirOf(settings_.RunFile) + QStringLiteral("Protokol");
    r.filter = kBitmapFilter;
    r.defaultExt = QStringLiteral("bmp");
    r.overwritePrompt = true;
    const QString file = ddc::dialogs().saveFile(r);
    // An empty name means that no file was chosen, and nothing is written.
    if (file.isEmpty())
        return;
    plotter_->sync();
    const QImage picture = plotter_->Img->Picture().convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    // The bitmap is encoded in memory first, so a failing encoder leaves an existing target file
    // untouched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!picture.save(&buffer, "BMP"))
        error = QStringLiteral("Das Bild lässt sich nicht als Bitmap darstellen.");
    else if (ddc::writeFileAtomic(file, bytes, &error))
        return;
    // Both failures end here: error holds either the encoder text set above or what
    // writeFileAtomic reported.
    ddc::showMessage(QStringLiteral("Das Bild ") + file + QStringLiteral(" kann nicht gespeichert werden: ") + error, ddc::MsgIcon::Error);
}

// --- Opening -----------------------------------------------------------------------------------

ScatterWindows::ScatterWindows(TMainForm& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("ScatterWindows"));
}

void ScatterWindows::open(const QString& archive)
{
    const EvaluationSettings& s = main_.settings();
    QString program = ddc::ArchiverSetting::kDefaultProgram;
    // The default program stands in three cases: no ini file is set, the key is missing, or, by
    // the check below, its value is empty.
    if (!s.IniFilePath.isEmpty())
        program = ddc::IniFile(s.IniFilePath).readString(ddc::ArchiverSetting::kSection, ddc::ArchiverSetting::kProgramKey, program);
    runner_.setProgram(program.isEmpty() ? ddc::ArchiverSetting::kDefaultProgram : program);
    runner_.setSearchDir(s.ProgramDirectory);
    // The callback captures the archive name by value, since it may run after open() has returned.
    // A failed extraction opens no window.
    ExtractScatterArchive(runner_, archive, [this, archive](bool ok) {
        // The window opens from a turn of the event loop of its own, after the archiver's run.
        if (ok)
            QMetaObject::invokeMethod(this, [this, archive] { show(archive); }, Qt::QueuedConnection);
    });
    // The wait dialog is for a run still going on at this point; one that is already over shows
    // none.
    if (runner_.busy())
        ddc::ArchiverWaitDialog::showFor(runner_, QStringLiteral("Das Archiv ") + ddc::fileNameOf(archive) + QStringLiteral(" wird ausgepackt ..."),
                                         &main_);
}

void ScatterWindows::show(const QString& archive)
{
    // The dialog lives on the stack while runModal() blocks, so window_ must be cleared before
    // this method returns.
    TfrmStreukurve w(main_.settings(), archive, &main_);
    window_ = &w;
    runModal(w);
    window_ = nullptr;
}

ScatterWindows* installScatterWindows(TMainForm& main)
{
    // The main window owns the object as its QObject parent, so the plain pointer in the hook
    // needs no delete.
    auto* w = new ScatterWindows(main);
    main.setScatterArchiveWindow([w](const QString& file) { w->open(file); });
    return w;
}

} // namespace qvxview::ui
