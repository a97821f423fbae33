/*
 * Takes a picture file from a chosen name to an open curve window, using one slot of the store for
 * each block of samples. The two click handlers pick the file, then they or loadPictureFile claim
 * the lowest free slot and set CurrentSlot, FileName, OpenWindowCount and SkipBlocks. openInSlot
 * relies on these and runs the stages in a fixed order: settings, header and curve selection,
 * samples, scatter axes, window. A stage that fails skips the later ones, and the slot is given
 * back at the end. For a long file loadPictureFile repeats this with a growing SkipBlocks until
 * ReadPictureData has set EndOfFileReached.
 */
#include "qvxview/curves/pictureloading.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curveselection.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/picturefileio.h"
#include "qvxview/curves/picturesettings.h"
#include "qvxview/curves/scatterdisplay.h"

#include <algorithm>

namespace qvxview {

namespace {

void information(const QString& text)
{
    ddc::dialogs().message({text, QString(), ddc::MsgIcon::Information, ddc::MsgButton::Ok, 0, 0});
}

// The start directory comes from DataDirectory, which both click handlers update as soon as a file
// is chosen, so the next dialog follows the last choice even when that load failed.
ddc::FileRequest pictureRequest(const EvaluationSettings& settings)
{
    ddc::FileRequest r;
    r.dir = dialogStartDirectory(settings.DataDirectory);
    r.filter = kPictureFilter;
    r.defaultExt = kPictureDefaultExt;
    r.mustExist = true;
    return r;
}

} // namespace

bool PictureLoader::LoadHeaderAndSelectCurves(const QString& fileName)
{
    const auto file = ddc::readFile(fileName);
    return headerAndSelection(file ? &*file : nullptr);
}

// Returns true on failure, the opposite of openInSlot. ReadPictureHeader has to come first because
// the preselection below is made from the names it puts into CurveNames.
bool PictureLoader::headerAndSelection(const QByteArray* file)
{
    if (ReadPictureHeader(store_, file))
        return true;
    PictureSlot& slot = store_.current();
    for (int c = 1; c <= kMaxCurves; ++c) {
        const QString& name = slot.CurveNames[static_cast<std::size_t>(c - 1)];
        // A column is preselected when it has a real name; an empty name or the placeholder starts
        // deselected. Without a dialog this preselection is final.
        slot.ColumnSelected[static_cast<std::size_t>(c - 1)] = !name.isEmpty() && name != kEmptyCurveName;
    }
    CurveSelection selection(store_, settings_);
    // Cleared before each selection, so that loadPictureFile does not take a later failure of
    // another kind for a cancelled dialog.
    selectionCancelled_ = false;
    if (settings_.SelectionSwitch != kSwitchNoSelection && settings_.CurveSelectionDialog) {
        selection.activate();
        if (!port_.selectCurves(selection)) {
            selectionCancelled_ = true;
            return true;
        }
    }
    // Deselected columns lose their name and the others are counted: of A, B, C with B deselected,
    // the names become A, placeholder, C and the count 2. An error inside the command comes back
    // as false from runCommand and so as a failure here.
    return !runCommand([&] {
        int selected = 0;
        for (int c = 1; c <= kMaxCurves; ++c) {
            if (!slot.ColumnSelected[static_cast<std::size_t>(c - 1)])
                slot.CurveNames[static_cast<std::size_t>(c - 1)] = kEmptyCurveName;
            else
                ++selected;
        }
        // CurveCount gets the reduced count only after ApplyCurveSelection and before
        // MergeSelectedCurves, so the first of them does not see it yet. Keep this order.
        store_.ApplyCurveSelection();
        slot.CurveCount = static_cast<std::uint8_t>(selected);
        store_.MergeSelectedCurves();
    });
}

// The pointer returned leads into fileBytes_ and holds only until the next call, so all blocks of
// a file must be loaded before another file is read.
const QByteArray* PictureLoader::readForLoad(const QString& fileName)
{
    // A buffer above 1 MiB is dropped when the next load begins, not when its own load ends; a
    // smaller one is reused.
    if (fileBytes_.capacity() > kKeptBufferBytes)
        fileBytes_ = QByteArray();
    return ddc::readFileInto(fileName, fileBytes_) ? &fileBytes_ : nullptr;
}

bool PictureLoader::OpenPictureInSlot(const QString& fileName, const QString& dialogFileName)
{
    return openInSlot(dialogFileName, readForLoad(fileName));
}

bool PictureLoader::openInSlot(const QString& dialogFileName, const QByteArray* file)
{
    // Kept because CurrentSlot is set back to this number once the window has been opened.
    const std::uint8_t n = store_.CurrentSlot;
    PictureSlot& slot = store_.current();
    slot.InUse = true;
    // FileName has to survive this reset: ReadPictureSettings takes the picture number from it.
    store_.ResetPictureSlot();
    // Set after the reset and before the settings are read: an existing entry replaces the 10,
    // while a newly created settings file takes it over unless ReadChannelDefinitions changes it.
    slot.ValueDivisor = 10;
    bool failed = !runCommand([&] { ReadPictureSettings(store_); });
    slot.GraphMode = kGraphModeLoad;
    // Runs after the settings, so the names line of the picture file replaces the curve names that
    // the settings entry has just supplied.
    if (!failed)
        failed = headerAndSelection(file);

    if (!failed) {
        port_.setBusy(true);
        try {
            slot.allocateSampleBlocks();
            // Every exception from here, a failed allocation as well as a value out of range, ends
            // in the same message. After a success the busy state stays on until the window is
            // open or the scatter check fails.
            ReadPictureData(store_, file);
        } catch (...) {
            slot.freeSampleBlocks();
            port_.setBusy(false);
            information(kDamagedFileText);
            failed = true;
        }
    }

    int h = 0, l = 0;
    QString caption;
    if (!failed) {
        if (store_.ScatterMode) {
            // CurrentCurve counts the file's columns, but h counts the selected curves, so the
            // deselected columns up to x are subtracted. With x = 5 and columns 2 and 3
            // deselected, u is 2 and h is 3. If x = 1 is itself deselected, the result 0 is raised
            // to 1.
            const int x = slot.CurrentCurve;
            int u = 0;
            for (int c = 1; c <= x && c <= kMaxCurves; ++c)
                if (!slot.ColumnSelected[static_cast<std::size_t>(c - 1)])
                    ++u;
            h = std::clamp(x - u, 1, kMaxCurves);
            // The y curve is the first one that is not the x curve; a single curve is drawn over
            // itself.
            l = h == 1 ? 2 : 1;
            if (slot.CurveCount == 1)
                l = h;
            const QString& hName = slot.CurveNames[static_cast<std::size_t>(h - 1)];
            const QString& lName = slot.CurveNames[static_cast<std::size_t>(l - 1)];
            caption = dialogFileName + QStringLiteral("  ") + lName + QStringLiteral(" über ") + hName;
            slot.XCurveName = capped(hName, 10);
            slot.YCurveName = capped(lName, 10);
            // An x curve of one value gives the scatter axis no range: no window opens.
            bool spread = false;
            // spread stays false when the check itself fails, so an error also keeps the window
            // closed.
            runCommand([&] { spread = scatterAxisHasRange(slot, h); });
            if (!spread) {
                port_.setBusy(false);
                information(scatterWithoutRangeText(hName));
                failed = true;
            }
        } else {
            caption = dialogFileName + QStringLiteral("   *** ") + QString::number(store_.CurrentSlot) +
                      QStringLiteral(". Fenster ***");
        }
    }
    if (!failed) {
        // PictureLoaded must be set before the window opens, as LoadPort promises it to
        // openCurveWindow.
        store_.PictureLoaded = true;
        port_.openCurveWindow(caption, h, l);
        store_.CurrentSlot = n;
        port_.pictureLoaded();
        port_.setBusy(false);
        slot.GraphMode = kGraphModeNone;
        return true;
    }

    // Undoes the claim on the slot while CurrentSlot still points to it. freeSampleBlocks is also
    // reached when no blocks were allocated or the catch above has freed them, so it must accept
    // both.
    store_.ResetPictureSlot();
    slot.freeSampleBlocks();
    slot.FileName.clear();
    slot.InUse = false;
    // The caller counted this window before the load; the test keeps a count of 0 from going below
    // zero.
    if (store_.OpenWindowCount > 0)
        --store_.OpenWindowCount;
    return false;
}

void PictureLoader::Bildladenclick()
{
    QString chosen;
    // The command-line name is cleared when it is used, so it serves one click and the next one
    // opens the dialog. A placeholder name counts as no file.
    if (!settings_.CommandLineFile.isEmpty() && !isNoPicturePlaceholder(settings_.CommandLineFile)) {
        chosen = settings_.CommandLineFile;
        settings_.CommandLineFile.clear();
    } else {
        chosen = ddc::dialogs().openFile(pictureRequest(settings_));
    }
    // A cancelled dialog loads nothing.
    if (chosen.isEmpty())
        return;
    settings_.DataDirectory = ddc::dirOf(chosen);
    loadPictureFile(chosen);
}

void PictureLoader::loadPictureFile(const QString& file)
{
    // Name and free slot are checked before any state of the store changes, so a refusal leaves
    // the loaded pictures as they are.
    if (!isAcceptedPictureName(file)) {
        information(kInvalidFormatText);
        return;
    }
    const int first = store_.lowestFreeSlot();
    if (first == 0) {
        information(kNoFreeSlotText);
        return;
    }
    store_.OpenWindowCount = 1;
    store_.CurrentSlot = static_cast<std::uint8_t>(first);
    store_.SkipBlocks = 0;
    store_.current().FileName = file;
    // One read serves every block of the file.
    const QByteArray* data = readForLoad(file);
    bool ok = openInSlot(file, data);
    // A file of 3000 samples takes three slots: SkipBlocks 0, 1 and 2 give 1200, 1200 and 600
    // samples. When a block fails or no slot is free the loop ends, and the blocks loaded before
    // it keep their windows.
    while (ok && !store_.EndOfFileReached) {
        const int next = store_.lowestFreeSlot();
        if (next == 0) {
            information(kNoSlotForBlocksText);
            break;
        }
        store_.CurrentSlot = static_cast<std::uint8_t>(next);
        store_.OpenWindowCount = checked::narrow<std::uint8_t>(store_.OpenWindowCount + 1);
        store_.SkipBlocks = checked::narrow<std::uint8_t>(store_.SkipBlocks + 1);
        store_.current().FileName = file;
        ok = openInSlot(file, data);
        // Blocks are loaded already: the user learns that the file is not loaded whole.
        if (!ok && selectionCancelled_)
            information(kSelectionCancelledText);
    }
    store_.SkipBlocks = 0;
}

void PictureLoader::NchstesBild1Click(int activeSlot)
{
    const QString chosen = ddc::dialogs().openFile(pictureRequest(settings_));
    if (chosen.isEmpty())
        return;
    settings_.DataDirectory = ddc::dirOf(chosen);
    const int free = store_.lowestFreeSlot();
    if (free == 0) {
        information(kNoFreeSlotText);
        return;
    }
    if (!isAcceptedPictureName(chosen)) {
        information(kInvalidFormatText);
        // The slot of the commanding window becomes current again; an activeSlot outside the range
        // leaves CurrentSlot unchanged.
        if (activeSlot >= 1 && activeSlot <= kSlotCount)
            store_.CurrentSlot = static_cast<std::uint8_t>(activeSlot);
        return;
    }
    store_.CurrentSlot = static_cast<std::uint8_t>(free);
    store_.current().FileName = chosen;
    store_.OpenWindowCount = checked::narrow<std::uint8_t>(store_.OpenWindowCount + 1);
    // Only the first block is loaded by this command; there is no loop over further slots as in
    // loadPictureFile.
    store_.SkipBlocks = 0;
    OpenPictureInSlot(chosen, chosen);
}

} // namespace qvxview
