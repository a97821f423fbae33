// The curve window's arithmetic, editing and file commands: "&Mathe", "Form&eleditor", the popup
// menu of a curve name label, and "&Datei" and "&Kurven" apart from the display commands. The
// work on the samples is in curvearithmetic.h and curveediting.h; here the window asks its
// dialogs, calls it and redraws.

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvearithmetic.h"
#include "qvxview/curves/curvecopy.h"
#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/picturesettings.h"
#include "qvxview/curves/textexport.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/printerseam.h"
#include "qvxview/curves/ui/tabtastdlg.h"
#include "qvxview/curves/ui/tcopydlg.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tmainform.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>

namespace qvxview::ui {

namespace {

// The busy cursor of the main window for the time of one command.
class Busy {
public:
    // The wait cursor is tied to the scope, so early returns and exceptions inside a command also
    // take it back. Callers open a block of their own where the cursor has to go before a redraw
    // or a message.
    explicit Busy(TMainForm& main) : main_(main) { main_.setBusy(true); }
    ~Busy() { main_.setBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TMainForm& main_;
};

void notAvailable(const QString& caption)
{
    ddc::showMessage(ddc::notAvailableText(caption), ddc::MsgIcon::Information);
}

// Only the WindowText role of the label's own palette changes; its other colours stay as they
// were.
void paintLabel(QLabel* l, TColor c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(rgbOf(c)));
    l->setPalette(p);
}

// Encodes in memory, so that a failed encoding is known before the target file is touched. An
// empty array means failure, and Exportieren1Click reports it like a failed write.
QByteArray bitmapBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return QByteArray();
    return bytes;
}

const QString kFirstWindowMissingText =
    QStringLiteral("Das 1. Fenster ist nicht geöffnet: Die Kurven können nur in das Bild des 1. Fensters übernommen werden.");

} // namespace

// The table is built once, on the first call, and maps handler names to member functions. Names
// starting with P lead to the variants that work on CurrentCurve without a chooser, for example
// PIntegration1Click to Integration2Click. The result only says that the name was found: a command
// that was cancelled or failed still gives true, so the caller looks no further.
bool Tgraf::runCurveCommand(const QString& handler)
{
    using Command = void (Tgraf::*)();
    static const QHash<QString, Command> commands = {
        {QStringLiteral("Integration1Click"), &Tgraf::Integration1Click},
        {QStringLiteral("PIntegration1Click"), &Tgraf::Integration2Click},
        {QStringLiteral("Differenzierung1Click"), &Tgraf::Differenzierung1Click},
        {QStringLiteral("PDifferenzierung1Click"), &Tgraf::Differenzierung2Click},
        {QStringLiteral("Mittelwert1Click"), &Tgraf::Mittelwert1Click},
        {QStringLiteral("PMittelwert1Click"), &Tgraf::Mittelwert2Click},
        {QStringLiteral("Streuung1Click"), &Tgraf::Streuung1Click},
        {QStringLiteral("PStreuung1Click"), &Tgraf::Streuung2Click},
        {QStringLiteral("Korrelation1Click"), &Tgraf::Korrelation1Click},
        {QStringLiteral("Leistungsdichte1Click"), &Tgraf::Leistungsdichte1Click},
        {QStringLiteral("Filtern1Click"), &Tgraf::Filtern1Click},
        {QStringLiteral("Addmconst1Click"), &Tgraf::Addmconst1Click},
        {QStringLiteral("Multmconst1Click"), &Tgraf::Multmconst1Click},
        {QStringLiteral("Maximum1Click"), &Tgraf::Maximum1Click},
        {QStringLiteral("Minimum1Click"), &Tgraf::Minimum1Click},
        {QStringLiteral("Modell1Click"), &Tgraf::Modell1Click},
        {QStringLiteral("Formeleditor1Click"), &Tgraf::Formeleditor1Click},
        {QStringLiteral("Kurvenkopieren1Click"), &Tgraf::Kurvenkopieren1Click},
        {QStringLiteral("Kurvenzusammenfgen1Click"), &Tgraf::Kurvenzusammenfgen1Click},
        {QStringLiteral("SpeichernbildClick"), &Tgraf::SpeichernbildClick},
        {QStringLiteral("Speichernunter1Click"), &Tgraf::Speichernunter1Click},
        {QStringLiteral("Exportieren1Click"), &Tgraf::Exportieren1Click},
        {QStringLiteral("Drucken1Click"), &Tgraf::Drucken1Click},
        {QStringLiteral("Namenbearbeiten1Click"), &Tgraf::Namenbearbeiten1Click},
        {QStringLiteral("Lschen1Click"), &Tgraf::Lschen1Click},
        {QStringLiteral("SpeichernkurveClick"), &Tgraf::SpeichernkurveClick},
        {QStringLiteral("Duplizieren1Click"), &Tgraf::Duplizieren1Click},
        {QStringLiteral("Sortieren1Click"), &Tgraf::Sortieren1Click},
        {QStringLiteral("Farbendern1Click"), &Tgraf::Farbendern1Click},
    };
    const auto it = commands.constFind(handler);
    if (it == commands.constEnd())
        return false;
    (this->*it.value())();
    return true;
}

// --- Shared steps ----------------------------------------------------------------------------------

void Tgraf::chooserCommand(const QString& word, const std::function<void()>& onOk)
{
    takeSlot();
    GraphModeState& modes = main_.modes();
    // SavedMode is a single field shared through main_.modes(), not one per window. A command run
    // from onOk must not store its own mode there, or the restore below would put back the wrong
    // one.
    modes.SavedMode = slot().GraphMode;
    // The word is in place before the chooser opens and while onOk runs. Filtern1Click depends on
    // this: it reads the mode again to learn which filter is wanted.
    slot().GraphMode = word;
    const auto& chooser = main_.curveChooser();
    // Without an installed chooser ok is false, and the command ends like a cancelled one: onOk is
    // skipped and the mode is still put back.
    const bool ok = chooser && chooser(*this);
    // The slot is taken again after each step that ran a dialog or foreign code, because the
    // store's CurrentSlot is shared by all curve windows and may point elsewhere by then.
    takeSlot();
    if (ok)
        onOk();
    takeSlot();
    // The mode goes back before the readout check, so the check sees the mode the window had
    // before the command and a running readout shows the changed samples.
    slot().GraphMode = modes.SavedMode;
    if (readoutMode())
        ShowCursorValues();
}

void Tgraf::inPlace(const std::function<void()>& change)
{
    takeSlot();
    {
        // The block ends the busy cursor before the redraw below. The result of runCommand is
        // ignored on purpose, since the redraw is needed after a failure too.
        Busy busy(main_);
        runCommand(change);
    }
    // Samples written before a failure stay written: the picture shows them.
    takeSlot();
    // The variant is derived from the slot at this moment, so a stretched view stays stretched
    // after the change instead of falling back to the full course.
    DrawSlotCurves(currentDrawVariant(slot()));
    if (readoutMode())
        ShowCursorValues();
}

// --- Curve arithmetic --------------------------------------------------------------------------------

void Tgraf::Integration1Click()
{
    chooserCommand(kGraphModeIntegrate, [this] {
        // CurrentCurve 0 means that the chooser was confirmed without a curve; nothing is changed
        // then. The curve number is read inside the change again, from the same slot.
        if (slot().CurrentCurve != 0)
            inPlace([this] { IntegrateCurve(slot(), slot().CurrentCurve); });
    });
}

void Tgraf::Integration2Click()
{
    // The popup variant asks nothing: it integrates whatever curve CurrentCurve names at the time
    // of the call.
    inPlace([this] { IntegrateCurve(slot(), slot().CurrentCurve); });
}

void Tgraf::Differenzierung1Click()
{
    chooserCommand(kGraphModeDifferentiate, [this] {
        if (slot().CurrentCurve != 0)
            inPlace([this] { DifferentiateCurve(slot(), slot().CurrentCurve); });
    });
}

void Tgraf::Differenzierung2Click()
{
    inPlace([this] { DifferentiateCurve(slot(), slot().CurrentCurve); });
}

// Starts a command that needs a range picked in the picture. Unlike chooserCommand it does not put
// the old mode back: the word must outlive this call, because the picking happens in later mouse
// and key events.
void Tgraf::rangeCommand(const QString& word, bool withChooser)
{
    takeSlot();
    // The pending mode has to end before the new word is written; afterwards the slot would no
    // longer tell which mode is to be ended.
    modeEntry();
    takeSlot();
    slot().GraphMode = word;
    if (withChooser) {
        const auto& chooser = main_.curveChooser();
        if (!chooser || !chooser(*this))
            return; // the mode word stays without the picking display
        takeSlot();
    }
    ShowModeStatus();
}

void Tgraf::Mittelwert1Click()
{
    rangeCommand(kGraphModeMean, true);
}

void Tgraf::Mittelwert2Click()
{
    rangeCommand(kGraphModeMean, false);
}

void Tgraf::Streuung1Click()
{
    rangeCommand(kGraphModeSpread, true);
}

void Tgraf::Streuung2Click()
{
    rangeCommand(kGraphModeSpread, false);
}

void Tgraf::Leistungsdichte1Click()
{
    rangeCommand(kGraphModeSpectrum, true);
}

void Tgraf::Korrelation1Click()
{
    takeSlot();
    modeEntry();
    takeSlot();
    // The dialog is looked up before the mode word is written, so a missing dialog leaves no
    // correlation mode behind.
    const CorrelationDialog& dialog = main_.correlationDialog();
    if (!dialog) {
        notAvailable(QStringLiteral("Korrelation"));
        return;
    }
    slot().GraphMode = kGraphModeCorrelation;
    const std::optional<CorrelationChoice> choice = dialog(*this, kOperationCorrelation);
    takeSlot();
    if (!choice)
        return; // the mode word stays without the picking display
    // The checks and the writes run as one command. When a check fails, prepared is false and the
    // mode falls back to none, so no range picking starts without a valid target.
    const bool prepared = runCommand([&] {
        PictureSlot& s = slot();
        int target = choice->target;
        // Target 0 asks for a new curve. With 3 curves the target becomes 4 and CurveCount 4. With
        // 16 curves the index 17 is outside 1 to 16, so the command fails before CurveCount is
        // written.
        if (target == 0) {
            // A new last curve receives the result.
            target = static_cast<int>(checked::index(s.CurveCount + 1, 1, kMaxCurves));
            s.CurveCount = static_cast<std::uint8_t>(target);
        }
        // Guards a target that came from the dialog itself; the name is then stored at target - 1,
        // as curves count from 1 and the array from 0. The name is cut to 5 characters.
        checked::index(target, 1, kMaxCurves);
        s.CurveNames[static_cast<std::size_t>(target - 1)] = capped(choice->targetName, 5);
        GraphModeState& modes = main_.modes();
        // The choice is kept in the shared mode state because the correlation itself runs later,
        // after the range has been picked.
        modes.CorrelationFirst = choice->first;
        modes.CorrelationSecond = choice->second;
        modes.CorrelationTarget = static_cast<std::uint8_t>(target);
    });
    if (!prepared) {
        slot().GraphMode = kGraphModeNone;
        return;
    }
    RefreshCurveNameLabels();
    ShowModeStatus();
}

void Tgraf::Filtern1Click()
{
    chooserCommand(kGraphModeFilter, [this] {
        PictureSlot& s = slot();
        const int n = main_.chooserResults().FilterLength;
        if (s.CurrentCurve == 0 || n == 0)
            return;
        // chooserCommand started with kGraphModeFilter, so a different word here was set while the
        // chooser was open and selects the first order filter; otherwise the moving average runs.
        // In both cases n is the length from the chooser, and a length of 0 has already ended the
        // command.
        const bool firstOrder = s.GraphMode == kGraphModeFirstOrderFilter;
        inPlace([this, n, firstOrder] {
            if (firstOrder)
                FirstOrderFilter(slot(), slot().CurrentCurve, n);
            else
                MovingAverage(slot(), slot().CurrentCurve, n);
        });
    });
}

void Tgraf::constantCommand(bool multiply)
{
    takeSlot();
    long double k = 0;
    {
        // The dialog lives in its own block and is gone before inPlace redraws. The number is read
        // through a static function and only after OK, so a cancelled dialog changes no samples.
        Tabtastdlg dlg(main_.store(), &main_);
        dlg.setWindowTitle(multiply ? QStringLiteral("Multiplikation mit Konstante") : QStringLiteral("Addition mit Konstante"));
        dlg.setPrompt(QStringLiteral("Bitte Konstante eingeben:"));
        dlg.setHelpContext(18);
        if (runModal(dlg) != QDialog::Accepted)
            return;
        k = Tabtastdlg::enteredNumber();
    }
    inPlace([this, k, multiply] {
        if (multiply)
            MultiplyByConstant(slot(), slot().CurrentCurve, k);
        else
            AddConstant(slot(), slot().CurrentCurve, k);
    });
}

void Tgraf::Addmconst1Click()
{
    constantCommand(false);
}

void Tgraf::Multmconst1Click()
{
    constantCommand(true);
}

void Tgraf::extremeCommand(bool maximum)
{
    takeSlot();
    int p = 1;
    // The sample is searched before the mode is touched, so a failed search leaves window and mode
    // as they were.
    if (!runCommand([&] { p = ExtremeSample(slot(), slot().CurrentCurve, maximum); }))
        return;
    // The readout has to be on before the cursor is placed and its values are shown. If it is
    // running already, the status band is not set up again.
    if (slot().GraphMode != kGraphModeReadout) {
        slot().GraphMode = kGraphModeReadout;
        ShowModeStatus();
    }
    takeSlot();
    int column = 0;
    if (!runCommand([&] { column = cursorColumnOfSample(slot(), p); }))
        return;
    setCursorColumn(column);
    // In the normal view only odd samples lie under a pixel: the two-fold stretch shows an even one.
    if (p % 2 == 0) {
        runCommand([&] { modeMachine().enter(); });
        takeSlot();
        if (runCommand([&] { column = cursorColumnOfSample(slot(), p); }))
            setCursorColumn(column);
    }
    ShowCursorValues();
}

void Tgraf::Maximum1Click()
{
    extremeCommand(true);
}

void Tgraf::Minimum1Click()
{
    extremeCommand(false);
}

void Tgraf::Modell1Click()
{
    takeSlot();
    modeEntry();
    takeSlot();
    PictureSlot& s = slot();
    // An older model output goes before the count is checked, because it occupies one of the 16
    // places. A full slot that contains one drops to 15 curves and passes the check below; the
    // redraw removes the dropped curve from the picture.
    if (dropModelOutputCurve(s))
        DrawSlotCurves(currentDrawVariant(s));
    if (s.CurveCount >= kMaxCurves) {
        ddc::showMessage(kModelNeedsFreeCurveText, ddc::MsgIcon::Information);
        return;
    }
    ModelPort* port = main_.modelPort();
    if (!port) {
        notAvailable(QStringLiteral("Modell"));
        return;
    }
    // The dialog says whether to identify at once or step by step. At once: the dialog opens
    // again until the identification succeeds or the dialog is cancelled.
    bool stepwise = false;
    // Three ways lead out: cancelling the dialog, choosing the stepwise way, or a successful
    // identification. Only the stepwise way goes on to the wizard below.
    while (port->showModelDialog(*this)) {
        takeSlot();
        if (main_.model().schrittweise) {
            stepwise = true;
            break;
        }
        if (port->identifyModel(*this))
            break;
    }
    if (!stepwise)
        return;
    QWidget* wizard = port->createWizard(*this);
    if (!wizard)
        return;
    const QRect frame = main_.geometry();
    // Places the wizard 30 pixels inside the main window's right edge and centres it vertically.
    // With the main window at x 100, 1000 wide, and a wizard 300 wide, x is 100 + 1000 - 300 - 30
    // = 770.
    wizard->move(frame.x() + frame.width() - wizard->width() - 30, frame.y() + (frame.height() - wizard->height()) / 2);
    if (WizardPort* w = main_.modePorts().wizard)
        w->setItemPicture(RangeMarker::LeftVorSp, WizardPicture::Arrow);
    wizard->show();
    takeSlot();
    // Picking starts after the wizard is shown and its first item carries the arrow, so the user
    // sees which border is asked for.
    runCommand([&] { modeMachine().startModelPicking(); });
}

void Tgraf::Formeleditor1Click()
{
    if (!main_.openFormulaEditor())
        notAvailable(QStringLiteral("Formeleditor"));
}

// --- Copy and join ----------------------------------------------------------------------------------

void Tgraf::copyCommand(bool join)
{
    takeSlot();
    CurveStore& store = main_.store();
    PictureSlot& first = store.slot(1);
    Tgraf* window1 = main_.curveWindowOfSlot(1);
    // This check comes first, so joining without a readout in window 1 ends silently, even where
    // the message below would apply.
    if (join && first.GraphMode != kGraphModeReadout)
        return;
    if (!window1 || !first.InUse || !first.ShownData) {
        ddc::showMessage(kFirstWindowMissingText, ddc::MsgIcon::Information);
        return;
    }
    // The dialog works on the store directly and can change the names of slot 1 while it is open,
    // so a copy is needed to undo that.
    const std::array<QString, kMaxCurves> savedNames = first.CurveNames;
    if (!join)
        first.CursorSample = 1;
    bool ok = false;
    CopyMap map{};
    int chosen = 0;
    int source = 0;
    {
        TcopyDlg dlg(store, join ? CopyMapModel::Mode::Join : CopyMapModel::Mode::Copy, &main_);
        ok = runModal(dlg) == QDialog::Accepted;
        // Map, choice and source slot are copied out because the model goes away with the dialog
        // at the end of this block.
        map = dlg.model().map;
        chosen = dlg.model().chosen;
        source = dlg.model().sourceSlot;
    }
    if (!ok) {
        // Every way out but OK leaves window 1's names as they were.
        first.CurveNames = savedNames;
        takeSlot();
    } else if (source != 0) {
        {
            Busy busy(main_);
            runCommand([&] {
                if (join)
                    JoinCurvesIntoFirst(store, source, map);
                else
                    CopyCurvesIntoFirst(store, source, map, chosen);
            });
        }
        // Window 1 is brought to the front and its slot made current before the redraw, which then
        // shows the full course, samples 1 to 1201. This happens even if the copying failed part
        // way.
        if (QMdiSubWindow* sub = window1->subWindow())
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        window1->setFocus();
        store.CurrentSlot = 1;
        window1->ShowSampleRange(1, kMaxSamples + 1);
    }
    // The current slot is 1 after a copy and this window's own slot after a cancel, so the readout
    // refreshed here may belong to another window than the one that ran the command.
    if (Tgraf* current = main_.curveWindowOfSlot(store.CurrentSlot))
        if (current->readoutMode())
            current->ShowCursorValues();
}

void Tgraf::Kurvenkopieren1Click()
{
    copyCommand(false);
}

void Tgraf::Kurvenzusammenfgen1Click()
{
    copyCommand(true);
}

// --- Saving, export, print --------------------------------------------------------------------------------

void Tgraf::SpeichernbildClick()
{
    takeSlot();
    PictureSlot& s = slot();
    const QString before = s.FileName;
    // SavePicture receives only the store, so the new name must be in the current slot before the
    // call. If finding the name or saving fails, the old name returns and the slot does not claim
    // a file that was not written.
    if (!runCommand([&] {
            s.FileName = nextFreePictureName(before);
            SavePicture(main_.store());
        }))
        s.FileName = before;
}

void Tgraf::Speichernunter1Click()
{
    takeSlot();
    PictureSlot& s = slot();
    const QString before = s.FileName;
    // The plain name is set first as the fallback: nextFreePictureName throws when there is
    // nothing to count on from, and the assignment in the try block is then skipped.
    QString proposal = ddc::fileNameOf(before);
    try {
        proposal = ddc::fileNameOf(nextFreePictureName(before));
    } catch (const CommandError&) {
        // No number to count on from: the dialog proposes the name as it is.
    }
    ddc::FileRequest r;
    r.dir = dialogStartDirectory(main_.settings().DataDirectory);
    r.filter = kPictureSaveFilter;
    r.fileName = proposal;
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    takeSlot();
    if (chosen.isEmpty()) {
        s.FileName = before;
        return;
    }
    main_.settings().DataDirectory = ddc::dirOf(chosen);
    runCommand([&] {
        // A name typed with an extension is taken as it stands; one without goes through
        // firstFreePictureName. The file finally used can therefore differ from the chosen text,
        // and the window title takes the final name.
        const QString name = hasExtension(chosen) ? chosen : firstFreePictureName(chosen);
        s.FileName = name;
        setWindowTitle(name);
        SavePicture(main_.store());
    });
}

void Tgraf::Exportieren1Click()
{
    takeSlot();
    GraphModeState& modes = main_.modes();
    modes.SavedMode = slot().GraphMode;
    // The export word stays set while the dialogs are open and during a text export. The paths
    // below meet again at the end, where the saved mode returns.
    slot().GraphMode = kGraphModeExport;
    ddc::FileRequest r;
    r.dir = dialogStartDirectory(main_.settings().DataDirectory);
    r.filter = kExportFilter;
    r.fileName = ddc::fileNameOf(exportProposal(slot().FileName));
    r.overwritePrompt = true;
    const QString chosen = ddc::dialogs().saveFile(r);
    takeSlot();
    if (!chosen.isEmpty()) {
        if (isBitmapExportName(chosen)) {
            // The bitmap shows the window as the user sees it, the readout with its band.
            slot().GraphMode = modes.SavedMode;
            const QByteArray bytes = bitmapBytes(RenderGraphBitmap());
            if (bytes.isEmpty() || !ddc::writeFileAtomic(chosen, bytes))
                ddc::showMessage(cannotWriteText(chosen), ddc::MsgIcon::Error);
        } else {
            long double t = 0;
            bool ok = false;
            {
                Tabtastdlg dlg(main_.store(), &main_);
                ok = runModal(dlg) == QDialog::Accepted;
                t = Tabtastdlg::enteredNumber();
            }
            takeSlot();
            if (ok) {
                bool redraw = false;
                runCommand([&] {
                    // The order of the two operands matters: the sample time must be applied
                    // whatever the first curve is called. Only if that returns true and the first
                    // curve is the clock curve does the picture need redrawing. The flag is set
                    // before the writing, so the redraw also follows an export that fails.
                    redraw = applyExportSampleTime(slot(), t) && slot().CurveNames[0] == kClockCurveName;
                    WritePictureSettings(main_.store());
                    ExportCurvesAsText(main_.store(), chosen);
                });
                if (redraw)
                    DrawSlotCurves(currentDrawVariant(slot()));
            }
        }
    }
    takeSlot();
    slot().GraphMode = modes.SavedMode;
    if (readoutMode())
        ShowCursorValues();
}

// Paints on a copy, so the picture in the window stays clean. Being const it cannot take the slot
// and reads it through tag_ instead.
QImage Tgraf::PrintBitmap() const
{
    const PictureSlot& s = main_.store().slot(tag_);
    const bool readout = s.GraphMode == kGraphModeReadout;
    QImage out = image_->picture().convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges at x + width and y + height; without the -
    // 1 both would fall outside the image.
    p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    // drawText places the baseline, so the ascent is added to turn 10, 25 and 45 into the top
    // edges of the text lines.
    const int ascent = QFontMetrics(font).ascent();
    const CurveStore& store = main_.store();
    for (int i = 1; i <= kMaxCurves; ++i) {
        // Labels stand 38 pixels apart: the first at x 30, the second at 68, the sixteenth at 600.
        // The colours are the store's defaults, so a colour set with Farbendern1Click does not
        // reach the printed names.
        const int x = 30 + 38 * (i - 1);
        p.setPen(QColor::fromRgb(rgbOf(store.DefaultColours[static_cast<std::size_t>(i - 1)])));
        p.drawText(QPoint(x, 10 + ascent), nameLabel(i)->text());
        if (readout)
            p.drawText(QPoint(x, 25 + ascent), valueLabel(i)->text());
    }
    if (readout) {
        // The cursor line leaves 70 pixels free at top and bottom: in a picture 400 high it covers
        // rows 70 to 329.
        p.fillRect(QRect(image_->cursorColumn(), 70, 1, out.height() - 140), Qt::black);
        p.setPen(Qt::black);
        p.drawText(QPoint(550, 45 + ascent), label9_->text());
    }
    // The painter must let go of the image before it is returned.
    p.end();
    return out;
}

void Tgraf::Drucken1Click()
{
    takeSlot();
    std::unique_ptr<QPrinter> printer = main_.choosePrinter(&main_);
    if (!printer)
        return;
    // The picture is made after the printer dialog has closed and before the busy cursor starts,
    // so it shows the slot as it is at that moment.
    const QImage picture = PrintBitmap();
    Busy busy(main_);
    runCommand([&] { printPictureStretched(*printer, picture); });
}

// --- "&Kurven" ------------------------------------------------------------------------------------------

void Tgraf::Namenbearbeiten1Click()
{
    chooserCommand(kGraphModeRename, [this] {
        if (slot().CurrentCurve == 0)
            return;
        // Only the labels are refreshed, as renaming leaves the samples and so the drawn curves
        // alone.
        if (runCommand([this] { RenameCurves(slot()); }))
            RefreshCurveNameLabels();
    });
}

void Tgraf::Lschen1Click()
{
    chooserCommand(kGraphModeDelete, [this] {
        if (slot().CurrentCurve == 0)
            return;
        inPlace([this] { DeleteChosenCurves(slot()); });
        // Deleting makes room again, so the item that Duplizieren1Click disables at 16 curves is
        // released here.
        item(QStringLiteral("Duplizieren1"))->setEnabled(true);
    });
}

void Tgraf::SpeichernkurveClick()
{
    // Works on the chooser's selection rather than on CurrentCurve, hence no test for 0. Nothing
    // is redrawn afterwards.
    chooserCommand(kGraphModeKeep, [this] { runCommand([this] { KeepCurves(slot(), main_.chooserResults().Selected); }); });
}

void Tgraf::Duplizieren1Click()
{
    takeSlot();
    // Tested here and not only through the disabled menu item, because handlers can also be run by
    // name. With 16 curves the chooser does not even open.
    if (slot().CurveCount >= kMaxCurves)
        return;
    chooserCommand(kGraphModeDuplicate, [this] {
        if (slot().CurrentCurve == 0)
            return;
        bool done = false;
        {
            Busy busy(main_);
            done = runCommand([this] { DuplicateCurve(slot(), slot().CurrentCurve, main_.chooserResults().DuplicateName); });
        }
        if (!done)
            return;
        RefreshCurveNameLabels();
        // A new curve is shown over the full course, so a stretched view ends here, unlike with
        // inPlace.
        ShowSampleRange(1, kMaxSamples + 1);
        // The count has just grown: going from 15 to 16 fills the slot and switches the item off
        // until a curve is deleted.
        if (slot().CurveCount >= kMaxCurves)
            item(QStringLiteral("Duplizieren1"))->setEnabled(false);
    });
}

void Tgraf::Sortieren1Click()
{
    takeSlot();
    bool ok = false;
    CopyMap map{};
    {
        TcopyDlg dlg(main_.store(), CopyMapModel::Mode::Sort, &main_);
        ok = runModal(dlg) == QDialog::Accepted;
        map = dlg.model().map;
    }
    takeSlot();
    // Capturing map by reference is fine because inPlace runs the change before it returns, while
    // map still exists.
    if (ok)
        inPlace([&] { SortCurves(slot(), map); });
}

void Tgraf::Farbendern1Click()
{
    takeSlot();
    const int c = slot().CurrentCurve;
    // CurrentCurve can be 0 when no curve is chosen; the index c - 1 would then lie outside the
    // colour array.
    if (c < 1 || c > kMaxCurves)
        return;
    const auto i = static_cast<std::size_t>(c - 1);
    const std::optional<TColor> colour = main_.chooseColour(slot().CurveColours[i], &main_);
    takeSlot();
    if (!colour)
        return;
    // Name and value label take the colour together with the slot, so labels and curve match. The
    // slot must hold the colour before the settings are written and the curves are drawn again.
    paintLabel(nameLabel(c), *colour);
    paintLabel(valueLabel(c), *colour);
    slot().CurveColours[i] = *colour;
    runCommand([this] { WritePictureSettings(main_.store()); });
    DrawSlotCurves(currentDrawVariant(slot()));
}

} // namespace qvxview::ui
