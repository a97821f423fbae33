#pragma once
// Loading a picture file into picture slots: the open dialog of "Bild laden" (or the file of the
// command line), the curve selection, the samples of one 1200-line block per slot, the display
// defaults from the per-picture settings or the variable-set file, and one curve window per slot.
// A long file is spread over further slots, always the lowest free one; a slot in use is never
// loaded over.
//
// The windows and the dialog are reached through LoadPort, so the whole sequence runs (and is
// tested) without widgets.

#include "qvxview/curves/curvestore.h"

#include <QString>

namespace qvxview {

class CurveSelection;
struct EvaluationSettings;

inline const QString kPictureFilter = QStringLiteral("Bilddateien|*.b*|Alle Dateien (*.*)|*.*");
inline const QString kPictureDefaultExt = QStringLiteral("b*");
inline const QString kNoFreeSlotText =
    QStringLiteral("Alle 8 Bildspeicher sind belegt. Bitte zuerst ein Kurvenfenster schließen.");
inline const QString kNoSlotForBlocksText =
    QStringLiteral("Alle 8 Bildspeicher sind belegt: Die weiteren Blöcke der Datei werden nicht geladen.");
inline const QString kSelectionCancelledText =
    QStringLiteral("Die Kurvenauswahl wurde abgebrochen: Die weiteren Blöcke der Datei werden nicht geladen.");

class LoadPort {
public:
    virtual ~LoadPort() = default;
    /// Shows the curve selection dialog; true when it was closed with OK.
    virtual bool selectCurves(CurveSelection& selection) = 0;
    /// Opens and draws the curve window of CurrentSlot (PictureLoaded is set). `xCurve` and
    /// `yCurve` are the curves of the scatter display, 0 in the time display. Errors of the
    /// drawing are the window's to report.
    virtual void openCurveWindow(const QString& caption, int xCurve, int yCurve) = 0;
    /// A picture was loaded: the window arrangement commands become available.
    virtual void pictureLoaded() = 0;
    virtual void setBusy(bool busy) = 0;
};

class PictureLoader {
public:
    PictureLoader(CurveStore& store, EvaluationSettings& settings, LoadPort& port)
        : store_(store), settings_(settings), port_(port)
    {
    }

    /// Loads the file into CurrentSlot (whose FileName the caller has set, as well as
    /// OpenWindowCount and SkipBlocks). `dialogFileName` is the name the window caption shows.
    /// Returns true when the slot was filled. The file is read once, for its header and its
    /// samples.
    bool OpenPictureInSlot(const QString& fileName, const QString& dialogFileName);
    /// Reads the header and runs the curve selection; true when it failed.
    bool LoadHeaderAndSelectCurves(const QString& fileName);

    /// "Bild laden": the command-line file the first time, else the open dialog; the file is
    /// loaded into the lowest free slot and, block by block, into further free slots.
    void Bildladenclick();
    /// "Nächstes Bild": one picture into the lowest free slot; `activeSlot` is the slot of the
    /// window that gave the command.
    void NchstesBild1Click(int activeSlot);

    /// Loads a chosen file as "Bild laden" does after its dialog.
    void loadPictureFile(const QString& file);

private:
    /// OpenPictureInSlot on the bytes of the file as read for this load (nullptr: unreadable).
    bool openInSlot(const QString& dialogFileName, const QByteArray* file);
    bool headerAndSelection(const QByteArray* file);

    /// The file's bytes for the load that runs: one read for the header and all blocks.
    const QByteArray* readForLoad(const QString& fileName);

    CurveStore& store_;
    EvaluationSettings& settings_;
    LoadPort& port_;
    bool selectionCancelled_ = false;  // the last curve selection was closed without OK
    QByteArray fileBytes_;  // kept between loads (up to kKeptBufferBytes), so that memory is reused
    static constexpr qsizetype kKeptBufferBytes = 1 << 20;
};

} // namespace qvxview
